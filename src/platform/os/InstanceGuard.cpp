// One running copy per game title. The lock is a flock() on a file, which the
// kernel drops with its holder, so a crashed copy never blocks the next
// start. While the holder has a window it listens on a Unix socket; a later
// start sends one request byte and the holder, polled every few frames,
// answers with one byte meaning "I have a window and come forward".
#include "platform/os/InstanceGuard.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace os {
namespace {

constexpr char kRequest = 'R';
constexpr char kAck = 'A';
constexpr int kAnswerWaitMs = 1000;  // how long a later start waits for the holder
constexpr int kRequestWaitMs = 20;   // how long the holder waits for a connected peer's byte
constexpr int kAcceptsPerPoll = 8;   // a flood of connections cannot stall a frame for long
static_assert(InstanceGuard::kCheckIntervalUs * 4 <= kAnswerWaitMs * 1000,
              "a later start hears the answer in time");

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The per-user runtime directory is private to the user; /tmp is the fallback.
std::string GuardDir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    struct stat st;
    if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
  }
  return "/tmp";
}

// The socket lives next to the lock file; a path too long for sockaddr_un
// falls back to the abstract namespace under the file's own name.
socklen_t MakeAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.size() < sizeof addr->sun_path) {
    std::memcpy(addr->sun_path, path.data(), path.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  }
  std::string name = path.substr(path.rfind('/') + 1);
  if (name.size() > sizeof addr->sun_path - 1) name.resize(sizeof addr->sun_path - 1);
  std::memcpy(addr->sun_path + 1, name.data(), name.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

bool IsPathAddress(const sockaddr_un& addr) { return addr.sun_path[0] != '\0'; }

// Waits up to `ms` for one byte on `fd`.
bool ReadByte(int fd, int ms, char* out) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    const ssize_t n = recv(fd, out, 1, MSG_DONTWAIT);
    if (n == 1) return true;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return false;  // closed or failed
  }
}

bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == getuid();
}

// A later start's side: true when the holder acknowledged within the wait.
bool AskHolder(const std::string& socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  sockaddr_un addr;
  const socklen_t len = MakeAddress(socketPath, &addr);
  bool acknowledged = false;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0 &&
      send(fd, &kRequest, 1, MSG_NOSIGNAL) == 1) {
    char answer = 0;
    acknowledged = ReadByte(fd, kAnswerWaitMs, &answer) && answer == kAck;
  }
  close(fd);
  return acknowledged;
}

}  // namespace

InstanceGuard::~InstanceGuard() {
  StopListening();
  // The lock file stays: removing it would let two later starts lock two
  // different files of the same name.
  if (lockFd_ >= 0) close(lockFd_);
}

InstanceGuard::Outcome InstanceGuard::Acquire(const std::string& name) {
  if (lockFd_ >= 0) return Outcome::First;
  char stem[64];
  std::snprintf(stem, sizeof stem, "/zonar-%u-%016llx", static_cast<unsigned>(getuid()),
                static_cast<unsigned long long>(Fnv1a(name)));
  const std::string base = GuardDir() + stem;
  lockPath_ = base + ".lock";
  socketPath_ = base + ".sock";

  const int fd = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // Without a lock file there is no guard to share: run as the only copy.
  if (fd < 0) return Outcome::First;
  int r;
  do {
    r = flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0) {
    lockFd_ = fd;
    if (windowReady_) StartListening();
    return Outcome::First;
  }
  const int err = errno;
  close(fd);
  if (err != EWOULDBLOCK) return Outcome::First;
  return AskHolder(socketPath_) ? Outcome::OtherRunning : Outcome::OtherNoWindow;
}

bool InstanceGuard::TakeActivationRequest() {
  if (listenFd_ < 0) return false;
  const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  if (now < nextCheckUs_) return false;
  nextCheckUs_ = now + kCheckIntervalUs;
  bool requested = false;
  for (int i = 0; i < kAcceptsPerPoll; ++i) {
    const int peer = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;  // nothing more queued
    }
    char request = 0;
    if (SameUser(peer) && ReadByte(peer, kRequestWaitMs, &request) && request == kRequest &&
        send(peer, &kAck, 1, MSG_NOSIGNAL) == 1) {
      requested = true;
    }
    close(peer);
  }
  return requested;
}

void InstanceGuard::SetWindowReady(bool ready) {
  windowReady_ = ready;
  if (lockFd_ < 0) return;
  if (ready) {
    StartListening();
  } else {
    // Later starts then find nobody listening and go on at once.
    StopListening();
  }
}

void InstanceGuard::StartListening() {
  if (listenFd_ >= 0) return;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  sockaddr_un addr;
  const socklen_t len = MakeAddress(socketPath_, &addr);
  // We hold the lock, so a socket file left there belongs to a dead holder.
  if (IsPathAddress(addr)) unlink(socketPath_.c_str());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), len) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return;
  }
  listenFd_ = fd;
}

void InstanceGuard::StopListening() {
  if (listenFd_ < 0) return;
  close(listenFd_);
  listenFd_ = -1;
  sockaddr_un addr;
  MakeAddress(socketPath_, &addr);
  if (IsPathAddress(addr)) unlink(socketPath_.c_str());
}

}  // namespace os
