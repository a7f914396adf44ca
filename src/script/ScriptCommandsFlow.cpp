// Flow, system and timing commands.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "saved/GalleryData.h"
#include "saved/ReadText.h"
#include "script/ScriptCommands.h"
#include "script/ScriptPlay.h"

namespace {

// A log line with one argument, kept off the heap: a looping script jumps
// every frame.
struct LineText {
  // Longer text is cut by snprintf, never written past the end.
  char text[1024];
};

LineText Format(const char* utf8Format, const std::string& arg) {
  LineText line;
  std::snprintf(line.text, sizeof line.text, text::J(utf8Format).c_str(), arg.c_str());
  return line;
}

// JumpLabel answers with a negative value for an unknown label, 1 for a label outside the
// clickable scope, and another value for a plain jump. Only the unknown label returns early.
void Jump(ScriptPlay& adv) {
  const std::string& label = adv.script.GetToken();  // jumping does not reload
  const int result = adv.script.JumpLabel(label, adv.clickableActive);
  if (result < 0) {
    char msg[1024];
    std::snprintf(msg, sizeof msg,
                  text::J("ERROR : ラベル %s はスクリプトファイル %s にありません。").c_str(),
                  label.c_str(), adv.script.GetName().c_str());
    LogScript(adv.script, kLogFailure, msg);
    return;
  }
  // Leaving the scope ends the clickable state. This case then falls through, so it logs two
  // lines, the notice and the usual jump line.
  if (result == 1) {
    adv.clickableActive = false;
    LogScript(adv.script, kLogNotice,
              Format("JUMP : ラベル %s は@clickableのスコープ外です", label).text);
  }
  LogScript(adv.script, kLogProgress, Format("JUMP : ラベル %s ", label).text);
}

void LoadScript(ScriptPlay& adv) {
  // Copied, unlike the label in Jump, because Load replaces the script that the token came from,
  // and the name is still needed for the log.
  const std::string name = adv.script.GetToken();
  // Must come before Load: afterwards the name and position would no longer be those of the script
  // being left.
  ReadText_Mark(adv.script.GetName(), adv.script.GetPos());
  std::string path = "SCP\\" + name;
  // The extension may be left out: "a01" and "a01.scp" both give "SCP\a01.scp". The search is
  // case-sensitive.
  if (name.find(".scp") == std::string::npos) path += ".scp";
  if (adv.script.Load(path)) {
    adv.scriptState = ScriptState::kIdle;
    LogScript(adv.script, kLogNotice, "Load Script [" + name + "]");
  } else {
    LogScript(adv.script, kLogFailure, "ERROR: Load fail [" + name + "]");
  }
  // Cleared whether or not the load worked, while the state goes to idle only on success.
  adv.clickableActive = false;
}

// Fills the save comment with whole characters, at most 62 bytes; "\" is a
// line break (a trail byte of 0x5C is part of its character, not a break).
void SetComment(ScriptPlay& adv, const std::string& token) {
  char* comment = adv.record.saveComment;
  // Clearing the whole field removes the previous comment and leaves zeros behind the new text,
  // which the loop itself does not terminate.
  std::memset(comment, 0, sizeof adv.record.saveComment);
  size_t out = 0;
  for (size_t i = 0; i < token.size();) {
    const unsigned char c = static_cast<unsigned char>(token[i]);
    // These are the lead bytes of two-byte Shift-JIS characters. The half-width katakana at 0xA1
    // to 0xDF lie between the two ranges and count as single bytes.
    const bool lead = (c >= 0x81 && c <= 0x9F) || c >= 0xE0;
    // A lead byte at the very end of the token has no trail byte, so it is taken as one byte and
    // nothing is read past the end.
    const size_t len = (lead && i + 1 < token.size()) ? 2 : 1;
    // With 61 bytes written, a two-byte character would make 63 and ends the loop, while a single
    // byte would still fit.
    if (out + len > 62) break;
    if (len == 1 && c == '\\') {
      comment[out++] = '\n';
    } else {
      std::memcpy(comment + out, token.data() + i, len);
      out += len;
    }
    i += len;
  }
}

// The number is parsed before the check because the error message prints it too.
void SetMemoryFlag(ScriptPlay& adv, const std::string& arg) {
  const int n = AtoiLike(arg);
  char msg[512];
  if (!ArgFits(ArgKind::kMemoryFlag, arg)) {
    std::snprintf(msg, sizeof msg,
                  text::J("@OMOIDE_FLAG_SET に指定できる数値(1-20)ではありません。 -> %d").c_str(),
                  n);
    LogScript(adv.script, kLogFailure, msg);
    return;
  }
  GalleryData_SetMemory(n);
  std::snprintf(msg, sizeof msg, text::J("思い出フラグ[%d]を設定しました。").c_str(), n);
  LogScript(adv.script, kLogNotice, msg);
}

}  // namespace

