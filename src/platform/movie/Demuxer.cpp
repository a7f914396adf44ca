/*
 * Reads an MPEG program stream from a Source through FFmpeg and hands out the packets of one
 * chosen stream. Open wires the byte callbacks to the source, restricts the formats and codecs,
 * picks the best stream of the wanted type and fixes time zero; ReadPacket may then be called
 * until it returns an error. The demuxer only borrows the source, which must outlive its use.
 * Close releases whatever Open has built so far, so the failure paths can share it.
 */
#include "platform/movie/Demuxer.h"

#include <cstdio>

namespace movie {
namespace {

constexpr int kIoBufferBytes = 32 * 1024;

// Only what an MPEG-1 movie needs: anything else in a file is not decoded,
// not even while the demuxer looks at the streams.
constexpr char kFormats[] = "mpeg";
constexpr char kCodecs[] = "mpeg1video,mpeg2video,mp1,mp1float,mp2,mp2float,mp3,mp3float";

// The demuxer never opens anything by name: every byte comes from our source.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  // Reports an operation not permitted to FFmpeg, which then treats the open as failed.
  return AVERROR(EPERM);
}

}  // namespace

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  // A negative result means FFmpeg has no text for the code, so the bare number is shown.
  if (Ff().av_strerror(code, text, sizeof text) < 0)
    std::snprintf(text, sizeof text, "error %d", code);
  return text;
}

// Once the context is allocated it stays in *codec even when a later step fails, so the caller
// must free it in both cases.
int OpenDecoder(const AVCodecParameters* par, AVCodecContext** codec) {
  const AVCodec* decoder = Ff().avcodec_find_decoder(par->codec_id);
  *codec = decoder != nullptr ? Ff().avcodec_alloc_context3(decoder) : nullptr;
  if (*codec == nullptr) return AVERROR_DECODER_NOT_FOUND;
  const int r = Ff().avcodec_parameters_to_context(*codec, par);
  if (r < 0) return r;
  (*codec)->thread_count = 1;
  (*codec)->err_recognition |= AV_EF_EXPLODE;
  return Ff().avcodec_open2(*codec, decoder, nullptr);
}

int Demuxer::ReadBytes(void* opaque, uint8_t* buffer, int size) {
  Demuxer* d = static_cast<Demuxer*>(opaque);
  const int64_t got = d->source->ReadAt(d->position, buffer, size);
  if (got < 0) return AVERROR(EIO);
  // FFmpeg expects its own end code here; a count of 0 isn't a valid way to report the end.
  if (got == 0) return AVERROR_EOF;
  d->position += got;
  return static_cast<int>(got);
}

int64_t Demuxer::SeekBytes(void* opaque, int64_t offset, int whence) {
  Demuxer* d = static_cast<Demuxer*>(opaque);
  const int64_t size = d->source->Size();
  int64_t to = 0;
  // AVSEEK_FORCE is only a hint added to the mode and must be masked out for the cases to match.
  switch (whence & ~AVSEEK_FORCE) {
    // A query, not a seek: the position stays where it is.
    case AVSEEK_SIZE: return size;
    case SEEK_SET: to = offset; break;
    case SEEK_CUR: to = d->position + offset; break;
    case SEEK_END: to = size + offset; break;
    default: return AVERROR(EINVAL);
  }
  // Seeking exactly to the end is allowed; the next read then reports the end of the file.
  if (to < 0 || to > size) return AVERROR(EINVAL);
  d->position = to;
  return to;
}

