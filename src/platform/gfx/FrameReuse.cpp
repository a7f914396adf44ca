/*
 * Records a frame's commands with their vertex bytes and quads, and compares them by position with
 * those of the frame before, to tell whether the frame repeats or which commands changed. Begin
 * picks the mode, Append stores and compares, CanSkip and FindChanges answer from what was
 * recorded, and EndFrame turns the recording into the next frame's reference. Both frames draw on
 * one set of quad slots, each marked with the frames that use it. Surface ids and versions must
 * also agree, since equal commands prove nothing about a target changed in between.
 */
#include "platform/gfx/FrameReuse.h"

#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gfx/Surfaces.h"

namespace gfx {

namespace {

// Bounds on one recorded frame; a busier frame is simply drawn directly.
constexpr size_t kMaxCommands = size_t{1} << 18;
constexpr size_t kMaxVertexBytes = size_t{64} << 20;

uint64_t IdOf(const SurfaceImpl* s) { return s ? s->Id() : 0; }

constexpr size_t kBatchAlign = alignof(BatchTexture);

}  // namespace

// Doubles from the present capacity, or from 4096, until needed fits: at 4096 with 20000 needed it
// tries 8192 and 16384 and settles on 32768. The bytes move, so pointers into the log do not
// outlive this call; commands therefore hold offsets.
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
  // Only the current mark is cleared: slots of the reference frame keep inPrevious, so their quads
  // are not overwritten while this frame is compared with them.
  for (QuadSlot& slot : slots_) slot.inCurrent = false;
  bytes_.clear();
  backBuffer_ = backBuffer;
  depth_ = depth;
  usesPalette_ = false;
  differs_ = false;
  ++generation_;
  // A paused frame records nothing to keep, so EndFrame drops the reference too. The first frame
  // after a pause is therefore Live, and matching can resume with the one after it.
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

FrameRecorder::Appended FrameRecorder::Append(const Command& c, const void* vertices,
                                              const BatchQuad* quads) {
  // kBatchAlign allows for the most padding that a batch may need. Once a command is dropped, the
  // recording has a gap, so valid_ stays false and EndFrame will not keep the frame.
  if (current_.size() >= kMaxCommands ||
      bytes_.size() + c.key.vertexBytes + kBatchAlign > kMaxVertexBytes) {
    valid_ = false;
    return Appended::Dropped;
  }
  const QuadSlot* kept = nullptr;
  if (c.key.kind == CommandKey::Kind::DrawBatch) {
    kept = KeepQuads(c.key.batchStamp, quads, c.key.primitiveCount);
    if (!kept) {
      valid_ = false;
      return Appended::Dropped;
    }
    // Its textures are read in place.
    bytes_.Pad(kBatchAlign);
  }
  size_t index = current_.size();
  current_.push_back(c);
  Command& stored = current_.back();
  // Taken after the padding, so that it points at the command's own first byte.
  stored.vertexOffset = bytes_.size();
  // These pointers stay good as long as the slot is marked for either frame, because KeepQuads
  // refills unmarked slots only.
  if (kept) {
    stored.quads = kept->quads.data();
    stored.boxes = kept->boxes.data();
    stored.spans = kept->spans.data();
    stored.spanCount = static_cast<int32_t>(kept->spans.size());
  }
  if (c.key.vertexBytes) bytes_.Append(vertices, c.key.vertexBytes);
  if (mode_ != Mode::Matching) return Appended::Stored;
  // Commands are compared even after a difference, but a match is then still Deferred: what lies
  // beneath it may have changed.
  if (index < previous_.size() &&
      SameCommand(previous_[index], previousBytes_.data(), stored, bytes_.data()))
    return differs_ ? Appended::Deferred : Appended::Matched;
  // A different first clear changes every pixel: drawing in part cannot pay.
  if (index == 0) return Appended::Stored;
  if (!differs_) {
    differs_ = true;
    firstDifference_ = index;
  }
  return Appended::Deferred;
}

// Finds or fills a slot for a batch's quads. A nonzero stamp already held by a marked slot of the
// same size saves the copy, and one slot can then serve both frames. Null when every slot is in
// use, upon which Append gives up the recording.
const FrameRecorder::QuadSlot* FrameRecorder::KeepQuads(uint64_t stamp, const BatchQuad* quads,
                                                        int count) {
  const size_t n = static_cast<size_t>(count);
  if (stamp != 0) {
    for (QuadSlot& slot : slots_) {
      if (slot.stamp == stamp && (slot.inCurrent || slot.inPrevious) && slot.quads.size() == n) {
        slot.inCurrent = true;
        return &slot;
      }
    }
  }
  for (QuadSlot& slot : slots_) {
    if (slot.inCurrent || slot.inPrevious) continue;
    // Room for a whole screen of tiles at once: a slot then seldom grows.
    if (slot.quads.capacity() < n) {
      slot.quads.reserve(std::max<size_t>(n, 2048));
      slot.boxes.reserve(std::max<size_t>(n, 2048));
    }
    slot.quads.assign(quads, quads + n);
    slot.boxes.resize(n);
    for (size_t i = 0; i < n; ++i) slot.boxes[i] = BoxOf(quads[i]);
    SpansOf(slot.boxes.data(), n, &slot.spans);
    slot.stamp = stamp;
    slot.inCurrent = true;
    return &slot;
  }
  return nullptr;
}

// Gives each band of rows one range [first, end) of quad indices that takes in every quad touching
// the band. The range may hold others too: if only quads 2 and 7 touch a band, it is [2, 8).
void SpansOf(const QuadBox* boxes, size_t count, std::vector<QuadSpan>* out) {
  int32_t bottom = 0;
  for (size_t i = 0; i < count; ++i) bottom = std::max(bottom, boxes[i].y1);
  // Rounded up by way of the remainder, since bottom may be INT32_MAX (see BoxOf) and adding to it
  // first would overflow.
  const int32_t bands =
      std::clamp(bottom / kQuadBandRows + (bottom % kQuadBandRows != 0), 1, kMaxQuadBands);
  out->assign(static_cast<size_t>(bands), QuadSpan{INT32_MAX, 0});
  for (size_t i = 0; i < count; ++i) {
    const QuadBox& b = boxes[i];
    if (b.y1 <= b.y0) continue;
    const int32_t index = static_cast<int32_t>(i);
    for (int32_t k = QuadBand(b.y0, bands), last = QuadBand(b.y1 - 1, bands); k <= last; ++k) {
      QuadSpan& s = (*out)[static_cast<size_t>(k)];
      s.first = std::min(s.first, index);
      // Indices only rise, so the latest quad sets the end without a comparison.
      s.end = index + 1;
    }
  }
  for (QuadSpan& s : *out)
    if (s.end == 0) s.first = 0;
}

// A box somewhat larger than the quad: y from 10.25 to 20.5 gives rows 9 up to, not including, 23.
// Coordinates that are infinite or not a number give the largest box, so such a quad is never
// taken to miss anything.
QuadBox BoxOf(const BatchQuad& q) {
  // The four vertices' x and y two at a time: a new batch of a whole
  // screen's tiles takes thousands of these.
  static_assert(offsetof(VertexTL, x) == 0 && offsetof(VertexTL, y) == 4);
  const VertexTL* v = q.v;
  const auto pair = [](const VertexTL& a, const VertexTL& b) {
    // 64-bit loads that ask no alignment: vertices are aligned to 4 bytes only.
    return _mm_castsi128_ps(
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&a.x)),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&b.x))));
  };
  const __m128 p01 = pair(v[0], v[1]), p23 = pair(v[2], v[3]);
  // An exponent of all ones: infinite or not a number.
  const __m128i exponent = _mm_set1_epi32(0x7F800000);
  const __m128i e01 = _mm_and_si128(_mm_castps_si128(p01), exponent);
  const __m128i e23 = _mm_and_si128(_mm_castps_si128(p23), exponent);
  if (_mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi32(e01, exponent), _mm_cmpeq_epi32(e23, exponent))) != 0)
    return {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  __m128 lo = _mm_min_ps(p01, p23), hi = _mm_max_ps(p01, p23);
  // Each register holds x, y, x, y; folding the upper pair onto the lower leaves the extremes of
  // all four vertices in the lowest two lanes.
  lo = _mm_min_ps(lo, _mm_movehl_ps(lo, lo));
  hi = _mm_max_ps(hi, _mm_movehl_ps(hi, hi));
  const float x0 = _mm_cvtss_f32(lo), y0 = _mm_cvtss_f32(_mm_shuffle_ps(lo, lo, 1));
  const float x1 = _mm_cvtss_f32(hi), y1 = _mm_cvtss_f32(_mm_shuffle_ps(hi, hi, 1));
  // Clamped before the cast, as converting a double beyond the range of int32_t is undefined.
  auto at = [](double d) { return static_cast<int32_t>(std::clamp(d, -kGuardBand, kGuardBand)); };
  return {at(std::floor(x0)) - 1, at(std::floor(y0)) - 1, at(std::ceil(x1)) + 2,
          at(std::ceil(y1)) + 2};
}

