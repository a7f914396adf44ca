// Each frame's layer transitions and drawing: the background's cross-fade
// and scroll, the characters' slides, changes, fades and turns.
#include <algorithm>
#include <cmath>

#include "saved/SystemData.h"
#include "script/ScriptPlay.h"

// A null wave selects the plain Draw. The callers below hand on the same pointer for both pictures
// of a transition, so the old and the new one ripple alike.
void ScriptPlay::DrawLayerPicture(TiledPicture& picture, float x, float y, const RasterWave* wave) {
  if (wave != nullptr) {
    picture.DrawWaved(device, x, y, *wave);
  } else {
    picture.Draw(device, x, y);
  }
}

// Advances the background's transition and draws it in one pass, so each call takes another step.
// Fade, wipe and scroll are tried in that order; one still running draws both buffers and returns.
// One that ends flips `current`, clears effectBusy and falls through, so the new picture can be
// drawn whole in the same frame.
void ScriptPlay::DrawBackgroundAt(float ox, float oy, const RasterWave* wave) {
  BackgroundLayer& bg = background;
  if (bg.fadeActive) {
    if (!confirmOpen && !inGameMenuOpen)
      bg.fadeRemaining = std::max(0, bg.fadeRemaining - EffectStepMs());
    if (bg.fadeRemaining <= 0) {
      bg.fadeActive = false;
      bg.current ^= 1;
      bg.buffers[1].SetAlpha(bg.current == 0 ? 0 : 255);
      effectBusy = false;
    } else {
      // Buffer 1 is drawn on top, so only its alpha moves, whichever way the fade goes. With a
      // fadeRate of 0.255 and 400 ms left, `faded` is 102: buffer 1 gets about 102 as the old
      // picture, or about 153 as the new one.
      const float faded = static_cast<float>(bg.fadeRemaining) * bg.fadeRate;
      bg.buffers[1].SetAlpha(Clamp255(bg.current == 1 ? faded : 255.0f - faded));
      DrawLayerPicture(bg.buffers[0], ox, oy, wave);
      DrawLayerPicture(bg.buffers[1], ox, oy, wave);
      return;
    }
  }
  if (bg.wipeActive) {
    const int32_t step = EffectStepMs();
    // The drop loses its fraction: 16 ms at a rate of 0.3 gives 4.8, so the cells fall by 4.
    // wipeCells needs an entry for each tile of the old picture; a cell above 255 stays opaque
    // until it has fallen below that.
    const float drop =
        static_cast<float>(static_cast<int64_t>(static_cast<float>(step) * bg.wipeRate));
    bg.wipeRemaining -= step;
    if (bg.wipeRemaining < 0) {
      bg.wipeActive = false;
      bg.current ^= 1;
      bg.buffers[bg.current].SetAlpha(255);
      effectBusy = false;
    } else {
      TiledPicture& oldPicture = bg.buffers[bg.current];
      for (size_t k = 0; k < oldPicture.Tiles().size(); ++k) {
        bg.wipeCells[k] -= drop;
        oldPicture.SetTileAlpha(k, Clamp255(bg.wipeCells[k]));
      }
      DrawLayerPicture(bg.buffers[bg.current ^ 1], ox, oy, wave);
      DrawLayerPicture(oldPicture, ox, oy, wave);
      return;
    }
  }
  if (bg.scrollActive) {
    const bool vertical = bg.scrollDirection <= 1;
    const float distance = vertical ? 600.0f : 800.0f;
    if (!confirmOpen && !inGameMenuOpen) {
      int32_t step = EffectStepMs();
      // Without sync only the doubling applies: a scroll the script does not
      // wait for runs at its own pace.
      if (step == kEffectJump && !scrollSync) step = frameMs;
      const float advance =
          step == kEffectJump ? distance : static_cast<float>(step) * bg.scrollSpeed;
      bg.scrollProgress = std::min(distance, bg.scrollProgress + advance);
    }
    if (bg.scrollProgress >= distance) {
      bg.scrollActive = false;
      bg.current ^= 1;
      scrollPending = false;
      effectBusy = false;
    } else {
      // The new picture follows the old one edge to edge. For direction 0 with p at 150, the old
      // one is drawn at oy - 150 and the new one at oy + 450.
      const float p = bg.scrollProgress;
      TiledPicture& oldPicture = bg.buffers[bg.current];
      TiledPicture& newPicture = bg.buffers[bg.current ^ 1];
      switch (bg.scrollDirection) {
        case 0:
          DrawLayerPicture(oldPicture, ox, oy - p, wave);
          DrawLayerPicture(newPicture, ox, oy + 600.0f - p, wave);
          break;
        case 1:
          DrawLayerPicture(oldPicture, ox, oy + p, wave);
          DrawLayerPicture(newPicture, ox, oy + p - 600.0f, wave);
          break;
        case 2:
          DrawLayerPicture(oldPicture, ox - p, oy, wave);
          DrawLayerPicture(newPicture, ox + 800.0f - p, oy, wave);
          break;
        default:
          DrawLayerPicture(oldPicture, ox + p, oy, wave);
          DrawLayerPicture(newPicture, ox + p - 800.0f, oy, wave);
          break;
      }
      return;
    }
  }
  DrawLayerPicture(bg.buffers[bg.current], ox, oy, wave);
}

