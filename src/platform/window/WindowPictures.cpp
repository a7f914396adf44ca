// The program's own pictures: the window icons and the mouse cursor, drawn
// as character maps so they can be read and edited in place.
#include "platform/window/WindowPictures.h"

#include <cstddef>

namespace window {
namespace {

// One letter per pixel.
uint32_t PaletteColour(char c) {
  // Colours are either fully opaque or fully transparent. A letter without a case falls to the
  // default, so a mistyped one in a map leaves a transparent hole and no error; a new colour needs
  // its case here first.
  switch (c) {
    case 'k': return 0xFF10131Fu;  // outline
    case 'b': return 0xFF4A6FB5u;  // rim light
    case 'm': return 0xFF2A4382u;  // upper field
    case 'n': return 0xFF1D2F60u;  // lower field
    case 'y': return 0xFFF2C14Eu;  // emblem gold
    case 'o': return 0xFFB07A1Cu;  // emblem shade
    case 'c': return 0xFFFFF7E0u;  // cursor body
    default: return 0x00000000u;   // '.': transparent
  }
}

// clang-format off
constexpr const char* kLargeIcon[32] = {
    ".....kkkkkkkkkkkkkkkkkkkkkk.....",
    "..kkkbbbbbbbbbbbbbbbbbbbbbbkkk..",
    ".kbbbmmmmmmmmmmmmmmmmmmmmmmbbbk.",
    ".kbmmmmmmmmmmmmmmmmmmmmmmmmmmmk.",
    ".kbmmmmmmmmmmmmmmmmmmmmmmmmmmmk.",
    "kbmmmmmmmmmmmmmmmmmmmmmmmmmmmmbk",
    "kbmmmmmkkkkkkkkkkkkkkkkkkmmmmmmk",
    "kbmmmmmkyyyyyyyyyyyyyyyokmmmmmmk",
    "kbmmmmmkyyyyyyyyyyyyyyyokmmmmmmk",
    "kbmmmmmkyyyyyyyyyyyyyyyokmmmmmmk",
    "kbmmmmmkooooooooooyyyyyokmmmmmmk",
    "kbmmmmmkkkkkkkkkkkyyyyokkmmmmmmk",
    "kbmmmmmmmmmmmmmkkyyyyokkmmmmmmmk",
    "kbmmmmmmmmmmmmkkyyyyokkmmmmmmmmk",
    "kbmmmmmmmmmmmkkyyyyokkmmmmmmmmmk",
    "kbmmmmmmmmmmkkyyyyokkmmmmmmmmmmk",
    "kbnnnnnnnnnkkyyyyokknnnnnnnnnnnk",
    "kbnnnnnnnnkkyyyyokknnnnnnnnnnnnk",
    "kbnnnnnnnkkyyyyokknnnnnnnnnnnnnk",
    "kbnnnnnnkkyyyyokknnnnnnnnnnnnnnk",
    "kbnnnnnkkyyyyokkkkkkkkkkknnnnnnk",
    "kbnnnnnkyyyyyyyyyyyyyyyoknnnnnnk",
    "kbnnnnnkyyyyyyyyyyyyyyyoknnnnnnk",
    "kbnnnnnkyyyyyyyyyyyyyyyoknnnnnnk",
    "kbnnnnnkooooooooooooooooknnnnnnk",
    "kbnnnnnkkkkkkkkkkkkkkkkkknnnnnnk",
    "kbnnnnnnnnnnnnnnnnnnnnnnnnnnnnnk",
    ".kbnnnnnnnnnnnnnnnnnnnnnnnnnnnk.",
    ".kbnnnnnnnnnnnnnnnnnnnnnnnnnnnk.",
    ".kbnnnnnnnnnnnnnnnnnnnnnnnnnnnk.",
    "..kkkbnnnnnnnnnnnnnnnnnnnnnkkk..",
    ".....kkkkkkkkkkkkkkkkkkkkkk.....",
};

// A drawing of its own, not scaled down from the large icon, so a change to the emblem has to be
// made in both maps. The letters share one palette, and a colour changed there changes in both
// icons.
constexpr const char* kSmallIcon[16] = {
    "..kkkkkkkkkkkk..",
    ".kbbbbbbbbbbbbk.",
    "kbmmmmmmmmmmmmmk",
    "kbmkkkkkkkkkkkmk",
    "kbmkyyyyyyyyokmk",
    "kbmkoooooyyokkmk",
    "kbmmkkkkyyokkmmk",
    "kbmmmmkyyokkmmmk",
    "kbnnnkyyokknnnnk",
    "kbnnkyyokkkkknnk",
    "kbnkyyyyyyyyoknk",
    "kbnkoooooooooknk",
    "kbnkkkkkkkkkkknk",
    "kbnnnnnnnnnnnnnk",
    ".knnnnnnnnnnnnk.",
    "..kkkkkkkkkkkk..",
};

// The tip of the arrow is the hot spot.
constexpr const char* kCursor[32] = {
    "k...............................",
    "kk..............................",
    "kck.............................",
    "kcck............................",
    "kccck...........................",
    "kcccck..........................",
    "kccccck.........................",
    "kcccccck........................",
    "kccccccck.......................",
    "kcccccccck......................",
    "kccccccccck.....................",
    "kcccccckkkkk....................",
    "kccckcck........................",
    "kcck.kcck.......................",
    "kck..kcck.......................",
    "kk....kcck......................",
    "k.....kcck......................",
    ".......kcck.....................",
    "........kk......................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// clang-format on

template <size_t N>
constexpr bool RowsAreSquare(const char* const (&rows)[N]) {
  // Counts by hand because this must run at compile time, where std::strlen is not guaranteed to
  // be usable.
  for (const char* row : rows) {
    size_t len = 0;
    while (row[len] != '\0') ++len;
    // A longer row fails as well as a shorter one: FromMap would not overrun it but would silently
    // drop its right edge.
    if (len != N) return false;
  }
  return true;
}
// FromMap reads N letters from each row without looking for the terminator, so this check is what
// keeps it inside the strings. A missing row also stops the build, since its pointer would be null
// and cannot be read in a constant expression. A new map belongs in this list.
static_assert(RowsAreSquare(kLargeIcon) && RowsAreSquare(kSmallIcon) && RowsAreSquare(kCursor));

// Taking the array by reference lets N come from its declaration, so the row count sets both sides
// of the picture. To resize a map, change its declared size, its number of rows and the length of
// each row together.
template <size_t N>
Picture FromMap(const char* const (&rows)[N], int hotX, int hotY) {
  Picture p;
  p.width = static_cast<int>(N);
  p.height = static_cast<int>(N);
  p.hotX = hotX;
  p.hotY = hotY;
  p.argb.reserve(N * N);
  for (const char* row : rows) {
    // Appending row by row puts pixel (x, y) at index y * N + x. In the cursor map, the first 'c'
    // is at x 1, y 2, so it lands at index 2 * 32 + 1 = 65.
    for (size_t x = 0; x < N; ++x) p.argb.push_back(PaletteColour(row[x]));
  }
  return p;
}

}  // namespace

Picture LargeIcon() { return FromMap(kLargeIcon, 0, 0); }
Picture SmallIcon() { return FromMap(kSmallIcon, 0, 0); }
// The hot spot is a fixed coordinate and is not found from the drawing: the tip is the map's top
// left letter. If the arrow is moved within its grid, these numbers must move with it.
Picture CursorPicture() { return FromMap(kCursor, 0, 0); }

}  // namespace window
