// The marker's pieces that need no game: what it reads from the pad each
// step, what it asks the rest of the round to do (sounds, voices,
// explosions), and the items that stop a cut. CaptureGame runs the
// steps themselves (CaptureMarker.cpp).
#pragma once

#include <array>
#include <span>

#include "capture/CaptureField.h"
#include "capture/StageFile.h"

// The marker's start: the top-left corner of the border.
constexpr int kMarkerStartX = kBorderLeft;
constexpr int kMarkerStartY = kBorderTop;
// One step of the marker is always 2 cells, so it stays on odd cells.
constexpr int kMarkerStride = 2;
// Every position reached while cutting, so the marker can run back.
constexpr int kRetreatCapacity = 10000;

// The miss sequence: explosions every 200 ms for a little over 2 seconds.
constexpr int kMissTickMs = 200;
constexpr int kMissExplodeMs = 2000;
constexpr int kMissExplosionSize = 32;  // pixels, square

// The pad as one step sees it: the four directions and the two cut buttons,
// held this frame.
struct MarkerInput {
  bool up = false;
  bool down = false;
  bool left = false;
  bool right = false;
  bool decide = false;
  bool cancel = false;
};

// The pushed direction: up wins over down, down over left, left over right;
// 0 for none.
int ReadDirection(const MarkerInput& input);

// True when a step from `marker` in `dir` into open cells runs into a present
// kind-0 item: the item's square (its cell +-8) overlaps, strictly, the
// rectangle reaching 8 cells ahead of the marker and 4 to the sides and back.
bool StepBlocked(Cell marker, int dir, std::span<const ItemSlot> items);

// What the marker asked for since the round last took its events: the sound
// and voice players and the explosions belong to others, and
// tests read them here. Counters only grow; the owner clears the record once
// it has acted.
struct MarkerEvents {
  static constexpr int kExplosionCapacity = 16;

  int cutSounds = 0;         // "SOUND\kiri.wav": a new position of a cut
  int missTickSounds = 0;    // "SOUND\butukari.wav": a tick of the miss sequence
  int hitSoundRestarts = 0;  // sound effect 15 stopped and played again
  int hitVoices = 0;         // stage voice 8
  int captureStarts = 0;     // a side was chosen: the capture animation is to start
  // Pixels at which 32 x 32 explosions are to be placed; beyond the capacity
  // they are dropped (one comes per 200 ms, far fewer than a round takes).
  std::array<Cell, kExplosionCapacity> explosions{};
  int explosionCount = 0;

  void AddExplosion(Cell pixel) {
    if (explosionCount < kExplosionCapacity) explosions[explosionCount++] = pixel;
  }
};
