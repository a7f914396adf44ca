// The head-up display: where each part lands, the HP bar's red band, the
// lives count, the time digits and their pulse, the low-time voice.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "capture/CaptureGame.h"
#include "support/CaptureCanvas.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kLifeIcon = 0xFF2020;
constexpr uint32_t kTimes = 0x20FF20;  // the STRINGS cell

// Each digit picture its own colour: set s (A..D = 0..3), digit d.
constexpr uint32_t DigitColour(int set, int d) {
  return static_cast<uint32_t>((0x30 * (set + 1)) << 16 | (0x10 + 0x14 * d) << 8 | 0x80);
}
constexpr uint32_t PieceColour(int k) { return 0x4040C0u + 0x30u * static_cast<uint32_t>(k); }
// Tile n of the head-up atlas.
constexpr uint32_t TileColour(int n) { return 0x800000u | static_cast<uint32_t>(n); }

class HudTest : public testing::Test {
 protected:
  void SetUp() override {
    CaptureAssets& a = game().assets;
    canvas.Flat(a.markerTextures[0], a.markerFrames[0], 0xFF000000 | kLifeIcon);
    canvas.Flat(a.stringsTexture, a.stringsCell, 0xFF000000 | kTimes);
    for (int set = 0; set < 3; ++set) {
      for (int d = 0; d < 10; ++d) {
        canvas.Flat(a.digitTextures[10 * set + d], a.digits[10 * set + d],
                    0xFF000000 | DigitColour(set, d));
      }
    }
    for (int k = 0; k < 3; ++k)
      canvas.Flat(a.itemTextures[5 + k], a.items[5 + k], 0xFF000000 | PieceColour(k));
    a.hpRect.SetPlain(0, 0, 8, 8);
    game().lowTimeWarningArmed = false;
  }

  // Tiles of the given colours: the base and the lives frame opaque, the
  // HP bar's frame clear except its last tile, as the real frame is clear
  // over the bar.
  void FillAtlas() {
    CaptureAssets& a = game().assets;
    std::vector<uint32_t> atlas(512 * 512, 0);
    for (int n = 0; n < kHudTiles; ++n) {
      const bool clear = n >= kHudBlackFirstTile && n < kHudZankiFirstTile - 1;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          atlas[static_cast<size_t>(((n / 32) * 16 + y) * 512 + (n % 32) * 16 + x)] =
              clear ? 0 : 0xFF000000 | TileColour(n);
        }
      }
      const float u = (n % 32) / 32.0f, v = (n / 32) / 32.0f;
      a.hudTiles[n].Set(0, 0, 16, 16, u, v, u + 1 / 32.0f, v + 1 / 32.0f, &a.hudAtlas);
    }
    canvas.Fill(a.hudAtlas, atlas, 512, 512);
  }

  void Draw() {
    canvas.Scene([&] { game().DrawHud(); });
  }
  CaptureGame& game() { return *canvas.game; }
  uint32_t Pixel(int x, int y) { return canvas.Pixel(x, y); }

  testsupport::CaptureCanvas canvas;
};

TEST_F(HudTest, EachPartLandsInItsPlace) {
  FillAtlas();
  CaptureGame& g = game();
  g.score = 120;
  g.stage.stageNumber = 3;
  g.stage.roundNumber = 2;
  g.lives = 1;
  g.pieceFlags = {true, false, true};
  g.timeLeftMs = 45000;
  g.boss.hp = g.boss.shownHp = kBossMaxHp;
  Draw();

  // Base tile (i, j) at (16 i, 16 j); lives frame tile (i, j) at
  // (664 + 16 i, 8 + 16 j); the HP bar frame's last tile (33, 1) at (656, 16).
  EXPECT_EQ(Pixel(16 * 10 + 8, 16 * 8 + 8), TileColour(8 * 50 + 10));
  EXPECT_EQ(Pixel(16 * 49 + 15, 16 * 9 + 15), TileColour(499));
  EXPECT_EQ(Pixel(664 + 16 * 7 + 8, 8 + 16 * 2 + 8), TileColour(kHudZankiFirstTile + 2 * 8 + 7));
  EXPECT_EQ(Pixel(660, 28), TileColour(kHudZankiFirstTile - 1));
  EXPECT_EQ(Pixel(140, 16), 0x00FF00u);  // full HP: the bar is green

  const char score[] = "000000120";
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(Pixel(192 + 24 * i + 12, 27 + 16), DigitColour(1, score[i] - '0')) << i;
  EXPECT_EQ(Pixel(485 + 16, 30 + 16), DigitColour(2, 3));
  EXPECT_EQ(Pixel(613 + 16, 30 + 16), DigitColour(2, 2));
  EXPECT_EQ(Pixel(662 + 16, 12 + 16), kLifeIcon);
  EXPECT_EQ(Pixel(768 + 12, 60 + 12), PieceColour(0));
  EXPECT_EQ(Pixel(768 + 12, 84 + 12), TileColour(6 * 50 + 48));  // second piece not held
  EXPECT_EQ(Pixel(768 + 12, 108 + 12), PieceColour(2));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Pixel(32 * i + 26, 56), DigitColour(0, "045"[i] - '0'));

  // Numbers without pictures draw nothing rather than a neighbour's picture.
  g.stage.stageNumber = 12;
  g.stage.roundNumber = -1;
  Draw();
  EXPECT_EQ(Pixel(485 + 16, 30 + 16), TileColour(2 * 50 + 31));
  EXPECT_EQ(Pixel(613 + 16, 30 + 16), TileColour(2 * 50 + 39));
}

