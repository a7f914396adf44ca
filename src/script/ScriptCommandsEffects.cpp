// The screen-effect and animation commands.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "script/ScriptCommands.h"
#include "script/ScriptPlay.h"

namespace {

// Every effect makes the script wait for it and brings a hidden window back
// from the player's hiding.
void Begin(ScriptPlay& adv) {
  // These three go together: the two wait fields hold the script until the effect is over, and
  // clearing the hidden flag shows the window again.
  adv.effectBusy = true;
  adv.scriptState = ScriptState::kEffectWait;
  adv.windowHiddenByUser = false;
}

// The argument is a direction word, a comma and a number. A missing second field or an unlisted
// direction is logged and returns before Begin, so the script does not start waiting for a quake
// that never began.
void Quake(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  std::string parts[2];
  int count = 0;
  SplitCommas(arg, parts, 2, &count);
  const int direction = ArgWordIndex(ArgKind::kQuakeDirection, parts[0]);
  if (count < 2 || direction < 0) {
    LogArgumentError(adv, word, arg);
    return;
  }
  adv.effects.StartQuake(direction, AtoiLike(parts[1]));
  Begin(adv);
}

// Starts all four wipe and page kinds. The "out" kinds leave the background as it is, while the
// "in" kinds also switch it to its other buffer.
void Wipe(ScriptPlay& adv, int kind, const std::string& arg) {
  adv.effects.StartWipe(kind, AtoiLike(arg));
  if (kind == kWipeIn || kind == kPageIn) {
    // What "@bg_load" prepared is what the wipe uncovers.
    BackgroundLayer& bg = adv.background;
    // The two buffers are numbered 0 and 1, so the XOR turns either into the other. The new
    // current buffer is made opaque because its alpha may still be left over from an earlier
    // transition.
    bg.current ^= 1;
    bg.buffers[bg.current].SetAlpha(255);
  }
  Begin(adv);
}

// Needs four fields, read as float, float, integer and float. With fewer the command is logged and
// nothing is started.
void Raster(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  std::string parts[4];
  int count = 0;
  SplitCommas(arg, parts, 4, &count);
  if (count < 4) {
    LogArgumentError(adv, word, arg);
    return;
  }
  // Each flag is set by ruling out the other layer's word, so "@all_raster" gets both:
  // "@bg_raster" gives bg true and chr false, "@chr_raster" the reverse.
  const bool bg = word != "@chr_raster";
  const bool chr = word != "@bg_raster";
  // strtof and AtoiLike both give 0 for a field that does not start with a number, so such a field
  // does not count as an argument error here.
  adv.effects.StartRaster(bg, chr, std::strtof(parts[0].c_str(), nullptr),
                          std::strtof(parts[1].c_str(), nullptr), AtoiLike(parts[2]),
                          std::strtof(parts[3].c_str(), nullptr));
  Begin(adv);
}

// Loads one animation picture into a buffer of slot 1 or 2. It cuts at the first comma itself
// instead of calling SplitCommas, so further commas stay in the file name.
void AnimeLoad(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  const size_t comma = arg.find(',');
  const std::string number = comma == std::string::npos ? std::string() : arg.substr(0, comma);
  // Parsed before the check below, but n is not used until the number has passed it.
  const int n = AtoiLike(number);
  // Pictures 0..3 are the two buffers of slots B and C.
  if (comma == std::string::npos || !ArgFits(ArgKind::kAnimePicture, number)) {
    LogArgumentError(adv, word, arg);
    return;
  }
  const std::string name = arg.substr(comma + 1);
  // Picture 1 becomes slot 1 buffer 1, picture 2 slot 2 buffer 0, and picture 3 slot 2 buffer 1.
  const int slot = n / 2 + 1;
  const int buffer = n % 2;
  const bool loaded = adv.SubChrLoadFromPNG(slot, buffer, name);
  char msg[1024];
  std::snprintf(msg, sizeof msg,
                loaded ? "@anime_load. ANIME_NO(%d) [CHR(%d) BUFFER(%d)] : %s"
                       : "@anime_load failed. ANIME_NO(%d) [CHR(%d) BUFFER(%d)] : %s",
                n, slot, buffer, name.c_str());
  LogScript(adv.script, loaded ? kLogProgress : kLogFailure, msg);
  // After a failed load the saved name must stay as it was, since it is only to change along with
  // the picture.
  if (!loaded) return;
  char* saved = adv.characters[slot].buffers[buffer].savedName;
  // The size is taken from the field, because sizeof saved would give the size of a pointer. A
  // longer name is cut and still terminated.
  std::snprintf(saved, sizeof adv.characters[slot].buffers[buffer].savedName, "%s", name.c_str());
}

void AnimeSet(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  std::string parts[3];
  int count = 0;
  SplitCommas(arg, parts, 3, &count);
  if (count < 3) {
    char msg[1024];
    std::snprintf(msg, sizeof msg, text::J("@anim_set failed : [引数エラー] : %s %s ").c_str(),
                  word.c_str(), arg.c_str());
    LogScript(adv.script, kLogFailure, msg);
    return;
  }
  // Only hands the three numbers to the animation. Nothing starts here and there is no Begin,
  // which is why the caller lets the script continue.
  adv.animation.Set(AtoiLike(parts[0]), AtoiLike(parts[1]), AtoiLike(parts[2]));
}

// Only the visible flags change; the loaded pictures, their alpha and the current buffer are kept.
void HideAnimationSlots(ScriptPlay& adv) {
  adv.characters[1].visible = false;
  adv.characters[2].visible = false;
}

}  // namespace

