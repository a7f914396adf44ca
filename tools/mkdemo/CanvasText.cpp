/*
 * Draws one line of text in two stages. DrawText decodes the line, checks its characters against
 * the face, renders it to coverage and shifts it for alignment; DrawCoverage then blends that
 * coverage into the canvas in one colour.
 */
#include "CanvasText.h"

#include "platform/text/Utf8.h"

void DrawCoverage(Canvas& canvas, const text::Coverage& coverage, int x, int baselineY,
                  uint32_t argb) {
  // The coverage's top counts rows up from the baseline: with baselineY 25 and top 10 the first
  // row is 15.
  const int left = x + coverage.left, top = baselineY - coverage.top;
  for (int y = 0; y < coverage.height; ++y) {
    for (int cx = 0; cx < coverage.width; ++cx) {
      const uint8_t c = coverage.At(cx, y);
      if (c != 0) canvas.Blend(left + cx, top + y, argb, c);
    }
  }
}

bool DrawText(Canvas& canvas, const text::FontFace& face, const std::string& utf8, int x,
              int baselineY, uint32_t argb, Align align, std::string* error) {
  std::u32string line;
  if (!text::DecodeUtf8(utf8, &line)) {
    *error = "text is not valid UTF-8";
    return false;
  }
  for (char32_t c : line) {
    if (!face.Covers(c)) {
      *error = "font " + face.FamilyName() + " has no glyph for \"" + text::EncodeUtf8(c) + "\"";
      return false;
    }
  }
  text::Coverage coverage;
  if (!face.RenderText(line, &coverage)) {
    *error = "cannot render \"" + utf8 + "\" with " + face.FamilyName();
    return false;
  }
  // Alignment goes by the pen's advance, not by the inked width; an advance of 15 moves the start
  // 7 pixels left.
  if (align == Align::Center) x -= coverage.advance / 2;
  if (align == Align::Right) x -= coverage.advance;
  DrawCoverage(canvas, coverage, x, baselineY, argb);
  return true;
}
