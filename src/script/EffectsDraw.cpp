// The screen-wide effects in the script scene: their per-frame updates and
// their drawing over the scene. What their ends do to the scene is the
// scene's business (ScriptScene.cpp).
#include "script/ScriptPlay.h"

namespace {

void EndEffect(ScriptPlay& adv) {
  adv.effectBusy = false;
  if (adv.scriptState == ScriptState::kEffectWait) adv.scriptState = ScriptState::kIdle;
}

// A cell beyond the grid's right or bottom edge reads as the nearest cell.
float CellAt(const ScreenEffects& e, int r, int c) {
  if (r >= kCellRows) r = kCellRows - 1;
  if (c >= kCellCols) c = kCellCols - 1;
  return e.cells[r][c];
}

}  // namespace

void ScriptPlay::DrawTileCells() {
  if (device == nullptr) return;
  cellSprite.SetPlain(0, 0, 16, 16);
  cellSprite.SetColor(0x000000);
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellCols; ++c) {
      const int a[4] = {Clamp255(effects.cells[r][c]), Clamp255(CellAt(effects, r, c + 1)),
                        Clamp255(CellAt(effects, r + 1, c)),
                        Clamp255(CellAt(effects, r + 1, c + 1))};
      if ((a[0] | a[1] | a[2] | a[3]) == 0) continue;
      for (int k = 0; k < 4; ++k) cellSprite.SetCornerAlpha(k, a[k]);
      cellSprite.Draw(device, static_cast<float>(c * 16), static_cast<float>(r * 16), 16, 16);
    }
  }
}

void ScriptPlay::DrawTileTransition(int32_t advanceMs) {
  if (!effects.overlayActive || effects.overlayKind < kWipeIn) return;
  DrawTileCells();
  const EffectEnd end = effects.UpdateOverlay(advanceMs);
  if (end != EffectEnd::kRunning) EndEffect(*this);
  if (end == EffectEnd::kOutEnded) EmptyScreenAfterWipe();
}

void ScriptPlay::UpdateQuake() {
  if (!effects.quakeActive || scriptState != ScriptState::kEffectWait) return;
  if (effects.UpdateQuake(EffectStepMs())) EndEffect(*this);
  layerOffsetX = static_cast<float>(effects.quakeOffset[0]);
  layerOffsetY = static_cast<float>(effects.quakeOffset[1]);
}

EffectEnd ScriptPlay::DrawOverlay() {
  const int dx = effects.quakeOffset[0];
  const int dy = effects.quakeOffset[1];
  if (effects.quakeActive && (dx != 0 || dy != 0) && device != nullptr) {
    blackSprite.SetPlain(0, 0, 800, 600);
    blackSprite.SetColor(0x000000);
    blackSprite.SetAlpha(255);
    if (effects.quakeDirection == 0) {
      blackSprite.Draw(device, 0, dy < 0 ? 600.0f + dy : 0.0f, 800, dy < 0 ? 32.0f : dy);
    } else {
      blackSprite.Draw(device, dx < 0 ? 800.0f + dx : 0.0f, 0, dx < 0 ? 32.0f : dx, 600);
    }
  }
  if (!effects.overlayActive) return EffectEnd::kRunning;
  if (effects.overlayKind <= kBlackOut) {
    const bool white = effects.overlayKind == kWhiteIn || effects.overlayKind == kWhiteOut;
    CSprite& s = white ? whiteSprite : blackSprite;
    const int alpha = effects.FadeAlpha();
    if (alpha > 0 && device != nullptr) {
      s.SetPlain(0, 0, 800, 600);
      s.SetColor(white ? 0xFFFFFF : 0x000000);
      s.SetAlpha(alpha);
      s.Draw(device, 0, 0, 800, 600);
    }
  } else {
    DrawTileCells();
  }
  const EffectEnd end = effects.UpdateOverlay(EffectStepMs());
  if (end != EffectEnd::kRunning) EndEffect(*this);
  return end;
}

void ScriptPlay::UpdateRaster() {
  // The wave keeps the plain frame time whatever the effect speed; holding
  // skip still ends it, like every other effect.
  if (effects.UpdateRaster(frameMs, skipHeld && !endingMode)) EndEffect(*this);
}

void ScriptPlay::StepAnimation() { animation.Step(frameStartMs); }

void ScriptPlay::ResetEffects() {
  effects.Reset();
  animation = Animation{};
  layerOffsetX = layerOffsetY = 0.0f;
}
