// The action game's sounds, synthesised: the cut, capture and hit sounds and
// the sixteen numbered effects as loose WAV files, and the stage voices,
// short voice-like blips kept in the system archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SoundFileBytes {
  std::string name;  // loose: '/'-separated path; archive: entry name with backslashes
  std::vector<uint8_t> data;
};

// "SOUND/kiri.wav", "SOUND/kakomi.wav", "SOUND/butukari.wav", "SOUND/01.wav".."SOUND/16.wav".
std::vector<SoundFileBytes> CaptureEffectFiles();
// "STAGEDATA\VOICE\STAGE%d\v%02d.wav", twenty for each of the demo's stages.
std::vector<SoundFileBytes> CaptureVoiceEntries();
