// Background and character commands: loads into the hidden buffers and the
// transitions that bring them on screen.
#include <cstdio>

#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "saved/GalleryData.h"
#include "script/ScriptCommands.h"
#include "script/ScriptPlay.h"

namespace {

// Worded for a number out of range; ChrChange logs it and then carries on with a corrected value.
void LogBadNumber(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  char msg[1024];
  std::snprintf(msg, sizeof msg,
                text::J("(%s.SCP)%d行目 : error : '%s %s' :　数値が異常です").c_str(),
                adv.script.GetName().c_str(), adv.script.GetLine(), word.c_str(), arg.c_str());
  Log(kLogFailure, msg);
}

// Serves "@chr_swap_screen", which reports a bad slot by naming the allowed range.
void LogNotSlot(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  char msg[1024];
  std::snprintf(
      msg, sizeof msg,
      text::J("(%s.SCP)%d行目 : error : '%s %s' :　引数に指定できる数値は、(0-2)の間です。")
          .c_str(),
      adv.script.GetName().c_str(), adv.script.GetLine(), word.c_str(), arg.c_str());
  Log(kLogFailure, msg);
}

// Puts the script into the effect wait. It does not touch windowHiddenByUser, so a window the
// player has hidden stays hidden.
void Busy(ScriptPlay& adv) {
  adv.effectBusy = true;
  adv.scriptState = ScriptState::kEffectWait;
}

// Loads into the buffer that is not current and leaves current alone, so the new picture waits for
// a later change, scroll or wipe to bring it on.
void BgLoad(ScriptPlay& adv, const std::string& name) {
  BackgroundLayer& bg = adv.background;
  const int buffer = bg.current ^ 1;
  adv.SubBGLoadFromPNG(buffer, name);
  char msg[1024];
  std::snprintf(msg, sizeof msg, "@bg_load. channel%d : %s (DISK %dms/VRAM %dms)", buffer,
                name.c_str(), static_cast<int>(adv.loadDiskMs), static_cast<int>(adv.loadVramMs));
  LogScript(adv.script, kLogProgress, msg);
  // The lookup uses the name up to its first dot, "ev01.png" as "ev01". Without a dot, find
  // returns npos and the whole name is used. A negative result means the picture is no gallery
  // picture.
  const int cg = adv.CGMODE_Find(std::string_view(name).substr(0, name.find('.')));
  if (cg >= 0) GalleryData_SetCg(cg);
}

// Below 2 ms the buffers are swapped at once and the script does not wait. Otherwise the fade is
// only set up here, and current stays on the old buffer.
void BgChange(ScriptPlay& adv, const std::string& arg) {
  BackgroundLayer& bg = adv.background;
  const int ms = AtoiLike(arg);
  if (ms < 2) {
    bg.current ^= 1;
    bg.buffers[bg.current].SetAlpha(255);
    return;
  }
  bg.fadeActive = true;
  bg.fadeRemaining = ms;
  // Alpha per millisecond: 500 ms gives 0.51, which adds up to 255 over the whole time.
  bg.fadeRate = 255.0f / static_cast<float>(ms);
  // When buffer 1 is the incoming one it has to start transparent. Going from buffer 1 to buffer
  // 0, no alpha is changed here.
  if (bg.current == 0) bg.buffers[1].SetAlpha(0);
  Busy(adv);
}

// Takes a direction word and a time. Both are checked before any scroll field is written, so an
// argument error leaves a running scroll as it is.
void BgScroll(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  std::string parts[2];
  int count = 0;
  SplitCommas(arg, parts, 2, &count);
  const int direction = ArgWordIndex(ArgKind::kScrollDirection, parts[0]);
  if (count < 2 || direction < 0) {
    LogArgumentError(adv, word, arg);
    return;
  }
  int ms = AtoiLike(parts[1]);
  // Keeps the division below away from zero and the speed positive.
  if (ms < 1) ms = 1;
  BackgroundLayer& bg = adv.background;
  bg.scrollDirection = direction;
  // Directions 0 and 1 cover 600 units and the others 800, so a 400 ms scroll runs at 1.5 or 2.0
  // units per millisecond.
  bg.scrollSpeed = (direction <= 1 ? 600.0f : 800.0f) / static_cast<float>(ms);
  bg.scrollProgress = 0.0f;
  bg.scrollScreens = 2;
  bg.scrollActive = true;
  adv.scrollPending = true;
  adv.scrollSync = true;
  Busy(adv);
  // Both pictures are on screen during a scroll, so neither may keep an alpha from an earlier
  // fade.
  bg.buffers[0].SetAlpha(255);
  bg.buffers[1].SetAlpha(255);
}

// Three bands of cells run out from alternate sides; a cell's value is the
// old picture's alpha there.
void BgWipe3(ScriptPlay& adv, const std::string& arg) {
  int ms = AtoiLike(arg);
  if (ms < 1) ms = 1;
  BackgroundLayer& bg = adv.background;
  for (int row = 0; row < kBgRows; ++row) {
    // Rows 12 to 25 form the middle band; the rows above and below run the other way.
    const bool fromRight = row >= 12 && row <= 25;
    for (int c = 0; c < kBgColumns; ++c) {
      // Each column starts 10 higher than the one before it, and the part above 255 puts off the
      // cell's fade. In the middle band column 0 starts at 255 and column 5 at 305; in the other
      // bands the last column starts at 255 and column 0 is the highest.
      bg.wipeCells[row * kBgColumns + c] =
          static_cast<float>(10 * (fromRight ? c : kBgColumns - 1 - c) + 255);
    }
  }
  // All cells share one rate, 755 units over the given time: 1000 ms gives 0.755 per millisecond.
  bg.wipeRate = 755.0f / static_cast<float>(ms);
  bg.wipeRemaining = ms;
  bg.wipeActive = true;
  // The incoming picture is made opaque so that it shows wherever the old one's cells fade away.
  bg.buffers[bg.current ^ 1].SetAlpha(255);
  Busy(adv);
}

void BgSync(ScriptPlay& adv) {
  // A running scroll makes the script wait for it. With none running the script goes idle at once,
  // with the scroll marked pending and not synchronised.
  if (adv.background.scrollActive) {
    adv.scriptState = ScriptState::kEffectWait;
    adv.scrollSync = true;
  } else {
    adv.scriptState = ScriptState::kIdle;
    adv.scrollPending = true;
    adv.scrollSync = false;
  }
}

// "position,rest...": the slot, or -1 after the argument error.
int SlotArgs(ScriptPlay& adv, const std::string& word, const std::string& arg, std::string* parts,
             int wanted) {
  int count = 0;
  SplitCommas(arg, parts, wanted, &count);
  // SplitCommas fills at least one field, so parts[0] is set even for an empty argument. The error
  // is logged here, which is why callers simply return on a negative slot.
  const int slot = CharacterSlotOf(parts[0]);
  if (count < wanted || slot < 0) {
    LogArgumentError(adv, word, arg);
    return -1;
  }
  return slot;
}

// Common end of slide in, slide out and move: sets the start and end points, derives the duration
// and makes the script wait. The character is put on its start point at once, so no frame shows it
// at its old place.
void StartSlide(ScriptPlay& adv, CharacterSlot& c, float sx, float sy, float ex, float ey,
                int speed) {
  c.startX = c.x = sx;
  c.startY = c.y = sy;
  c.endX = ex;
  c.endY = ey;
  const float dx = ex - sx, dy = ey - sy;
  // The horizontal and vertical distances are added, not measured diagonally. The slides set up in
  // this file run along one axis, so the sum is the true length.
  const int distance = static_cast<int>(dx < 0 ? -dx : dx) + static_cast<int>(dy < 0 ? -dy : dy);
  // A higher speed gives a shorter slide. The division drops its remainder before the
  // multiplication: 600 units at speed 7 give 85 and a length of 850. A speed of 0 or less, or one
  // above the distance, gives 0.
  c.slideLength = speed > 0 ? (distance / speed) * 10 : 0;
  c.slideStart = adv.frameStartMs;
  c.sliding = true;
  adv.chrSlideActive = true;
  Busy(adv);
}

// Turns a standing place into its x position. A place outside the table falls back to place 0, so
// the table is never read out of range.
float PlaceX(int place) {
  return static_cast<float>(kStandingX[place < 0 || place >= kStandingPlaces ? 0 : place]);
}

// Loads into the slot's hidden buffer and leaves the picture on screen alone. A failure is only
// logged, and the script goes on either way.
void ChrLoad(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  std::string parts[2];
  const int slot = SlotArgs(adv, word, arg, parts, 2);
  if (slot < 0) return;
  const int buffer = adv.characters[slot].current ^ 1;
  char msg[1024];
  if (adv.SubChrLoadFromPNG(slot, buffer, parts[1])) {
    std::snprintf(msg, sizeof msg, "@chr_load. no(%d) channel(%d) : %s (DISK %dms/VRAM %dms)", slot,
                  buffer, parts[1].c_str(), static_cast<int>(adv.loadDiskMs),
                  static_cast<int>(adv.loadVramMs));
    LogScript(adv.script, kLogProgress, msg);
  } else {
    std::snprintf(msg, sizeof msg, "@chr_load failed. no(%d) channel(%d) : %s", slot, buffer,
                  parts[1].c_str());
    LogScript(adv.script, kLogFailure, msg);
  }
}

void ChrChange(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  std::string parts[2];
  const int slot = SlotArgs(adv, word, arg, parts, 2);
  if (slot < 0) return;
  int ms = AtoiLike(parts[1]);
  // A negative time is reported, but the change still runs, with length 0.
  if (ms < 0) {
    LogBadNumber(adv, word, arg);
    ms = 0;
  }
  CharacterSlot& c = adv.characters[slot];
  // The incoming buffer starts transparent and the current one opaque, whatever earlier fades left
  // behind. The buffers are not swapped here.
  c.buffers[c.current ^ 1].SetAlpha(0);
  c.buffers[c.current].SetAlpha(255);
  c.changeLength = ms;
  // The first phase lasts the full time and the second half of it: 400 ms gives phases of 400 and
  // 200 with rates of 0.6375 and 1.275.
  c.changePhase1 = ms;
  c.changePhase2 = ms / 2;
  c.changeRate1 = ms > 0 ? 255.0f / static_cast<float>(ms) : 0.0f;
  // Tested apart from the first rate, because 1 ms halves to 0 and would divide by zero.
  c.changeRate2 = ms / 2 > 0 ? 255.0f / static_cast<float>(ms / 2) : 0.0f;
  c.changing = true;
  c.visible = true;
  adv.chrChangeActive = true;
  Busy(adv);
}

// Where a slide in starts, off the screen on the side the direction word names.
bool SlideStartIn(const std::string& direction, float x, float* sx, float* sy) {
  // Vertical slides keep the standing x, and sideways ones run at y 0. An unknown word returns
  // false and leaves the outputs unset.
  if (direction == "top") {
    *sx = x, *sy = 600.0f;
  } else if (direction == "bottom") {
    *sx = x, *sy = -608.0f;
  } else if (direction == "left") {
    *sx = -512.0f, *sy = 0.0f;
  } else if (direction == "right") {
    *sx = 800.0f, *sy = 0.0f;
  } else {
    return false;
  }
  return true;
}

// Where a slide out ends, off the screen on the named side.
bool SlideEndOut(const std::string& direction, float x, float* ex, float* ey) {
  // The counterpart of SlideStartIn, but not its mirror: "top" ends at -608 here and starts at 600
  // there, so y falls both times, while "left" uses -512 in both.
  if (direction == "top") {
    *ex = x, *ey = -608.0f;
  } else if (direction == "bottom") {
    *ex = x, *ey = 608.0f;
  } else if (direction == "left") {
    *ex = -512.0f, *ey = 0.0f;
  } else if (direction == "right") {
    *ex = 800.0f, *ey = 0.0f;
  } else {
    return false;
  }
  return true;
}

void ChrSlideIn(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  std::string parts[4];
  const int slot = SlotArgs(adv, word, arg, parts, 4);
  if (slot < 0) return;
  const int place = AtoiLike(parts[2]);
  float sx = 0, sy = 0;
  // The place is checked first, and SlideStartIn fills the start point only if it fits. Everything
  // that can fail comes before the slot is changed, so an error leaves the character as it was.
  if (!ArgFits(ArgKind::kPlace, parts[2]) || !SlideStartIn(parts[1], PlaceX(place), &sx, &sy)) {
    LogArgumentError(adv, word, arg);
    return;
  }
  CharacterSlot& c = adv.characters[slot];
  c.place = place;
  // Brings forward the picture that "@chr_load" put into the hidden buffer. It is opaque from the
  // start, as it moves in rather than fading in.
  c.current ^= 1;
  c.visible = true;
  c.slideOut = false;
  c.buffers[c.current].SetAlpha(255);
  StartSlide(adv, c, sx, sy, PlaceX(place), 0.0f, AtoiLike(parts[3]));
}

// Starts from the slot's stored place and keeps the current buffer, so the picture now on screen
// is the one that leaves. The stored place is not changed.
void ChrSlideOut(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  std::string parts[3];
  const int slot = SlotArgs(adv, word, arg, parts, 3);
  if (slot < 0) return;
  CharacterSlot& c = adv.characters[slot];
  const float x = PlaceX(c.place);
  float ex = 0, ey = 0;
  if (!SlideEndOut(parts[1], x, &ex, &ey)) {
    LogArgumentError(adv, word, arg);
    return;
  }
  c.visible = true;
  c.slideOut = true;
  c.buffers[c.current].SetAlpha(255);
  StartSlide(adv, c, x, 0.0f, ex, ey, AtoiLike(parts[2]));
}

void ChrMove(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  std::string parts[3];
  const int slot = SlotArgs(adv, word, arg, parts, 3);
  if (slot < 0) return;
  const int place = AtoiLike(parts[1]);
  if (!ArgFits(ArgKind::kPlace, parts[1])) {
    LogArgumentError(adv, word, arg);
    return;
  }
  CharacterSlot& c = adv.characters[slot];
  // Read before the new place is stored; afterwards both ends would be equal and the slide would
  // have no distance.
  const float from = PlaceX(c.place);
  c.place = place;
  c.slideOut = false;
  StartSlide(adv, c, from, 0.0f, PlaceX(place), 0.0f, AtoiLike(parts[2]));
}

void ChrSetPos(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  std::string parts[2];
  const int slot = SlotArgs(adv, word, arg, parts, 2);
  if (slot < 0) return;
  const int place = AtoiLike(parts[1]);
  // Stores the place without a slide and without touching x and y. A later slide out or move
  // starts from it. A number that does not fit leaves the old place.
  if (ArgFits(ArgKind::kPlace, parts[1])) adv.characters[slot].place = place;
}

// "positions,ms" of the multi commands; false after the argument error.
bool MultiArgs(ScriptPlay& adv, const std::string& word, const std::string& arg,
               bool slots[kCharacterSlots], int* ms) {
  // The first field names one or more slots and fills the slots array; the second is the time. A
  // negative time becomes 0, so callers need only guard their rates against zero.
  std::string parts[2];
  int count = 0;
  SplitCommas(arg, parts, 2, &count);
  if (count < 2 || !CharacterSlotsOf(parts[0], slots)) {
    LogArgumentError(adv, word, arg);
    return false;
  }
  *ms = AtoiLike(parts[1]);
  if (*ms < 0) *ms = 0;
  return true;
}

// Fades several slots at once with one time. Each slot gets its own counters, and one shared flag
// and one wait cover them all.
void ChrFade(ScriptPlay& adv, const std::string& word, const std::string& arg, bool out) {
  bool slots[kCharacterSlots];
  int ms = 0;
  if (!MultiArgs(adv, word, arg, slots, &ms)) return;
  // A running animation shows B and C together: B's fade takes C and both
  // buffers along.
  const bool animated = adv.animation.playing;
  // Done before the loop so that slot 2 gets the same setup. Naming slot 2 alone does not bring
  // slot 1 in.
  if (animated && slots[1]) slots[2] = true;
  for (int i = 0; i < kCharacterSlots; ++i) {
    if (!slots[i]) continue;
    CharacterSlot& c = adv.characters[i];
    if (animated && i >= 1) {
      c.visible = true;
      // The animation uses both buffers, so the other one gets the same starting alpha and current
      // is not swapped. Without an animation, only a fade in swaps to the hidden buffer; a fade
      // out works on the picture already shown.
      c.buffers[c.current ^ 1].SetAlpha(out ? 255 : 0);
    } else if (!out) {
      c.current ^= 1;
      c.visible = true;
    }
    c.fading = true;
    c.fadeOut = out;
    c.fadeElapsed = 0;
    c.fadeLength = ms;
    // Signed alpha per millisecond: over 500 ms, 0.51 for a fade in and -0.51 for a fade out. A
    // zero time gives rate 0 instead of a division by zero.
    c.fadeRate = ms > 0 ? (out ? -255.0f : 255.0f) / static_cast<float>(ms) : 0.0f;
    c.fadeAlpha = out ? 255 : 0;
    c.buffers[c.current].SetAlpha(c.fadeAlpha);
  }
  adv.chrFadeActive = true;
  Busy(adv);
}

void ChrTurn(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  bool slots[kCharacterSlots];
  int ms = 0;
  if (!MultiArgs(adv, word, arg, slots, &ms)) return;
  for (int i = 0; i < kCharacterSlots; ++i) {
    if (!slots[i]) continue;
    CharacterSlot& c = adv.characters[i];
    c.turning = true;
    c.turnProgress = 0;
    c.turnLength = ms;
    // Progress is counted in thousandths, so it reaches 1000 at the end of any length: 250 ms
    // gives 4 per millisecond.
    c.turnRate = ms > 0 ? 1000.0f / static_cast<float>(ms) : 0.0f;
    // The turn uses both buffers, so both are made opaque first. Which one is current does not
    // change here.
    c.buffers[0].SetAlpha(255);
    c.buffers[1].SetAlpha(255);
  }
  adv.chrTurnActive = true;
  Busy(adv);
}

void ChrShadow(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  std::string parts[2];
  const int slot = SlotArgs(adv, word, arg, parts, 2);
  if (slot < 0) return;
  const int on = ArgWordIndex(ArgKind::kOnOff, parts[1]);
  if (on < 0) {
    LogArgumentError(adv, word, arg);
  } else {
    // The word's index is 1 for on; the other listed word switches the shadow off.
    adv.characters[slot].shadow = on == 1;
  }
}

}  // namespace

