// Which columns of a picture's texel rows are not clear, worked out once
// per picture and kept from draw to draw: a stretched effect (an
// explosion's frames) is drawn many times a frame, and each of its target
// rows would otherwise look over its two texel rows anew.
#pragma once

#include "platform/gfx/Raster.h"

namespace gfx {

// lo > hi: the row is clear there.
struct UnclearSpan {
  int lo, hi;
};

// Row y's first and last columns in [first, last], counted from first,
// whose texel's alpha is not 0, for every row of tex; kept while tex's
// surface, version, palette version and the columns stay the same. Null
// (the caller then looks for itself) for a texture not known by its
// surface, one too tall to keep, or one not kept yet whose rows are more
// than twice the draw's `rows`.
const UnclearSpan* UnclearRowSpans(const SampleSource& tex, int first, int last, int rows);

// The columns of two rows at once: those UnclearColumns finds on them.
inline UnclearSpan BothRows(UnclearSpan a, UnclearSpan b) {
  return {a.lo < b.lo ? a.lo : b.lo, a.hi > b.hi ? a.hi : b.hi};
}

}  // namespace gfx
