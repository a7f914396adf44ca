// Faces through fontconfig, glyphs through FreeType.
#include "platform/text/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <tuple>

#include "platform/text/Utf8.h"

namespace text {
namespace {

// Metric-compatible stand-ins for the Windows Japanese gothics, best first.
// The fixed-pitch and the proportional faces each lead their own list and
// close the other's, so either family still gets a face when one is missing.
const char* const kFixedGothics[] = {"IPAGothic", "IPAexGothic", "Noto Sans CJK JP", "VL Gothic",
                                     "IPAPGothic"};
const char* const kProportionalGothics[] = {"IPAPGothic", "IPAexGothic", "Noto Sans CJK JP",
                                            "VL PGothic", "IPAGothic"};

// Kana and a kanji: a face without them is no Japanese face, whatever
// fontconfig answered for the name.
const char32_t kJapaneseSample[] = U"あア亜";

// Guards overrideFile: SetFontFileOverride may write it while a FontSearchWarmUp thread reads it
// through FontFace::Open.
std::mutex overrideMutex;
std::string overrideFile;

// Folds a-z only, whatever the locale; bytes of multi-byte UTF-8 characters must match exactly.
bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// One byte of 0x80 or more is enough: "ＭＳ ゴシック" counts, "Arial" does not. A true result makes
// FontFace::Open skip the search by name and demand kJapaneseSample.
bool IsJapaneseFamily(const std::string& family) {
  for (char c : family) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  for (const char* name : {"MS Gothic", "MS PGothic", "MS UI Gothic", "MS Mincho", "MS PMincho"}) {
    if (EqualsAsciiNoCase(family, name)) return true;
  }
  return false;
}

// "MS PGothic" becomes "MS PGOTHIC" and contains "PGOTHIC"; "MS Gothic" does not, as a space
// stands before its G. The fullwidth Ｐ is looked for separately because the folding above changes
// ASCII letters only.
bool IsProportionalFamily(const std::string& family) {
  std::string upper = family;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return family.find("Ｐ") != std::string::npos || upper.find("PGOTHIC") != std::string::npos ||
         upper.find("PMINCHO") != std::string::npos || upper.find("UI GOTHIC") != std::string::npos;
}

// Returns a copy, so no caller holds the lock or a reference into the setting. An unset variable
// and an empty one both mean a normal search.
std::string OverrideFile() {
  {
    std::lock_guard<std::mutex> lock(overrideMutex);
    if (!overrideFile.empty()) return overrideFile;
  }
  const char* env = std::getenv("ZONAR_FONT_FILE");
  return env != nullptr ? env : "";
}

// The static is initialised once, and threads that arrive meanwhile block until it is done: this
// is how a search waits for the warm-up. A failure is kept too, with no second try.
bool FontconfigReady() {
  // Released at exit so that leak checkers see a clean process.
  static const bool ready = FcInit() == FcTrue && std::atexit(FcFini) == 0;
  return ready;
}

}  // namespace

FontSearchWarmUp::FontSearchWarmUp(std::vector<FontRequest> ahead) {
  // With an override, FontFace::Open never reaches fontconfig, so there is nothing to prepare.
  if (!OverrideFile().empty()) return;
  try {
    thread_ = std::thread([this, ahead = std::move(ahead)] {
      if (!FontconfigReady()) return;
      for (const FontRequest& request : ahead) {
        FontFace face;
        // A request that fails is dropped without a message; a later Open of the same request
        // reports the reason to its own caller.
        if (face.Open(request, nullptr)) opened_.push_back(std::move(face));
      }
    });
  } catch (const std::system_error&) {
    // No thread: the first search readies fontconfig itself.
  }
}

FontSearchWarmUp::~FontSearchWarmUp() {
  // The join has to come before the members go: the thread still appends to opened_, and
  // destroying a joinable std::thread ends the program.
  if (thread_.joinable()) thread_.join();
}

namespace {

// hasBold and hasItalic tell what the file itself offers; FontFace::Open synthesises a style that
// is asked for and not offered.
struct Match {
  std::string file;
  int index = 0;
  bool hasBold = false;
  bool hasItalic = false;
};

// fontconfig's best face for `family`, when it covers every character.
bool AskFontconfig(const std::string& family, const FontRequest& request,
                   const std::u32string& mustCover, Match* out) {
  if (!FontconfigReady()) return false;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must precede FcFontMatch: the first applies the configured rules and
  // aliases, the second fills in what is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The answer is the nearest installed font, perhaps of quite another family, so the character
  // check below decides whether it is of use.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;

  bool ok = true;
  FcChar8* file = nullptr;
  FcCharSet* charset = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) ok = false;
  // A match that carries no character set passes here; Impl::Open looks up each required character
  // in the file itself.
  if (ok && FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch) {
    for (char32_t c : mustCover) {
      if (!FcCharSetHasChar(charset, static_cast<FcChar32>(c))) ok = false;
    }
  }
  if (ok) {
    // `file` points into `match`, so it is copied before the pattern is destroyed.
    out->file = reinterpret_cast<const char*>(file);
    // These values stand when the match lacks the property: first face in the file, regular,
    // upright.
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcBool embolden = FcFalse;
    FcMatrix* matrix = nullptr;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    out->index = index;
    // fontconfig's own synthesis rules report the asked weight and slant
    // for a face that lacks them, marking it with "embolden" or a matrix.
    out->hasBold = weight >= FC_WEIGHT_DEMIBOLD && embolden != FcTrue;
    out->hasItalic = slant != FC_SLANT_ROMAN &&
                     FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) != FcResultMatch;
  }
  FcPatternDestroy(match);
  return ok;
}

