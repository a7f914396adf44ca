// The story's voices, round-robin on the voice streams, and the sound
// objects' start-up volumes.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/SoundObjects.h"
#include "audio/SoundSettings.h"
#include "audio/VoicePlayer.h"
#include "resources/Log.h"
#include "unit/audio/SoundTestSupport.h"

namespace {

// Plays short voice files from a temporary game directory through PlayVoice, and checks the
// volumes handed to the global sound objects at start-up. PlayVoice takes a channel, fades the
// stream before it, opens the file on the channel's own stream and returns the channel for the
// next call. Results are read from the streams and from the shared log, which Logged searches for
// a whole line, newline included.
bool Logged(const std::string& line) {
  for (const std::string& l : LogLines()) {
    if (l == line) return true;
  }
  return false;
}

class SoundVoiceTest : public soundtest::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    oldGameDir = os::GameDir();
    // PlayVoice builds paths relative to the game directory, which is global; the old one is kept
    // so that TearDown can put it back.
    os::SetGameDir(dir.path());
    std::filesystem::create_directories(dir / "SOUND/VOICE");
    std::filesystem::copy_file(soundtest::Fixture("short.ogg"), dir / "SOUND/VOICE/a01.ogg");
    std::filesystem::copy_file(soundtest::Fixture("short.ogg"), dir / "SOUND/VOICE/a02.ogg");
    for (COggStream& s : streams) s.SetDevice(device.get());
    // Old lines would let Logged succeed on a message from another test.
    ClearLog();
  }
  void TearDown() override {
    for (COggStream& s : streams) s.SetDevice(nullptr);
    os::SetGameDir(oldGameDir);
    ClearLog();
    SoundTest::TearDown();
  }

  std::string oldGameDir;
  COggStream streams[kVoiceStreams];
};

TEST_F(SoundVoiceTest, EachVoiceFadesTheOneBeforeAndTakesTheNextStream) {
  EXPECT_EQ(PlayVoice(streams, 0, "a01", 98, false), 1);
  EXPECT_TRUE(Logged("[ : 0] voice play : SOUND\\VOICE\\a01.ogg\n"));
  EXPECT_TRUE(streams[0].IsPlaying());
  // A stream stores one more than the percentage passed in, so 98 becomes 99.
  EXPECT_EQ(streams[0].volume, 99.0f);
  RunMs(100);

  EXPECT_EQ(PlayVoice(streams, 1, "A02", 50, false), 2);  // found whatever its case
  EXPECT_TRUE(streams[0].fading);
  EXPECT_TRUE(streams[1].IsPlaying());
  EXPECT_EQ(streams[1].volume, 51.0f);
  RunMs(100);
  EXPECT_FALSE(streams[0].IsPlaying());  // fade kind 3 is over in a few turns

  // A missing file is logged; the voice before still fades out.
  EXPECT_EQ(PlayVoice(streams, 2, "nothing", 98, false), 3);
  EXPECT_TRUE(Logged("[ : 0] voice play failed. (HDD): SOUND\\VOICE\\nothing.ogg\n"));
  // The channel moved on to 3 although nothing was opened, so a missing voice just leaves its turn
  // silent.
  EXPECT_FALSE(streams[2].IsPlaying());
  RunMs(100);
  EXPECT_FALSE(streams[1].IsPlaying());
}

TEST_F(SoundVoiceTest, TheChannelsWrapAfterEightAndSkippingOnlyFades) {
  // The next channel is (7 + 1) % 8 = 0.
  EXPECT_EQ(PlayVoice(streams, 7, "a01", 98, false), 0);
  EXPECT_TRUE(streams[7].IsPlaying());
  EXPECT_EQ(PlayVoice(streams, 0, "a02", 98, true), 1);  // skip held: nothing opened
  EXPECT_FALSE(streams[0].IsPlaying());
  // Channel 0 has stream 7 before it, so the wrap works backwards too.
  EXPECT_TRUE(streams[7].fading);
  // Channel 8 is taken as 0, and the next is therefore 1.
  EXPECT_EQ(PlayVoice(streams, 8, "a01", 98, false), 1);  // out of range counts round
  EXPECT_TRUE(streams[0].IsPlaying());
  for (int i = 8; i < kVoiceStreams; ++i) EXPECT_FALSE(streams[i].IsPlaying());
}

TEST(SoundSetup, StartUpVolumesComeFromTheSettingsTables) {
  const SoundSettings defaults = StartupSoundSettings();
  EXPECT_EQ(MusicPercent(defaults), 72);
  EXPECT_EQ(EffectsPercent(defaults), 98);
  EXPECT_EQ(VoicePercent(defaults), 98);
  SoundSettings s;
  s.musicVolume = 3;
  s.effectsVolume = 12;  // clamped to 8
  s.voiceEnabled = false;
  EXPECT_EQ(MusicPercent(s), 42);
  EXPECT_EQ(EffectsPercent(s), 98);
  EXPECT_EQ(VoicePercent(s), 0);

  auto device = audio::CreateSilentDevice();
  GiveSoundDevice(device.get(), defaults);
  // The music percentage of 72 plus the one that the stream adds.
  EXPECT_EQ(storyBgm.volume, 73.0f);
  EXPECT_EQ(storyVoices[15].volume, 99.0f);
  EXPECT_EQ(storySystemSe[0].volume, 99.0f);
  EXPECT_EQ(storyScriptSe[15].volume, 99.0f);
  EXPECT_EQ(gameSe[19].volume, 99.0f);
  EXPECT_EQ(gameStageVoices[0].volume, 99.0f);
  EXPECT_EQ(gameCutSe.volume, 100.0f);  // the device only
  // Not 73: this object does not get the music percentage that storyBgm gets.
  EXPECT_EQ(gameBgm.volume, 99.0f);
  EXPECT_EQ(gameHitSe.device.load(), device.get());
  // The sound objects are global and outlive the local device, so they must let go of it before
  // the test ends.
  GiveSoundDevice(nullptr, defaults);
}

}  // namespace
