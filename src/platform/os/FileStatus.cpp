// What the save screen asks of a file besides its bytes: its size and when
// it was last written, and the folder the slots live in.
#include <sys/stat.h>

#include <cerrno>

#include "platform/os/Os.h"

namespace os {

bool GetFileStatus(const std::string& path, FileStatus* out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  out->size = static_cast<uint64_t>(st.st_size);
  out->modifiedSeconds = static_cast<int64_t>(st.st_mtime);
  return true;
}

bool MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) == 0) return true;
  struct stat st {};
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace os
