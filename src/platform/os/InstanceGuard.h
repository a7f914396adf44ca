// Single-instance guard: one running copy per game title. Built on a file
// lock that the kernel drops when the holder dies, plus a local socket on
// which the holder hears "come to the front" requests from later starts.
#pragma once

#include <cstdint>
#include <string>

namespace os {

class InstanceGuard {
 public:
  InstanceGuard() = default;
  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  enum class Outcome {
    First,          // we hold the guard
    OtherRunning,   // another process holds it and has been asked to come forward
    OtherNoWindow,  // another process holds it but answers nothing: go on normally
  };
  // `name` is the game title (any bytes). Never blocks longer than ~1 s.
  Outcome Acquire(const std::string& name);

  // Holder side: true once for every "come forward" request received since
  // the last call. Never blocks. Called every frame, it looks at the socket
  // only every kCheckIntervalUs: a later start waits far longer for its
  // answer.
  bool TakeActivationRequest();
  static constexpr int64_t kCheckIntervalUs = 100000;

  // Holder side: whether requests are answered (the window exists). Until
  // this is on, later starts see OtherNoWindow.
  void SetWindowReady(bool ready);

 private:
  void StartListening();
  void StopListening();

  int lockFd_ = -1;
  int listenFd_ = -1;
  int64_t nextCheckUs_ = 0;  // steady clock
  bool windowReady_ = false;
  std::string socketPath_;
  std::string lockPath_;
};

}  // namespace os
