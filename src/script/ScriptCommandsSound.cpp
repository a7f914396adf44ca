// Sound-effect and music commands on the story's script channels 0..7 and
// its music stream.
#include <cstdio>

#include "audio/SoundObjects.h"
#include "platform/os/Os.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "resources/SafeFile.h"
#include "script/ScriptCommands.h"
#include "script/ScriptPlay.h"
#include "script/ScriptVariables.h"

namespace {

// The slot of "slot[,more]", or -1 (logged) when it is not 0..7.
int Slot(ScriptPlay& adv, const std::string& word, const std::string& arg, std::string* rest) {
  std::string parts[2];
  int count = 0;
  SplitCommas(arg, parts, 2, &count);
  // A null rest means the command needs only the slot, and a second field is then ignored.
  // Otherwise "3,door.wav" gives slot 3 and "door.wav", while "3" alone is an error.
  if (!ArgFits(ArgKind::kSeSlot, parts[0]) || (rest != nullptr && count < 2)) {
    LogArgumentError(adv, word, arg);
    return -1;
  }
  // Written only on success, so after -1 the caller's string is unchanged.
  if (rest != nullptr) *rest = parts[1];
  return DigitsValue(parts[0]);
}

// The format must take a string and then an int, in that order.
std::string Timed(const char* format, const std::string& name, uint32_t ms) {
  char msg[1024];
  std::snprintf(msg, sizeof msg, format, name.c_str(), static_cast<int>(ms));
  return msg;
}

// Either flag is enough. Fades are replaced by a plain stop while this holds.
bool Skipping(const ScriptPlay& adv) { return adv.skipMode || adv.skipHeld; }

// Replaces the sound of one channel. Loading does not start it; that takes "@se_play" or
// "@se_loop".
void SeLoad(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  std::string file;
  const int slot = Slot(adv, word, arg, &file);
  if (slot < 0) return;
  CSoundEffect& se = storyScriptSe[slot];
  // The channel must be silent before its sound data is replaced.
  if (se.IsPlaying()) se.Stop();
  const uint32_t start = os::TimeMs();
  const std::string path = "SOUND\\SE\\" + file;
  // LoadWav is tried only if the name check passes; both failures end in the same log line.
  if (CheckLooseName(path) && se.LoadWav(path)) {
    LogScript(adv.script, kLogProgress,
              Timed("SE loaded.. [%s](DISK %dms)", file, os::TimeMs() - start));
  } else {
    LogScript(adv.script, kLogFailure, "@se_load failed. " + file);
  }
}

// Serves both "@se_play" and "@se_loop", which differ only in the loop flag and the word that is
// logged.
void SePlay(ScriptPlay& adv, const std::string& word, const std::string& arg, bool loop) {
  const int slot = Slot(adv, word, arg, nullptr);
  if (slot < 0) return;
  CSoundEffect& se = storyScriptSe[slot];
  if (se.IsPlaying()) se.Stop();
  if (se.Play(loop)) {
    LogScript(adv.script, kLogProgress, word + " " + arg);
  } else {
    LogScript(adv.script, kLogFailure, word + " failed. " + arg);
  }
  // A looping channel was started too: a restore plays it again.
  adv.sePlaying[slot] = true;
  // Set on every start, so a plain play after a loop on the same channel clears the old loop mark.
  adv.seLooping[slot] = loop;
}

void SeStop(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  const int slot = Slot(adv, word, arg, nullptr);
  if (slot < 0) return;
  storyScriptSe[slot].Stop();
  LogScript(adv.script, kLogProgress, "@se_stop " + arg);
  // Both marks are cleared so that a restore does not start the stopped channel again.
  adv.sePlaying[slot] = false;
  adv.seLooping[slot] = false;
}

void SeVolume(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  std::string volume;
  const int slot = Slot(adv, word, arg, &volume);
  if (slot < 0) return;
  // Slot checks only the channel, so the second field is checked here before DigitsValue reads it.
  if (!ArgFits(ArgKind::kDigits, volume)) {
    LogArgumentError(adv, word, arg);
    return;
  }
  storyScriptSe[slot].SetLevel(DigitsValue(volume));
}

void SeFadeOut(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  std::string kind;
  const int slot = Slot(adv, word, arg, &kind);
  if (slot < 0) return;
  if (!ArgFits(ArgKind::kDigits, kind)) {
    LogArgumentError(adv, word, arg);
    return;
  }
  CSoundEffect& se = storyScriptSe[slot];
  // While skipping, the sound is cut at once so that it does not trail into later scenes.
  if (Skipping(adv)) {
    se.Stop();
  } else {
    se.FadeOut(DigitsValue(kind));
  }
  // Cleared when the fade begins, not when it ends: a restore during the fade treats the channel
  // as silent.
  adv.sePlaying[slot] = false;
  adv.seLooping[slot] = false;
}

// Stops the old music, then opens and loops the new file.
void BgmPlay(ScriptPlay& adv, const std::string& file) {
  // This happens before the new file is tried, so a failed "@bgm_play" leaves silence, not the
  // previous piece.
  storyBgm.Stop();
  const uint32_t start = os::TimeMs();
  const std::string path = "SOUND\\BGM\\" + file;
  // Open reports success with 0, while Play returns a bool. Each step runs only if the one before
  // it worked.
  const bool opened = CheckLooseName(path) && storyBgm.Open(path) == 0;
  const bool playing = opened && storyBgm.Play(true);
  const uint32_t took = os::TimeMs() - start;
  if (playing) {
    LogScript(adv.script, kLogProgress, Timed("BGM loaded.. [%s](DISK %dms)", file, took));
  } else {
    // Not a line of its own in the original; without it a missing file
    // would be reported as loaded.
    LogScript(adv.script, kLogFailure, "@bgm_play failed. " + file);
  }
  // The flag and the name change together, so a name is stored only for music that is really
  // playing.
  adv.bgmPlaying = playing;
  adv.bgmName = playing ? file : std::string();
}

// The argument is one number that picks the manner of stopping. One that is not made of digits is
// logged, and both the music and its stored name stay.
void BgmStop(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  if (!ArgFits(ArgKind::kDigits, arg)) {
    LogArgumentError(adv, word, arg);
    return;
  }
  const int32_t kind = DigitsValue(arg);
  if (kind <= 3) {
    // 0 stops at once, and so do 1 to 3 while skipping. Otherwise they become fade kinds 0 to 2:
    // "@bgm_stop 2" calls FadeOut(1).
    if (kind == 0 || Skipping(adv)) {
      storyBgm.Stop();
    } else {
      storyBgm.FadeOut(kind - 1);
    }
  }
  adv.bgmPlaying = false;
  adv.bgmName.clear();
}

}  // namespace

