// Leaving the story for the title: the story's sound fades, the read
// positions are kept, and the title starts over with its music.
#include "audio/SoundObjects.h"
#include "screens/CADV.h"
#include "screens/ReadText.h"

void CADV::ReturnToTitle() {
  storyBgm.FadeOut(0);
  for (int i = 0; i < kScriptSeRecords; ++i) {
    if (storyScriptSe[i].IsPlaying()) storyScriptSe[i].FadeOut(0);
    storyVoices[i].FadeOut(2);
  }
  ReadText_Write();
  scene = SCENE_TITLE;
  titleState = 20;
  confirmOpen = false;
  confirmReturnToTitle = false;
  clickableActive = false;
  storyBgm.Stop();
}
