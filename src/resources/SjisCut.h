// Cutting Shift-JIS text to a byte limit without leaving half a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The largest length <= maxBytes at which `text` can be cut so that no
// double-byte character loses its trail byte. A lead byte is 0x81..0x9F or
// 0xE0..0xFF; the scan starts at the front because trail bytes can look like
// lead bytes.
size_t SjisCutLength(std::string_view text, size_t maxBytes);

// Cuts `text` in place to at most maxBytes; true when something was removed.
bool SjisCutTo(std::string* text, size_t maxBytes);
