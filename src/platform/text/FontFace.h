// A font face on FreeType, found through fontconfig by family name, that
// renders characters and lines of text as 8-bit coverage.
//
// The game asks for Windows faces ("ＭＳ ゴシック", "ＭＳ Ｐゴシック", "Arial").
// fontconfig on Debian answers a Latin face for the Japanese names, so those
// (and any other family that is not plain ASCII) go through a list of
// metric-compatible Japanese gothics instead. A font file named by
// SetFontFileOverride, or else by the environment variable ZONAR_FONT_FILE,
// replaces the search for every family.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace text {

struct FontRequest {
  std::string family;        // UTF-8
  int pixelSize = 16;        // em height in pixels
  bool bold = false;         // synthesised when the file has no bold face
  bool italic = false;       // synthesised (slanted) when the file has none
  std::u32string mustCover;  // characters the chosen face must have
};

// Coverage of one glyph or one line of text: 0 (none) to 255 (full) per
// pixel, rows top down, `width` bytes each. The box is placed relative to
// the pen position on the baseline where drawing starts.
struct Coverage {
  int width = 0;
  int height = 0;
  int left = 0;     // box left minus the pen's x
  int top = 0;      // box top above the baseline (y up)
  int advance = 0;  // how far the pen moves
  std::vector<uint8_t> pixels;

  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class FontFace {
 public:
  FontFace();
  ~FontFace();
  FontFace(FontFace&&) noexcept;
  FontFace& operator=(FontFace&&) noexcept;
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Finds and opens a face for the request. False with the reason in
  // *error (UTF-8) when no face that covers the characters can be opened;
  // the face is then closed.
  bool Open(const FontRequest& request, std::string* error);
  // Opens one font file (the first face in it) without any search.
  bool OpenFile(const std::string& path, const FontRequest& request, std::string* error);
  void Close();
  bool IsOpen() const;

  const std::string& FilePath() const;    // the font file in use
  const std::string& FamilyName() const;  // as the file names itself
  // Line metrics at the pixel size, in whole pixels (descent positive).
  int Ascent() const;
  int Descent() const;
  int LineHeight() const;

  // False when closed or when the face has no glyph for the character.
  bool Covers(char32_t c) const;
  bool CoversAll(const std::u32string& text) const;

  // One character. False (and *out empty) when closed or not covered.
  bool RenderGlyph(char32_t c, Coverage* out) const;
  // One line, glyphs placed by their advances and the face's kerning.
  // False when closed, on bad UTF-8, or when a character is not covered.
  bool RenderText(const std::u32string& line, Coverage* out) const;
  bool RenderText(const std::string& utf8Line, Coverage* out) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Readies fontconfig (reading its configuration and font lists takes a
// while) on a thread of its own while the caller goes on, then finds and
// opens a face for each of `ahead` (their sizes do not matter): the
// answers and the parsed font files are kept, so that the same searches
// later are quick. A search that comes meanwhile waits for it. Nothing
// when a font file replaces the search. The thread is joined, and the kept
// faces are let go, when the object goes.
class FontSearchWarmUp {
 public:
  explicit FontSearchWarmUp(std::vector<FontRequest> ahead = {});
  ~FontSearchWarmUp();
  FontSearchWarmUp(const FontSearchWarmUp&) = delete;
  FontSearchWarmUp& operator=(const FontSearchWarmUp&) = delete;

 private:
  std::vector<FontFace> opened_;  // written by the thread until it is joined
  std::thread thread_;
};

// The program's font-file setting: a non-empty path wins over
// ZONAR_FONT_FILE; empty returns to the environment and the search.
void SetFontFileOverride(const std::string& path);

}  // namespace text
