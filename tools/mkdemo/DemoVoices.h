// The demo's voice clips: short synthesised "spoken" phrases as Ogg Vorbis
// under SOUND\VOICE\, one per voiced page of the story.
#pragma once

#include <string>

// Writes every voice clip under gameDir. False with a reason in *error.
bool WriteDemoVoices(const std::string& gameDir, std::string* error);
