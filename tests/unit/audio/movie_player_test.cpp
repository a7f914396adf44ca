// The movie player on the capture device and a fixed 1 ms clock: which frame
// the texture shows when, upright on screen, the sound at the movie volume
// in step with the picture and as long as it, the end reported once, and
// files that are missing, damaged or not movies at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "audio/MoviePlayer.h"
#include "audio/SoundLevel.h"
#include "resources/Log.h"
#include "unit/audio/MovieTestSupport.h"

namespace {

using movietest::TestPattern;
using movietest::TextureView;

bool LogHas(const std::string& part) {
  for (const std::string& line : LogLines()) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

class MoviePlayerTest : public soundtest::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    gfxDevice = movietest::SoftwareDevice();
    ASSERT_TRUE(gfxDevice);
    oldGameDir = os::GameDir();
    os::SetGameDir(dir.path());
    ClearLog();
  }
  void TearDown() override {
    player.Close();
    os::SetGameDir(oldGameDir);
    ClearLog();
    SoundTest::TearDown();
  }

  // Writes `bytes` as DATA/1/<name> and opens it.
  int Open(const std::string& name, const std::string& bytes, int volume = 99) {
    dir.Write("DATA/1/" + name, bytes);
    return player.Open(gfxDevice.get(), device.get(), "DATA\\1\\" + name, true, volume);
  }

  int ShownFrame() {
    TextureView view(player.CurrentTexture(), player.videoWidth, player.videoHeight);
    return view.ok() ? view.FrameNumber() : -2;
  }

  // Runs until PollEnd reports the end: the milliseconds that took, -1 after
  // maxMs. Counts every -1 on the way.
  int RunToEnd(int maxMs, int* ends) {
    return RunUntil(
        [&] {
          if (player.PollEnd() == -1) ++*ends;
          return *ends > 0;
        },
        maxMs);
  }

  std::unique_ptr<gfx::Device> gfxDevice;
  std::string oldGameDir;
  MoviePlayer player;
};

TEST_F(MoviePlayerTest, A320x240MovieGetsA512x256TextureAndItsPartOfIt) {
  EXPECT_EQ(player.uMax, 1.0f);
  EXPECT_EQ(player.vMax, 1.0f);
  ASSERT_EQ(Open("small", TestPattern(10, 320, 240)), 0);
  EXPECT_EQ(player.textureWidth, 512);
  EXPECT_EQ(player.textureHeight, 256);
  EXPECT_FLOAT_EQ(player.uMax, 0.625f);
  EXPECT_FLOAT_EQ(player.vMax, 0.9375f);
  EXPECT_TRUE(LogHas("[CMovieTexture::SetMediaType : 0] movie texture size(512 x 256)"));
  player.Close();
  EXPECT_EQ(player.uMax, 1.0f);
  EXPECT_EQ(player.CurrentTexture(), nullptr);
}

TEST_F(MoviePlayerTest, EachFrameIsShownFromItsOwnTimeOn) {
  ASSERT_EQ(Open("pattern", TestPattern(50, 320, 240)), 0);
  ASSERT_TRUE(player.Run());
  EXPECT_EQ(ShownFrame(), 0);  // in the texture as Run returns
  int at = 0;
  for (const int ms : {1, 39, 40, 41, 79, 80, 333, 1000, 1039, 1960, 1999}) {
    RunMs(ms - at);
    at = ms;
    EXPECT_EQ(ShownFrame(), ms / 40) << "at " << ms << " ms";
  }
}

TEST_F(MoviePlayerTest, LateFramesAreDroppedAndTheDueOneShown) {
  ASSERT_EQ(Open("pattern", TestPattern(50, 320, 240)), 0);
  ASSERT_TRUE(player.Run());
  const uint32_t before = player.renderer.framesRendered;
  // One step of half a second, as after a long stall of the main thread.
  os::UseFixedFrameClock(500);
  os::AdvanceFrame();
  device->Pump();
  os::UseFixedFrameClock(1);
  EXPECT_EQ(ShownFrame(), 12);
  EXPECT_EQ(player.renderer.framesRendered - before, 1u);
  RunMs(40);
  EXPECT_EQ(ShownFrame(), 13);
}

TEST_F(MoviePlayerTest, ThePictureStandsUprightOnScreen) {
  ASSERT_EQ(Open("pattern", TestPattern(10, 320, 240)), 0);
  ASSERT_TRUE(player.Run());
  RunMs(45);  // frame 1: one bit cell set, at the right
  gfxDevice->BeginScene();
  gfxDevice->Clear(true, 0xFF000000u, true, 1.0f);
  EXPECT_FALSE(gfx::Failed(player.DrawQuad(0, 0, 800, 600)));
  gfxDevice->EndScene();
  gfx::Surface* back = gfxDevice->GetBackBuffer();
  gfx::LockedRect locked;
  ASSERT_FALSE(gfx::Failed(back->Lock(&locked)));
  const auto at = [&](double x, double y) {  // in 640 x 480 units
    const int px = static_cast<int>(x * 800 / 640), py = static_cast<int>(y * 600 / 480);
    return static_cast<const uint32_t*>(locked.bits)[py * (locked.pitch / 4) + px];
  };
  for (int bar = 0; bar < 8; ++bar) {
    EXPECT_TRUE(movietest::Near(at(bar * 80 + 40, 40), kTestPatternBars[bar]))
        << "bar " << bar << " at the top: " << std::hex << at(bar * 80 + 40, 40);
  }
  EXPECT_TRUE(movietest::Near(at(608, 460), 0xFFFFFF)) << std::hex << at(608, 460);
  EXPECT_TRUE(movietest::Near(at(544, 460), 0x000000)) << std::hex << at(544, 460);
  back->Unlock();
}

