/*
 * Reads the directory of an archive and writes whole archives. The reader takes the header as
 * plain bytes, then descrambles one fixed-size entry at a time; it leaves the contents unread. The
 * writer checks names and offsets while building the header and directory in memory, and only then
 * creates the file and adds the contents in the same order. PackScramble and PackDescramble undo
 * each other, so a change to one needs the matching change to the other.
 */
#include "resources/PackFormat.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/text/Encoding.h"
#include "resources/SafeFile.h"

namespace {

using File = FilePtr;

// Each byte is widened before its shift, since a plain int shifted by 24 could run into the sign
// bit. Bytes 01 02 00 00 give 513.
uint32_t GetLe32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// Goes back to the start after measuring, because the caller reads the header next.
bool FileSize(std::FILE* f, uint64_t* size) {
  if (fseeko(f, 0, SEEK_END) != 0) return false;
  const off_t end = ftello(f);
  if (end < 0 || fseeko(f, 0, SEEK_SET) != 0) return false;
  *size = static_cast<uint64_t>(end);
  return true;
}

}  // namespace

void PackDescramble(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<uint8_t>(static_cast<uint8_t>(bytes[i] + kPackAdd) ^ kPackXor);
  }
}

void PackScramble(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // The inverse takes the steps in reverse: xor first, then subtract. A zero byte is stored as
    // 0x4A: 0 ^ 0xA7 = 0xA7, less 0x5D.
    bytes[i] = static_cast<uint8_t>((bytes[i] ^ kPackXor) - kPackAdd);
  }
}

bool ReadPackDirectory(const std::string& filePath, PackDirectory* out) {
  *out = PackDirectory{};
  FileProblem problem = FileProblem::None;
  const FilePtr file = OpenRegularFile(filePath, &problem);
  if (!file) {
    out->problem = FileProblemText(problem);
    return false;
  }
  if (!FileSize(file.get(), &out->fileSize)) {
    out->problem = "its size cannot be read";
    return false;
  }
  uint8_t header[kPackHeaderBytes];
  if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) {
    out->problem = "damaged header: the file has only " + std::to_string(out->fileSize) +
                   " bytes, fewer than the 8 of a header";
    return false;
  }
  if (std::memcmp(header, "PACK", 4) != 0) {
    out->problem = "damaged header: it does not start with PACK";
    return false;
  }
  out->entryCount = static_cast<int32_t>(GetLe32(header + 4));
  // A count with its top bit set turns negative here and, like zero, gives an empty directory and
  // success.
  if (out->entryCount <= 0) return true;

  // The reservation follows the file's size when the count claims more. A 1000-byte file claiming
  // 50 entries reserves (1000 - 8) / 136 = 7; the eighth read falls short, and the seven complete
  // entries are kept.
  const uint64_t room = (out->fileSize - kPackHeaderBytes) / kPackEntryBytes;
  const uint64_t wanted = static_cast<uint64_t>(out->entryCount);
  out->entries.reserve(static_cast<size_t>(wanted < room ? wanted : room));
  uint8_t raw[kPackEntryBytes];
  for (uint64_t i = 0; i < wanted; ++i) {
    if (std::fread(raw, 1, sizeof raw, file.get()) != sizeof raw) {
      out->truncated = true;
      break;
    }
    PackDescramble(raw, sizeof raw);
    PackDirEntry entry;
    // Searched only after descrambling, as stored zeros are not zero. A name without a terminator
    // takes all 128 bytes.
    const void* end = std::memchr(raw, 0, kPackNameBytes);
    const size_t nameLength =
        end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - raw) : kPackNameBytes;
    entry.name.assign(reinterpret_cast<const char*>(raw), nameLength);
    entry.size = GetLe32(raw + 128);
    entry.offset = GetLe32(raw + 132);
    out->entries.push_back(std::move(entry));
  }
  return true;
}

bool WritePackArchive(const std::string& path, const std::vector<PackEntry>& entries,
                      std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (entries.size() > static_cast<size_t>(INT32_MAX)) return fail("too many entries");
  // Contents start right after the directory: with two entries at 8 + 2 * 136 = 280. If the first
  // holds 10 bytes, the second starts at 290.
  uint64_t offset = kPackHeaderBytes + uint64_t{kPackEntryBytes} * entries.size();
  std::vector<uint8_t> directory(kPackHeaderBytes + kPackEntryBytes * entries.size(), 0);
  std::memcpy(directory.data(), "PACK", 4);
  PutLe32(directory.data() + 4, static_cast<uint32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const PackEntry& entry = entries[i];
    if (entry.name.empty()) return fail("empty entry name");
    if (entry.name.size() >= kPackNameBytes) {
      return fail("entry name of " + std::to_string(entry.name.size()) +
                  " bytes (the limit is 127): " + text::SjisToUtf8(entry.name));
    }
    // The reader stops at the first zero, so such a name would come back shortened.
    if (entry.name.find('\0') != std::string::npos) {
      return fail("entry name with a zero byte: " + text::SjisToUtf8(entry.name));
    }
    if (entry.data.size() > UINT32_MAX || offset + entry.data.size() > UINT32_MAX) {
      return fail("archive larger than 4 GiB at entry " + text::SjisToUtf8(entry.name));
    }
    uint8_t* raw = directory.data() + kPackHeaderBytes + kPackEntryBytes * i;
    std::memcpy(raw, entry.name.data(), entry.name.size());
    PutLe32(raw + 128, static_cast<uint32_t>(entry.data.size()));
    PutLe32(raw + 132, static_cast<uint32_t>(offset));
    // Scrambled last, once both numbers are in place, so the name's zero padding is covered too.
    PackScramble(raw, kPackEntryBytes);
    offset += entry.data.size();
  }

  // Opening empties an existing file, so every refusal of an entry comes before this.
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return fail("cannot create " + path + ": " + std::strerror(errno));
  bool ok = std::fwrite(directory.data(), 1, directory.size(), file.get()) == directory.size();
  std::vector<uint8_t> scrambled;
  for (size_t i = 0; ok && i < entries.size(); ++i) {
    if (entries[i].data.empty()) continue;
    scrambled = entries[i].data;
    PackScramble(scrambled.data(), scrambled.size());
    ok = std::fwrite(scrambled.data(), 1, scrambled.size(), file.get()) == scrambled.size();
  }
  // Closing flushes buffered bytes, so a write failure may show only here. release() keeps the
  // pointer from closing the file a second time.
  if (std::fclose(file.release()) != 0) ok = false;
  if (!ok) return fail("cannot write " + path);
  return true;
}
