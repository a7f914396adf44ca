// The transforms the program draws with: the default 3-D view and
// projection (the world is the identity), kept by the application, and the
// orthographic projection under which the action game's 3-D pieces come out
// in screen pixels. One place, so code that changes the transforms for a
// moment puts back exactly what the application set.
#pragma once

#include "platform/gfx/Device.h"

namespace gfx {

inline Matrix DefaultView() { return MatrixLookAtLH(0, 0, -5, 0, 0, 0, 0, 1, 0); }
inline Matrix DefaultProjection() {
  return MatrixPerspectiveFovLH(static_cast<float>(3.14159265358979323846) / 2.0f, 1.0f, 0.1f,
                                4000.0f);
}
// Left-handed, 800 x 600, depth -3000..3000.
inline Matrix OrthoProjection() { return MatrixOrthoLH(800.0f, 600.0f, -3000.0f, 3000.0f); }

}  // namespace gfx
