// Players for the action game, for the tests that play rounds through: each
// looks at the round after a frame, as a player looks at the screen (the
// grid, the items, the marker, the enemies', the boss's and the bullets'
// places), and says what it holds for the next frame: a direction and the
// cut button.
//
// - StageBot plays to win: it goes for the three pieces with short pockets
//   cut from the border, waits on the border (where nothing can hurt the
//   marker) until the way is clear as far as it can tell, and runs a cut
//   back or finishes it, whichever is safer, when something comes.
// - NoviceBot plays as someone new to the game: short pockets near the
//   border, items when they are close to it, and a cut run back as soon as
//   an enemy comes near, a little late as a hand is.
// - RecklessBot plays to lose: straight at the nearest enemy.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "capture/CaptureGame.h"
#include "support/BotField.h"
#include "support/BotThreats.h"

namespace testsupport {

struct BotPush {
  int dir = 0;  // kDirUp ... kDirLeft, 0 for none
  bool cut = false;
  friend bool operator==(const BotPush&, const BotPush&) = default;
};

// Whether the round takes the marker's input now.
inline bool InPlay(const CaptureGame& g) { return g.gameState == CaptureState::kPlay; }

// The way along the border to `target` from where the marker stands, held
// as the cut button is held while walking (straight on, no turning round
// corners by itself). With double speed the second step of a frame must not
// run off the border into the open: that would start a cut, so the button
// is let go for it.
inline BotPush WalkTowards(const CaptureGame& g, const BorderWays& ways, Cell target) {
  const int dir = ways.FirstStep(target);
  if (dir == 0) return {};
  const Cell next = StepCell({g.markerX, g.markerY}, dir, kMarkerStride);
  const bool secondIntoOpen =
      g.speedUp && g.field.At(StepCell(next, dir, kMarkerStride)) == kCellOpen;
  return {dir, !secondIntoOpen};
}

// Where a cut in progress goes on from the marker: the rest of `plan`'s
// legs, walked as the marker would, up to the border. Empty when the way is
// not open.
inline std::vector<Cell> RestOfCut(const CaptureGame& g, const CutPlan& plan, size_t* legOut) {
  std::vector<Cell> rest;
  Cell c{g.markerX, g.markerY};
  size_t leg = *legOut;
  while (leg < 2 && LegDone(plan.legs[leg], c)) ++leg;
  *legOut = leg;
  const std::span<const ItemSlot> items(g.stage.items.data(),
                                        static_cast<size_t>(std::max(g.stage.itemCount, 0)));
  for (int guard = 0; guard < 2000; ++guard) {
    while (leg < 2 && LegDone(plan.legs[leg], c)) ++leg;
    const int dir = plan.legs[leg].dir;
    const Cell ahead = StepCell(c, dir, kMarkerStride);
    const uint8_t v = g.field.At(ahead);
    if (v == kCellBorder && leg == 2) {
      rest.push_back(ahead);
      return rest;
    }
    if (v != kCellOpen || StepBlocked(c, dir, items)) return {};
    c = ahead;
    rest.push_back(c);
  }
  return {};
}

// The places of the cut drawn so far, newest last (what a run back passes).
inline std::vector<Cell> LaidCut(const CaptureGame& g) {
  std::vector<Cell> laid;
  laid.reserve(static_cast<size_t>(g.retreatIndex) + 1);
  if (g.trail.count > 0) laid.push_back(g.trail.Start());
  for (int i = 0; i < g.retreatIndex; ++i) laid.push_back(g.retreatStack[static_cast<size_t>(i)]);
  return laid;
}

inline std::span<const ItemSlot> RoundItems(const CaptureGame& g) {
  return {g.stage.items.data(), static_cast<size_t>(std::max(g.stage.itemCount, 0))};
}

// A value for claiming an item of `kind`: the pieces first, then what makes
// the round easier.
inline int ItemWorth(int kind) {
  switch (kind) {
    case 5:
    case 6:
    case 7: return 100;
    case 4: return 40;  // every enemy gone
    case 1: return 30;  // power: stronger stars
    case 2: return 25;  // time stands still
    case 8: return 20;  // more time
    case 9: return 20;  // a life
    case 3: return 10;  // speed
    default: return 0;
  }
}

class StageBot {
 public:
  // Frames it waits at a pocket that stays unsafe before it tries another.
  static constexpr int kPatience = 45;