bool Demuxer::Open(Source* from, AVMediaType type, Problem* problem, std::string* detail) {
  Close();
  source = from;
  position = 0;
  *problem = Problem::NoMemory;
  *detail = "out of memory";
  uint8_t* buffer = static_cast<uint8_t*>(Ff().av_malloc(kIoBufferBytes));
  if (buffer == nullptr) return false;
  io = Ff().avio_alloc_context(buffer, kIoBufferBytes, 0, this, &Demuxer::ReadBytes, nullptr,
                               &Demuxer::SeekBytes);
  if (io == nullptr) {
    // Until the I/O context exists nobody else owns the buffer, so Close couldn't free it.
    Ff().av_free(buffer);
    return false;
  }
  format = Ff().avformat_alloc_context();
  if (format == nullptr) {
    Close();
    return false;
  }
  format->pb = io;
  // Tells FFmpeg that the I/O context is ours, so closing the format leaves it for Close to free.
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->io_open = RefuseOpen;
  // The format context frees these strings itself, so they must come from FFmpeg's allocator and
  // can't be literals.
  format->format_whitelist = Ff().av_strdup(kFormats);
  format->codec_whitelist = Ff().av_strdup(kCodecs);
  format->protocol_whitelist = Ff().av_strdup("none");
  if (format->format_whitelist == nullptr || format->codec_whitelist == nullptr ||
      format->protocol_whitelist == nullptr) {
    Close();
    return false;
  }
  // The whitelist also serves as the format's name here, so it must stay a single name.
  const AVInputFormat* mpeg = Ff().av_find_input_format(kFormats);
  int r = mpeg == nullptr ? AVERROR_DEMUXER_NOT_FOUND
                          : Ff().avformat_open_input(&format, "", mpeg, nullptr);
  if (r < 0) {
    format = nullptr;  // freed by the failed open
    *problem = r == AVERROR(ENOMEM) ? Problem::NoMemory : Problem::NotAMovie;
    *detail = "not an MPEG program stream (" + ErrorText(r) + ")";
    Close();
    return false;
  }
  r = Ff().avformat_find_stream_info(format, nullptr);
  if (r < 0) {
    *problem = r == AVERROR(ENOMEM) ? Problem::NoMemory : Problem::NotAMovie;
    *detail = "no streams found (" + ErrorText(r) + ")";
    Close();
    return false;
  }
  const int index = Ff().av_find_best_stream(format, type, -1, -1, nullptr, 0);
  if (index < 0) {
    *problem = Problem::None;
    *detail = type == AVMEDIA_TYPE_VIDEO ? "no video stream" : "no audio stream";
    Close();
    return false;
  }
  // Time 0 is the first picture: the sound's encoder delay then falls before
  // it and is cut off, and the first frame is due at once.
  const int picture =
      type == AVMEDIA_TYPE_VIDEO
          ? index
          : Ff().av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVStream* first = picture >= 0 ? format->streams[picture] : nullptr;
  if (first != nullptr && first->start_time != AV_NOPTS_VALUE) {
    // Converts stream ticks to microseconds: a start of 45000 at 1/90000 gives 500000.
    startMicros = Ff().av_rescale_q(first->start_time, first->time_base, AVRational{1, 1000000});
  } else if (format->start_time != AV_NOPTS_VALUE) {
    startMicros = format->start_time;  // AV_TIME_BASE is a microsecond
  } else {
    startMicros = 0;
  }
  // Lets FFmpeg drop the packets of the other streams early.
  for (unsigned i = 0; i < format->nb_streams; ++i)
    format->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  stream = format->streams[index];
  *problem = Problem::None;
  detail->clear();
  return true;
}

void Demuxer::Close() {
  if (format != nullptr) Ff().avformat_close_input(&format);
  if (io != nullptr) {
    // FFmpeg may have replaced the buffer since Open, so the current one is freed through the
    // context, and before the context itself. The format goes first because it still points to the
    // I/O context.
    Ff().av_freep(&io->buffer);
    Ff().avio_context_free(&io);
  }
  stream = nullptr;
  startMicros = 0;
}

int Demuxer::ReadPacket(AVPacket* packet) {
  if (format == nullptr) return AVERROR_EOF;
  for (;;) {
    const int r = Ff().av_read_frame(format, packet);
    if (r < 0) return r;
    if (packet->stream_index == stream->index) return 0;
    // Packets of other streams can still arrive; each must be released before the next read reuses
    // the packet.
    Ff().av_packet_unref(packet);
  }
}

}  // namespace movie
