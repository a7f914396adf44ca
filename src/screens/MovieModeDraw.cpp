// Movie mode's drawing: the movie full screen while one plays, else the
// background, the list of released movies and the bar.
#include <cmath>

#include "resources/MovieModeSheet.h"
#include "saved/GalleryData.h"
#include "screens/CADV.h"

namespace {

constexpr int kBackColumns = 25, kBackRows = 19;
constexpr uint32_t kPanelColor = 0x333333, kEdgeColor = 0xA0A0FF, kBarColor = 0xA0A0FF;
constexpr int kEdge = 2;
// At 0.1 degrees per millisecond this is one full turn, so the jump from 3599 back to 0 does not
// show in the pulse.
constexpr int32_t kPulsePeriodMs = 3600;
constexpr float kPi = 3.14159265f;

// The bar's buttons in drawing order, with where each is drawn.
constexpr struct {
  int32_t button;
  int x;
} kBarPlaces[moviemode_sheet::kBarButtons] = {
    {MovieModeState::kPrevious, 272},
    {MovieModeState::kPlay, 304},
    {MovieModeState::kStop, 400},
    {MovieModeState::kNext, 496},
};
constexpr int kBarY = 528;

// Draws one piece of the sheet at its own size, turning its pixel edges into fractions of the
// sheet's width and height. Without a loaded sheet it draws nothing, which also keeps those
// divisions away from an unloaded texture's size.
void DrawSheetRect(CADV& adv, const SheetRect& r, float x, float y) {
  MovieModeState& m = adv.movieMode;
  if (!m.sheet.valid || adv.device == nullptr) return;
  const float w = static_cast<float>(m.sheet.width), h = static_cast<float>(m.sheet.height);
  const float pw = static_cast<float>(r.Width()), ph = static_cast<float>(r.Height());
  m.sprite.Set(x, y, pw, ph, static_cast<float>(r.left) / w, static_cast<float>(r.top) / h,
               static_cast<float>(r.right) / w, static_cast<float>(r.bottom) / h, &m.sheet);
  // MovieMode_DrawBox uses the same sprite and leaves its colour and alpha in it, so both are set
  // back for every piece.
  m.sprite.SetColor(0xFFFFFF);
  m.sprite.SetAlpha(255);
  m.sprite.Draw(adv.device, x, y, pw, ph);
}

void DrawMovieModeBackground(CADV& adv) {
  using namespace moviemode_sheet;
  for (int row = 0; row < kBackRows; ++row) {
    for (int column = 0; column < kBackColumns; ++column) {
      const bool edge = row == 0 || row == kBackRows - 1;
      // The top and bottom rows use the edge piece. Between them the two plain pieces alternate
      // like a chessboard, by whether row + column is even or odd.
      const SheetRect& piece = edge ? kBackEdge : kBackPlain[(row + column) % 2];
      DrawSheetRect(adv, piece, static_cast<float>(column * kPiece),
                    static_cast<float>(row * kPiece));
    }
  }
}

}  // namespace

void CADV::MOVIEMODE_Flip() {
  MovieModeState& m = movieMode;
  // The end is only noted here. MOVIEMODE_Proc sees movieEnded and closes the player, and until
  // then the movie is not drawn again.
  if (m.moviePlaying) {
    // Nothing of the screen over the movie.
    if (!m.movieEnded && Movie_Flip(m.player)) m.movieEnded = true;
    return;
  }
  m.pulseMs = (m.pulseMs + frameMs) % kPulsePeriodMs;
  DrawMovieModeBackground(*this);
  m.titlePicture.Draw(device, static_cast<float>(moviemode_sheet::kTitleX),
                      static_cast<float>(moviemode_sheet::kTitleY));
  MovieMode_DrawList();
  // hoveredItem keeps its value after the cursor has moved away, so hovering is needed too, or the
  // button would stay lit.
  const bool closeLit = m.hovering && m.hoveredItem == MovieModeState::kHoverClose;
  DrawPiece(closeLit ? option_sheet::kCloseLit : option_sheet::kClose, 728, 528, 255);
  MovieMode_DrawBar();
}

void CADV::MovieMode_DrawList() {
  MovieModeState& m = movieMode;
  // The border is a larger box, from 62, 62, that the panel then covers except for two pixels on
  // each side.
  MovieMode_DrawBox(64 - kEdge, 64 - kEdge, 670 + 2 * kEdge, 440 + 2 * kEdge, kEdgeColor, 255);
  MovieMode_DrawBox(64, 64, 670, 440, kPanelColor, 255);
  const float degrees = static_cast<float>(m.pulseMs) * 0.1f;
  // The sine swings the bar's alpha between 0 and 192: it is 96 at 0 ms, 192 at 900 ms and 0 at
  // 2700 ms.
  const int pulse = static_cast<int>(96.0f + 96.0f * std::sin(degrees * kPi / 180.0f));
  // The bar is drawn before the titles so that they stay readable on it. It marks currentMovie
  // even when that movie is not released and its row is empty.
  MovieMode_DrawBox(70, 68 + 22 * m.currentMovie, 664, 16, kBarColor, pulse);
  SystemFont& font = systemFonts[kFontGothic16];
  for (int k = 0; k < MovieModeState::kMovies; ++k) {
    // A movie not yet released leaves its row blank and the others keep their places: movie index
    // 8 is at y 244 in any case. Release numbers count from 1, hence k + 1.
    if (!GalleryData_MovieReleased(k + 1)) continue;
    font.DrawText(device, m.titles[k], 70, 68 + 22 * k, 422, 90 + 22 * k, text::TextAlign::Left,
                  0xFFFFFFFF);
  }
}

void CADV::MovieMode_DrawBar() {
  const MovieModeState& m = movieMode;
  for (int i = 0; i < moviemode_sheet::kBarButtons; ++i) {
    const bool lit = m.hovering && m.hoveredItem == MovieModeState::kHoverBar &&
                     m.hoveredButton == kBarPlaces[i].button;
    DrawSheetRect(*this, lit ? moviemode_sheet::kBarLit[i] : moviemode_sheet::kBar[i],
                  static_cast<float>(kBarPlaces[i].x), static_cast<float>(kBarY));
  }
}

// Fills a rectangle given by its corner and size. The colour carries no alpha; that is passed
// separately, from 0 to 255.
void CADV::MovieMode_DrawBox(int left, int top, int width, int height, uint32_t rgb, int alpha) {
  CSprite& s = movieMode.sprite;
  s.SetPlain(0, 0, 1, 1);
  s.SetColor(rgb);
  s.SetAlpha(alpha);
  s.Draw(device, static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
         static_cast<float>(height));
}
