/*
 * Reads an input script, one event a line, into a list of ScriptEvents. The file is loaded whole
 * and cut into lines; comments and blank lines drop out, and the words of each remaining line go
 * to a LineParser, which fills one event or explains what is wrong. The first bad line ends the
 * parse, and its number and message travel back up to the caller. Words are views into the loaded
 * text, so that text has to stay in place while a line is parsed.
 */
#include "platform/input/InputScript.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/input/ScanCodes.h"

namespace input {
namespace {

// Largest values taken in either direction, the limit itself included.
constexpr int kCursorLimit = 1000000;
constexpr int kWheelLimit = 1000;

using Tokens = std::vector<std::string_view>;

// Runs of blanks count as one separator and no token is empty: "5  key 0x1E down" gives four. The
// tokens point into the line's text and own nothing.
Tokens Split(std::string_view line) {
  Tokens tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// Ignores ASCII case in the token only, so `word` must be given in lower case: a capital in it
// would never match.
bool Is(std::string_view token, std::string_view word) {
  if (token.size() != word.size()) return false;
  for (size_t i = 0; i < token.size(); ++i) {
    char c = token[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// Whole token as a number in lo..hi: decimal with an optional sign, or
// hexadecimal after "0x" when `hex` is allowed.
bool Number(std::string_view token, long long lo, long long hi, bool hex, int* out) {
  // The sign is taken off by hand because from_chars does not accept a plus. *out is written only
  // on success.
  int base = 10;
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  // A bare "0x" is too short for this and is then refused as decimal, since the x is left over.
  if (hex && token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    base = 16;
    token.remove_prefix(2);
  }
  // from_chars would itself take a minus, letting "--5" or "0x-5" through.
  if (token.empty() || token[0] == '+' || token[0] == '-') return false;
  long long v = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v, base);
  // Overflow sets ec, and an end short of the token's means stray characters, as in "12a".
  if (ec != std::errc() || end != token.data() + token.size()) return false;
  if (negative) v = -v;
  if (v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

std::string Quoted(std::string_view token) {
  std::string quoted = "'";
  quoted += token;
  quoted += '\'';
  return quoted;
}

// Parses one line into one event, then is done with. It needs at least one token and a freshly
// made event, since fields that an event kind does not use are left alone. After a failure the
// event may be half filled.
class LineParser {
 public:
  LineParser(const Tokens& t, ScriptEvent* ev, std::string* error)
      : t_(t), ev_(ev), error_(error) {}

  bool Parse() {
    // Frames are not compared with those of earlier lines, so their order is not checked here.
    if (!Number(t_[0], 0, INT_MAX, false, &ev_->frame)) {
      return Fail(std::string("a frame number (0 or more) must start the line, not ") +
                  Quoted(t_[0]));
    }
    if (t_.size() < 2) return Fail("an event must follow the frame number");
    const std::string_view kind = t_[1];
    if (Is(kind, "key")) return Key();
    if (Is(kind, "mouse")) return Mouse();
    if (Is(kind, "button")) return MouseButton();
    if (Is(kind, "wheel")) return Wheel();
    if (Is(kind, "pad")) return Pad();
    return Fail(std::string("unknown event ") + Quoted(kind) +
                " (key, mouse, button, wheel or pad)");
  }

 private:
  // Returns false so that a caller can report and leave in one statement.
  bool Fail(const std::string& why) {
    *error_ = why;
    return false;
  }

  // n counts the frame number and the event word too. It has to pass before the later fields are
  // indexed. With n = 4, "5 key 0x1E down now" is refused naming 'now'.
  bool Count(size_t n, const char* form) {
    if (t_.size() == n) return true;
    if (t_.size() > n) {
      return Fail(std::string("unexpected ") + Quoted(t_[n]) + "; the form is " + form);
    }
    return Fail(std::string("too few fields; the form is ") + form);
  }

  bool UpDown(std::string_view token) {
    if (Is(token, "down")) {
      ev_->value = 1;
      return true;
    }
    if (Is(token, "up")) {
      ev_->value = 0;
      return true;
    }
    return Fail(std::string("'down' or 'up' expected, not ") + Quoted(token));
  }

  bool Key() {
    if (!Count(4, "<frame> key <code> down|up")) return false;
    ev_->kind = ScriptEvent::Kind::Key;
    // Codes are hexadecimal: a bare digit names its key ("1" is 0x02).
    const std::string_view code = t_[2];
    const bool hex = code.size() > 2 && code[0] == '0' && (code[1] == 'x' || code[1] == 'X');
    // "0x1E" becomes 30. A code outside 1..255, such as 0x100, falls through to the lookup by
    // name, as does a plain "30".
    if (!hex || !Number(code, 1, 255, true, &ev_->index)) {
      ev_->index = ScanCodeByName(code);
      if (ev_->index <= 0) {
        return Fail(std::string("unknown key ") + Quoted(t_[2]) +
                    " (a scan code 0x01..0xFF or a name such as RETURN)");
      }
    }
    return UpDown(t_[3]);
  }

  bool Mouse() {
    if (!Count(4, "<frame> mouse <x> <y>")) return false;
    ev_->kind = ScriptEvent::Kind::Mouse;
    // x goes into `value`, y into its own field.
    if (!Number(t_[2], -kCursorLimit, kCursorLimit, false, &ev_->value) ||
        !Number(t_[3], -kCursorLimit, kCursorLimit, false, &ev_->y)) {
      return Fail("the cursor position must be two whole numbers");
    }
    return true;
  }

  bool MouseButton() {
    if (!Count(4, "<frame> button <0|1|2> down|up")) return false;
    ev_->kind = ScriptEvent::Kind::Button;
    // These are the indexes below kMouseButtons; the range and the message must follow if that
    // changes.
    if (!Number(t_[2], 0, 2, false, &ev_->index)) {
      return Fail(std::string("mouse button 0, 1 or 2 expected, not ") + Quoted(t_[2]));
    }
    return UpDown(t_[3]);
  }

  bool Wheel() {
    if (!Count(3, "<frame> wheel <+n|-n>")) return false;
    ev_->kind = ScriptEvent::Kind::Wheel;
    // The plus sign is optional. Zero is refused as it would turn nothing. The value is stored in
    // notches, not multiplied by kWheelNotch.
    if (!Number(t_[2], -kWheelLimit, kWheelLimit, false, &ev_->value) || ev_->value == 0) {
      return Fail(std::string("wheel notches such as +1 or -1 expected, not ") + Quoted(t_[2]));
    }
    return true;
  }

  bool Pad() {
    // The exact count depends on the fourth word, so only the words read before that choice are
    // made sure of here; each form then checks its own count.
    if (t_.size() < 4) {
      return Fail("too few fields; the form is <frame> pad <i> button|axis|hat ...");
    }
    // Pads stay below kMaxPads, and the buttons further down below kPadButtons.
    if (!Number(t_[2], 0, 15, false, &ev_->pad)) {
      return Fail(std::string("pad number 0..15 expected, not ") + Quoted(t_[2]));
    }
    const std::string_view what = t_[3];
    if (Is(what, "button")) {
      if (!Count(6, "<frame> pad <i> button <0..31> down|up")) return false;
      ev_->kind = ScriptEvent::Kind::PadButton;
      if (!Number(t_[4], 0, 31, false, &ev_->index)) {
        return Fail(std::string("pad button 0..31 expected, not ") + Quoted(t_[4]));
      }
      return UpDown(t_[5]);
    }
    if (Is(what, "axis")) {
      if (!Count(6, "<frame> pad <i> axis <x|y|z|rx|ry|rz> <0..65535>")) return false;
      ev_->kind = ScriptEvent::Kind::PadAxis;
      // The place in this list is the axis index stored in the event: "x" is 0, "ry" is 4.
      // Reordering it would change what scripts mean.
      static constexpr const char* kAxes[] = {"x", "y", "z", "rx", "ry", "rz"};
      ev_->index = -1;
      for (int a = 0; a < 6; ++a) {
        if (Is(t_[4], kAxes[a])) ev_->index = a;
      }
      if (ev_->index < 0) {
        return Fail(std::string("axis x, y, z, rx, ry or rz expected, not ") + Quoted(t_[4]));
      }
      if (!Number(t_[5], 0, 65535, false, &ev_->value)) {
        return Fail(std::string("axis value 0..65535 expected, not ") + Quoted(t_[5]));
      }
      return true;
    }
    if (Is(what, "hat")) {
      if (!Count(5, "<frame> pad <i> hat <hundredths|center>")) return false;
      ev_->kind = ScriptEvent::Kind::PadHat;
      if (Is(t_[4], "center") || Is(t_[4], "centre")) {
        // Centred is -1, which no direction in 0..35999 can be mistaken for.
        ev_->value = -1;
        return true;
      }
      if (!Number(t_[4], 0, 35999, false, &ev_->value)) {
        return Fail("hat direction 0..35999 (hundredths of a degree) or 'center' expected, not " +
                    Quoted(t_[4]));
      }
      return true;
    }
    return Fail(std::string("'button', 'axis' or 'hat' expected after the pad number, not ") +
                Quoted(what));
  }

  // A reference, not a copy: the tokens must outlive the parser.
  const Tokens& t_;
  ScriptEvent* ev_;
  std::string* error_;
};

}  // namespace

// On failure `out` keeps the events of the lines before the bad one. *errorLine and *error are
// written only then.
bool ParseInputScript(std::string_view bytes, std::vector<ScriptEvent>* out, int* errorLine,
                      std::string* error) {
  out->clear();
  int lineNo = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    // The last line may lack its newline; pos then ends up past the size and the loop stops.
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    pos = end + 1;
    // Blank and comment lines are counted as well, so the number matches what a text editor shows.
    ++lineNo;
    // Accepts files with CR LF line ends, whose CR would otherwise stick to the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A '#' starts a comment wherever it stands, even inside a word, so no field can contain one.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    const Tokens tokens = Split(line);
    if (tokens.empty()) continue;
    ScriptEvent ev;
    ev.line = lineNo;
    if (!LineParser(tokens, &ev, error).Parse()) {
      *errorLine = lineNo;
      return false;
    }
    out->push_back(ev);
  }
  return true;
}

bool LoadInputScript(const std::string& path, std::vector<ScriptEvent>* out, std::string* error) {
  std::error_code ec;
  std::ifstream file(path, std::ios::binary);
  // On some systems a directory opens as a stream without complaint, hence the second test.
  // Passing ec keeps that test from throwing.
  if (!file || std::filesystem::is_directory(path, ec)) {
    *error = path + ": cannot be read";
    return false;
  }
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) {
    *error = path + ": cannot be read";
    return false;
  }
  int line = 0;
  std::string why;
  // The message comes out as path:line: reason, for example "demo.txt:7: an event must follow the
  // frame number".
  if (!ParseInputScript(bytes, out, &line, &why)) {
    *error = path + ":" + std::to_string(line) + ": " + why;
    return false;
  }
  return true;
}

}  // namespace input
