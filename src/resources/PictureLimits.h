// The largest picture side this game can mean. Headers claiming more are
// hostile or broken and are refused before anything is allocated; the
// bound also keeps width x height x 4 well inside an int32.
#pragma once

inline constexpr int kMaxPictureSide = 8192;
