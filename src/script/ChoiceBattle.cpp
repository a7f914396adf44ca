// The timed choice: panel, pulsing highlight, countdown bar with its beeps,
// and the timeout.
#include <cmath>

#include "audio/SoundObjects.h"
#include "input/CInput.h"
#include "script/Choice.h"
#include "script/ScriptPlay.h"

namespace {

constexpr int kKeyUp = 0xC8;
constexpr int kKeyDown = 0xD0;
constexpr int kRowTop = 220;
constexpr int kRowPitch = 32;

// The range test comes first, so an index outside the entries is simply unavailable and is not
// looked up. An entry is open while its number is at least local variable 99.
bool Available(const ScriptPlay& adv, int i) {
  return i >= 0 && i < adv.choices.choiceCount &&
         adv.choices.timedEntries[i].number >= adv.LocalVar(99);
}

// The next available entry from `from` in steps of `step`, wrapping; `from`
// itself when none is.
int StepAvailable(const ScriptPlay& adv, int from, int step) {
  const int n = adv.choices.choiceCount;
  int i = from;
  for (int k = 0; k < n; ++k) {
    // The remainder of a negative number is negative in C++, hence the second one: from 0 by -1
    // with four entries gives -1, then 3. The last round comes back to `from` itself.
    i = ((i + step) % n + n) % n;
    if (Available(adv, i)) return i;
  }
  return from;
}

// Segments 0 to 14 are green, 15 to 20 yellow, and 21 to 29 red, the ones that beep.
uint32_t SegmentColour(int i) {
  if (i <= 14) return 0x55CC66;
  if (i <= 20) return 0xCCCC55;
  return 0xCC3300;
}

void SetCell(CSprite& s, CTexture& sheet, const SheetRect& r) {
  const float w = static_cast<float>(sheet.width);
  const float h = static_cast<float>(sheet.height);
  // A sheet that is not valid is replaced by a null texture.
  s.Set(0, 0, static_cast<float>(r.Width()), static_cast<float>(r.Height()),
        static_cast<float>(r.left) / w, static_cast<float>(r.top) / h,
        static_cast<float>(r.right) / w, static_cast<float>(r.bottom) / h,
        sheet.valid ? &sheet : nullptr);
}

}  // namespace

void ScriptPlay::BattleSelect_Proc() {
  // An open menu stops the countdown too, because the elapsed time is only advanced further down.
  if (inGameMenuOpen) return;
  bool hovered = false;
  if (!confirmOpen && 64 < cursor[0] && cursor[0] < 734) {
    for (int i = 0; i < kChoiceEntries; ++i) {
      const int top = kRowTop + kRowPitch * i;
      // Both bounds are exclusive: entry 1 reacts from 253 to 283, and the pixel between two rows
      // belongs to neither.
      if (top < cursor[1] && cursor[1] < top + kRowPitch && Available(*this, i)) {
        choices.choiceSelected = i;
        hovered = true;
      }
    }
  }
  CSprite& s = choices.choiceSprite;
  if (device != nullptr) {
    device->SetDepthTest(false);
    choices.battleSelectPicture.Draw(device, 48, 172);  // loaded with the title
  }

  // 0.3 degrees per millisecond make one pulse last 1200 ms, with v swinging between 64 and 192.
  choices.pulseAngle += 0.3f * static_cast<float>(frameMs);
  if (choices.pulseAngle > 360.0f) choices.pulseAngle = std::fmod(choices.pulseAngle, 360.0f);
  const int v =
      128 + static_cast<int>(64.0 * std::sin(choices.pulseAngle * 3.14159265358979 / 180.0));
  const auto y0 = static_cast<float>(kRowTop + kRowPitch * choices.choiceSelected - 2);
  if (device != nullptr) {
    s.SetPlain(0, 0, 0, 0);
    s.SetColor(0xFFB060);
    s.SetAlpha(v / 2);
    s.Draw(device, 64, y0, 670, 30);
    s.SetColor(0xFF6060);
    s.SetAlpha(v);
    s.Draw(device, 64, y0, 670, 1);
    s.Draw(device, 734, y0, 1, 30);
    s.Draw(device, 65, y0 + 30, 670, 1);
    s.Draw(device, 64, y0 + 1, 1, 30);
  }

  for (int i = 0; i < kChoiceEntries; ++i) {
    if (!Available(*this, i) || !choices.choiceSpritesReady || device == nullptr) continue;
    CTextSprite& t = choices.choiceSprites[i];
    // Centres the text on x = 384: ten characters are 280 wide and start at 244.
    t.SetPos(static_cast<float>(384 - t.Width() / 2), static_cast<float>(kRowTop + kRowPitch * i));
    t.SetAlpha(255);
    t.SetTint(0xFFFFFF);
    t.Draw(device);
  }

  bool beeped = false;
  CTexture& sheet = systemSheets[choice_sheet::kSegmentSpent.sheet];
  for (int i = 0; i < kCountdownSegments; ++i) {
    // With a limit of 30000, segment 21 is spent once more than 21000 ms have passed.
    const bool spent = SegmentSpent(choices.timeLimit, i, choices.choiceElapsed);
    if (device != nullptr) {
      SetCell(s, sheet, spent ? choice_sheet::kSegmentSpent.rect : choice_sheet::kSegmentLeft.rect);
      s.SetColor(SegmentColour(i));
      s.SetAlpha(spent ? 255 : 128);
      s.SetBlend(spent ? 0 : 2);
      s.Draw(device, static_cast<float>(186 + 10 * i), 191, 16, 16);
    }
    // At most one beep starts per frame. If a long frame spends several red segments, the lowest
    // beeps now and the others follow in the next frames.
    if (spent && !beeped && i > 20 && i > choices.lastBeepedSegment) {
      choices.lastBeepedSegment = i;
      storySystemSe[kSystemSeBeep01].Stop();
      storySystemSe[kSystemSeBeep01].Play(false);
      beeped = true;
    }
  }
  // The highlight uses the same sprite and sets no blend mode of its own, so the mode must not
  // carry over into the next frame.
  s.SetBlend(0);

  choices.choiceElapsed += frameMs;
  if (choices.choiceCount > 0) {
    if (app->Input().ConsumeKeyPress(kKeyUp))
      choices.choiceSelected = StepAvailable(*this, choices.choiceSelected, -1);
    if (app->Input().ConsumeKeyPress(kKeyDown))
      choices.choiceSelected = StepAvailable(*this, choices.choiceSelected, 1);
  }
  // A click counts only over an available entry, while the keys need no hover. The selection is
  // tested again because it may rest on an entry that is not available.
  const bool decided = ((hovered && IsDecide(&kClickAnywhere)) || IsDecide(&kKeysOnly)) &&
                       Available(*this, choices.choiceSelected);
  const bool timedOut = choices.choiceElapsed > choices.timeLimit;
  // The timeout wins over a decision made in the same frame.
  if (timedOut) choices.choiceSelected = kTimeoutChoice;
  if (!timedOut && !decided) return;
  storySystemSe[kSystemSeWatch01].Stop();
  if (timedOut) storySystemSe[kSystemSeBeep02].Play(false);
  TakeChoice();
}
