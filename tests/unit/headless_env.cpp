// Unit tests never open message boxes: they print to stderr instead.
#include "platform/os/Os.h"

namespace {
[[maybe_unused]] const bool headlessForTests = (os::SetHeadless(true), true);
}  // namespace