  BotPush Decide(const CaptureGame& g) {
    watch_.Observe(g);
    ++frame_;
    if (!InPlay(g) || g.dying || g.captureRunning || g.captureAnimating || g.retreating) {
      if (!g.cutting) plan_.reset();
      return {};
    }
    if (g.cutting) return Cut(g);
    return Border(g);
  }

  int Retreats() const { return retreats_; }

 private:
  BotPush Cut(const CaptureGame& g) {
    if (!plan_) return {};  // nothing to follow: run it back
    std::vector<Cell> rest = RestOfCut(g, *plan_, &leg_);
    const Cell here{g.markerX, g.markerY};
    stuck_ = here == lastHere_ ? stuck_ + 1 : 0;
    lastHere_ = here;
    if (rest.empty() || stuck_ > 3) {
      ++retreats_;
      plan_.reset();
      return {};
    }
    const std::vector<Cell> laid = LaidCut(g);
    const int onward = FirstDanger(watch_.Tracks(), rest, laid, 0, 1.0f).frame;
    if (onward != 0) {
      std::vector<Cell> back(laid.rbegin(), laid.rend());
      const int backward = FirstDanger(watch_.Tracks(), back, {}, 0, 1.0f).frame;
      const bool backSafer = backward == 0 ? back.size() < rest.size() * 3
                                           : backward > onward && back.size() < rest.size();
      if (backSafer) {
        ++retreats_;
        blocked_.push_back({plan_->start, frame_ + 300});
        plan_.reset();
        return {};
      }
    }
    return {plan_->legs[leg_].dir, true};
  }

  BotPush Border(const CaptureGame& g) {
    const Cell here{g.markerX, g.markerY};
    ways_.From(g.field, here);
    const int version = OpenCells(g.field) * 7 + PresentItems(g);
    if (version != fieldVersion_) {
      fieldVersion_ = version;
      Candidates(g);
      plan_.reset();
    }
    std::erase_if(blocked_, [this](const Blocked& b) { return b.until < frame_; });
    if (lure_) {
      if (*lure_ == here || ways_.Distance(*lure_) < 0) {
        lure_.reset();
      } else {
        return WalkTowards(g, ways_, *lure_);
      }
    }
    if (plan_ && ways_.Distance(plan_->start) < 0) plan_.reset();
    if (!plan_ || (frame_ % 8 == 0 && !(plan_->start == here))) Choose();
    if (!plan_) return {};
    if (!(plan_->start == here)) {
      waited_ = 0;
      return WalkTowards(g, ways_, plan_->start);
    }
    const Danger danger = FirstDanger(watch_.Tracks(), plan_->path, {}, 0, 2.0f);
    if (danger.frame == 0) {
      leg_ = 0;
      stuck_ = 0;
      lastHere_ = here;
      return {plan_->legs[0].dir, true};
    }
    if (++waited_ > kPatience) {
      waited_ = 0;
      const ThreatTrack& t = watch_.Tracks()[static_cast<size_t>(danger.track)];
      if (t.kind == 1) {
        // A chaser stays with the marker: lead it to the far side first.
        lure_ = FarthestFrom(g, {static_cast<int>(t.x[0]), static_cast<int>(t.y[0])});
        return WalkTowards(g, ways_, *lure_);
      }
      blocked_.push_back({plan_->start, frame_ + 240});
      plan_.reset();
    }
    return {};
  }

  // The border place farthest from `from` as the crow flies.
  Cell FarthestFrom(const CaptureGame& g, Cell from) const {
    Cell best{g.markerX, g.markerY};
    int bestD = -1;
    for (int x = 1; x < kFieldColumns; x += 2) {
      for (int y = 1; y < kFieldRows; y += 2) {
        if (ways_.Distance({x, y}) < 0) continue;
        const int d = (x - from.x) * (x - from.x) + (y - from.y) * (y - from.y);
        if (d > bestD) bestD = d, best = {x, y};
      }
    }
    return best;
  }

  static int PresentItems(const CaptureGame& g) {
    int n = 0;
    for (const ItemSlot& item : RoundItems(g)) n += item.present ? 1 : 0;
    return n;
  }

