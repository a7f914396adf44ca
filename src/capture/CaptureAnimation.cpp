#include <algorithm>

#include "capture/CaptureGame.h"
#include "platform/gfx/StandardMatrices.h"
#include "resources/Log.h"

namespace {

constexpr int kMinTracerSpeed = 3;  // cells per frame
constexpr int kMaxTracerSpeed = 30;
constexpr uint32_t kTracerTint = 0x906030;
constexpr int kTracerSize = 32;

constexpr int kFragmentLife = 2550;
constexpr float kFall = 0.0098f;  // pixels per ms, and its gain per frame
constexpr float kFragmentDepth = 0.1f;
constexpr float kTexel = 1.0f / kFieldTargetSize;
// The solver reports as many rectangles as the ring has room for.
static_assert(2 * kReportedRects == kFragmentCount);

// Boss places lie on a lattice of 20 x 30 cells (every 20th column, every
// 10th row); a few hundred draws find an open one unless almost nothing is
// left, and then the lattice is searched in order.
constexpr int kPlaceColumns = 20;
constexpr int kPlaceRows = 30;
constexpr int kPlaceDraws = 1000;

bool IsDirection(int dir) { return dir >= kDirUp && dir <= kDirLeft; }

// The tracer has gone beyond corner `c` when its next cell lies past it in
// its direction.
bool Passed(int dir, Cell next, Cell c) {
  switch (dir) {
    case kDirUp: return next.y < c.y;
    case kDirDown: return next.y > c.y;
    case kDirRight: return next.x > c.x;
    case kDirLeft: return next.x < c.x;
    default: return false;
  }
}

float Radians(float degrees) { return degrees * 0.017453292f; }

}  // namespace

void CaptureGame::StartCaptureAnimation() {
  RemoveAllSparks();
  Tracer& t = tracers[0];
  t.active = true;
  t.speed = std::clamp(capturePathLength / 10, kMinTracerSpeed, kMaxTracerSpeed);
  t.x = markerX;
  t.y = markerY;
  t.cornerCount = capturePathCount;
  // Entry 1 is normally the cut's end again, holding the first real
  // direction. When the walk left the end straight on (the cut ran into the
  // border where it goes on), entry 1 is the first turn, so the dot heads
  // there first instead of jumping past it.
  const bool endRepeated = capturePathCount >= 1 && capturePath[1] == Cell{markerX, markerY};
  t.nextCorner = endRepeated ? 2 : 1;
  t.dir = captureDirs[static_cast<size_t>(t.nextCorner - 1)];
  if (t.nextCorner > t.cornerCount || !IsDirection(t.dir)) t.active = false;
  captureAnimating = true;
}

void CaptureGame::CaptureAnimationStep(MainRandom& random) {
  if (inputFrozen) return;
  CSprite& dot = assets.sysCells[capture_sheet::kTracerCell];
  bool anyActive = false;
  for (Tracer& t : tracers) {
    if (!t.active) continue;
    int alpha = 32;
    for (int k = 1; k <= t.speed && t.active; ++k) {
      alpha = std::min(255, alpha + 224 / k);
      const Cell next = StepCell({t.x, t.y}, t.dir);
      const Cell corner = capturePath[static_cast<size_t>(t.nextCorner)];
      if (Passed(t.dir, next, corner)) {
        t.x = corner.x;
        t.y = corner.y;
        t.dir = captureDirs[static_cast<size_t>(t.nextCorner)];
        ++t.nextCorner;
      } else {
        t.x = next.x;
        t.y = next.y;
      }
      // A corner without a direction would hold the dot for ever.
      if (t.nextCorner > t.cornerCount || !IsDirection(t.dir)) t.active = false;
      if (dot.texture != nullptr) {
        dot.SetColor(kTracerTint);
        dot.SetAlpha(alpha);
        dot.Draw(device, static_cast<float>(2 * t.x - kTracerSize / 2),
                 static_cast<float>(2 * t.y - kTracerSize / 2), kTracerSize, kTracerSize);
      }
    }
    anyActive = anyActive || t.active;
  }
  if (anyActive || !captureAnimating) return;

  captureAnimating = false;
  const int claimed = FillCapture(random);
  if (claimed >= 0) {
    const int pair = CaptureVoicePair(claimed);
    StopStageVoice(pair);
    StopStageVoice(pair + 1);
    PlayStageVoice(random.Next() % 2 != 0 ? pair + 1 : pair);
  } else if (trail.count > 0) {
    // No side to claim (logged by the solver): the cut is taken back as at
    // the end of a retreat, and its end is border again.
    const Cell end = trail.End();
    CancelCut();
    field.Set(end, kCellBorder);
    retreatIndex = 0;
  }
  captureRunning = false;
  RenderFieldPicture();
  // The frame draws its pieces without the depth test.
  if (device != nullptr) device->SetDepthTest(false);
}

