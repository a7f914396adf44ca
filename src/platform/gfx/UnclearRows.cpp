#include "platform/gfx/UnclearRows.h"

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/Sampling.h"

namespace gfx {

namespace {

struct Entry {
  const uint32_t* texels = nullptr;
  int width = 0, height = 0, first = 0, last = -1;
  uint64_t surface = 0, version = 0, paletteVersion = 0;
  std::vector<UnclearSpan> rows;
};

// A few pictures at once: an explosion's frames are drawn in turn.
constexpr size_t kEntries = 8;
// Rows kept for a picture, set aside at the start so that no frame
// allocates: taller pictures are not kept.
constexpr int kMaxRows = 1024;

struct Cache {
  std::array<Entry, kEntries> entries;
  size_t next = 0;  // the entry replaced next
  Cache() {
    for (Entry& e : entries) e.rows.reserve(kMaxRows);
  }
};

}  // namespace

const UnclearSpan* UnclearRowSpans(const SampleSource& tex, int first, int last, int rows) {
  if (tex.surface == 0 || first > last || first < 0 || last >= tex.width || tex.height > kMaxRows)
    return nullptr;
  thread_local Cache cache;
  for (const Entry& e : cache.entries) {
    if (e.surface == tex.surface && e.version == tex.version &&
        e.paletteVersion == tex.paletteVersion && e.texels == tex.texels && e.width == tex.width &&
        e.height == tex.height && e.first == first && e.last == last)
      return e.rows.data();
  }
  // Looking at every row of the picture is worth it only where the draw
  // would look at about as many.
  if (tex.height > 2 * rows) return nullptr;
  Entry& e = cache.entries[cache.next];
  cache.next = (cache.next + 1) % kEntries;
  e.surface = tex.surface;
  e.version = tex.version;
  e.paletteVersion = tex.paletteVersion;
  e.texels = tex.texels;
  e.width = tex.width;
  e.height = tex.height;
  e.first = first;
  e.last = last;
  e.rows.resize(static_cast<size_t>(tex.height));
  for (int y = 0; y < tex.height; ++y) {
    const uint32_t* row = tex.texels + static_cast<size_t>(y) * tex.width + first;
    UnclearSpan& span = e.rows[static_cast<size_t>(y)];
    if (!UnclearColumns(row, row, last - first + 1, &span.lo, &span.hi)) span = {INT_MAX, -1};
  }
  return e.rows.data();
}

}  // namespace gfx
