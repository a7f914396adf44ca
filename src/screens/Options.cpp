// The options screen's set-up, hover and decisions.
#include "audio/SoundObjects.h"
#include "audio/SoundSettings.h"
#include "resources/PackArchive.h"
#include "platform/text/Encoding.h"
#include "screens/CADV.h"
#include "screens/OptionsTable.h"
#include "saved/SystemData.h"
#include "saved/SystemStartup.h"

namespace {

// A decision with the cursor here plays no OK sound.
constexpr ClickRect kQuietArea = {720, 520, 784, 584};
constexpr ClickRect kTabs[kOptionPages] = {{720, 54, 768, 150}, {720, 182, 768, 278}};
constexpr ClickRect kCloseButton = {728, 528, 792, 592};
constexpr ClickRect kResetButton = {53, 560, 85, 592};

}  // namespace

void CADV::Option_Init() {
  for (int p = 0; p < kOptionPages; ++p) {
    for (int r = 0; r < kOptionRowCounts[p]; ++r) {
      const OptionRow& row = kOptionRows[p][r];
      optionLabels[p][r] = text::Utf8ToSjis(row.label);
      for (int b = 0; b < row.count; ++b) {
        std::string& label = optionButtonLabels[p][r][b];
        label = text::Utf8ToSjis(row.buttons[b]);
        const bool fits = systemFonts[kFontGothic14].MeasureText(label) <= row.width;
        optionButtonFonts[p][r][b] = fits ? kFontGothic14 : kFontGothic12;
      }
    }
  }
  using namespace option_sheet;
  if (!optionBackground.Load(device, kBackgroundName, systemArchive, systemStaging)) {
    optionBackground.MakeBlank(device, kBackgroundWidth, kBackgroundHeight, systemStaging);
  }
}

bool CADV::Option_Hover() {
  optionHoveredTab = -1;
  optionHoveredRow = -1;
  optionHoveredButton = kOptionNothing;
  const int32_t x = cursor[0], y = cursor[1];
  bool quiet = IsHovered(x, y, kQuietArea);
  for (int t = 0; t < kOptionPages; ++t) {
    if (IsHovered(x, y, kTabs[t])) optionHoveredTab = t;
  }
  if (IsHovered(x, y, kCloseButton)) {
    optionHoveredButton = kOptionClose;
    // The close button reaches past the quiet area; it never plays the OK
    // sound on top of its own cancel sound.
    quiet = true;
  }
  const int page = optionPage == 1 ? 1 : 0;
  for (int r = 0; r < kOptionRowCounts[page] && optionHoveredRow < 0; ++r) {
    const OptionRow& row = kOptionRows[page][r];
    for (int b = 0; b < row.count; ++b) {
      const ClickRect rect = OptionButtonRect(row, r, b);
      if (IsHovered(x, y, rect)) {
        optionHoveredRow = r;
        optionHoveredButton = b;
        optionHoveredRect = rect;
        break;
      }
    }
  }
  if (IsHovered(x, y, kResetButton)) optionHoveredButton = kOptionReset;
  return quiet;
}

void CADV::Option_Proc() {
  // The window-mode row shows the mode that is on screen.
  systemRecord.windowMode = app->Windowed() ? 1 : 0;
  if (confirmOpen || resetDialogOpen) return;
  const bool quiet = Option_Hover();
  if (IsCancel()) {
    Option_Leave();
    return;
  }
  if (optionHoveredTab < 0 && optionHoveredButton == kOptionNothing) return;
  if (!IsDecide()) return;
  if (!quiet) storySystemSe[kSystemSeOk].Play(false);
  if (optionHoveredTab >= 0) {
    optionPage = optionHoveredTab;
  } else if (optionHoveredButton == kOptionClose) {
    Option_Leave();
  } else if (optionHoveredButton == kOptionReset) {
    resetDialogOpen = true;
    resetChoice = 1;
  } else if (optionHoveredRow >= 0) {
    Option_Choose(optionHoveredRow, optionHoveredButton);
  }
}

void CADV::Option_Choose(int rowIndex, int button) {
  const OptionRow& row = kOptionRows[optionPage == 1 ? 1 : 0][rowIndex];
  const int32_t value = row.values[button];
  switch (row.setting) {
    case OptionSetting::WindowMode:
      // The frame inverts the stored mode and asks for the switch.
      if ((value != 0) != app->Windowed()) displayToggle = true;
      return;
    case OptionSetting::TextStyle:
      StoreOptionValue(row.setting, value);
      textbox.SetStyle(value);
      return;
    case OptionSetting::MusicVolume:
    case OptionSetting::EffectsVolume:
    case OptionSetting::VoiceVolume:
      StoreOptionValue(row.setting, value);
      ApplySoundVolumes(SystemSoundSettings());
      return;
    default:
      StoreOptionValue(row.setting, value);
      return;
  }
}

void CADV::Option_Leave() {
  scene = optionReturnScene;
  storySystemSe[kSystemSeCancel].Play(false);
  SystemData_Write(app->Windowed());  // a failing write is logged and the settings stay for this run
}
