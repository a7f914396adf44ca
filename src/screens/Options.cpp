// The options screen's set-up, hover and decisions.
#include "audio/SoundObjects.h"
#include "audio/SoundSettings.h"
#include "platform/text/Encoding.h"
#include "resources/PackArchive.h"
#include "saved/SystemData.h"
#include "saved/SystemStartup.h"
#include "screens/CADV.h"
#include "screens/OptionsTable.h"

namespace {

// A decision with the cursor here plays no OK sound.
constexpr ClickRect kQuietArea = {720, 520, 784, 584};
constexpr ClickRect kTabs[kOptionPages] = {{720, 54, 768, 150}, {720, 182, 768, 278}};
constexpr ClickRect kCloseButton = {728, 528, 792, 592};
constexpr ClickRect kResetButton = {53, 560, 85, 592};

// Finds what the cursor at (x, y) is over; true when a decision in this
// frame plays no OK sound.
bool Hover(OptionsState& options, int32_t x, int32_t y) {
  options.optionHoveredTab = -1;
  options.optionHoveredRow = -1;
  options.optionHoveredButton = OptionsState::kOptionNothing;
  bool quiet = IsHovered(x, y, kQuietArea);
  for (int t = 0; t < kOptionPages; ++t) {
    if (IsHovered(x, y, kTabs[t])) options.optionHoveredTab = t;
  }
  if (IsHovered(x, y, kCloseButton)) {
    options.optionHoveredButton = OptionsState::kOptionClose;
    // The close button reaches past the quiet area; it never plays the OK
    // sound on top of its own cancel sound.
    quiet = true;
  }
  const int page = options.optionPage == 1 ? 1 : 0;
  for (int r = 0; r < kOptionRowCounts[page] && options.optionHoveredRow < 0; ++r) {
    const OptionRow& row = kOptionRows[page][r];
    for (int b = 0; b < row.count; ++b) {
      const ClickRect rect = OptionButtonRect(row, r, b);
      if (IsHovered(x, y, rect)) {
        options.optionHoveredRow = r;
        options.optionHoveredButton = b;
        options.optionHoveredRect = rect;
        break;
      }
    }
  }
  if (IsHovered(x, y, kResetButton)) options.optionHoveredButton = OptionsState::kOptionReset;
  return quiet;
}

}  // namespace

void CADV::Option_Init() {
  if (options.optionPrepared) return;
  options.optionPrepared = true;
  for (int p = 0; p < kOptionPages; ++p) {
    for (int r = 0; r < kOptionRowCounts[p]; ++r) {
      const OptionRow& row = kOptionRows[p][r];
      options.optionLabels[p][r] = text::Utf8ToSjis(row.label);
      for (int b = 0; b < row.count; ++b) {
        std::string& label = options.optionButtonLabels[p][r][b];
        label = text::Utf8ToSjis(row.buttons[b]);
        const bool fits = systemFonts[kFontGothic14].MeasureText(label) <= row.width;
        options.optionButtonFonts[p][r][b] = fits ? kFontGothic14 : kFontGothic12;
      }
    }
  }
  using namespace option_sheet;
  if (!options.optionBackground.Load(device, kBackgroundName, systemArchive, systemStaging)) {
    options.optionBackground.MakeBlank(device, kBackgroundWidth, kBackgroundHeight, systemStaging);
  }
}

void CADV::Option_Proc() {
  // The window-mode row shows the mode that is on screen.
  systemRecord.windowMode = app->Windowed() ? 1 : 0;
  if (confirmOpen || dialog.resetDialogOpen) return;
  const bool quiet = Hover(options, cursor[0], cursor[1]);
  if (IsCancel()) {
    Option_Leave();
    return;
  }
  if (options.optionHoveredTab < 0 && options.optionHoveredButton == OptionsState::kOptionNothing) {
    return;
  }
  if (!IsDecide()) return;
  if (!quiet) storySystemSe[kSystemSeOk].Play(false);
  if (options.optionHoveredTab >= 0) {
    options.optionPage = options.optionHoveredTab;
  } else if (options.optionHoveredButton == OptionsState::kOptionClose) {
    Option_Leave();
  } else if (options.optionHoveredButton == OptionsState::kOptionReset) {
    dialog.resetDialogOpen = true;
    dialog.resetChoice = 1;
  } else if (options.optionHoveredRow >= 0) {
    Option_Choose(options.optionHoveredRow, options.optionHoveredButton);
  }
}

void CADV::Option_Choose(int rowIndex, int button) {
  const OptionRow& row = kOptionRows[options.optionPage == 1 ? 1 : 0][rowIndex];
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
    default: StoreOptionValue(row.setting, value); return;
  }
}

void CADV::Option_Leave() {
  scene = optionReturnScene;
  storySystemSe[kSystemSeCancel].Play(false);
  SystemData_Write(
      app->Windowed());  // a failing write is logged and the settings stay for this run
}
