#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/Os.h"
#include "resources/CImage.h"
#include "resources/PngDecode.h"
#include "resources/PngPrefetch.h"
#include "support/Png.h"
#include "unit/resources/TestArchive.h"

namespace {

std::vector<uint32_t> Gradient(int w, int h, uint32_t seed) {
  std::vector<uint32_t> v(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint32_t>(i * 2654435761u) ^ seed;
  return v;
}

std::vector<uint8_t> PixelsOf(const CImage& image) {
  return {image.Pixels(), image.Pixels() + image.ByteSize() + 1};
}

// What CImage::LoadPng gives with no prefetch running.
struct Loaded {
  int result = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

Loaded LoadDirect(const PackArchive& archive, const std::string& name) {
  PngPrefetch::Stop();
  CImage image;
  Loaded out;
  out.result = image.LoadPng(name, archive);
  out.width = image.Width();
  out.height = image.Height();
  if (image.Pixels() != nullptr) out.pixels = PixelsOf(image);
  return out;
}

class PrefetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    good = testsupport::EncodePng(37, 23, Gradient(37, 23, 0x5A5A5A5Au));
    other = testsupport::EncodePng(300, 7, Gradient(300, 7, 0x01020304u));
    MakeArchive(dir / "system.pkd",
                {{"SYSTEM\\A.PNG", good},
                 {"SYSTEM\\B.PNG", other},
                 {"SYSTEM\\CUT.PNG", good.substr(0, good.size() / 2)}},
                &archive);
  }
  void TearDown() override { PngPrefetch::Stop(); }

  TempDir dir;
  PackArchive archive;
  std::string good, other;
};

TEST_F(PrefetchTest, PrefetchedPicturesAreTheDecodedOnesAndAreTakenOnce) {
  const Loaded a = LoadDirect(archive, "SYSTEM\\A.PNG");
  const Loaded b = LoadDirect(archive, "SYSTEM\\B.PNG");
  ASSERT_EQ(a.result, 0);
  ASSERT_EQ(b.result, 0);
  PngPrefetch::Start(archive, {"system\\b.png", "SYSTEM\\A.PNG"}, 2);

  // Asked in another spelling and order than listed: the lookup folds case.
  PngPicture taken;
  ASSERT_TRUE(PngPrefetch::Take(archive, "SYSTEM\\A.png", &taken));
  ASSERT_EQ(taken.width, 37);
  ASSERT_EQ(taken.height, 23);
  EXPECT_EQ(std::memcmp(taken.pixels.get(), a.pixels.data(), a.pixels.size()), 0);
  // A second ask finds nothing: the caller decodes it itself.
  EXPECT_FALSE(PngPrefetch::Take(archive, "SYSTEM\\A.PNG", &taken));

  CImage image;
  ASSERT_EQ(image.LoadPng("SYSTEM\\B.PNG", archive), 0);
  EXPECT_EQ(image.Width(), b.width);
  EXPECT_EQ(image.Height(), b.height);
  EXPECT_EQ(PixelsOf(image), b.pixels);
  // Taken already: decoded again, the same picture.
  ASSERT_EQ(image.LoadPng("SYSTEM\\B.PNG", archive), 0);
  EXPECT_EQ(PixelsOf(image), b.pixels);
}

TEST_F(PrefetchTest, OnlyTheListedPicturesOfTheListedArchiveAreTaken) {
  PackArchive copy;
  ASSERT_TRUE(copy.Open(dir / "system.pkd"));
  PngPrefetch::Start(archive, {"SYSTEM\\A.PNG"}, 1);
  PngPicture taken;
  EXPECT_FALSE(PngPrefetch::Take(archive, "SYSTEM\\B.PNG", &taken));
  EXPECT_FALSE(PngPrefetch::Take(copy, "SYSTEM\\A.PNG", &taken));
  EXPECT_TRUE(PngPrefetch::Take(archive, "SYSTEM\\A.PNG", &taken));
  PngPrefetch::Stop();
  // Nothing is left to take once stopped, nor without any worker.
  PngPrefetch::Start(archive, {"SYSTEM\\B.PNG"}, 1);
  PngPrefetch::Stop();
  EXPECT_FALSE(PngPrefetch::Take(archive, "SYSTEM\\B.PNG", &taken));
  PngPrefetch::Start(archive, {"SYSTEM\\B.PNG"}, 0);
  EXPECT_FALSE(PngPrefetch::Take(archive, "SYSTEM\\B.PNG", &taken));
}

// A picture the workers cannot decode fails for its caller exactly as it
// would without them: the same result, the same one complaint, no picture.
TEST_F(PrefetchTest, FailuresAreTheCallersOwnAndSaidOnce) {
  struct Case {
    const char* name;
    int result;
  };
  const Case cases[] = {{"SYSTEM\\CUT.PNG", -1}, {"SYSTEM\\NONE.PNG", -1}};
  for (const Case& c : cases) {
    os::DebugOutput("-");
    const Loaded direct = LoadDirect(archive, c.name);
    ASSERT_EQ(direct.result, c.result) << c.name;
    const std::string directSaid = os::LastDebugOutput();

    // The worker's attempt says nothing (Take waits for it to end).
    os::DebugOutput("-");
    PngPrefetch::Start(archive, {c.name}, 1);
    PngPicture taken;
    EXPECT_FALSE(PngPrefetch::Take(archive, c.name, &taken)) << c.name;
    EXPECT_EQ(os::LastDebugOutput(), "-") << c.name << ": a worker spoke";
    // The caller's own decode says what it always said.
    PngPrefetch::Start(archive, {c.name}, 1);
    CImage image;
    EXPECT_EQ(image.LoadPng(c.name, archive), c.result) << c.name;
    EXPECT_EQ(image.Pixels(), nullptr) << c.name;
    EXPECT_EQ(os::LastDebugOutput(), directSaid) << c.name;
    PngPrefetch::Stop();
  }
}

// Many pictures, few workers, takers in a different order: each taker
// gets its own picture whether its worker is done, busy or not there yet,
// and the pictures nobody takes go with the stop.
TEST_F(PrefetchTest, TakersInAnyOrderGetTheirOwnPictures) {
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> names;
  for (int i = 0; i < 24; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%02d.PNG", i);
    names.push_back(name);
    files.push_back({names.back(), testsupport::EncodePng(64 + i, 9, Gradient(64 + i, 9, i))});
  }
  PackArchive many;
  MakeArchive(dir / "many.pkd", files, &many);
  std::vector<Loaded> expected;
  for (const std::string& n : names) expected.push_back(LoadDirect(many, n));
  for (int round = 0; round < 3; ++round) {
    PngPrefetch::Start(many, names, 3);
    for (int k = 0; k < 24; k += round + 1) {
      const int i = (k * 7 + round * 5) % 24;
      CImage image;
      ASSERT_EQ(image.LoadPng(names[i], many), 0) << names[i];
      EXPECT_EQ(image.Width(), expected[i].width) << names[i];
      EXPECT_EQ(PixelsOf(image), expected[i].pixels) << names[i];
    }
    PngPrefetch::Stop();
  }
}

// The threads of this process.
size_t ThreadCount() {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)entry;
    ++n;
  }
  return n;
}

