// The big letters of the intro (STAGE n, ROUND n) and of the endings
// (CLEAR, GAMEOVER, TIMEUP): their states of the round, drawing and motion.
#include <algorithm>
#include <cmath>

#include "capture/CaptureGame.h"

namespace {

using namespace CaptureState;

constexpr int kBlendAdd = 2;  // additive, weighted by the alpha
constexpr float kLetter = 64;
constexpr float kWordX = 192;  // STAGE's and ROUND's first letter
constexpr float kDigitX = 546;
constexpr float kStageY = 268;
// This is kStageY less 51.2, the distance STAGE rises in 256 ms at 0.2 pixels a millisecond.
// Change one and the word jumps when kIntroRoundDrop begins or ends.
constexpr float kStageRaisedY = 216.8f;
constexpr float kRoundY = 290;
constexpr int kWordLength = 5;  // STAGE, ROUND
constexpr int kClearCount = 6;
constexpr int kGameOverCount = 8;
constexpr int kTimeUpCount = 6;
constexpr int kIntroDigitSet = 3;   // set D
constexpr float kGravity = 0.098f;  // per frame
constexpr float kPi = 3.14159265358979f;

// Adding 10 before the second remainder keeps negative numbers in 0..9 (-3 gives 7), so the index
// built from it stays within its digit set.
int LastDigit(int n) { return ((n % 10) + 10) % 10; }
float SinDegrees(float degrees) { return std::sin(degrees * kPi / 180.0f); }
int Alpha(float value) { return Clamp255(value); }

}  // namespace

// Runs one frame of the intro, a chain of states from kIntroStageFadeIn to kIntroFallAway and then
// kPlay. Each case draws its own picture first and only then, if the timer has run out, prepares
// the data and timer of the next state; that way the frame of a change still shows the letters.
// The timer is only read and reloaded here, so the caller's side must count it down.
void CaptureGame::IntroStep() {
  auto& stageWord = assets.letters[kWordStage];
  auto& roundWord = assets.letters[kWordRound];
  CSprite& stageDigit =
      assets.digits[static_cast<size_t>(10 * kIntroDigitSet + LastDigit(stage.stageNumber))];
  CSprite& roundDigit =
      assets.digits[static_cast<size_t>(10 * kIntroDigitSet + LastDigit(stage.roundNumber))];
  // STAGE and its digit at height y.
  const auto drawStage = [&](float y, int letterAlpha, int digitAlpha, int blend) {
    for (int i = 0; i < kWordLength; ++i) {
      DrawBlended(stageWord[static_cast<size_t>(i)], kWordX + kLetter * static_cast<float>(i), y,
                  kLetter, kLetter, letterAlpha, blend);
    }
    DrawBlended(stageDigit, kDigitX, y, kLetter, kLetter, digitAlpha, blend);
  };
  const auto drawRound = [&](const float* offsets) {
    for (int i = 0; i < kWordLength; ++i) {
      DrawBlended(roundWord[static_cast<size_t>(i)], kWordX + kLetter * static_cast<float>(i),
                  kRoundY + offsets[i], kLetter, kLetter);
    }
    DrawBlended(roundDigit, kDigitX, kRoundY + offsets[kWordLength], kLetter, kLetter);
  };
  const bool ended = stateTimer <= 0;

  switch (gameState) {
    case kIntroStageFadeIn: {
      const int alpha = Alpha(256.0f - stateTimer / 2);
      drawStage(kStageY, alpha, alpha, 0);
      // The word fades in over the last 512 ms of the timer, but these two pictures only over the
      // last 256: with 300 ms left the word has alpha 106 and they still have 0.
      const int pictures = Alpha(256.0f - stateTimer);
      assets.coverQuad.SetAlpha(pictures);
      assets.revealQuad.SetAlpha(pictures);
      hudOffset = std::min(0, hudOffset + frameMs / 2);
      if (ended) {
        assets.coverQuad.SetAlpha(255);
        assets.revealQuad.SetAlpha(255);
        // Puts the strip exactly in place even if the steps above have not brought it to 0 by now.
        hudOffset = 0;
        gameState = kIntroStageFlash;
        stateTimer = 512;
      }
      break;
    }
    case kIntroStageFlash:
      drawStage(kStageY, 255, 255, 0);
      // The additive pass moves the glow from the letters to the digit: with 128 ms left the
      // letters get 64 and the digit 192.
      drawStage(kStageY, Alpha(stateTimer / 2), Alpha(256.0f - stateTimer / 2), kBlendAdd);
      if (ended) {
        gameState = kIntroStageShown;
        stateTimer = 512;
      }
      break;
    case kIntroStageShown:
      drawStage(kStageY, 255, 255, 0);
      if (ended) {
        for (int i = 0; i <= kWordLength; ++i) {
          // Offsets shrink by one pixel a millisecond, so the first letter arrives after 340 ms
          // and the digit, at 680, last. All must be at 0 within the 1024 ms of the drop, because
          // the next state draws ROUND without offsets.
          letters.offsets[static_cast<size_t>(i)] = 340.0f + 68.0f * static_cast<float>(i);
        }
        gameState = kIntroRoundDrop;
        stateTimer = 1024;
      }
      break;
    case kIntroRoundDrop: {
      // STAGE rises in the first 256 ms while ROUND comes up from below.
      const float rise = std::max(0.0f, 51.2f - 0.2f * (1024.0f - stateTimer));
      drawStage(kStageRaisedY + rise, 255, 255, 0);
      drawRound(letters.offsets.data());
      for (float& offset : letters.offsets) {
        offset = std::max(0.0f, offset - static_cast<float>(frameMs));
      }
      if (ended) {
        gameState = kIntroBothShown;
        stateTimer = 512;
      }
      break;
    }
    case kIntroBothShown: {
      drawStage(kStageRaisedY, 255, 255, 0);
      const float none[kWordLength + 1] = {};
      drawRound(none);
      if (ended) {
        // Each of the twelve pieces flies off from where it stands.
        for (int k = 0; k < 12; ++k) {
          // Pieces 0 to 5 are STAGE and its digit, 6 to 11 ROUND and its digit. kIntroFallAway
          // picks the pictures by the same split, so the two must change together.
          LetterPiece& p = letters.pieces[static_cast<size_t>(k)];
          const int place = k % 6;
          p.x = place < kWordLength ? kWordX + kLetter * static_cast<float>(place) : kDigitX;
          p.y = k < 6 ? kStageRaisedY : kRoundY;
          MainRandom& random = MainRandomGenerator();
          // Sideways speed is one of seven steps from -0.9 to 0.9 pixels a millisecond; the upward
          // start is 0, 0.3 or 0.6, and gravity then turns it into a fall.
          p.vx = 0.3f * static_cast<float>(3 - random.Next() % 7);
          p.vy = -0.3f * static_cast<float>(random.Next() % 3);
        }
        gameState = kIntroFallAway;
        stateTimer = 1024;
      }
      break;
    }
    case kIntroFallAway:
      for (int k = 0; k < 12; ++k) {
        LetterPiece& p = letters.pieces[static_cast<size_t>(k)];
        const float ms = static_cast<float>(frameMs);
        p.x += ms * p.vx;
        p.y += ms * p.vy;
        p.vy += kGravity;
        const int place = k % 6;
        CSprite& picture = place < kWordLength
                               ? (k < 6 ? stageWord : roundWord)[static_cast<size_t>(place)]
                               : (k < 6 ? stageDigit : roundDigit);
        DrawBlended(picture, p.x, p.y, kLetter, kLetter);
      }
      if (ended) {
        gameState = kPlay;
        stateTimer = 1024;
        // Enemies are let go only here, when play begins.
        enemiesFrozen = false;
      }
      break;
    default: break;
  }
}

