// "@select" and "@battle_select": parse the block, open the choice.
#include "audio/SoundObjects.h"
#include "resources/Log.h"
#include "saved/ReadText.h"
#include "saved/SystemData.h"
#include "script/Choice.h"
#include "script/ScriptPlay.h"

namespace {

bool IsLineEnd(const std::string& token) { return token == "\n" || token == "\r"; }

// Step 5 of both commands, then the read-text record.
void EnterChoice(ScriptPlay& adv) {
  if (systemRecord.autoAtChoice == 0) {
    adv.autoMode = false;
    adv.autoTimer = 0;
  }
  if (systemRecord.skipAtChoice == 0) adv.skipMode = false;
  ReadText_Mark(adv.script.GetName(), adv.script.GetPos());
}

void RenderEntry(ScriptPlay& adv, int i, const std::string& text) {
  CTextSprite& s = adv.choices.choiceSprites[i];
  // The window's bitmap font, whenever "@font_load" ran: also after the
  // first choice made the sprites.
  s.SetBitmapFont(adv.textbox.HasBitmapFont() ? &adv.textbox.bitmapFont : nullptr);
  s.SetText(text);
  s.SetColor(0x0FFF);
  s.Render();
}

void Select(ScriptPlay& adv) {
  if (!adv.SkipToToken("{")) {
    LogScript(adv.script, kLogFailure, "not found { in @select");
    return;
  }
  int count = 0;
  for (;;) {
    const std::string& token = adv.script.GetToken();
    if (token == "}") break;
    if (token == "EOF") {
      LogScript(adv.script, kLogFailure, "not found } in @select");
      return;
    }
    const size_t comma = token.find(',');
    if (IsLineEnd(token) || comma == std::string::npos) continue;
    // A fifth entry has no bar to show in; it is dropped, not written past the table.
    if (count == ScriptPlay::kChoiceEntries) {
      LogScript(adv.script, kLogFailure, "too many entries in @select: " + token);
      continue;
    }
    adv.choices.plainEntries[count].text = token.substr(0, comma);
    adv.choices.plainEntries[count].target = token.substr(comma + 1);
    ++count;
  }
  // An empty block would wait for an entry that cannot be taken.
  if (count == 0) {
    LogScript(adv.script, kLogFailure, "no entry in @select");
    return;
  }
  adv.PrepareChoiceSprites();
  for (int i = 0; i < count; ++i) RenderEntry(adv, i, adv.choices.plainEntries[i].text);
  adv.scriptState = ScriptState::kChoice;
  adv.choiceOpen = true;  // keeps skip mode through clicks when the setting says so
  adv.choices.choiceSelected = 0;
  adv.choices.choiceCount = count;
  EnterChoice(adv);
}

void BattleSelect(ScriptPlay& adv, const std::string& word) {
  if (!adv.SkipToToken("{")) {
    LogScript(adv.script, kLogFailure, "not found { in @battle_select");
    return;
  }
  int count = 0;
  std::string closing;
  for (;;) {
    const std::string& token = adv.script.GetToken();
    if (token.find("},") != std::string::npos) {
      closing = token;
      break;
    }
    if (token == "EOF") {
      LogScript(adv.script, kLogFailure, "not found } in @battle_select");
      return;
    }
    if (IsLineEnd(token) || token.empty()) continue;
    std::string fields[3];
    int n = 0;
    SplitCommas(token, fields, 3, &n);
    if (n < 3) {
      LogArgumentError(adv, word, token);
      continue;
    }
    if (count == ScriptPlay::kChoiceEntries) {
      LogScript(adv.script, kLogFailure, "too many entries in @battle_select: " + token);
      continue;
    }
    ScriptPlay::TimedChoice& e = adv.choices.timedEntries[count++];
    e.text = fields[0];
    e.target = fields[1];
    e.number = AtoiLike(fields[2]);
  }
  std::string values[2];
  int n = 0;
  SplitCommas(closing.size() > 2 ? closing.substr(2) : std::string(), values, 2, &n);
  // Without a target the timeout would have nowhere to go.
  if (n < 2 || values[1].empty()) {
    LogArgumentError(adv, word, closing);
    return;
  }
  adv.choices.timeLimit = AtoiLike(values[0]) * 1000;
  adv.choices.timeoutTarget = values[1];
  // Rows past the parsed entries show nothing rather than an older choice.
  for (int i = count; i < ScriptPlay::kChoiceEntries; ++i)
    adv.choices.timedEntries[i] = ScriptPlay::TimedChoice{};
  adv.PrepareChoiceSprites();
  for (int i = 0; i < ScriptPlay::kChoiceEntries; ++i)
    RenderEntry(adv, i, adv.choices.timedEntries[i].text);
  adv.scriptState = ScriptState::kTimedChoice;
  adv.choiceOpen = false;
  adv.choices.choiceSelected = 0;
  adv.choices.choiceCount = count;
  adv.choices.choiceElapsed = 0;
  adv.choices.pulseAngle = 0.0f;
  adv.choices.lastBeepedSegment = 0;
  storySystemSe[kSystemSeWatch01].Stop();
  storySystemSe[kSystemSeWatch01].Play(true);
  EnterChoice(adv);
}

}  // namespace

CommandResult RunChoiceCommand(ScriptPlay& adv, const std::string& word) {
  if (word == "@select") {
    Select(adv);
    return CommandResult::kEndsFrame;
  }
  if (word == "@battle_select") {
    BattleSelect(adv, word);
    return CommandResult::kEndsFrame;
  }
  return CommandResult::kNotMine;
}