namespace {

// One frame of a slot's slide; true when it has reached its end point.
bool AdvanceSlide(CharacterSlot& c, uint32_t now, bool jump, bool doubled) {
  // The place comes from the time since the start, not from summed steps. A 500 ms slide from x 0
  // to 300, doubled and 100 ms in, has e at 200, t at 0.4 and x at 120. A length of 0 or less ends
  // before the division.
  int64_t e = static_cast<int64_t>(now - c.slideStart);
  if (jump) {
    e = c.slideLength;
  } else if (doubled) {
    e *= 2;
  }
  if (c.slideLength <= 0 || e >= c.slideLength) {
    c.x = c.endX;
    c.y = c.endY;
    return true;
  }
  const float t = static_cast<float>(e) / static_cast<float>(c.slideLength);
  c.x = c.startX + t * (c.endX - c.startX);
  c.y = c.startY + t * (c.endY - c.startY);
  return false;
}

}  // namespace

// Moves slides, changes, fades and turns on before drawing, so the frame shows their new state.
// Each kind clears its own active flag and effectBusy only when all its slots are done.
void ScriptPlay::DrawCharactersAt(float ox, float oy, const RasterWave* wave) {
  const int32_t step = EffectStepMs();

  if (chrSlideActive) {
    bool allDone = true;
    const bool doubled = !endingMode && systemRecord.effectSpeed == 1;
    for (CharacterSlot& c : characters) {
      if (c.sliding && !AdvanceSlide(c, frameStartMs, step == kEffectJump, doubled))
        allDone = false;
    }
    // Slots that arrive early keep `sliding` until the last one is done, because the drawing below
    // uses c.x and c.y only while it is set.
    if (allDone) {
      for (CharacterSlot& c : characters) {
        if (!c.sliding) continue;
        c.sliding = false;
        if (c.slideOut) {
          // The slot turns to its other buffer, just emptied, so the picture that slid out does
          // not reappear at the standing place.
          c.buffers[c.current ^ 1].Clear(layerStaging);
          c.current ^= 1;
          c.slideOut = false;
        }
      }
      chrSlideActive = false;
      effectBusy = false;
    }
  }

  if (chrChangeActive) {
    bool allDone = true;
    for (CharacterSlot& c : characters) {
      if (!c.changing) continue;
      TiledPicture& oldPicture = c.buffers[c.current];
      TiledPicture& newPicture = c.buffers[c.current ^ 1];
      // The new picture fades in over the old one first, and only then does the old one fade out
      // beneath it. With no second phase the slot finishes as soon as the first ends. Each slot
      // flips by itself, without waiting for the others.
      if (c.changePhase1 > 0) {
        c.changePhase1 = std::max(0, c.changePhase1 - step);
        newPicture.SetAlpha(Clamp255(255.0f - static_cast<float>(c.changePhase1) * c.changeRate1));
        if (c.changePhase1 > 0 || c.changePhase2 > 0) {
          allDone = false;
          continue;
        }
      } else if (c.changePhase2 > 0) {
        c.changePhase2 = std::max(0, c.changePhase2 - step);
        oldPicture.SetAlpha(Clamp255(static_cast<float>(c.changePhase2) * c.changeRate2));
        if (c.changePhase2 > 0) {
          allDone = false;
          continue;
        }
      }
      c.changing = false;
      newPicture.SetAlpha(255);
      oldPicture.SetAlpha(0);
      c.current ^= 1;
    }
    if (allDone) {
      chrChangeActive = false;
      effectBusy = false;
    }
  }

  if (chrFadeActive) {
    bool allDone = true;
    for (CharacterSlot& c : characters) {
      if (!c.fading) continue;
      c.fadeElapsed = step == kEffectJump ? c.fadeLength : c.fadeElapsed + step;
      const float e = static_cast<float>(std::min(c.fadeElapsed, c.fadeLength));
      // The rate carries the sign, so a fade-out needs a negative one: at -0.51 and 200 ms the
      // alpha is 255 - 102 = 153.
      c.fadeAlpha = Clamp255(c.fadeOut ? 255.0f + c.fadeRate * e : c.fadeRate * e);
      if (c.fadeElapsed >= c.fadeLength) {
        c.fadeAlpha = c.fadeOut ? 0 : 255;
        c.fading = false;
        if (c.fadeOut) c.visible = false;
      } else {
        allDone = false;
      }
      c.buffers[c.current].SetAlpha(c.fadeAlpha);
      // The animation can show either buffer of a slot, so both take the fade's alpha while it
      // plays.
      if (animation.playing) c.buffers[c.current ^ 1].SetAlpha(c.fadeAlpha);
    }
    if (allDone) {
      chrFadeActive = false;
      effectBusy = false;
    }
  }

  if (chrTurnActive) {
    bool allDone = true;
    for (CharacterSlot& c : characters) {
      if (!c.turning) continue;
      c.turnProgress =
          step == kEffectJump ? c.turnLength : std::min(c.turnLength, c.turnProgress + step);
      // Both pictures change at once here: 200 ms into a turn of 1000, the new one has 51 and the
      // old one 204. A length of 0 counts as finished, which also avoids dividing by it.
      const int in = c.turnLength <= 0 ? 255
                                       : Clamp255(static_cast<float>(c.turnProgress) * 255.0f /
                                                  static_cast<float>(c.turnLength));
      c.buffers[c.current].SetAlpha(255 - in);
      c.buffers[c.current ^ 1].SetAlpha(in);
      if (c.turnProgress < c.turnLength) allDone = false;
    }
    if (allDone) {
      for (CharacterSlot& c : characters) {
        if (!c.turning) continue;
        c.turning = false;
        c.current ^= 1;
        c.buffers[c.current].SetAlpha(255);
        c.buffers[c.current ^ 1].SetAlpha(0);
      }
      chrTurnActive = false;
      effectBusy = false;
    }
  }

  for (int i = 0; i < kCharacterSlots; ++i) {
    CharacterSlot& c = characters[i];
    if (animation.playing && i >= 1) {
      // The animation shows its entry's picture in place of slots B and C.
      int slot = 0, buffer = 0;
      if (i != 1 || !animation.CurrentPicture(&slot, &buffer)) continue;
      CharacterSlot& shown = characters[slot];
      const float x =
          static_cast<float>(kStandingX[std::clamp(shown.place, 0, kStandingPlaces - 1)]);
      DrawLayerPicture(shown.buffers[buffer & 1], x + ox, oy, wave);
      continue;
    }
    if (!c.visible) continue;
    float x = static_cast<float>(kStandingX[std::clamp(c.place, 0, kStandingPlaces - 1)]);
    float y = 0.0f;
    if (c.sliding) {
      // Whole pixels: tiles at fractional places would sample their
      // neighbours in the texture and show seams.
      x = std::round(c.x);
      y = std::round(c.y);
    }
    x += ox;
    y += oy;
    DrawLayerPicture(c.buffers[c.current], x, y, wave);
    // `current` names the old picture until the change or turn ends, so the new one is drawn over
    // it.
    if (c.changing || c.turning) DrawLayerPicture(c.buffers[c.current ^ 1], x, y, wave);
  }
}
