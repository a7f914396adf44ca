#include "platform/gfx/FrameReuse.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/Surfaces.h"

namespace gfx {

namespace {

// Bounds on one recorded frame; a busier frame is simply drawn directly.
constexpr size_t kMaxCommands = size_t{1} << 18;
constexpr size_t kMaxVertexBytes = size_t{64} << 20;

uint64_t IdOf(const SurfaceImpl* s) { return s ? s->Id() : 0; }

}  // namespace

void ByteLog::Grow(size_t needed) {
  size_t capacity = std::max<size_t>(capacity_ * 2, 4096);
  while (capacity < needed) capacity *= 2;
  std::unique_ptr<uint8_t[]> data(new uint8_t[capacity]);
  if (size_) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

// Room for a busy frame from the start, so that frames growing busier (a
// cut line drawn longer and longer) do not allocate as they go; untouched
// pages cost no memory.
constexpr size_t kReservedCommands = 16384;

FrameRecorder::FrameRecorder() {
  for (std::vector<Command>* list : {&current_, &previous_}) list->reserve(kReservedCommands);
  for (ByteLog* log : {&bytes_, &previousBytes_})
    log->reserve(kReservedCommands * 4 * sizeof(VertexTL));
}

void FrameRecorder::Begin(SurfaceImpl* backBuffer, SurfaceImpl* depth) {
  current_.clear();
  bytes_.clear();
  backBuffer_ = backBuffer;
  depth_ = depth;
  usesPalette_ = false;
  ++generation_;
  if (pause_ > 0) {
    --pause_;
    mode_ = Mode::Off;
    valid_ = false;
    return;
  }
  valid_ = true;
  bool sameTargets =
      previousValid_ && previousTargetId_ == IdOf(backBuffer) && previousDepthId_ == IdOf(depth);
  mode_ = sameTargets ? Mode::Matching : Mode::Live;
}

FrameRecorder::Appended FrameRecorder::Append(const Command& c, const void* vertices) {
  if (current_.size() >= kMaxCommands || bytes_.size() + c.key.vertexBytes > kMaxVertexBytes) {
    valid_ = false;
    return Appended::Dropped;
  }
  size_t index = current_.size();
  current_.push_back(c);
  current_.back().vertexOffset = bytes_.size();
  if (c.key.vertexBytes) {
    bytes_.Append(vertices, c.key.vertexBytes);
  }
  if (mode_ != Mode::Matching || index >= previous_.size()) return Appended::Stored;
  const Command& before = previous_[index];
  if (!before.key.SameAs(c.key)) return Appended::Stored;
  if (c.key.vertexBytes &&
      std::memcmp(previousBytes_.data() + before.vertexOffset, vertices, c.key.vertexBytes) != 0)
    return Appended::Stored;
  return Appended::Matched;
}

void FrameRecorder::Materialised() {
  if (mode_ == Mode::Matching) {
    mode_ = Mode::Live;
    repeatFailed_ = true;
  }
  ++generation_;
}

void FrameRecorder::Invalidate() {
  valid_ = false;
  mode_ = Mode::Off;
  ++generation_;
}

bool FrameRecorder::CanSkip(uint64_t backBufferVersion, uint64_t depthVersion) const {
  return mode_ == Mode::Matching && valid_ && previousValid_ &&
         current_.size() == previous_.size() && backBufferVersion == previousBackBufferVersion_ &&
         depthVersion == previousDepthVersion_;
}

void FrameRecorder::EndFrame(uint64_t backBufferVersion, uint64_t depthVersion) {
  if (repeatFailed_) {
    pauseLength_ = std::min(std::max(1, pauseLength_ * 2), kMaxRecordingPause);
    pause_ = pauseLength_;
  } else if (mode_ == Mode::Matching && valid_) {
    pauseLength_ = 0;  // repeated in full
  }
  repeatFailed_ = false;
  if (mode_ != Mode::Off && valid_) {
    current_.swap(previous_);
    bytes_.swap(previousBytes_);
    previousValid_ = true;
    previousTargetId_ = IdOf(backBuffer_);
    previousDepthId_ = IdOf(depth_);
    previousBackBufferVersion_ = backBufferVersion;
    previousDepthVersion_ = depthVersion;
  } else {
    previousValid_ = false;
  }
  current_.clear();
  bytes_.clear();
  mode_ = Mode::Off;
  valid_ = false;
  ++generation_;
}

void FrameRecorder::Reset() {
  mode_ = Mode::Off;
  pause_ = pauseLength_ = 0;
  repeatFailed_ = false;
  valid_ = false;
  previousValid_ = false;
  current_.clear();
  previous_.clear();
  bytes_.clear();
  previousBytes_.clear();
  backBuffer_ = nullptr;
  depth_ = nullptr;
  ++generation_;
}

}  // namespace gfx
