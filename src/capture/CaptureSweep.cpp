// The clear sweep: once the boss is beaten, a cut in progress is taken back,
// dots run round the border from the marker until they are home again, and
// then the whole field is claimed and the rest of the cover falls away.
#include <algorithm>

#include "capture/CaptureGame.h"

namespace {

// The sweep's dots look like the capture's: the effects sheet's row 0 cell 1.
constexpr int kTracerCell = 1;
constexpr uint32_t kTracerTint = 0x906030;

bool Walkable(const CaptureField& field, Cell c) {
  const uint8_t v = field.At(c);
  return v == kCellBorder || v == kCellCut;
}

}  // namespace

void CaptureGame::StartClearSweep() {
  if (cutting) {
    CancelCut();
    retreating = false;
    retreatIndex = 0;
  }
  inputFrozen = true;
  const Cell home{markerX, markerY};
  int dir = kDirDown;
  for (const int d : {kDirLeft, kDirRight, kDirUp}) {
    if (field.At(StepCell(home, d)) == kCellBorder) {
      dir = d;
      break;
    }
  }
  const Cell first = StepCell(home, dir);
  sweep = ClearSweep{};
  sweep.home = home;
  sweep.left = sweep.right = home.x;
  sweep.top = sweep.bottom = home.y;
  sweep.stepsLeft = kFieldCells;
  sweep.running = true;
  for (Tracer& t : sweep.tracers) {
    t.active = true;
    t.speed = kSweepSpeed;
    t.x = first.x;
    t.y = first.y;
    t.dir = dir;
  }
}

bool CaptureGame::ClearSweepStep() {
  CSprite& dot = assets.sysCells[kTracerCell];
  sweep.stepsLeft -= kSweepSpeed;
  if (sweep.stepsLeft < 0) {
    for (Tracer& t : sweep.tracers) t.active = false;
  }
  bool anyActive = false;
  for (Tracer& t : sweep.tracers) {
    if (!t.active) continue;
    int alpha = 32;
    for (int k = 1; k <= t.speed && t.active; ++k) {
      alpha = std::min(255, alpha + 224 / k);
      Cell here{t.x, t.y};
      sweep.left = std::min(sweep.left, here.x);
      sweep.right = std::max(sweep.right, here.x);
      sweep.top = std::min(sweep.top, here.y);
      sweep.bottom = std::max(sweep.bottom, here.y);
      if (device != nullptr && dot.texture != nullptr) {
        dot.SetColor(kTracerTint);
        DrawBlended(dot, 2.0f * static_cast<float>(here.x) - 16,
                    2.0f * static_cast<float>(here.y) - 16, 32, 32, alpha);
        dot.SetColor(0xFFFFFF);
      }
      if (here == sweep.home) {
        t.active = false;
        break;
      }
      // Straight on while the line goes on, else round the corner: left
      // before right, up before down.
      const bool vertical = t.dir == kDirUp || t.dir == kDirDown;
      int next = 0;
      for (const int d : {t.dir, vertical ? kDirLeft : kDirUp, vertical ? kDirRight : kDirDown}) {
        if (Walkable(field, StepCell(here, d))) {
          next = d;
          break;
        }
      }
      if (next == 0) {
        t.active = false;  // a dead end: this dot is done
        break;
      }
      t.dir = next;
      here = StepCell(here, next);
      t.x = here.x;
      t.y = here.y;
    }
    anyActive = anyActive || t.active;
  }
  sweep.running = anyActive;
  return !anyActive;
}

void CaptureGame::FinishClearSweep() {
  field.cells.fill(kCellClaimed);
  StartFragments(sweep.left, sweep.top, sweep.right, sweep.bottom);
  hudOffset = 0;
  RenderFieldPicture();
  for (ItemSlot& item : stage.items) item.present = false;
}
