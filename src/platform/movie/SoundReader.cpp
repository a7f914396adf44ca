// The sound of a movie: MPEG audio decoded and turned into 16-bit PCM, mono
// or stereo, at the stream's own rate.
#include <algorithm>
#include <cstring>

#include "platform/movie/Demuxer.h"
#include "platform/movie/Ffmpeg.h"
#include "platform/movie/Movie.h"

namespace movie {
namespace {

// Turns the audio stream of a movie into a continuous run of 16-bit samples. Open checks the
// stream and prepares the decoder, buffers and output format; Read then fills the caller's buffer.
// Read takes owed silence first, then the last converted block, and calls DecodeMore once that
// block is used up. DecodeMore feeds demuxer packets to the decoder and passes one decoded frame
// through the resampler, which Configure keeps matched to the frame.
constexpr int64_t kSecond = 1000000;
// MPEG audio frames hold 1152 samples; far more is damage.
constexpr int kMaxFrameSamples = 8192;
// Room for one decoded frame even when a changed rate must be resampled up.
constexpr int kPendingFrames = 8 * kMaxFrameSamples;
// Silence before the first sample when the sound starts after the picture,
// or sound cut off when it starts before it.
constexpr int64_t kLongestLead = 10 * kSecond;
constexpr int kPacketsWithoutSound = 4096;

bool IsMpegAudio(AVCodecID id) {
  return id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3;
}

}  // namespace

struct SoundReader::Impl {
  // Also runs on an Impl that Open gave up halfway: the FFmpeg free functions accept pointers that
  // are still null.
  ~Impl() {
    Ff().swr_free(&resampler);
    Ff().av_free(pending);
    Ff().av_frame_free(&frame);
    Ff().av_packet_free(&packet);
    Ff().avcodec_free_context(&codec);
    Ff().av_channel_layout_uninit(&inLayout);
    Ff().av_channel_layout_uninit(&outLayout);
  }

  bool Configure(const AVFrame* f);
  // Replaces the pending block, so Read calls it only when the old one is used up. False means the
  // end or a failure, and only a failure sets the flag and the detail.
  bool DecodeMore(bool* failed, std::string* detail);

  Demuxer demuxer;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwrContext* resampler = nullptr;
  AVChannelLayout inLayout{};
  AVChannelLayout outLayout{};
  int inFormat = -1, inRate = 0;
  // block is the size of one output sample frame, 2 bytes per channel: 4 for stereo.
  int channels = 0, rate = 0, block = 0;
  uint8_t* pending = nullptr;
  size_t pendingBytes = 0, pendingAt = 0;
  // Silence still to write, and below it decoded sound still to drop. The first frame sets at most
  // one of the two.
  int64_t leadBytes = 0;
  int64_t skipBytes = 0;
  bool first = true;
  bool flushed = false;
  // ended and failed are not cleared again; once one is set, Read decodes nothing more.
  bool ended = false;
  bool failed = false;
};

// (Re)sets the converter for the frame's layout, format and rate; the output
// keeps the channels and rate the sound started with.
bool SoundReader::Impl::Configure(const AVFrame* f) {
  AVChannelLayout layout{};
  if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    Ff().av_channel_layout_default(&layout, f->ch_layout.nb_channels);
  } else if (Ff().av_channel_layout_copy(&layout, &f->ch_layout) < 0) {
    return false;
  }
  // An unchanged input keeps the resampler with any samples it still holds; a rebuild would lose
  // them.
  if (resampler != nullptr && f->format == inFormat && f->sample_rate == inRate &&
      Ff().av_channel_layout_compare(&layout, &inLayout) == 0) {
    Ff().av_channel_layout_uninit(&layout);
    return true;
  }
  Ff().av_channel_layout_uninit(&inLayout);
  // The plain copy hands over whatever the layout owns, so the local one must not be released
  // after this.
  inLayout = layout;
  inFormat = f->format;
  inRate = f->sample_rate;
  Ff().swr_free(&resampler);
  return Ff().swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_S16, rate, &inLayout,
                                  static_cast<AVSampleFormat>(inFormat), inRate, 0, nullptr) >= 0 &&
         Ff().swr_init(resampler) >= 0;
}

