#include "audio/VoicePlayer.h"

#include "platform/os/Os.h"
#include "resources/Log.h"
#include "resources/SafeFile.h"

std::string VoicePath(const std::string& voiceName) {
  return os::GameDir() + "\\SOUND\\VOICE\\" + voiceName + ".ogg";
}

int PlayVoice(COggStream* streams, int channel, const std::string& voiceName, int volumePercent,
              bool skipHeld) {
  channel = ((channel % kVoiceChannels) + kVoiceChannels) % kVoiceChannels;
  streams[(channel + kVoiceChannels - 1) % kVoiceChannels].FadeOut(3);
  if (!skipHeld) {
    COggStream& stream = streams[channel];
    const std::string name = "SOUND\\VOICE\\" + voiceName + ".ogg";
    stream.Stop();
    stream.SetVolume(volumePercent);
    // The name comes from a script: it must not lead out of the game folder.
    // The log names it within the game folder, as the game's author wrote it.
    if (!CheckLooseName(name) || stream.Open(VoicePath(voiceName)) != 0) {
      Log(kLogFailure, "voice play failed. (HDD): " + name);
    } else {
      Log(kLogProgress, "voice play : " + name);
      stream.Play(false);
    }
  }
  return (channel + 1) % kVoiceChannels;
}