// The answers do not change while the program runs: each question goes to
// fontconfig once.
bool MatchFamily(const std::string& family, const FontRequest& request,
                 const std::u32string& mustCover, Match* out) {
  using Question = std::tuple<std::string, bool, bool, std::u32string>;
  // Held during the query as well, so two threads with the same question cause one search, and the
  // later one finds the answer stored.
  static std::mutex mutex;
  static std::map<Question, std::pair<bool, Match>> answers;
  // The pixel size is left out because AskFontconfig does not use it, so a warm-up at one size
  // answers for all sizes. Any further request field that the query comes to depend on must be
  // added to the key.
  Question question{family, request.bold, request.italic, mustCover};
  const std::lock_guard<std::mutex> lock(mutex);
  auto it = answers.find(question);
  if (it == answers.end()) {
    Match match;
    const bool found = AskFontconfig(family, request, mustCover, &match);
    it = answers.emplace(std::move(question), std::make_pair(found, std::move(match))).first;
  }
  // Refusals are remembered as well, and then *out stays untouched.
  if (it->second.first) *out = it->second.second;
  return it->second.first;
}

// One parsed face of a font file, shared by every FontFace opened on it;
// each FontFace has a size of its own. FreeType objects are not for several
// threads at once: everything that touches the face holds the mutex.
struct SharedFace {
  std::mutex mutex;
  // Each parsed face has a library of its own, so its mutex need not be shared with faces of other
  // files.
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~SharedFace() {
    // The face goes first: FT_Done_FreeType also destroys the library's remaining faces, and the
    // handle would then be dead.
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

// The table holds weak pointers, so a file is closed once no FontFace uses it. The lock covers the
// parsing, so simultaneous requests for one file share a single parse.
std::shared_ptr<SharedFace> OpenShared(const std::string& path, int index) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, int>, std::weak_ptr<SharedFace>> faces;
  const std::lock_guard<std::mutex> lock(mutex);
  std::weak_ptr<SharedFace>& slot = faces[{path, index}];
  // A new slot and an expired one both give null here and lead to a fresh parse.
  if (std::shared_ptr<SharedFace> shared = slot.lock()) return shared;
  auto shared = std::make_shared<SharedFace>();
  if (FT_Init_FreeType(&shared->library) != 0) {
    // Nulled so that ~SharedFace does not release it. The slot is filled only on success, so a
    // file that failed is tried again next time.
    shared->library = nullptr;
    return nullptr;
  }
  if (FT_New_Face(shared->library, path.c_str(), index, &shared->face) != 0) {
    shared->face = nullptr;
    return nullptr;
  }
  slot = shared;
  return shared;
}

std::string Describe(const std::u32string& chars) {
  std::string s;
  for (char32_t c : chars) s += EncodeUtf8(c);
  return s;
}

// FreeType counts 64 units to the pixel; adding half a pixel before the shift rounds to the
// nearest: 100 gives 132 >> 6 = 2, and -200 gives -168 >> 6 = -3.
int RoundPixels(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

}  // namespace

// `shared` keeps `face` alive, and `size` belongs to that face. The face's current size and
// transform are common to all FontFaces on the file, so each rendering starts with Activate.
struct FontFace::Impl {
  std::shared_ptr<SharedFace> shared;
  FT_Face face = nullptr;  // shared->face while open
  FT_Size size = nullptr;  // this face's own size, metrics in whole pixels
  std::string file;
  std::string family;
  bool emboldenSynth = false;
  bool italicSynth = false;