  // Every pocket worth cutting on this field: round each item that is
  // still there, from each side, tight and roomy; and plain pockets along
  // the border for the ground itself.
  void Candidates(const CaptureGame& g) {
    candidates_.clear();
    const std::span<const ItemSlot> items = RoundItems(g);
    bool pieces = false;
    for (const ItemSlot& item : items)
      pieces = pieces || (item.present && ItemWorth(item.kind) >= 100);
    for (const ItemSlot& item : items) {
      if (!item.present || ItemWorth(item.kind) == 0) continue;
      if (pieces && ItemWorth(item.kind) < 100) continue;
      if (g.field.At(item.x, item.y) != kCellOpen) continue;
      for (const int side : {kDirUp, kDirDown, kDirLeft, kDirRight}) {
        if (OpenReach(g.field, {item.x, item.y}, side) > 200) continue;
        for (const int margin : {3, 7}) {
          std::optional<CutPlan> plan =
              PocketAround(g.field, items, {item.x, item.y}, side, margin);
          if (plan) candidates_.push_back({*plan, ItemWorth(item.kind)});
        }
      }
    }
    if (pieces) return;
    // The ground: a pocket 40 cells wide and deep round spots near the border.
    for (int x = 40; x < 380; x += 24) {
      for (int y = 50; y < 290; y += 24) {
        if (g.field.At(x, y) != kCellOpen) continue;
        int best = 0, reach = 1 << 20;
        for (const int side : {kDirUp, kDirDown, kDirLeft, kDirRight}) {
          const int r = OpenReach(g.field, {x, y}, side);
          if (r < reach) reach = r, best = side;
        }
        if (reach > 60) continue;
        std::optional<CutPlan> plan = PocketAround(g.field, items, {x, y}, best, 18);
        if (plan) candidates_.push_back({*plan, plan->area / 120});
      }
    }
  }

  void Choose() {
    struct Scored {
      double cost;
      size_t index;
    };
    std::vector<Scored> order;
    for (size_t i = 0; i < candidates_.size(); ++i) {
      const CutPlan& p = candidates_[i].plan;
      const int walk = ways_.Distance(p.start);
      if (walk < 0) continue;
      bool blocked = false;
      for (const Blocked& b : blocked_) blocked = blocked || Chebyshev(b.start, p.start) < 16;
      const double cost =
          (walk + p.Steps() * 2.0 + (blocked ? 2000 : 0)) / std::max(1, candidates_[i].worth);
      order.push_back({cost, i});
    }
    std::sort(order.begin(), order.end(),
              [](const Scored& a, const Scored& b) { return a.cost < b.cost; });
    plan_.reset();
    if (order.empty()) return;
    // The cheapest that looks safe to start once there; else the cheapest.
    const size_t tries = std::min<size_t>(order.size(), 12);
    for (size_t k = 0; k < tries; ++k) {
      const CutPlan& p = candidates_[order[k].index].plan;
      const int walk = std::min(ways_.Distance(p.start), 24);
      if (FirstDanger(watch_.Tracks(), p.path, {}, walk, 2.0f).frame == 0) {
        plan_ = p;
        return;
      }
    }
    plan_ = candidates_[order[0].index].plan;
  }

  struct Candidate {
    CutPlan plan;
    int worth = 1;
  };
  struct Blocked {
    Cell start;
    int until = 0;
  };

  ThreatWatch watch_;
  BorderWays ways_;
  std::vector<Candidate> candidates_;
  std::vector<Blocked> blocked_;
  std::optional<CutPlan> plan_;
  std::optional<Cell> lure_;
  size_t leg_ = 0;
  int fieldVersion_ = -1;
  int frame_ = 0;
  int waited_ = 0;
  int stuck_ = 0;
  Cell lastHere_;
  int retreats_ = 0;
};

// Someone new to the game: pockets of a size a hand guesses, near the
// border, with an item in them when one is close; starts when nothing is
// near, runs the cut back when something comes near, seen a little late.
class NoviceBot {
 public:
  struct Habits {
    int reactionFrames = 12;  // a fifth of a second
    int startClearance = 50;  // cells around the pocket with no enemy in them to start
    int fleeDistance = 28;    // an enemy this near the marker or the cut: run back
    int minDepth = 20, maxDepth = 50;
    int minWidth = 30, maxWidth = 70;
    int itemReach = 70;  // items this near the border are worth a pocket
  };

  NoviceBot(uint32_t seed, Habits habits) : rng_(seed), habits_(habits) {}

