// The picture of a movie: MPEG video decoded frame by frame and turned into
// the 24-bit rows the movie texture takes, bottom row first.
#include <cstring>

#include "platform/movie/Demuxer.h"
#include "platform/movie/Ffmpeg.h"
#include "platform/movie/Movie.h"

namespace movie {
namespace {

constexpr int64_t kSecond = 1000000;
// A damaged time stamp (backwards, or a leap of more than this) is replaced
// by the time one frame after the last, so that no file can stall the
// picture or send it racing.
constexpr int64_t kLargestLeap = 10 * kSecond;
// Packets without a picture that end the movie as damaged: a picture spans
// a few dozen packets at most.
constexpr int kPacketsWithoutPicture = 4096;

// MPEG-2 video is let through as well as MPEG-1.
bool IsMpegVideo(AVCodecID id) {
  return id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO;
}

}  // namespace

struct PictureReader::Impl {
  // Copes with a half-built Impl, as these functions accept null. The table must be filled by now,
  // which holds because Open creates an Impl only after FfmpegReady gave true. The demuxer, a
  // member, closes after the decoder is freed.
  ~Impl() {
    Ff().sws_freeContext(scaler);
    Ff().av_free(rows);
    Ff().av_free(scratch);
    Ff().av_frame_free(&frame);
    Ff().av_packet_free(&packet);
    Ff().avcodec_free_context(&codec);
  }