TEST_F(MoviePlayerTest, TheEndIsReportedOnceAfterTheLastFrameAndTheSound) {
  ASSERT_EQ(Open("pattern", TestPattern(50, 320, 240)), 0);
  EXPECT_EQ(player.PollEnd(), 0);  // not running yet
  ASSERT_TRUE(player.Run());
  EXPECT_FALSE(player.Run());
  int ends = 0;
  const int took = RunToEnd(4000, &ends);
  // 50 frames of 40 ms; the sound's last frame of 1152 samples may run on.
  EXPECT_GE(took, 2000);
  EXPECT_LE(took, 2000 + 60);
  EXPECT_EQ(ends, 1);
  RunMs(300);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(player.PollEnd(), 0);
  EXPECT_EQ(ShownFrame(), 49);  // the last frame stays
  EXPECT_FALSE(LogHas("stopped"));
}

TEST_F(MoviePlayerTest, AMovieWithoutSoundEndsWithItsPicture) {
  ASSERT_EQ(Open("silent", TestPattern(20, 320, 240, false)), 0);
  ASSERT_TRUE(player.Run());
  int ends = 0;
  EXPECT_EQ(RunToEnd(2000, &ends), 800);
  EXPECT_EQ(movietest::Rms(Heard(), 0, SIZE_MAX), 0.0);
}

TEST_F(MoviePlayerTest, TheVolumeIsClampedAndGivesTheLevelByTheLaw) {
  const struct {
    int volume;
    int32_t level;
  } cases[] = {{-5, -9210}, {0, -9210}, {50, -1346}, {98, -20}, {99, 0}, {150, 0}};
  dir.Write("DATA/1/pattern", TestPattern(10, 320, 240));
  for (const auto& c : cases) {
    ASSERT_EQ(player.Open(gfxDevice.get(), device.get(), "DATA\\1\\pattern", true, c.volume), 0);
    EXPECT_EQ(player.volume, std::clamp(c.volume, 0, 99) + 1);
    EXPECT_EQ(player.level, c.level) << "volume " << c.volume;
  }
  ASSERT_EQ(player.Open(gfxDevice.get(), device.get(), "DATA\\1\\pattern", false, 99), 0);
  EXPECT_EQ(player.level, audio::kLevelSilent);
}

// The tone is a tenth of full scale: at volume 99 (100 %, level 0) the
// capture holds it as decoded; below, by the level law's gain.
TEST_F(MoviePlayerTest, TheSoundIsHeardAtTheVolumeByTheLevelLaw) {
  const double toneRms = 32767 * 0.1 / std::sqrt(2.0);
  for (const int volume : {99, 69, 29, 0}) {
    SCOPED_TRACE("volume " + std::to_string(volume));
    const size_t from = Heard().size();
    ASSERT_EQ(Open("pattern" + std::to_string(volume), TestPattern(50, 320, 240), volume), 0);
    const int32_t level = BufferLevel(LevelLaw(static_cast<float>(volume + 1), 0.0f));
    EXPECT_EQ(player.level, level);
    if (volume == 0) {
      EXPECT_NEAR(level, -9210, 1);
    }
    ASSERT_TRUE(player.Run());
    RunMs(1000);
    // Between the first and the second beep: the tone alone.
    const std::vector<int16_t> heard = Heard();
    const double rms =
        movietest::Rms(heard, from + soundtest::AtMs(200), from + soundtest::AtMs(900));
    EXPECT_NEAR(rms / toneRms, std::pow(10.0, level / 2000.0),
                0.02 + 0.05 * std::pow(10.0, level / 2000.0));
    player.Close();
  }
}

// The beeps start each second of the movie; the capture hears them at those
// moments of the picture's clock, and the tone under them stops with the
// picture.
TEST_F(MoviePlayerTest, TheSoundKeepsInStepWithThePictureAndLastsAsLongAsIt) {
  ASSERT_EQ(Open("pattern", TestPattern(75, 320, 240)), 0);
  const size_t start = Heard().size();
  ASSERT_TRUE(player.Run());
  int ends = 0;
  ASSERT_GT(RunToEnd(5000, &ends), 0);
  RunMs(200);
  const std::vector<int16_t> heard = Heard();
  const auto loudAt = [&](double ms) {
    return movietest::Rms(heard, start + soundtest::AtMs(ms), start + soundtest::AtMs(ms + 10));
  };
  for (const int second : {0, 1, 2}) {
    SCOPED_TRACE("beep " + std::to_string(second));
    const double beep = second * 1000.0;
    EXPECT_GT(loudAt(beep + 20), 5000);   // beep and tone
    EXPECT_LT(loudAt(beep + 140), 3500);  // the tone alone
    if (second > 0) {
      EXPECT_LT(loudAt(beep - 30), 3500);
    }
  }
  EXPECT_GT(loudAt(2960), 1500);  // still the tone
  EXPECT_LT(loudAt(3060), 50);    // nothing after the picture's end
}

