// Music and voice streams, measured on what the capture device hears: the
// fixtures are 44100 Hz mono, so at volume 100 the capture holds the decoded
// samples exactly.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/COggStream.h"
#include "audio/SoundLevel.h"
#include "unit/audio/SoundTestSupport.h"

namespace {

using soundtest::AtMs;
using soundtest::Fixture;
using soundtest::Peak;

// Plays Ogg fixtures through one COggStream on a capture device and compares what was heard with a
// separate decoding of the same file. A test opens a file, calls Play and then moves the clock
// with RunMs or RunUntil; Heard returns what has been played up to then. StartOf lines the two
// recordings up, after which samples are compared one by one or, where volume is at work, as a
// ratio from Gain. Each end of playing closes the file, so a new Play needs a new Open.
class SoundStreamTest : public soundtest::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // The base class has to run first, as it provides the device used here.
    stream.SetDevice(device.get());
    stream.SetVolume(100);
  }
  void TearDown() override {
    // The stream is a member and outlives this method, so it lets go of the device before the base
    // class clears up.
    stream.SetDevice(nullptr);
    SoundTest::TearDown();
  }

  // Where in `heard` the samples of `ref` begin (the first non-zero one).
  static size_t StartOf(const std::vector<int16_t>& heard, const std::vector<int16_t>& ref) {
    // Both counts skip leading silence, and their difference is where ref[0] lies: with 5 zeros in
    // ref and the first sound at 105 in heard, the answer is 100.
    size_t r = 0;
    while (r < ref.size() && ref[r] == 0) ++r;
    size_t h = 0;
    while (h < heard.size() && heard[h] == 0) ++h;
    return h - r;
  }

  // How loud `heard` is against `ref` over a window (1.0 = as decoded).
  static double Gain(const std::vector<int16_t>& heard, size_t heardAt,
                     const std::vector<int16_t>& ref, size_t refAt, size_t count) {
    // Compares sums of absolute samples. The index into ref wraps so that looped playing can be
    // measured too; the window must lie inside heard, and ref must not be silent over it.
    double h = 0, r = 0;
    for (size_t i = 0; i < count; ++i) {
      h += std::abs(heard[heardAt + i]);
      r += std::abs(ref[(refAt + i) % ref.size()]);
    }
    return h / r;
  }

  COggStream stream;
};

TEST_F(SoundStreamTest, PlaysAWholeFileAcrossRefillsAndStopsByItself) {
  const std::vector<int16_t> ref = soundtest::DecodeOgg(Fixture("long.ogg"));
  // More than three seconds is longer than the two-second buffer, so the file cannot play without
  // refills.
  ASSERT_GT(ref.size(), 3u * 44100);
  ASSERT_EQ(stream.Open(Fixture("long.ogg")), 0);
  EXPECT_EQ(stream.GetTitle(), Fixture("long.ogg"));  // no backslash in it
  ASSERT_TRUE(stream.Play(false));
  const int took = RunUntil([&] { return !stream.IsPlaying(); }, 8000);
  // The end is written into a half that then waits for the other to play,
  // and the stream stops once that half has been played.
  EXPECT_GE(took, 4000);
  EXPECT_LE(took, 6100);

  const std::vector<int16_t> heard = Heard();
  const size_t at = StartOf(heard, ref);
  // Keeps the loop below inside heard and leaves samples after the end for the silence check.
  ASSERT_LT(at + ref.size(), heard.size());
  for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(heard[at + i], ref[i]) << "sample " << i;
  EXPECT_EQ(Peak(heard, at + ref.size(), SIZE_MAX), 0);

  EXPECT_FALSE(stream.Play(false));  // the file went with the thread
  // A stream that stopped by itself must be ready for another file without a call to Stop.
  EXPECT_EQ(stream.Open(Fixture("long.ogg")), 0);
  EXPECT_TRUE(stream.Play(false));
}

