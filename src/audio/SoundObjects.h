// Every sound object of both games. They are static objects, built after the
// sound device holder and destroyed before it.
#pragma once

#include "audio/COggStream.h"
#include "audio/CSoundEffect.h"

inline constexpr int kStorySeSlots = 16;
inline constexpr int kGameSeSlots = 20;
inline constexpr int kVoiceStreams = 16;

// The slots of the system sounds in storySystemSe.
inline constexpr int kSystemSeOk = 0;
inline constexpr int kSystemSeCancel = 1;
inline constexpr int kSystemSeLogo = 2;
inline constexpr int kSystemSeTest = 3;
inline constexpr int kSystemSeWatch01 = 4;
inline constexpr int kSystemSeBeep01 = 5;
inline constexpr int kSystemSeBeep02 = 6;
inline constexpr int kSystemSeCount = 7;

// The story engine.
extern CSoundEffect storySystemSe[kStorySeSlots];  // the system sounds (ok, cancel, ...)
extern CSoundEffect storyScriptSe[kStorySeSlots];  // the script's effect channels
extern COggStream storyBgm;
extern COggStream storyVoices[kVoiceStreams];

// The action game.
extern CSoundEffect gameCutSe;
extern CSoundEffect gameCaptureSe;
extern CSoundEffect gameHitSe;
extern CSoundEffect gameSe[kGameSeSlots];           // "SOUND\%02d.wav" 1..16 in the first 16
extern CSoundEffect gameStageVoices[kGameSeSlots];  // the round's stage voices
extern COggStream gameBgm;
