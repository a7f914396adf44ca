/*
 * Holds the highest read position of each script in a global map and converts the map to and from
 * fixed-size scrambled records. Reading replaces the map with the file's records, and writing
 * encodes the map and swaps the file in one step. Marking and looking up touch only memory, so new
 * positions reach the file only when the write is called.
 */
#include "saved/ReadText.h"

#include <cstring>
#include <iterator>
#include <set>

#include "platform/os/Os.h"
#include "platform/text/Encoding.h"
#include "resources/AtomicFile.h"
#include "resources/Log.h"
#include "resources/PackFormat.h"
#include "resources/SafeFile.h"

ReadTextMap readTextMap;

namespace {

std::string TextDatPath() { return os::ResolveGamePath("text.dat"); }

void LogOpenFailure() {
  Log(kLogFailure, text::J("text.datのopenに失敗しました。既読データーが失われます。"));
}

// Names already reported as too long, so a long name is logged once per run.
std::set<std::string>& ReportedLongNames() {
  static std::set<std::string> names;
  return names;
}

}  // namespace

void ReadText_Decode(const uint8_t* bytes, size_t count, ReadTextMap* map) {
  map->clear();
  // An incomplete record at the end is ignored: 80 bytes give two records and the last 8 are
  // dropped.
  for (size_t at = 0; at + kReadTextRecordBytes <= count; at += kReadTextRecordBytes) {
    uint8_t record[kReadTextRecordBytes];
    // Descrambling works in place, so it is done on a copy and the caller's bytes stay as they
    // are.
    std::memcpy(record, bytes + at, sizeof record);
    PackDescramble(record, sizeof record);
    const void* nul = std::memchr(record, 0, kReadTextNameBytes);
    // The search stops at the name field's end. Without a NUL there, all 32 bytes are the name,
    // and the position bytes are never taken for text.
    const size_t nameLength = nul != nullptr
                                  ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - record)
                                  : kReadTextNameBytes;
    // The position is stored lowest byte first and put together by shifts, so the result does not
    // depend on the machine's byte order.
    const int32_t position =
        static_cast<int32_t>(uint32_t{record[32]} | uint32_t{record[33]} << 8 |
                             uint32_t{record[34]} << 16 | uint32_t{record[35]} << 24);
    (*map)[std::string(reinterpret_cast<const char*>(record), nameLength)] = position;
  }
}

std::vector<uint8_t> ReadText_Encode(const ReadTextMap& map, std::vector<std::string>* skipped) {
  std::vector<uint8_t> out;
  out.reserve(map.size() * kReadTextRecordBytes);
  for (const auto& [name, position] : map) {
    // 31 bytes is the longest name that leaves room for its NUL.
    if (name.size() >= kReadTextNameBytes) {
      if (skipped != nullptr) skipped->push_back(name);
      continue;
    }
    // Zeroed first, which supplies the NUL and gives the unused name bytes a fixed value.
    uint8_t record[kReadTextRecordBytes] = {};
    std::memcpy(record, name.data(), name.size());
    const uint32_t p = static_cast<uint32_t>(position);
    record[32] = static_cast<uint8_t>(p);
    record[33] = static_cast<uint8_t>(p >> 8);
    record[34] = static_cast<uint8_t>(p >> 16);
    record[35] = static_cast<uint8_t>(p >> 24);
    PackScramble(record, sizeof record);
    out.insert(out.end(), std::begin(record), std::end(record));
  }
  return out;
}

bool ReadText_Read() {
  // Cleared before the read, so a failure leaves no positions from earlier.
  readTextMap.clear();
  std::vector<uint8_t> bytes;
  bool longer = false;
  const FileProblem problem =
      ReadRegularFilePrefix(TextDatPath(), kReadTextMaxBytes, &bytes, &longer);
  if (problem != FileProblem::None) {
    if (problem != FileProblem::Missing) {
      Log(kLogFailure, "text.dat: " + std::string(FileProblemText(problem)));
    }
    LogOpenFailure();
    return false;
  }
  // The limit of 4194304 bytes is 116508 records and 16 bytes over; the decoder drops that
  // remainder.
  if (longer) {
    Log(kLogFailure, "text.dat: larger than " + std::to_string(kReadTextMaxBytes) +
                         " bytes; only the records up to there are read");
  }
  ReadText_Decode(bytes.data(), bytes.size(), &readTextMap);
  return true;
}

bool ReadText_Write() {
  std::vector<std::string> skipped;
  const std::vector<uint8_t> bytes = ReadText_Encode(readTextMap, &skipped);
  for (const std::string& name : skipped) {
    // The insert fails for a name already reported, so later writes skip its message.
    if (!ReportedLongNames().insert(name).second) continue;
    Log(kLogNotice, "text.dat: the script name \"" + name +
                        "\" is longer than 31 bytes; its read position is kept for this run only");
  }
  if (!WriteFileAtomically(TextDatPath(), bytes.data(), bytes.size())) {
    LogOpenFailure();
    return false;
  }
  return true;
}

void ReadText_Mark(const std::string& name, int32_t position) {
  // A new name starts at 0, so marking it with 0 still creates an entry. Later marks only raise
  // it: after 12, a mark of 7 changes nothing.
  int32_t& stored = readTextMap[name];
  if (position > stored) stored = position;
}

int32_t ReadText_Get(const std::string& name) {
  // Uses find rather than [], which would add an entry for each name asked about, and the next
  // write would save it.
  const auto it = readTextMap.find(name);
  return it != readTextMap.end() ? it->second : 0;
}
