// The demo's sounds: every file is written and plays in the engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/COggStream.h"
#include "audio/CSoundEffect.h"
#include "mkdemo/DemoSounds.h"
#include "platform/audio/AudioDevice.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

// Each effect and stream gets the device as a raw pointer, so the device is created before the
// loops and outlives every one of them.
TEST(DemoSounds, EverySoundIsWrittenAndPlays) {
  testsupport::TempDir dir;
  std::string error;
  // The loops below only read what this call wrote, so a failure ends the test here with its
  // reason.
  ASSERT_TRUE(WriteDemoSounds(dir.path(), &error)) << error;
  auto device = audio::CreateSilentDevice();
  // The system sounds under the names the title screen loads.
  for (const char* name : {"ok", "cancel", "logo", "test", "watch01", "beep01", "beep02"}) {
    CSoundEffect se;
    se.SetDevice(device.get());
    EXPECT_TRUE(se.LoadWav(dir / (std::string("SOUND/SE/SYSTEM/") + name + ".wav"))) << name;
    // Catches a file that loads but holds next to no sound.
    EXPECT_GT(se.dataSize, 1000) << name;
  }
  for (const char* name : {"chime", "knock", "wind", "sparkle"}) {
    CSoundEffect se;
    se.SetDevice(device.get());
    EXPECT_TRUE(se.LoadWav(dir / (std::string("SOUND/SE/") + name + ".wav"))) << name;
  }
  for (const char* name : {"title", "daily", "night", "stage1", "stage2", "stage3"}) {
    COggStream music;
    music.SetDevice(device.get());
    // Open reports success as 0, where LoadWav above returns true.
    EXPECT_EQ(music.Open(dir / (std::string("SOUND/BGM/") + name + ".ogg")), 0) << name;
  }
}

TEST(DemoSounds, TheEncoderGivesTheSameBytesForTheSameSamples) {
  testsupport::TempDir dir;
  std::vector<int16_t> samples(8000);
  // A fixed pattern in 0..3999, which fits int16_t: sample 1 is 3919 and sample 2 is 15838 % 4000
  // = 3838.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i * 7919) % 4000);
  std::string error;
  ASSERT_TRUE(WriteOggVorbisFile(dir / "a.ogg", samples, 1, 8000, 0.2f, &error)) << error;
  ASSERT_TRUE(WriteOggVorbisFile(dir / "b.ogg", samples, 1, 8000, 0.2f, &error)) << error;
  EXPECT_EQ(testsupport::ReadWholeFile(dir / "a.ogg"), testsupport::ReadWholeFile(dir / "b.ogg"));
  // Zero channels must be refused.
  EXPECT_FALSE(WriteOggVorbisFile(dir / "c.ogg", samples, 0, 8000, 0.2f, &error));
  // A plain file named "file" takes the place of the folder that the next path needs.
  dir.Write("file", "x");
  EXPECT_FALSE(WriteWavFile(dir / "file/x.wav", samples, 1, 8000, 16, &error));  // under a file
  EXPECT_FALSE(error.empty());
}

}  // namespace
