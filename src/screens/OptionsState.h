// The options screen's state: the page, what the cursor is over, and the
// pictures and texts made at its first drawing.
#pragma once

#include <cstdint>
#include <string>

#include "resources/SystemPicture.h"
#include "script/ClickTests.h"
#include "script/GlyphSystemText.h"

struct OptionsState {
  // What the cursor is over: a row's button (its index), the close button or
  // the reset button; optionHoveredRow is -1 unless a row's button.
  static constexpr int kOptionNothing = -3;
  static constexpr int kOptionClose = -1;
  static constexpr int kOptionReset = -2;

  int32_t optionPage = 0;  // kept between openings
  int32_t optionHoveredTab = -1;
  int32_t optionHoveredRow = -1;
  int32_t optionHoveredButton = kOptionNothing;
  ClickRect optionHoveredRect = {0, 0, 0, 0};
  bool optionPrepared = false;  // the picture and texts below are made
  SystemPicture optionBackground;
  // The rows' texts in code page 932, converted once by Option_Init.
  std::string optionLabels[2][8];
  std::string optionButtonLabels[2][8][9];
  // The font of each button's label: the larger one unless it is too wide.
  SystemFontId optionButtonFonts[2][8][9] = {};
};
