#include "capture/CaptureMarker.h"

#include <algorithm>

#include "capture/CaptureGame.h"
#include "resources/Log.h"

namespace {

// The item kind that stops cuts, and how far its square reaches from its cell.
constexpr int kBlockingItemKind = 0;
constexpr int kItemReach = 8;

// A cell rectangle; overlaps are strict, so touching edges do not block.
struct CellRect {
  int left, top, right, bottom;
  bool Overlaps(const CellRect& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

CellRect StepRect(Cell c, int dir) {
  switch (dir) {
    case kDirUp: return {c.x - 4, c.y - 8, c.x + 4, c.y + 4};
    case kDirDown: return {c.x - 4, c.y - 4, c.x + 4, c.y + 8};
    case kDirRight: return {c.x - 4, c.y - 4, c.x + 8, c.y + 4};
    case kDirLeft: return {c.x - 8, c.y - 4, c.x + 4, c.y + 4};
    default: return {c.x, c.y, c.x, c.y};
  }
}

int Opposite(int dir) {
  switch (dir) {
    case kDirUp: return kDirDown;
    case kDirDown: return kDirUp;
    case kDirRight: return kDirLeft;
    case kDirLeft: return kDirRight;
    default: return 0;
  }
}

// The sides the border walk looks to at a corner, first and second.
int FirstSide(int dir) { return dir == kDirUp || dir == kDirDown ? kDirLeft : kDirUp; }
int SecondSide(int dir) { return dir == kDirUp || dir == kDirDown ? kDirRight : kDirDown; }

}  // namespace

int ReadDirection(const MarkerInput& input) {
  if (input.up) return kDirUp;
  if (input.down) return kDirDown;
  if (input.left) return kDirLeft;
  if (input.right) return kDirRight;
  return 0;
}

bool StepBlocked(Cell marker, int dir, std::span<const ItemSlot> items) {
  const CellRect step = StepRect(marker, dir);
  for (const ItemSlot& item : items) {
    if (!item.present || item.kind != kBlockingItemKind) continue;
    const CellRect square{item.x - kItemReach, item.y - kItemReach, item.x + kItemReach,
                          item.y + kItemReach};
    if (step.Overlaps(square)) return true;
  }
  return false;
}

MarkerInput CaptureGame::ReadMarkerInput() {
  MarkerInput in;
  if (host == nullptr) return in;
  in.up = host->IsActionHeld(ACTION_UP, 0);
  in.down = host->IsActionHeld(ACTION_DOWN, 0);
  in.left = host->IsActionHeld(ACTION_LEFT, 0);
  in.right = host->IsActionHeld(ACTION_RIGHT, 0);
  in.decide = host->IsActionHeld(ACTION_DECIDE, 0);
  in.cancel = host->IsActionHeld(ACTION_CANCEL, 0);
  return in;
}

void CaptureGame::ResetMarker() {
  markerX = kMarkerStartX;
  markerY = kMarkerStartY;
  markerDir = 0;
  borderDir = 0;
  cutting = false;
  lastMarked = {markerX, markerY};
  trail.Clear();
  retreatIndex = 0;
  retreating = false;
  dying = false;
  missPhase = 0;
  missElapsedMs = 0;
  missTickMs = 0;
  captureRunning = false;
}

void CaptureGame::PlayerStep(const MarkerInput& input, std::span<const ItemSlot> items) {
  if (playStopped || inputFrozen) {
    if (retreating) RetreatStep();
    return;
  }
  if (retreating) {
    RetreatStep();
    return;
  }
  if (trail.count >= kTrailCapacity) {
    // Only a cut needs its corners. Walking the border also adds points (a
    // push that cannot be taken adds one a step), but a cut restarts the
    // trail, so those are dropped without costing a life or moving the
    // marker back to where the points began.
    if (cutting) MissCancelCut();
    trail.Clear();
  }

  bool held = false;
  if (gameState == 0) {
    if (input.decide || input.cancel) {
      held = true;
    } else if (cutting) {
      retreating = true;  // from the next step; this one still runs, not held
    }
  }

  int dir = ReadDirection(input);
  if (cutting && dir == 0) dir = markerDir;  // a cut keeps going on its own
  const Cell here{markerX, markerY};

  if (!cutting && held && dir != 0) {
    trail.Clear();
    trail.Append(here);
    lastMarked = here;
  }

  if (cutting) {
    const int back = Opposite(markerDir);
    field.Set(StepCell(here, back, 1), kCellCut);
    field.Set(StepCell(here, back, 2), kCellCut);
    field.Set(here, kCellCut);
    if (here != lastMarked) {
      if (retreatIndex >= kRetreatCapacity) {
        // Nothing could run this cut back: it goes the way of an overlong
        // trail.
        Log(kLogFailure, "The cut is longer than the retreat stack holds; it is abandoned");
        MissCancelCut();
        trail.Clear();
        return;
      }
      lastMarked = here;
      retreatStack[static_cast<size_t>(retreatIndex++)] = here;
      ++markerEvents.cutSounds;
    }
  }

  if (dir == 0) return;
  const Cell ahead = StepCell(here, dir, kMarkerStride);
  // The grid's hard edge; with the marker on odd cells this is exactly one
  // step short of leaving the grid.
  if (!CaptureField::Inside(ahead.x, ahead.y)) return;

  if (markerDir != dir) trail.Append(here);  // also when the move then fails

  const auto moveTo = [this](Cell c, int d) {
    markerX = c.x;
    markerY = c.y;
    markerDir = d;
  };
  const uint8_t aheadCell = field.At(ahead);

  if (!held) {
    if (cutting) return;  // the retreat takes over from the next step
    if (aheadCell == kCellBorder) {
      moveTo(ahead, dir);
      borderDir = dir;
    }
    // At a corner the border goes on to a side: follow it the way it was
    // last turned, or turn now when going on straight was what was pushed.
    for (const int side : {FirstSide(dir), SecondSide(dir)}) {
      const Cell next = StepCell({markerX, markerY}, side, kMarkerStride);
      if (field.At(next) != kCellBorder) continue;
      if (borderDir == dir) borderDir = side;
      if (borderDir == side) moveTo(next, side);
    }
    return;
  }

  if (!cutting) {
    if (aheadCell == kCellOpen && !StepBlocked(here, dir, items)) {
      field.Set(here, kCellCut);
      cutting = true;
      retreatIndex = 0;
      moveTo(ahead, dir);
      cutStartDir = dir;
      if (dir == kDirLeft) field.Set(ahead, kCellCut);
    } else if (aheadCell == kCellBorder) {
      moveTo(ahead, dir);
      borderDir = dir;
    }
    return;
  }

  if (aheadCell == kCellOpen && !StepBlocked(here, dir, items)) {
    moveTo(ahead, dir);
    return;
  }
  if (aheadCell != kCellBorder) return;  // claimed, or the cut itself: stand still
  // The trail must take the cut's end; when it is full the marker waits, and
  // the next step abandons the overlong cut.
  if (trail.count >= kTrailCapacity) return;
  field.Set(StepCell(here, dir, 1), kCellCut);
  field.Set(ahead, kCellCut);
  moveTo(ahead, dir);
  lastCutDir = dir;
  trail.Append(ahead);
  if (ChooseSide()) {
    captureRunning = true;
    ++markerEvents.captureStarts;
    StartCaptureAnimation();
    return;
  }
  // The border could not be walked (logged by the solver): the cut is taken
  // back, and its end, which was border before it arrived, is border again.
  CancelCut();
  field.Set(ahead, kCellBorder);
  retreatIndex = 0;
}

void CaptureGame::RetreatStep() {
  const Cell here{markerX, markerY};
  for (const Cell c : {here, StepCell(here, kDirUp), StepCell(here, kDirDown),
                       StepCell(here, kDirRight), StepCell(here, kDirLeft)}) {
    if (field.At(c) == kCellCut) field.Set(c, kCellOpen);
  }
  --retreatIndex;
  if (retreatIndex >= 0) {
    const Cell back =
        retreatStack[static_cast<size_t>(std::min(retreatIndex, kRetreatCapacity - 1))];
    markerX = back.x;
    markerY = back.y;
    return;
  }
  retreatIndex = 0;
  retreating = false;
  CancelCut();
}

void CaptureGame::CancelCut() {
  const Cell here{markerX, markerY};
  trail.Append(here);  // a full trail cannot take it; the box below still does
  cutting = false;
  RemoveAllSparks();  // nothing left for them to run on
  const auto [left, top, right, bottom] = trail.Bounds(here);
  for (int x = left; x <= right; ++x) {
    uint8_t* column = field.Column(x);
    for (int y = top; y <= bottom; ++y) {
      if (column[y] == kCellCut) column[y] = kCellOpen;
    }
  }
  const Cell start = trail.Start();
  field.Set(start, kCellBorder);
  if (CaptureField::Inside(start.x, start.y)) {
    markerX = start.x;
    markerY = start.y;
  }
}

void CaptureGame::MissCancelCut() {
  if (captureRunning) return;  // the capture goes on and the miss costs nothing
  CancelCut();                 // the sparks go with the cut
  --lives;
  retreating = false;
  retreatIndex = 0;
}

void CaptureGame::PlayerHit() {
  if (dying) return;
  dying = true;
  missPhase = 0;
  missElapsedMs = 0;
  missTickMs = 0;
  powerLevel = 0;
  enemiesFrozen = true;
  ++markerEvents.hitSoundRestarts;
  ++markerEvents.hitVoices;
}

void CaptureGame::MissSequenceStep(int elapsedMs, MainRandom& random) {
  missElapsedMs += elapsedMs;
  if (missPhase == 0) {
    missTickMs += elapsedMs;
    if (missTickMs > kMissTickMs) {
      missTickMs %= kMissTickMs;
      ++markerEvents.missTickSounds;
      // Scattered round the marker, in steps of 5 cells.
      const int r = random.Next();
      const int r2 = random.Next();
      markerEvents.AddExplosion(
          {2 * (markerX + 5 * (r % 5)) - 25, 2 * (markerY + 5 * (r2 % 5)) - 25});
    }
    if (missElapsedMs > kMissExplodeMs) {
      missPhase = 1;
      missElapsedMs %= 1000;
    }
    return;
  }
  MissCancelCut();
  RemoveAllSparks();
  dying = false;
  enemiesFrozen = false;
}
