#include "audio/OggDecoder.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "resources/SafeFile.h"

namespace {

// Damaged files may report holes again and again; past this many in one
// refill the stream is taken to end there.
constexpr int kMaxHoles = 64;

size_t ReadFile(void* ptr, size_t size, size_t count, void* source) {
  return std::fread(ptr, size, count, static_cast<std::FILE*>(source));
}
int SeekFile(void* source, ogg_int64_t offset, int whence) {
  return std::fseek(static_cast<std::FILE*>(source), static_cast<long>(offset), whence);
}
long TellFile(void* source) { return std::ftell(static_cast<std::FILE*>(source)); }

}  // namespace

OggDecoder::OggDecoder() : vf(std::make_unique<OggVorbis_File>()) {}

OggDecoder::~OggDecoder() { Close(); }

bool OggDecoder::Open(const std::string& path) {
  Close();
  // Only a regular file: a FIFO would block the frame that opens it.
  FileProblem problem = FileProblem::None;
  std::FILE* f = OpenRegularFile(path, &problem).release();
  if (!f) return false;
  // We close the file ourselves (no close callback).
  const ov_callbacks callbacks = {ReadFile, SeekFile, nullptr, TellFile};
  if (ov_open_callbacks(f, vf.get(), nullptr, 0, callbacks) != 0) {
    std::fclose(f);
    return false;
  }
  file = f;
  return true;
}

void OggDecoder::Close() {
  if (!file) return;
  ov_clear(vf.get());
  std::fclose(file);
  file = nullptr;
}

bool OggDecoder::Info(int* channels, long* rate) {
  if (!file) return false;
  const vorbis_info* info = ov_info(vf.get(), -1);
  if (!info) return false;
  *channels = info->channels;
  *rate = info->rate;
  return true;
}

std::vector<uint8_t> OggDecoder::MakeStaging(uint32_t halfBytes) {
  // One decoder call may bring up to kReadBytes beyond the half.
  return std::vector<uint8_t>(static_cast<size_t>(halfBytes) + kReadBytes, 0);
}

bool OggDecoder::FillHalf(std::vector<uint8_t>* staging, uint32_t* fill, uint8_t* out,
                          uint32_t halfBytes, bool looping) {
  std::vector<uint8_t>& s = *staging;
  bool end = false;
  bool decodedSinceRewind = *fill > 0;
  int holes = 0;
  while (*fill <= halfBytes) {
    long got = -1;
    if (file) {
      const int want = static_cast<int>(std::min<size_t>(kReadBytes, s.size() - *fill));
      int section = 0;
      got = ov_read(vf.get(), reinterpret_cast<char*>(s.data() + *fill), want, 0, 2, 1, &section);
    }
    if (got > 0) {
      *fill += static_cast<uint32_t>(got);
      decodedSinceRewind = true;
      continue;
    }
    if (got == OV_HOLE && ++holes <= kMaxHoles) continue;
    // The end of the file (or a damage past repair). A loop that decoded
    // nothing since it last started over would spin for ever: end it.
    if (looping && decodedSinceRewind && file && ov_time_seek(vf.get(), 0.0) == 0) {
      decodedSinceRewind = false;
      continue;
    }
    std::memset(s.data() + *fill, 0, halfBytes - *fill);
    *fill = halfBytes;
    end = true;
    break;
  }
  std::memcpy(out, s.data(), halfBytes);
  std::memmove(s.data(), s.data() + halfBytes, *fill - halfBytes);
  *fill -= halfBytes;
  return end;
}