  BotPush Decide(const CaptureGame& g) {
    ++frame_;
    // What it sees now; it acts on what it saw a moment ago.
    seen_[static_cast<size_t>(frame_ % kMemory)] = Snapshot(g);
    const Sight& sight =
        seen_[static_cast<size_t>((frame_ - habits_.reactionFrames + kMemory) % kMemory)];
    if (!InPlay(g) || g.dying || g.captureRunning || g.captureAnimating || g.retreating) {
      if (!g.cutting) plan_.reset();
      return {};
    }
    if (g.cutting) return Cut(g, sight);
    return Border(g, sight);
  }

  int Retreats() const { return retreats_; }

 private:
  static constexpr int kMemory = 64;
  struct Sight {
    std::vector<Cell> dangers;  // enemies, the boss (its edge), bullets
  };

  static Sight Snapshot(const CaptureGame& g) {
    Sight s;
    for (int i = 0; i < std::clamp(g.stage.enemyCount, 0, kEnemySlots); ++i) {
      const EnemySlot& e = g.stage.enemies[static_cast<size_t>(i)];
      if (!e.dead || e.appearing) s.dangers.push_back({e.x, e.y});
    }
    if (g.boss.present) {
      const Cell b{static_cast<int>(g.boss.x / 2), static_cast<int>(g.boss.y / 2)};
      for (const Cell d : {Cell{0, 0}, Cell{-14, 0}, Cell{14, 0}, Cell{0, -14}, Cell{0, 14}}) {
        s.dangers.push_back({b.x + d.x, b.y + d.y});
      }
    }
    for (const BossShot& shot : g.bossShots) {
      if (shot.active)
        s.dangers.push_back({static_cast<int>(shot.x / 2), static_cast<int>(shot.y / 2)});
    }
    return s;
  }

  static int Nearest(const Sight& sight, const std::vector<Cell>& cells) {
    int best = 1 << 20;
    for (const Cell d : sight.dangers) {
      for (size_t j = 0; j < cells.size(); j += 2) best = std::min(best, Chebyshev(d, cells[j]));
    }
    return best;
  }

  BotPush Cut(const CaptureGame& g, const Sight& sight) {
    if (!plan_) return {};
    std::vector<Cell> rest = RestOfCut(g, *plan_, &leg_);
    if (rest.empty()) {
      plan_.reset();
      ++retreats_;
      return {};
    }
    const std::vector<Cell> laid = LaidCut(g);
    const Cell here{g.markerX, g.markerY};
    int near = Nearest(sight, {here});
    near = std::min(near + 8, Nearest(sight, laid) + 8);
    near = std::min(near, Nearest(sight, rest) + 8);
    // Nearly home, a hand pushes on; otherwise it runs back.
    if (near < habits_.fleeDistance + 8 && rest.size() * 2 > laid.size()) {
      plan_.reset();
      ++retreats_;
      return {};
    }
    return {plan_->legs[leg_].dir, true};
  }

  BotPush Border(const CaptureGame& g, const Sight& sight) {
    const Cell here{g.markerX, g.markerY};
    ways_.From(g.field, here);
    std::erase_if(givenUp_, [this](const GivenUp& s) { return s.until < frame_; });
    if (plan_ && ways_.Distance(plan_->start) < 0) plan_.reset();
    if (!plan_) Pick(g, sight);
    if (!plan_) return {};
    if (!(plan_->start == here)) return WalkTowards(g, ways_, plan_->start);
    std::vector<Cell> box = plan_->path;
    if (Nearest(sight, box) > habits_.startClearance) {
      leg_ = 0;
      waited_ = 0;
      return {plan_->legs[0].dir, true};
    }
    // Three seconds is long enough to wait for one spot.
    if (++waited_ > 180) {
      givenUp_.push_back({plan_->start, frame_ + 600});
      plan_.reset();
      waited_ = 0;
    }
    return {};
  }

