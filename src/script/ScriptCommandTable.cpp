// The command table and the argument rules it names.
#include "script/ScriptCommandTable.h"

#include "script/Layers.h"
#include "script/ScriptCommands.h"
#include "script/ScriptPlay.h"
#include "script/ScriptVariables.h"

namespace {

using A = ArgKind;
using G = CommandGroup;
using B = CommandBlock;

// Fills the places a row leaves out with kNone, so that a row names only the parts its command
// reads, four at most.
constexpr std::array<ArgKind, 4> K(A a = A::kNone, A b = A::kNone, A c = A::kNone, A d = A::kNone) {
  return {a, b, c, d};
}

// The message row's word is a stand-in: a message is any token holding "@text,".
constexpr std::string_view kMessageWord = "@text,";

// In each row the part count equals the number of kinds given to K, and -1 goes with an empty K().
// Keep the two in step when adding a command: "@chr_move" has 3 and names a position, a place and
// a time. Words must be unique, since FindCommand takes the first match.
const CommandInfo kTable[] = {
    // Flow, system and timing.
    {"@jump", G::kFlow, 1, K(A::kLabel)},
    {"@load", G::kFlow, 1, K(A::kScript)},
    {"@QUIT_TO_OP", G::kFlow, -1, K()},
    {"@ending_start", G::kFlow, -1, K()},
    {"@exit", G::kFlow, -1, K()},
    {"@rollback_on", G::kFlow, -1, K()},
    {"@rollback_off", G::kFlow, -1, K()},
    {"@SET_COMMENT", G::kFlow, 1, K(A::kText)},
    {"@OMOIDE_FLAG_SET", G::kFlow, 1, K(A::kMemoryFlag)},
    {"@wait", G::kFlow, 1, K(A::kTime)},
    {"@keywait", G::kFlow, -1, K()},
    // Sound.
    {"@se_load", G::kSound, 2, K(A::kSeSlot, A::kSeFile)},
    {"@se_play", G::kSound, 1, K(A::kSeSlot)},
    {"@se_loop", G::kSound, 1, K(A::kSeSlot)},
    {"@se_stop", G::kSound, 1, K(A::kSeSlot)},
    {"@se_volume", G::kSound, 2, K(A::kSeSlot, A::kDigits)},
    {"@se_fade_out", G::kSound, 2, K(A::kSeSlot, A::kDigits)},
    {"@bgm_play", G::kSound, 1, K(A::kBgmFile)},
    {"@bgm_stop", G::kSound, 1, K(A::kBgmStop)},
    // The message window.
    {"@def_text", G::kText, -1, K(), B::kSpeakers},
    {"@font_load", G::kText, 1, K(A::kFont)},
    {kMessageWord, G::kText, -1, K(), B::kMessage},
    {"@text_cls", G::kText, -1, K()},
    {"@text_clear", G::kText, -1, K()},
    {"@charname_window", G::kText, 1, K(A::kShowHide)},
    {"@textwindow", G::kText, 1, K(A::kShowHide)},
    {"@textwindow_fast", G::kText, 1, K(A::kShowHide)},
    {"@textwindow_fx1", G::kText, 1, K(A::kShowHide)},
    {"@textwindow_fx2", G::kText, 1, K(A::kShowHide)},
    // Choices.
    {"@select", G::kChoices, -1, K(), B::kSelect},
    {"@battle_select", G::kChoices, -1, K(), B::kBattleSelect},
    // Screen effects and animation.
    {"@effect_white_out", G::kEffects, 1, K(A::kTime)},
    {"@effect_white_in", G::kEffects, 1, K(A::kTime)},
    {"@effect_black_out", G::kEffects, 1, K(A::kTime)},
    {"@effect_black_in", G::kEffects, 1, K(A::kTime)},
    {"@effect_wipe3_out", G::kEffects, 1, K(A::kTime)},
    {"@effect_wipe3_in", G::kEffects, 1, K(A::kTime)},
    {"@effect_page_out", G::kEffects, 1, K(A::kTime)},
    {"@effect_page_in", G::kEffects, 1, K(A::kTime)},
    {"@effect_quake", G::kEffects, 2, K(A::kQuakeDirection, A::kTime)},
    {"@bg_raster", G::kEffects, 4, K(A::kNumber, A::kNumber, A::kTime, A::kNumber)},
    {"@chr_raster", G::kEffects, 4, K(A::kNumber, A::kNumber, A::kTime, A::kNumber)},
    {"@all_raster", G::kEffects, 4, K(A::kNumber, A::kNumber, A::kTime, A::kNumber)},
    {"@anime_load", G::kEffects, 2, K(A::kAnimePicture, A::kChrPicture)},
    {"@anime_set", G::kEffects, 3, K(A::kNumber, A::kNumber, A::kNumber)},
    {"@anime_init", G::kEffects, -1, K()},
    {"@anime_start", G::kEffects, -1, K()},
    {"@anime_pause", G::kEffects, -1, K()},
    {"@anime_play", G::kEffects, -1, K()},
    {"@anime_stop", G::kEffects, -1, K()},
    // Backgrounds and characters.
    {"@bg_load", G::kLayers, 1, K(A::kBgPicture)},
    {"@bg_change", G::kLayers, 1, K(A::kTime)},
    {"@bg_scroll", G::kLayers, 2, K(A::kScrollDirection, A::kTime)},
    {"@bg_wipe3", G::kLayers, 1, K(A::kTime)},
    {"@bg_sync", G::kLayers, -1, K()},
    {"@chr_load", G::kLayers, 2, K(A::kPosition, A::kChrPicture)},
    {"@chr_change", G::kLayers, 2, K(A::kPosition, A::kTime)},
    {"@chr_slide_in", G::kLayers, 4, K(A::kPosition, A::kSlideDirection, A::kPlace, A::kTime)},
    {"@chr_slide_out", G::kLayers, 3, K(A::kPosition, A::kSlideDirection, A::kTime)},
    {"@chr_move", G::kLayers, 3, K(A::kPosition, A::kPlace, A::kTime)},
    {"@chr_turn", G::kLayers, 2, K(A::kPositions, A::kTime)},
    {"@chr_setpos", G::kLayers, 2, K(A::kPosition, A::kPlace)},
    {"@chr_shadow", G::kLayers, 2, K(A::kPosition, A::kOnOff)},
    {"@chr_fade_in", G::kLayers, 2, K(A::kPositions, A::kTime)},
    {"@chr_fade_out", G::kLayers, 2, K(A::kPositions, A::kTime)},
    {"@chr_show", G::kLayers, 1, K(A::kPosition)},
    {"@chr_hide", G::kLayers, 1, K(A::kPosition)},
    {"@chr_swap_screen", G::kLayers, 1, K(A::kPosition)},
    {"@shadow", G::kLayers, 1, K(A::kText)},
    // Movies.
    {"@movie_load", G::kMovie, 1, K(A::kMovieFile)},
    {"@movie_play", G::kMovie, -1, K()},
    {"@movie_stop", G::kMovie, -1, K()},
    // The dispatcher's own.
    {"@CALL_ZONAR", G::kDispatcher, 1, K(A::kStage)},
    {"#if", G::kDispatcher, 1, K(A::kFlagPicture), B::kFlagIf},
    {"#endif", G::kDispatcher, -1, K()},
    {"#cg_quit", G::kDispatcher, -1, K()},
};

// Finds the message row by its block rather than by a fixed index, so rows can be added or moved
// freely. The search runs once, on the first call, and the static pointer keeps its result. The
// last return only gives the lambda a value on every path, as the table holds a kMessage row.
const CommandInfo& MessageRow() {
  static const CommandInfo* row = [] {
    for (const CommandInfo& c : kTable) {
      if (c.block == B::kMessage) return &c;
    }
    return &kTable[0];
  }();
  return *row;
}

// Both ends belong to the range: a memory flag of 1 or 20 fits, 0 or 21 does not. Only the number
// AtoiLike returns is tested, not the spelling, so kinds that demand plain digits use IsDigits
// instead.
bool InRange(const std::string& value, int low, int high) {
  const int n = AtoiLike(value);
  return n >= low && n <= high;
}

// A number as atoi reads it, with at least one digit.
bool IsNumber(const std::string& value) {
  // One leading sign is stepped over and the rest must be digits. "-12" leaves "12" and fits; a
  // lone "-" leaves nothing and is refused by the length test before IsDigits is asked.
  size_t i = 0;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
  return i < value.size() && IsDigits(value.substr(i));
}

}  // namespace

