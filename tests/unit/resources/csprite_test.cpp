/*
 * Checks the alpha values a sprite keeps, the vertices it computes, and the texture and blend
 * state it sets. Sprites draw on a CountingDevice, which records draws, texture binds and the last
 * blend factors, while corners and colours are read back from the sprite's own vertices after a
 * draw. The variable boundTexture is shared by all sprites and decides whether a draw binds again,
 * so the texture test resets it before it counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "resources/CSprite.h"
#include "resources/CTexture.h"
#include "support/CountingDevice.h"

namespace {

TEST(CSprite, AlphaIsClampedAndAdded) {
  CSprite s;
  s.SetPlain(0, 0, 10, 10);
  s.SetAlpha(300);
  for (int a : s.alpha) EXPECT_EQ(a, 255);
  s.SetAlpha(-5);
  for (int a : s.alpha) EXPECT_EQ(a, 0);
  s.SetCornerAlpha(2, 999);
  EXPECT_EQ(s.alpha[2], 255);

  // Each corner is clamped by itself: 10 - 20 stops at 0 while 200 - 20 gives 180, so the
  // differences between corners can shrink.
  s.alpha[0] = 10;
  s.alpha[1] = 200;
  s.alpha[2] = 255;
  s.alpha[3] = 0;
  s.AddAlpha(-20);
  EXPECT_EQ(s.alpha[0], 0);
  EXPECT_EQ(s.alpha[1], 180);
  EXPECT_EQ(s.alpha[2], 235);
  EXPECT_EQ(s.alpha[3], 0);
}

TEST(CSprite, FullScreenQuadCornersAndDiffuse) {
  testsupport::CountingDevice dev;
  CSprite s;
  s.SetPlain(0, 0, 800, 600);
  s.SetColor(0x12345678);  // only the low 24 bits count
  s.SetCornerAlpha(3, 0x80);
  s.Draw(&dev, 0, 0, 800, 600);
  const gfx::VertexTL* v = s.vertices;
  // The corners run top left, top right, bottom left, bottom right, each shifted by half a pixel:
  // 0 to 800 becomes -0.5 to 799.5.
  EXPECT_FLOAT_EQ(v[0].x, -0.5f);
  EXPECT_FLOAT_EQ(v[0].y, -0.5f);
  EXPECT_FLOAT_EQ(v[1].x, 799.5f);
  EXPECT_FLOAT_EQ(v[1].y, -0.5f);
  EXPECT_FLOAT_EQ(v[2].x, -0.5f);
  EXPECT_FLOAT_EQ(v[2].y, 599.5f);
  EXPECT_FLOAT_EQ(v[3].x, 799.5f);
  EXPECT_FLOAT_EQ(v[3].y, 599.5f);
  EXPECT_EQ(v[0].diffuse, 0xFF345678u);
  EXPECT_EQ(v[3].diffuse, 0x80345678u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(v[k].rhw, 1.0f);
    EXPECT_EQ(v[k].specular, 0u);
  }
  EXPECT_EQ(dev.draws, 1);
}

TEST(CSprite, RotatedQuadTurnsAboutItsCentre) {
  testsupport::CountingDevice dev;
  CSprite plain, turned;
  plain.SetPlain(0, 0, 100, 50);
  turned.SetPlain(0, 0, 100, 50);
  plain.Draw(&dev, 10, 20, 100, 50);
  turned.DrawRotated(&dev, 10, 20, 100, 50, 0.0f);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(turned.vertices[k].x, plain.vertices[k].x, 1e-4);
    EXPECT_NEAR(turned.vertices[k].y, plain.vertices[k].y, 1e-4);
  }

  // 90 degrees clockwise: 50 wide, 100 high about the same centre (60, 45);
  // the top-left corner comes to the top right.
  turned.DrawRotated(&dev, 10, 20, 100, 50, 90.0f);
  // Starts inverted, so that the first vertex sets all four bounds.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const auto& v : turned.vertices) {
    minX = std::fmin(minX, v.x);
    maxX = std::fmax(maxX, v.x);
    minY = std::fmin(minY, v.y);
    maxY = std::fmax(maxY, v.y);
  }
  EXPECT_NEAR(maxX - minX, 50.0f, 1e-3);
  EXPECT_NEAR(maxY - minY, 100.0f, 1e-3);
  // Adding 0.5 undoes the half-pixel shift; the centre is 10 + 50 and 20 + 25.
  EXPECT_NEAR((minX + maxX) / 2 + 0.5f, 60.0f, 1e-3);
  EXPECT_NEAR((minY + maxY) / 2 + 0.5f, 45.0f, 1e-3);
  // From the centre the corner lies at (-50, -25). With y pointing down, a clockwise quarter turn
  // makes that (25, -50).
  EXPECT_NEAR(turned.vertices[0].x, 60.0f + 25.0f - 0.5f, 1e-3);
  EXPECT_NEAR(turned.vertices[0].y, 45.0f - 50.0f - 0.5f, 1e-3);
}

TEST(CSprite, BindsATextureOnceUntilSomeoneElseBinds) {
  testsupport::CountingDevice dev;
  CTexture tex;
  ASSERT_TRUE(tex.Create(&dev, 16, 16, gfx::Format::A8R8G8B8));
  boundTexture = nullptr;
  CSprite s;
  s.Set(0, 0, 16, 16, 0, 0, 1, 1, &tex);
  s.DrawStored();  // no stored device: nothing reaches a device
  s.SetDevice(&dev);
  s.DrawStored();
  s.Draw(&dev, 20, 0, 16, 16);
  EXPECT_EQ(dev.textureBinds, 1);
  EXPECT_EQ(boundTexture, &tex);

  boundTexture = nullptr;  // another drawer bound its own texture
  s.Draw(&dev, 40, 0, 16, 16);
  EXPECT_EQ(dev.textureBinds, 2);

  CSprite plain;
  plain.SetPlain(0, 0, 4, 4);
  plain.Draw(&dev, 0, 0, 4, 4);
  // An untextured draw clears the record, so the next textured draw cannot rely on the earlier
  // bind.
  EXPECT_EQ(boundTexture, nullptr);
  s.Draw(&dev, 60, 0, 16, 16);
  EXPECT_EQ(dev.textureBinds, 3);
}

TEST(CSprite, BlendModesSetTheirFactorPairs) {
  testsupport::CountingDevice dev;
  // The row is the mode number, the columns are source and destination factor. In mode 1 the
  // sprite's colour drops out and its alpha alone darkens the target.
  const gfx::Blend expected[4][2] = {
      {gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha},
      {gfx::Blend::Zero, gfx::Blend::InvSrcAlpha},
      {gfx::Blend::SrcAlpha, gfx::Blend::One},
      {gfx::Blend::One, gfx::Blend::One},
  };
  CSprite s;
  for (int mode = 0; mode < 4; ++mode) {
    s.SetPlain(0, 0, 2, 2);
    s.SetBlend(mode);
    s.Draw(&dev, 0, 0, 2, 2);
    EXPECT_EQ(dev.lastSrc, expected[mode][0]) << mode;
    EXPECT_EQ(dev.lastDst, expected[mode][1]) << mode;
  }
}

}  // namespace