TEST_F(MoviePlayerTest, AMissingMovieShowsItsMessageAndLeavesNothingOpen) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(player.Open(gfxDevice.get(), device.get(), "DATA\\1\\nothing", true, 99),
            kMovieNotFound);
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("Could not add source filter to graph!  (hr==VFW_E_NOT_FOUND)"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Please install the DirectX 9 SDK on this machine."), std::string::npos);
  EXPECT_TRUE(LogHas("movie DATA\\1\\nothing: not found"));
  EXPECT_FALSE(player.IsOpen());
  EXPECT_FALSE(player.Run());
  EXPECT_EQ(player.PollEnd(), 0);
  EXPECT_EQ(player.uMax, 1.0f);
}

struct RefusedCase {
  const char* what;
  std::string bytes;
  const char* message;
  int32_t code;
};

TEST_F(MoviePlayerTest, FilesThatAreNoMoviesAreRefusedWithTheirMessages) {
  const RefusedCase cases[] = {
      {"empty", "", "Could not connect pins!  hr=0x80040217", kMovieCannotConnect},
      {"text", std::string(5000, 'x'), "Could not connect pins!  hr=0x80040217",
       kMovieCannotConnect},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStderr();
    const int r = Open("bad", c.bytes);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, c.code);
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    EXPECT_TRUE(LogHas("[MoviePlayer::Open : 0] movie DATA\\1\\bad: "));
    EXPECT_FALSE(player.IsOpen());
    ClearLog();
  }
}

// The middle of the file overwritten: the movie plays up to the damage and
// ends there with a log line.
TEST_F(MoviePlayerTest, ADamagedMovieEndsWithALogLine) {
  std::string bytes = TestPattern(50, 320, 240);
  uint32_t noise = 99;
  for (size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; ++i) {
    noise = noise * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(noise >> 24);
  }
  ASSERT_EQ(Open("damaged", bytes), 0);
  ASSERT_TRUE(player.Run());
  int ends = 0;
  const int took = RunToEnd(4000, &ends);
  EXPECT_GE(took, 0);
  EXPECT_LT(took, 2000);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(LogHas("[MoviePlayer::PollEnd : 0] movie DATA\\1\\damaged stopped: ")) << [] {
    std::string all;
    for (const std::string& l : LogLines()) all += l;
    return all;
  }();
}

// Cut after its headers, or part way: what is there plays, then the end.
TEST_F(MoviePlayerTest, AMovieCutShortEndsWhereItsDataEnds) {
  const std::string whole = TestPattern(50, 320, 240);
  for (const size_t keep : {size_t{100}, whole.size() / 2}) {
    SCOPED_TRACE(std::to_string(keep) + " bytes");
    ASSERT_EQ(Open("cut" + std::to_string(keep), whole.substr(0, keep)), 0);
    ASSERT_TRUE(player.Run());
    int ends = 0;
    const int took = RunToEnd(3000, &ends);
    EXPECT_GE(took, 0);
    EXPECT_LT(took, keep < 1000 ? 50 : 1600);
    player.Close();
  }
}

TEST_F(MoviePlayerTest, ClosingWhilePlayingStopsAtOnceAndTheMovieCanBeOpenedAgain) {
  ASSERT_EQ(Open("pattern", TestPattern(50, 320, 240)), 0);
  ASSERT_TRUE(player.Run());
  RunMs(300);
  player.Close();
  EXPECT_FALSE(player.IsOpen());
  EXPECT_EQ(player.PollEnd(), 0);
  const size_t closedAt = Heard().size();
  RunMs(300);
  EXPECT_EQ(movietest::Rms(Heard(), closedAt + soundtest::AtMs(20), SIZE_MAX), 0.0);

  ASSERT_EQ(player.Open(gfxDevice.get(), device.get(), "DATA\\1\\pattern", true, 99), 0);
  ASSERT_TRUE(player.Run());
  RunMs(100);
  EXPECT_EQ(ShownFrame(), 2);
}

TEST_F(MoviePlayerTest, WithoutASoundDeviceThePicturePlaysAlone) {
  dir.Write("DATA/1/pattern", TestPattern(20, 320, 240));
  ASSERT_EQ(player.Open(gfxDevice.get(), nullptr, "DATA\\1\\pattern", true, 99), 0);
  ASSERT_TRUE(player.Run());
  int ends = 0;
  EXPECT_EQ(RunToEnd(2000, &ends), 800);
}

}  // namespace