int CaptureGame::FillCapture(MainRandom& random) {
  const int claimed = solver.FillCapture(field, trail, cutStartDir, lastCutDir);
  if (claimed < 0) return claimed;  // the trail stays, for taking the cut back
  fragmentCount = 0;
  nextFragment = 0;
  for (int k = 0; k < solver.reportedCount; ++k) {
    const ClaimedRect& r = solver.reportedRects[static_cast<size_t>(k)];
    StartFragments(r.x1, r.y1, r.x2, r.y2, random);
  }
  PlayCaptureSound();
  trail.Clear();
  cutting = false;
  RelocateEnclosedBoss(random);
  // Every block claimed sends a star to the boss.
  for (int k = 0; k < claimed; ++k) {
    const int block = solver.claimedBlocks[static_cast<size_t>(k)];
    const int bx = block / kBlockRows;
    const int by = block % kBlockRows;
    StartStar(static_cast<float>(16 * bx + 38), static_cast<float>(16 * by + 70), 0, 0, powerLevel);
  }
  return claimed;
}

void CaptureGame::RelocateEnclosedBoss(MainRandom& random) {
  if (!boss.present) return;
  const float px = boss.relocating ? boss.relocX : boss.x;
  const float py = boss.relocating ? boss.relocY : boss.y;
  if (field.At(static_cast<int>(px / 2), static_cast<int>(py / 2)) != kCellClaimed) return;
  int column = -1;
  int row = -1;
  for (int k = 0; k < kPlaceDraws && column < 0; ++k) {
    const int x = 20 * (random.Next() % kPlaceColumns);
    const int y = 10 * (random.Next() % kPlaceRows);
    if (field.At(x, y) == kCellOpen) {
      column = x;
      row = y;
    }
  }
  for (int k = 0; k < kPlaceColumns * kPlaceRows && column < 0; ++k) {
    const int x = 20 * (k % kPlaceColumns);
    const int y = 10 * (k / kPlaceColumns);
    if (field.At(x, y) == kCellOpen) {
      column = x;
      row = y;
    }
  }
  if (column < 0) {
    Log(kLogNotice, "the enclosed boss has no open place to move to and stays");
    return;
  }
  boss.relocating = true;
  boss.relocTimerMs = 2560;
  boss.relocX = static_cast<float>(2 * column);
  boss.relocY = static_cast<float>(2 * row);
}

void CaptureGame::StartFragments(int x1, int y1, int x2, int y2, MainRandom& random) {
  const float w = static_cast<float>(2 * (x2 - x1));
  const float h = static_cast<float>(2 * (y2 - y1));
  for (const int kind : {0, 3}) {
    Fragment& f = fragments[static_cast<size_t>(nextFragment)];
    nextFragment = (nextFragment + 1) % kFragmentCount;
    fragmentCount = std::min(fragmentCount + 1, kFragmentCount);
    f.kind = kind;
    f.x = static_cast<float>(2 * (kind == 0 ? x1 : x2));
    f.y = static_cast<float>(2 * (kind == 0 ? y1 : y2));
    f.w = w;
    f.h = h;
    f.u = static_cast<float>(2 * x1) * kTexel;
    f.v = static_cast<float>(2 * y1) * kTexel;
    f.life = kFragmentLife;
    for (float& a : f.angles) a = static_cast<float>(random.Next() % 3) * 10.0f;
    for (float& s : f.spins) s = static_cast<float>(random.Next() % 10) * 0.02f;
    const float vx = static_cast<float>(random.Next() % 10) * 0.01f;
    f.vx = kind == 0 ? vx : -vx;
    f.vy = kFall;
  }
}

