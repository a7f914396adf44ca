// The action game's head-up display (the base strip, the HP bar's frame,
// the lives frame, the times sign), its four digit sets and the letters of
// the intro, clear, game-over and time-up words.
#include <cstdio>

#include "CanvasText.h"
#include "RecipesCapture.h"

namespace {

using namespace capture_art;
using namespace capture_sheet;

const char* const kFace = "ＭＳ ゴシック";

// Text with a dark outline, so it reads over any field picture.
bool OutlinedText(Canvas& c, const text::FontFace& face, const std::string& s, int x, int baseline,
                  uint32_t ink, uint32_t outline, int width, std::string* error) {
  for (int dy = -width; dy <= width; ++dy) {
    for (int dx = -width; dx <= width; ++dx) {
      if ((dx || dy) &&
          !DrawText(c, face, s, x + dx, baseline + dy, outline, Align::Center, error)) {
        return false;
      }
    }
  }
  return DrawText(c, face, s, x, baseline, ink, Align::Center, error);
}

// The strip across the top of the screen: the time box at the left, the
// score box under the HP bar, the stage and round boxes (labelled at their
// feet), and room at the right for the lives frame and the piece icons. It
// fades out downwards.
bool DrawHudBase(Canvas& c, Fonts& fonts, std::string* error) {
  c.FillRect(0, 0, 800, 64, Paint::Vertical(0xE0182038, 0xC0101828));
  c.FillRect(0, 64, 800, 24, Paint::Vertical(0xC0101828, 0x00101828));
  c.FillRect(0, 63, 800, 1, 0xFF5068A0);
  const struct {
    int x, w;
    const char* label;
  } boxes[] = {{4, 112, "TIME"}, {186, 228, "SCORE"}, {440, 96, "STAGE"}, {568, 88, "ROUND"}};
  const text::FontFace* face = fonts.Get(kFace, 10, true, false, error);
  if (face == nullptr) return false;
  for (const auto& b : boxes) {
    const int top = b.x == 4 ? 20 : 26;
    c.FillRoundRect(b.x, top, b.w, 88 - top - 4, 6, 0x80000000);
    c.StrokeRoundRect(b.x, top, b.w, 88 - top - 4, 6, 1, 0xFF7090D0);
    // The HP bar covers y 0..31 over the score, stage and round boxes, so
    // their labels sit at the foot of the box, below the digits.
    const int baseline = b.x == 4 ? top - 3 : 88 - 4 - 5;
    if (!DrawText(c, *face, b.label, b.x + 6, baseline, 0xFFB0C8FF, Align::Left, error)) {
      return false;
    }
  }
  return true;
}

// The HP bar's frame: a bevelled rim round the 522 x 32 bar at x 5, with
// notches every tenth; the inside stays clear so the bar shows through.
bool DrawHpFrame(Canvas& c, Fonts&, std::string*) {
  c.FillRect(0, 0, 5, 32, Paint::Horizontal(0xFF8098D0, 0xFF304070));
  c.FillRect(527, 0, 17, 32, Paint::Horizontal(0xFF304070, 0xFF8098D0));
  c.FillRect(5, 0, 522, 3, 0xFF6078B0);
  c.FillRect(5, 29, 522, 3, 0xFF203050);
  for (int k = 1; k < 10; ++k) c.FillRect(5 + 522 * k / 10, 3, 1, 6, 0xA0FFFFFF);
  return true;
}

// The lives frame: a rounded panel the life icons stand in.
bool DrawLivesFrame(Canvas& c, Fonts&, std::string*) {
  c.FillRoundRect(0, 0, 128, 48, 10, 0xA0000000);
  c.StrokeRoundRect(0, 0, 128, 48, 10, 2, 0xFF7090D0);
  return true;
}

// Only the times sign of the lives count is used from this sheet.
bool DrawStrings(Canvas& c, Fonts&, std::string*) {
  const SheetRect& r = kStringsCell;
  Shade(c, r.left, r.top, r.Width(), r.Height(), [&](double x, double y) {
    const double u = x - r.left - 16, v = y - r.top - 16;
    const double d = std::min(std::fabs(u - v), std::fabs(u + v)) / std::sqrt(2.0);
    const double limb = std::max(std::fabs(u), std::fabs(v));
    return Fade(0xFFFFFFFF, Cover(2.5 - d) * Cover(9 - limb));
  });
  return true;
}

// The digit sets: A (the time, tall white, tinted by the game), B (the
// score, gold), C (stage, round and lives, cyan), D (the intro's big
// digit, orange with a heavy outline).
struct DigitStyle {
  int pixels, baseline, outline;
  uint32_t ink, edge;
};
constexpr DigitStyle kDigitStyles[kDigitSets] = {
    {52, 52, 2, 0xFFFFFFFF, 0xFF203060},
    {28, 27, 1, 0xFFFFD860, 0xFF402000},
    {28, 27, 1, 0xFF80F0FF, 0xFF003040},
    {60, 56, 3, 0xFFFFA030, 0xFF401000},
};

template <int Set, int Digit>
bool DrawDigit(Canvas& c, Fonts& fonts, std::string* error) {
  const DigitStyle& s = kDigitStyles[Set];
  const text::FontFace* face = fonts.Get(kFace, s.pixels, true, false, error);
  if (face == nullptr) return false;
  return OutlinedText(c, *face, std::to_string(Digit), kDigitWidth[Set] / 2, s.baseline, s.ink,
                      s.edge, s.outline, error);
}

// A letter of a word on a 64 x 64 tile: bold, with a colour per word.
constexpr uint32_t kWordInk[5] = {0xFFFFE060, 0xFF80FF80, 0xFFFF6060, 0xFFFFA040, 0xFF80D0FF};

template <int Word, int Letter>
bool DrawLetter(Canvas& c, Fonts& fonts, std::string* error) {
  const text::FontFace* face = fonts.Get(kFace, 56, true, false, error);
  if (face == nullptr) return false;
  const std::string letter(1, kWords[Word].letters[Letter]);
  return OutlinedText(c, *face, letter, 32, 54, kWordInk[Word], 0xFF101010, 3, error);
}

template <int Set, int... D>
void AddDigits(std::vector<PictureRecipe>* out, std::integer_sequence<int, D...>) {
  (out->push_back({Target::System, EntryName(kDigitName, static_cast<char>('A' + Set), D),
                   kDigitWidth[Set], kDigitHeight[Set], true, DrawDigit<Set, D>}),
   ...);
}

template <int Word, int... L>
void AddWord(std::vector<PictureRecipe>* out, std::integer_sequence<int, L...>) {
  (out->push_back({Target::System, EntryName(kWords[Word].name, L + 1), kLetterSize, kLetterSize,
                   true, DrawLetter<Word, L>}),
   ...);
}

constexpr int Length(const char* s) { return *s ? 1 + Length(s + 1) : 0; }

}  // namespace

