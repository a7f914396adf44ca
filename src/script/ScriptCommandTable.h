// The one table of the script's command words: which runner group each
// belongs to and what its arguments must be. The dispatcher finds words
// here; the runners check their arguments with ArgFits; the linter reads
// both, so the two can never disagree.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class CommandGroup : uint8_t {
  kFlow,
  kSound,
  kText,
  kChoices,
  kEffects,
  kLayers,
  kMovie,
  kDispatcher,  // handled by the dispatcher itself ("@CALL_ZONAR", "#if", ...)
};

// What one comma-separated part of a command's argument token is.
enum class ArgKind : uint8_t {
  kNone,
  kText,             // anything; read and used as written
  kNumber,           // a number read like atoi
  kTime,             // milliseconds: a number, not negative
  kDigits,           // decimal digits only
  kSeSlot,           // 0..7, digits only
  kBgmStop,          // digits only, 0..3
  kMemoryFlag,       // 1..20
  kAnimePicture,     // 0..3
  kPlace,            // standing place 0..4
  kPosition,         // "A", "B" or "C"
  kPositions,        // also "AB", "AC", "BC", "ABC"
  kShowHide,         // "show" or "hide"
  kOnOff,            // "on" or "off"
  kScrollDirection,  // "up", "down", "left", "right"
  kSlideDirection,   // "top", "bottom", "left", "right"
  kQuakeDirection,   // "ver" or "hor"
  kLabel,            // "*name": a label of the same script
  kScript,           // "SCP\" + name, ".scp" added unless it holds one
  kStage,            // "STAGEDATA\" + name + ".conf"
  kBgPicture,        // an archive name: bg.pkd, or system.pkd when it holds "SYSTEM"
  kChrPicture,       // the same with chr.pkd
  kFont,             // "textbox\" + name in system.pkd
  kSeFile,           // loose "SOUND\SE\" + name
  kBgmFile,          // loose "SOUND\BGM\" + name
  kMovieFile,        // a name with a four-character extension, cut before opening
  kFlagPicture,      // "#if": a CG name
};

// The block a command reads after its word.
enum class CommandBlock : uint8_t { kNone, kSpeakers, kMessage, kSelect, kBattleSelect, kFlagIf };

struct CommandInfo {
  std::string_view word;
  CommandGroup group;
  // How many comma parts the argument token needs; -1 when the command reads
  // no argument token.
  int8_t parts;
  std::array<ArgKind, 4> kinds;
  CommandBlock block = CommandBlock::kNone;
};

constexpr int kScriptSeSlots = 8;
constexpr int kBgmStopKinds = 4;
constexpr int kMemoryFlags = 20;
constexpr int kAnimePictures = 4;
constexpr int kMessageLines = 3;
constexpr int kSpeakerNumbers = 128;

// Every row, in the dispatcher's order.
std::span<const CommandInfo> CommandTable();

// The row of a command word: the word itself, else the message row for a
// token holding "@text,"; nullptr for no command.
const CommandInfo* FindCommand(std::string_view word);

// Whether `value` is a good part of the given kind. Kinds that name files
// check only the spelling here (a file kind is good when not empty).
bool ArgFits(ArgKind kind, const std::string& value);

// The index of the word among its kind's words (show 1, hide 0; the
// directions in the order above); -1 when it is none of them.
int ArgWordIndex(ArgKind kind, std::string_view value);

// The speaker number of a message or a speaker definition is 0..127.
bool SpeakerFits(const std::string& number);
