// The screen effects' curves and ends, and the animation's timing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "script/Animation.h"
#include "script/Effects.h"

namespace {

// Runs overlay frames of `ms` until it reports an end; returns the frames.
int RunOverlay(ScreenEffects& e, int32_t ms, EffectEnd* end, int* lastAlpha) {
  // The alpha is read before the update, so it is the value the ending frame is drawn with. The
  // count includes that frame; -1 means that no end came.
  for (int frame = 1; frame < 10000; ++frame) {
    *lastAlpha = e.FadeAlpha();
    *end = e.UpdateOverlay(ms);
    if (*end != EffectEnd::kRunning) return frame;
  }
  return -1;
}

TEST(Effects, AdvanceBySpeedSkipAndEnding) {
  struct Case {
    int speed;
    bool skip, ending;
    int32_t expected;
  };
  // Speed 1 doubles the frame time and speed 2 or a held skip jumps to the end. The ending flag
  // overrides them all: speed 2 with skip still gives the plain 16.
  const Case cases[] = {
      {0, false, false, 16},          {1, false, false, 32}, {2, false, false, kEffectToEnd},
      {0, true, false, kEffectToEnd}, {2, true, true, 16},   {1, false, true, 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EffectAdvanceMs(16, c.speed, c.skip, c.ending), c.expected)
        << c.speed << c.skip << c.ending;
  }
}

TEST(Effects, ColourFadesEndCoveredOrClear) {
  struct Case {
    int kind;
    int32_t ms;
    int frames;  // the frame that reports the end
    int lastAlpha;
    bool overlayAfter;
  };
  // 1000 ms in 16 ms frames pass level 256 at 1008 ms, seen by the 64th
  // frame; with no length the first frame is the last.
  const Case cases[] = {
      {kBlackOut, 1000, 64, 255, true}, {kBlackIn, 1000, 64, 0, false},
      {kWhiteOut, 1000, 64, 255, true}, {kWhiteIn, 1000, 64, 0, false},
      {kBlackOut, 0, 1, 255, true},     {kWhiteIn, -5, 1, 0, false},
  };
  // Fades to a colour finish at 255 and keep the overlay; fades from a colour finish at 0 and drop
  // it. The level passes 255, yet the alpha is capped there. A negative length acts like 0.
  for (const Case& c : cases) {
    ScreenEffects e;
    e.StartColourFade(c.kind, c.ms);
    EffectEnd end = EffectEnd::kRunning;
    int alpha = -1;
    EXPECT_EQ(RunOverlay(e, 16, &end, &alpha), c.frames) << c.kind << " " << c.ms;
    EXPECT_EQ(end, EffectEnd::kEnded);
    EXPECT_EQ(alpha, c.lastAlpha);
    EXPECT_EQ(e.overlayActive, c.overlayAfter);
  }
}

TEST(Effects, HeldScreenNeverEndsLaterEffects) {
  ScreenEffects e;
  e.StartColourFade(kBlackOut, 100);
  EffectEnd end = EffectEnd::kRunning;
  int alpha = 0;
  ASSERT_GT(RunOverlay(e, 16, &end, &alpha), 0);
  // The black screen stays, and reports nothing more that could end the
  // effect a later command starts.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(e.UpdateOverlay(16), EffectEnd::kRunning);
  EXPECT_TRUE(e.overlayActive);
  EXPECT_EQ(e.FadeAlpha(), 255);
  // A fade-in over the held black starts at 255 again, so the picture does not flash up between
  // the two effects.
  e.StartColourFade(kBlackIn, 100);
  EXPECT_EQ(e.FadeAlpha(), 255);
  ASSERT_GT(RunOverlay(e, 16, &end, &alpha), 0);
  EXPECT_FALSE(e.overlayActive);
}

TEST(Effects, WipeCellValues) {
  struct Case {
    int kind, r, c;
    float value;
  };
  // Cells differ by 10 per column. Rows 0-11 and 26-37 of kWipeOut rise from -490 to 0 from left
  // to right, and rows 12-25 run the other way. A page kind counts row plus column: cell 2,3 gives
  // -50. The "in" kinds start at 255 minus the "out" value, as in 255 + 490 = 745.
  const Case cases[] = {
      {kWipeOut, 0, 0, -490},   {kWipeOut, 11, 49, 0},   {kWipeOut, 12, 0, 0},
      {kWipeOut, 25, 49, -490}, {kWipeOut, 26, 0, -490}, {kWipeOut, 37, 49, 0},
      {kWipeIn, 0, 0, 745},     {kWipeIn, 12, 3, 285},   {kPageOut, 2, 3, -50},
      {kPageIn, 37, 49, 1115},
  };
  for (const Case& c : cases) {
    float cells[kCellRows][kCellCols];
    float rate = 0;
    FillWipeCells(c.kind, 1000, cells, &rate);
    EXPECT_FLOAT_EQ(cells[c.r][c.c], c.value) << c.kind << " " << c.r << "," << c.c;
    // The rate is change per millisecond. It covers the farthest cell's way with a little to
    // spare: 745 of 755 for a wipe, 1115 of 1135 for a page. Kinds are told apart by number, from
    // kPageIn up.
    EXPECT_FLOAT_EQ(rate, (c.kind >= kPageIn ? 1135.0f : 755.0f) / 1000.0f);
  }
}

TEST(Effects, WipesEndAfterTheirTime) {
  for (int kind : {kWipeOut, kWipeIn, kPageOut, kPageIn}) {
    ScreenEffects e;
    e.StartWipe(kind, 1000);
    EffectEnd end = EffectEnd::kRunning;
    int frames = 0;
    while (end == EffectEnd::kRunning && frames < 1000) {
      end = e.UpdateOverlay(16);
      ++frames;
    }
    EXPECT_EQ(frames, 63) << kind;  // 63 x 16 = 1008 ms: below 0
    // An "out" wipe reports its own kind of end and turns into a held kBlackOut; an "in" wipe
    // clears the overlay.
    const bool out = kind == kWipeOut || kind == kPageOut;
    EXPECT_EQ(end, out ? EffectEnd::kOutEnded : EffectEnd::kEnded);
    EXPECT_EQ(e.overlayActive, out);
    if (out) {
      // Every cell is opaque by the end, and the screen stays black.
      EXPECT_GE(e.cells[0][0], 255.0f);
      // For kWipeOut this cell starts at -490 and gains 1008 x 0.755 = 761, which makes 271 and so
      // passes 255.
      EXPECT_GE(e.cells[37][0], 255.0f);
      EXPECT_EQ(e.overlayKind, kBlackOut);
      EXPECT_EQ(e.FadeAlpha(), 255);
    } else {
      EXPECT_LE(e.cells[37][49], 0.0f);
    }
  }
}

TEST(Effects, QuakeDiesAwayAlongItsAxis) {
  ScreenEffects e;
  e.StartQuake(1, 500);
  EXPECT_FALSE(e.UpdateQuake(16));
  EXPECT_EQ(e.quakeOffset[0], 8);
  EXPECT_EQ(e.quakeOffset[1], 0);
  int frames = 1;
  while (!e.UpdateQuake(16)) {
    // The strength falls in a straight line from 8 to 0 over the length. UpdateQuake has already
    // added this frame's 16 ms, which are taken off again because the offset comes from the time
    // before it.
    const double bound = 8.0 * (1.0 - (e.quakeElapsed - 16) / 500.0);
    EXPECT_LE(std::abs(e.quakeOffset[0]), bound + 1e-9);
    EXPECT_EQ(e.quakeOffset[1], 0);
    ASSERT_LT(++frames, 100);
  }
  EXPECT_EQ(frames, 32);  // 32 x 16 = 512 ms reach the length
  EXPECT_EQ(e.quakeOffset[0], 0);
  EXPECT_FALSE(e.quakeActive);

  // Direction 0 uses the second offset. Both a jump to the end and a length of 0 finish in a
  // single update.
  e.StartQuake(0, 500);
  EXPECT_TRUE(e.UpdateQuake(kEffectToEnd));
  EXPECT_EQ(e.quakeOffset[1], 0);
  e.StartQuake(0, 0);
  EXPECT_TRUE(e.UpdateQuake(16));
}

TEST(Effects, RasterRisesAndEnds) {
  ScreenEffects e;
  e.StartRaster(true, true, 10.0f, 5.0f, 3000, 0.0f);
  for (int i = 0; i < 100; ++i) ASSERT_FALSE(e.UpdateRaster(10, false));
  EXPECT_NEAR(e.rasterAmplitude, 500.0f, 0.01f);  // 0.5 px after a second
  // Traced for row 3: 100 frames of 10 ms leave 2000 of 3000 ms, and 2000 mod 360 is 200. Adding 3
  // x 10 degrees gives 230, whose sine is about -0.766. Times 500 thousandths of a pixel, that is
  // a shift of about -0.38.
  const float expected =
      500.0f * std::sin((std::fmod(e.rasterRemaining, 360.0f) + 3 * 10.0f) * 3.14159265f / 180) *
      0.001f;
  EXPECT_NEAR(e.RasterShift(3), expected, 1e-5f);
  int frames = 100;
  do {
    ASSERT_LT(++frames, 1000);
  } while (!e.UpdateRaster(10, false));
  // After 300 frames exactly 0 ms are left, which does not yet count as the end.
  EXPECT_EQ(frames, 301);  // the first frame below 0
  EXPECT_FALSE(e.rasterBackground || e.rasterCharacters);

  // The amplitude stops at b pixels.
  e.StartRaster(true, false, 10.0f, 1.0f, 20000, 0.0f);
  // 15 of the 20 seconds pass here, and the amplitude holds near 1000 thousandths, which is b = 1.
  for (int i = 0; i < 1500; ++i) e.UpdateRaster(10, false);
  EXPECT_NEAR(e.rasterAmplitude, 1000.0f, 1.01f);
  // The second argument ends the raster at once, although about 5 seconds are left.
  EXPECT_TRUE(e.UpdateRaster(10, true));
}

TEST(Animation, AlternatesEveryHundredMs) {
  // Entries 0 and 1 show pictures 0 and 1 for 100 ms each, and picture -1 in entry 2 sends the
  // sequence back to the start.
  Animation a;
  a.Set(0, 0, 100);
  a.Set(1, 1, 100);
  a.Set(2, -1, 0);
  EXPECT_FALSE(a.Set(33, 1, 1));
  EXPECT_FALSE(a.Set(-1, 1, 1));
  a.Start(1000);
  int buffers[8];
  for (int i = 0; i < 8; ++i) {
    // Each step is a little over one wait, so it advances by one entry. The surplus of 12 ms adds
    // up to 96 over eight steps, still short of another advance.
    const uint32_t now = 1000 + 16 * static_cast<uint32_t>(i + 1) * 7;  // 112 ms steps
    a.Step(now);
    int slot = 0;
    ASSERT_TRUE(a.CurrentPicture(&slot, &buffers[i]));
    EXPECT_EQ(slot, 1);
  }
  // Start shows entry 0 and the first step already moves to entry 1, so the buffers go 1, 0, 1, 0.
  // Both pictures share slot 1 and differ in the buffer.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(buffers[i], (i + 1) % 2) << i;

  // Paused, nothing moves; playing again counts from then.
  a.Pause();
  a.Step(50000);
  const int index = a.entryIndex;
  a.Play(60000);
  // The wait counts from the time given to Play: 50 ms are too few, 101 are enough. The 10 seconds
  // spent paused do not count.
  a.Step(60050);
  EXPECT_EQ(a.entryIndex, index);
  a.Step(60101);
  EXPECT_NE(a.entryIndex, index);
  a.Stop();
  EXPECT_FALSE(a.playing);
  EXPECT_EQ(a.entryIndex, 0);
}

}  // namespace