// The span views the static table without copying it, so it and pointers to its rows stay valid
// while the program runs.
std::span<const CommandInfo> CommandTable() { return kTable; }

// Whole words win over the message test, which accepts "@text," anywhere in the token.
// "@textwindow" matches its own row, while "@text,5" matches none and falls to the message row.
// The loop passes over that row because its word is no command by itself.
const CommandInfo* FindCommand(std::string_view word) {
  for (const CommandInfo& c : kTable) {
    if (c.block != B::kMessage && c.word == word) return &c;
  }
  if (word.find(kMessageWord) != std::string_view::npos) return &MessageRow();
  return nullptr;
}

// The result is the word's place in its list, so the order of each list carries meaning and must
// not be changed alone. For scrolls, up, down, left and right give 0 to 3, the same order as the
// cases in DrawBackgroundAt. The comparison is exact, so "Show" gives -1.
int ArgWordIndex(ArgKind kind, std::string_view value) {
  static const std::string_view kShowHide[] = {"hide", "show"};
  static const std::string_view kOnOff[] = {"off", "on"};
  static const std::string_view kScroll[] = {"up", "down", "left", "right"};
  static const std::string_view kSlide[] = {"top", "bottom", "left", "right"};
  static const std::string_view kQuake[] = {"ver", "hor"};
  std::span<const std::string_view> words;
  switch (kind) {
    case A::kShowHide: words = kShowHide; break;
    case A::kOnOff: words = kOnOff; break;
    case A::kScrollDirection: words = kScroll; break;
    case A::kSlideDirection: words = kSlide; break;
    case A::kQuakeDirection: words = kQuake; break;
    default: return -1;
  }
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == value) return static_cast<int>(i);
  }
  return -1;
}