void CaptureGame::ClearSetUp() {
  auto& word = assets.letters[kWordClear];
  for (int i = 0; i < kClearCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    const float fi = static_cast<float>(i);
    DrawBlended(word[k], 240.0f + kLetter * fi, 270.0f, kLetter, kLetter);
    letters.clearBounces[k] = 5;
    // The letters start at heights from -192 to -32. The last one has the shortest way down and
    // lands first, so the word comes in from right to left.
    letters.clearY[k] = 32.0f * fi - 192.0f;
    letters.clearSpeed[k] = 0;
    // Five full turns plus 45 degrees more for each letter, so they do not turn in step.
    letters.clearAngle[k] = 1800.0f + 45.0f * fi;
    letters.clearTurnSpeed[k] = 8;
  }
  stateTimer = 4000;
  StartClearSweep();
  PlayStageVoice(9);
  gameState = kClearSweep;
}

// Moves each letter by its own height, speed and angle. The state ends on the timer alone, not
// when the letters have come to rest, so the timer has to outlast the motion.
void CaptureGame::ClearBounce() {
  auto& word = assets.letters[kWordClear];
  const float ms = static_cast<float>(frameMs);
  for (int i = 0; i < kClearCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    // Turning about its upright axis: the width follows the angle, and a
    // negative width shows the back.
    const float w = kLetter * SinDegrees(letters.clearAngle[k]);
    // The x is the letter's centre line. At full width this gives 208 + 64 * i, exactly where
    // ClearShown draws it, and the resting height of 240 matches too.
    DrawBlended(word[k], 240.0f + kLetter * static_cast<float>(i) - w / 2, letters.clearY[k], w,
                kLetter);
    float& y = letters.clearY[k];
    float& speed = letters.clearSpeed[k];
    int& bounces = letters.clearBounces[k];
    y += ms * speed;
    // A letter at rest gets no more gravity; otherwise its speed would build up and it would sink
    // through the floor again.
    if (bounces > 0) speed += kGravity;
    if (y > 240.0f) {
      // Half of the overshoot is reflected above the floor: 250 becomes 235. Of the five landings
      // counted, four rebound with three quarters of the speed and the fifth stops the letter.
      y = 240.0f - (y - 240.0f) / 2;
      bounces -= 1;
      if (bounces >= 1) {
        speed = -0.75f * speed;
      } else {
        bounces = 0;
        speed = 0;
        y = 240.0f;
      }
    }
    float& turn = letters.clearTurnSpeed[k];
    // Stops at 90 degrees, where the sine is 1 and the letter shows its front at full width.
    letters.clearAngle[k] = std::max(90.0f, letters.clearAngle[k] - ms * turn / 4);
    turn -= 0.005f * ms;
    // Once below 1.1 the turning speed is held at 1, so it cannot reach zero and leave a letter
    // stuck part way round.
    if (turn < 1.1f) turn = 1;
  }
  if (stateTimer <= 0) {
    stateTimer = 2000;
    gameState = kClearShown;
  }
}

