// FFmpeg's functions as one table, filled from the shared libraries the
// first time a movie is opened: most sessions never play a movie, and
// linking FFmpeg at start-up would load some 160 libraries before main.
// Only the functions come through here; macros, inline functions and the
// structures come from the headers as usual.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <string>

namespace movie {

// The libraries, in the order their names are given to LoadFfmpeg.
enum FfmpegLibrary { kAvUtil, kAvCodec, kAvFormat, kSwScale, kSwResample, kFfmpegLibraries };

// Every function the readers call, with the library that exports it.
#define ZONAR_FFMPEG_FUNCTIONS(X)            \
  X(kAvUtil, av_channel_layout_compare)      \
  X(kAvUtil, av_channel_layout_copy)         \
  X(kAvUtil, av_channel_layout_default)      \
  X(kAvUtil, av_channel_layout_uninit)       \
  X(kAvUtil, av_frame_alloc)                 \
  X(kAvUtil, av_frame_free)                  \
  X(kAvUtil, av_frame_unref)                 \
  X(kAvUtil, av_free)                        \
  X(kAvUtil, av_freep)                       \
  X(kAvUtil, av_log_set_level)               \
  X(kAvUtil, av_malloc)                      \
  X(kAvUtil, av_mallocz)                     \
  X(kAvUtil, av_rescale)                     \
  X(kAvUtil, av_rescale_q)                   \
  X(kAvUtil, av_strdup)                      \
  X(kAvUtil, av_strerror)                    \
  X(kAvCodec, av_packet_alloc)               \
  X(kAvCodec, av_packet_free)                \
  X(kAvCodec, av_packet_unref)               \
  X(kAvCodec, avcodec_alloc_context3)        \
  X(kAvCodec, avcodec_find_decoder)          \
  X(kAvCodec, avcodec_free_context)          \
  X(kAvCodec, avcodec_get_name)              \
  X(kAvCodec, avcodec_open2)                 \
  X(kAvCodec, avcodec_parameters_to_context) \
  X(kAvCodec, avcodec_receive_frame)         \
  X(kAvCodec, avcodec_send_packet)           \
  X(kAvFormat, av_find_best_stream)          \
  X(kAvFormat, av_find_input_format)         \
  X(kAvFormat, av_guess_frame_rate)          \
  X(kAvFormat, av_read_frame)                \
  X(kAvFormat, avformat_alloc_context)       \
  X(kAvFormat, avformat_close_input)         \
  X(kAvFormat, avformat_find_stream_info)    \
  X(kAvFormat, avformat_open_input)          \
  X(kAvFormat, avio_alloc_context)           \
  X(kAvFormat, avio_context_free)            \
  X(kSwScale, sws_freeContext)               \
  X(kSwScale, sws_getCachedContext)          \
  X(kSwScale, sws_scale)                     \
  X(kSwResample, swr_alloc_set_opts2)        \
  X(kSwResample, swr_convert)                \
  X(kSwResample, swr_free)                   \
  X(kSwResample, swr_init)

struct FfmpegApi {
#define ZONAR_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
  ZONAR_FFMPEG_FUNCTIONS(ZONAR_FFMPEG_MEMBER)
#undef ZONAR_FFMPEG_MEMBER
};

using FfmpegNames = std::array<std::string, kFfmpegLibraries>;

// The sonames of the major versions the headers describe, so the loaded
// libraries always match the structures compiled in.
FfmpegNames FfmpegLibraryNames();

// Opens `names` and fills *api from them. False, with the library or the
// function that could not be loaded in *detail, otherwise; nothing stays
// open then.
bool LoadFfmpeg(const FfmpegNames& names, FfmpegApi* api, std::string* detail);

// Loads the process's table once (thread-safe) and silences FFmpeg's own
// messages. False with why in *detail when FFmpeg cannot be loaded; every
// later call gives the same answer.
bool FfmpegReady(std::string* detail);

// The process's table. Only after FfmpegReady gave true.
const FfmpegApi& Ff();

}  // namespace movie
