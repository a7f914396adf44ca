// Text on a canvas through the program's own font service.
#pragma once

#include <cstdint>
#include <string>

#include "Canvas.h"
#include "platform/text/FontFace.h"

enum class Align { Left, Center, Right };

// Coverage from the font service composited in one colour, the pen starting
// at (x, baselineY).
void DrawCoverage(Canvas& canvas, const text::Coverage& coverage, int x, int baselineY,
                  uint32_t argb);

// One line of UTF-8 text whose pen run starts at x (Left), is centred on x
// (Center) or ends at x (Right). False with a reason when the text is not
// valid UTF-8 or the face lacks one of its characters; nothing is drawn then.
bool DrawText(Canvas& canvas, const text::FontFace& face, const std::string& utf8, int x,
              int baselineY, uint32_t argb, Align align, std::string* error);
