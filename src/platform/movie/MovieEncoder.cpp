/*
 * Encodes pictures and sound into an MPEG program stream held in memory. Begin checks the settings
 * and sets up the muxer, the encoders and one reusable frame for each stream; AddPicture encodes a
 * picture and then the sound up to that picture's end; Finish drains what is left and hands over
 * the bytes. The calls must come in that order, and Finish drops the state whether it succeeds or
 * fails, so another movie needs a new Begin. Both streams pass through Encode, and the muxer's
 * output comes back through WriteBytes.
 */
#include "platform/movie/MovieEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace movie {
namespace {

constexpr int kIoBufferBytes = 32 * 1024;
// Most pictures between two that stand alone: 0.6 seconds at 25 pictures a second.
constexpr int kGop = 15;

// The encoder links FFmpeg itself (only the tools use it), so it does not go
// through the readers' table.
std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  if (av_strerror(code, text, sizeof text) < 0) std::snprintf(text, sizeof text, "error %d", code);
  return text;
}

// Studio-range BT.601, the colours the decoder's conversion assumes.
inline uint8_t Luma(int r, int g, int b) {
  // The weights add up to 220, so black gives 16 and white (220 * 255 + 128) >> 8 = 219, plus 16 =
  // 235: the cast never cuts anything off.
  return static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}
// The weights add up to 0, so any grey gives 128. Pure blue gives 112 + 128 = 240 and pure yellow
// -112 + 128 = 16, the shift rounding the negative sum down.
inline uint8_t ChromaB(int r, int g, int b) {
  return static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
}
inline uint8_t ChromaR(int r, int g, int b) {
  return static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

// One luma value a pixel, one pair of chroma values for each block of 2 x 2. Width and height must
// be even, which Begin checks. Rows in the frame are linesize bytes apart, which may be more than
// the width.
void ToYuv420(const uint32_t* argb, int width, int height, AVFrame* f) {
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = argb + static_cast<size_t>(y) * width;
    uint8_t* luma = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      luma[x] = Luma((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  }
  for (int y = 0; y < height / 2; ++y) {
    const uint32_t* top = argb + static_cast<size_t>(2 * y) * width;
    const uint32_t* bottom = top + width;
    uint8_t* cb = f->data[1] + static_cast<ptrdiff_t>(y) * f->linesize[1];
    uint8_t* cr = f->data[2] + static_cast<ptrdiff_t>(y) * f->linesize[2];
    for (int x = 0; x < width / 2; ++x) {
      int r = 0, g = 0, b = 0;
      for (const uint32_t p : {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]}) {
        r += (p >> 16) & 0xFF;
        g += (p >> 8) & 0xFF;
        b += p & 0xFF;
      }
      // Adding 2 rounds to the nearest: four samples of 255 give 1022 / 4 = 255, still within a
      // byte.
      r = (r + 2) / 4;
      g = (g + 2) / 4;
      b = (b + 2) / 4;
      cb[x] = ChromaB(r, g, b);
      cr[x] = ChromaR(r, g, b);
    }
  }
}

}  // namespace

struct MovieEncoder::Impl {
  // Also runs on a half-built Impl when Begin gives up early, so each member may still be null
  // here.
  ~Impl() {
    av_packet_free(&packet);
    av_frame_free(&picture);
    av_frame_free(&soundFrame);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format != nullptr) avformat_free_context(format);
    if (io != nullptr) {
      // avio_context_free does not free the buffer. It is taken from the context, not remembered
      // from Begin, because FFmpeg may have replaced it.
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }

  // The I/O context has no seek function, so the muxer's output arrives strictly in order and
  // appending is enough. Returning the full size tells FFmpeg that all of it was taken.
  static int WriteBytes(void* opaque, uint8_t* data, int size) {
    auto* self = static_cast<Impl*>(opaque);
    self->bytes.insert(self->bytes.end(), data, data + size);
    return size;
  }

  // A code of 0 stands for a failure without an FFmpeg code and leaves the message bare. The
  // result is false so that callers can return it directly.
  bool Fail(const std::string& what, int code, std::string* error) {
    *error = what + (code < 0 ? " (" + ErrorText(code) + ")" : std::string());
    return false;
  }