void CaptureGame::FragmentsStep() {
  const float t = static_cast<float>(frameMs);
  const bool drawing = device != nullptr && assets.coverTexture.valid;
  bool transformsSet = false;
  for (int k = 0; k < fragmentCount; ++k) {
    Fragment& f = fragments[static_cast<size_t>(k)];
    if (f.life < 0) continue;
    for (int a = 0; a < 3; ++a) f.angles[a] += t * f.spins[a];
    f.x += t * f.vx;
    f.y += t * f.vy;
    f.vy += kFall;
    f.life -= 2 * frameMs;
    if (f.life < 0) continue;

    // The triangle's corners about the box's centre, and where they were
    // in the cover picture.
    const float hw = f.w / 2;
    const float hh = f.h / 2;
    const float cx = f.kind == 0 ? f.x + hw : f.x - hw;
    const float cy = f.kind == 0 ? f.y + hh : f.y - hh;
    const float cornersX[2][3] = {{-hw, hw, -hw}, {hw, hw, -hw}};
    const float cornersY[2][3] = {{-hh, -hh, hh}, {-hh, hh, hh}};
    const int shape = f.kind == 0 ? 0 : 1;
    gfx::Matrix world = gfx::MatrixMultiply(gfx::MatrixRotationX(Radians(f.angles[0])),
                                            gfx::MatrixRotationY(Radians(f.angles[1])));
    world = gfx::MatrixMultiply(world, gfx::MatrixRotationZ(Radians(f.angles[2])));
    world = gfx::MatrixMultiply(world, gfx::MatrixTranslation(cx, cy, kFragmentDepth));
    // Gone once every corner is below the screen (y grows downwards there).
    bool below = true;
    for (int c = 0; c < 3 && below; ++c) {
      const float y =
          cornersX[shape][c] * world.m[0][1] + cornersY[shape][c] * world.m[1][1] + world.m[3][1];
      below = y > 600.0f;
    }
    if (below) {
      f.life = -1;
      continue;
    }
    if (!drawing) continue;

    const uint32_t diffuse = (static_cast<uint32_t>(Clamp255(f.life / 10)) << 24) | 0xFFFFFFu;
    gfx::VertexXYZ v[3];
    for (int c = 0; c < 3; ++c) {
      v[c] = {cornersX[shape][c],
              cornersY[shape][c],
              0.0f,
              diffuse,
              0,
              f.u + (cornersX[shape][c] + hw) * kTexel,
              f.v + (cornersY[shape][c] + hh) * kTexel};
    }
    if (!transformsSet) {
      // Looking down at the screen with y downwards: x and y come out as
      // pixels.
      device->SetTransform(gfx::TransformKind::View,
                           gfx::MatrixLookAtLH(400, 300, 1, 400, 300, 0, 0, -1, 0));
      device->SetTransform(gfx::TransformKind::Projection, gfx::OrthoProjection());
      device->SetTexture(assets.coverTexture.Get());
      boundTexture = nullptr;
      device->SetBlend(gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha);
      transformsSet = true;
    }
    device->SetTransform(gfx::TransformKind::World, world);
    device->DrawXYZ(gfx::Primitive::TriangleList, 1, v);
  }
  if (transformsSet) {
    device->SetTransform(gfx::TransformKind::World, gfx::MatrixIdentity());
    device->SetTransform(gfx::TransformKind::View, gfx::DefaultView());
    device->SetTransform(gfx::TransformKind::Projection, gfx::DefaultProjection());
  }
}