TEST_F(SoundStreamTest, ALoopContinuesWithTheStartOfTheFile) {
  const std::vector<int16_t> ref = soundtest::DecodeOgg(Fixture("short.ogg"));
  ASSERT_EQ(stream.Open(Fixture("short.ogg")), 0);
  ASSERT_TRUE(stream.Play(true));
  RunMs(3500);  // more than five times round, over three refills
  EXPECT_TRUE(stream.IsPlaying());
  const std::vector<int16_t> heard = Heard();
  const size_t at = StartOf(heard, ref);
  // Whole rounds only; the unfinished last one is left out.
  const size_t loops = (heard.size() - at) / ref.size();
  ASSERT_GE(loops, 5u);
  // The comparison runs straight across the joins, so one dropped or doubled sample at a join
  // would put every later sample out of step.
  for (size_t i = 0; i < loops * ref.size(); ++i) {
    ASSERT_EQ(heard[at + i], ref[i % ref.size()])
        << "loop " << i / ref.size() << ", sample " << i % ref.size();
  }
}

TEST_F(SoundStreamTest, AFileShorterThanASecondPlaysOnceAndStops) {
  const std::vector<int16_t> ref = soundtest::DecodeOgg(Fixture("short.ogg"));
  ASSERT_LT(ref.size(), 44100u);
  ASSERT_EQ(stream.Open(Fixture("short.ogg")), 0);
  ASSERT_TRUE(stream.Play(false));
  // The file lasts well under a second, yet the stream stops after about one: the end is noticed
  // when the half that holds it has been played, and a half is one second.
  const int took = RunUntil([&] { return !stream.IsPlaying(); }, 4000);
  EXPECT_GE(took, 900);
  EXPECT_LE(took, 1100);
  // Runs on past the stop, so that leftovers in the buffer would be heard.
  RunMs(1000);
  const std::vector<int16_t> heard = Heard();
  const size_t at = StartOf(heard, ref);
  for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(heard[at + i], ref[i]) << "sample " << i;
  EXPECT_EQ(Peak(heard, at + ref.size(), SIZE_MAX), 0);
}

TEST_F(SoundStreamTest, AStereoFileAtAnotherRatePlaysAtItsOwnSpeed) {
  ASSERT_EQ(stream.Open(Fixture("stereo22k.ogg")), 0);
  EXPECT_EQ(stream.format.channels, 2);
  // Two seconds of 22050 frames, two channels and two bytes a sample: 176400 bytes.
  EXPECT_EQ(stream.bufferSize, 2 * 22050 * 2 * 2);  // two seconds
  ASSERT_TRUE(stream.Play(false));
  ASSERT_GE(RunUntil([&] { return !stream.IsPlaying(); }, 5000), 0);
  const std::vector<int16_t> heard = Heard();
  // Silence is trimmed from both ends, leaving the span in which there was sound.
  size_t first = 0, last = heard.size();
  while (first < heard.size() && heard[first] == 0) ++first;
  while (last > first && heard[last - 1] == 0) --last;
  // Played at the device's 44100 Hz instead of its own 22050, the file would last about 600 ms.
  EXPECT_NEAR((last - first) / soundtest::kPerMs, 1200.0, 15.0);
}

TEST_F(SoundStreamTest, PlayIsRefusedWhenItCannotStart) {
  EXPECT_FALSE(stream.Play(true));  // nothing open
  EXPECT_EQ(stream.Open(dir / "missing.ogg"), -1);
  EXPECT_FALSE(stream.Play(true));

  ASSERT_EQ(stream.Open(Fixture("long.ogg")), 0);
  ASSERT_TRUE(stream.Play(true));
  EXPECT_FALSE(stream.Play(true));  // playing
  // Open refuses while the stream plays and leaves that playing alone, as the fade started next
  // depends on it.
  EXPECT_EQ(stream.Open(Fixture("short.ogg")), -1);
  // Kind 2 is the longest fade, about 3300 ms, so it is still under way 100 ms later.
  stream.FadeOut(2);
  RunMs(100);
  EXPECT_FALSE(stream.Play(true));  // fading
  stream.Stop();
  EXPECT_FALSE(stream.IsPlaying());
  EXPECT_FALSE(stream.Play(true));  // stopped: the file is closed
  ASSERT_EQ(stream.Open(Fixture("long.ogg")), 0);
  stream.FadeOut(1);  // nothing plays, so nothing fades
  EXPECT_FALSE(stream.fading);
  EXPECT_TRUE(stream.Play(true));

  stream.Stop();
  ASSERT_EQ(stream.Open(Fixture("long.ogg")), 0);
  stream.Stop();  // not playing: closes the file
  EXPECT_FALSE(stream.Play(true));

  COggStream noDevice;
  EXPECT_EQ(noDevice.SetDevice(nullptr), -1);
  // The missing device has its own code, -2, apart from the -1 for a file that cannot be opened.
  EXPECT_EQ(noDevice.Open(Fixture("long.ogg")), -2);
  EXPECT_FALSE(noDevice.Play(true));
}

