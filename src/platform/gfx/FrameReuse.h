// Frame reuse: a frame that starts by clearing the whole back buffer and then
// issues exactly the commands of the previous frame (same states, vertices,
// textures and texture contents) produces the same picture, which is still
// in the back buffer. Such frames are recorded but not rasterized. Commands
// are compared as they arrive; at the first difference, or whenever the
// back buffer or a resource the recorded commands use is about to change,
// the recorded commands are rasterized after all ("materialised") and the
// frame goes on drawing directly. A quad batch (a tiled picture) is one
// command; one with the stamp of the batch at its place in the reference is
// matched by its textures alone, its quads neither compared nor copied.
//
// A difference in the commands alone does not materialise the frame: it is
// noted and recording goes on. At present, when the frame differs from its
// reference only in a few commands (changed, inserted or removed), only the
// screen blocks those commands touch are drawn again (see DirtyRegion.h).
//
// While frames keep changing (an animation, text being printed), recording
// them is wasted work: after a frame that failed to repeat its reference,
// recording pauses for a few frames, twice as many each time up to
// kMaxRecordingPause, and a frame that repeats in full ends the pauses.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/Raster.h"

namespace gfx {

class SurfaceImpl;

// One clear or draw with everything that decides its result. Laid out
// without padding and compared byte for byte (so -0.0 and 0.0 differ, and
// a NaN matches itself: equal bytes give equal pictures either way).
struct CommandKey {
  enum class Kind : uint32_t { Clear, DrawTL, DrawXYZ, DrawBatch };
  Kind kind = Kind::Clear;
  RasterState rs;
  uint64_t targetId = 0, depthId = 0, textureId = 0, textureVersion = 0, paletteVersion = 0;
  // Clear.
  uint32_t color = 0;
  uint16_t depth = 0;
  bool clearColor = false, clearDepth = false;
  // Draw.
  Primitive prim = Primitive::TriangleStrip;
  int primitiveCount = 0;
  int vpX = 0, vpY = 0, vpWidth = 0, vpHeight = 0;
  float vpMinZ = 0, vpMaxZ = 0;
  std::array<float, 16> worldViewProj{};
  uint32_t vertexBytes = 0;
  // DrawBatch: its textures (its recorded bytes, as BatchTexture entries),
  // its quads (primitiveCount of them, kept apart) and QuadBatch::stamp.
  uint32_t batchTextures = 0;
  uint64_t batchStamp = 0;

  bool SameAs(const CommandKey& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
};
static_assert(sizeof(CommandKey) == 4 + 44 + 40 + 8 + 8 + 16 + 8 + 64 + 8 + 8);

// A batch's texture as recorded: what decides its pixels when sampled.
struct BatchTexture {
  SurfaceImpl* surface;  // null: untextured
  uint64_t id, version, paletteVersion;
};
static_assert(sizeof(BatchTexture) == 32);

// The pixels a batch quad may write, [x0, x1) x [y0, y1): its vertices'
// box with a pixel's margin either way (the drawn pixels lie inside their
// hull, clipped or not); everything when a vertex is not finite.
struct QuadBox {
  int32_t x0, y0, x1, y1;
  bool Meets(const RasterState& rs) const {
    return x0 < rs.clipX1 && x1 > rs.clipX0 && y0 < rs.clipY1 && y1 > rs.clipY0;
  }
};
QuadBox BoxOf(const BatchQuad& q);

// Where in a batch the quads meeting a band of kQuadBandRows pixel rows
// lie: [first, end) holds every one of them (and maybe others between).
// Band b covers rows [b * kQuadBandRows, (b + 1) * kQuadBandRows), the first
// band also every row above and the last every row below, so that a
// partial redraw visits only the quads of its clip's bands.
struct QuadSpan {
  int32_t first, end;
};
constexpr int32_t kQuadBandRows = 16;
constexpr int32_t kMaxQuadBands = 512;
// The band of pixel row y among count bands.
inline int32_t QuadBand(int32_t y, int32_t count) {
  return y < 0 ? 0 : std::min(y / kQuadBandRows, count - 1);
}
// One span per band for these boxes: as many bands as reach the lowest box,
// at least one and at most kMaxQuadBands.
void SpansOf(const QuadBox* boxes, size_t count, std::vector<QuadSpan>* out);

struct Command {
  CommandKey key;
  SurfaceImpl* target = nullptr;
  SurfaceImpl* depth = nullptr;  // the depth surface in use, tested or not
  SurfaceImpl* texture = nullptr;
  size_t vertexOffset = 0;  // into the recorder's vertex bytes
  // A recorded batch's quads, which the recorder keeps while a recorded
  // frame uses them (see FrameRecorder::Append).
  const BatchQuad* quads = nullptr;
  const QuadBox* boxes = nullptr;   // one per quad
  const QuadSpan* spans = nullptr;  // with boxes: spanCount of them
  int32_t spanCount = 0;
};

// The vertex bytes of a recording, appended draw by draw: grown by doubling
// and never zero-filled first.
class ByteLog {
 public:
  size_t size() const { return size_; }
  const uint8_t* data() const { return data_.get(); }
  void clear() { size_ = 0; }
  void reserve(size_t n) {
    if (n > capacity_) Grow(n);
  }
  void swap(ByteLog& o) noexcept {
    data_.swap(o.data_);
    std::swap(size_, o.size_);
    std::swap(capacity_, o.capacity_);
  }
  // Zero bytes up to the next multiple of `align` (a power of two).
  void Pad(size_t align) {
    const size_t n = (align - (size_ & (align - 1))) & (align - 1);
    if (n == 0) return;
    if (n > capacity_ - size_) Grow(size_ + n);
    std::memset(data_.get() + size_, 0, n);
    size_ += n;
  }
  void Append(const void* p, size_t n) {
    if (n > capacity_ - size_) Grow(size_ + n);
    uint8_t* out = data_.get() + size_;
    // A sprite's four vertices, the usual draw, copied without a call.
    if (n == 4 * sizeof(VertexTL))
      std::memcpy(out, p, 4 * sizeof(VertexTL));
    else
      std::memcpy(out, p, n);
    size_ += n;
  }

