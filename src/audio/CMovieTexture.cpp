/*
 * Turns 24-bit movie frames into device textures and hands the newest finished one to the drawing
 * side. SetMediaType must succeed first: it fixes the picture size, the row pitch and the texture
 * format by which RenderSample chooses its row conversion. RenderSample fills the texture at
 * writeIndex and then flips the index, while GetTexture returns the other one. That atomic index
 * is what the two threads hand frames over with; there is no lock, so setting up and releasing
 * must not overlap with rendering or drawing.
 */
#include "audio/CMovieTexture.h"

#include <cstdio>
#include <cstring>

#include "resources/Log.h"

namespace {

// Doubles from 2 until n fits: 640 gives 1024, 512 stays 512, and 0 or 1 gives 2.
int PowerOfTwoAtLeast(int n) {
  int size = 2;
  while (size < n) size *= 2;
  return size;
}

// The numbers the formats are known by in the failure message.
unsigned FormatCode(gfx::Format f) {
  switch (f) {
    case gfx::Format::R8G8B8: return 20;
    case gfx::Format::A8R8G8B8: return 21;
    case gfx::Format::X8R8G8B8: return 22;
    case gfx::Format::R5G6B5: return 23;
    case gfx::Format::A1R5G5B5: return 25;
    case gfx::Format::A4R4G4B4: return 26;
    case gfx::Format::A8P8: return 40;
    case gfx::Format::P8: return 41;
    case gfx::Format::D16: return 80;
    case gfx::Format::Unknown: return 0;
  }
  return 0;
}

// memcpy reads from any address, aligned or not. The bytes keep the machine's order, which the
// unpacking below takes to be little-endian.
inline uint32_t Le32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Keeps the top five bits of each colour and sets the opaque bit. Blue 255, green 128, red 8
// become 31, 16 and 1, which gives 0x861F.
inline uint16_t To1555(const uint8_t* p) {
  return static_cast<uint16_t>(0x8000u | (p[2] >> 3) << 10 | (p[1] >> 3) << 5 | (p[0] >> 3));
}

}  // namespace

// Three little-endian words hold four pixels: B0 G0 R0 B1 | G1 R1 B2 G2 |
// R2 B3 G3 R3.
void MovieRowToX8R8G8B8(const uint8_t* bgr, uint32_t* out, int n) {
  int x = 0;
  // Runs only while four whole pixels remain, so the 12 bytes read stay inside the row. With n = 6
  // it makes one step and leaves two pixels to the loop below.
  for (; x + 4 <= n; x += 4, bgr += 12, out += 4) {
    const uint32_t w0 = Le32(bgr), w1 = Le32(bgr + 4), w2 = Le32(bgr + 8);
    out[0] = 0xFF000000u | (w0 & 0x00FFFFFFu);
    // This pixel straddles two words: its blue is the top byte of w0, its green and red are the
    // low half of w1.
    out[1] = 0xFF000000u | (w0 >> 24) | ((w1 & 0xFFFFu) << 8);
    out[2] = 0xFF000000u | (w1 >> 16) | ((w2 & 0xFFu) << 16);
    out[3] = 0xFF000000u | (w2 >> 8);
  }
  for (; x < n; ++x, bgr += 3, ++out) {
    *out = 0xFF000000u | uint32_t{bgr[2]} << 16 | uint32_t{bgr[1]} << 8 | bgr[0];
  }
}

void MovieRowToA1R5G5B5(const uint8_t* bgr, uint16_t* out, int n) {
  int x = 0;
  for (; x + 4 <= n; x += 4, bgr += 12, out += 4) {
    out[0] = To1555(bgr);
    out[1] = To1555(bgr + 3);
    out[2] = To1555(bgr + 6);
    out[3] = To1555(bgr + 9);
  }
  for (; x < n; ++x, bgr += 3, ++out) *out = To1555(bgr);
}

