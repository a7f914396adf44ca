// A turned sprite quad for the rasterizer tests.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/gfx/Raster.h"

namespace testsupport {

// A w x h quad turned by angle about (cx, cy), its corners where float
// vertices put them, showing the texels from (s0, t0) to (s0 + cw, t0 + ch).
inline void TurnedQuad(double cx, double cy, double w, double h, double angle, double s0, double t0,
                       double cw, double ch, double z, uint32_t diffuse, gfx::ScreenVertex v[4]) {
  const double c = std::cos(angle), n = std::sin(angle);
  for (int i = 0; i < 4; ++i) {
    const double dx = (i & 1 ? 0.5 : -0.5) * w, dy = (i & 2 ? 0.5 : -0.5) * h;
    v[i] = {double(float(cx + dx * c - dy * n)),
            double(float(cy + dx * n + dy * c)),
            z,
            1,
            s0 + (i & 1 ? cw : 0),
            t0 + (i & 2 ? ch : 0),
            diffuse};
  }
}

}  // namespace testsupport