  // Sends a frame (null: the end) and writes every packet that comes out.
  bool Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame, std::string* error) {
    int r = avcodec_send_frame(codec, frame);
    if (r < 0) return Fail("cannot encode", r, error);
    for (;;) {
      // Drained until the encoder asks for more, so that it can take the next frame. With
      // B-pictures it holds frames back, so a call may write no packet, or several.
      r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return Fail("cannot encode", r, error);
      // The muxer may have chosen another clock than the encoder's when the header was written. On
      // a clock of 90000 ticks a second, picture 1 at 25 a second goes from 1 to 3600.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The muxer takes over the packet's data and leaves the packet blank, ready for the next
      // round.
      r = av_interleaved_write_frame(format, packet);
      if (r < 0) return Fail("cannot write the stream", r, error);
    }
  }

  // Encodes whole sound frames up to sample frame `until`; the last one is
  // padded with silence.
  bool SoundUpTo(int64_t until, std::string* error) {
    if (audio == nullptr) return true;
    const int64_t total = static_cast<int64_t>(sound.size()) / settings.channels;
    // The clamp lets Finish pass INT64_MAX to mean everything that is left.
    until = std::min(until, total);
    const int size = audio->frame_size;
    // A frame is encoded whole if it begins before `until`, so the sound may run ahead by part of
    // a frame. With 3000 sample frames and a size of 1152, frames start at 0, 1152 and 2304; the
    // last holds 696 and 456 of silence.
    while (soundAt < until) {
      // The encoder may still refer to the buffer of the frame before; this gives a fresh one in
      // that case.
      int r = av_frame_make_writable(soundFrame);
      if (r < 0) return Fail("cannot encode the sound", r, error);
      const int64_t n = std::min<int64_t>(size, total - soundAt);
      auto* out = reinterpret_cast<int16_t*>(soundFrame->data[0]);
      std::memcpy(out, sound.data() + soundAt * settings.channels,
                  static_cast<size_t>(n) * settings.channels * sizeof(int16_t));
      std::fill(out + n * settings.channels, out + static_cast<int64_t>(size) * settings.channels,
                int16_t{0});
      soundFrame->pts = soundAt;
      if (!Encode(audio, audioStream, soundFrame, error)) return false;
      soundAt += size;
    }
    return true;
  }

  EncodeSettings settings;
  std::vector<int16_t> sound;
  std::vector<uint8_t> bytes;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* soundFrame = nullptr;
  AVPacket* packet = nullptr;
  // Pictures handed to the encoder so far, and so the time stamp of the next one.
  int64_t pictures = 0;
  // Where the next sound frame starts, in sample frames. The padded last frame moves it past the
  // end of the sound.
  int64_t soundAt = 0;
};

MovieEncoder::MovieEncoder() = default;
MovieEncoder::~MovieEncoder() = default;

