/*
 * Builds, saves and reloads a 32-bit canvas whose pixels live in ordinary heap memory. A blank
 * canvas and a BMP read from disk both end in Install, which takes over the pixel buffer and
 * rewrites the info header and size fields with it, so these describe the same buffer. Saving
 * joins a freshly made file header, the stored info block and the pixels into one run of bytes and
 * hands it over for an atomic write.
 */
#include "resources/CDIB.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "platform/os/Os.h"
#include "resources/AtomicFile.h"
#include "resources/PictureLimits.h"
#include "resources/SafeFile.h"

namespace {

constexpr int kInfoHeaderBytes = 40;
// 54 bytes, the least LoadBmp accepts; one read of this size brings in every header field it
// tests.
constexpr int kHeadersBytes = 14 + kInfoHeaderBytes;  // what every BMP starts with
constexpr uint32_t kNoCompression = 0;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

const char kDibSectionFailed[] = "ADV_SYSTEM: (CDIB::CreateCanvas) : CreateDIBSection Failed\n";

// Bytes are stored one at a time, lowest first, so the file layout does not depend on the
// machine's byte order or on alignment.
void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v) {
  PutU16(p, v);
  PutU16(p + 2, v >> 16);
}

uint32_t GetU16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }

uint32_t GetU32(const uint8_t* p) { return GetU16(p) | GetU16(p + 2) << 16; }

// Widened to 64 bits so that LoadBmp can negate even the lowest 32-bit height without overflow.
int64_t GetI32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }

bool SideAllowed(int64_t side) { return side >= 1 && side <= kMaxPictureSide; }

// Zeroed pixel memory for a w x h canvas, nullptr when refused or out of memory.
std::unique_ptr<uint8_t[]> AllocateBits(int64_t w, int64_t h) {
  if (!SideAllowed(w) || !SideAllowed(h)) return nullptr;
  // Both sides are bounded before the product is formed. The trailing () zeroes the memory, and
  // nothrow turns a failed allocation into nullptr.
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(w * h * 4)]());
}

}  // namespace

bool CDIB::CreateCanvas(int w, int h) {
  Free();
  std::unique_ptr<uint8_t[]> pixels = AllocateBits(w, h);
  if (!pixels) {
    os::DebugOutput(kDibSectionFailed);
    return false;
  }
  Install(std::move(pixels), w, h);
  return true;
}

void CDIB::Free() {
  bits.reset();
  info.fill(0);
  width = height = byteSize = 0;
}

void CDIB::Install(std::unique_ptr<uint8_t[]> pixels, int w, int h) {
  info.fill(0);
  PutU32(&info[0], kInfoHeaderBytes);
  PutU32(&info[4], static_cast<uint32_t>(w));
  PutU32(&info[8], static_cast<uint32_t>(h));
  PutU16(&info[12], 1);   // planes
  PutU16(&info[14], 32);  // bits per pixel; compression and the rest stay 0
  bits = std::move(pixels);
  width = w;
  height = h;
  byteSize = w * h * 4;
}

bool CDIB::SaveBmp(const std::string& path) const {
  if (!bits) return false;
  uint8_t header[kFileHeaderBytes] = {'B', 'M'};
  // For a 2 x 2 canvas byteSize is 16, so this field says 70 while the file holds 14 + 43 + 16 =
  // 73 bytes.
  PutU32(header + 2, static_cast<uint32_t>(byteSize) + kHeadersBytes);  // 3 short, as it always was
  PutU32(header + 10, kPixelOffset);
  std::vector<uint8_t> bytes(header, header + sizeof header);
  bytes.insert(bytes.end(), info.begin(), info.end());
  bytes.insert(bytes.end(), bits.get(), bits.get() + byteSize);
  return WriteFileAtomically(os::ResolveGamePath(path), bytes.data(), bytes.size());
}

// The file is read into local buffers and Install runs last, so each early return leaves the
// current canvas untouched.
bool CDIB::LoadBmp(const std::string& path) {
  FileProblem problem = FileProblem::None;
  uint64_t fileBytes = 0;
  const FilePtr file = OpenRegularFile(os::ResolveGamePath(path), &problem, &fileBytes);
  if (!file) return false;
  uint8_t head[kHeadersBytes];
  if (fileBytes < sizeof head || std::fread(head, 1, sizeof head, file.get()) != sizeof head) {
    return false;
  }
  if (head[0] != 'B' || head[1] != 'M') return false;

  const uint64_t offset = GetU32(head + 10);
  const uint64_t infoSize = GetU32(head + 14);
  const int64_t w = GetI32(head + 18);
  const int64_t h = GetI32(head + 22);
  const uint32_t planes = GetU16(head + 26);
  const uint32_t bitCount = GetU16(head + 28);
  const uint32_t compression = GetU32(head + 30);
  if (infoSize < kInfoHeaderBytes || 14 + infoSize > fileBytes) return false;
  if (planes != 1 || bitCount != 32) return false;
  if (compression == kBitFields || compression == kAlphaBitFields) {
    // Only the masks that describe the plain B, G, R, A byte order.
    uint8_t masks[12];
    if (fileBytes < sizeof head + sizeof masks ||
        std::fread(masks, 1, sizeof masks, file.get()) != sizeof masks) {
      return false;
    }
    if (GetU32(masks) != 0x00FF0000 || GetU32(masks + 4) != 0x0000FF00 ||
        GetU32(masks + 8) != 0x000000FF) {
      return false;
    }
  } else if (compression != kNoCompression) {
    return false;
  }
  const int64_t rows = h < 0 ? -h : h;
  if (!SideAllowed(w) || !SideAllowed(rows)) return false;
  const uint64_t pixelBytes = static_cast<uint64_t>(w * rows * 4);
  // The offset comes from a 32-bit field and the sum is 64-bit, so it cannot wrap. A file written
  // by SaveBmp passes the first test with offset 57 against 14 + 40 = 54: the 3 zero bytes are
  // just a gap before the pixels.
  if (offset < 14 + infoSize || offset + pixelBytes > fileBytes) return false;

  std::unique_ptr<uint8_t[]> pixels = AllocateBits(w, rows);
  if (!pixels) {
    os::DebugOutput(kDibSectionFailed);
    return false;
  }
  if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fread(pixels.get(), 1, pixelBytes, file.get()) != pixelBytes) {
    return false;
  }
  if (h < 0) {
    // A top-down file: turn it so that the first row in memory is the bottom one.
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // With 5 rows this swaps 0 with 4 and 1 with 3; the middle row stays where it is.
    for (int64_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
      uint8_t* a = pixels.get() + static_cast<size_t>(top) * rowBytes;
      std::swap_ranges(a, a + rowBytes, pixels.get() + static_cast<size_t>(bottom) * rowBytes);
    }
  }
  Install(std::move(pixels), static_cast<int>(w), static_cast<int>(rows));
  return true;
}
