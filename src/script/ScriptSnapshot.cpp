// The scene's state into the current record, every time a message starts:
// what a save slot or a backlog entry needs to bring the scene back.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "audio/SoundObjects.h"
#include "script/ScriptPlay.h"

namespace {

// `name` without a leading `folder` (ASCII case ignored): the record keeps
// layer pictures without the folder their loaders add back.
std::string_view WithoutFolder(std::string_view name, std::string_view folder) {
  if (name.size() < folder.size()) return name;
  for (size_t i = 0; i < folder.size(); ++i) {
    const char a = name[i], b = folder[i];
    const char la = (a >= 'A' && a <= 'Z') ? static_cast<char>(a - 'A' + 'a') : a;
    const char lb = (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : b;
    if (la != lb) return name;
  }
  return name.substr(folder.size());
}

int FirstTileAlpha(const TiledPicture& picture) {
  return picture.Tiles().empty() ? 0 : static_cast<int>(picture.Tiles()[0].alpha[0]);
}

}  // namespace

void ScriptPlay::RefreshSnapshot(int32_t position) {
  SaveRecord& r = record;
  r.version = kSaveRecordVersion;
  StoreRecordText(r.scriptName, script.GetName());
  r.resumePosition = std::max(position, 0);

  for (int s = 0; s < kCharacterSlots; ++s) {
    const CharacterSlot& c = characters[s];
    for (int b = 0; b < kSaveLayerBuffers; ++b) {
      const TiledPicture& picture = c.buffers[b];
      StoreRecordText(r.characterNames[s][b],
                      WithoutFolder(RecordView(picture.savedName), "CHR\\"));
      r.characterAlpha[s * kSaveLayerBuffers + b] = FirstTileAlpha(picture);
    }
    r.characterBuffer[s] = c.current;
    r.standingPlace[s] = c.place;
    r.characterVisible[s] = c.visible ? 1 : 0;
  }
  r.animationPlaying = animation.playing ? 1 : 0;
  r.characterWave = effects.rasterCharacters ? 1 : 0;

  for (int b = 0; b < kSaveLayerBuffers; ++b) {
    StoreRecordText(r.backgroundNames[b],
                    WithoutFolder(RecordView(background.buffers[b].savedName), "BG\\"));
  }
  r.backgroundCurrent = static_cast<uint8_t>(background.current & 1);
  // Snapshots are taken in script play, whose backgrounds are opaque.
  r.backgroundMode = 1;
  r.backgroundWave = effects.rasterBackground ? 1 : 0;

  for (int k = 0; k < kClickableKinds; ++k) {
    for (int i = 0; i < kClickableSteps; ++i) {
      const ClickableEntry& from = clickable.clickableTable[k][i];
      SaveClickableEntry& to = r.clickableTable[k][i];
      to.number = from.number;
      to.jump = from.jump ? 1 : 0;
      std::memset(to.padding, 0, sizeof to.padding);
    }
    r.kindCounters[k] = clickable.kindCounters[k];
  }
  r.blockPosition = clickable.blockPosition;
  r.chosenKind = clickable.chosenKind;
  r.clickableActive = clickableActive ? 1 : 0;
  StoreRecordText(r.maskPictureName, clickable.maskPictureName);

  for (int i = 0; i < kSaveEffectChannels; ++i) {
    const CSoundEffect& se = storyScriptSe[i];
    StoreRecordText(r.effectNames[i], se.loaded ? std::string_view(se.name) : std::string_view());
    r.effectPlaying[i] = sePlaying[i] ? 1 : 0;
    r.effectLooping[i] = seLooping[i] ? 1 : 0;
  }
  StoreRecordText(r.musicName, bgmName);
  r.musicPlaying = bgmPlaying ? 1 : 0;
  // The story's music always loops.
  r.musicLoop = bgmPlaying ? 1 : 0;
  r.nameShown = textbox.IsNameShown() ? 1 : 0;
}
