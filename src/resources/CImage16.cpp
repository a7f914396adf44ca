/*
 * Holds a 16-bit picture that is created blank or decoded from a PNG, with one spare byte behind
 * the pixels when made by Create. Both routes free the old buffer before trying anything.
 */
#include "resources/CImage16.h"

#include <cstring>
#include <new>
#include <utility>

#include "resources/PictureLimits.h"
#include "resources/PngDecode.h"

bool CImage16::Create(int w, int h) {
  Free();
  if (w < 1 || h < 1 || w > kMaxPictureSide || h > kMaxPictureSide) return false;
  const size_t bytes = size_t{static_cast<unsigned>(w)} * static_cast<unsigned>(h) * 2;
  pixels = AllocatePictureBytes(bytes + 1);
  if (!pixels) return false;
  std::memset(pixels.get(), 0, bytes + 1);
  width = w;
  height = h;
  byteSize = static_cast<int32_t>(bytes);
  return true;
}

void CImage16::Free() {
  pixels.reset();
  width = height = byteSize = 0;
}

void CImage16::Fill(uint16_t value) {
  if (!pixels) return;
  // The low byte goes first: 0x1234 is stored as 34 12, the reverse of the order LoadPng keeps
  // from the file.
  const uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
  uint8_t* p = pixels.get();
  for (int32_t i = 0; i < byteSize; i += 2) std::memcpy(p + i, bytes, 2);
}

int CImage16::LoadPng(const std::string& name, const PackArchive& archive) {
  Free();
  PngPicture picture;
  const int result = DecodePngEntry(archive, name, PngLayout::Grey16, &picture);
  // The image was emptied above, so returning here leaves it empty.
  if (result != 0) return result;
  pixels = std::move(picture.pixels);
  width = picture.width;
  height = picture.height;
  byteSize = static_cast<int32_t>(picture.byteSize);
  return 0;
}
