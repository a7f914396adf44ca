#include "capture/CaptureField.h"

#include <algorithm>
#include <cstring>

Cell StepCell(Cell c, int dir, int n) {
  switch (dir) {
    case kDirUp: return {c.x, c.y - n};
    case kDirDown: return {c.x, c.y + n};
    case kDirRight: return {c.x + n, c.y};
    case kDirLeft: return {c.x - n, c.y};
    default: return c;
  }
}

void CaptureField::ResetField() {
  // Claimed everywhere first; then the open inside and the border around it
  // are written column by column, which is how the grid is laid out.
  cells.fill(kCellClaimed);
  for (int x = kBorderLeft; x <= kBorderRight; ++x) {
    uint8_t* column = Column(x);
    if (x == kBorderLeft || x == kBorderRight) {
      std::memset(column + kBorderTop, kCellBorder, kBorderBottom - kBorderTop + 1);
    } else {
      column[kBorderTop] = kCellBorder;
      std::memset(column + kBorderTop + 1, kCellOpen, kBorderBottom - kBorderTop - 1);
      column[kBorderBottom] = kCellBorder;
    }
  }
  blockGrid.fill(kBlockUnclaimed);
}

int CaptureField::CountUnclaimedBlocks() const {
  return static_cast<int>(std::count(blockGrid.begin(), blockGrid.end(), kBlockUnclaimed));
}