TEST_F(SoundStreamTest, StopEndsPlayingWithoutWaitingForTheClock) {
  ASSERT_EQ(stream.Open(Fixture("long.ogg")), 0);
  ASSERT_TRUE(stream.Play(true));
  RunMs(300);
  stream.FadeOut(0);  // a fade begun in the same frame ticks only later...
  stream.Stop();      // ...but the stop does not wait for it
  EXPECT_FALSE(stream.IsPlaying());
  // Stop returns with the worker thread already gone, so the stream may be opened again at once.
  EXPECT_FALSE(stream.thread.joinable());
  EXPECT_FALSE(stream.fading);
  // Levels are hundredths of a decibel, so -10000 is -100 dB, which is as good as silence.
  EXPECT_EQ(stream.level, -10000.0f);
  const size_t stoppedAt = Heard().size();
  RunMs(50);
  EXPECT_EQ(Peak(Heard(), stoppedAt, SIZE_MAX), 0);
}

TEST_F(SoundStreamTest, EachFadeKindTakesAboutItsTime) {
  // Each row gives the fade kind, its expected length and the tolerance, both in milliseconds.
  const struct {
    int kind;
    int ms;
    int slack;
  } kinds[] = {{0, 660, 80}, {1, 1650, 150}, {2, 3300, 250}, {3, 40, 20}};
  for (const auto& k : kinds) {
    // Opening again on each turn also proves that a finished fade has closed the previous file.
    ASSERT_EQ(stream.Open(Fixture("long.ogg")), 0);
    ASSERT_TRUE(stream.Play(true));
    RunMs(100);
    stream.FadeOut(k.kind);
    const size_t start = Heard().size();
    const int took = RunUntil([&] { return !stream.IsPlaying(); }, 5000);
    EXPECT_NEAR(took, k.ms, k.slack) << "kind " << k.kind;
    const std::vector<int16_t> heard = Heard();
    // Kind 3 is over in about 40 ms, too short for comparing parts of it.
    if (k.kind != 3) {
      const size_t len = heard.size() - start;
      // Compares a late slice of the fade with an early one. For kind 1, about 1650 ms long, that
      // is roughly 1237 to 1444 ms against 206 to 412 ms; the late peak must be less than half the
      // early one.
      EXPECT_LT(Peak(heard, start + len * 3 / 4, start + len * 7 / 8),
                Peak(heard, start + len / 8, start + len / 4) * 0.5)
          << "kind " << k.kind;
    }
    RunMs(10);
    EXPECT_EQ(Peak(Heard(), heard.size(), SIZE_MAX), 0) << "kind " << k.kind;
  }
}

