/*
 * Builds a movie's game path and opens the file behind it; the existence test goes through the
 * same open, so it follows the same rule for names.
 */
#include "audio/MovieFiles.h"

#include "platform/os/Os.h"

std::string MovieGamePath(bool highQuality, std::string_view name) {
  std::string path = highQuality ? "DATA\\1\\" : "DATA\\2\\";
  path += name;
  return path;
}

FilePtr OpenMovieFile(const std::string& gamePath, FileProblem* problem, uint64_t* size) {
  if (!CheckLooseName(gamePath)) {
    *problem = FileProblem::UnsafeName;
    return nullptr;
  }
  FilePtr file = OpenRegularFile(os::ResolveGamePath(gamePath), problem, size);
  if (file || *problem != FileProblem::Missing) return file;
  // The second try reports into its own variable, so a missing "f1add" beside an unreadable
  // "f1add.mpg" gives the latter's problem, not Missing.
  FileProblem second = FileProblem::None;
  file = OpenRegularFile(os::ResolveGamePath(gamePath + ".mpg"), &second, size);
  // Nothing under either name: still the first name's problem.
  if (file || second != FileProblem::Missing) *problem = second;
  return file;
}

bool MovieFileExists(const std::string& gamePath) {
  FileProblem problem = FileProblem::None;
  return OpenMovieFile(gamePath, &problem) != nullptr;
}