  ~Impl() { Close(); }
  void Close() {
    // The size is released before `shared`, whose last reference would free the face and its
    // sizes. The lock's scope ends first too, as the mutex lives in the same object.
    if (size != nullptr) {
      const std::lock_guard<std::mutex> lock(shared->mutex);
      FT_Done_Size(size);
    }
    size = nullptr;
    face = nullptr;
    shared.reset();
    file.clear();
    family.clear();
    emboldenSynth = false;
    italicSynth = false;
  }

  // With the shared face's mutex held: makes this face's size and slant the
  // face's current ones.
  void Activate() const {
    FT_Activate_Size(size);
    FT_Matrix slant = {0x10000, 0x0366A, 0, 0x10000};  // x += 0.21 y
    // FreeType applies the transform when it loads a glyph. With 0x366A / 0x10000 = 0.2126, a
    // point 10 pixels above the baseline moves about 2.1 to the right. The null matrix restores
    // upright glyphs after a slanted FontFace has used the same face.
    FT_Set_Transform(face, italicSynth ? &slant : nullptr, nullptr);
  }

  bool Open(const std::string& path, int index, const FontRequest& request, bool synthBold,
            bool synthItalic, std::string* error) {
    // The file's parsed face outlives the close, for a reopen of the same
    // file at another size.
    std::shared_ptr<SharedFace> previous = shared;
    Close();
    auto fail = [&](const std::string& why) {
      Close();
      if (error != nullptr) *error = why;
      return false;
    };
    if (request.pixelSize <= 0 || request.pixelSize > 1024) {
      return fail("font size out of range: " + std::to_string(request.pixelSize));
    }
    shared = OpenShared(path, index);
    previous.reset();
    if (!shared) return fail("cannot open font file " + path);
    face = shared->face;
    // Errors are collected here and reported after the block: fail() calls Close(), which locks
    // the same non-recursive mutex.
    std::string why;
    {
      const std::lock_guard<std::mutex> lock(shared->mutex);
      if (FT_New_Size(face, &size) != 0) {
        size = nullptr;
        why = "cannot open font file " + path;
      } else {
        // FT_Set_Pixel_Sizes changes the face's active size, so the new one must be active first;
        // otherwise another FontFace would be resized. A width of 0 means the same as the height.
        FT_Activate_Size(size);
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(request.pixelSize)) != 0) {
          why = "font file " + path + " has no size " + std::to_string(request.pixelSize);
        }
        for (char32_t c : request.mustCover) {
          if (!why.empty()) break;
          if (FT_Get_Char_Index(face, c) == 0) {
            why = "font file " + path + " has no glyph for \"" + EncodeUtf8(c) + "\"";
          }
        }
      }
    }
    if (!why.empty()) return fail(why);
    file = path;
    family = face->family_name != nullptr ? face->family_name : "";
    emboldenSynth = synthBold;
    italicSynth = synthItalic;
    return true;
  }

  bool RenderGlyph(char32_t c, Coverage* out) const;
};