// Checks the two prefixes first, so words of other groups leave after two comparisons and without
// a token being read. The two commands that open sound files end the frame; the others let the
// script continue.
CommandResult RunSoundCommand(ScriptPlay& adv, const std::string& word) {
  if (word.compare(0, 4, "@se_") != 0 && word.compare(0, 5, "@bgm_") != 0) {
    return CommandResult::kNotMine;
  }
  CSCRIPT& script = adv.script;
  if (word == "@se_load") {
    SeLoad(adv, word, script.GetToken());
    return CommandResult::kEndsFrame;
  }
  if (word == "@se_play" || word == "@se_loop") {
    const std::string arg = script.GetToken();
    // One handler for both words; the comparison supplies the loop flag.
    SePlay(adv, word, arg, word == "@se_loop");
    return CommandResult::kContinues;
  }
  if (word == "@se_stop") {
    SeStop(adv, word, script.GetToken());
    return CommandResult::kContinues;
  }
  if (word == "@se_volume") {
    SeVolume(adv, word, script.GetToken());
    return CommandResult::kContinues;
  }
  if (word == "@se_fade_out") {
    SeFadeOut(adv, word, script.GetToken());
    return CommandResult::kContinues;
  }
  if (word == "@bgm_play") {
    BgmPlay(adv, script.GetToken());
    return CommandResult::kEndsFrame;
  }
  if (word == "@bgm_stop") {
    BgmStop(adv, word, script.GetToken());
    return CommandResult::kContinues;
  }
  return CommandResult::kNotMine;
}