bool ArgFits(ArgKind kind, const std::string& value) {
  switch (kind) {
    case A::kNone:
    case A::kText: return true;
    case A::kNumber: return IsNumber(value);
    // The sign is allowed by IsNumber and judged by value afterwards: "+500" and "0" fit, "-5"
    // does not.
    case A::kTime: return IsNumber(value) && AtoiLike(value) >= 0;
    case A::kDigits: return IsDigits(value);
    // The digits test comes first, so DigitsValue is asked only about plain digits. "7" fits, "8"
    // is past the last slot, and "+3" fails for its sign.
    case A::kSeSlot: return IsDigits(value) && DigitsValue(value) < kScriptSeSlots;
    case A::kBgmStop: return IsDigits(value) && DigitsValue(value) < kBgmStopKinds;
    case A::kMemoryFlag: return InRange(value, 1, kMemoryFlags);
    case A::kAnimePicture: return InRange(value, 0, kAnimePictures - 1);
    case A::kPlace: return InRange(value, 0, kStandingPlaces - 1);
    case A::kPosition: return CharacterSlotOf(value) >= 0;
    case A::kPositions: {
      // CharacterSlotsOf needs somewhere to put the slots it finds; here only its verdict counts
      // and the array is dropped.
      bool slots[kCharacterSlots];
      return CharacterSlotsOf(value, slots);
    }
    case A::kShowHide:
    case A::kOnOff:
    case A::kScrollDirection:
    case A::kSlideDirection:
    case A::kQuakeDirection: return ArgWordIndex(kind, value) >= 0;
    // A label needs at least one character after its first; whether that first one is a star is
    // not tested here.
    case A::kLabel: return value.size() > 1;
    // More than four characters leaves at least one for the name once the extension is cut:
    // "a.avi" has five and fits, ".avi" has four and does not.
    case A::kMovieFile: return value.size() > 4;
    case A::kScript:
    case A::kStage:
    case A::kBgPicture:
    case A::kChrPicture:
    case A::kFont:
    case A::kSeFile:
    case A::kBgmFile:
    case A::kFlagPicture: return !value.empty();
  }
  // The switch has no default, so a compiler that warns about unhandled enumerators points out a
  // new kind without a rule. A value outside the enum ends here and is refused.
  return false;
}

bool SpeakerFits(const std::string& number) { return InRange(number, 0, kSpeakerNumbers - 1); }

// The table's header repeats these sizes as its own constants and does not include ScriptPlay. The
// asserts stop the build when one side changes alone; otherwise ArgFits could accept a sound slot
// for which script play has no record.
static_assert(kScriptSeSlots == ScriptPlay::kScriptSeRecords);
static_assert(kSpeakerNumbers == ScriptPlay::kSpeakers);
static_assert(kMessageLines == CTEXTBOX::kLines);