FontFace::FontFace() : impl_(std::make_unique<Impl>()) {}
// The destructor and the moves are defined here, where Impl is complete, as unique_ptr needs. A
// moved-from FontFace has a null impl_, which the other methods allow for.
FontFace::~FontFace() = default;
FontFace::FontFace(FontFace&&) noexcept = default;
FontFace& FontFace::operator=(FontFace&&) noexcept = default;

// Tries the override file, then the family by name unless it is Japanese, then the gothics in
// order. For "Arial" with あ required, a Latin match is refused for lack of the character and the
// search goes on through kFixedGothics.
bool FontFace::Open(const FontRequest& request, std::string* error) {
  if (!impl_) impl_ = std::make_unique<Impl>();
  const bool japanese = IsJapaneseFamily(request.family);

  const std::string forced = OverrideFile();
  if (!forced.empty()) {
    // Chosen by the player: no quiet fallback when it does not fit.
    FontRequest fitted = request;
    if (japanese) fitted.mustCover += kJapaneseSample;
    if (impl_->Open(forced, 0, fitted, request.bold, request.italic, error)) return true;
    if (error != nullptr) *error = "ZONAR_FONT_FILE / font setting: " + *error;
    return false;
  }

  Match match;
  // No error is passed on, since a failure here only leads to the list below.
  if (!japanese && MatchFamily(request.family, request, request.mustCover, &match) &&
      impl_->Open(match.file, match.index, request, request.bold && !match.hasBold,
                  request.italic && !match.hasItalic, nullptr)) {
    return true;
  }
  // A Japanese name, or a Latin face without the characters asked for.
  std::u32string mustCover = request.mustCover;
  if (japanese) mustCover += kJapaneseSample;
  const bool proportional = IsProportionalFamily(request.family);
  std::string tried;
  for (const char* candidate : proportional ? kProportionalGothics : kFixedGothics) {
    if (!tried.empty()) tried += ", ";
    tried += candidate;
    if (!MatchFamily(candidate, request, mustCover, &match)) continue;
    FontRequest fitted = request;
    // The enlarged set goes along so that Impl::Open also checks the sample characters in the
    // file.
    fitted.mustCover = mustCover;
    if (impl_->Open(match.file, match.index, fitted, request.bold && !match.hasBold,
                    request.italic && !match.hasItalic, nullptr)) {
      return true;
    }
  }
  // When MatchFamily refuses every candidate, Impl::Open has not run and an earlier face may still
  // be open.
  impl_->Close();
  if (error != nullptr) {
    *error = "no font for \"" + request.family + "\" covers \"" + Describe(mustCover) +
             "\" (tried " + tried + "); install fonts-ipafont-gothic or set ZONAR_FONT_FILE";
  }
  return false;
}

bool FontFace::OpenFile(const std::string& path, const FontRequest& request, std::string* error) {
  if (!impl_) impl_ = std::make_unique<Impl>();
  // Without a fontconfig match nothing tells which styles the file has, so bold and italic are
  // synthesised whenever asked for.
  return impl_->Open(path, 0, request, request.bold, request.italic, error);
}

void FontFace::Close() {
  if (impl_) impl_->Close();
}

bool FontFace::IsOpen() const { return impl_ && impl_->face != nullptr; }

// The reference is into this object: its text changes with the next open or close.
const std::string& FontFace::FilePath() const {
  static const std::string none;
  return impl_ ? impl_->file : none;
}

const std::string& FontFace::FamilyName() const {
  static const std::string none;
  return impl_ ? impl_->family : none;
}

