// The sound device's buffers, on the capture device (by the clock) and on
// the sound card (SDL's dummy driver, in real time).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/COggStream.h"
#include "audio/CSoundEffect.h"
#include "audio/SoundLevel.h"
#include "platform/audio/Event.h"
#include "unit/audio/SoundTestSupport.h"

namespace {

using soundtest::AtMs;
using soundtest::Peak;

// Block alignment and byte rate are derived, so the fields a test does not vary stay consistent.
// Pcm(2, 44100, 16) gives blockAlign 4 and 176400 bytes a second.
audio::WaveFormat Pcm(int channels, int rate, int bits) {
  audio::WaveFormat f;
  f.formatTag = audio::kFormatPcm;
  f.channels = static_cast<uint16_t>(channels);
  f.samplesPerSec = static_cast<uint32_t>(rate);
  f.bitsPerSample = static_cast<uint16_t>(bits);
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
  return f;
}

// Fills the whole buffer with one 16-bit value.
void Fill(audio::Buffer& b, int16_t value) {
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  // A lock of the full size from offset 0 ends at the buffer's end, so it all lies in the first
  // region and p2 can be ignored. A failed ASSERT returns from Fill alone; the calling test goes
  // on.
  ASSERT_EQ(b.Lock(0, b.Size(), &p1, &n1, &p2, &n2), audio::Result::Ok);
  // Low byte first: 10000 is 0x2710 and is stored as 0x10, 0x27.
  for (uint32_t i = 0; i + 1 < n1; i += 2) {
    p1[i] = static_cast<uint8_t>(value);
    p1[i + 1] = static_cast<uint8_t>(value >> 8);
  }
  ASSERT_TRUE(b.Unlock());
}

class SoundDeviceTest : public soundtest::SoundTest {};

TEST_F(SoundDeviceTest, LockGivesTwoRegionsAcrossTheEnd) {
  auto b = device->CreateBuffer(Pcm(1, 44100, 16), 1000, 0);
  ASSERT_TRUE(b);
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  // 800 + 400 passes the end of the 1000 bytes: 200 bytes run up to the end, the other 200 start
  // again at offset 0.
  ASSERT_EQ(b->Lock(800, 400, &p1, &n1, &p2, &n2), audio::Result::Ok);
  EXPECT_EQ(n1, 200u);
  EXPECT_EQ(n2, 200u);
  // These marks sit at buffer offsets 800 and 199. The lock of the whole buffer below must find
  // them there, which shows that both regions are the buffer's own bytes.
  p1[0] = 7;
  p2[199] = 9;
  EXPECT_EQ(b->Lock(0, 10, &p1, &n1, &p2, &n2), audio::Result::Failed);  // locked already
  ASSERT_TRUE(b->Unlock());
  // Locks do not nest: the refused Lock above left nothing more to unlock.
  EXPECT_FALSE(b->Unlock());
  ASSERT_EQ(b->Lock(0, 1000, &p1, &n1, &p2, &n2), audio::Result::Ok);
  EXPECT_EQ(n1, 1000u);
  EXPECT_EQ(n2, 0u);
  EXPECT_EQ(p1[800], 7);
  EXPECT_EQ(p1[199], 9);
  b->Unlock();
  // With the buffer unlocked again, what is refused is the range: an offset one past the last
  // byte, a length of zero, and a length greater than the buffer.
  for (const auto& [offset, bytes] : {std::pair{1000u, 10u}, {0u, 0u}, {0u, 1001u}}) {
    EXPECT_EQ(b->Lock(offset, bytes, &p1, &n1, &p2, &n2), audio::Result::Failed)
        << offset << " " << bytes;
  }
}

TEST_F(SoundDeviceTest, RefusesWhatItCannotPlay) {
  // The sizes are whole frames where the format is at fault: 300 bytes are 100 frames of 24-bit
  // mono, 360 are 20 frames of nine channels. The last two rows have good formats and too few
  // bytes; a frame of eight 16-bit channels takes 16.
  const struct {
    const char* what;
    audio::WaveFormat format;
    uint32_t bytes;
  } cases[] = {
      {"24-bit", Pcm(1, 44100, 24), 300},          {"no channels", Pcm(0, 44100, 16), 300},
      {"nine channels", Pcm(9, 44100, 16), 360},   {"99 Hz", Pcm(1, 99, 16), 300},
      {"200001 Hz", Pcm(1, 200001, 16), 300},      {"3 bytes", Pcm(1, 44100, 8), 3},
      {"less than a frame", Pcm(8, 44100, 16), 8},
  };
  for (const auto& c : cases) EXPECT_FALSE(device->CreateBuffer(c.format, c.bytes, 0)) << c.what;
  audio::WaveFormat notPcm = Pcm(1, 44100, 16);
  notPcm.formatTag = 3;
  EXPECT_FALSE(device->CreateBuffer(notPcm, 300, 0));
  audio::WaveFormat badAlign = Pcm(2, 44100, 16);
  // A stereo 16-bit frame takes 4 bytes. An alignment that disagrees is refused, not recomputed.
  badAlign.blockAlign = 2;
  EXPECT_FALSE(device->CreateBuffer(badAlign, 300, 0));
  // The largest channel count and rate are themselves allowed, and a single frame of 16 bytes is
  // enough.
  EXPECT_TRUE(device->CreateBuffer(Pcm(8, 200000, 16), 16, 0));
}

TEST_F(SoundDeviceTest, NotificationsFireAtTheHalvesAndAtTheStart) {
  const uint32_t size = 2 * 44100 * 2;  // two seconds, mono 16-bit
  auto b = device->CreateBuffer(Pcm(1, 44100, 16), size, audio::kCapPositionNotify);
  ASSERT_TRUE(b);
  audio::Event start(false), half(false);
  ASSERT_TRUE(b->SetNotificationPositions({{0, &start}, {size / 2, &half}}));
  ASSERT_EQ(b->Play(true), audio::Result::Ok);
  EXPECT_FALSE(b->SetNotificationPositions({}));  // not while playing
  EXPECT_TRUE(start.Wait(0));
  EXPECT_FALSE(half.Wait(0));
  // Each half is written before it is played again, as a stream would.
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  ASSERT_EQ(b->Lock(size / 2, size / 2, &p1, &n1, &p2, &n2), audio::Result::Ok);
  b->Unlock();
  // The middle of the buffer is at 1000 ms. The checks stand at 999 ms and 1001 ms, so the event
  // has to fire between them.
  RunMs(999);
  EXPECT_FALSE(half.Wait(0));
  RunMs(2);
  EXPECT_TRUE(half.Wait(0));
  // The successful Wait after Play used up the signal, so this stays false until the position
  // comes round to 0 again.
  EXPECT_FALSE(start.Wait(0));
  ASSERT_EQ(b->Lock(0, size / 2, &p1, &n1, &p2, &n2), audio::Result::Ok);
  b->Unlock();
  // Now at 2001 ms, just past the wrap at 2000 ms, which signals the start a second time.
  RunMs(1000);
  EXPECT_TRUE(start.Wait(0));
  EXPECT_EQ(b->GetStatus(), audio::kStatusPlaying | audio::kStatusLooping);
}

TEST_F(SoundDeviceTest, ResamplesAndAppliesTheLevel) {
  // One second at 22050 Hz takes one second of the 44100 Hz capture.
  auto b = device->CreateBuffer(Pcm(1, 22050, 16), 22050 * 2, 0);
  ASSERT_TRUE(b);
  Fill(*b, 10000);
  EXPECT_FALSE(b->SetVolume(-10001));
  EXPECT_FALSE(b->SetVolume(1));
  // Levels are hundredths of a decibel: 10^(-2000/2000) is 0.1, so the samples of 10000 are heard
  // as the 1000 checked at the end.
  ASSERT_TRUE(b->SetVolume(-2000));  // a tenth
  EXPECT_EQ(b->GetVolume(), -2000);
  ASSERT_EQ(b->Play(false), audio::Result::Ok);
  RunMs(500);
  // The position counts bytes of the source: 500 ms at 22050 Hz are 11025 frames of 2 bytes. The
  // tolerance is two frames.
  EXPECT_NEAR(b->GetCurrentPosition(), 22050u, 4u);
  RunMs(600);
  EXPECT_EQ(b->GetStatus(), 0u);
  const std::vector<int16_t> heard = Heard();
  // Every source sample is nonzero, so the count of nonzero samples heard is the length played, in
  // capture frames.
  size_t loud = 0;
  for (int16_t s : heard) loud += s != 0;
  EXPECT_NEAR(static_cast<double>(loud), 44100.0, 2.0);
  EXPECT_EQ(Peak(heard, 0, SIZE_MAX), 1000);
}

TEST_F(SoundDeviceTest, ALostBufferIsRefusedUntilRestored) {
  auto b = device->CreateBuffer(Pcm(1, 44100, 16), 4410, 0);
  ASSERT_TRUE(b);
  Fill(*b, 5000);
  ASSERT_EQ(b->Play(true), audio::Result::Ok);
  device->LoseBuffers();
  EXPECT_NE(b->GetStatus() & audio::kStatusLost, 0u);
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  EXPECT_EQ(b->Lock(0, 10, &p1, &n1, &p2, &n2), audio::Result::Lost);
  EXPECT_EQ(b->Play(true), audio::Result::Lost);
  // Nothing was mixed before the loss, so the whole capture must be silent although the buffer was
  // filled and set playing.
  RunMs(20);
  EXPECT_EQ(Peak(Heard(), 0, SIZE_MAX), 0);
  EXPECT_EQ(b->Restore(), audio::Result::Ok);
  ASSERT_EQ(b->Lock(0, 10, &p1, &n1, &p2, &n2), audio::Result::Ok);
  // This byte was 0x88, the low half of 5000. Whoever restores a buffer must write its sound
  // again.
  EXPECT_EQ(p1[0], 0);  // the contents went with the loss
  b->Unlock();
}

TEST(SoundSilentDevice, PlaysByTheClock) {
  os::UseFixedFrameClock(16);
  auto device = audio::CreateSilentDevice();
  auto b = device->CreateBuffer(Pcm(2, 44100, 16), 4410 * 4, 0);  // 100 ms
  ASSERT_TRUE(b);
  ASSERT_EQ(b->Play(false), audio::Result::Ok);
  for (int i = 0; i < 4; ++i) {
    os::AdvanceFrame();
    device->Pump();
  }
  // 64 ms are 2822.4 frames. Dividing by 10 before multiplying by 4 drops the part frame, giving
  // 2822 frames or 11288 bytes.
  EXPECT_EQ(b->GetCurrentPosition(), 64u * 441 / 10 * 4);  // 64 ms
  EXPECT_EQ(b->GetStatus(), audio::kStatusPlaying);
  // Seven steps of 16 ms make 112 ms, past the end of the 100 ms buffer.
  for (int i = 0; i < 3; ++i) {
    os::AdvanceFrame();
    device->Pump();
  }
  EXPECT_EQ(b->GetStatus(), 0u);
  os::UseFixedFrameClock(0);
}

// A little of everything at once: effects with fades, a looping stream that
// fades, volume changes. With the fixed clock two runs must give the same
// bytes, whatever the threads did.
std::string CaptureOfAScene(const testsupport::TempDir& dir, const std::string& name) {
  os::UseFixedFrameClock(16);
  const std::string path = dir / name;
  auto device = audio::CreateCaptureDevice(path);
  auto frame = [&](int n) {
    for (int i = 0; i < n; ++i) {
      os::AdvanceFrame();
      device->Pump();
    }
  };
  dir.Write("se.wav", soundtest::SquareWav(2205, 9000, 22050));
  {
    // The inner block destroys the effects and the stream before device.reset() below, since they
    // were given a bare pointer to the device.
    CSoundEffect se, other;
    COggStream music;
    se.SetDevice(device.get());
    other.SetDevice(device.get());
    music.SetDevice(device.get());
    se.LoadWav(dir / "se.wav");
    other.LoadWav(dir / "se.wav");
    music.Open(soundtest::Fixture("short.ogg"));
    music.Play(true);
    frame(10);
    // Looping, because the file lasts 100 ms and would end long before the fade does.
    se.Play(true);
    se.FadeOut(1);
    frame(7);
    other.Play(false);
    music.SetVolume(40);
    frame(50);
    music.FadeOut(1);
    other.Play(true);
    other.SetLevel(30);
    frame(80);
    // The same stream object is stopped and opened on another file, so reuse is part of what must
    // repeat exactly.
    music.Stop();
    music.Open(soundtest::Fixture("long.ogg"));
    music.Play(false);
    frame(20);
  }
  device.reset();
  os::UseFixedFrameClock(0);
  return testsupport::ReadWholeFile(path);
}

TEST(SoundCapture, TheSameRunGivesTheSameBytes) {
  testsupport::TempDir dir;
  const std::string first = CaptureOfAScene(dir, "a.wav");
  const std::string second = CaptureOfAScene(dir, "b.wav");
  // The scene steps 10 + 7 + 50 + 80 + 20 = 167 frames of 16 ms, which is 2672 ms or 117835 whole
  // capture frames of 4 bytes, after a 44-byte header. Changing a step in the scene changes this
  // number.
  ASSERT_EQ(first.size(), 44u + 167 * 16 * 44100 / 1000 * 4);
  // Compared as a bool so that a mismatch does not print two captures of nearly half a megabyte.
  EXPECT_TRUE(first == second);
  EXPECT_EQ(first.substr(0, 4), "RIFF");
  EXPECT_EQ(first.substr(8, 8), "WAVEfmt ");
}

TEST(SoundCapture, AnUnwritableFileGivesNoDevice) {
  EXPECT_FALSE(audio::CreateCaptureDevice("/nonexistent-dir/x.wav"));
}

TEST(SoundCard, PlaysInRealTimeOnSdlsDummyDriver) {
  // The variable is needed while the device is created; unsetting it straight after keeps it from
  // later tests.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto device = audio::CreateSoundCardDevice();
  unsetenv("SDL_AUDIODRIVER");
  if (!device) GTEST_SKIP() << "SDL has no dummy audio driver here";
  auto b = device->CreateBuffer(Pcm(1, 44100, 16), 44100 * 2, 0);
  ASSERT_TRUE(b);
  ASSERT_EQ(b->Play(true), audio::Result::Ok);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // No Pump is called here: the position has to move by the driver's own thread. The five seconds
  // are a limit for a slow machine; the loop leaves as soon as it moves.
  while (b->GetCurrentPosition() == 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GT(b->GetCurrentPosition(), 0u);
}

// On a sound card nobody steps the stream's thread: between halves it
// sleeps long, so a fade or a volume change must wake it.
TEST(SoundCard, AStreamFollowsAFadeAndAVolumeChangeAtOnce) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto device = audio::CreateSoundCardDevice();
  unsetenv("SDL_AUDIODRIVER");
  if (!device) GTEST_SKIP() << "SDL has no dummy audio driver here";
  COggStream stream;
  stream.SetDevice(device.get());
  ASSERT_EQ(stream.Open(soundtest::Fixture("long.ogg")), 0);
  ASSERT_TRUE(stream.Play(true));
  using Clock = std::chrono::steady_clock;
  // The condition is asked once more after the deadline, so a change during the last sleep still
  // counts.
  const auto within = [](auto done, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (!done() && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
  };
  // Well inside a half, where the thread has gone to sleep.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  stream.FadeOut(2);  // ticks every 33 ms
  EXPECT_TRUE(within([&] { return stream.fadeLevel > 0.0f; }, std::chrono::milliseconds(150)));
  stream.SetVolume(30);  // a running fade takes the new volume at its next tick
  // Between a tick (level at the fade's last step) and the change itself.
  EXPECT_TRUE(within(
      [&] {
        // The law falls as the fade grows, so the smaller fade gives the upper bound and the
        // current one the lower. Volume 30 counts as 31 in the law.
        const float fade = stream.fadeLevel, level = stream.level;
        return level <= LevelLaw(31, fade - 1.0f) + 1.0f && level >= LevelLaw(31, fade) - 1.0f;
      },
      std::chrono::milliseconds(150)));
  stream.Stop();
  EXPECT_FALSE(stream.IsPlaying());
  // The stream lets go of the device while the device still exists.
  stream.SetDevice(nullptr);
}

}  // namespace
