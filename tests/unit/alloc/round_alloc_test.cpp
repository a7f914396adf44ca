// The action game allocates nothing per frame once a round is set up: heap
// allocations counted over many frames of a busy round in each of its
// steady states, from the intro through cutting and capturing to the end.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "AllocationCounter.h"
#include "capture/CaptureGame.h"
#include "input/Actions.h"
#include "resources/Log.h"
#include "support/BusyRound.h"

namespace {

using testsupport::BusyRound;

constexpr int kMeasuredFrames = 200;

// A snake down and up the columns from (19, 33), turning on rows 295 and 35
// so that it never meets the border.
int Snake(const CaptureGame& g) {
  const bool downward = ((g.markerX - 19) / 2) % 2 == 0;
  if (downward) return g.markerY == 295 ? ACTION_RIGHT : ACTION_DOWN;
  return g.markerY == 35 ? ACTION_RIGHT : ACTION_UP;
}

void PlayUntil(BusyRound& r, const std::function<bool(const CaptureGame&)>& done, int limit) {
  for (int i = 0; i < limit && !done(*r.game); ++i) r.Frame();
}

// Out of the intro, the marker one step along the top border at (19, 33).
void IntoPlay(BusyRound& r) {
  PlayUntil(
      r, [](const CaptureGame& g) { return g.gameState == CaptureState::kPlay; }, 400);
  r.Hold({ACTION_RIGHT});
  r.Frame();
  r.Hold({});
}

// The same with the enemies standing (still drawn), so that no hit ends the
// marker's state; the enemy states below let them loose.
void IntoPlayUntouched(BusyRound& r) {
  IntoPlay(r);
  r.game->enemiesFrozen = true;
}

struct SteadyState {
  const char* name;
  std::function<void(BusyRound&)> setUp;  // from the round's start
  std::function<void(BusyRound&)> input;  // before each counted frame
  std::function<bool(const CaptureGame&)> holds;
};

void PrintTo(const SteadyState& s, std::ostream* os) { *os << s.name; }

class RoundAllocation : public ::testing::TestWithParam<SteadyState> {};

TEST_P(RoundAllocation, NoneAcrossSteadyFrames) {
  const SteadyState& s = GetParam();
  BusyRound round;
  ASSERT_TRUE(round.Ready());
  s.setUp(round);
  ASSERT_TRUE(s.holds(*round.game));

  const long linesBefore = static_cast<long>(LogLines().size());
  alloccount::Start();
  for (int i = 0; i < kMeasuredFrames; ++i) {
    if (s.input) s.input(round);
    round.Frame();
  }
  const long allocations = alloccount::Stop();
  // A line logged in a frame is the one allocation allowed (see the story's
  // test).
  const long logged = static_cast<long>(LogLines().size()) - linesBefore;
  EXPECT_LE(allocations, logged + logged / 4 + 1);
  EXPECT_TRUE(s.holds(*round.game));
}

INSTANTIATE_TEST_SUITE_P(
    SteadyStates, RoundAllocation,
    ::testing::Values(
        SteadyState{"intro", [](BusyRound& r) { r.Frame(); }, nullptr,
                    [](const CaptureGame& g) {
                      return g.gameState >= CaptureState::kIntroStageFadeIn &&
                             g.gameState <= CaptureState::kIntroFallAway;
                    }},
        SteadyState{"walking", IntoPlay, [](BusyRound& r) { r.Hold({ACTION_RIGHT}); },
                    [](const CaptureGame& g) { return g.gameState == 0 && !g.cutting; }},
        SteadyState{"cutting",
                    [](BusyRound& r) {
                      IntoPlayUntouched(r);
                      r.Hold({ACTION_DECIDE, Snake(*r.game)});
                      r.Frame();
                    },
                    [](BusyRound& r) {
                      r.Hold({ACTION_DECIDE, Snake(*r.game)});
                    },
                    [](const CaptureGame& g) { return g.cutting && !g.retreating; }},
        SteadyState{"retreating",
                    [](BusyRound& r) {
                      IntoPlayUntouched(r);
                      for (int i = 0; i < 400; ++i) {
                        r.Hold({ACTION_DECIDE, Snake(*r.game)});
                        r.Frame();
                      }
                      r.Hold({});
                      r.Frame();
                    },
                    nullptr, [](const CaptureGame& g) { return g.retreating; }},
        // A cut down the field closes on the bottom border: the tracer runs
        // round, then the cover falls in pieces and the items burst.
        SteadyState{"capturing",
                    [](BusyRound& r) {
                      IntoPlayUntouched(r);
                      r.game->timeLeftMs = 999000;
                      for (int i = 0; i < 200 && !r.game->captureRunning; ++i) {
                        r.Hold({ACTION_DECIDE, ACTION_DOWN});
                        r.Frame();
                      }
                      r.Hold({});
                      EXPECT_TRUE(r.game->captureRunning);
                    },
                    nullptr, [](const CaptureGame& g) { return g.gameState == 0; }},
        // Walking the border while the boss wanders and fires its volleys.
        SteadyState{"boss_volley",
                    [](BusyRound& r) {
                      IntoPlay(r);
                      const auto firing = [](const CaptureGame& g) {
                        for (const BossShot& s : g.bossShots) {
                          if (s.active) return true;
                        }
                        return false;
                      };
                      PlayUntil(r, firing, 3000);
                      EXPECT_TRUE(firing(*r.game));
                    },
                    [](BusyRound& r) { r.Hold({ACTION_RIGHT}); },
                    [](const CaptureGame& g) { return g.gameState == 0 && g.boss.present; }},
        // Every kind roams, the chasers after the marker on the border.
        SteadyState{
            "enemies_roaming", IntoPlay, [](BusyRound& r) { r.Hold({ACTION_RIGHT}); },
            [](const CaptureGame& g) { return g.gameState == 0 && g.CountLiveEnemies() > 0; }},
        // Cuts snaking into them: hits, sparks along the line, misses; the
        // lives refilled so the round goes on.
        SteadyState{"enemies_hitting", IntoPlay,
                    [](BusyRound& r) {
                      r.game->lives = 6;
                      r.Hold({ACTION_DECIDE, Snake(*r.game)});
                    },
                    [](const CaptureGame& g) { return g.gameState == 0; }},
        // All dead at once, back after a short wait: the search for a place
        // and the fade-in.
        SteadyState{"enemies_respawning",
                    [](BusyRound& r) {
                      IntoPlay(r);
                      r.game->ExplodeAllEnemies();
                      for (EnemySlot& e : r.game->stage.enemies) e.respawnTimerMs = 100;
                    },
                    nullptr, [](const CaptureGame& g) { return g.gameState == 0; }},
        SteadyState{
            "time_up",
            [](BusyRound& r) {
              IntoPlay(r);
              r.game->timeLeftMs = 10;
              PlayUntil(
                  r,
                  [](const CaptureGame& g) { return g.gameState == CaptureState::kTimeUpLetters; },
                  10);
            },
            nullptr,
            [](const CaptureGame& g) { return g.gameState == CaptureState::kTimeUpLetters; }},
        SteadyState{
            "game_over_wait",
            [](BusyRound& r) {
              IntoPlay(r);
              r.game->lives = 0;
              PlayUntil(
                  r,
                  [](const CaptureGame& g) { return g.gameState == CaptureState::kGameOverWait; },
                  200);
            },
            nullptr,
            [](const CaptureGame& g) { return g.gameState == CaptureState::kGameOverWait; }}),
    [](const ::testing::TestParamInfo<SteadyState>& p) { return std::string(p.param.name); });

}  // namespace