TEST_F(SoundStreamTest, VolumeChangesApplyQuicklyAndKeepAFadesProgress) {
  const std::vector<int16_t> ref = soundtest::DecodeOgg(Fixture("long.ogg"));
  ASSERT_EQ(stream.Open(Fixture("long.ogg")), 0);
  ASSERT_TRUE(stream.Play(true));
  RunMs(300);
  const size_t at = StartOf(Heard(), ref);
  // Turns hundredths of a decibel into an amplitude factor, 2000 of them being a factor of ten.
  // The volume is 50 because SetVolume(49) stores one more than it is given.
  const double half = std::pow(10.0, LevelLaw(50, 0) / 2000.0);

  stream.SetVolume(49);
  const size_t changed = Heard().size();
  RunMs(100);
  std::vector<int16_t> heard = Heard();
  // The first 9 ms after the change are skipped, since the new volume takes a moment to be
  // applied. Subtracting `at` turns a place in heard into the matching place in ref.
  EXPECT_NEAR(Gain(heard, changed + AtMs(9), ref, changed + AtMs(9) - at, AtMs(50)), half, 0.01);

  stream.SetVolume(99);
  stream.FadeOut(2);
  RunMs(1000);
  // Kept to show that the volume change below does not start the fade afresh.
  const float progress = stream.fadeLevel;
  ASSERT_GT(progress, 20.0f);
  stream.SetVolume(49);
  RunMs(40);
  EXPECT_GE(stream.fadeLevel, progress);  // the fade goes on from where it was
  // The counter has already moved on by one from the step whose level is in force, hence the minus
  // one.
  EXPECT_NEAR(stream.level, LevelLaw(50, stream.fadeLevel - 1), 1.0f);
  heard = Heard();
  // Just the last 5 ms are measured, because the level keeps falling and a longer window would mix
  // several steps.
  const size_t now = heard.size() - AtMs(5);
  EXPECT_NEAR(Gain(heard, now, ref, now - at, AtMs(5)),
              std::pow(10.0, LevelLaw(50, stream.fadeLevel - 1) / 2000.0), 0.01);
}

TEST_F(SoundStreamTest, ALostBufferIsRestoredAndPlayingGoesOn) {
  ASSERT_EQ(stream.Open(Fixture("long.ogg")), 0);
  ASSERT_TRUE(stream.Play(true));
  RunMs(500);
  device->LoseBuffers();
  RunMs(2500);  // the next refill finds the buffer lost
  EXPECT_TRUE(stream.IsPlaying());
  const std::vector<int16_t> heard = Heard();
  // Looks at the last half second alone: sound from before the loss would prove nothing.
  EXPECT_GT(Peak(heard, heard.size() - AtMs(500), SIZE_MAX), 1000);
}

TEST_F(SoundStreamTest, HostileOggFiles) {
  const std::string good = testsupport::ReadWholeFile(Fixture("long.ogg"));
  std::string flipped = good;
  // The start of the file is left as it is so that the headers still open; XOR with a non-zero
  // value changes each byte it touches.
  for (size_t i = 4000; i < flipped.size(); i += 97)
    flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
  std::string badHeader = good;
  // Byte 40 lies in the first Ogg page, which carries the identification header, so the page's
  // checksum no longer matches either.
  badHeader[40] = static_cast<char>(badHeader[40] ^ 0xFF);
  // `open` is the result expected of Open. The page header case gives its length explicitly
  // because the literal contains a zero byte.
  const struct {
    const char* what;
    std::string bytes;
    int open;
  } cases[] = {
      {"empty", "", -1},
      {"not Ogg at all", std::string(5000, 'x'), -1},
      {"an Ogg page header and nothing else", std::string("OggS\0\2", 6) + std::string(100, '\0'),
       -1},
      {"cut in the headers", good.substr(0, 200), -1},
      {"damaged identification header", badHeader, -1},
      {"cut in the middle of the audio", good.substr(0, good.size() / 2), 0},
      {"damaged audio pages", flipped, 0},
  };
  for (const auto& c : cases) {
    const std::string path = Write("hostile.ogg", c.bytes);
    ASSERT_EQ(stream.Open(path), c.open) << c.what;
    if (c.open != 0) continue;
    ASSERT_TRUE(stream.Play(false)) << c.what;
    // Damaged audio must still come to an end: a result of zero or more means that the stream
    // stopped within the limit.
    EXPECT_GE(RunUntil([&] { return !stream.IsPlaying(); }, 8000), 0) << c.what;
    ASSERT_TRUE(stream.Play(false) == false) << c.what;
    // Looping a damaged file does not spin: it keeps streaming in turns.
    ASSERT_EQ(stream.Open(path), 0) << c.what;
    ASSERT_TRUE(stream.Play(true)) << c.what;
    RunMs(3000);
    stream.Stop();
    EXPECT_FALSE(stream.IsPlaying()) << c.what;
  }
}

}  // namespace