// The metrics come from this face's own FT_Size, which other FontFaces on the file do not alter,
// so neither the mutex nor Activate is needed.
int FontFace::Ascent() const { return IsOpen() ? RoundPixels(impl_->size->metrics.ascender) : 0; }

int FontFace::Descent() const {
  // FreeType gives the descender as negative below the baseline: -200 units round to -3 and are
  // returned as 3.
  return IsOpen() ? -RoundPixels(impl_->size->metrics.descender) : 0;
}

int FontFace::LineHeight() const { return IsOpen() ? RoundPixels(impl_->size->metrics.height) : 0; }

bool FontFace::Covers(char32_t c) const {
  if (!IsOpen()) return false;
  const std::lock_guard<std::mutex> lock(impl_->shared->mutex);
  return FT_Get_Char_Index(impl_->face, c) != 0;
}

bool FontFace::CoversAll(const std::u32string& chars) const {
  if (!IsOpen()) return false;
  // Covers locks for each character, so the mutex must not be held here. An empty string is
  // covered by any open face.
  return std::all_of(chars.begin(), chars.end(), [this](char32_t c) { return Covers(c); });
}

bool FontFace::RenderGlyph(char32_t c, Coverage* out) const {
  // Cleared field by field: the pixels keep their buffer, so a caller that
  // reuses `out` renders glyph after glyph without allocating.
  out->width = out->height = out->left = out->top = out->advance = 0;
  out->pixels.clear();
  if (!IsOpen()) return false;
  // Locking and activation stay in this wrapper, so that RenderText can call Impl::RenderGlyph
  // repeatedly under the one lock it already holds.
  const std::lock_guard<std::mutex> lock(impl_->shared->mutex);
  impl_->Activate();
  return impl_->RenderGlyph(c, out);
}