// The threads of this process once those that were joined are gone: a
// joined thread may still be listed for a moment while the kernel reaps it.
size_t ThreadCountSettled(size_t expected) {
  size_t n = ThreadCount();
  for (int i = 0; i < 200 && n > expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    n = ThreadCount();
  }
  return n;
}

// A pause leaves the process with no worker at all, keeps what was
// decoded, hands the pictures not begun to their callers while it lasts,
// and a resume goes on with the rest: every caller gets its own picture.
TEST_F(PrefetchTest, APauseJoinsTheWorkersAndAResumeGoesOn) {
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> names;
  for (int i = 0; i < 16; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Q%02d.PNG", i);
    names.push_back(name);
    files.push_back({names.back(), testsupport::EncodePng(200 + i, 40, Gradient(200 + i, 40, i))});
  }
  PackArchive many;
  MakeArchive(dir / "many.pkd", files, &many);
  std::vector<Loaded> expected;
  for (const std::string& n : names) expected.push_back(LoadDirect(many, n));
  const auto check = [&](int i) {
    CImage image;
    ASSERT_EQ(image.LoadPng(names[i], many), 0) << names[i];
    EXPECT_EQ(image.Width(), expected[i].width) << names[i];
    EXPECT_EQ(PixelsOf(image), expected[i].pixels) << names[i];
  };

  const size_t threadsBefore = ThreadCount();
  PngPrefetch::Start(many, names, 2);
  check(0);
  PngPrefetch::Pause();
  EXPECT_EQ(ThreadCountSettled(threadsBefore), threadsBefore);
  // While paused, a picture not begun is its caller's: no hang, no failure.
  check(15);
  PngPrefetch::Pause();  // a second pause changes nothing
  PngPrefetch::Resume(2);
  for (int i = 1; i < 15; ++i) check(i);
  PngPrefetch::Stop();
  EXPECT_EQ(ThreadCountSettled(threadsBefore), threadsBefore);

  // With nothing running, a pause and a resume start nothing.
  PngPrefetch::Pause();
  PngPrefetch::Resume(2);
  EXPECT_EQ(ThreadCountSettled(threadsBefore), threadsBefore);
  PngPicture taken;
  EXPECT_FALSE(PngPrefetch::Take(many, names[3], &taken));
}

}  // namespace
