// The sound mode's drawing: background, list panel, close button, the bar
// and its buttons, the pulsing selection bar and the titles.
#include <cmath>
#include <numbers>

#include "resources/SoundModeSheet.h"
#include "screens/CADV.h"

namespace {

using S = SoundModeState;

// The panel's height of 170 holds ten list rows of kRowStep.
constexpr int kListLeft = 64, kListTop = 270, kListWidth = 670, kListHeight = 170;
constexpr int kRowStep = 17;
// Centred on the 800-wide screen (272 + 256 + 272) and resting on its bottom edge (528 + 72 =
// 600).
constexpr int kBarLeft = 272, kBarTop = 528, kBarWidth = 256, kBarHeight = 72;
constexpr uint32_t kSelectionColor = 0xCC3300;
constexpr int kTitleLeft = 70, kTitleRight = 422, kTitleHeight = 22;

// Indexed together with kButtonRects, so both tables must keep the same order.
constexpr int32_t kBarButtons[soundmode_sheet::kButtons] = {S::kPrevious, S::kPlay, S::kStop,
                                                            S::kNext};

// 96 + 96 sin(timer x 0.1 degrees): from clear to 192 and back over 3.6 s.
int PulseAlpha(int32_t timer) {
  // Timer 0 gives 96, 900 is 90 degrees and gives 192, 2700 is 270 degrees and gives 0.
  const double radians = timer * 0.1 * std::numbers::pi / 180.0;
  return static_cast<int>(96.0 + 96.0 * std::sin(radians));
}

void DrawBarPiece(CSprite& sprite, gfx::Device* device, CTexture& sheet, const SheetRect& r,
                  float x, float y) {
  const auto w = static_cast<float>(sheet.width), h = static_cast<float>(sheet.height);
  const auto pw = static_cast<float>(r.Width()), ph = static_cast<float>(r.Height());
  sprite.Set(x, y, pw, ph, static_cast<float>(r.left) / w, static_cast<float>(r.top) / h,
             static_cast<float>(r.right) / w, static_cast<float>(r.bottom) / h, &sheet);
  // The selection bar uses this same sprite and leaves its colour and pulsing alpha on it, so both
  // are set again for each button.
  sprite.SetColor(0xFFFFFF);
  sprite.SetAlpha(255);
  sprite.Draw(device, x, y, pw, ph);
}

}  // namespace

void CADV::SOUNDMODE_Flip() {
  S& s = soundMode;
  const int32_t timer = s.soundTimer;
  // The timer runs on even without a device. A negative frameMs counts as 0, which keeps the timer
  // in range, and the remainder wraps it: 3590 + 16 becomes 6. This frame still pulses with the
  // old value.
  s.soundTimer = (timer + (frameMs > 0 ? frameMs : 0)) % S::kPulsePeriod;
  if (device == nullptr) return;

  s.background.Draw(device, 0, 0);
  DrawChoicePanel(kListLeft, kListTop, kListWidth, kListHeight, 0x333333, 0xA0A0FF);
  const bool closeLit = s.soundHoveredItem == S::kItemClose;
  DrawPiece(closeLit ? option_sheet::kCloseLit : option_sheet::kClose, 728, 528, 255);
  DrawChoicePanel(kBarLeft, kBarTop, kBarWidth, kBarHeight, 0xDBDBDB, 0x6D6D6D);
  if (s.barSheet.valid) {
    for (int i = 0; i < soundmode_sheet::kButtons; ++i) {
      const SheetRect& plain = soundmode_sheet::kButtonRects[i];
      // The hovered item is tested too, so that no bar button is lit together with the close
      // button.
      const bool lit = s.soundHoveredItem == S::kItemBar && s.soundHoveredButton == kBarButtons[i];
      DrawBarPiece(sprite, device, s.barSheet, lit ? soundmode_sheet::Lit(plain) : plain,
                   static_cast<float>(kBarLeft + plain.left), static_cast<float>(kBarTop));
    }
  }

  if (s.list.count > 0) {
    sprite.SetPlain(0, 0, 1, 1);
    sprite.SetColor(kSelectionColor);
    sprite.SetAlpha(PulseAlpha(timer));
    // The bar is 16 high in a row of 17, leaving one pixel between rows; entry 3 puts it at 270 +
    // 51 = 321.
    sprite.Draw(device, static_cast<float>(kListLeft),
                static_cast<float>(kListTop + kRowStep * s.soundEntry), kListWidth, 16);
  }
  // The list does not scroll: past ten entries the titles run below the panel.
  SystemFont& font = systemFonts[kFontGothic14];
  for (int i = 0; i < s.list.count; ++i) {
    const int top = kListTop + kRowStep * i;
    font.DrawText(device, s.list.entries[i].title, kTitleLeft, top, kTitleRight, top + kTitleHeight,
                  text::TextAlign::Left, 0xFFFFFFFF);
  }
}
