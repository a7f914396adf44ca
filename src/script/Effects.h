// Screen-wide effects of the script scene: the full-screen overlay (colour
// fades and tile wipes to or from black), the quake and the rasters. The
// state and its per-frame arithmetic live here, apart from drawing, so the
// curves can be checked without a device.
#pragma once

#include <cstdint>

#include "script/EffectStep.h"
#include "script/Layers.h"

// The 16 x 16 cell grid over the 800 x 600 screen.
constexpr int kCellCols = 50;
constexpr int kCellRows = 38;

// Overlay kinds.
enum OverlayKind {
  kWhiteIn = 0,
  kWhiteOut = 1,
  kBlackIn = 2,
  kBlackOut = 3,
  kWipeIn = 4,
  kWipeOut = 5,
  kPageIn = 6,
  kPageOut = 7,
};

// The starting cell values and the rate of a tile wipe of `kind` (4..7)
// lasting `ms`. The background's three-band wipe uses kWipeIn's values.
void FillWipeCells(int kind, int32_t ms, float cells[kCellRows][kCellCols], float* rate);

// What a frame's update of an effect asks its owner to do.
enum class EffectEnd { kRunning, kEnded, kOutEnded };

struct ScreenEffects {
  // Overlay.
  bool overlayActive = false;
  int overlayKind = 0;
  float overlayRate = 0.0f;
  float overlayProgress = 0.0f;
  // An "out" kind that has ended keeps the screen covered without running:
  // it must not end the effects that later commands start.
  bool overlayHolding = false;

  // Tile values of the wipe kinds 4..7.
  float cells[kCellRows][kCellCols] = {};
  float cellRate = 0.0f;
  float cellRemaining = 0.0f;

  // Quake.
  bool quakeActive = false;
  int quakeDirection = 0;  // 0 "ver", 1 "hor"
  int32_t quakeLength = 0;
  int32_t quakeFrequency = 20;
  int32_t quakeElapsed = 0;
  int32_t quakeOffset[2] = {0, 0};  // x, y in whole pixels

  // Raster.
  bool rasterBackground = false;
  bool rasterCharacters = false;
  float rasterS = 0.0f;          // degrees per tile row
  float rasterB = 0.0f;          // final amplitude in pixels
  float rasterAmplitude = 0.0f;  // thousandths of a pixel
  float rasterRemaining = 0.0f;  // milliseconds
  // Required with the command and kept, but the wave's row spacing stays s
  // for the whole effect: nothing drawn depends on it.
  float rasterD = 0.0f;

  // Everything off: no overlay, no quake, no raster.
  void Reset();

  void StartColourFade(int kind, int32_t ms);
  void StartWipe(int kind, int32_t ms);
  void StartQuake(int direction, int32_t ms);
  void StartRaster(bool background, bool characters, float s, float b, int32_t ms, float d);

  // The overlay's whole level (progress x rate) of a colour fade.
  int FadeLevel() const;
  // The alpha the overlay's sprite covers the screen with (kinds 0..3),
  // clamped to 0..255.
  int FadeAlpha() const;
  // One frame of a running colour fade or tile wipe by `advanceMs`
  // (EffectAdvanceMs). kEnded: an "in" kind ended (overlay off) or a colour
  // "out" ended (overlay held); kOutEnded: a tile "out" wipe ended and the
  // screen is to be emptied (the overlay already holds black).
  EffectEnd UpdateOverlay(int32_t advanceMs);
  // One quake frame: the offset for the elapsed time, then the time grows.
  // true when the quake has ended this frame (offset back to 0).
  bool UpdateQuake(int32_t advanceMs);
  // One raster frame after drawing; true when it ended this frame.
  bool UpdateRaster(int32_t frameMs, bool toEnd);
  // The horizontal shift in pixels of the top edge of tile row `row`.
  float RasterShift(int row) const { return Wave().Shift(row); }
  // The wave as the layers draw it.
  RasterWave Wave() const { return {rasterRemaining, rasterS, rasterAmplitude}; }
};
