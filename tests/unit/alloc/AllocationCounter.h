// Counts the heap allocations of the test's own thread while switched on,
// by replacing the global operator new and delete. The allocation tests get
// an executable of their own, which the other tests (and the sanitizers'
// new/delete checks) should not share.
#pragma once

namespace alloccount {

// Only the thread that sets it is counted.
void Start();
// Stops counting and returns the allocations since Start.
long Stop();

}  // namespace alloccount
