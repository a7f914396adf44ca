/*
 * Opens FFmpeg's shared libraries at run time and fills a table with the addresses of their
 * functions. FfmpegReady runs LoadFfmpeg once for the process and keeps both the answer and the
 * reason; Ff hands out the table. Without a successful load its pointers are null, so FfmpegReady
 * has to give true before anything is called through Ff.
 */
#include "platform/movie/Ffmpeg.h"

#include <dlfcn.h>

#include <mutex>

namespace movie {
namespace {

// Two steps, so that the version macro becomes its number before # quotes it; one step would quote
// the macro's name.
#define ZONAR_STRINGIFY_VALUE(x) #x
#define ZONAR_STRINGIFY(x) ZONAR_STRINGIFY_VALUE(x)

FfmpegApi loaded;

std::string DlText() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown error";
}

}  // namespace

FfmpegNames FfmpegLibraryNames() {
  return {"libavutil.so." ZONAR_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
          "libavcodec.so." ZONAR_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
          "libavformat.so." ZONAR_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
          "libswscale.so." ZONAR_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
          "libswresample.so." ZONAR_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR)};
}

bool LoadFfmpeg(const FfmpegNames& names, FfmpegApi* api, std::string* detail) {
  std::array<void*, kFfmpegLibraries> handles{};
  // The message is complete before dlclose runs, so closing cannot disturb dlerror's text. The
  // table is emptied because its pointers would lead into closed libraries.
  const auto fail = [&](const std::string& what) {
    for (void* h : handles)
      if (h != nullptr) dlclose(h);
    *api = FfmpegApi{};
    *detail = what;
    return false;
  };
  for (int i = 0; i < kFfmpegLibraries; ++i) {
    handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handles[i] == nullptr)
      return fail("FFmpeg library " + names[i] + " cannot be loaded (" + DlText() + ")");
  }
#define ZONAR_FFMPEG_LOOKUP(library, name)                                                       \
  {                                                                                              \
    void* symbol = dlsym(handles[library], #name);                                               \
    if (symbol == nullptr) return fail("FFmpeg function " #name " is not in " + names[library]); \
    api->name = reinterpret_cast<decltype(api->name)>(symbol);                                   \
  }
  ZONAR_FFMPEG_FUNCTIONS(ZONAR_FFMPEG_LOOKUP)
#undef ZONAR_FFMPEG_LOOKUP
  detail->clear();
  // The handles are dropped without dlclose: the table's pointers need the libraries to stay
  // loaded.
  return true;
}

bool FfmpegReady(std::string* detail) {
  static std::once_flag once;
  static bool ready = false;
  static std::string why;
  std::call_once(once, [] {
    ready = LoadFfmpeg(FfmpegLibraryNames(), &loaded, &why);
    // Our readers report what went wrong; FFmpeg's messages would only repeat it.
    if (ready) loaded.av_log_set_level(AV_LOG_QUIET);
  });
  if (!ready) *detail = why;
  return ready;
}

const FfmpegApi& Ff() { return loaded; }

}  // namespace movie
