// Movie mode's pictures: its own sheet of bar buttons and background
// pieces, and its title picture. The engine cuts the sheet by these
// rectangles and the demo builder paints it from them.
#pragma once

#include "resources/SheetLayout.h"

namespace moviemode_sheet {
inline constexpr const char* kSheetName = "SYSTEM\\systex11.png";
// The bar's buttons left to right: previous, play, stop, next; the plain
// ones in the top 64 rows, the highlighted ones below them.
inline constexpr int kBarButtons = 4;
inline constexpr SheetRect kBar[kBarButtons] = {
    {0, 0, 32, 64}, {32, 0, 128, 64}, {128, 0, 224, 64}, {224, 0, 256, 64}};
inline constexpr SheetRect kBarLit[kBarButtons] = {
    {0, 64, 32, 128}, {32, 64, 128, 128}, {128, 64, 224, 128}, {224, 64, 256, 128}};
// The background's 32 x 32 pieces: two plain ones that alternate and the
// film edge of the top and bottom rows.
inline constexpr int kPiece = 32;
inline constexpr SheetRect kBackPlain[2] = {{0, 128, 32, 160}, {32, 128, 64, 160}};
inline constexpr SheetRect kBackEdge = {64, 128, 96, 160};
// The title picture, cut into 16 x 16 tiles, over the list at the top left.
inline constexpr const char* kTitleName = "CONFIG\\MOVIEMODE.png";
inline constexpr int kTitleWidth = 320;
inline constexpr int kTitleHeight = 48;
inline constexpr int kTitleX = 64;
inline constexpr int kTitleY = 8;
}  // namespace moviemode_sheet
