// The linter's findings and its two file checks.
#include "resources/LintReport.h"

#include <cstdlib>

#include "resources/Log.h"
#include "resources/SafeFile.h"

void LintReport::Problem(const std::string& file, int line, const std::string& message) {
  findings.push_back({file, line, message, false});
  ++problems;
}

void LintReport::Note(const std::string& file, int line, const std::string& message) {
  findings.push_back({file, line, message, true});
  ++notes;
}

void LintReport::AddLoggedProblems(const std::vector<std::string>& lines, const std::string& file) {
  // Each line is copied because its end and its prefix are cut off below.
  for (std::string text : lines) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    int line = 0;
    // "[source : line] message"
    const size_t colon = text.find(" : ");
    const size_t close = text.find("] ");
    if (!text.empty() && text[0] == '[' && colon != std::string::npos &&
        close != std::string::npos && colon < close) {
      line = std::atoi(text.c_str() + colon + 3);
      text = text.substr(close + 2);
    }
    Problem(file, line, text);
  }
}

std::string ArchiveEntryProblem(const PackArchive& archive, const std::string& name) {
  // A negative size means the entry is absent; one of size 0 is no problem.
  if (archive.GetSize(name) >= 0) return "";
  const std::string& path = archive.Path();
  return "not in " + (path.empty() ? std::string("the archive") : path);
}

std::string LooseFileProblem(const std::string& gamePath) {
  // The name is checked before it is resolved, so an unsafe one is reported without being opened.
  if (!os::IsSafeRelativePath(gamePath)) {
    return std::string(FileProblemText(FileProblem::UnsafeName));
  }
  FileProblem problem = FileProblem::None;
  const FilePtr file = OpenRegularFile(os::ResolveGamePath(gamePath), &problem);
  if (file != nullptr) return "";
  return std::string(FileProblemText(problem));
}
