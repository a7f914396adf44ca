// Work that only gets ahead of its caller (pictures decoded before they
// are asked for) yields the processor, when it is contended, to the
// threads the start waits on.
#pragma once

namespace os {

// Lowers the calling thread's scheduling priority a little. Advice only.
void LowerThisThreadPriority();

}  // namespace os