 private:
  void Grow(size_t needed);

  std::unique_ptr<uint8_t[]> data_;
  size_t size_ = 0, capacity_ = 0;
};

class FrameRecorder {
 public:
  enum class Mode { Off, Matching, Live };

  FrameRecorder();

  Mode GetMode() const { return mode_; }
  bool Recording() const { return mode_ != Mode::Off; }
  bool Matching() const { return mode_ == Mode::Matching; }
  uint64_t Generation() const { return generation_; }
  SurfaceImpl* BackBuffer() const { return backBuffer_; }
  SurfaceImpl* DepthSurface() const { return depth_; }

  // A new frame begins with a whole clear of this back buffer and depth.
  void Begin(SurfaceImpl* backBuffer, SurfaceImpl* depth);
  enum class Appended {
    Matched,   // stored; the frame still matches: do not rasterize it now
    Deferred,  // stored; it differs, but do not rasterize it now (see FindChanges)
    Stored,    // stored
    Dropped,   // not stored (the recording is full); the frame is no reference any more
  };
  // vertices: c.key.vertexBytes of them; for a batch its textures, and
  // `quads` its quads. A batch's quads are kept once for all the frames
  // that draw them with its stamp: a batch seen the frame before with the
  // same stamp costs no copy.
  Appended Append(const Command& c, const void* vertices, const BatchQuad* quads = nullptr);
  const std::vector<Command>& Commands() const { return current_; }
  const uint8_t* VertexBytes(const Command& c) const { return bytes_.data() + c.vertexOffset; }
  void NoteUsesPalette() { usesPalette_ = true; }
  bool UsesPalette() const { return usesPalette_; }

  // The recorded commands have been rasterized; go on drawing directly (a
  // frame that failed to repeat its reference, unrecorded).
  void Materialised();
  // The frame can no longer serve as the next frame's reference.
  void Invalidate();
  // At present: whether the back buffer already holds this frame.
  bool CanSkip(uint64_t backBufferVersion, uint64_t depthVersion) const;
  // At present, with the back buffer and depth as the reference left them:
  // the commands of this frame and of the reference that differ, at most
  // limit of them. False when there are more, or the frame cannot be drawn
  // in part.
  struct Change {
    const Command* command;
    const uint8_t* vertices;
  };
  bool FindChanges(uint64_t backBufferVersion, uint64_t depthVersion, size_t limit,
                   std::vector<Change>* out) const;
  // After present: keep this frame as the reference for the next.
  void EndFrame(uint64_t backBufferVersion, uint64_t depthVersion);
  void Reset();

  static constexpr int kMaxRecordingPause = 8;

 private:
  static bool SameCommand(const Command& a, const uint8_t* aBytes, const Command& b,
                          const uint8_t* bBytes);  // aBytes, bBytes: the logs' starts
  // A batch's quads, their boxes and the frames that use them.
  struct QuadSlot {
    uint64_t stamp = 0;
    std::vector<BatchQuad> quads;
    std::vector<QuadBox> boxes;
    std::vector<QuadSpan> spans;
    bool inCurrent = false, inPrevious = false;
  };
  // Where a batch's quads are kept; null when every place is taken.
  const QuadSlot* KeepQuads(uint64_t stamp, const BatchQuad* quads, int count);
  static constexpr size_t kQuadSlots = 24;  // a frame's batches, twice over
  std::array<QuadSlot, kQuadSlots> slots_;

  Mode mode_ = Mode::Off;
  int pause_ = 0;        // frames still to go unrecorded
  int pauseLength_ = 0;  // the last pause; the next one is twice as long
  bool repeatFailed_ = false;
  bool valid_ = false;
  bool usesPalette_ = false;
  bool differs_ = false;        // a command differed from the reference's
  size_t firstDifference_ = 0;  // with differs_
  uint64_t generation_ = 1;
  SurfaceImpl* backBuffer_ = nullptr;
  SurfaceImpl* depth_ = nullptr;
  std::vector<Command> current_, previous_;
  ByteLog bytes_, previousBytes_;
  bool previousValid_ = false;
  uint64_t previousTargetId_ = 0, previousDepthId_ = 0;
  uint64_t previousBackBufferVersion_ = 0, previousDepthVersion_ = 0;
};

}  // namespace gfx