// May be called again for another movie, since it releases the old textures first. Each failure
// path releases too, so GetTexture then returns null instead of half a pair.
int CMovieTexture::SetMediaType(gfx::Device* gfxDevice, int width, int height, gfx::Format format) {
  Release();
  device = gfxDevice;
  videoWidth = width;
  // The sign of the height is dropped and not remembered; rows are copied in the order they come.
  videoHeight = height < 0 ? -height : height;
  // Source rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
  videoPitch = (videoWidth * 3 + 3) / 4 * 4;
  textureWidth = PowerOfTwoAtLeast(videoWidth);
  textureHeight = PowerOfTwoAtLeast(videoHeight);
  char text[64];
  std::snprintf(text, sizeof text, "movie texture size(%d x %d)", textureWidth, textureHeight);
  LogAt(kLogProgress, text, "CMovieTexture::SetMediaType", 0);

  for (std::unique_ptr<gfx::Texture>& texture : textures) {
    const gfx::Result r = device == nullptr
                              ? gfx::E_Pointer
                              : device->CreateTexture(textureWidth, textureHeight, format,
                                                      gfx::Pool::Managed, false, &texture);
    if (gfx::Failed(r)) {
      ShowError("Could not create the D3DX texture!  hr=0x%x", static_cast<unsigned>(r));
      Release();
      return r;
    }
  }
  // The format is read back from the texture instead of trusting the one asked for, since the row
  // conversion has to match what was really made.
  textureFormat = textures[0]->GetFormat();
  if (textureFormat != gfx::Format::X8R8G8B8 && textureFormat != gfx::Format::A1R5G5B5) {
    ShowError("Texture is format we can't handle! Format = 0x%x", FormatCode(textureFormat));
    Release();
    return gfx::E_Fail;
  }
  writeIndex = 0;
  framesRendered = 0;
  return 0;
}

bool CMovieTexture::RenderSample(const uint8_t* sample) {
  // Relaxed is enough, because the index is advanced only by this method, on the thread that calls
  // it.
  const int index = writeIndex.load(std::memory_order_relaxed);
  gfx::Texture* texture = textures[index].get();
  if (texture == nullptr || sample == nullptr) return false;
  gfx::LockedRect locked;
  // The index has not moved yet, so the previous picture stays the one to draw.
  if (gfx::Failed(texture->Lock(&locked))) return false;
  auto* out = static_cast<uint8_t*>(locked.bits);
  for (int y = 0; y < videoHeight; ++y) {
    // Source and target step by their own pitches, as the texture is usually wider than the
    // picture. Only the videoWidth by videoHeight corner is written.
    const uint8_t* row = sample + static_cast<size_t>(y) * videoPitch;
    uint8_t* target = out + static_cast<ptrdiff_t>(y) * locked.pitch;
    if (textureFormat == gfx::Format::X8R8G8B8) {
      MovieRowToX8R8G8B8(row, reinterpret_cast<uint32_t*>(target), videoWidth);
    } else {
      MovieRowToA1R5G5B5(row, reinterpret_cast<uint16_t*>(target), videoWidth);
    }
  }
  texture->Unlock();
  // Released after the pixels, so a reader that sees the new index sees them.
  writeIndex.store(1 - index, std::memory_order_release);
  framesRendered.fetch_add(1, std::memory_order_relaxed);
  return true;
}

// The acquire pairs with the release store in RenderSample. After a frame went into texture 0 the
// index is 1, so this returns texture 0. The pointer stays owned here and is invalid after
// Release.
gfx::Texture* CMovieTexture::GetTexture() const {
  return textures[1 - writeIndex.load(std::memory_order_acquire)].get();
}

// Does not wait for anyone: the movie thread must be out of RenderSample, and the drawing side
// must have dropped its pointer.
void CMovieTexture::Release() {
  textures[0].reset();
  textures[1].reset();
  textureFormat = gfx::Format::Unknown;
  writeIndex = 0;
}
