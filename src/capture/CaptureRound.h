// The plain records of a round that CaptureGame holds in fixed tables: the
// states of the round, the letters of the intro and endings, the clear sweep,
// the capture's tracer, the cover's fragments, the sparkles, the explosions, the sparks,
// the boss, and the count of the sounds asked for. Nothing here allocates.
#pragma once

#include <array>

#include "capture/CaptureField.h"

// The round's states; 0 is play.
namespace CaptureState {
constexpr int kPlay = 0;
constexpr int kIntroStageFadeIn = 10;
constexpr int kIntroStageFlash = 11;
constexpr int kIntroStageShown = 12;
constexpr int kIntroRoundDrop = 13;
constexpr int kIntroBothShown = 14;
constexpr int kIntroFallAway = 15;
constexpr int kClearSetUp = 20;
constexpr int kClearSweep = 21;
constexpr int kClearBounce = 22;
constexpr int kClearShown = 23;
constexpr int kClearHudLeaves = 24;
constexpr int kClearReturn = 25;
constexpr int kGameOverLetters = 30;
constexpr int kGameOverWait = 31;
constexpr int kBonus = 40;
constexpr int kBonusEnd = 41;
constexpr int kTimeUpSetUp = 50;
constexpr int kTimeUpLetters = 51;
}  // namespace CaptureState

// A frame never counts for more than this, so a stall neither eats the
// clock nor makes things jump.
constexpr int kMaxFrameMs = 66;
// The idle voice plays after this long without cutting.
constexpr int kIdleVoiceMs = 20000;

// What the round asked of the sound players, counted; tests read it.
struct CaptureSoundCounts {
  std::array<int, 17> sePlays{};  // effect n at n, 1..16
  std::array<int, 17> seStops{};
  std::array<int, 17> seFades{};
  std::array<int, 20> voicePlays{};
  std::array<int, 20> voiceStops{};
  int lastVoice = -1;
  int cutPlays = 0;
  int capturePlays = 0;
  int hitPlays = 0;
  int musicStarts = 0;
  int musicStops = 0;
  int musicFades = 0;
};

// One of the twelve pieces of the intro's two words as they fall away, or a
// letter of an ending.
struct LetterPiece {
  float x = 0, y = 0;
  float vx = 0, vy = 0;
};

// The big letters of the intro and the endings.
struct RoundLetters {
  std::array<float, 6> offsets{};        // the ROUND letters and digit rising into place
  std::array<LetterPiece, 12> pieces{};  // STAGE + digit, ROUND + digit, falling away
  std::array<int, 6> clearBounces{};     // CLEAR
  std::array<float, 6> clearY{};
  std::array<float, 6> clearSpeed{};
  std::array<float, 6> clearAngle{};  // degrees
  std::array<float, 6> clearTurnSpeed{};
  std::array<int, 6> timeUpDelayMs{};  // TIMEUP
  std::array<float, 6> timeUpSize{};
  std::array<bool, 6> timeUpShown{};
  float gameOverWave = 0;  // degrees
};

// A dot that runs along the border: the capture's tracer and the clear
// sweep's tracers.
struct Tracer {
  bool active = false;
  int speed = 0;  // cells per frame
  int nextCorner = 0;
  int x = 0, y = 0;
  int dir = 0;
  int cornerCount = 0;
};
constexpr int kTracerCount = 128;

// The tracers of the clear sweep and the rectangle they have covered.
constexpr int kSweepTracers = 30;
constexpr int kSweepSpeed = 30;  // cells per frame
struct ClearSweep {
  std::array<Tracer, kSweepTracers> tracers{};
  bool running = false;
  Cell home;  // the marker's cell, where the tracers stop
  // A border that does not lead back home ends the sweep once the dots
  // have gone this many cells, more than any border has.
  int stepsLeft = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // cells covered, inclusive
};