bool MovieEncoder::Begin(const EncodeSettings& settings, std::vector<int16_t> sound,
                         std::string* error) {
  av_log_set_level(AV_LOG_QUIET);  // failures come back as our own errors
  // A movie in progress is given up even if the new settings are refused.
  impl.reset();
  if (settings.width < 16 || settings.height < 16 || settings.width > 4095 ||
      settings.height > 4095 || settings.width % 2 != 0 || settings.height % 2 != 0 ||
      settings.quality < 1 || settings.quality > 31 || settings.framesPerSecond < 1 ||
      settings.channels < 1 || settings.channels > 2) {
    *error = "unusable movie settings";
    return false;
  }
  auto d = std::make_unique<Impl>();
  d->settings = settings;
  d->sound = std::move(sound);
  // Cuts an incomplete last sample frame: 7 samples in stereo become 6.
  d->sound.resize(d->sound.size() - d->sound.size() % settings.channels);

  int r = avformat_alloc_output_context2(&d->format, nullptr, "mpeg", nullptr);
  if (r < 0) return d->Fail("no MPEG program stream muxer", r, error);
  uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  // The callback keeps the Impl's address. That stays valid when d moves into impl, since only the
  // pointer moves.
  d->io = buffer == nullptr ? nullptr
                            : avio_alloc_context(buffer, kIoBufferBytes, 1, d.get(), nullptr,
                                                 &Impl::WriteBytes, nullptr);
  if (d->io == nullptr) {
    // No context took over the buffer, so it is freed here; it may be null.
    av_free(buffer);
    return d->Fail("out of memory", 0, error);
  }
  d->format->pb = d->io;
  d->format->flags |= AVFMT_FLAG_BITEXACT | AVFMT_FLAG_CUSTOM_IO;

  const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  d->video = videoCodec != nullptr ? avcodec_alloc_context3(videoCodec) : nullptr;
  if (d->video == nullptr) return d->Fail("no MPEG-1 video encoder", 0, error);
  AVCodecContext* v = d->video;
  v->width = settings.width;
  v->height = settings.height;
  v->time_base = AVRational{1, settings.framesPerSecond};
  v->framerate = AVRational{settings.framesPerSecond, 1};
  v->pix_fmt = AV_PIX_FMT_YUV420P;
  v->gop_size = kGop;
  v->max_b_frames = 2;
  // One thread keeps the number of cores from having a say in the output.
  v->thread_count = 1;
  v->me_subpel_quality = 1;
  v->me_range = 16;
  // A fixed quantiser: no rate control, so the output depends on the
  // pictures alone. The nominal rate only sizes the stream's buffers.
  v->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
  v->global_quality = FF_QP2LAMBDA * settings.quality;
  // 640 x 480 gives 2457600 bits a second; 160 x 120 would give 153600 and is raised to 400000.
  v->bit_rate = std::max<int64_t>(400000, int64_t{settings.width} * settings.height * 8);
  v->rc_max_rate = v->bit_rate;
  v->rc_buffer_size = 327680;
  if (d->format->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  r = avcodec_open2(v, videoCodec, nullptr);
  if (r < 0) return d->Fail("cannot start the video encoder", r, error);
  d->videoStream = avformat_new_stream(d->format, nullptr);
  if (d->videoStream == nullptr) return d->Fail("out of memory", 0, error);
  d->videoStream->time_base = v->time_base;
  avcodec_parameters_from_context(d->videoStream->codecpar, v);

  // Without sound `audio` stays null, which SoundUpTo and Finish test, and the stream gets a
  // picture track alone.
  if (!d->sound.empty()) {
    const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    d->audio = audioCodec != nullptr ? avcodec_alloc_context3(audioCodec) : nullptr;
    if (d->audio == nullptr) return d->Fail("no MPEG audio encoder", 0, error);
    AVCodecContext* a = d->audio;
    a->sample_fmt = AV_SAMPLE_FMT_S16;
    a->sample_rate = settings.sampleRate;
    av_channel_layout_default(&a->ch_layout, settings.channels);
    a->bit_rate = settings.audioBitRate;
    a->time_base = AVRational{1, settings.sampleRate};
    a->flags |= AV_CODEC_FLAG_BITEXACT;
    r = avcodec_open2(a, audioCodec, nullptr);
    if (r < 0) return d->Fail("cannot start the audio encoder", r, error);
    d->audioStream = avformat_new_stream(d->format, nullptr);
    if (d->audioStream == nullptr) return d->Fail("out of memory", 0, error);
    d->audioStream->time_base = a->time_base;
    avcodec_parameters_from_context(d->audioStream->codecpar, a);
    d->soundFrame = av_frame_alloc();
    if (d->soundFrame == nullptr) return d->Fail("out of memory", 0, error);
    d->soundFrame->format = a->sample_fmt;
    d->soundFrame->sample_rate = a->sample_rate;
    // The encoder sets frame_size when it is opened, so the sound frame cannot be sized earlier.
    d->soundFrame->nb_samples = a->frame_size;
    av_channel_layout_copy(&d->soundFrame->ch_layout, &a->ch_layout);
    r = av_frame_get_buffer(d->soundFrame, 0);
    if (r < 0) return d->Fail("out of memory", r, error);
  }

  d->picture = av_frame_alloc();
  d->packet = av_packet_alloc();
  if (d->picture == nullptr || d->packet == nullptr) return d->Fail("out of memory", 0, error);
  d->picture->format = v->pix_fmt;
  d->picture->width = v->width;
  d->picture->height = v->height;
  r = av_frame_get_buffer(d->picture, 0);
  if (r < 0) return d->Fail("out of memory", r, error);
  // Comes after both streams are added, because the header settles the set of streams.
  r = avformat_write_header(d->format, nullptr);
  if (r < 0) return d->Fail("cannot start the stream", r, error);
  // Only a fully started movie becomes impl; each earlier return frees d and leaves none begun.
  impl = std::move(d);
  return true;
}

bool MovieEncoder::AddPicture(const uint32_t* pixels, std::string* error) {
  if (!impl) {
    *error = "no movie begun";
    return false;
  }
  Impl& d = *impl;
  // The encoder may still hold this buffer for B-pictures, and drawing over it would change a
  // picture already sent.
  const int r = av_frame_make_writable(d.picture);
  if (r < 0) return d.Fail("cannot encode the picture", r, error);
  ToYuv420(pixels, d.settings.width, d.settings.height, d.picture);
  d.picture->pts = d.pictures++;
  // With AV_CODEC_FLAG_QSCALE the quantiser is taken from each frame, so it is set every time.
  d.picture->quality = d.video->global_quality;
  if (!d.Encode(d.video, d.videoStream, d.picture, error)) return false;
  // The count already includes this picture, so the limit is its end: 1 * 44100 / 25 = 1764 sample
  // frames after the first. Working from the whole count keeps rounding from adding up.
  return d.SoundUpTo(d.pictures * d.settings.sampleRate / d.settings.framesPerSecond, error);
}

bool MovieEncoder::Finish(std::vector<uint8_t>* out, std::string* error) {
  if (!impl) {
    *error = "no movie begun";
    return false;
  }
  Impl& d = *impl;
  // The rest of the sound must go in before the null frames, since an encoder takes nothing more
  // after one.
  if (!d.SoundUpTo(INT64_MAX, error) || !d.Encode(d.video, d.videoStream, nullptr, error) ||
      (d.audio != nullptr && !d.Encode(d.audio, d.audioStream, nullptr, error))) {
    impl.reset();
    return false;
  }
  const int r = av_write_trailer(d.format);
  if (r < 0) {
    // The message comes before the reset, because d refers to what impl owns.
    d.Fail("cannot end the stream", r, error);
    impl.reset();
    return false;
  }
  // Pushes what the I/O buffer still holds into `bytes` before they are moved out.
  avio_flush(d.io);
  *out = std::move(d.bytes);
  impl.reset();
  return true;
}

}  // namespace movie