// Tries the background words, then the table, then the remaining character words. The argument
// token is read only after a match, so a word that is not handled leaves the script position
// alone.
CommandResult RunLayerCommand(ScriptPlay& adv, const std::string& word) {
  using R = CommandResult;
  if (word == "@bg_load") {
    BgLoad(adv, adv.script.GetToken());
    return R::kEndsFrame;
  }
  if (word == "@bg_change") {
    BgChange(adv, adv.script.GetToken());
    return R::kEndsFrame;
  }
  if (word == "@bg_scroll") {
    BgScroll(adv, word, adv.script.GetToken());
    return R::kEndsFrame;
  }
  if (word == "@bg_wipe3") {
    BgWipe3(adv, adv.script.GetToken());
    return R::kEndsFrame;
  }
  if (word == "@bg_sync") {
    BgSync(adv);
    return R::kEndsFrame;
  }
  // Commands with the same signature share this table. The two fades need an extra flag, so
  // lambdas without captures supply it and still convert to plain function pointers.
  static const struct {
    const char* name;
    void (*run)(ScriptPlay&, const std::string&, const std::string&);
    // True ends the frame after the command. It is false for the two that only store a setting and
    // start no load or transition.
    bool ends;
  } kCommands[] = {
      {"@chr_load", ChrLoad, true},
      {"@chr_change", ChrChange, true},
      {"@chr_slide_in", ChrSlideIn, true},
      {"@chr_slide_out", ChrSlideOut, true},
      {"@chr_move", ChrMove, true},
      {"@chr_turn", ChrTurn, true},
      {"@chr_setpos", ChrSetPos, false},
      {"@chr_shadow", ChrShadow, false},
      {"@chr_fade_in",
       [](ScriptPlay& a, const std::string& w, const std::string& g) { ChrFade(a, w, g, false); },
       true},
      {"@chr_fade_out",
       [](ScriptPlay& a, const std::string& w, const std::string& g) { ChrFade(a, w, g, true); },
       true},
  };
  for (const auto& c : kCommands) {
    if (word == c.name) {
      c.run(adv, word, adv.script.GetToken());
      return c.ends ? R::kEndsFrame : R::kContinues;
    }
  }
  if (word == "@chr_show" || word == "@chr_hide") {
    const std::string arg = adv.script.GetToken();
    const int slot = CharacterSlotOf(arg);
    if (slot < 0) {
      LogArgumentError(adv, word, arg);
    } else {
      adv.characters[slot].visible = word == "@chr_show";
    }
    return R::kContinues;
  }
  if (word == "@chr_swap_screen") {
    const std::string arg = adv.script.GetToken();
    const int slot = CharacterSlotOf(arg);
    if (slot < 0) {
      LogNotSlot(adv, word, arg);
    } else {
      // Swaps at once, with no transition, and leaves both alphas as they are.
      adv.characters[slot].current ^= 1;
    }
    return R::kContinues;
  }
  if (word == "@shadow") {
    // The argument has no effect but must still be read, or it would be taken for the next word of
    // the script.
    adv.script.GetToken();
    return R::kContinues;
  }
  return R::kNotMine;
}
