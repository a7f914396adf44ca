#include <algorithm>

#include "capture/CaptureGame.h"
#include "resources/Log.h"

namespace {

constexpr uint32_t kBorderColour = 0xCC3300;
constexpr uint32_t kCutColour = 0xCCCC55;
constexpr float kTexel = 1.0f / kFieldTargetSize;
constexpr int kMarkerSize = 32;
constexpr int kMarkerFrameMs = 100;

// The run of `n` cells from (x0, y) on screen: a cell (x, y) covers the
// pixels 2x - 1 and 2x of its columns and rows, around the point the marker
// is centred on.
void DrawRun(CSprite& sprite, gfx::Device* device, int x0, int y, int n) {
  sprite.Draw(device, static_cast<float>(2 * x0 - 1), static_cast<float>(2 * y - 1),
              static_cast<float>(2 * n), 2.0f);
}

// The same run on `rows` rows from y down, at once: the same pixels.
void DrawRuns(CSprite& sprite, gfx::Device* device, int x0, int y, int n, int rows) {
  sprite.Draw(device, static_cast<float>(2 * x0 - 1), static_cast<float>(2 * y - 1),
              static_cast<float>(2 * n), static_cast<float>(2 * rows));
}

// The end of the run of cells equal to `row[x * kFieldRows]` in a row
// (`row` points at its cell in column 0), at most `limit`.
int RunEnd(const uint8_t* row, int x, int limit) {
  const uint8_t v = row[x * kFieldRows];
  int end = x + 1;
  while (end < limit && row[end * kFieldRows] == v) ++end;
  return end;
}

// Draws a 32 x 32 picture centred on the cell's point; a missing picture
// draws nothing.
void DrawCentred(CSprite& sprite, gfx::Device* device, int cellX, int cellY) {
  if (sprite.texture == nullptr) return;
  sprite.Draw(device, static_cast<float>(2 * cellX - kMarkerSize / 2),
              static_cast<float>(2 * cellY - kMarkerSize / 2), kMarkerSize, kMarkerSize);
}

}  // namespace

void CaptureGame::RenderFieldPicture() {
  ++fieldRedraws;
  unclaimedBlocks = CountUnclaimedBlocks();
  if (device == nullptr || !assets.fieldTarget || !assets.fieldDepth) return;
  if (gfx::Failed(device->SetRenderTarget(assets.fieldTarget->GetSurface())) ||
      gfx::Failed(device->SetDepthSurface(assets.fieldDepth.get()))) {
    Log(kLogFailure, "the field picture could not be made the render target");
    device->SetRenderTarget(device->GetBackBuffer());
    device->SetDepthSurface(device->GetDepthSurface());
    return;
  }
  device->Clear(true, 0xFF000000u, true, 1.0f);
  device->SetDepthTest(true);
  CSprite& cover = assets.coverQuad;
  CSprite& rect = assets.fieldRect;
  for (int y = 0; y < kFieldRows; ++y) {
    const uint8_t* row = field.cells.data() + y;
    for (int x = 0; x < kFieldColumns;) {
      const int end = RunEnd(row, x, kFieldColumns);
      switch (row[x * kFieldRows]) {
        case kCellOpen:
          // The cover picture in place, tinted, in front of the revealed one.
          cover.texLeft = static_cast<float>(2 * x) * kTexel;
          cover.texTop = static_cast<float>(2 * y) * kTexel;
          cover.texRight = static_cast<float>(2 * end) * kTexel;
          cover.texBottom = static_cast<float>(2 * y + 2) * kTexel;
          DrawRun(cover, device, x, y, end - x);
          break;
        case kCellBorder:
          rect.SetColor(kBorderColour);
          DrawRun(rect, device, x, y, end - x);
          break;
        case kCellCut:
          rect.SetColor(kCutColour);
          DrawRun(rect, device, x, y, end - x);
          break;
        default: break;  // claimed: the revealed picture shows through
      }
      x = end;
    }
  }
  // Behind everything drawn: the depth test lets it through on claimed
  // cells only.
  assets.revealQuad.Draw(device, 0, 0, 800, 600);
  device->SetRenderTarget(device->GetBackBuffer());
  device->SetDepthSurface(device->GetDepthSurface());
}

void CaptureGame::DrawField() {
  if (device == nullptr) return;
  if (assets.fieldTarget) {
    constexpr float kU = 800.0f / kFieldTargetSize;
    constexpr float kV = 600.0f / kFieldTargetSize;
    const gfx::VertexTL quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 0, 0},
                                   {799.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, kU, 0},
                                   {-0.5f, 599.5f, 0, 1, 0xFFFFFFFFu, 0, 0, kV},
                                   {799.5f, 599.5f, 0, 1, 0xFFFFFFFFu, 0, kU, kV}};
    device->SetTexture(assets.fieldTarget.get());
    boundTexture = nullptr;
    device->SetBlend(gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha);
    device->DrawTL(gfx::Primitive::TriangleStrip, 2, quad);
  }
  // Cut cells exist only while a cut is drawn or captured, and all of them
  // lie within the box of the trail's points and the marker (the marker
  // writes them only behind itself).
  if (!cutting && !captureRunning) return;
  const auto [left, top, right, bottom] = trail.Bounds({markerX, markerY}, 2);
  CSprite& rect = assets.fieldRect;
  rect.SetColor(kCutColour);
  // Whether row y's run of cut cells from x ends where `end` is: the cut's
  // runs down a column repeat row after row, and are drawn as one.
  const auto sameRun = [&, left = left, right = right](int y, int x, int end) {
    const uint8_t* row = field.cells.data() + y;
    if (row[x * kFieldRows] != kCellCut || (x > left && row[(x - 1) * kFieldRows] == kCellCut))
      return false;
    return RunEnd(row, x, right + 1) == end;
  };
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* row = field.cells.data() + y;
    for (int x = left; x <= right;) {
      const int end = RunEnd(row, x, right + 1);
      // A run the row above had too was drawn with it.
      if (row[x * kFieldRows] == kCellCut && !(y > top && sameRun(y - 1, x, end))) {
        int rows = 1;
        while (y + rows <= bottom && sameRun(y + rows, x, end)) ++rows;
        DrawRuns(rect, device, x, y, end - x, rows);
      }
      x = end;
    }
  }
}

void CaptureGame::DrawMarker() {
  markerFrameMs += std::max(frameMs, 0);
  while (markerFrameMs >= kMarkerFrameMs) {
    markerFrameMs -= kMarkerFrameMs;
    markerFrame = (markerFrame + 1) % capture_sheet::kMarkerFrames;
  }
  if (device == nullptr) return;
  const int frame = std::clamp(markerFrame, 0, capture_sheet::kMarkerFrames - 1);
  DrawCentred(assets.markerFrames[static_cast<size_t>(frame)], device, markerX, markerY);
  if (powerLevel > 0 && powerLevel < kPowerSlots) {
    DrawCentred(assets.powers[static_cast<size_t>(powerLevel)], device, markerX, markerY);
  }
}