// A falling piece of the cover picture: a triangle of its box.
struct Fragment {
  int kind = 0;        // 0 upper-left triangle, 3 lower-right
  float x = 0, y = 0;  // its corner of the box (top-left, or bottom-right), moving
  float w = 0, h = 0;
  float u = 0, v = 0;    // texture coordinates of the box's top-left corner where it started
  float angles[3] = {};  // degrees about x, y, z
  float spins[3] = {};   // degrees per ms
  float vx = 0, vy = 0;  // pixels per ms
  int life = 0;          // falls while 0 or more
};
constexpr int kFragmentCount = 100;

// A particle of an item's burst.
struct Sparkle {
  int lifeMs = 0;  // active while above 0
  int phase = 0;   // 0..1800
  float size = 0;
  float riseSpeed = 0;
  float x = 0, y = 0;
  int colour = 0;  // 0..6
};
constexpr int kSparkleCount = 256;

struct Explosion {
  bool active = false;
  float x = 0, y = 0;  // centre, pixels
  float w = 0, h = 0;
  int frame = 0;  // 0..3
  int frameTimerMs = 0;
};
constexpr int kExplosionCount = 1452;

// A spark struck off the cut line, running along it towards either end.
struct Spark {
  bool active = false;
  int speed = 0;  // cells per frame
  int phase = 0;  // ms; drives the glow
  int x = 0, y = 0;
  int dir = 0;  // 5..8
};
constexpr int kSparkCount = 127;

constexpr float kBossDegree = 0.017453292f;  // radians

// The boss: where it is, how it moves, its HP and its death sequence.
constexpr int kBossMaxHp = 36720;
constexpr int kBossHistory = 160;
struct BossState {
  int type = 0;  // behaviour 0..6; 7 and above none
  bool present = false;
  float x = 0, y = 0;  // centre, pixels
  float heading = 0;   // degrees, 0 up, clockwise
  float spin = 0;      // degrees per frame
  float dirX = 0, dirY = 0;
  int moveDir = 0;  // 0 up, 1 down, 2 left, 3 right
  int moveToggle = 0;
  int phaseTimerMs = 0;
  int phaseIndex = 0;
  int aux = 0;
  int volleyTimerMs = 0;
  int volleyCount = 0;
  int cycleCount = 0;
  std::array<float, kBossHistory> historyX{};  // newest first
  std::array<float, kBossHistory> historyY{};
  std::array<float, kBossHistory> historyHeading{};
  // A fresh game has no HP: a round without a boss ends at once.
  int hp = 0;
  int maxHp = kBossMaxHp;
  int shownHp = 0;
  int animFrame = 0;
  int animTimerMs = 0;
  bool relocating = false;
  int relocTimerMs = 0;
  float relocX = 0, relocY = 0;
  float tintR = 1, tintG = 1, tintB = 1;
  int deathTimerMs = 0;
  int deathCount = 0;
};

struct ShotPoint {
  float x = 0, y = 0;
};

// A bullet or a laser of the boss. The trail is a ring: entry j (newest
// first) is trail[(trailHead + j) % kShotTrail].
constexpr int kBossShotCount = 256;
constexpr int kShotTrail = 800;
constexpr int kShotBullet = 0;
constexpr int kShotLaser = 1;
struct BossShot {
  bool active = false;
  float vx = 0, vy = 0;
  float x = 0, y = 0;
  std::array<ShotPoint, kShotTrail> trail{};
  int trailHead = 0;
  int spinAngle = 0;  // tenths of a degree
  int shotKind = kShotBullet;
  bool hitLine = false;
  int flightMs = 3000;
  int fadeMs = 800;
  const ShotPoint& TrailAt(int j) const {
    return trail[static_cast<size_t>((trailHead + j) % kShotTrail)];
  }
};

// A star flying from a claimed block to the boss.
constexpr int kStarCount = 1485;
constexpr int kStarHistory = 30;
struct Star {
  bool active = false;
  float x = 0, y = 0;
  std::array<ShotPoint, kStarHistory> history{};  // newest first
  int spinMs = 0;
  float vx = 0, vy = 0;  // pixels per ms
  int level = 0;
};
