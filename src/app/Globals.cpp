// Every long-lived object, in one place so that they are built in this
// order and destroyed in the reverse: the log queue, the four archives, the
// application (which embeds both games), then the input and sound objects.
#include "app/Globals.h"

#include "app/Application.h"
#include "audio/SoundDevice.h"
#include "audio/SoundObjects.h"
#include "input/CInput.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"

namespace {
// The log queue is a function-local static; touching it here builds it first.
[[maybe_unused]] const bool logQueueBuilt = (LogLines(), true);
}  // namespace

PackArchive systemArchive;
PackArchive bgArchive;
PackArchive chrArchive;
PackArchive thumbArchive;

Application theApp;
CInput theInput;

// After the input: the sound device holder, then every sound object that
// plays through it (destroyed first, so no sound outlives the device).
SoundDevice soundDevice;
CSoundEffect storySystemSe[kStorySeSlots];
CSoundEffect storyScriptSe[kStorySeSlots];
COggStream storyBgm;
COggStream storyVoices[kVoiceStreams];
CSoundEffect gameCutSe;
CSoundEffect gameCaptureSe;
CSoundEffect gameHitSe;
CSoundEffect gameSe[kGameSeSlots];
CSoundEffect gameStageVoices[kGameSeSlots];
COggStream gameBgm;

std::string commandLine;
std::string appTitle;
std::string appClassName;
std::string logPrefix;
os::InstanceGuard instanceMutex;