void AddCaptureHudRecipes(std::vector<PictureRecipe>* out) {
  const TiledPicture& base = kHudPictures[0];
  const TiledPicture& frame = kHudPictures[1];
  const TiledPicture& lives = kHudPictures[2];
  out->push_back({Target::System, base.name, base.columns * kHudTile, base.rows * kHudTile, true,
                  DrawHudBase});
  out->push_back({Target::System, frame.name, frame.columns * kHudTile, frame.rows * kHudTile, true,
                  DrawHpFrame});
  out->push_back({Target::System, lives.name, lives.columns * kHudTile, lives.rows * kHudTile, true,
                  DrawLivesFrame});
  out->push_back({Target::System, kStringsName, kStringsSize, kStringsSize, true, DrawStrings});
  AddDigits<0>(out, std::make_integer_sequence<int, 10>());
  AddDigits<1>(out, std::make_integer_sequence<int, 10>());
  AddDigits<2>(out, std::make_integer_sequence<int, 10>());
  AddDigits<3>(out, std::make_integer_sequence<int, 10>());
  AddWord<0>(out, std::make_integer_sequence<int, Length(kWords[0].letters)>());
  AddWord<1>(out, std::make_integer_sequence<int, Length(kWords[1].letters)>());
  AddWord<2>(out, std::make_integer_sequence<int, Length(kWords[2].letters)>());
  AddWord<3>(out, std::make_integer_sequence<int, Length(kWords[3].letters)>());
  AddWord<4>(out, std::make_integer_sequence<int, Length(kWords[4].letters)>());
}
