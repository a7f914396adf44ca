// Taking a choice's entry: a label of the current script, or another script.
#include <cstdio>

#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "script/ScriptPlay.h"

// Outside the timed state, choiceSelected must be a valid entry index; in the timed state it may
// also be kTimeoutChoice.
void ScriptPlay::TakeChoice() {
  std::string target;
  if (scriptState == ScriptState::kTimedChoice) {
    // kTimeoutChoice stands for no entry, so it is sorted out before the table is indexed.
    target = choices.choiceSelected == kTimeoutChoice
                 ? choices.timeoutTarget
                 : choices.timedEntries[choices.choiceSelected].target;
  } else {
    target = choices.plainEntries[choices.choiceSelected].target;
  }
  // A leading '*' marks a label, so "*next" jumps within the current script, while "next" loads
  // SCP\next.scp.
  if (!target.empty() && target[0] == '*') {
    const int result = script.JumpLabel(target, clickableActive);
    char msg[1024];
    if (result < 0) {
      std::snprintf(msg, sizeof msg,
                    text::J("ERROR : ラベル %s はスクリプトファイル %s にありません。").c_str(),
                    target.c_str(), script.GetName().c_str());
      LogScript(script, kLogFailure, msg);
    } else {
      if (result == 1) {
        // Result 1 is a jump that worked but left the clickable block, so the region is switched
        // off.
        clickableActive = false;
        std::snprintf(msg, sizeof msg,
                      text::J("JUMP : ラベル %s は@clickableのスコープ外です").c_str(),
                      target.c_str());
        LogScript(script, kLogNotice, msg);
      }
      std::snprintf(msg, sizeof msg, text::J("JUMP : ラベル %s ").c_str(), target.c_str());
      LogScript(script, kLogProgress, msg);
    }
  } else {
    if (script.Load("SCP\\" + target + ".scp")) {
      LogScript(script, kLogNotice, "Load Script [" + target + "]");
    } else {
      LogScript(script, kLogFailure, "ERROR: Load fail [" + target + "]");
    }
    clickableActive = false;
  }
  // Reached after a failed jump or load as well: the choice closes either way.
  choiceOpen = false;
  scriptState = ScriptState::kIdle;
}
