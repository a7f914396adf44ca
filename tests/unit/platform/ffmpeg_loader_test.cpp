// Loading FFmpeg's table: every function from the libraries the headers
// name, and a library or function that is missing named in the failure.
#include <gtest/gtest.h>

#include "platform/movie/Ffmpeg.h"

namespace {

using movie::FfmpegApi;
using movie::FfmpegNames;

TEST(FfmpegLoader, FillsEveryFunctionFromTheHeadersLibraries) {
  FfmpegApi api;
  std::string detail = "stale";
  ASSERT_TRUE(movie::LoadFfmpeg(movie::FfmpegLibraryNames(), &api, &detail)) << detail;
  EXPECT_EQ(detail, "");
#define ZONAR_EXPECT_LOADED(library, name) EXPECT_NE(api.name, nullptr) << #name;
  ZONAR_FFMPEG_FUNCTIONS(ZONAR_EXPECT_LOADED)
#undef ZONAR_EXPECT_LOADED
  // The loaded functions are the ones the headers describe.
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  ASSERT_EQ(api.av_strerror(AVERROR_EOF, text, sizeof text), 0);
  EXPECT_STREQ(text, "End of file");
  EXPECT_EQ(api.av_rescale(3, 1000000, 25), 120000);
}

TEST(FfmpegLoader, AMissingLibraryIsNamedAndNothingIsLoaded) {
  for (int missing = 0; missing < movie::kFfmpegLibraries; ++missing) {
    FfmpegNames names = movie::FfmpegLibraryNames();
    names[missing] = "libzonar-missing-" + std::to_string(missing) + ".so.1";
    FfmpegApi api;
    std::string detail;
    EXPECT_FALSE(movie::LoadFfmpeg(names, &api, &detail)) << names[missing];
    EXPECT_NE(detail.find("FFmpeg library " + names[missing] + " cannot be loaded"),
              std::string::npos)
        << detail;
    EXPECT_EQ(api.av_malloc, nullptr) << names[missing];
    EXPECT_EQ(api.swr_init, nullptr) << names[missing];
  }
}

TEST(FfmpegLoader, AFunctionMissingFromItsLibraryIsNamed) {
  // libavutil in libavformat's place: it opens, but has none of its functions.
  FfmpegNames names = movie::FfmpegLibraryNames();
  names[movie::kAvFormat] = names[movie::kAvUtil];
  FfmpegApi api;
  std::string detail;
  EXPECT_FALSE(movie::LoadFfmpeg(names, &api, &detail));
  EXPECT_EQ(detail, "FFmpeg function av_find_best_stream is not in " + names[movie::kAvUtil]);
  EXPECT_EQ(api.av_malloc, nullptr);
}

}  // namespace