// Vertices and quads are compared as bytes, not as numbers: 0.0 and -0.0 count as different, which
// costs a redraw at worst.
bool FrameRecorder::SameCommand(const Command& a, const uint8_t* aBytes, const Command& b,
                                const uint8_t* bBytes) {
  if (!a.key.SameAs(b.key)) return false;
  const uint32_t n = b.key.vertexBytes;
  if (n && std::memcmp(aBytes + a.vertexOffset, bBytes + b.vertexOffset, n) != 0) return false;
  // The same stamp is the same quads; without one they are compared.
  return b.key.kind != CommandKey::Kind::DrawBatch || b.key.batchStamp != 0 || a.quads == b.quads ||
         b.key.primitiveCount == 0 ||
         std::memcmp(a.quads, b.quads, size_t(b.key.primitiveCount) * sizeof(BatchQuad)) == 0;
}

// Lists the commands, of both frames, that account for the difference. False means no usable
// answer, and out may then hold part of a list. The limit counts entries, so a changed pair takes
// two. The entries point into the recorder's own storage and must be used before it records more
// or ends the frame.
bool FrameRecorder::FindChanges(uint64_t backBufferVersion, uint64_t depthVersion, size_t limit,
                                std::vector<Change>* out) const {
  out->clear();
  if (mode_ != Mode::Matching || !valid_ || !previousValid_ ||
      backBufferVersion != previousBackBufferVersion_ || depthVersion != previousDepthVersion_)
    return false;
  const size_t n = current_.size(), m = previous_.size();
  // The commands both frames begin with and end with are the same; those
  // between differ (when as many on each side, pair by pair).
  const size_t begin = differs_ ? firstDifference_ : std::min(n, m);
  size_t tail = 0;
  // Stops short of begin on both sides, so no command counts as both head and tail. From A B C to
  // A C, begin is 1 and the tail is 1, which leaves only the old B.
  while (tail < n - begin && tail < m - begin &&
         SameCommand(previous_[m - 1 - tail], previousBytes_.data(), current_[n - 1 - tail],
                     bytes_.data()))
    ++tail;
  const size_t newEnd = n - tail, oldEnd = m - tail;
  auto add = [&](const Command& c, const ByteLog& bytes) {
    if (out->size() == limit) return false;
    out->push_back({&c, bytes.data() + c.vertexOffset});
    return true;
  };
  // With equal counts, A B C D against A X C D leaves one pair, X and B; equal pairs in the middle
  // are passed over.
  if (newEnd - begin == oldEnd - begin) {
    for (size_t i = begin; i < newEnd; ++i) {
      const Command& now = current_[i];
      if (SameCommand(previous_[i], previousBytes_.data(), now, bytes_.data())) continue;
      if (!add(now, bytes_) || !add(previous_[i], previousBytes_)) return false;
    }
    return true;
  }
  for (size_t i = begin; i < newEnd; ++i)
    if (!add(current_[i], bytes_)) return false;
  for (size_t i = begin; i < oldEnd; ++i)
    if (!add(previous_[i], previousBytes_)) return false;
  return true;
}

