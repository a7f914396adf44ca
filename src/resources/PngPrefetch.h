// Pictures decoded ahead on worker threads. Start-up knows which pictures
// its first screen asks for; decoding them while the window, the sound and
// the fonts are set up takes them off the start's path. CImage::LoadPng
// takes a prefetched picture in place of decoding it, waiting for it when
// a worker is still on it. A picture a worker could not decode is decoded
// again by the asking thread, so what a failure says and returns stays the
// same; the workers themselves say nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

class PackArchive;
struct PngPicture;

class PngPrefetch {
 public:
  // Starts `threads` workers decoding `names` of `archive` in list order.
  // The archive must stay open, unchanged, until the prefetch stops.
  // Only one prefetch runs at a time: a second start stops the first.
  static void Start(const PackArchive& archive, std::vector<std::string> names, int threads);
  // Stops the workers (a picture in hand is finished first), joins them and
  // drops every picture not taken.
  static void Stop();
  // Lets the workers finish the pictures in hand and joins them, keeping
  // what they decoded: for a stretch where the process must have no other
  // thread. A picture asked for meanwhile is taken when decoded and
  // otherwise left to its caller. Resume starts `threads` workers on the
  // pictures not yet begun.
  static void Pause();
  static void Resume(int threads);
  // The picture `name` of `archive` when it is on the list and decoded
  // well (waiting for a worker to finish it): moved into *out, and true.
  // False when it is not on the list, was taken before, failed or was not
  // started before a stop or a pause: the caller decodes it itself.
  static bool Take(const PackArchive& archive, const std::string& name, PngPicture* out);
};

// A prefetch for the life of a scope: stopped on every way out of it.
class PngPrefetchScope {
 public:
  PngPrefetchScope(const PackArchive& archive, std::vector<std::string> names, int threads) {
    PngPrefetch::Start(archive, std::move(names), threads);
  }
  ~PngPrefetchScope() { PngPrefetch::Stop(); }
  PngPrefetchScope(const PngPrefetchScope&) = delete;
  PngPrefetchScope& operator=(const PngPrefetchScope&) = delete;
};
