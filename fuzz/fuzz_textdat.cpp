// Any bytes as "text.dat": decode, encode again and decode the result.
#include <cstdint>
#include <string>
#include <vector>

#include "saved/ReadText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadTextMap map;
  ReadText_Decode(data, size, &map);
  if (map.size() > size / kReadTextRecordBytes) __builtin_trap();

  std::vector<std::string> skipped;
  const std::vector<uint8_t> again = ReadText_Encode(map, &skipped);
  ReadTextMap back;
  ReadText_Decode(again.data(), again.size(), &back);
  // Only names that fit a record come back, each with its position.
  for (const std::string& name : skipped) map.erase(name);
  if (back != map) __builtin_trap();
  return 0;
}
