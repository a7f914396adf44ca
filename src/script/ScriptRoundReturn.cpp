// The story taking over again when a round of the action game ends.
#include "resources/Log.h"
#include "script/ScriptPlay.h"

void ScriptPlay::ResumeAfterRound(const std::string& backgroundName,
                                  const std::string& scriptName) {
  if (!backgroundName.empty()) {
    SubBGLoadFromPNG(background.current, "STAGEDATA\\BG\\" + backgroundName + ".png");
    background.buffers[background.current].SetAlpha(255);
  }
  // The tiles start covered, so a wipe that the story runs next begins
  // from a covered screen whatever the round left.
  for (auto& row : effects.cells) {
    for (float& v : row) v = 255.0f;
  }
  const std::string path = "SCP\\" + (scriptName.empty() ? std::string("startup.scp") : scriptName);
  if (script.Load(path)) {
    scriptState = ScriptState::kIdle;
    Log(kLogNotice, "Load Script [" + path + "]");
  } else {
    Log(kLogFailure, "ERROR: Load fail [" + path + "]");
  }
  // The script scene afresh: nothing waits from before the round.
  scene = SCENE_SCRIPT;
  waitActive = false;
  clickableActive = false;
}
