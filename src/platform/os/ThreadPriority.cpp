#include "platform/os/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace os {

void LowerThisThreadPriority() {
  // A thread's nice value is its own on Linux; a process may always lower
  // its threads' priority. Five steps leave it about a third of the share
  // of a thread at the default.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
}

}  // namespace os
