#include "platform/gfx/Sampling.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace gfx {

uint32_t SampleTexture(const SampleSource& tex, int64_t s, int64_t t, Filter filter, Address au,
                       Address av) {
  int64_t sf = TexelFixed(s), tf = TexelFixed(t);
  if (filter == Filter::Point) {
    int x = AddressOf((sf + 128) >> 8, tex.width, au);
    int y = AddressOf((tf + 128) >> 8, tex.height, av);
    return tex.texels[static_cast<size_t>(y) * tex.width + x] | tex.orMask;
  }
  int64_t i = sf >> 8, j = tf >> 8;
  uint32_t fx = static_cast<uint32_t>(sf & 255), fy = static_cast<uint32_t>(tf & 255);
  int x0 = AddressOf(i, tex.width, au), x1 = AddressOf(i + 1, tex.width, au);
  int y0 = AddressOf(j, tex.height, av), y1 = AddressOf(j + 1, tex.height, av);
  const uint32_t* r0 = tex.texels + static_cast<size_t>(y0) * tex.width;
  const uint32_t* r1 = tex.texels + static_cast<size_t>(y1) * tex.width;
  return Bilinear(r0[x0] | tex.orMask, r0[x1] | tex.orMask, r1[x0] | tex.orMask,
                  r1[x1] | tex.orMask, fx, fy);
}

void SampleLinearRun(const SampleSource& tex, const LinearRows& rows, int64_t sf, int n,
                     uint32_t* out) {
  const bool avx2 = SpanKernelsUseAvx2();
  const int64_t columns = tex.width - 1;
  const uint32_t m = tex.orMask, fx = static_cast<uint32_t>(sf & 255), fy = rows.fy;
  const uint32_t* r0 = rows.r0;
  const uint32_t* r1 = rows.r1;
  const __m128i mask = _mm_set1_epi32(static_cast<int>(m));
  const __m128i wy = _mm_set1_epi32(static_cast<int>((fy << 16) | (256 - fy)));
  const __m128i wx0 = _mm_set1_epi16(static_cast<int16_t>(256 - fx));
  const __m128i wx1 = _mm_set1_epi16(static_cast<int16_t>(fx));
  int64_t x0 = (sf >> 8) & columns;
  for (int i = 0; i < n;) {
    if (x0 == columns) {  // the right neighbour wraps to column 0
      out[i++] = Bilinear(r0[x0] | m, r0[0] | m, r1[x0] | m, r1[0] | m, fx, fy);
      x0 = 0;
      continue;
    }
    // Right neighbours inside the texel row.
    const int len = static_cast<int>(std::min<int64_t>(n - i, columns - x0));
    if (avx2) {
      BilinearRunAvx2(r0 + x0, r1 + x0, len, m, fx, fy, out + i);
      i += len;
      x0 += len;
      continue;
    }
    int k = 0;
    for (; k + 4 <= len; k += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + k),
                       Bilinear4(r0 + x0 + k, r1 + x0 + k, mask, wx0, wx1, wy));
    for (; k < len; ++k)
      out[i + k] =
          Bilinear(r0[x0 + k] | m, r0[x0 + k + 1] | m, r1[x0 + k] | m, r1[x0 + k + 1] | m, fx, fy);
    i += len;
    x0 += len;
  }
}

}  // namespace gfx
