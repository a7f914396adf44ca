// The volume settings as the sound objects get them at start-up, and the
// tables that turn a setting's level 0..8 into a volume in percent.
#pragma once

#include "platform/audio/AudioDevice.h"

inline constexpr int kMusicVolumeTable[9] = {0, 30, 36, 42, 48, 54, 60, 66, 72};
// Effects, voices and movies.
inline constexpr int kEffectVolumeTable[9] = {0, 30, 40, 50, 60, 70, 80, 90, 98};

struct SoundSettings {
  bool musicEnabled = true;
  int musicVolume = 8;  // level 0..8
  bool effectsEnabled = true;
  int effectsVolume = 8;
  bool voiceEnabled = true;
  int voiceVolume = 8;
};

// The settings of a fresh system.dat. Start-up applies those of the system
// record (SystemSoundSettings).
SoundSettings StartupSoundSettings();
// The music, effect and voice settings of the system record.
SoundSettings SystemSoundSettings();

// The table value for a level (clamped to 0..8), or 0 when switched off.
int MusicPercent(const SoundSettings& settings);
int EffectsPercent(const SoundSettings& settings);
int VoicePercent(const SoundSettings& settings);

// Gives `device` to every sound object and sets the volumes: the story's
// music, the voices and the four effect banks from the settings; the action
// game's single effects and its music get the device only.
void GiveSoundDevice(audio::Device* device, const SoundSettings& settings);
// The device given last: movies open their sound on it. Null before, or
// when the program runs without sound.
audio::Device* MovieSoundDevice();
// The movie volume setting's table value in percent.
int MoviePercent(int movieVolumeLevel);

// Sets the volumes of every sound object from the settings at once: the
// music level on both games' music streams, the effect level on every
// effect object of both games, the voice level on the voice streams.
void ApplySoundVolumes(const SoundSettings& settings);
