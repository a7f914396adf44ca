// The dispatcher: reads tokens and runs statements and commands until one
// ends the frame.
#include <cstdio>

#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "script/Choice.h"
#include "script/ScriptCommandTable.h"
#include "script/ScriptCommands.h"
#include "script/ScriptConditions.h"
#include "script/ScriptPlay.h"
#include "script/ScriptVariables.h"

namespace {

// A script that jumps in a circle through commands that all continue would
// never end its frame; past this many tokens the frame ends anyway and the
// script goes on next frame. Small enough that such a frame still takes a
// few milliseconds, so the game keeps its frame rate and can be quit.
constexpr int kMaxTokensPerFrame = 10000;

// The end of the script: a replay returns to its gallery, a story stays at
// its end and reads "EOF" again every frame.
void EndOfScript(ScriptPlay& adv) {
  if (adv.replayOrigin != 8 && adv.replayOrigin != 9) return;
  LogScript(adv.script, kLogNotice, text::J("スクリプトのEOFを検知しました。強制的に復帰します。"));
  adv.scenes->ReturnToGallery(adv.replayOrigin);
}

}  // namespace

CommandResult RunCommandGroup(ScriptPlay& adv, CommandGroup group, const std::string& word) {
  switch (group) {
    case CommandGroup::kFlow: return RunFlowCommand(adv, word);
    case CommandGroup::kSound: return RunSoundCommand(adv, word);
    case CommandGroup::kText: return RunTextCommand(adv, word);
    case CommandGroup::kChoices: return RunChoiceCommand(adv, word);
    case CommandGroup::kEffects: return RunEffectCommand(adv, word);
    case CommandGroup::kLayers: return RunLayerCommand(adv, word);
    case CommandGroup::kMovie: return RunMovieCommand(adv, word);
    case CommandGroup::kDispatcher: break;
  }
  return CommandResult::kNotMine;
}

void ScriptPlay::Script_Exec() {
  for (int n = 0; n < kMaxTokensPerFrame; ++n) {
    const std::string& token = script.GetToken();
    if (token == "EOF") {
      EndOfScript(*this);
      return;
    }
    if (token == "@CALL_ZONAR") {
      CallCaptureGame(*this);
      return;
    }
    if (!ifStack.empty() && token == "}else{") {
      if (!RunElse(*this)) return;
      continue;
    }
    if (token.compare(0, 3, "if(") == 0) {
      if (!RunIfStatement(*this)) return;
      continue;
    }
    if (!token.empty() && token[0] == '$') {
      if (!RunVariableStatement(*this, token)) return;
      continue;
    }
    if (token == "]" && clickableActive) {
      ClickableWait();
      return;
    }
    if (clickableActive) skipMode = false;

    // A copy, as the runners read on past it and "@load" replaces the
    // tokens; kept between frames so that a long command name costs nothing.
    thread_local std::string word;
    word = token;
    const CommandInfo* command = FindCommand(word);
    if (command != nullptr && command->group != CommandGroup::kDispatcher) {
      const CommandResult r = RunCommandGroup(*this, command->group, word);
      if (r == CommandResult::kEndsFrame) return;
      if (r == CommandResult::kContinues) continue;
    }

    if (word == "#if") {
      if (!RunFlagIf(*this)) return;
      continue;
    }
    // Leaves a CG replay at once: the gallery is built afresh and shown.
    if (word == "#cg_quit") {
      LogScript(script, kLogNotice, "#cg_quit: back to the CG gallery");
      scenes->ReturnToGallery(SCENE_CGMODE);
      return;
    }
    if (word == "#endif" || word == "\n" || word == "\r" || word.empty()) continue;

    char msg[1024];
    std::snprintf(msg, sizeof msg, text::J("そのような命令はありません。(%s)").c_str(),
                  word.c_str());
    Log(kLogFailure, msg);
  }
  LogScript(script, kLogFailure,
            "the script ran " + std::to_string(kMaxTokensPerFrame) +
                " tokens without ending a frame; it goes on next frame");
}

bool ScriptPlay::SkipToToken(const std::string& word) { return ::SkipToToken(script, word); }