  // A pocket: round an item close to the border when there is one within a
  // short walk, else one of a guessed size where the field is quiet. Spots
  // given up on are left alone for a while.
  void Pick(const CaptureGame& g, const Sight& sight) {
    const std::span<const ItemSlot> items = RoundItems(g);
    const auto givenUp = [this](Cell start) {
      for (const GivenUp& s : givenUp_) {
        if (Chebyshev(s.start, start) < 16) return true;
      }
      return false;
    };
    std::optional<CutPlan> best;
    int bestWalk = 1 << 20;
    for (const ItemSlot& item : items) {
      if (!item.present || ItemWorth(item.kind) == 0) continue;
      if (g.field.At(item.x, item.y) != kCellOpen) continue;
      for (const int side : {kDirUp, kDirDown, kDirLeft, kDirRight}) {
        if (OpenReach(g.field, {item.x, item.y}, side) > habits_.itemReach) continue;
        std::optional<CutPlan> plan = PocketAround(g.field, items, {item.x, item.y}, side, 8);
        if (!plan || givenUp(plan->start)) continue;
        const int walk = ways_.Distance(plan->start);
        if (walk >= 0 && walk < bestWalk && walk < 150) {
          bestWalk = walk;
          best = plan;
        }
      }
    }
    if (best) {
      plan_ = best;
      return;
    }
    // Spots on the border, then a pocket of a guessed size into the open
    // from each; the one farthest from anything dangerous.
    std::uniform_int_distribution<int> depthOf(habits_.minDepth, habits_.maxDepth);
    std::uniform_int_distribution<int> widthOf(habits_.minWidth, habits_.maxWidth);
    std::uniform_int_distribution<int> spotOf(0, 15);
    int bestQuiet = -1;
    for (int attempt = 0; attempt < 40; ++attempt) {
      const int depth = depthOf(rng_), width = widthOf(rng_);
      const int x = 20 + 23 * ((spotOf(rng_) + attempt) % 16);
      const int y = 36 + 16 * ((spotOf(rng_) + 3 * attempt) % 16);
      if (g.field.At(x, y) != kCellOpen) continue;
      int side = 0, reach = 1 << 20;
      for (const int s : {kDirUp, kDirDown, kDirLeft, kDirRight}) {
        const int r = OpenReach(g.field, {x, y}, s);
        if (r < reach) reach = r, side = s;
      }
      if (reach > depth) continue;
      // The pocket's far edge `depth` from the border, `width` across.
      const bool vertical = Vertical(side);
      const Cell spot = StepCell({x, y}, OppositeDir(side), std::max(0, depth - reach) / 2);
      const int across = vertical ? spot.x : spot.y;
      const int along = vertical ? spot.y : spot.x;
      const int edge = (side == kDirUp || side == kDirLeft) ? OddAtLeast(along + depth / 2)
                                                            : OddAtMost(along - depth / 2);
      std::optional<CutPlan> plan = PlanPocket(g.field, items, side, OddAtMost(across - width / 2),
                                               OddAtLeast(across + width / 2), edge);
      if (!plan || ways_.Distance(plan->start) < 0 || givenUp(plan->start)) continue;
      const int quiet = Nearest(sight, plan->path);
      if (quiet > bestQuiet) {
        bestQuiet = quiet;
        plan_ = plan;
      }
    }
  }

  struct GivenUp {
    Cell start;
    int until = 0;
  };
  std::vector<GivenUp> givenUp_;
  std::mt19937 rng_;
  Habits habits_;
  std::array<Sight, kMemory> seen_{};
  BorderWays ways_;
  std::optional<CutPlan> plan_;
  size_t leg_ = 0;
  int frame_ = 0;
  int waited_ = 0;
  int retreats_ = 0;
};

// Straight at the nearest enemy with the cut button held, again after each
// miss: a round lost on purpose.
class RecklessBot {
 public:
  BotPush Decide(const CaptureGame& g) {
    if (!InPlay(g) || g.dying || g.captureRunning || g.captureAnimating || g.retreating) return {};
    const Cell here{g.markerX, g.markerY};
    int best = 1 << 20;
    Cell target = here;
    for (int i = 0; i < std::clamp(g.stage.enemyCount, 0, kEnemySlots); ++i) {
      const EnemySlot& e = g.stage.enemies[static_cast<size_t>(i)];
      if (e.dead) continue;
      const int d = Chebyshev(here, {e.x, e.y});
      if (d < best) best = d, target = {e.x, e.y};
    }
    if (target == here) return {};
    const int dx = target.x - here.x, dy = target.y - here.y;
    int dir = std::abs(dx) > std::abs(dy) ? (dx > 0 ? kDirRight : kDirLeft)
                                          : (dy > 0 ? kDirDown : kDirUp);
    // A step that cannot be taken (the cut itself, claimed ground): the
    // other way round it.
    const uint8_t ahead = g.field.At(StepCell(here, dir, kMarkerStride));
    if (ahead != kCellOpen && ahead != kCellBorder) {
      dir = Vertical(dir) ? (dx >= 0 ? kDirRight : kDirLeft) : (dy >= 0 ? kDirDown : kDirUp);
    }
    return {dir, true};
  }
};

}  // namespace testsupport