// Shared by the other command groups. It writes the script name and line into the message itself
// and therefore calls Log, not LogScript.
void LogArgumentError(ScriptPlay& adv, const std::string& word, const std::string& arg) {
  char msg[1024];
  std::snprintf(
      msg, sizeof msg,
      text::J("(%s.SCP)%d行目 : error : '%s %s' :　コマンド引数に問題があります。").c_str(),
      adv.script.GetName().c_str(), adv.script.GetLine(), word.c_str(), arg.c_str());
  Log(kLogFailure, msg);
}

// Fills at most maxParts fields and drops what follows the last one: "a,b,c" with maxParts 2 gives
// "a" and "b". Empty fields count, so "a," gives 2 and an empty text gives 1. Entries past count
// are left as the caller had them, so callers compare count with the number they need.
void SplitCommas(const std::string& text, std::string* parts, int maxParts, int* count) {
  int n = 0;
  size_t start = 0;
  while (n < maxParts) {
    const size_t comma = text.find(',', start);
    parts[n++] = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  *count = n;
}

// Skips blanks, takes one sign and reads digits up to the first other character: " -12ab" gives
// -12, and "abc" or an empty text gives 0.
int AtoiLike(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Digits stop adding once the value has reached INT32_MAX, so the 64-bit value cannot
    // overflow. For "99999999999" it stops at 9999999999 and is then clamped to 2147483647.
    if (v < INT32_MAX) v = v * 10 + (text[i] - '0');
  }
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int>(negative ? -v : v);
}

void CallCaptureGame(ScriptPlay& adv) { adv.app->StartCaptureGame(adv.script.GetToken()); }

CommandResult RunFlowCommand(ScriptPlay& adv, const std::string& word) {
  CSCRIPT& script = adv.script;
  if (word == "@jump") {
    Jump(adv);
    return CommandResult::kContinues;
  }
  if (word == "@load") {
    LoadScript(adv);
    return CommandResult::kEndsFrame;
  }
  if (word == "@QUIT_TO_OP") {
    // The read position is recorded while the script being left is still the current one.
    ReadText_Mark(script.GetName(), script.GetPos());
    adv.scenes->ReturnToTitle();
    return CommandResult::kEndsFrame;
  }
  if (word == "@ending_start") {
    adv.endingMode = true;
    return CommandResult::kEndsFrame;
  }
  if (word == "@exit") {
    LogScript(script, kLogNotice, "Starting QUIZ MODE");
    return CommandResult::kEndsFrame;
  }
  if (word == "@rollback_on" || word == "@rollback_off") {
    // The setting is held twice, as a bool for play and as 0 or 1 in the record, and both must
    // change together.
    adv.rollbackEnabled = word == "@rollback_on";
    adv.record.rollbackEnabled = adv.rollbackEnabled ? 1 : 0;
    return CommandResult::kContinues;
  }
  if (word == "@SET_COMMENT") {
    SetComment(adv, script.GetToken());
    return CommandResult::kEndsFrame;
  }
  if (word == "@OMOIDE_FLAG_SET") {
    SetMemoryFlag(adv, script.GetToken());
    return CommandResult::kContinues;
  }
  if (word == "@wait") {
    const std::string arg = script.GetToken();
    // Only arms the timer; the waiting itself is not done here. Elapsed time restarts at 0, so a
    // second "@wait" does not inherit time from the first.
    adv.waitActive = true;
    adv.waitElapsed = 0;
    adv.waitLength = AtoiLike(arg);
    return CommandResult::kEndsFrame;
  }
  if (word == "@keywait") {
    // Reads no argument. It waits in the same state as a message and switches nowait off first.
    adv.nowait = false;
    adv.stepResult = 1;
    adv.clickMarkerShown = true;
    adv.scriptState = ScriptState::kMessageWait;
    return CommandResult::kEndsFrame;
  }
  return CommandResult::kNotMine;
}
