#include "resources/PngDecode.h"

#include <png.h>
#include <sys/stat.h>

#include <cstring>
#include <new>
#include <string>

#include "platform/os/Os.h"
#include "resources/PackArchive.h"
#include "resources/PictureLimits.h"

namespace {

// Deflate turns one byte into at most 1032; a stream too short to hold the
// rows its header announces is refused before the rows are allocated.
constexpr uint64_t kMaxInflateRatio = 1032;
// Ancillary chunks are skipped unread; this bounds what libpng may still
// buffer for a single chunk.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

struct MemorySource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
  auto* src = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (count > src->size - src->pos) png_error(png, "data ends early");
  std::memcpy(out, src->data + src->pos, count);
  src->pos += count;
}

void ReadFromFile(png_structp png, png_bytep out, size_t count) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fread(out, 1, count, file) != count) png_error(png, "file ends early");
}

// The error pointer is set only for a quiet decode.
void OnError(png_structp png, png_const_charp message) {
  if (png_get_error_ptr(png) == nullptr) os::DebugOutput(std::string("PNG: ") + message + "\n");
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Everything a decode owns lives here, in the caller's frame, so that a
// longjmp out of libpng skips no destructor.
struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PictureBytes pixels;
  std::unique_ptr<png_bytep[]> rows;

  ~ReadState() { png_destroy_read_struct(&png, &info, nullptr); }

  bool Begin(bool quiet = false) {
    static int quietMark = 0;
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, quiet ? &quietMark : nullptr, OnError,
                                 OnWarning);
    if (png == nullptr) return false;
    info = png_create_info_struct(png);
    return info != nullptr;
  }
};

bool Accepts(PngLayout layout, int colorType, int bitDepth) {
  if (layout == PngLayout::Bgra8) {
    return bitDepth == 8 && (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGBA);
  }
  return bitDepth == 16 && colorType == PNG_COLOR_TYPE_GRAY;
}

size_t OutputBytesPerPixel(PngLayout layout) { return layout == PngLayout::Bgra8 ? 4 : 2; }

// The decode proper. libpng errors longjmp out of here into Decode().
int DecodeSteps(ReadState& st, PngLayout layout, uint64_t sourceBytes, PngPicture* out) {
  png_set_user_limits(st.png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_malloc_max(st.png, kMaxChunkBytes);
  // Nothing but the pixels is used: every ancillary chunk is skipped.
  png_set_keep_unknown_chunks(st.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(st.png, st.info);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(st.png, st.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  if (!Accepts(layout, colorType, bitDepth)) return -1;
  if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) return -1;

  const uint64_t storedBytes = uint64_t{width} * height * png_get_channels(st.png, st.info) *
                               static_cast<unsigned>(bitDepth) / 8;
  if (sourceBytes < storedBytes / kMaxInflateRatio) return -1;

  png_set_interlace_handling(st.png);
  if (layout == PngLayout::Bgra8) {
    png_set_bgr(st.png);
    if (colorType == PNG_COLOR_TYPE_RGB) png_set_filler(st.png, 0xFF, PNG_FILLER_AFTER);
  }
  png_read_update_info(st.png, st.info);
  const size_t rowBytes = size_t{width} * OutputBytesPerPixel(layout);
  if (png_get_rowbytes(st.png, st.info) != rowBytes) return -1;

  const size_t byteSize = rowBytes * height;
  // Every row is written by the decode (or the picture is dropped): only
  // the spare byte needs clearing, and untouched pages cost nothing.
  st.pixels = AllocatePictureBytes(byteSize + 1);
  if (st.pixels) st.pixels[byteSize] = 0;
  st.rows.reset(new (std::nothrow) png_bytep[height]);
  if (!st.pixels || !st.rows) return -2;
  for (png_uint_32 y = 0; y < height; ++y) st.rows[y] = st.pixels.get() + y * rowBytes;
  png_read_image(st.png, st.rows.get());
  // The end is read too: a file cut after its last row is still cut short.
  png_read_end(st.png, nullptr);

  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->byteSize = byteSize;
  out->pixels = std::move(st.pixels);
  return 0;
}

int Decode(ReadState& st, PngLayout layout, uint64_t sourceBytes, PngPicture* out) {
  if (setjmp(png_jmpbuf(st.png))) return -1;
  return DecodeSteps(st, layout, sourceBytes, out);
}

}  // namespace

int DecodePng(const uint8_t* data, size_t size, PngLayout layout, PngPicture* out, bool quiet) {
  if (data == nullptr) return -1;
  MemorySource source{data, size, 0};
  ReadState st;
  if (!st.Begin(quiet)) return -2;
  png_set_read_fn(st.png, &source, ReadFromMemory);
  return Decode(st, layout, size, out);
}

int DecodePngFile(std::FILE* file, PngLayout layout, PngPicture* out) {
  if (file == nullptr) return -1;
  struct stat info;
  uint64_t sourceBytes = UINT64_MAX;
  if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) {
    sourceBytes = static_cast<uint64_t>(info.st_size);
  }
  ReadState st;
  if (!st.Begin()) return -2;
  png_set_read_fn(st.png, file, ReadFromFile);
  return Decode(st, layout, sourceBytes, out);
}

int DecodePngEntry(const PackArchive& archive, const std::string& name, PngLayout layout,
                   PngPicture* out, bool quiet) {
  const int32_t size = archive.GetSize(name);
  if (size < 0) return -1;
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[static_cast<size_t>(size) + 1]);
  if (!data) return -2;
  const int32_t got = archive.Read(name, data.get());
  if (got < 0) return -1;
  return DecodePng(data.get(), static_cast<size_t>(got < size ? got : size), layout, out, quiet);
}
