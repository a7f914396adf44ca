// Left-handed matrices for row vectors (v' = v * M), in the published form of
// the usual Direct3D helper library.
#include <cmath>

#include "platform/gfx/Device.h"

namespace gfx {

namespace {

struct Vec3 {
  float x, y, z;
};

Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero-length vector comes back unchanged, which avoids dividing by zero.
Vec3 Normalize(Vec3 a) {
  float len = std::sqrt(Dot(a, a));
  if (len == 0.0f) return a;
  return {a.x / len, a.y / len, a.z / len};
}

Matrix Zero() {
  Matrix r;
  for (auto& row : r.m)
    for (float& v : row) v = 0.0f;
  return r;
}

}  // namespace

Matrix MatrixIdentity() {
  Matrix r = Zero();
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
  return r;
}

// With row vectors the product applies a first, then b: v * (a * b) equals (v * a) * b.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
  return r;
}

Matrix MatrixLookAtLH(float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ,
                      float upX, float upY, float upZ) {
  Vec3 eye{eyeX, eyeY, eyeZ};
  Vec3 zaxis = Normalize(Sub(Vec3{atX, atY, atZ}, eye));
  // When up is parallel to the view direction this cross product is zero, and both xaxis and yaxis
  // end up zero.
  Vec3 xaxis = Normalize(Cross(Vec3{upX, upY, upZ}, zaxis));
  // Needs no Normalize: zaxis and xaxis are already perpendicular unit vectors.
  Vec3 yaxis = Cross(zaxis, xaxis);
  Matrix r = MatrixIdentity();
  r.m[0][0] = xaxis.x;
  r.m[0][1] = yaxis.x;
  r.m[0][2] = zaxis.x;
  r.m[1][0] = xaxis.y;
  r.m[1][1] = yaxis.y;
  r.m[1][2] = zaxis.y;
  r.m[2][0] = xaxis.z;
  r.m[2][1] = yaxis.z;
  r.m[2][2] = zaxis.z;
  // Moves the eye to the origin. With eye (0, 0, -5) looking at the origin, m[3][2] is 5, so the
  // origin lands at depth 5.
  r.m[3][0] = -Dot(xaxis, eye);
  r.m[3][1] = -Dot(yaxis, eye);
  r.m[3][2] = -Dot(zaxis, eye);
  return r;
}

// fovY is the full vertical angle in radians; zn and zf must differ.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
  float yScale = 1.0f / std::tan(fovY / 2.0f);
  float xScale = yScale / aspect;
  Matrix r = Zero();
  r.m[0][0] = xScale;
  r.m[1][1] = yScale;
  r.m[2][2] = zf / (zf - zn);
  // Copies view z into w, so the later divide by w shrinks distant points.
  r.m[2][3] = 1.0f;
  // Depth after the divide runs from 0 at zn to 1 at zf. For zn 1 and zf 101, z = 101 gives
  // (102.01 - 1.01) / 101 = 1.
  r.m[3][2] = -zn * zf / (zf - zn);
  return r;
}

Matrix MatrixOrthoLH(float w, float h, float zn, float zf) {
  Matrix r = MatrixIdentity();
  r.m[0][0] = 2.0f / w;
  r.m[1][1] = 2.0f / h;
  // Depth is linear here, as w stays 1: with zn 1 and zf 5, z = 5 gives 1.25 - 0.25 = 1.
  r.m[2][2] = 1.0f / (zf - zn);
  r.m[3][2] = zn / (zn - zf);
  return r;
}

// A positive angle turns +y towards +z.
Matrix MatrixRotationX(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  Matrix r = MatrixIdentity();
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

// A positive angle turns +z towards +x, hence the minus sign in row 0.
Matrix MatrixRotationY(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  Matrix r = MatrixIdentity();
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

Matrix MatrixRotationZ(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  Matrix r = MatrixIdentity();
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

Matrix MatrixTranslation(float x, float y, float z) {
  Matrix r = MatrixIdentity();
  // The offset sits in the last row, so it is scaled by the vector's w.
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

}  // namespace gfx
