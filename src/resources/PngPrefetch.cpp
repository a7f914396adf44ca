#include "resources/PngPrefetch.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/os/ThreadPriority.h"
#include "resources/PackArchive.h"
#include "resources/PngDecode.h"

namespace {

struct Job {
  std::string name;  // folded
  bool started = false;
  bool done = false;
  bool taken = false;
  bool abandoned = false;  // asked for while paused: its taker decoded it
  int result = -1;
  PngPicture picture;
};

// Every field is guarded by `mutex`; a job's picture is written by its
// worker before `done` is set and read by the taker after.
struct State {
  std::mutex mutex;
  std::condition_variable jobDone;
  const PackArchive* archive = nullptr;
  std::vector<Job> jobs;
  size_t next = 0;
  bool stopping = false;
  bool paused = false;  // no workers until Resume; the decoded pictures stay
  int waiting = 0;      // takers waiting for a worker; Stop waits for them

  std::vector<std::thread> workers;
};

State& Shared() {
  static State state;
  return state;
}

void Work(State& st) {
  // The main thread and the font search come first where they compete.
  os::LowerThisThreadPriority();
  std::unique_lock<std::mutex> lock(st.mutex);
  while (!st.stopping && !st.paused) {
    if (st.next >= st.jobs.size()) break;
    Job& job = st.jobs[st.next++];
    if (job.abandoned) continue;
    job.started = true;
    const PackArchive& archive = *st.archive;
    const std::string name = job.name;
    lock.unlock();
    PngPicture picture;
    const int result = DecodePngEntry(archive, name, PngLayout::Bgra8, &picture, true);
    lock.lock();
    job.result = result;
    job.picture = std::move(picture);
    job.done = true;
    st.jobDone.notify_all();
  }
}

}  // namespace

void PngPrefetch::Start(const PackArchive& archive, std::vector<std::string> names, int threads) {
  Stop();
  State& st = Shared();
  const std::lock_guard<std::mutex> lock(st.mutex);
  st.archive = &archive;
  st.jobs.resize(names.size());
  for (size_t i = 0; i < names.size(); ++i) st.jobs[i].name = PackArchive::FoldName(names[i]);
  st.next = 0;
  st.stopping = false;
  st.paused = false;
  const size_t count = std::min<size_t>(static_cast<size_t>(std::max(threads, 0)), names.size());
  for (size_t i = 0; i < count; ++i) {
    try {
      st.workers.emplace_back(Work, std::ref(st));
    } catch (const std::system_error&) {
      break;  // fewer workers; what none reaches is decoded by its caller
    }
  }
  // Without a worker nothing would ever be done: the callers decode.
  if (st.workers.empty()) st.jobs.clear();
}

void PngPrefetch::Stop() {
  State& st = Shared();
  std::vector<std::thread> workers;
  {
    const std::lock_guard<std::mutex> lock(st.mutex);
    st.stopping = true;
    workers.swap(st.workers);
  }
  st.jobDone.notify_all();
  for (std::thread& t : workers) t.join();
  std::unique_lock<std::mutex> lock(st.mutex);
  st.jobDone.wait(lock, [&] { return st.waiting == 0; });
  st.jobs.clear();
  st.archive = nullptr;
  st.next = 0;
}

void PngPrefetch::Pause() {
  State& st = Shared();
  std::vector<std::thread> workers;
  {
    const std::lock_guard<std::mutex> lock(st.mutex);
    if (st.jobs.empty()) return;
    st.paused = true;
    workers.swap(st.workers);
  }
  st.jobDone.notify_all();
  for (std::thread& t : workers) t.join();
}

void PngPrefetch::Resume(int threads) {
  State& st = Shared();
  const std::lock_guard<std::mutex> lock(st.mutex);
  if (!st.paused) return;
  st.paused = false;
  const size_t left = st.jobs.size() - st.next;
  const size_t count = std::min<size_t>(static_cast<size_t>(std::max(threads, 0)), left);
  for (size_t i = 0; i < count; ++i) {
    try {
      st.workers.emplace_back(Work, std::ref(st));
    } catch (const std::system_error&) {
      break;
    }
  }
  // With no worker the pictures not started are decoded by their callers.
  if (st.workers.empty()) st.paused = true;
}

bool PngPrefetch::Take(const PackArchive& archive, const std::string& name, PngPicture* out) {
  State& st = Shared();
  std::unique_lock<std::mutex> lock(st.mutex);
  if (st.archive != &archive || st.jobs.empty()) return false;
  const std::string folded = PackArchive::FoldName(name);
  for (Job& job : st.jobs) {
    if (job.taken || job.name != folded) continue;
    job.taken = true;
    // Not started yet: the workers are on the pictures listed before it,
    // and one comes to it next unless the prefetch is stopping or paused.
    ++st.waiting;
    st.jobDone.wait(lock, [&] { return job.done || (!job.started && (st.stopping || st.paused)); });
    --st.waiting;
    st.jobDone.notify_all();
    if (!job.done) {
      job.abandoned = true;
      return false;
    }
    if (job.result != 0) return false;
    *out = std::move(job.picture);
    return true;
  }
  return false;
}