bool SoundReader::Impl::DecodeMore(bool* readFailed, std::string* detail) {
  const auto fail = [&](const std::string& what) {
    failed = true;
    *readFailed = true;
    *detail = what;
    return false;
  };
  for (int packets = 0; packets < kPacketsWithoutSound; ++packets) {
    // The decoder is asked for a frame first and gets a packet only when it answers EAGAIN, so a
    // packet that yields several frames is drained before the next is read.
    int r = Ff().avcodec_receive_frame(codec, frame);
    if (r == 0) {
      const int channelCount = frame->ch_layout.nb_channels;
      if (channelCount < 1 || channelCount > 8 || frame->nb_samples > kMaxFrameSamples ||
          frame->sample_rate < 1000 || frame->sample_rate > 200000) {
        Ff().av_frame_unref(frame);
        return fail("the sound's frames are damaged");
      }
      if (!Configure(frame)) {
        Ff().av_frame_unref(frame);
        return fail("the sound cannot be converted");
      }
      if (first && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
        const int64_t t = Ff().av_rescale_q(frame->best_effort_timestamp,
                                            demuxer.Stream()->time_base, AVRational{1, 1000000}) -
                          demuxer.StartMicros();
        // At 44100 Hz stereo, t = 500000 gives 22050 samples * 4 = 88200 bytes of silence.
        // Multiplying by block last keeps the count on whole sample frames. An offset beyond the
        // limit is ignored and the sound starts at once.
        if (t > 0 && t <= kLongestLead) leadBytes = Ff().av_rescale(t, rate, kSecond) * block;
        if (t < 0 && t >= -kLongestLead) skipBytes = Ff().av_rescale(-t, rate, kSecond) * block;
      }
      first = false;
      uint8_t* out[1] = {pending};
      const int got =
          Ff().swr_convert(resampler, out, kPendingFrames,
                           const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      Ff().av_frame_unref(frame);
      if (got < 0) return fail("the sound cannot be converted (" + ErrorText(got) + ")");
      // got counts samples per channel and may be 0; Read then finds the block empty and calls
      // again.
      pendingBytes = static_cast<size_t>(got) * block;
      pendingAt = 0;
      return true;
    }
    if (r == AVERROR_EOF) {
      ended = true;
      return false;
    }
    if (r != AVERROR(EAGAIN)) return fail("the sound cannot be decoded (" + ErrorText(r) + ")");
    if (flushed) {
      ended = true;
      return false;
    }
    r = demuxer.ReadPacket(packet);
    if (r == AVERROR_EOF) {
      flushed = true;
      // A null packet makes the decoder give out the frames it still holds before it reports the
      // end.
      r = Ff().avcodec_send_packet(codec, nullptr);
    } else if (r < 0) {
      return fail("the movie cannot be read (" + ErrorText(r) + ")");
    } else {
      r = Ff().avcodec_send_packet(codec, packet);
      Ff().av_packet_unref(packet);
    }
    if (r < 0 && r != AVERROR_EOF)
      return fail("the sound cannot be decoded (" + ErrorText(r) + ")");
  }
  return fail("no sound in " + std::to_string(kPacketsWithoutSound) + " packets");
}

SoundReader::SoundReader() = default;
SoundReader::~SoundReader() = default;

bool SoundReader::Open(Source* source, Problem* problem, std::string* detail) {
  // From here on a failed Open leaves the reader closed, and the local Impl frees what was built
  // so far.
  Close();
  if (!FfmpegReady(detail)) {
    *problem = Problem::SoundCodec;
    return false;
  }
  auto d = std::make_unique<Impl>();
  if (!d->demuxer.Open(source, AVMEDIA_TYPE_AUDIO, problem, detail)) return false;
  const AVCodecParameters* par = d->demuxer.Stream()->codecpar;
  if (!IsMpegAudio(par->codec_id)) {
    *problem = Problem::SoundCodec;
    *detail =
        std::string("the audio is ") + Ff().avcodec_get_name(par->codec_id) + ", not MPEG audio";
    return false;
  }
  const int r = OpenDecoder(par, &d->codec);
  if (r < 0) {
    *problem = r == AVERROR(ENOMEM) ? Problem::NoMemory : Problem::SoundCodec;
    *detail = "the audio decoder cannot start (" + ErrorText(r) + ")";
    return false;
  }
  const int inChannels = d->codec->ch_layout.nb_channels;
  if (inChannels < 1 || inChannels > 8 || d->codec->sample_rate < 1000 ||
      d->codec->sample_rate > 200000) {
    *problem = Problem::SoundCodec;
    *detail = "the audio has " + std::to_string(inChannels) + " channels at " +
              std::to_string(d->codec->sample_rate) + " Hz";
    return false;
  }
  // More than two channels are mixed down to stereo.
  d->channels = inChannels == 1 ? 1 : 2;
  d->rate = d->codec->sample_rate;
  d->block = 2 * d->channels;
  Ff().av_channel_layout_default(&d->outLayout, d->channels);
  d->packet = Ff().av_packet_alloc();
  d->frame = Ff().av_frame_alloc();
  d->pending =
      static_cast<uint8_t*>(Ff().av_malloc(static_cast<size_t>(kPendingFrames) * d->block));
  if (d->packet == nullptr || d->frame == nullptr || d->pending == nullptr) {
    *problem = Problem::NoMemory;
    *detail = "out of memory";
    return false;
  }
  impl = std::move(d);
  *problem = Problem::None;
  detail->clear();
  return true;
}

void SoundReader::Close() { impl.reset(); }

int SoundReader::Channels() const { return impl ? impl->channels : 0; }
int SoundReader::Rate() const { return impl ? impl->rate : 0; }

size_t SoundReader::Read(uint8_t* out, size_t bytes, bool* failed, std::string* detail) {
  *failed = false;
  if (!impl) return 0;
  Impl& d = *impl;
  // Only whole sample frames are written: a request for 1023 bytes of stereo becomes 1020.
  bytes -= bytes % static_cast<size_t>(d.block);
  size_t written = 0;
  while (written < bytes) {
    if (d.leadBytes > 0) {
      const size_t n = std::min(static_cast<size_t>(d.leadBytes), bytes - written);
      std::memset(out + written, 0, n);
      d.leadBytes -= static_cast<int64_t>(n);
      written += n;
    } else if (d.skipBytes > 0 && d.pendingAt < d.pendingBytes) {
      // A skip can span blocks: 10000 bytes over stereo blocks of 4608 go as 4608, 4608 and 784.
      const size_t n = std::min(static_cast<size_t>(d.skipBytes), d.pendingBytes - d.pendingAt);
      d.pendingAt += n;
      d.skipBytes -= static_cast<int64_t>(n);
    } else if (d.pendingAt < d.pendingBytes) {
      const size_t n = std::min(d.pendingBytes - d.pendingAt, bytes - written);
      std::memcpy(out + written, d.pending + d.pendingAt, n);
      d.pendingAt += n;
      written += n;
    } else if (d.ended || d.failed || !d.DecodeMore(failed, detail)) {
      break;
    }
  }
  // A failure is reported again on each later call, though detail is filled only by the call that
  // met it.
  if (d.failed) *failed = true;
  return written;
}

}  // namespace movie
