// Loose files read ahead on a thread of their own. Start-up knows which
// sounds its first screen loads; reading them while the rest starts takes
// the reads off the start's path. Take hands over a file the thread read
// well, waiting for it when the thread is still on it. A file the thread
// could not read is read again by the asking thread, so what a failure
// says and returns stays the same; the thread itself says nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class FilePrefetch {
 public:
  // Starts a thread reading `paths` (as ReadRegularFile takes them) in list
  // order, each up to `maxBytes`. Only one prefetch runs at a time: a second
  // start stops the first.
  static void Start(std::vector<std::string> paths, size_t maxBytes);
  // Stops the thread (a file in hand is finished first), joins it and drops
  // every file not taken.
  static void Stop();
  // The file `path` when it is on the list, was read well and holds no more
  // than `maxBytes`: moved into *out, and true. False when it is not on the
  // list, was taken before, failed or was not reached before a stop: the
  // caller reads it itself.
  static bool Take(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out);
};

// A prefetch for the life of a scope: stopped on every way out of it.
class FilePrefetchScope {
 public:
  FilePrefetchScope(std::vector<std::string> paths, size_t maxBytes) {
    FilePrefetch::Start(std::move(paths), maxBytes);
  }
  ~FilePrefetchScope() { FilePrefetch::Stop(); }
  FilePrefetchScope(const FilePrefetchScope&) = delete;
  FilePrefetchScope& operator=(const FilePrefetchScope&) = delete;
};
