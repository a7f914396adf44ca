// The options screen's drawing: background, frame, panel, tabs, buttons and
// the rows of the current page.
#include "screens/CADV.h"
#include "screens/OptionsTable.h"

namespace {

constexpr int kFrameColumns = 24;  // 22 inner pieces between the corners
constexpr int kFrameRows = 19;     // 17 inner pieces
constexpr int kFrameAlpha = 168;
constexpr int kTabX = 720;
constexpr int kTabTops[kOptionPages] = {22, 150};
constexpr int kCorner = 8;
constexpr uint32_t kPanelColor = 0x231206;
constexpr int kPanelAlpha = 128;
constexpr uint32_t kSelectedColor = 0xFFB060;
constexpr uint32_t kPlainColor = 0x8F8F8F;
constexpr uint32_t kLabelOutline = 0xFFC47C50;
constexpr uint32_t kHoverOutline = 0xFFCC3300;

// The piece of the 3 x 3 frame set for place i of n along one axis.
int FrameIndex(int i, int n) { return i == 0 ? 0 : (i == n - 1 ? 2 : 1); }

}  // namespace

void CADV::Option_Flip() {
  if (device == nullptr) return;
  // The labels, their fonts and the background must exist before anything is drawn. After the
  // first call this returns at once.
  Option_Init();
  using namespace option_sheet;
  options.optionBackground.Draw(device, 0, 0);

  for (int r = 0; r < kFrameRows; ++r) {
    for (int c = 0; c < kFrameColumns; ++c) {
      // The corners, sides and middle each have their own piece: column 0 takes index 0, column 23
      // index 2 and those between index 1, and rows work the same way.
      DrawPiece(FramePiece(FrameIndex(c, kFrameColumns), FrameIndex(r, kFrameRows)),
                static_cast<float>(c * kFramePiece), static_cast<float>(r * kFramePiece),
                kFrameAlpha);
    }
  }
  // 664 x 512 inside, the rounded corners outside it.
  Option_DrawBox(32 - kCorner, 32 - kCorner, 32 + 664 + kCorner, 32 + 512 + kCorner, kPanelColor,
                 kPanelAlpha);

  // A tab is four pieces of 32 pixels, 128 in all, so the second one at 150 begins right where the
  // first, at 22, ends. The label of the tab not chosen is drawn faintly.
  for (int t = 0; t < kOptionPages; ++t) {
    const bool current = t == options.optionPage;
    const auto top = static_cast<float>(kTabTops[t]);
    for (int k = 0; k < 4; ++k) {
      DrawPiece(TabPiece(k, current), kTabX, top + static_cast<float>(32 * k), 255);
    }
    DrawPiece(kTabLabels[t], kTabX + 8, top + 32, current ? 255 : 64);
  }
  const int32_t hovered = options.optionHoveredButton;
  DrawPiece(hovered == OptionsState::kOptionClose ? kCloseLit : kClose, 728, 528, 255);
  DrawPiece(hovered == OptionsState::kOptionReset ? kResetLit : kReset, 53, 560, 255);

  Option_DrawRows();
  // The outline comes last so that the rows do not cover it. The rectangle is valid only while a
  // row is hovered, because Hover sets the two together and otherwise leaves an old rectangle
  // behind.
  if (options.optionHoveredRow >= 0) Option_DrawOutline(options.optionHoveredRect);
}

void CADV::Option_DrawRows() {
  // A page other than 1 counts as page 0, just as in Hover and Option_Choose, so the rows drawn
  // are the rows that react.
  const int page = options.optionPage == 1 ? 1 : 0;
  SystemFont& labelFont = systemFonts[kFontGothic16];
  for (int r = 0; r < kOptionRowCounts[page]; ++r) {
    const OptionRow& row = kOptionRows[page][r];
    const std::string& label = options.optionLabels[page][r];
    const int top = 64 * r + 32;
    // A one-pixel outline: the text in the outline colour around, then white.
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        // The middle position is left to the white text, which has to be drawn after the eight
        // outline copies.
        if (dx == 0 && dy == 0) continue;
        labelFont.DrawText(device, label, 48 + dx, top + dy, 688 + dx, top + 32 + dy,
                           text::TextAlign::Left, kLabelOutline);
      }
    }
    labelFont.DrawText(device, label, 48, top, 688, top + 32, text::TextAlign::Left, 0xFFFFFFFF);
    // A thin line parts each row from the one above, so the first has none. For row 1 it lies at y
    // 92, four pixels above the label's top at 96.
    if (r > 0) {
      sprite.SetPlain(0, 0, 1, 1);
      sprite.SetColor(kSelectedColor);
      sprite.SetAlpha(128);
      sprite.Draw(device, 48, static_cast<float>(64 * r + 28), 624, 2);
    }

    // The value is read anew in each frame, so a choice shows as soon as it is stored. If no
    // button has this value, all of the row's buttons stay grey.
    const int32_t current = OptionValue(row.setting);
    for (int b = 0; b < row.count; ++b) {
      const ClickRect rect = OptionButtonRect(row, r, b);
      const int x = rect.left, y = rect.top;
      Option_DrawBox(x - 8, y - 3, x + row.width + 8, y + 19,
                     row.values[b] == current ? kSelectedColor : kPlainColor, 255);
      // Option_Init has picked the font for each button: the smaller one where the label would be
      // wider than the button.
      systemFonts[options.optionButtonFonts[page][r][b]].DrawText(
          device, options.optionButtonLabels[page][r][b], x, y, x + row.width, y + 32,
          text::TextAlign::Center, 0xFF000000);
    }
  }
}

