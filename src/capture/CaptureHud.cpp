#include <algorithm>
#include <cstdio>

#include "capture/CaptureGame.h"
#include "resources/CTexture.h"

namespace {

// Digit sets: A the time, B the score, C stage, round and lives.
constexpr int kSetTime = 0, kSetScore = 1, kSetCount = 2;

// The head-up display's layout, in pixels from the top of the strip.
constexpr int kBaseColumns = 50, kBaseRows = 10;
constexpr int kBlackColumns = 34, kBlackRows = 2;
constexpr int kZankiColumns = 8, kZankiRows = 3;
constexpr float kBarX = 133, kBarWidth = 522, kBarHeight = 32;
constexpr int kShownHpStep = 20;  // the red band shrinks this much a frame
constexpr int kIconRow = 12;
constexpr int kLowTimeVoice = 7;
constexpr int kLowTimeMs = 30000;

}  // namespace

void CaptureGame::DrawPicture(CSprite& sprite, float x, float y, float w, float h, int alpha,
                              uint32_t colour, int blend) {
  if (sprite.texture == nullptr || !sprite.texture->valid) return;
  sprite.SetAlpha(alpha);
  sprite.SetColor(colour);
  sprite.SetBlend(blend);
  sprite.Draw(device, x, y, w, h);
}

void CaptureGame::DrawHud() {
  const float top = static_cast<float>(hudOffset);
  // A row of `count` tiles from tile n on, the first at (x, y): tiles that
  // follow each other in the atlas as they do on the screen are drawn as
  // one picture, the same texels on the same pixels.
  const auto tiles = [&](int n, int count, float x, float y) {
    const auto at = [&](int k) -> CSprite& { return assets.hudTiles[static_cast<size_t>(n + k)]; };
    for (int i = 0; i < count;) {
      int run = 1;
      while (i + run < count && at(i + run).texture == at(i).texture &&
             at(i + run).texLeft == at(i + run - 1).texRight &&
             at(i + run).texTop == at(i).texTop && at(i + run).texBottom == at(i).texBottom)
        ++run;
      CSprite joined = at(i);
      joined.texRight = at(i + run - 1).texRight;
      DrawPicture(joined, x + 16.0f * static_cast<float>(i), top + y,
                  16.0f * static_cast<float>(run), 16);
      i += run;
    }
  };
  // A digit that has a picture: sets hold 0..9 only.
  const auto digit = [&](int set, int d, float x, float y, float w, float h) {
    if (d < 0 || d > 9) return;
    DrawPicture(assets.digits[static_cast<size_t>(10 * set + d)], x, top + y, w, h);
  };

  for (int j = 0; j < kBaseRows; ++j)
    tiles(kHudBaseFirstTile + kBaseColumns * j, kBaseColumns, 0, 16.0f * j);
  for (int j = 0; j < kZankiRows; ++j)
    tiles(kHudZankiFirstTile + kZankiColumns * j, kZankiColumns, 664, 8.0f + 16 * j);

  // HP bar: the lost HP shows as a red band that shrinks once every star
  // has arrived.
  if (boss.hp < boss.shownHp && starsInFlight == 0)
    boss.shownHp = std::max(boss.shownHp - kShownHpStep, boss.hp);
  if (boss.maxHp > 0) {
    // Kept within the bar: a negative width would draw to the left of it.
    const auto width = [&](int hp) {
      return std::clamp(kBarWidth * static_cast<float>(hp) / static_cast<float>(boss.maxHp), 0.0f,
                        kBarWidth);
    };
    CSprite& rect = assets.hpRect;
    rect.SetAlpha(255);
    rect.SetBlend(0);
    rect.SetColor(0xCC3300);
    rect.Draw(device, kBarX, top, width(boss.shownHp), kBarHeight);
    rect.SetColor(0x00FF00);
    rect.Draw(device, kBarX, top, width(boss.hp), kBarHeight);
  }
  for (int j = 0; j < kBlackRows; ++j)
    tiles(kHudBlackFirstTile + kBlackColumns * j, kBlackColumns, 128, 16.0f * j);

  char text[16];
  std::snprintf(text, sizeof text, "%09d", score);
  for (int i = 0; i < 9 && text[i] != '\0'; ++i)
    digit(kSetScore, text[i] - '0', 192.0f + 24 * i, 27, 24, 32);

  digit(kSetCount, stage.stageNumber, 485, 30, 32, 32);
  digit(kSetCount, stage.roundNumber, 613, 30, 32, 32);

  CSprite& lifeIcon = assets.markerFrames[0];
  if (lives < 5) {
    for (int i = 0; i < lives; ++i)
      DrawPicture(lifeIcon, 662.0f + 32 * (i % 4), top + kIconRow, 32, 32);
  } else {
    DrawPicture(lifeIcon, 680, top + kIconRow, 32, 32);
    DrawPicture(assets.stringsCell, 712, top + kIconRow, 32, 32);
    if (lives >= 10) {
      digit(kSetCount, lives / 10, 744, kIconRow, 32, 32);
      digit(kSetCount, lives % 10, 776, kIconRow, 32, 32);
    } else {
      digit(kSetCount, lives, 744, kIconRow, 32, 32);
    }
  }

  for (int k = 0; k < 3; ++k) {
    if (pieceFlags[static_cast<size_t>(k)])
      DrawPicture(assets.items[static_cast<size_t>(5 + k)], 768, top + 60.0f + 24 * k, 24, 24);
  }

  // The time: a pulse at every multiple of 30 seconds, then continuous
  // pulsing, quicker as the end nears, once less than 30 seconds are left.
  const int seconds = timeLeftMs / 1000;
  if (seconds % 30 == 0 && timePulse == 0) timePulse = 0.5f;
  if (timeLeftMs < kLowTimeMs) {
    if (lowTimeWarningArmed) {
      PlayStageVoice(kLowTimeVoice);
      lowTimeWarningArmed = false;
    }
    const float rate = timeLeftMs < 10000 ? 0.002f : timeLeftMs < 20000 ? 0.0015f : 0.001f;
    timePulse -= static_cast<float>(frameMs) * rate;
    if (timePulse < 0) timePulse = 0.5f;
  } else {
    timePulse = std::max(timePulse - 0.0005f * static_cast<float>(frameMs), 0.0f);
  }
  const float p = 32 * timePulse;
  std::snprintf(text, sizeof text, "%03d", seconds);
  for (int i = 0; i < 3 && text[i] != '\0'; ++i)
    digit(kSetTime, text[i] - '0', 32.0f * i + 10 - p / 2, 24 - p / 2, 32 + p, 64 + p);
}
