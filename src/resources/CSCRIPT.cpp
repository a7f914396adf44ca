#include "resources/CSCRIPT.h"

#include <algorithm>
#include <string_view>

#include "resources/Log.h"

namespace {

const std::string kEof = "EOF";
const std::string kEmpty;
const std::string kLineEnd = "\n";
const std::string kLineMarker = "@LINE";

bool IsBlankOrTab(int c) { return c == ' ' || c == '\t'; }
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || c >= 0xE0; }

// atoi without its overflow: optional blanks, sign, digits.
int ParseLineNumber(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = std::min(value * 10 + (s[i] - '0'), 2147483648LL);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp(value, -2147483648LL, 2147483647LL));
}

}  // namespace

void CSCRIPT::Reset(const std::string& path) {
  name = path;
  tokens.clear();
  markerStack.clear();
  count = -1;
  pos = 0;
  line = 1;
}

bool CSCRIPT::Load(const std::string& path, PackArchive& archive) {
  Reset(path);
  if (path.empty()) return false;
  std::vector<uint8_t> bytes;
  if (archive.GetSize(path) <= 0 || !archive.ReadAll(path, &bytes)) return false;
  Tokenize(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return true;
}

bool CSCRIPT::LoadFromText(const std::string& scriptName, const std::string& bytes) {
  Reset(scriptName);
  if (bytes.empty()) return false;
  Tokenize(bytes.data(), bytes.size());
  return true;
}

void CSCRIPT::Tokenize(const char* text, size_t size) {
  std::string buffer;
  buffer.reserve(256);
  bool inQuote = false;
  bool inComment = false;
  bool blankPending = false;
  // A tab pushes its token without leaving blank-pending on; without this
  // a line ending in a tab would lose its line end and run into the next.
  bool tabPushed = false;
  int lineCounter = 1;
  bool tokenFull = false;  // this token reached the limit; drop its rest
  bool trailNext = false;  // the next byte is the trail of a double-byte char

  auto push = [&] {
    tokens.push_back(buffer);
    buffer.clear();
    tokenFull = false;
    trailNext = false;
  };
  auto append = [&](unsigned char c) {
    if (tokenFull) return;
    const bool lead = !trailNext && IsLeadByte(c);
    if (buffer.size() + (lead ? 2 : 1) > kMaxTokenBytes) {
      tokenFull = true;
      LogAt(kLogFailure,
            "token longer than " + std::to_string(kMaxTokenBytes) + " bytes; cut there", name,
            lineCounter);
      return;
    }
    buffer += static_cast<char>(c);
    trailNext = lead;
  };

  size_t i = 0;
  while (i < size) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int n = i + 1 < size ? static_cast<unsigned char>(text[i + 1]) : -1;
    if (!inComment && !inQuote) {
      if (c == '"') {
        inQuote = true;  // and the quote is kept in the token
      } else if (IsBlankOrTab(c) && IsBlankOrTab(n)) {
        ++i;  // a run of blanks and tabs counts as its last character
        continue;
      } else if (c == '/' && n == '/') {
        inComment = true;
        i += 2;
        continue;
      }
    } else if (!inComment && c == '"') {
      inQuote = false;  // the closing quote is kept as well
    }
    if (c == '\r' && n == '\n') {
      ++lineCounter;
      if (!inQuote && (!buffer.empty() || blankPending || tabPushed)) {
        if (!buffer.empty() || blankPending) push();
        tokens.push_back(kLineEnd);
        tokens.push_back(kLineMarker);
        tokens.push_back(kLineEnd);
        tokens.push_back(std::to_string(lineCounter));
        tokens.push_back(kLineEnd);
      }
      if (!inQuote) tabPushed = false;
      inComment = false;
      i += 2;
      continue;
    }
    if (inComment) {
      ++i;
      continue;
    }
    if (c == '\t') {
      if (!inQuote && !buffer.empty()) {
        push();
        tabPushed = true;
      }
      ++i;
      continue;
    }
    if (c == ' ' && !inQuote) {
      if (!buffer.empty()) push();
      blankPending = true;
      ++i;
      continue;
    }
    append(c);
    blankPending = false;
    ++i;
  }
  // Bytes after the last line end are not pushed: scripts end with CR LF.

  count = static_cast<int>(tokens.size());
  tokens.emplace_back();
  pos = 0;
  markerStack.assign(static_cast<size_t>(std::count(tokens.begin(), tokens.end(), kLineMarker)), 0);
}

const std::string& CSCRIPT::NextRaw() {
  if (pos > count || pos < 0) return kEof;
  return tokens[static_cast<size_t>(pos++)];
}

// A marker is "@LINE", any "\n"s, the number, and one more token, which is
// what the caller gets. A token in that chain may itself be "@LINE" (only in
// odd files), so pending markers live on a stack rather than in recursion.
const std::string& CSCRIPT::GetToken() {
  size_t depth = 0;
  for (;;) {
    const std::string& token = NextRaw();
    if (token == kLineMarker) {
      markerStack[depth++] = 0;
      continue;
    }
    while (depth > 0) {
      uint8_t& state = markerStack[depth - 1];
      if (state == 0) {
        if (token != kLineEnd) {
          line = ParseLineNumber(token);
          state = 1;
        }
        break;
      }
      --depth;  // this marker is done; the token goes to the one below
    }
    if (depth == 0) return token;
  }
}

int CSCRIPT::JumpLabel(const std::string& label, bool checkClickable) {
  const std::string_view body =
      label.empty() ? std::string_view() : std::string_view(label).substr(1);
  auto isLabel = [body](const std::string& token) {
    return token.size() == body.size() + 1 && token.back() == ':' &&
           std::string_view(token).substr(0, body.size()) == body;
  };

  bool left = false;
  for (int i = std::max(pos, 0); i < count; ++i) {
    const std::string& token = tokens[static_cast<size_t>(i)];
    if (checkClickable && token == "]") left = true;
    if (isLabel(token)) {
      pos = i + 1;
      return left ? 1 : 0;
    }
  }
  left = false;
  for (int i = std::min(pos, static_cast<int>(tokens.size())) - 1; i >= 0; --i) {
    const std::string& token = tokens[static_cast<size_t>(i)];
    if (checkClickable && token.find('[', 1) != std::string::npos) left = true;
    if (isLabel(token)) {
      pos = i + 1;
      return left ? 1 : 0;
    }
  }
  return -1;
}

void CSCRIPT::SetPos(int n) { pos = std::max(std::min(n, count), 0); }

const std::string& CSCRIPT::TokenAt(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= tokens.size()) return kEmpty;
  return tokens[static_cast<size_t>(i)];
}

bool SkipToToken(CSCRIPT& script, const std::string& word) {
  for (int i = 0; i < script.Count(); ++i) {
    const std::string& token = script.GetToken();
    if (token.empty()) continue;
    if (token == "EOF") return false;
    if (token == word) return true;
  }
  return true;
}

void LogScript(const CSCRIPT& script, int level, std::string_view message) {
  LogAt(level, message, script.GetName(), script.GetLine());
}
