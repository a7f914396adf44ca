// Message window commands: the message itself with its speaker and voices,
// the speaker table, the bitmap font, and showing, hiding and clearing the
// window.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/SoundObjects.h"
#include "audio/SoundSettings.h"
#include "audio/VoicePlayer.h"
#include "input/CInput.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "resources/SjisCut.h"
#include "saved/ReadText.h"
#include "saved/SystemData.h"
#include "saved/SystemStartup.h"
#include "script/ScriptCommands.h"
#include "script/ScriptPlay.h"

namespace {

bool IsLineEnd(const std::string& t) { return t == "\n" || t == "\r" || t.empty(); }

void LogSpeakerError(ScriptPlay& adv, const char* command) {
  char msg[1024];
  std::snprintf(
      msg, sizeof msg,
      (std::string(command) + text::J(": errror %s(%d行): キャラ名番号が(0-127)の範囲にありません"))
          .c_str(),
      adv.script.GetName().c_str(), adv.script.GetLine());
  LogScript(adv.script, kLogFailure, msg);
}

// "@def_text { number name colour on|off ... }"
void ReadSpeakers(ScriptPlay& adv) {
  if (!adv.SkipToToken("{")) {
    LogScript(adv.script, kLogFailure, "not found { in @def_text");
    return;
  }
  for (;;) {
    std::string token = adv.script.GetToken();
    if (IsLineEnd(token)) continue;
    if (token == "}") return;
    if (token == "EOF") {
      LogScript(adv.script, kLogFailure, "not found } in @def_text");
      return;
    }
    const int number = AtoiLike(token);
    const std::string speakerName = adv.script.GetToken();
    const std::string colour = adv.script.GetToken();
    const std::string show = adv.script.GetToken();
    int n = number;
    // The word is tested, not the parsed number. An entry with a number outside 0-127, such as
    // 200, is logged and stored in slot 0, which keeps the index inside the table.
    if (!SpeakerFits(token)) {
      LogSpeakerError(adv, "@def_text");
      n = 0;
    }
    ScriptPlay::Speaker& s = adv.speakers[n];
    // Zeroed first so that the copied name ends in a zero byte and a shorter name leaves no rest
    // of the old one behind it.
    std::memset(s.name, 0, sizeof s.name);
    // Cut on a character boundary: half a character would show as garbage.
    const size_t len = SjisCutLength(speakerName, sizeof s.name - 1);
    std::memcpy(s.name, speakerName.data(), len);
    // Read as hexadecimal: "7FFF" gives 0x7FFF, and a word that does not begin with a hex digit
    // gives 0.
    s.color = static_cast<uint16_t>(std::strtol(colour.c_str(), nullptr, 16));
    s.showName = (show == "on" || show == "ON" || show == "On") ? 1 : 0;
  }
}

// The table is reset, read, and kept in the record, so that a restored game
// has the speakers of its time.
void DefineSpeakers(ScriptPlay& adv) {
  adv.ResetSpeakers();
  ReadSpeakers(adv);
  std::memcpy(adv.record.speakers, adv.speakers, sizeof adv.record.speakers);
}

// The speaker and the voices are cut out of the command word itself; the text lines are then read
// from the script up to the closing brace. Only a block that was read to its end sets kPrinting;
// the early returns leave the state as it was.
void Message(ScriptPlay& adv, const std::string& word) {
  // The command's own token, so that a restore runs it again.
  adv.RefreshSnapshot(adv.script.GetPos() - 1);
  adv.backlog.BackLog_Push(adv.record);
  // Without this, a message with fewer voices than the last would still hold the old names in its
  // later slots.
  for (std::string& v : adv.voiceSlots) v.clear();
  adv.voiceSlot = 0;

  // "...@text,speaker[,voice...]"
  const size_t first = word.find(',', word.find("@text,"));
  // In "@text,3,v01,v02" the first comma is at 5 and the second at 7, so the number is "3" and the
  // voices start at 8. Without a second comma the number runs to the end of the word.
  const size_t second = word.find(',', first + 1);
  const std::string number =
      word.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (second != std::string::npos) {
    int slot = 0;
    size_t at = second + 1;
    while (at <= word.size() && slot < ScriptPlay::kVoiceSlots) {
      size_t end = word.find(',', at);
      if (end == std::string::npos) end = word.size();
      // An empty name takes no slot, so "@text,3,,v02" puts v02 into slot 0. Names are cut to 63
      // bytes.
      if (end > at) adv.voiceSlots[slot++] = word.substr(at, std::min<size_t>(end - at, 63));
      at = end + 1;
    }
    adv.voiceSlot = 0;
    adv.voicePending = true;
  }
  int speaker = AtoiLike(number);
  if (!SpeakerFits(number)) {
    LogSpeakerError(adv, "@text");
    speaker = 0;
  }

  const ScriptPlay::Speaker& s = adv.speakers[speaker];
  adv.textbox.Step(-1);
  adv.textbox.SetStyle(systemRecord.textStyle);
  adv.textbox.SetColor(s.color);
  adv.textbox.SetName(s.name);
  adv.nameShown = s.showName != 0;
  adv.backlog.BackLog_AddText(-1, RecordView(s.name), adv.nameShown);

  if (!adv.SkipToToken("{")) {
    LogScript(adv.script, kLogFailure, "not found { in @text");
    return;
  }
  adv.script.GetToken();  // the rest of the "{" line
  int line = 0;
  for (;;) {
    const std::string token = adv.script.GetToken();
    if (IsLineEnd(token)) continue;
    if (token == "}" || token == "},nowait") {
      adv.nowait = token != "}";
      break;
    }
    if (token == "EOF") {
      LogScript(adv.script, kLogFailure, "nor found } in @text");
      return;
    }
    // Surplus lines are logged and dropped, but reading goes on to the brace, so that the
    // dispatcher does not take them for commands.
    if (line >= CTEXTBOX::kLines) {
      LogScript(adv.script, kLogFailure, text::J("テキストが3行以上設定されています。"));
      continue;
    }
    adv.textbox.SetLine(line, token);
    adv.backlog.BackLog_AddText(line, token, adv.nameShown);
    ++line;
  }
  adv.backlog.Finish();
  adv.scriptState = ScriptState::kPrinting;
  int speed = systemRecord.textSpeed;
  // This indexes kCharMs, so a stored speed outside 0-7 is pulled to the nearer end: 9 becomes 7
  // and -1 becomes 0.
  speed = speed < 0 ? 0 : (speed > 7 ? 7 : speed);
  adv.charCountdown = kCharMs[speed];
  // The position is the one after the closing brace, not that of the command, so a lookup has to
  // use the same point.
  ReadText_Mark(adv.script.GetName(), adv.script.GetPos());
}

// The show/hide word of the window commands; 1 show, 0 hide, -1 neither.
int ShowHide(ScriptPlay& adv) { return ArgWordIndex(ArgKind::kShowHide, adv.script.GetToken()); }

void WindowFast(ScriptPlay& adv) {
  const int show = ShowHide(adv);
  if (show == 1) {
    adv.windowHiddenByScript = false;
    adv.windowHiddenByUser = false;
    adv.windowAlpha = 255.0f;
    adv.app->Input().ClearWheel();
  } else if (show == 0) {
    adv.windowAlpha = 0.0f;
    adv.windowHiddenByScript = true;
    adv.windowHiddenByUser = false;
    adv.ClearWindowText();
  }
}

// Only starts the fade: alpha is set to the end it leaves, 0 for show and 255 for hide, and the
// state set here carries it on.
void WindowFade(ScriptPlay& adv) {
  const int show = ShowHide(adv);
  if (show == 1) {
    adv.windowHiddenByScript = false;
    adv.scriptState = ScriptState::kWindowFadeShow;
    adv.windowAlpha = 0.0f;
  } else if (show == 0) {
    adv.scriptState = ScriptState::kWindowFadeHide;
    adv.windowAlpha = 255.0f;
  }
}

void WindowEffect(ScriptPlay& adv, int kindOffset) {
  const int show = ShowHide(adv);
  if (show == 1) {
    adv.windowHiddenByScript = false;
    // With offset 0 the effects are 1 for show and 0 for hide; with offset 2 they are 3 and 2.
    adv.textbox.StartEffect(1 + kindOffset);
    adv.scriptState = ScriptState::kWindowFxShow;
    adv.app->Input().ClearWheel();
  } else if (show == 0) {
    adv.windowHiddenByUser = false;
    adv.textbox.StartEffect(0 + kindOffset);
    adv.scriptState = ScriptState::kWindowFxHide;
  } else {
    return;
  }
  adv.windowAlpha = 255.0f;
}

}  // namespace