// Draws a filled box with rounded corners; right and bottom are the first pixels outside it. It
// needs at least 16 pixels each way for the corners, and the buttons' 22 leave a straight part of
// 6 at the sides.
void CADV::Option_DrawBox(int left, int top, int right, int bottom, uint32_t rgb, int alpha) {
  const auto fl = static_cast<float>(left), ft = static_cast<float>(top);
  const auto fr = static_cast<float>(right), fb = static_cast<float>(bottom);
  // The body as three strips that leave the corners to their pieces.
  const float strips[3][4] = {
      {fl + kCorner, ft, fr - fl - 2 * kCorner, fb - ft},
      {fl, ft + kCorner, kCorner, fb - ft - 2 * kCorner},
      {fr - kCorner, ft + kCorner, kCorner, fb - ft - 2 * kCorner},
  };
  // The strips must not overlap, since a translucent box such as the panel would show a darker
  // band where two were blended. For the panel they are 664 x 528 in the middle and 8 x 512 on
  // each side.
  for (const auto& s : strips) {
    sprite.SetPlain(0, 0, 1, 1);
    sprite.SetColor(rgb);
    sprite.SetAlpha(alpha);
    sprite.Draw(device, s[0], s[1], s[2], s[3]);
  }
  // The quarter disc of the choices' bars, turned for each corner.
  const SheetPiece& corner = choice_sheet::kFillCorner;
  CTexture& sheet = systemSheets[corner.sheet];
  // Without the sheet the box is still drawn, only with its four corners missing.
  if (!sheet.valid) return;
  const auto sw = static_cast<float>(sheet.width), sh = static_cast<float>(sheet.height);
  const SheetRect& c = corner.rect;
  sprite.Set(0, 0, kCorner, kCorner, static_cast<float>(c.left) / sw,
             static_cast<float>(c.top) / sh, static_cast<float>(c.right) / sw,
             static_cast<float>(c.bottom) / sh, &sheet);
  sprite.SetColor(rgb);
  sprite.SetAlpha(alpha);
  // One piece serves all four corners, turned a further 90 degrees for each, clockwise from the
  // top left.
  sprite.DrawRotated(device, fl, ft, kCorner, kCorner, 0);
  sprite.DrawRotated(device, fr - kCorner, ft, kCorner, kCorner, 90);
  sprite.DrawRotated(device, fr - kCorner, fb - kCorner, kCorner, kCorner, 180);
  sprite.DrawRotated(device, fl, fb - kCorner, kCorner, kCorner, 270);
}

// The device draws triangles only, so the closed outline is four 1-pixel
// quads, one pixel outside the button's pill.
void CADV::Option_DrawOutline(const ClickRect& button) {
  // The pill reaches 8 pixels past the button's left edge, 3 above its top and down to top + 19,
  // so each edge here lies one further out. The bottom is counted from the top because the pill's
  // height is fixed at 22.
  const auto l = static_cast<float>(button.left - 9), t = static_cast<float>(button.top - 4);
  const auto r = static_cast<float>(button.right + 9), b = static_cast<float>(button.top + 20);
  const float edges[4][4] = {{l, t, r - l, 1},
                             {l, b - 1, r - l, 1},
                             {l, t + 1, 1, b - t - 2},
                             {r - 1, t + 1, 1, b - t - 2}};
  // The side edges are shortened by a pixel at both ends, so that no corner pixel is drawn twice.
  for (const auto& e : edges) {
    sprite.SetPlain(0, 0, 1, 1);
    // The constant holds alpha in its top byte and the colour in the lower three, which the sprite
    // takes separately.
    sprite.SetColor(kHoverOutline & 0xFFFFFFu);
    sprite.SetAlpha(static_cast<int>(kHoverOutline >> 24));
    sprite.Draw(device, e[0], e[1], e[2], e[3]);
  }
}
