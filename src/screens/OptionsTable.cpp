/*
 * Maps each options setting to its field in the shared systemRecord, with one switch for reading
 * and one for writing. Flags are squeezed to 0 or 1 in both directions, while numbers pass through
 * unchanged. A new setting needs a case in both switches, naming the same field.
 */
#include "screens/OptionsTable.h"

#include "saved/SystemData.h"

// A flag byte with any nonzero value reads as 1, so it matches the 0 and 1 entries in
// OptionRow::values.
int32_t OptionValue(OptionSetting setting) {
  const SystemRecord& r = systemRecord;
  switch (setting) {
    case OptionSetting::WindowMode: return r.windowMode != 0 ? 1 : 0;
    case OptionSetting::TextSpeed: return r.textSpeed;
    case OptionSetting::TextStyle: return r.textStyle;
    case OptionSetting::AutoSpeed: return r.autoSpeed;
    case OptionSetting::SkipUnread: return r.skipUnread != 0 ? 1 : 0;
    case OptionSetting::AutoAtChoice: return r.autoAtChoice != 0 ? 1 : 0;
    case OptionSetting::SkipAtChoice: return r.skipAtChoice != 0 ? 1 : 0;
    case OptionSetting::EffectSpeed: return r.effectSpeed;
    case OptionSetting::MusicVolume: return r.musicVolume;
    case OptionSetting::EffectsVolume: return r.effectsVolume;
    case OptionSetting::VoiceVolume: return r.voiceVolume;
    case OptionSetting::PadType: return r.padType;
  }
  // Every enumerator returns above; only a value cast from outside the enumeration gets here.
  return 0;
}

void StoreOptionValue(OptionSetting setting, int32_t value) {
  SystemRecord& r = systemRecord;
  // Used by the flag cases only. The numeric cases store `value` without a range check, so callers
  // must pass one of the row's values.
  const auto flag = static_cast<uint8_t>(value != 0 ? 1 : 0);
  switch (setting) {
    case OptionSetting::WindowMode: r.windowMode = flag; break;
    case OptionSetting::TextSpeed: r.textSpeed = value; break;
    case OptionSetting::TextStyle: r.textStyle = value; break;
    case OptionSetting::AutoSpeed: r.autoSpeed = value; break;
    case OptionSetting::SkipUnread: r.skipUnread = flag; break;
    case OptionSetting::AutoAtChoice: r.autoAtChoice = flag; break;
    case OptionSetting::SkipAtChoice: r.skipAtChoice = flag; break;
    case OptionSetting::EffectSpeed: r.effectSpeed = value; break;
    case OptionSetting::MusicVolume: r.musicVolume = value; break;
    case OptionSetting::EffectsVolume: r.effectsVolume = value; break;
    case OptionSetting::VoiceVolume: r.voiceVolume = value; break;
    case OptionSetting::PadType: r.padType = value; break;
  }
}
