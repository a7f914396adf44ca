// Sound effects, measured on what the capture device hears.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/CSoundEffect.h"
#include "audio/SoundLevel.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "unit/audio/SoundTestSupport.h"

namespace {

using soundtest::AtMs;
using soundtest::Chunk;
using soundtest::FmtBody;
using soundtest::Le16;
using soundtest::Le32;
using soundtest::Pcm16;
using soundtest::Peak;
using soundtest::Riff;

// Tests keep their effects as locals, so these are destroyed before TearDown drops the device they
// point to.
class SoundEffectTest : public soundtest::SoundTest {
 protected:
  // A looping square wave of amplitude 16000, ready to play.
  void LoadSquare(CSoundEffect& se, int frames = 4410) {
    // The device has to be set first: LoadWav fails without one.
    se.SetDevice(device.get());
    ASSERT_TRUE(se.LoadWav(Write("square.wav", soundtest::SquareWav(frames, 16000))));
  }
};

TEST(SoundLevel, LawAtItsExamples) {
  // The law is 2000 times the natural logarithm of the volume fraction: ln 0.5 gives -1386, ln
  // 0.01 gives -9210. Fading by 50 from volume 100 equals volume 50 unfaded. A fade that uses up
  // the volume, or more, gives the floor of -10000.
  const struct {
    float volume, fade;
    int32_t level;
  } cases[] = {
      {100, 0, 0},  {1, 0, -9210},      {100, 50, -1386},   {50, 0, -1386},
      {99, 0, -20}, {100, 100, -10000}, {100, 120, -10000}, {0, 0, -10000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BufferLevel(LevelLaw(c.volume, c.fade)), c.level) << c.volume << " " << c.fade;
  }
}

TEST_F(SoundEffectTest, VolumeIsClampedAndFollowsTheLaw) {
  CSoundEffect se;
  LoadSquare(se);
  // SetVolume clamps to 0..99 and keeps one more, so 150 becomes 100 and -3 becomes 1. It can
  // therefore not silence an effect.
  se.SetVolume(150);
  EXPECT_EQ(se.volume, 100.0f);
  se.SetVolume(-3);
  EXPECT_EQ(se.volume, 1.0f);
  ASSERT_TRUE(se.Play(true));
  EXPECT_EQ(se.buffer->GetVolume(), -9210);
  RunMs(20);
  EXPECT_LE(Peak(Heard(), 0, AtMs(20)), 1.0);  // -92 dB of 16000 rounds to nothing

  // Kept as 100, which is level 0, so the square wave comes through unchanged. The window opens 1
  // ms late to leave out the moment of the change.
  se.SetVolume(99);
  RunMs(20);
  EXPECT_EQ(Peak(Heard(), AtMs(21), AtMs(40)), 16000);
  // SetLevel takes its number as it is, without the added one: 50 gives -1386, where a kept volume
  // of 51 would give -1346.
  se.SetLevel(50);  // "@se_volume 50" at volume 100
  EXPECT_EQ(se.buffer->GetVolume(), -1386);
  RunMs(20);
  // The gain is 10^(-0.693), about 0.203, so half volume is heard at roughly 3244 of 16000.
  EXPECT_NEAR(Peak(Heard(), AtMs(41), AtMs(60)), 16000 * std::pow(10.0, -1386 / 2000.0), 2);
  // Unlike SetVolume, SetLevel reaches real silence at 0.
  se.SetLevel(0);
  RunMs(20);
  EXPECT_EQ(Peak(Heard(), AtMs(61), AtMs(80)), 0);
}

TEST_F(SoundEffectTest, EachFadeKindTakesAboutItsTime) {
  const struct {
    int kind;
    int ms;
  } kinds[] = {{0, 420}, {1, 1100}, {2, 3200}};
  for (const auto& k : kinds) {
    CSoundEffect se;
    LoadSquare(se);
    ASSERT_TRUE(se.Play(true));
    RunMs(10);
    // All three kinds are recorded in one capture, so the measurements count from here.
    const size_t start = Heard().size();
    se.FadeOut(k.kind);
    // If the fade never ends this is -1, which fails the check below. The 12 % allows kind 0, for
    // one, about 370 to 470 ms.
    const int took = RunUntil([&] { return !se.IsPlaying(); }, 5000);
    EXPECT_NEAR(took, k.ms, k.ms * 0.12) << "kind " << k.kind;
    EXPECT_FALSE(se.playing);
    EXPECT_EQ(se.fadeState, 0);
    // Heard: falling all along, silent at the end.
    const std::vector<int16_t> heard = Heard();
    const size_t len = heard.size() - start;
    // Compares the second eighth of the fade with the seventh. For a fade of 1100 ms these are
    // about 137 to 275 ms and 825 to 962 ms.
    const double early = Peak(heard, start + len / 8, start + len / 4);
    const double late = Peak(heard, start + len * 3 / 4, start + len * 7 / 8);
    EXPECT_LT(late, early * 0.5) << "kind " << k.kind;
    RunMs(10);
    EXPECT_EQ(Peak(Heard(), heard.size(), SIZE_MAX), 0);
  }
}

TEST_F(SoundEffectTest, ReplayWhileFadingRestartsAtFullVolume) {
  CSoundEffect se;
  LoadSquare(se);
  ASSERT_TRUE(se.Play(true));
  se.FadeOut(2);
  // A fade of kind 2 takes about 3200 ms, so it is still running when Play is called again.
  RunMs(1500);
  const size_t fadedAt = Heard().size();
  EXPECT_LT(Peak(Heard(), fadedAt - AtMs(20), fadedAt), 16000 * 0.5);
  ASSERT_TRUE(se.Play(true));
  EXPECT_FALSE(se.fadeThread.joinable());  // the fade thread has ended
  EXPECT_EQ(se.fadeState, 0);
  RunMs(200);
  // The first two samples are left out as the join between the old level and the new.
  EXPECT_EQ(Peak(Heard(), fadedAt + 2, SIZE_MAX), 16000);
}

TEST_F(SoundEffectTest, StopEndsAFadeAndAOneShotEndsByItself) {
  CSoundEffect se;
  LoadSquare(se, 441);  // 10 ms
  // Looping keeps the 10 ms sound going, so at 100 ms Stop meets both a playing buffer and a
  // running fade.
  ASSERT_TRUE(se.Play(true));
  se.FadeOut(1);
  RunMs(100);
  ASSERT_TRUE(se.Stop());
  EXPECT_FALSE(se.fadeThread.joinable());
  EXPECT_FALSE(se.IsPlaying());
  const size_t stoppedAt = Heard().size();
  RunMs(20);
  EXPECT_EQ(Peak(Heard(), stoppedAt, SIZE_MAX), 0);

  ASSERT_TRUE(se.Play(false));
  RunMs(30);
  EXPECT_FALSE(se.IsPlaying());  // the buffer has ended
  // IsPlaying follows the buffer, while this flag stays set until a stop or the end of a fade
  // clears it.
  EXPECT_TRUE(se.playing);       // no stop has happened
  // The second play starts 20 ms after the stop. Its full peak shows that the interrupted fade
  // left no lowered level behind.
  EXPECT_EQ(Peak(Heard(), stoppedAt + AtMs(20), SIZE_MAX), 16000);
}

TEST_F(SoundEffectTest, WithoutADeviceNothingLoadsOrPlays) {
  const std::string bytes = soundtest::SquareWav(441, 1000);
  const std::string wav = Write("a.wav", bytes);
  PackArchive archive;
  std::string error;
  ASSERT_TRUE(
      WritePackArchive(dir / "se.pkd", {{"SE\\A.WAV", {bytes.begin(), bytes.end()}}}, &error))
      << error;
  ASSERT_TRUE(archive.Open(dir / "se.pkd"));

  CSoundEffect se;
  // The file itself is good, so the missing device is what makes this fail.
  EXPECT_FALSE(se.LoadWav(wav));
  EXPECT_FALSE(se.LoadWavFromArchive("SE\\A.WAV", archive));
  EXPECT_FALSE(se.Play(false));
  EXPECT_FALSE(se.Stop());
  EXPECT_FALSE(se.IsPlaying());
  EXPECT_EQ(se.GetName(), "");

  se.SetDevice(device.get());
  // Stored as SE\A.WAV and found in lower case; the effect then keeps the name as it was asked
  // for.
  EXPECT_TRUE(se.LoadWavFromArchive("se\\a.wav", archive));
  EXPECT_EQ(se.GetName(), "se\\a.wav");
  EXPECT_FALSE(se.LoadWavFromArchive("SE\\B.WAV", archive));
  EXPECT_FALSE(se.Play(false));  // a failed load leaves the effect silent
}

TEST_F(SoundEffectTest, HostileWavFiles) {
  const std::string mono16 = FmtBody(1, 44100, 16);
  const std::string samples = Pcm16({12000, -5, 7, 9});
  // Lengths that run past the file are cut to what is there, hence dataSize 8 for a declared
  // 1000000. The fmt chunk must come before the data. 8-bit samples are unsigned around 128, so
  // 0xC0 is heard as (192 - 128) * 256. The cut header gives its length of 17 because the text
  // holds zero bytes.
  const struct {
    const char* what;
    std::string bytes;
    bool loads;
    int32_t dataSize;
    int firstHeard;  // the first sample as heard, when it loads
  } cases[] = {
      {"plain PCM", Riff(Chunk("fmt ", mono16) + Chunk("data", samples)), true, 8, 12000},
      {"no RIFF header, chunks only", Chunk("fmt ", mono16) + Chunk("data", samples), true, 8,
       12000},
      {"fmt longer than the format record",
       Riff(Chunk("fmt ", mono16 + Le16(22) + std::string(22, '\x7f')) + Chunk("data", samples)),
       true, 8, 12000},
      {"fmt length past the end of the file",
       Riff(Chunk("fmt ", mono16, 0xFFFFFFF0) + Chunk("data", samples)), true, 8, 12000},
      {"data length past the end of the file",
       Riff(Chunk("fmt ", mono16) + Chunk("data", samples, 1000000)), true, 8, 12000},
      {"data length of 0xFFFFFFFF",
       Riff(Chunk("fmt ", mono16) + Chunk("data", samples, 0xFFFFFFFF)), true, 8, 12000},
      {"0 bits per sample plays as 16-bit",
       Riff(Chunk("fmt ", Le16(1) + Le16(1) + Le32(44100) + Le32(0) + Le16(0) + Le16(0)) +
            Chunk("data", samples)),
       true, 8, 12000},
      {"8-bit stereo",
       Riff(Chunk("fmt ", FmtBody(2, 22050, 8)) +
            Chunk("data", std::string("\xC0\x40\x80\x80", 4))),
       true, 4, 64 * 256},
      {"no fmt chunk", Riff(Chunk("data", samples)), false, 0, 0},
      {"no data chunk", Riff(Chunk("fmt ", mono16)), false, 0, 0},
      {"data before fmt", Riff(Chunk("data", samples) + Chunk("fmt ", mono16)), false, 0, 0},
      {"empty data", Riff(Chunk("fmt ", mono16) + Chunk("data", "")), false, 0, 0},
      {"24 bits per sample",
       Riff(Chunk("fmt ", FmtBody(1, 44100, 24)) + Chunk("data", samples + "ab")), false, 0, 0},
      {"no channels", Riff(Chunk("fmt ", FmtBody(0, 44100, 16)) + Chunk("data", samples)), false, 0,
       0},
      {"rate 0", Riff(Chunk("fmt ", FmtBody(1, 0, 16)) + Chunk("data", samples)), false, 0, 0},
      {"rate 4 GHz", Riff(Chunk("fmt ", FmtBody(1, -1, 16)) + Chunk("data", samples)), false, 0, 0},
      {"cut inside the fmt header", std::string("RIFF\x10\0\0\0WAVEfmt \x10", 17), false, 0, 0},
      {"empty file", "", false, 0, 0},
  };
  for (const auto& c : cases) {
    CSoundEffect se;
    se.SetDevice(device.get());
    const bool loaded = se.LoadWav(Write("hostile.wav", c.bytes));
    ASSERT_EQ(loaded, c.loads) << c.what;
    if (!loaded) {
      EXPECT_FALSE(se.Play(false)) << c.what;
      continue;
    }
    EXPECT_EQ(se.dataSize, c.dataSize) << c.what;
    // Full volume, so that the first sample can be compared exactly.
    se.SetVolume(99);
    // The cases share one capture; this is the index at which the next sound begins.
    const size_t from = Heard().size();
    ASSERT_TRUE(se.Play(false));
    RunMs(2);
    const std::vector<int16_t> heard = Heard();
    ASSERT_GT(heard.size(), from) << c.what;
    EXPECT_EQ(heard[from], c.firstHeard) << c.what;
  }
}

TEST_F(SoundEffectTest, AFolderOrAnEmptyNameIsNotASound) {
  // The folder carries a .wav name, so the name alone gives no reason to refuse it.
  std::filesystem::create_directories(dir / "SE/folder.wav");
  for (const std::string& name : {std::string(dir / "SE/folder.wav"), std::string()}) {
    CSoundEffect se;
    se.SetDevice(device.get());
    EXPECT_FALSE(se.LoadWav(name)) << name;
    EXPECT_FALSE(se.Play(false)) << name;
  }
}

}  // namespace
