#include "resources/FilePrefetch.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/os/ThreadPriority.h"
#include "resources/SafeFile.h"

namespace {

struct Job {
  std::string path;
  bool done = false;
  bool taken = false;
  bool read = false;  // read well
  std::vector<uint8_t> bytes;
};

// Every field is guarded by `mutex`; a job's bytes are written by the
// thread before `done` is set and read by the taker after.
struct State {
  std::mutex mutex;
  std::condition_variable jobDone;
  std::vector<Job> jobs;
  size_t maxBytes = 0;
  size_t next = 0;
  bool stopping = false;
  int waiting = 0;  // takers waiting for the thread; Stop waits for them
  std::thread worker;
};

State& Shared() {
  static State state;
  return state;
}

void Work(State& st) {
  os::LowerThisThreadPriority();  // as the picture prefetch
  std::unique_lock<std::mutex> lock(st.mutex);
  while (!st.stopping && st.next < st.jobs.size()) {
    Job& job = st.jobs[st.next++];
    const std::string path = job.path;
    const size_t maxBytes = st.maxBytes;
    lock.unlock();
    std::vector<uint8_t> bytes;
    const bool read = ReadRegularFile(path, maxBytes, &bytes) == FileProblem::None;
    lock.lock();
    job.read = read;
    job.bytes = std::move(bytes);
    job.done = true;
    st.jobDone.notify_all();
  }
}

}  // namespace

void FilePrefetch::Start(std::vector<std::string> paths, size_t maxBytes) {
  Stop();
  State& st = Shared();
  const std::lock_guard<std::mutex> lock(st.mutex);
  st.jobs.resize(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) st.jobs[i].path = std::move(paths[i]);
  st.maxBytes = maxBytes;
  st.next = 0;
  st.stopping = false;
  if (st.jobs.empty()) return;
  try {
    st.worker = std::thread(Work, std::ref(st));
  } catch (const std::system_error&) {
    st.jobs.clear();  // no thread: the callers read
  }
}

void FilePrefetch::Stop() {
  State& st = Shared();
  std::thread worker;
  {
    const std::lock_guard<std::mutex> lock(st.mutex);
    st.stopping = true;
    worker.swap(st.worker);
  }
  st.jobDone.notify_all();
  if (worker.joinable()) worker.join();
  std::unique_lock<std::mutex> lock(st.mutex);
  st.jobDone.wait(lock, [&] { return st.waiting == 0; });
  st.jobs.clear();
  st.next = 0;
}

bool FilePrefetch::Take(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out) {
  State& st = Shared();
  std::unique_lock<std::mutex> lock(st.mutex);
  for (size_t i = 0; i < st.jobs.size(); ++i) {
    Job& job = st.jobs[i];
    if (job.taken || job.path != path) continue;
    job.taken = true;
    // Not reached yet: the thread is on the files listed before it and
    // comes to it next unless the prefetch is stopping.
    ++st.waiting;
    st.jobDone.wait(lock, [&] { return job.done || (i >= st.next && st.stopping); });
    --st.waiting;
    st.jobDone.notify_all();
    if (!job.done || !job.read || job.bytes.size() > maxBytes) return false;
    *out = std::move(job.bytes);
    return true;
  }
  return false;
}
