// The whole lint run: open the archives, lint every script, the stages the
// scripts call and the config texts, then print and count.
#include "app/Lint.h"

#include <algorithm>
#include <string>
#include <vector>

#include "capture/StageLint.h"
#include "platform/os/Os.h"
#include "platform/text/Encoding.h"
#include "resources/ConfigLint.h"
#include "resources/LintReport.h"
#include "resources/PackArchive.h"
#include "resources/PackFormat.h"
#include "script/ScriptCommandTable.h"
#include "script/ScriptLint.h"

namespace {

// Only the name is folded, so the tail must already be in folded form, such as ".SCP". The size
// test keeps the subtraction from wrapping when the name is shorter than the tail.
bool EndsWithFolded(const std::string& name, const std::string& tail) {
  const std::string folded = PackArchive::FoldName(name);
  return folded.size() >= tail.size() &&
         folded.compare(folded.size() - tail.size(), tail.size(), tail) == 0;
}

// Opens one archive; its problems are the report's. Returns the entry names
// as the archive spells them.
std::vector<std::string> OpenArchive(PackArchive& archive, const char* name, LintReport& report) {
  std::vector<std::string> names;
  LoggedFailures log;
  if (!archive.Open(name)) {
    report.AddLoggedProblems(log.Lines(), name);
    // A failure that logged nothing still has to count as a problem, or the run could end with
    // exit code 0.
    if (log.Lines().empty()) report.Problem(name, 0, "cannot be opened");
    return names;
  }
  report.AddLoggedProblems(log.Lines(), name);
  PackDirectory directory;
  // The directory is read again from the file to get the names. If that fails the list stays
  // empty, and RunLint then skips the checks that depend on it.
  if (ReadPackDirectory(os::ResolveGamePath(name), &directory)) {
    for (const PackDirEntry& e : directory.entries) names.push_back(e.name);
  }
  return names;
}

// Findings are held in Shift-JIS and converted only here, as one whole line. Writing by length
// means a percent sign in a message is not taken as a format.
void Print(std::FILE* out, const LintFinding& f) {
  const std::string text =
      f.file + ":" + std::to_string(f.line) + ": " + (f.note ? "note: " : "") + f.message + "\n";
  const std::string utf8 = text::SjisToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), out);
}

}  // namespace

// Works on the global archives and gathers all findings before printing any. Scripts come first,
// because linting them fills uses, from which the stage list and the unused commands are derived.
int RunLint(std::FILE* out) {
  LintReport report;
  ScriptLintUses uses;
  const std::vector<std::string> systemNames = OpenArchive(systemArchive, "system.pkd", report);
  OpenArchive(bgArchive, "bg.pkd", report);
  OpenArchive(chrArchive, "chr.pkd", report);
  OpenArchive(thumbArchive, "thumb.pkd", report);

  int scripts = 0;
  for (const std::string& name : systemNames) {
    // Both tests use the folded name, so the case in which the archive spells folder and extension
    // does not matter.
    if (PackArchive::FoldName(name).compare(0, 4, "SCP\\") != 0 || !EndsWithFolded(name, ".SCP"))
      continue;
    CSCRIPT script;
    LoggedFailures log;
    if (!script.Load(name)) {
      report.AddLoggedProblems(log.Lines(), name);
      report.Problem(name, 0, "cannot be read, or empty");
      continue;
    }
    report.AddLoggedProblems(log.Lines(), name);
    ++scripts;
    LintScript(script, report, uses);
  }
  // An empty text from ScriptFileProblem means the file is fine. Without any system names this is
  // skipped, so an archive that would not open is not reported a second time as a missing script.
  if (!systemNames.empty() && ScriptFileProblem("SCP\\startup.scp") != "") {
    report.Problem("SCP\\startup.scp", 0, "missing: a new game starts there");
  }

  std::vector<std::string> stages;
  for (const ScriptLintUses::Place& p : uses.stages) {
    // Keeps the order of first use, and a stage called from several places is linted once.
    if (std::find(stages.begin(), stages.end(), p.name) == stages.end()) stages.push_back(p.name);
  }
  for (const std::string& stage : stages) LintStageFile(stage, report);
  // Stage files no script calls are still read: a round may be added later.
  for (const std::string& name : systemNames) {
    const std::string folded = PackArchive::FoldName(name);
    if (folded.compare(0, 10, "STAGEDATA\\") != 0 || !EndsWithFolded(name, ".CONF")) continue;
    // Cuts the 10 characters of the folder and the 5 of ".CONF": "STAGEDATA\R1.CONF" has 17, so 2
    // are taken from position 10, giving "R1". The two parts cannot overlap, so the length never
    // goes below zero.
    const std::string stage = name.substr(10, name.size() - 15);
    // Compared folded, since a script may spell the stage in another case than the archive does.
    const bool called = std::any_of(stages.begin(), stages.end(), [&](const std::string& s) {
      return PackArchive::FoldName(s) == PackArchive::FoldName(stage);
    });
    if (called) continue;
    report.Note(name, 0, "no script calls this stage");
    LintStageFile(stage, report);
  }
  if (!systemNames.empty()) LintConfigTexts(report);

  std::string unused;
  for (const CommandInfo& c : CommandTable()) {
    if (uses.commands.count(std::string(c.word)) != 0) continue;
    unused += (unused.empty() ? "" : ", ") + std::string(c.word);
  }
  // If no script could be loaded, every command would look unused, so the note is left out.
  if (!unused.empty() && scripts > 0) report.Note("SCP", 0, "commands never used: " + unused);

  for (const LintFinding& f : report.Findings()) Print(out, f);
  std::fprintf(out, "zonar --lint: %d scripts, %d stage files; %d problems, %d notes\n", scripts,
               static_cast<int>(stages.size()), report.Problems(), report.Notes());
  // Notes do not affect the exit code; a single problem makes it 1.
  return report.Problems() > 0 ? 1 : 0;
}
