// Leaving the story for the title: the story's sound fades, the read
// positions are kept, and the title starts over with its music.
#include <algorithm>

#include "audio/SoundObjects.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "saved/ReadText.h"
#include "screens/CADV.h"

// "SYSTEM\menu.png" waits in a character texture for the screens that show
// it; the title draws no character layer, so it stays out of sight.
void CADV::LoadMenuPicture() {
  CImage picture;
  if (picture.LoadPng("SYSTEM\\menu.png", systemArchive) != 0) {
    Log(kLogFailure, "system picture not loaded: SYSTEM\\menu.png");
    return;
  }
  TiledPicture& holder = characters[0].buffers[0];
  holder.MakeTextures();
  std::vector<CTexture>& textures = holder.textures;
  if (textures.empty() || !textures[0].valid) return;
  layerStaging.Fill(0);
  const int w = std::min(picture.Width(), 256), h = std::min(picture.Height(), 256);
  layerStaging.Blit(picture, 0, 0, w, h, 0, 0);
  textures[0].Upload(layerStaging.Pixels());
}

void CADV::ReturnToTitle() {
  StopScriptMovie();
  storyBgm.FadeOut(0);
  for (int i = 0; i < kScriptSeRecords; ++i) {
    if (storyScriptSe[i].IsPlaying()) storyScriptSe[i].FadeOut(0);
    storyVoices[i].FadeOut(2);
  }
  ReadText_Write();
  Title_Init();
  scene = SCENE_TITLE;
  title.titleState = TitleState::kEntryDone;
  LoadMenuPicture();
  SubBGLoadFromPNG(0, "SYSTEM\\TITLE\\title.png");
  SubBGLoadFromPNG(1, "SYSTEM\\blank.png");
  confirmOpen = false;
  dialog.confirmReturnToTitle = false;
  clickableActive = false;
  storyBgm.Stop();
}

void CADV::ReturnToGallery(int origin) {
  // Built afresh, so the counts show what the replay released.
  if (origin == SCENE_OMOIDEMODE) {
    OMOIDEMODE_Init();
  } else {
    CGMODE_Init();
  }
  scene = origin == SCENE_OMOIDEMODE ? SCENE_OMOIDEMODE : SCENE_CGMODE;
  replayOrigin = SCENE_TITLE;
  title.titleState = TitleState::kEntryDone;
}