void ScriptPlay::ResetSpeakers() {
  for (Speaker& s : speakers) {
    std::memset(s.name, 0, sizeof s.name);
    s.color = 0xFFFF;
    s.showName = 0;
  }
  std::memcpy(record.speakers, speakers, sizeof record.speakers);
}

void ScriptPlay::ClearWindowText() {
  textbox.Step(-1);
  nameShown = false;
  textbox.ShowName(false);
}

// Moves on one slot per call, even when the slot is empty or voices are off, and wraps to 0 after
// the last. voicePending stays set until a voice has been handed to PlayVoice.
void ScriptPlay::PageVoice() {
  const std::string& voice = voiceSlots[voiceSlot];
  if (!voice.empty() && systemRecord.voiceEnabled != 0) {
    voiceChannel =
        PlayVoice(storyVoices, voiceChannel, voice, VoicePercent(SystemSoundSettings()), skipHeld);
    voicePending = false;
  }
  voiceSlot = (voiceSlot + 1) % kVoiceSlots;
}

CommandResult RunTextCommand(ScriptPlay& adv, const std::string& word) {
  if (word == "@def_text") {
    DefineSpeakers(adv);
    return CommandResult::kContinues;
  }
  if (word == "@font_load") {
    adv.textbox.LoadFont(adv.script.GetToken());
    return CommandResult::kEndsFrame;
  }
  // Searched for, not compared, as the word carries the speaker and voices behind it and may have
  // text before it.
  if (word.find("@text,") != std::string::npos) {
    Message(adv, word);
    return CommandResult::kEndsFrame;
  }
  if (word == "@text_cls") {
    adv.ClearWindowText();
  } else if (word == "@text_clear") {
    adv.textbox.Step(-1);
    for (int i = 0; i < CTEXTBOX::kLines; ++i) adv.textbox.SetLine(i, "");
    adv.textbox.Step(1);
  } else if (word == "@charname_window") {
    const int show = ShowHide(adv);
    if (show >= 0) adv.nameShown = show == 1;
  } else if (word == "@textwindow") {
    WindowFade(adv);
  } else if (word == "@textwindow_fast") {
    WindowFast(adv);
  } else if (word == "@textwindow_fx1") {
    WindowEffect(adv, 0);
  } else if (word == "@textwindow_fx2") {
    WindowEffect(adv, 2);
  } else {
    return CommandResult::kNotMine;
  }
  return CommandResult::kEndsFrame;
}