void FrameRecorder::Materialised() {
  if (mode_ == Mode::Matching) {
    // A pause follows (see EndFrame), so this frame will be no reference:
    // the rest of it is drawn without being recorded, its batches uncopied.
    repeatFailed_ = true;
    mode_ = Mode::Off;
    valid_ = false;
  }
  ++generation_;
}

// Unlike Materialised, this does not set repeatFailed_, so it brings on no pause by itself.
void FrameRecorder::Invalidate() {
  valid_ = false;
  mode_ = Mode::Off;
  ++generation_;
}

// The sizes must be compared as well: a frame that stops after 3 of the former 5 commands has met
// no difference.
bool FrameRecorder::CanSkip(uint64_t backBufferVersion, uint64_t depthVersion) const {
  return mode_ == Mode::Matching && valid_ && previousValid_ && !differs_ &&
         current_.size() == previous_.size() && backBufferVersion == previousBackBufferVersion_ &&
         depthVersion == previousDepthVersion_;
}

void FrameRecorder::EndFrame(uint64_t backBufferVersion, uint64_t depthVersion) {
  if (repeatFailed_) {
    // Failures in a row pause recording for 1, 2, 4 and so on frames up to the limit, so that
    // scenes that keep changing seldom pay for being recorded.
    pauseLength_ = std::min(std::max(1, pauseLength_ * 2), kMaxRecordingPause);
    pause_ = pauseLength_;
  } else if (mode_ == Mode::Matching && valid_) {
    pauseLength_ = 0;  // repeated in full
  }
  repeatFailed_ = false;
  const bool keep = mode_ != Mode::Off && valid_;
  // The marks move along with the lists swapped below. When the frame is not kept, both are
  // cleared and every slot is free again.
  for (QuadSlot& slot : slots_) {
    slot.inPrevious = keep && slot.inCurrent;
    slot.inCurrent = false;
  }
  if (keep) {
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
  // After a swap this is the older reference, no longer needed; clearing the vector keeps its room
  // for the next frame.
  current_.clear();
  bytes_.clear();
  mode_ = Mode::Off;
  valid_ = false;
  ++generation_;
}

// Forgets both frames and any pause, as after construction, except that generation_ moves on, so
// that a value noted earlier does not match again.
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
  for (QuadSlot& slot : slots_) slot.inCurrent = slot.inPrevious = false;
  backBuffer_ = nullptr;
  depth_ = nullptr;
  ++generation_;
}

}  // namespace gfx
