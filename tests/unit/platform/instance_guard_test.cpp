// The single-instance guard between real processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/os/InstanceGuard.h"

namespace {

using Outcome = os::InstanceGuard::Outcome;

std::string UniqueTitle(const char* what) {
  return std::string("guard test ") + what + " " + std::to_string(getpid());
}

// Runs a later start in a child process while `holder` is polled the way the
// frame loop polls it. Returns the child's outcome.
Outcome AcquireInChild(const std::string& title, os::InstanceGuard* holder, bool pollHolder,
                       bool* requested) {
  const pid_t pid = fork();
  if (pid == 0) {
    os::InstanceGuard later;
    _exit(static_cast<int>(later.Acquire(title)));
  }
  *requested = false;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (pollHolder && holder->TakeActivationRequest()) *requested = true;
    usleep(1000);
  }
  EXPECT_TRUE(WIFEXITED(status));
  return static_cast<Outcome>(WEXITSTATUS(status));
}

TEST(InstanceGuard, LaterStartIsAnsweredOnlyByAHolderWithAWindow) {
  struct Case {
    const char* name;
    bool windowReady;
    bool polled;  // whether the holder's frame loop runs while the later start waits
    Outcome expected;
  } cases[] = {
      {"ready", true, true, Outcome::OtherRunning},
      {"no window", false, true, Outcome::OtherNoWindow},
      {"busy", true, false, Outcome::OtherNoWindow},  // no answer within the wait
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string title = UniqueTitle(c.name);
    os::InstanceGuard holder;
    ASSERT_EQ(holder.Acquire(title), Outcome::First);
    holder.SetWindowReady(c.windowReady);
    bool requested = false;
    EXPECT_EQ(AcquireInChild(title, &holder, c.polled, &requested), c.expected);
    EXPECT_EQ(requested, c.expected == Outcome::OtherRunning);
    EXPECT_FALSE(holder.TakeActivationRequest());  // each request is taken once
  }
}

TEST(InstanceGuard, WindowGoneStopsTheAnswers) {
  const std::string title = UniqueTitle("window gone");
  os::InstanceGuard holder;
  ASSERT_EQ(holder.Acquire(title), Outcome::First);
  holder.SetWindowReady(true);
  holder.SetWindowReady(false);
  bool requested = false;
  EXPECT_EQ(AcquireInChild(title, &holder, true, &requested), Outcome::OtherNoWindow);
  EXPECT_FALSE(requested);
}

TEST(InstanceGuard, DeadHolderLeavesNoGuard) {
  const std::string title = UniqueTitle("dead holder");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    os::InstanceGuard holder;
    const char outcome = static_cast<char>(holder.Acquire(title));
    holder.SetWindowReady(true);
    if (write(ready[1], &outcome, 1) != 1) _exit(1);
    for (;;) pause();
  }
  char outcome = -1;
  ASSERT_EQ(read(ready[0], &outcome, 1), 1);
  EXPECT_EQ(static_cast<Outcome>(outcome), Outcome::First);

  os::InstanceGuard later;
  EXPECT_NE(later.Acquire(title), Outcome::First);  // held by the child, which never answers
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(later.Acquire(title), Outcome::First);
  // The dead holder's socket is replaced: the new holder is heard.
  later.SetWindowReady(true);
  bool requested = false;
  EXPECT_EQ(AcquireInChild(title, &later, true, &requested), Outcome::OtherRunning);
  EXPECT_TRUE(requested);
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
