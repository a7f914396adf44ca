// Reads each config text with its own reader and looks up what it names.
#include "resources/ConfigLint.h"

#include <cstdio>
#include <string>

#include "resources/GalleryLists.h"
#include "resources/Log.h"
#include "resources/SoundModeList.h"
#include "resources/TitleMenu.h"

namespace {

constexpr const char* kCgMode = "CONFIG\\CGMODE.TXT";
constexpr const char* kOmoideMode = "CONFIG\\OMOIDEMODE.TXT";
constexpr const char* kSoundMode = "CONFIG\\SOUNDMODE.TXT";
constexpr const char* kTitleMenu = "CONFIG\\TITLEMENU.TXT";

// format must take exactly one int: "SCP\\CG\\%02d.scp" with 7 gives SCP\CG\07.scp. A result past
// 63 characters would be cut to fit.
std::string Numbered(const char* format, int n) {
  char name[64];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

void Gallery(const char* file, int count, const char* thumbnail, const char* replay,
             LintReport& report) {
  for (int i = 1; i <= count; ++i) {
    const std::string thumb = Numbered(thumbnail, i);
    std::string why = ArchiveEntryProblem(thumbArchive, thumb);
    if (!why.empty()) report.Problem(file, 0, "thumbnail " + thumb + ": " + why);
    const std::string scp = Numbered(replay, i);
    why = ArchiveEntryProblem(systemArchive, scp);
    if (!why.empty()) report.Problem(file, 0, "replay script " + scp + ": " + why);
  }
}

}  // namespace

void LintConfigTexts(LintReport& report) {
  CgModeList cg;
  // log lives to the end of its if statement, so this capture stops before the next reader's
  // begins. When the load fails, the lines it caught go with it and nothing is reported.
  if (LoggedFailures log; LoadCgModeList(&cg)) {
    report.AddLoggedProblems(log.Lines(), kCgMode);
    Gallery(kCgMode, static_cast<int>(cg.thumbnails.size()), "THUMB\\CGMODE\\%02d.png",
            "SCP\\CG\\%02d.scp", report);
  }
  OmoideModeList memories;
  if (LoggedFailures log; LoadOmoideModeList(&memories)) {
    report.AddLoggedProblems(log.Lines(), kOmoideMode);
    // The reader has already cut total to the gallery's limit, so no file past that number is
    // asked for.
    Gallery(kOmoideMode, memories.total, "THUMB\\OMOIDEMODE\\%02d.png", "SCP\\OMOIDE\\%02d.scp",
            report);
  }
  SoundModeList sounds;
  if (LoggedFailures log; LoadSoundModeList(&sounds)) {
    report.AddLoggedProblems(log.Lines(), kSoundMode);
    for (int i = 0; i < sounds.count; ++i) {
      // Music is looked for as a loose file, not as an archive entry.
      const std::string music = SoundModeMusicPath(sounds.entries[i]);
      const std::string why = LooseFileProblem(music);
      if (!why.empty()) report.Problem(kSoundMode, 0, "music " + music + ": " + why);
    }
  }
  TitleMenu menu;
  // The reader itself logs a special scenario whose script is missing.
  if (LoggedFailures log; LoadTitleMenu(&menu)) report.AddLoggedProblems(log.Lines(), kTitleMenu);
}
