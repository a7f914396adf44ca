// The field as the player sees it: the field picture drawn from the grid
// into its render target, the cut line over it each frame, the marker, and
// the cover's fragments, read back in pixels from the device.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "capture/CaptureGame.h"
#include "platform/gfx/StandardMatrices.h"
#include "resources/CSprite.h"
#include "resources/MainRandom.h"
#include "support/CaptureCuts.h"
#include "support/CountingDevice.h"

namespace {

constexpr uint32_t kRevealColour = 0xFF00FF00u;
constexpr uint32_t kCoverLeft = 0xFFFFFFFFu;  // the cover's left half, tinted 0x8F8F8F
constexpr uint32_t kCoverRight = 0xFF0000FFu;
constexpr uint32_t kTintedLeft = 0xFF8F8F8Fu;
constexpr uint32_t kTintedRight = 0xFF00008Fu;
constexpr uint32_t kBorder = 0xFFCC3300u;
constexpr uint32_t kCut = 0xFFCCCC55u;

// Remembers the last transform of each kind it was given.
class TransformDevice : public testsupport::CountingDevice {
 public:
  gfx::Result SetTransform(gfx::TransformKind k, const gfx::Matrix& m) override {
    last[static_cast<int>(k)] = m;
    return CountingDevice::SetTransform(k, m);
  }
  gfx::Matrix last[3] = {gfx::MatrixIdentity(), gfx::MatrixIdentity(), gfx::MatrixIdentity()};
};

bool Same(const gfx::Matrix& a, const gfx::Matrix& b) {
  return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

uint32_t Pixel(gfx::Surface* s, int x, int y) {
  gfx::LockedRect r;
  if (gfx::Failed(s->Lock(&r))) return 0;
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(r.bits) + y * r.pitch + x * 4, 4);
  s->Unlock();
  return v;
}

class FieldDrawTest : public testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<CaptureGame>();
    LoadCapturePictures(&device, &game->assets);
    game->assetsLoaded = true;
    game->CreateDeviceResources(&device);
    ASSERT_TRUE(game->assets.fieldTarget && game->assets.fieldDepth);
    // Flat test pictures: the cover in two halves, so that a wrong texture
    // place shows.
    std::vector<uint32_t> cover(1024 * 1024);
    for (size_t k = 0; k < cover.size(); ++k) cover[k] = k % 1024 < 400 ? kCoverLeft : kCoverRight;
    std::vector<uint32_t> reveal(1024 * 1024, kRevealColour);
    for (auto [texture, pixels] : {std::pair{&game->assets.coverTexture, &cover},
                                   std::pair{&game->assets.revealTexture, &reveal}}) {
      ASSERT_TRUE(texture->Create(&device, 1024, 1024, gfx::Format::A8R8G8B8));
      texture->Upload(pixels->data());
    }
    boundTexture = nullptr;
    game->ResetField();
    game->ResetMarker();
    game->frameMs = 16;
  }

  uint32_t Field(int x, int y) { return Pixel(game->assets.fieldTarget->GetSurface(), x, y); }
  uint32_t Screen(int x, int y) { return Pixel(device.GetBackBuffer(), x, y); }
  void ClearScreen() { device.Clear(true, 0xFF000000u, true, 1.0f); }

  TransformDevice device;
  std::unique_ptr<CaptureGame> game;
};

TEST_F(FieldDrawTest, ThePictureShowsRevealedClaimedCellsCoverAndBorder) {
  // The straight cut at column 101 of a fresh field claims columns 17..100.
  const testsupport::DrawnCut cut =
      testsupport::DrawCut(game->field, game->trail, {{101, 33}, {101, 297}});
  game->cutStartDir = cut.cutStartDir;
  game->lastCutDir = cut.lastCutDir;
  ASSERT_TRUE(game->ChooseSide());
  ASSERT_EQ(game->FillCapture(), 330);
  game->RenderFieldPicture();
  EXPECT_EQ(game->fieldRedraws, 1);
  EXPECT_EQ(game->unclaimedBlocks, kBlockCount - 330);

  // Cell (x, y) covers pixels 2x - 1 and 2x of its column and row.
  const struct {
    const char* what;
    int x, y;
    uint32_t colour;
  } cases[] = {
      {"claimed strip", 100, 300, kRevealColour},
      {"claimed strip's last pixel", 200, 300, kRevealColour},
      {"new border", 201, 300, kBorder},
      {"new border", 202, 300, kBorder},
      {"cover, left half", 300, 300, kTintedLeft},
      {"cover, right half", 500, 300, kTintedRight},
      {"old border at the top", 500, 66, kBorder},
      {"old border at the right", 762, 300, kBorder},
      {"under the head-up display", 400, 20, kRevealColour},
      {"outside the field", 790, 300, kRevealColour},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Field(c.x, c.y), c.colour) << c.what << " at " << c.x << ", " << c.y;
  }

  // The back buffer is the target again.
  ClearScreen();
  game->DrawField();
  EXPECT_EQ(Screen(100, 300), kRevealColour);
  EXPECT_EQ(Screen(201, 300), kBorder);
  EXPECT_EQ(Screen(500, 300), kTintedRight);
}

