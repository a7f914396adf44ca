// Story voices play round-robin on the first 8 voice streams: each new voice
// fades out the one before it and takes the next stream.
#pragma once

#include <string>

#include "audio/COggStream.h"

inline constexpr int kVoiceChannels = 8;

// "%s\SOUND\VOICE\%s.ogg" in the game directory.
std::string VoicePath(const std::string& voiceName);

// Fades out (kind 3) the voice on the channel before `channel`; unless
// `skipHeld`, stops `streams[channel]`, gives it `volumePercent` and plays the
// voice once on it, logging "voice play : %s" or, when the file does not
// open, "voice play failed. (HDD): %s", with the name within the game folder
// ("SOUND\VOICE\a01.ogg"). Returns the next channel (0..7).
int PlayVoice(COggStream* streams, int channel, const std::string& voiceName, int volumePercent,
              bool skipHeld);
