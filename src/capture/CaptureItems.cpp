/*
 * Takes the stage's items once the field around them is claimed, and runs the coloured stars that
 * burst from them. ItemsStep walks the item slots each frame: a slot whose cell is claimed is
 * emptied and its effect goes straight into the game's shared state, such as lives, timers and
 * piece flags. It then draws the slot, so a taken item is seen one last time. SpawnSparkle fills
 * free entries of a fixed star pool, and SparklesStep ages, moves and draws them. Cells become
 * pixels by doubling.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "capture/CaptureGame.h"

namespace {

constexpr float kDegree = std::numbers::pi_v<float> / 180;
constexpr int kPhaseWrap = 1800;
constexpr int kBurstSparkles = 16;
constexpr int kSparkleLifeMs = 1280;
constexpr int kMaxPowerLevel = 5;
constexpr int kFirstPieceKind = 5;
constexpr int kFirstPieceVoice = 16;  // 16, 17, 18 for one, two, three pieces held

// clang-format off
constexpr uint32_t kSparkleColours[7] = {
    0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0xFFFF00, 0x00FFFF, 0xFFFFFF,
};
// clang-format on

// Stage files can set the time and the lives near the int range.
int SaturatingAdd(int value, int add) { return value > INT_MAX - add ? INT_MAX : value + add; }

// Extra lives have no item picture of their own and show the life icon,
// the marker's first picture; unknown kinds show nothing.
CSprite* ItemPicture(CaptureAssets& assets, int kind) {
  if (kind == 9) return &assets.markerFrames[0];
  if (kind < 0 || kind >= capture_sheet::kItemPictures) return nullptr;
  return &assets.items[static_cast<size_t>(kind)];
}

}  // namespace

void CaptureGame::ItemsStep() {
  MainRandom& random = MainRandomGenerator();
  bool pieceTaken = false;
  for (int n = 0; n < stage.itemCount; ++n) {
    ItemSlot& item = stage.items[static_cast<size_t>(n)];
    if (!item.present) continue;

    // Only the item's own centre cell counts, not the area its picture covers. Clearing present
    // first makes the effect happen once.
    if (field.At(item.x, item.y) == kCellClaimed) {
      item.present = false;
      for (int s = 0; s < kBurstSparkles; ++s) {
        const int r = random.Next();
        const int colour = random.Next() % 7;
        // Star 0 is small and slow (6.4 pixels, speed 1), star 15 large and fast (54.4 pixels,
        // speed 16), which pulls the burst apart as it rises.
        SpawnSparkle(static_cast<float>(2 * item.x + r % 16 - 8), static_cast<float>(2 * item.y),
                     static_cast<float>(s + 1), static_cast<float>(s + 2) * 0.1f, colour);
      }
      switch (item.kind) {
        case 1:
          powerLevel = std::min(powerLevel + 1, kMaxPowerLevel);
          PlaySe(10);
          PlayStageVoice(11);
          break;
        case 2:
          stopTime = true;
          // Adds to what is left, so a second item taken during the stop lengthens it.
          stopTimeMs += 5100;
          StopStageMusic();
          PlaySe(4, true);
          PlayStageVoice(13);
          break;
        case 3:
          speedUp = true;
          speedUpMs += 1000;
          PlaySe(5);
          PlayStageVoice(14);
          break;
        case 4:
          ExplodeAllEnemies();
          // The dead ones too: all wait the full time again.
          for (int e = 0; e < std::clamp(stage.enemyCount, 0, kEnemySlots); ++e)
            stage.enemies[static_cast<size_t>(e)].respawnTimerMs = 10000;
          PlaySe(1);
          PlayStageVoice(15);
          break;
        case 5:
        case 6:
        case 7:
          // Kinds 5, 6 and 7 map to flags 0, 1 and 2. A second piece of the same kind leaves the
          // count held unchanged.
          pieceFlags[static_cast<size_t>(item.kind - kFirstPieceKind)] = true;
          pieceTaken = true;
          PlaySe(9);
          break;
        case 8:
          timeLeftMs = SaturatingAdd(timeLeftMs, 10000);
          PlaySe(7);
          PlayStageVoice(12);
          break;
        case 9:
          lives = SaturatingAdd(lives, 1);
          PlaySe(8);
          break;
        default:  // kind 0 and unknown kinds: no effect
          break;
      }
    }

    // Taken or not, the item is drawn this frame.
    item.phase += 2 * frameMs;
    if (item.phase > kPhaseWrap) item.phase %= kPhaseWrap;
    // The phase wraps at 180 degrees, so from a start of 0 the sine stays in its positive half:
    // the picture swells from 32 to 36.8 pixels and back, about every 900 ms. Kind 0 keeps a fixed
    // size.
    const float side =
        item.kind == 0
            ? 32.0f
            : 32.0f * (0.15f * std::sin(static_cast<float>(item.phase) * 0.1f * kDegree) + 1);
    if (CSprite* picture = ItemPicture(assets, item.kind)) {
      DrawPicture(*picture, static_cast<float>(2 * item.x) - side / 2,
                  static_cast<float>(2 * item.y) - side / 2, side, side);
    }
  }

  // In a state from kBonus on, the flags stay set and the bonus starts on a later frame, once the
  // state is below it.
  if (pieceFlags[0] && pieceFlags[1] && pieceFlags[2] && gameState < CaptureState::kBonus) {
    gameState = CaptureState::kBonus;
    enemiesFrozen = true;
    bonusAngle = 0;
    bonusSpin = 0;
    bonusTimerMs = 5000;
    bonusRadius = 8000;
    pieceFlags = {};
    threePieceBonus = true;
  }
  if (pieceTaken) {
    // When the bonus has just started, the flags are already cleared, so held is 0 and no piece
    // voice plays.
    const int held = pieceFlags[0] + pieceFlags[1] + pieceFlags[2];
    if (held > 0) PlayStageVoice(kFirstPieceVoice + held - 1);
  }
}

// Uses the first entry whose life has run out; when the pool is full the star is dropped silently.
void CaptureGame::SpawnSparkle(float x, float y, float riseSpeed, float size, int colour) {
  for (Sparkle& s : sparkles) {
    if (s.lifeMs >= 1) continue;
    s = {.lifeMs = kSparkleLifeMs,
         .phase = MainRandomGenerator().Next() % 18 * 100,
         .size = size,
         .riseSpeed = riseSpeed,
         .x = x,
         .y = y,
         .colour = colour};
    return;
  }
}

void CaptureGame::SparklesStep() {
  for (Sparkle& s : sparkles) {
    if (s.lifeMs <= 0) continue;
    s.lifeMs -= frameMs;
    // Speed 16 rises 0.16 pixels a millisecond, about 205 pixels over a full life.
    s.y -= static_cast<float>(frameMs) * s.riseSpeed * 0.01f;
    s.phase += frameMs;
    if (s.phase > kPhaseWrap) s.phase %= kPhaseWrap;
    // A width through zero to negative mirrors the star, so it seems to spin.
    const float w = 32 * s.size * std::cos(static_cast<float>(s.phase) * 0.5f * kDegree);
    const float h = 32 * s.size;
    const uint32_t tint = kSparkleColours[s.colour >= 0 && s.colour < 7 ? s.colour : 6];
    DrawPicture(assets.star, s.x - w / 2, s.y - h / 2, w, h, s.lifeMs / 12, tint);
  }
}