  Demuxer demuxer;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* scaler = nullptr;
  uint8_t* rows = nullptr;
  uint8_t* scratch = nullptr;
  int width = 0, height = 0, pitch = 0, scratchPitch = 0;
  // Stands for 25 pictures a second until Open finds a usable rate.
  int64_t frameMicros = 40000;
  // The time given for the last picture; -1 before the first.
  int64_t lastMicros = -1;
  // Whether `frame` holds a picture that Convert may read.
  bool haveFrame = false;
  bool flushed = false;
  bool failed = false;
};

PictureReader::PictureReader() = default;
PictureReader::~PictureReader() = default;

bool PictureReader::Open(Source* source, Problem* problem, std::string* detail) {
  Close();
  if (!FfmpegReady(detail)) {
    *problem = Problem::PictureCodec;
    return false;
  }
  auto d = std::make_unique<Impl>();
  if (!d->demuxer.Open(source, AVMEDIA_TYPE_VIDEO, problem, detail)) {
    // For the demuxer a missing stream is no problem, as a movie may lack sound; a movie without a
    // picture cannot be played, so None is replaced.
    if (*problem == Problem::None) *problem = Problem::NoPicture;
    return false;
  }
  const AVStream* stream = d->demuxer.Stream();
  const AVCodecParameters* par = stream->codecpar;
  if (!IsMpegVideo(par->codec_id)) {
    *problem = Problem::PictureCodec;
    *detail =
        std::string("the video is ") + Ff().avcodec_get_name(par->codec_id) + ", not MPEG video";
    return false;
  }
  if (par->width < 1 || par->height < 1 || par->width > kMaxSide || par->height > kMaxSide) {
    *problem = Problem::PictureSize;
    *detail = "picture size " + std::to_string(par->width) + " x " + std::to_string(par->height);
    return false;
  }
  const int r = OpenDecoder(par, &d->codec);
  if (r < 0) {
    *problem = r == AVERROR(ENOMEM) ? Problem::NoMemory : Problem::PictureCodec;
    *detail = "the video decoder cannot start (" + ErrorText(r) + ")";
    return false;
  }
  d->width = par->width;
  d->height = par->height;
  // A width of 634 has 1902 bytes of pixels and a pitch of 1904, while its scratch rows take 640 *
  // 3 = 1920.
  d->pitch = FramePitch(d->width);
  // The converter writes whole blocks of 16 pixels, past a narrower row's end.
  d->scratchPitch = (d->width + 15) / 16 * 16 * 3;
  d->packet = Ff().av_packet_alloc();
  d->frame = Ff().av_frame_alloc();
  // Zeroed, so the padding at the end of each row, which Convert never writes, stays 0.
  d->rows = static_cast<uint8_t*>(Ff().av_mallocz(static_cast<size_t>(d->pitch) * d->height));
  d->scratch =
      static_cast<uint8_t*>(Ff().av_mallocz(static_cast<size_t>(d->scratchPitch) * d->height));
  if (d->packet == nullptr || d->frame == nullptr || d->rows == nullptr || d->scratch == nullptr) {
    *problem = Problem::NoMemory;
    *detail = "out of memory";
    return false;
  }
  const AVRational rate = Ff().av_guess_frame_rate(nullptr, const_cast<AVStream*>(stream), nullptr);
  if (rate.num > 0 && rate.den > 0) {
    // 25/1 gives 40000 and 30000/1001 gives 33367. A result outside 1 ms to 1 s is ignored and the
    // default stays.
    const int64_t us = Ff().av_rescale(kSecond, rate.den, rate.num);
    if (us >= 1000 && us <= kSecond) d->frameMicros = us;
  }
  impl = std::move(d);
  *problem = Problem::None;
  detail->clear();
  return true;
}

void PictureReader::Close() { impl.reset(); }

int PictureReader::Width() const { return impl ? impl->width : 0; }
int PictureReader::Height() const { return impl ? impl->height : 0; }
int64_t PictureReader::FrameMicros() const { return impl ? impl->frameMicros : 0; }

PictureReader::Step PictureReader::Next(int64_t* timeMicros, std::string* detail) {
  if (!impl || impl->failed) return Step::Failed;
  Impl& d = *impl;
  const auto fail = [&](const std::string& what) {
    d.failed = true;
    d.haveFrame = false;
    *detail = what;
    return Step::Failed;
  };
  // Each round asks the decoder for a picture first and feeds it one more packet only when it has
  // none ready.
  for (int packets = 0; packets < kPacketsWithoutPicture; ++packets) {
    int r = Ff().avcodec_receive_frame(d.codec, d.frame);
    if (r == 0) {
      // The buffers were sized in Open, so a larger picture would be written past their end.
      if (d.frame->width != d.width || d.frame->height != d.height) {
        return fail("the picture size changed to " + std::to_string(d.frame->width) + " x " +
                    std::to_string(d.frame->height));
      }
      const AVStream* stream = d.demuxer.Stream();
      // -1 marks a missing time stamp. It fails the checks below, so such a picture gets a made-up
      // time like a damaged one.
      int64_t t = -1;
      if (d.frame->best_effort_timestamp != AV_NOPTS_VALUE) {
        t = Ff().av_rescale_q(d.frame->best_effort_timestamp, stream->time_base,
                              AVRational{1, 1000000}) -
            d.demuxer.StartMicros();
      }
      // The first picture falls back to 0, later ones to one frame after the last. With the last
      // at 80000 and 40000 a frame, a stamp of 60000 becomes 120000 while 200000 is kept, so times
      // strictly rise.
      if (d.lastMicros < 0) {
        if (t < 0 || t > kLargestLeap) t = 0;
      } else if (t <= d.lastMicros || t > d.lastMicros + kLargestLeap) {
        t = d.lastMicros + d.frameMicros;
      }
      d.lastMicros = t;
      d.haveFrame = true;
      *timeMicros = t;
      return Step::Frame;
    }
    if (r == AVERROR_EOF) {
      // avcodec_receive_frame releases the previous picture before it answers, so Convert has
      // nothing left to read.
      d.haveFrame = false;
      return Step::End;
    }
    if (r != AVERROR(EAGAIN)) return fail("the picture cannot be decoded (" + ErrorText(r) + ")");
    if (d.flushed) return Step::End;  // cannot happen: a flushed decoder answers EOF
    r = d.demuxer.ReadPacket(d.packet);
    if (r == AVERROR_EOF) {
      d.flushed = true;
      // The null packet makes the decoder give up the pictures it held back for reordering; the
      // rounds that follow collect them.
      r = Ff().avcodec_send_packet(d.codec, nullptr);
    } else if (r < 0) {
      return fail("the movie cannot be read (" + ErrorText(r) + ")");
    } else {
      r = Ff().avcodec_send_packet(d.codec, d.packet);
      // The decoder keeps its own reference to the data, so ours is dropped whether or not the
      // packet was accepted.
      Ff().av_packet_unref(d.packet);
    }
    if (r < 0 && r != AVERROR_EOF)
      return fail("the picture cannot be decoded (" + ErrorText(r) + ")");
  }
  return fail("no picture in " + std::to_string(kPacketsWithoutPicture) + " packets");
}

// Works on demand, so pictures that are not shown cost no conversion. The rows belong to the
// reader: the next Convert overwrites them and Close frees them.
const uint8_t* PictureReader::Convert() {
  if (!impl || !impl->haveFrame) return nullptr;
  Impl& d = *impl;
  // Gives the same scaler back while sizes and format stay the same, and otherwise frees it and
  // makes another.
  d.scaler = Ff().sws_getCachedContext(
      d.scaler, d.width, d.height, static_cast<AVPixelFormat>(d.frame->format), d.width, d.height,
      AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
  if (d.scaler == nullptr) return nullptr;
  uint8_t* planes[4] = {d.scratch, nullptr, nullptr, nullptr};
  int strides[4] = {d.scratchPitch, 0, 0, 0};
  Ff().sws_scale(d.scaler, d.frame->data, d.frame->linesize, 0, d.height, planes, strides);
  // Bottom row first, as the movie texture takes them.
  const size_t rowBytes = static_cast<size_t>(d.width) * 3;
  for (int y = 0; y < d.height; ++y) {
    // With 480 rows, row 0 goes to row 479. Only the pixels are copied, since the two buffers have
    // different pitches.
    std::memcpy(d.rows + static_cast<size_t>(d.height - 1 - y) * d.pitch,
                d.scratch + static_cast<size_t>(y) * d.scratchPitch, rowBytes);
  }
  return d.rows;
}

}  // namespace movie
