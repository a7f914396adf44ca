// The arithmetic of the screen-wide effects, one frame at a time.
#include "script/Effects.h"

#include <cmath>

void FillWipeCells(int kind, int32_t ms, float cells[kCellRows][kCellCols], float* rate) {
  // A length of zero or less counts as 1 ms, which keeps the division below valid.
  const float length = static_cast<float>(ms > 0 ? ms : 1);
  const bool page = kind == kPageIn || kind == kPageOut;
  const bool in = kind == kWipeIn || kind == kPageIn;
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellCols; ++c) {
      // The middle band sweeps the other way from the outer two.
      const int band = (r >= 12 && r <= 25) ? c : 49 - c;
      const int order = page ? 10 * c + 10 * r : 10 * band;
      // An "in" cell starts at 255 or more and falls; an "out" cell starts at 0 or less and rises.
      // The order value is thus the delay before a cell begins to change on screen.
      cells[r][c] = static_cast<float>(in ? order + 255 : -order);
    }
  }
  *rate = (page ? 1135.0f : 755.0f) / length;
}

void ScreenEffects::Reset() { *this = ScreenEffects{}; }

void ScreenEffects::StartColourFade(int kind, int32_t ms) {
  overlayActive = true;
  overlayHolding = false;
  overlayKind = kind;
  const bool white = kind == kWhiteIn || kind == kWhiteOut;
  if (ms > 0) {
    // The fade ends at level 256. Over 1000 ms black gets there at about 1000 and white, with its
    // slightly lower rate, at about 1004.
    overlayRate = (white ? 255.0f : 256.0f) / static_cast<float>(ms);
    overlayProgress = 0.0f;
  } else {
    // No length: the first frame is the last.
    overlayRate = 256.0f;
    overlayProgress = 1.0f;
  }
}

void ScreenEffects::StartWipe(int kind, int32_t ms) {
  overlayActive = true;
  overlayHolding = false;
  overlayKind = kind;
  FillWipeCells(kind, ms, cells, &cellRate);
  cellRemaining = static_cast<float>(ms);
}

void ScreenEffects::StartQuake(int direction, int32_t ms) {
  quakeActive = true;
  quakeDirection = direction;
  quakeLength = ms;
  quakeFrequency = 20;
  quakeElapsed = 0;
}

void ScreenEffects::StartRaster(bool background, bool characters, float s, float b, int32_t ms,
                                float d) {
  // A target already waving stays on when the other one starts, but both share the newest wave
  // values.
  rasterBackground = rasterBackground || background;
  rasterCharacters = rasterCharacters || characters;
  rasterS = s;
  rasterB = b;
  rasterD = d;
  rasterRemaining = static_cast<float>(ms);
  rasterAmplitude = 0.0f;
}

int ScreenEffects::FadeLevel() const {
  const float level = overlayProgress * overlayRate;
  // Capped before the cast: after a jump of kEffectToEnd the product can exceed what an int holds.
  return level >= 1e9f ? 1000000000 : static_cast<int>(level);
}

int ScreenEffects::FadeAlpha() const {
  const int level = FadeLevel();
  const bool out = overlayKind == kWhiteOut || overlayKind == kBlackOut;
  int a = out ? level : 255 - level;
  if (a < 0) a = 0;
  if (a > 255) a = 255;
  return a;
}

EffectEnd ScreenEffects::UpdateOverlay(int32_t advanceMs) {
  if (!overlayActive || overlayHolding) return EffectEnd::kRunning;
  if (overlayKind <= kBlackOut) {
    // The level is tested before the time is added, so the call that reaches 256 still reports
    // kRunning. DrawOverlay can then draw the final alpha once before the end is reported.
    if (FadeLevel() < 256) {
      overlayProgress += static_cast<float>(advanceMs);
      return EffectEnd::kRunning;
    }
    if (overlayKind == kWhiteIn || overlayKind == kBlackIn) {
      overlayActive = false;
    } else {
      overlayHolding = true;
    }
    return EffectEnd::kEnded;
  }
  const bool in = overlayKind == kWipeIn || overlayKind == kPageIn;
  const float step = static_cast<float>(advanceMs) * cellRate * (in ? -1.0f : 1.0f);
  for (auto& row : cells) {
    for (float& v : row) v += step;
  }
  cellRemaining -= static_cast<float>(advanceMs);
  if (cellRemaining >= 0.0f) return EffectEnd::kRunning;
  if (in) {
    overlayActive = false;
    return EffectEnd::kEnded;
  }
  // The screen stays black as after a black fade-out.
  overlayKind = kBlackOut;
  // Rate times progress is 256, which FadeAlpha clamps to 255: full black.
  overlayRate = 256.0f;
  overlayProgress = 1.0f;
  overlayHolding = true;
  return EffectEnd::kOutEnded;
}

bool ScreenEffects::UpdateQuake(int32_t advanceMs) {
  if (!quakeActive) return false;
  const int32_t e = quakeElapsed;
  const int32_t length = quakeLength;
  // Also keeps the divisions below valid, since past this point the length is greater than zero.
  if (e >= length || advanceMs >= kEffectToEnd) {
    quakeActive = false;
    quakeOffset[0] = quakeOffset[1] = 0;
    return true;
  }
  // Whole steps from 0 to 39 over the quake, used as radians. With length 1000 and 250 elapsed, k
  // is 10, the fall-off 0.75 and the offset -5.
  const int64_t k = (static_cast<int64_t>(e) * quakeFrequency * 360 / length) / 180;
  const double fall = 1.0 - static_cast<double>(e) / static_cast<double>(length);
  const int offset = static_cast<int>(fall * std::cos(static_cast<double>(k)) * 8.0);
  quakeOffset[0] = quakeDirection == 1 ? offset : 0;
  quakeOffset[1] = quakeDirection == 0 ? offset : 0;
  const int64_t next = static_cast<int64_t>(e) + advanceMs;
  // Held at the length, so the next call ends the quake.
  quakeElapsed = next > length ? length : static_cast<int32_t>(next);
  return false;
}

bool ScreenEffects::UpdateRaster(int32_t frameMs, bool toEnd) {
  if (!rasterBackground && !rasterCharacters) return false;
  const float ms = static_cast<float>(frameMs);
  // Each frame adds a share of rasterB, so the full 1000 x rasterB takes about 10000 ms whatever
  // its size; a shorter raster ends before that.
  if (1000.0f * rasterB > std::fabs(rasterAmplitude)) rasterAmplitude += rasterB * ms * 0.1f;
  rasterRemaining -= toEnd ? static_cast<float>(kEffectToEnd) : ms;
  if (rasterRemaining >= 0.0f) return false;
  rasterBackground = rasterCharacters = false;
  rasterAmplitude = 0.0f;
  return true;
}