TEST_F(FieldDrawTest, TheCutLineIsDrawnOverTheFieldEveryFrame) {
  // The picture of the fresh field, then a cut in progress that turned once:
  // down from (201, 33) to (201, 101), right to the marker at (251, 101).
  game->RenderFieldPicture();
  for (int y = 33; y <= 101; ++y) game->field.Set(201, y, kCellCut);
  for (int x = 201; x <= 251; ++x) game->field.Set(x, 101, kCellCut);
  game->trail.Clear();
  game->trail.Append({201, 33});
  game->trail.Append({201, 101});
  game->markerX = 251;
  game->markerY = 101;
  game->cutting = true;

  ClearScreen();
  game->DrawField();
  const struct {
    const char* what;
    int x, y;
    uint32_t colour;
  } cases[] = {
      {"start on the top border", 402, 66, kCut},
      {"going down", 401, 150, kCut},
      {"the corner", 402, 202, kCut},
      {"going right, past the trail's points", 480, 201, kCut},
      {"the marker's cell", 502, 202, kCut},
      {"beyond the marker", 505, 202, kTintedRight},
      {"beside the line", 398, 150, kTintedLeft},
      {"the border beside the start", 420, 66, kBorder},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Screen(c.x, c.y), c.colour) << c.what << " at " << c.x << ", " << c.y;
  }
}

// Runs of the cut that repeat down the rows are drawn as one rectangle; the
// screen is the same as with every cut cell drawn on its own.
TEST_F(FieldDrawTest, CutCellsDrawnTogetherLookAsDrawnOneByOne) {
  game->RenderFieldPicture();
  // Columns going down, a corner, rows of different lengths one under the
  // other, a lone cell, and runs that share only their start or their end.
  const struct {
    int x0, x1, y0, y1;
  } shapes[] = {{201, 201, 33, 101},  {201, 251, 101, 101}, {230, 240, 120, 125},
                {230, 238, 126, 126}, {232, 240, 127, 127}, {230, 240, 128, 140},
                {260, 260, 150, 150}, {270, 271, 40, 297},  {272, 280, 297, 297}};
  for (const auto& r : shapes)
    for (int x = r.x0; x <= r.x1; ++x)
      for (int y = r.y0; y <= r.y1; ++y) game->field.Set(x, y, kCellCut);
  game->trail.Clear();
  game->trail.Append({201, 33});
  game->trail.Append({280, 297});
  game->markerX = 201;
  game->markerY = 33;
  game->cutting = true;

  ClearScreen();
  const int before = device.draws;
  game->DrawField();
  const int drawn = device.draws - before;
  std::vector<uint32_t> together(800 * 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) together[y * 800 + x] = Screen(x, y);

  ClearScreen();
  game->cutting = false;
  game->DrawField();  // the picture alone
  CSprite& rect = game->assets.fieldRect;
  rect.SetColor(0xCCCC55);
  int cells = 0;
  for (int x = 1; x < kFieldColumns; ++x)
    for (int y = 1; y < kFieldRows; ++y)
      if (game->field.At(x, y) == kCellCut) {
        rect.Draw(&device, float(2 * x - 1), float(2 * y - 1), 2, 2);
        ++cells;
      }
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      ASSERT_EQ(Screen(x, y), together[y * 800 + x]) << "at " << x << ", " << y;
  EXPECT_LT(drawn, cells / 10);
}

TEST_F(FieldDrawTest, TheMarkerCyclesTwelveFramesOf100Ms) {
  const struct {
    int ms, frames, frame;
  } cases[] = {{16, 6, 0}, {16, 7, 1}, {66, 20, 13 % 12}, {100, 12, 0}};
  for (const auto& c : cases) {
    game->markerFrame = 0;
    game->markerFrameMs = 0;
    game->frameMs = c.ms;
    for (int k = 0; k < c.frames; ++k) game->DrawMarker();
    EXPECT_EQ(game->markerFrame, c.frame) << c.ms << " ms x " << c.frames;
  }
}

TEST_F(FieldDrawTest, AFragmentIsDrawnInPlaceFromTheCoverAndTheTransformsComeBack) {
  // One rectangle over the cover's left half; its upper triangle's centroid
  // stays inside it whatever its small tilts.
  MainRandom random;
  game->StartFragments(20, 40, 104, 200, random);
  game->frameMs = 0;
  ClearScreen();
  game->FragmentsStep();
  const int cx = 40 + 168 / 2 - 168 / 6;
  const int cy = 80 + 320 / 2 - 320 / 6;
  EXPECT_EQ(Screen(cx, cy), kCoverLeft);
  EXPECT_EQ(Screen(700, 500), 0xFF000000u);
  EXPECT_TRUE(
      Same(device.last[static_cast<int>(gfx::TransformKind::World)], gfx::MatrixIdentity()));
  EXPECT_TRUE(Same(device.last[static_cast<int>(gfx::TransformKind::View)], gfx::DefaultView()));
  EXPECT_TRUE(Same(device.last[static_cast<int>(gfx::TransformKind::Projection)],
                   gfx::DefaultProjection()));
}

}  // namespace