// Lasts a single frame: it draws the word at rest and passes on at once, leaving the 2000 ms set
// by ClearBounce to the next state.
void CaptureGame::ClearShown() {
  auto& word = assets.letters[kWordClear];
  for (int i = 0; i < kClearCount; ++i) {
    DrawBlended(word[static_cast<size_t>(i)], 208.0f + kLetter * static_cast<float>(i), 240.0f,
                kLetter, kLetter);
  }
  gameState = kClearHudLeaves;
}

void CaptureGame::GameOverStep() {
  auto& word = assets.letters[kWordGameOver];
  // The letters shrink into place from wide and flat.
  const float q = stateTimer / 10;
  const int alpha = Alpha(q);
  for (int i = 0; i < kGameOverCount; ++i) {
    // Moving left by 4 * q, half of the extra width, keeps each letter centred. At q = 10 it is
    // 144 wide, 54 high and starts 40 pixels further left.
    const float x = 144.0f - 4 * q + kLetter * static_cast<float>(i);
    CSprite& letter = word[static_cast<size_t>(i)];
    DrawBlended(letter, x, 268.0f, kLetter + 8 * q, kLetter - q, alpha, 0);
    DrawBlended(letter, x, 268.0f, kLetter + 8 * q, kLetter - q, alpha, kBlendAdd);
  }
  // This state runs at double speed.
  stateTimer = std::max(0.0f, stateTimer - static_cast<float>(frameMs));
  if (stateTimer <= 0) {
    stateTimer = 2000;
    gameState = kGameOverWait;
  }
}

void CaptureGame::GameOverWait() {
  auto& word = assets.letters[kWordGameOver];
  float& w = letters.gameOverWave;
  // Half a degree a millisecond, one wave every 720 ms. The remainder keeps the angle small
  // however long the player waits.
  w = std::fmod(w + 0.5f * static_cast<float>(frameMs), 360.0f);
  const float wave = SinDegrees(w);
  for (int i = 0; i < kGameOverCount; ++i) {
    CSprite& letter = word[static_cast<size_t>(i)];
    const float x = 144.0f + kLetter * static_cast<float>(i);
    const float y = 268.0f + 0.5f * wave;
    DrawBlended(letter, x, y, kLetter, kLetter);
    // The glow swings between alpha 0 and 128 with the wave.
    DrawBlended(letter, x, y, kLetter, kLetter, 64 + static_cast<int>(64 * wave), kBlendAdd);
  }
  // Without a host there is no input to read, so the word simply goes on waving.
  if (host == nullptr) return;
  // A held key must be pressed anew; the mouse button counts while held.
  const bool goOn = host->IsActionTriggered(ACTION_DECIDE, 0) ||
                    host->IsActionTriggered(ACTION_CANCEL, 0) || host->Input().IsMouseHeld(0);
  if (!goOn) return;
  FadeOutStageMusic(0);
  host->ReturnToStory("", stage.gameOverScript);
  stage.roundNumber = 0;
}

void CaptureGame::TimeUpSetUp() {
  stateTimer = 6000;
  for (int i = 0; i < kTimeUpCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    // Delays run from 0 to 750 ms, so the first letter appears on the first step and the others
    // follow one by one.
    letters.timeUpDelayMs[k] = 150 * i;
    letters.timeUpSize[k] = 64;
    letters.timeUpShown[k] = false;
  }
  gameState = kTimeUpLetters;
}

void CaptureGame::TimeUpStep() {
  auto& word = assets.letters[kWordTimeUp];
  for (int i = 0; i < kTimeUpCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    // The flag makes the hit sound play once per letter; until its delay is over a letter is not
    // drawn at all.
    if (!letters.timeUpShown[k]) {
      letters.timeUpDelayMs[k] -= frameMs;
      if (letters.timeUpDelayMs[k] > 0) continue;
      letters.timeUpShown[k] = true;
      PlayHitSound();
    }
    // Each letter lands big and settles to its size.
    float& s = letters.timeUpSize[k];
    // The size is what is added to 64 pixels: a letter appears 128 wide and loses 0.1 pixel a
    // millisecond, settling after 640 ms. Taking off half of it keeps the centre still meanwhile.
    DrawBlended(word[k], 208.0f + kLetter * static_cast<float>(i) - s / 2, 270.0f - s / 2,
                kLetter + s, kLetter + s);
    s = std::max(0.0f, s - 0.1f * static_cast<float>(frameMs));
  }
  if (stateTimer <= 0) {
    gameState = kGameOverLetters;
    PlayStageVoice(10);
  }
}
