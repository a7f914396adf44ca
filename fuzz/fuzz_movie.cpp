// Any bytes as a movie, read from memory: the pictures to the end of the
// file (each converted, the smaller ones also copied into a movie texture),
// then the sound.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/CMovieTexture.h"
#include "platform/gfx/Device.h"
#include "platform/movie/Movie.h"
#include "resources/Log.h"

namespace {

// Enough pictures and sound to cross many packets; bounded, so that no
// input runs long.
constexpr int kPictures = 48;
constexpr int kSoundReads = 48;
// Textures for pictures up to this many pixels: the big ones cost much and
// convert the same way.
constexpr int kTexturePixels = 640 * 480;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<gfx::Device> device = gfx::CreateSoftwareDevice(gfx::DeviceConfig{});
  auto source = movie::MemorySource(data, size);
  movie::Problem problem = movie::Problem::None;
  std::string detail;

  movie::PictureReader picture;
  if (picture.Open(source.get(), &problem, &detail)) {
    const int w = picture.Width(), h = picture.Height();
    if (w < 1 || h < 1 || w > movie::kMaxSide || h > movie::kMaxSide) __builtin_trap();
    CMovieTexture texture;
    const bool textured = w * h <= kTexturePixels && texture.SetMediaType(device.get(), w, h) == 0;
    int64_t time = 0, last = -1;
    for (int i = 0; i < kPictures; ++i) {
      if (picture.Next(&time, &detail) != movie::PictureReader::Step::Frame) break;
      if (time <= last) __builtin_trap();  // times only go forward
      last = time;
      const uint8_t* rows = picture.Convert();
      if (textured && rows != nullptr) texture.RenderSample(rows);
    }
    ClearLog();
  } else if (problem == movie::Problem::None) {
    __builtin_trap();  // a refusal always says why
  }

  movie::SoundReader sound;
  if (sound.Open(source.get(), &problem, &detail)) {
    const size_t block = static_cast<size_t>(sound.Channels()) * 2;
    std::vector<uint8_t> out(8192);
    bool failed = false;
    for (int i = 0; i < kSoundReads && !failed; ++i) {
      const size_t got = sound.Read(out.data(), out.size() - 1, &failed, &detail);
      if (got % block != 0 || got > out.size()) __builtin_trap();
      if (got == 0) break;
    }
  }
  return 0;
}