// Compares the word with each command and reads the argument token only after a match, so kNotMine
// leaves the script position untouched. A command with a bad argument still counts as handled and
// returns the same result as a good one.
CommandResult RunEffectCommand(ScriptPlay& adv, const std::string& word) {
  struct Fade {
    const char* word;
    int kind;
  };
  static const Fade kFades[] = {{"@effect_white_out", kWhiteOut},
                                {"@effect_white_in", kWhiteIn},
                                {"@effect_black_out", kBlackOut},
                                {"@effect_black_in", kBlackIn}};
  static const Fade kWipes[] = {{"@effect_wipe3_out", kWipeOut},
                                {"@effect_wipe3_in", kWipeIn},
                                {"@effect_page_out", kPageOut},
                                {"@effect_page_in", kPageIn}};
  for (const Fade& f : kFades) {
    if (word != f.word) continue;
    adv.effects.StartColourFade(f.kind, AtoiLike(adv.script.GetToken()));
    Begin(adv);
    return CommandResult::kEndsFrame;
  }
  for (const Fade& f : kWipes) {
    if (word != f.word) continue;
    Wipe(adv, f.kind, adv.script.GetToken());
    return CommandResult::kEndsFrame;
  }
  if (word == "@effect_quake") {
    Quake(adv, word, adv.script.GetToken());
    return CommandResult::kEndsFrame;
  }
  if (word == "@bg_raster" || word == "@chr_raster" || word == "@all_raster") {
    Raster(adv, word, adv.script.GetToken());
    return CommandResult::kEndsFrame;
  }
  if (word == "@anime_load") {
    AnimeLoad(adv, word, adv.script.GetToken());
    return CommandResult::kEndsFrame;
  }
  if (word == "@anime_set") {
    AnimeSet(adv, word, adv.script.GetToken());
    return CommandResult::kContinues;
  }
  if (word == "@anime_init") {
    HideAnimationSlots(adv);
    // Hiding is not enough here: all four pictures are also made transparent, so a later command
    // that sets a slot visible does not bring back an old picture at full alpha.
    for (int slot = 1; slot <= 2; ++slot) {
      for (int buffer = 0; buffer < 2; ++buffer) adv.SetCharacterAlpha(slot, buffer, 0);
    }
    return CommandResult::kEndsFrame;
  }
  if (word == "@anime_start") {
    adv.animation.Start(adv.frameStartMs);
    // Both slots must show the same buffer index, because the pictures are paired by it. If slot 1
    // is on buffer 1, slot 2 is put there too, which shows pictures 1 and 3 together.
    adv.characters[2].current = adv.characters[1].current;
    return CommandResult::kEndsFrame;
  }
  if (word == "@anime_pause") {
    // Unlike "@anime_stop", a pause leaves slots 1 and 2 visible.
    adv.animation.Pause();
    return CommandResult::kEndsFrame;
  }
  if (word == "@anime_play") {
    adv.animation.Play(adv.frameStartMs);
    return CommandResult::kEndsFrame;
  }
  if (word == "@anime_stop") {
    adv.animation.Stop();
    HideAnimationSlots(adv);
    return CommandResult::kEndsFrame;
  }
  return CommandResult::kNotMine;
}
