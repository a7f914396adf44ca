// Any bytes as "padsetting.txt".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/PadSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PadConfig configs[kPadConfigCount];
  const std::vector<std::string> messages =
      ReadPadSettings(std::string_view(reinterpret_cast<const char*>(data), size), configs);
  // A line of at least one byte draws at most two complaints.
  if (messages.size() > 2 * size) __builtin_trap();
  for (const PadConfig& c : configs) {
    if (c.type < PAD_DEGITAL || c.type > PAD_HANDLE) __builtin_trap();
    for (const PadRecord& r : c.records) {
      if (r.target < 0 || r.target > 22) __builtin_trap();
    }
  }
  return 0;
}