// With the shared face's mutex held and this face active.
bool FontFace::Impl::RenderGlyph(char32_t c, Coverage* out) const {
  out->width = out->height = out->left = out->top = out->advance = 0;
  out->pixels.clear();
  const FT_UInt index = FT_Get_Char_Index(face, c);
  if (index == 0) return false;
  // Outlines only: embedded bitmaps would give two-level glyphs at some sizes.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  FT_Pos extra = 0;
  if (emboldenSynth && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // A 24th of the em, but at least half a pixel: at 16 pixels 16 * 64 / 24 = 42 units, at 8
    // pixels 21, raised to 32. face->size is the active size, hence the need for Activate.
    extra = std::max<FT_Pos>(face->size->metrics.y_ppem * 64 / 24, 32);
    FT_Outline_EmboldenXY(&slot->outline, extra, extra);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  // The slot is reused by the next glyph loaded on this face, so its pixels are copied out while
  // the mutex is still held.
  const FT_Bitmap& bitmap = slot->bitmap;
  // Fewer than two grey levels would make maxGray, the divisor below, zero or negative.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays < 2) return false;

  out->width = static_cast<int>(bitmap.width);
  out->height = static_cast<int>(bitmap.rows);
  out->left = slot->bitmap_left;
  out->top = slot->bitmap_top;
  // The advance grows with the emboldened outline, so that thickened glyphs do not crowd each
  // other.
  out->advance = RoundPixels(slot->advance.x + extra);
  out->pixels.assign(static_cast<size_t>(out->width) * out->height, 0);
  const int maxGray = bitmap.num_grays - 1;
  // Bitmap rows may be padded beyond the width; the copy steps by the stride and packs them.
  const int stride = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
  for (int y = 0; y < out->height; ++y) {
    // A negative pitch stores the bottom row first.
    const int row = bitmap.pitch < 0 ? out->height - 1 - y : y;
    const unsigned char* src = bitmap.buffer + static_cast<size_t>(row) * stride;
    for (int x = 0; x < out->width; ++x) {
      // Scales to 0..255 with rounding: with 256 levels a value stays as it is; with 17 levels, 8
      // gives (2040 + 8) / 16 = 128.
      out->pixels[static_cast<size_t>(y) * out->width + x] =
          static_cast<uint8_t>((src[x] * 255 + maxGray / 2) / maxGray);
    }
  }
  return true;
}

bool FontFace::RenderText(const std::u32string& line, Coverage* out) const {
  *out = Coverage{};
  if (!IsOpen()) return false;
  // Held for the whole line, so that no other FontFace can change the active size between two
  // glyphs.
  const std::lock_guard<std::mutex> lock(impl_->shared->mutex);
  impl_->Activate();
  struct Placed {
    Coverage glyph;
    int pen;
  };
  // Every glyph is rendered before the box is known; one that fails ends the call while *out is
  // still empty.
  std::vector<Placed> placed;
  placed.reserve(line.size());
  int pen = 0;
  FT_UInt previous = 0;
  const bool kerning = FT_HAS_KERNING(impl_->face);
  for (char32_t c : line) {
    Placed p;
    if (!impl_->RenderGlyph(c, &p.glyph)) return false;
    const FT_UInt index = FT_Get_Char_Index(impl_->face, c);
    if (kerning && previous != 0) {
      FT_Vector delta{};
      if (FT_Get_Kerning(impl_->face, previous, index, FT_KERNING_DEFAULT, &delta) == 0) {
        // Kerning shifts the pen before the glyph is placed, its advance afterwards. A delta of
        // -70 units gives -38 >> 6 = -1, one pixel closer.
        pen += RoundPixels(delta.x);
      }
    }
    previous = index;
    p.pen = pen;
    pen += p.glyph.advance;
    placed.push_back(std::move(p));
  }
  out->advance = pen;

  bool any = false;
  int minX = 0, maxX = 0, maxTop = 0, minBottom = 0;
  for (const Placed& p : placed) {
    // Blanks have moved the pen already; their empty boxes must not stretch the bounds.
    if (p.glyph.width == 0 || p.glyph.height == 0) continue;
    const int x0 = p.pen + p.glyph.left, x1 = x0 + p.glyph.width;
    const int top = p.glyph.top, bottom = top - p.glyph.height;
    if (!any) {
      // The first box sets the bounds outright: starting from zero would add empty columns when a
      // line begins right of the pen.
      minX = x0, maxX = x1, maxTop = top, minBottom = bottom;
      any = true;
    } else {
      minX = std::min(minX, x0), maxX = std::max(maxX, x1);
      maxTop = std::max(maxTop, top), minBottom = std::min(minBottom, bottom);
    }
  }
  if (!any) return true;  // blanks only: an advance and no box
  out->left = minX;
  out->top = maxTop;
  out->width = maxX - minX;
  out->height = maxTop - minBottom;
  out->pixels.assign(static_cast<size_t>(out->width) * out->height, 0);
  for (const Placed& p : placed) {
    // From baseline coordinates to rows counted downwards. Take boxes at x 1..7 with top 10,
    // bottom 0, and x 7..14 with top 7, bottom -2: the result is 13 by 12, and the second glyph
    // starts at column 6, row 3.
    const int ox = p.pen + p.glyph.left - minX;
    const int oy = maxTop - p.glyph.top;
    for (int y = 0; y < p.glyph.height; ++y) {
      for (int x = 0; x < p.glyph.width; ++x) {
        uint8_t& dst = out->pixels[static_cast<size_t>(oy + y) * out->width + ox + x];
        dst = std::max(dst, p.glyph.At(x, y));  // neighbours' edges may share a pixel
      }
    }
  }
  return true;
}

bool FontFace::RenderText(const std::string& utf8Line, Coverage* out) const {
  std::u32string line;
  if (!DecodeUtf8(utf8Line, &line)) {
    *out = Coverage{};
    return false;
  }
  return RenderText(line, out);
}

// Takes effect at the next FontFace::Open; faces already open keep their file. The path is not
// checked until then.
void SetFontFileOverride(const std::string& path) {
  std::lock_guard<std::mutex> lock(overrideMutex);
  overrideFile = path;
}

}  // namespace text
