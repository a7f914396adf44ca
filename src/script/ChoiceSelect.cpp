// The plain choice: its rounded bars, hover, keys and decide.
#include "input/CInput.h"
#include "platform/text/Encoding.h"
#include "script/Choice.h"
#include "script/ScriptPlay.h"

namespace {

constexpr int kKeyUp = 0xC8;
constexpr int kKeyDown = 0xD0;

// Row count - 1 holds the offsets for that many bars; the entries left out are zero. Each layout
// is centred on 90, so two bars sit at 60 and 120, and four at 0, 60, 120 and 180.
constexpr int kRowOffsets[4][4] = {{90}, {60, 120}, {30, 90, 150}, {0, 60, 120, 180}};

// Points the sprite at a cell of a sheet; false when the sheet is missing.
bool SetPiece(CSprite& sprite, CTexture& sheet, const SheetRect& r) {
  // The sheet's width and height are divisors below, so an invalid sheet has to stop here, with
  // the sprite left as it was.
  if (!sheet.valid) return false;
  const float w = static_cast<float>(sheet.width);
  const float h = static_cast<float>(sheet.height);
  // Texture coordinates are fractions of the sheet: a left edge of 64 in a sheet 256 wide becomes
  // 0.25.
  sprite.Set(0, 0, static_cast<float>(r.Width()), static_cast<float>(r.Height()),
             static_cast<float>(r.left) / w, static_cast<float>(r.top) / h,
             static_cast<float>(r.right) / w, static_cast<float>(r.bottom) / h, &sheet);
  return true;
}

// One 8 x 8 piece serves all four corners, turned a further 90 degrees at each, going round from
// the top left. The corners lie outside the rectangle: with x = 100 and w = 600 the left ones
// start at 92 and the right ones at 700.
void DrawCorners(CSprite& s, gfx::Device* device, int x, int y, int w, int h) {
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
  s.DrawRotated(device, fx - 8, fy - 8, 8, 8, 0);
  s.DrawRotated(device, fx + fw, fy - 8, 8, 8, 90);
  s.DrawRotated(device, fx + fw, fy + fh, 8, 8, 180);
  s.DrawRotated(device, fx - 8, fy + fh, 8, 8, 270);
}

}  // namespace

int ChoiceRowOffset(int count, int index) {
  if (count < 1 || count > 4 || index < 0 || index >= count) return 0;
  return kRowOffsets[count - 1][index];
}

// The ready flag is set only after all four sprites succeed, so after a failed Init a later call
// starts again from the first one.
bool ScriptPlay::PrepareChoiceSprites() {
  if (choices.choiceSpritesReady) return true;
  if (device == nullptr) return false;
  // Each sprite starts out holding its entry's generic label, rendered once.
  static const char* const kInitialLabels[kChoiceEntries] = {"選択肢①", "選択肢②", "選択肢③",
                                                             "選択肢④"};
  for (int i = 0; i < kChoiceEntries; ++i) {
    CTextSprite& s = choices.choiceSprites[i];
    if (!s.Init(device)) return false;
    if (textbox.HasBitmapFont()) s.SetBitmapFont(&textbox.bitmapFont);
    s.SetText(text::J(kInitialLabels[i]));
    s.Render();
  }
  choices.choiceSpritesReady = true;
  return true;
}

// The fill goes down first and the frame over it, both at alpha 192. The panel reaches 8 pixels
// beyond the given rectangle on each side. Without the sheet the corners are left out, but the
// straight parts are still drawn.
void ScriptPlay::DrawChoicePanel(int x, int y, int w, int h, uint32_t fill, uint32_t frame) {
  if (device == nullptr) return;
  device->SetDepthTest(false);
  CSprite& s = choices.choiceSprite;
  CTexture& sheet = systemSheets[choice_sheet::kFillCorner.sheet];
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
  if (SetPiece(s, sheet, choice_sheet::kFillCorner.rect)) {
    s.SetColor(fill);
    s.SetAlpha(192);
    DrawCorners(s, device, x, y, w, h);
  }
  // The same sprite held the textured corner, so it goes back to plain here. Colour and alpha are
  // set again because the corner block may have been skipped.
  s.SetPlain(0, 0, 0, 0);
  s.SetColor(fill);
  s.SetAlpha(192);
  // The three strips meet without overlapping; at this alpha an overlap would show as a darker
  // band.
  s.Draw(device, fx - 8, fy, 8, fh);
  s.Draw(device, fx, fy - 8, fw, fh + 16);
  s.Draw(device, fx + fw, fy, 8, fh);
  if (SetPiece(s, sheet, choice_sheet::kFrameCorner.rect)) {
    s.SetColor(frame);
    s.SetAlpha(192);
    DrawCorners(s, device, x, y, w, h);
  }
  s.SetPlain(0, 0, 0, 0);
  s.SetColor(frame);
  s.SetAlpha(192);
  // The 3 pixel edges follow the outer rim: the top one covers y - 8 to y - 5, the bottom one y +
  // h + 5 to y + h + 8.
  s.Draw(device, fx, fy - 8, fw, 3);
  s.Draw(device, fx, fy + fh + 5, fw, 3);
  s.Draw(device, fx - 8, fy, 3, fh);
  s.Draw(device, fx + fw + 5, fy, 3, fh);
}

void ScriptPlay::Select_Proc() {
  if (inGameMenuOpen) return;
  const int n = choices.choiceCount;
  const int x = choices.choiceOrigin[0];
  const int y = choices.choiceOrigin[1];
  bool hovered = false;
  if (!confirmOpen && x < cursor[0] && cursor[0] < x + kChoiceBarWidth) {
    for (int i = 0; i < n; ++i) {
      const int top = y + ChoiceRowOffset(n, i);
      if (top < cursor[1] && cursor[1] < top + kChoiceBarHeight) {
        // This runs again on each call while the cursor is over a bar, so it overrides a key move
        // made in the previous call.
        choices.choiceSelected = i;
        hovered = true;
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    const bool lit = i == choices.choiceSelected;
    const int top = y + ChoiceRowOffset(n, i);
    DrawChoicePanel(x, top, kChoiceBarWidth, kChoiceBarHeight, lit ? 0x0040A0 : 0x000000,
                    lit ? 0xFFFFFF : 0x0040A0);
    CTextSprite& s = choices.choiceSprites[i];
    s.SetPos(static_cast<float>(x + (kChoiceBarWidth - s.Width()) / 2), static_cast<float>(top));
    s.SetTint(0xFFFFFF);
    s.SetAlpha(lit ? 255 : 160);
    if (device != nullptr && choices.choiceSpritesReady) s.Draw(device);
  }
  // Both keys wrap round, and a selection of -1 works too: with three entries Up gives 2 and Down
  // gives 0. The bars are already drawn, so a move shows on the next call.
  if (!confirmOpen && n > 0) {
    if (app->Input().ConsumeKeyPress(kKeyUp))
      choices.choiceSelected = choices.choiceSelected <= 0 ? n - 1 : choices.choiceSelected - 1;
    if (app->Input().ConsumeKeyPress(kKeyDown))
      choices.choiceSelected = choices.choiceSelected >= n - 1 ? 0 : choices.choiceSelected + 1;
  }
  const bool decided = (hovered && IsDecide(&kClickAnywhere)) || IsDecide(&kKeysOnly);
  // TakeChoice indexes the entries without a range check of its own, so the selection is checked
  // here.
  if (decided && choices.choiceSelected >= 0 && choices.choiceSelected < n) TakeChoice();
}
