// Code page 932 <-> UTF-8 through glibc's iconv.
#include "platform/text/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace text {
namespace {

// glibc knows code page 932 as "CP932"; the other names are plain Shift-JIS
// (no NEC/IBM extensions such as "①"), kept only as a fallback.
const char* const kSjisNames[] = {"CP932", "WINDOWS-31J", "SHIFT_JIS", "SJIS"};

iconv_t OpenConverter(bool toUtf8) {
  for (const char* name : kSjisNames) {
    iconv_t cd = toUtf8 ? iconv_open("UTF-8", name) : iconv_open(name, "UTF-8");
    if (cd != reinterpret_cast<iconv_t>(-1)) return cd;
  }
  return reinterpret_cast<iconv_t>(-1);
}

// iconv descriptors keep shift state, so each thread gets its own pair.
struct Converters {
  iconv_t toUtf8 = OpenConverter(true);
  iconv_t toSjis = OpenConverter(false);
  ~Converters() {
    if (toUtf8 != reinterpret_cast<iconv_t>(-1)) iconv_close(toUtf8);
    if (toSjis != reinterpret_cast<iconv_t>(-1)) iconv_close(toSjis);
  }
};

Converters& ThreadConverters() {
  thread_local Converters converters;
  return converters;
}

bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || c >= 0xE0; }

// Length of the unconvertible unit at `p`, so that one '?' replaces one
// character rather than each of its bytes.
size_t BadUnitLength(const char* p, size_t left, bool fromUtf8) {
  const auto c = static_cast<unsigned char>(p[0]);
  if (!fromUtf8) return (IsSjisLead(c) && left >= 2) ? 2 : 1;
  size_t n = 1;
  while (n < left && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) ++n;
  return n;
}

std::string Convert(iconv_t cd, const std::string& in, bool fromUtf8) {
  std::string out;
  if (in.empty()) return out;
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // No converter at all: keep ASCII, mark the rest.
    for (char c : in) out += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    return out;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char chunk[1024];
  while (srcLeft > 0) {
    char* dst = chunk;
    size_t dstLeft = sizeof chunk;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    const int err = errno;
    out.append(chunk, static_cast<size_t>(dst - chunk));
    if (r != static_cast<size_t>(-1)) break;
    if (err == E2BIG) continue;
    // EILSEQ (no mapping) or EINVAL (cut off at the end): one '?' per unit.
    out += '?';
    const size_t skip = BadUnitLength(src, srcLeft, fromUtf8);
    src += skip;
    srcLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

struct LiteralCache {
  std::mutex mutex;
  // Keyed by text so that equal texts share one entry; nodes never move.
  std::map<std::string, std::string, std::less<>> byText;
  // Fast path for the usual case of the same literal asked again.
  std::unordered_map<const char*, const std::pair<const std::string, std::string>*> byPointer;
};

LiteralCache& Cache() {
  static LiteralCache cache;
  return cache;
}

}  // namespace

std::string SjisToUtf8(const std::string& sjis) {
  return Convert(ThreadConverters().toUtf8, sjis, false);
}

std::string Utf8ToSjis(const std::string& utf8) {
  return Convert(ThreadConverters().toSjis, utf8, true);
}

const std::string& J(const char* utf8Literal) {
  LiteralCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  auto hit = cache.byPointer.find(utf8Literal);
  if (hit != cache.byPointer.end() && hit->second->first == utf8Literal) {
    return hit->second->second;
  }
  const std::string_view key(utf8Literal);
  auto it = cache.byText.find(key);
  if (it == cache.byText.end()) {
    it = cache.byText.emplace(std::string(key), Utf8ToSjis(std::string(key))).first;
  }
  cache.byPointer[utf8Literal] = &*it;
  return it->second;
}

}  // namespace text
