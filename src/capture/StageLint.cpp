// Reads the stage file as a round's set-up would, without a device, and
// looks up what it names.
#include "capture/StageLint.h"

#include <vector>

#include "capture/StageFile.h"
#include "resources/Log.h"

namespace {

// The line of the key's label ("*NEXTSCP" is written "NEXTSCP:"); 0 when
// the file has none.
int KeyLine(const std::string& name, const std::string& text, const std::string& key) {
  CSCRIPT script;
  if (!script.LoadFromText(name, text)) return 0;
  // "*BGSET" becomes "BGSET:", which must match a whole token; the first match wins when a label
  // is written twice.
  const std::string label = key.substr(1) + ":";
  for (;;) {
    const std::string& t = script.GetToken();
    if (t == "EOF") return 0;
    if (t == label) return script.GetLine();
  }
}

}  // namespace

// Loads the text through LoadStageText into local settings and requests, then looks up the names
// left in them. KeyLine scans the text again for each line number it is asked for.
void LintStageFile(const std::string& stageName, LintReport& report) {
  const std::string path = "STAGEDATA\\" + stageName + ".conf";
  std::vector<uint8_t> bytes;
  if (!systemArchive.ReadAll(path, &bytes)) return;
  const std::string text(bytes.begin(), bytes.end());
  StageSettings settings;
  StageRequests requests;
  MainRandom random;
  {
    // The collector lives only in this block: the reader's lines are reported before the lookups
    // below start.
    LoggedFailures log;
    LoadStageText(path, text, settings, requests, random);
    report.AddLoggedProblems(log.Lines(), path);
  }

  if (requests.loadPictures) {
    // One key names both pictures, so a problem with either is reported at the same line.
    const int at = KeyLine(path, text, "*BGSET");
    for (const std::string* name : {&requests.coverPictureName, &requests.revealPictureName}) {
      const std::string picture = "STAGEDATA\\BG\\" + *name + ".png";
      const std::string why = ArchiveEntryProblem(systemArchive, picture);
      if (!why.empty()) report.Problem(path, at, "picture " + picture + ": " + why);
    }
  }
  if (requests.startMusic) {
    const std::string music = "SOUND\\bgm\\" + settings.bgmName;
    // An empty name would leave just the folder "SOUND\bgm\" as the path, so it is reported
    // without a lookup. Music is looked up as a loose file, pictures and scripts in the archive.
    const std::string why = settings.bgmName.empty() ? "no name" : LooseFileProblem(music);
    if (!why.empty())
      report.Problem(path, KeyLine(path, text, "*BGMSET"), "music " + music + ": " + why);
  }
  const struct {
    const char* key;
    const std::string& script;
  } scripts[] = {{"*NEXTSCP", settings.nextScript}, {"*GAMEOVERSCP", settings.gameOverScript}};
  for (const auto& s : scripts) {
    const int at = KeyLine(path, text, s.key);
    // With no name the path would be just "SCP\", so the lookup is skipped; the line is 0 when the
    // key is absent too.
    if (s.script.empty()) {
      report.Problem(
          path, at,
          std::string("no ") + s.key + ": the story would start again at SCP\\startup.scp");
      continue;
    }
    const std::string scp = "SCP\\" + s.script;
    const std::string why = ArchiveEntryProblem(systemArchive, scp);
    if (!why.empty()) report.Problem(path, at, std::string(s.key) + " script " + scp + ": " + why);
  }
}