// Tiles that follow each other in the atlas as on the screen are drawn
// together: the screen is the same as with every tile on its own (each
// tile with a gap after it in the atlas, so that none follows another).
// Texels of every alpha, over a picture.
TEST_F(HudTest, TilesDrawnTogetherLookAsDrawnOneByOne) {
  CaptureAssets& a = game().assets;
  std::mt19937 rng(5);
  std::vector<uint32_t> contents(static_cast<size_t>(kHudTiles) * 256);
  for (uint32_t& t : contents) {
    const uint32_t alpha = rng() % 3 == 0 ? 0 : rng() % 2 ? 255 : rng() & 255;
    t = alpha << 24 | (rng() & 0xFFFFFF);
  }
  CSprite& under = a.hpRect;  // something to blend over
  std::vector<uint32_t> screens[2];
  for (const int spacing : {1, 2}) {
    const int w = 512 * spacing, perRow = w / 16;
    std::vector<uint32_t> atlas(static_cast<size_t>(w) * 512, 0);
    for (int n = 0; n < kHudTiles; ++n) {
      const int cell = spacing * n, cx = (cell % perRow) * 16, cy = (cell / perRow) * 16;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          atlas[static_cast<size_t>(cy + y) * w + cx + x] = contents[n * 256 + y * 16 + x];
      const float u = float(cx) / float(w), v = float(cy) / 512;
      a.hudTiles[n].Set(0, 0, 16, 16, u, v, u + 16.0f / float(w), v + 16 / 512.0f, &a.hudAtlas);
    }
    canvas.Fill(a.hudAtlas, atlas, w, 512);
    boundTexture = nullptr;
    canvas.Scene([&] {
      under.SetColor(0x4080C0);
      under.SetAlpha(255);
      under.SetBlend(0);
      under.Draw(canvas.device.get(), 0, 0, 800, 200);
      game().DrawHud();
    });
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 800; ++x) screens[spacing - 1].push_back(Pixel(x, y));
  }
  ASSERT_EQ(screens[0], screens[1]);
}

TEST_F(HudTest, LostHpShowsRedUntilTheStarsHaveArrived) {
  const struct {
    int hp, shownHp, maxHp, stars;
    int shownAfter;
    uint32_t at300, at420, at100;  // pixels on row 8
  } cases[] = {
      {500, 600, 1000, 0, 580, 0x00FF00, 0xCC3300, kBlack},  // shrinks 20 a frame
      {500, 600, 1000, 2, 600, 0x00FF00, 0xCC3300, kBlack},  // stars still flying
      {500, 510, 1000, 0, 500, 0x00FF00, kBlack, kBlack},    // not below hp
      {0, 0, 1000, 0, 0, kBlack, kBlack, kBlack},            // beaten
      {-100, -100, 1000, 0, -100, kBlack, kBlack, kBlack},   // never drawn leftwards
      {500, 600, 0, 0, 580, kBlack, kBlack, kBlack},         // no maximum: no bar
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hp << "/" << c.shownHp << "/" << c.maxHp);
    game().boss.hp = c.hp;
    game().boss.shownHp = c.shownHp;
    game().boss.maxHp = c.maxHp;
    game().starsInFlight = c.stars;
    Draw();
    EXPECT_EQ(game().boss.shownHp, c.shownAfter);
    EXPECT_EQ(Pixel(300, 8), c.at300);
    EXPECT_EQ(Pixel(420, 8), c.at420);
    EXPECT_EQ(Pixel(100, 8), c.at100);
  }
}

TEST_F(HudTest, LivesShowAsIconsUpToFourThenAsACount) {
  const struct {
    int lives;
    int hudOffset;
    uint32_t tens, units;  // the count's two digit places, for 5 lives or more
  } cases[] = {
      {0, 0, 0, 0},
      {4, 0, 0, 0},
      {3, -6, 0, 0},  // the strip sliding in
      {5, 0, DigitColour(2, 5), kBlack},
      {12, 0, DigitColour(2, 1), DigitColour(2, 2)},
      {150, 0, kBlack, DigitColour(2, 0)},  // no digit "15"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lives << " lives, offset " << c.hudOffset);
    game().lives = c.lives;
    game().hudOffset = c.hudOffset;
    Draw();
    const int y = 12 + c.hudOffset;
    if (c.lives < 5) {
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Pixel(662 + 32 * i + 16, y + 16), i < c.lives ? kLifeIcon : kBlack) << i;
        EXPECT_EQ(Pixel(662 + 32 * i + 16, y + 32), kBlack) << i;
      }
    } else {
      EXPECT_EQ(Pixel(680, y), kLifeIcon);
      EXPECT_EQ(Pixel(711, y + 31), kLifeIcon);
      EXPECT_EQ(Pixel(712 + 16, y + 16), kTimes);
      EXPECT_EQ(Pixel(744 + 16, y + 16), c.tens);
      EXPECT_EQ(Pixel(776 + 16, y + 16), c.units);
      EXPECT_EQ(Pixel(679, y + 16), kBlack);
    }
  }
}

TEST_F(HudTest, TimeShowsWholeSecondsInThreeDigits) {
  const struct {
    int ms;
    const char* digits;
  } cases[] = {{999000, "999"}, {100999, "100"}, {45500, "045"}, {7000, "007"}, {0, "000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    game().timeLeftMs = c.ms;
    Draw();
    // The centre of each place, whatever the pulse.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Pixel(32 * i + 26, 56), DigitColour(0, c.digits[i] - '0'));
  }
}

TEST_F(HudTest, PulseEnlargesTheDigitsAroundTheirPlace) {
  game().timeLeftMs = 61000;
  game().timePulse = 0.5f;
  game().frameMs = 0;
  Draw();
  // p = 16: the first digit is 48 x 80 at (2, 16).
  const uint32_t zero = DigitColour(0, 0);
  EXPECT_EQ(Pixel(2, 16), zero);
  EXPECT_EQ(Pixel(1, 16), kBlack);
  EXPECT_EQ(Pixel(2, 15), kBlack);
  EXPECT_EQ(Pixel(2, 95), zero);
  EXPECT_EQ(Pixel(2, 96), kBlack);
}

TEST_F(HudTest, PulseOnceEveryThirtySecondsThenContinuouslyBelowThirty) {
  const struct {
    int ms;
    float before, after;
  } cases[] = {
      {90500, 0.0f, 0.492f},  // a multiple of 30 s starts a pulse
      {91000, 0.0f, 0.0f},    // otherwise none
      {61000, 0.3f, 0.292f},  // a pulse dies away at 0.0005 a millisecond
      {61000, 0.005f, 0.0f},  // and stops at 0
      {25000, 0.3f, 0.284f},  // below 30 s: 0.001 a millisecond
      {15000, 0.3f, 0.276f},  // below 20 s: 0.0015
      {5000, 0.3f, 0.268f},   // below 10 s: 0.002
      {25000, 0.01f, 0.5f},   // and starts again
      {29999, 0.0f, 0.5f},
  };
  game().frameMs = 16;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ms << " ms, pulse " << c.before);
    game().timeLeftMs = c.ms;
    game().timePulse = c.before;
    Draw();
    EXPECT_NEAR(game().timePulse, c.after, 1e-5f);
  }
}

TEST_F(HudTest, LowTimeVoicePlaysOncePerArming) {
  CaptureGame& g = game();
  g.lowTimeWarningArmed = true;
  g.frameMs = 16;
  for (int ms : {31000, 30000}) {
    g.timeLeftMs = ms;
    Draw();
  }
  EXPECT_EQ(g.sounds.voicePlays[7], 0);
  for (int ms : {29999, 29000, 5000}) {
    g.timeLeftMs = ms;
    Draw();
  }
  EXPECT_EQ(g.sounds.voicePlays[7], 1);
  EXPECT_FALSE(g.lowTimeWarningArmed);
  g.lowTimeWarningArmed = true;  // the next round
  Draw();
  EXPECT_EQ(g.sounds.voicePlays[7], 2);
}

}  // namespace
