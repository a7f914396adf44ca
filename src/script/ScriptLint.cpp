// Lints one script token by token in file order. Jumps are not followed:
// each statement is checked where it stands, and labels are matched against
// the references of the whole file, as the label search does.
#include "script/ScriptLint.h"

#include <map>

#include "audio/MovieFiles.h"
#include "script/Backlog.h"
#include "script/ScriptCommandTable.h"
#include "script/ScriptCommands.h"
#include "script/ScriptVariables.h"

namespace {

bool IsLineEnd(const std::string& t) { return t == "\n" || t == "\r" || t.empty(); }

const char* KindText(ArgKind kind) {
  switch (kind) {
    case ArgKind::kNumber: return "a number";
    case ArgKind::kTime: return "a time in milliseconds (0 or more)";
    case ArgKind::kDigits: return "a number of digits only";
    case ArgKind::kSeSlot: return "a sound slot 0..7";
    case ArgKind::kBgmStop: return "a music stop kind 0..3";
    case ArgKind::kMemoryFlag: return "a memory 1..20";
    case ArgKind::kAnimePicture: return "an animation picture 0..3";
    case ArgKind::kPlace: return "a standing place 0..4";
    case ArgKind::kPosition: return "a position A, B or C";
    case ArgKind::kPositions: return "positions A, B, C, AB, AC, BC or ABC";
    case ArgKind::kShowHide: return "show or hide";
    case ArgKind::kOnOff: return "on or off";
    case ArgKind::kScrollDirection: return "up, down, left or right";
    case ArgKind::kSlideDirection: return "top, bottom, left or right";
    case ArgKind::kQuakeDirection: return "ver or hor";
    case ArgKind::kLabel: return "a label reference (*name)";
    case ArgKind::kMovieFile: return "a movie name with its extension";
    default: return "a name";
  }
}

// Reads one script through once. Run hands each word to Statement, which picks the checker for
// that kind of statement, and the checkers read their own arguments and blocks through Next.
// Labels, references and open blocks are gathered on the way and settled only when the file has
// ended.
class Linter {
 public:
  Linter(CSCRIPT& s, LintReport& r, ScriptLintUses& u)
      : script(s), report(r), uses(u), file(s.GetName()) {}

  void Run();

 private:
  // The next token that is not a line end ("EOF" at the end); `line` is its line.
  std::string NextWord();
  // A pushed-back token comes first and leaves `line` as it was. A checker that met a token it
  // cannot use, such as "EOF", stores it in pending so that Run still sees it.
  std::string Next() {
    if (!pending.empty()) {
      std::string t = std::move(pending);
      pending.clear();
      return t;
    }
    std::string t = script.GetToken();
    line = script.GetLine();
    return t;
  }
  void Problem(const std::string& message) { report.Problem(file, line, message); }

  void Statement(const std::string& token);
  void Variable(const std::string& token);
  void Condition();
  void Command(const CommandInfo& info, const std::string& word);
  void Argument(const CommandInfo& info, const std::string& arg);
  void Names(ArgKind kind, const std::string& word, const std::string& value);
  bool OpenBrace(const std::string& word);
  void Speakers();
  void Message(const std::string& word);
  void Select();
  void BattleSelect(const std::string& word);
  void Target(const std::string& word, const std::string& target);
  // An empty `why` means that the file was found.
  void Missing(const std::string& what, const std::string& name, const std::string& why) {
    if (!why.empty()) Problem(what + " " + name + ": " + why);
  }

  CSCRIPT& script;
  LintReport& report;
  ScriptLintUses& uses;
  std::string file;
  std::string pending;
  int line = 1;
  std::map<std::string, int> labels;  // name -> line
  // Kept with the leading *, once per use, so that each bad jump is reported at its own line.
  std::vector<std::pair<std::string, int>> references;
  std::vector<int> ifLines;
  std::vector<int> flagIfLines;
};

std::string Linter::NextWord() {
  for (;;) {
    std::string t = Next();
    if (!IsLineEnd(t)) return t;
  }
}

void Linter::Run() {
  for (;;) {
    const std::string token = Next();
    if (token == "EOF") break;
    if (IsLineEnd(token)) continue;
    Statement(token);
  }
  for (int at : ifLines) report.Problem(file, at, "if block without its }");
  for (int at : flagIfLines) report.Problem(file, at, "#if without its #endif");
  // Settled after the whole file has been read, as a jump may name a label further down. substr(1)
  // drops the *, so "*start" matches "start:".
  for (const auto& [label, at] : references) {
    if (labels.count(label.substr(1)) == 0) {
      report.Problem(file, at, "label " + label + " is not in this script");
    }
  }
  std::set<std::string> reached;
  for (const auto& r : references) reached.insert(r.first.substr(1));
  for (const auto& [name, at] : labels) {
    if (reached.count(name) == 0) report.Note(file, at, "label " + name + ": is never jumped to");
  }
}

void Linter::Statement(const std::string& token) {
  if (token.size() > 1 && token.back() == ':' && token[0] != '@' && token[0] != '$') {
    // emplace keeps the first line of a name that stands in the script twice.
    labels.emplace(token.substr(0, token.size() - 1), line);
    return;
  }
  if (token.compare(0, 3, "if(") == 0) {
    // Entered before Condition runs, as Condition takes it out again when the condition is not
    // closed.
    ifLines.push_back(line);
    Condition();
    return;
  }
  if (token == "}else{" || token == "}") {
    // "}else{" leaves the block open, since the same if still needs its "}".
    if (ifLines.empty()) {
      Problem(token + " without an if block");
    } else if (token == "}") {
      ifLines.pop_back();
    }
    return;
  }
  if (token[0] == '$') {
    Variable(token);
    // "$A[1]++" is complete in itself; any other form needs two more words, as in "$A[1] = 5". The
    // value is read only after a "=", so that a wrong operator does not swallow another word.
    if (token.find("++", 1) != std::string::npos || token.find("--", 1) != std::string::npos)
      return;
    const std::string op = Next();
    const std::string value = op == "=" ? Next() : std::string();
    if (op != "=" || !IsDigits(value)) {
      Problem("variable statement " + token + " wants ++, -- or = and a number of digits");
    }
    return;
  }
  // Clickable regions: "A1[" opens one, "]" closes it.
  if (token == "]" || (token.find('[') != std::string::npos && token.find('[') > 0)) return;
  const CommandInfo* info = FindCommand(token);
  if (info == nullptr) {
    Problem("unknown command or word " + token);
    return;
  }
  // The table's word is stored, not the token, as a token such as "@text,3" carries arguments.
  uses.commands.insert(std::string(info->word));
  Command(*info, token);
}

// The highest index itself is allowed: "$FAV[5]" passes and "$FAV[6]" is reported. Names that
// begin with neither $FAV nor $SYS get 0..100.
void Linter::Variable(const std::string& token) {
  int max = 100;
  if (token.compare(0, 4, "$FAV") == 0) {
    max = 5;
  } else if (token.compare(0, 4, "$SYS") == 0) {
    max = 32;
  }
  const size_t open = token.find('[', 1);
  const size_t close = open == std::string::npos ? open : token.find(']', open);
  if (open == std::string::npos || close == std::string::npos) {
    Problem("variable " + token + " without its [ and ]");
    return;
  }
  const std::string index = token.substr(open + 1, close - open - 1);
  if (!IsDigits(index)) {
    Problem("variable " + token + ": the index is not a number");
  } else if (DigitsValue(index) > max) {
    Problem("variable " + token + ": index outside its bank (0.." + std::to_string(max) + ")");
  }
}

// The condition has to close on its own line. When it does not, the entry made by Statement is
// removed, so that Run does not report the same if again as unclosed.
void Linter::Condition() {
  for (;;) {
    const std::string t = Next();
    if (t == "EOF" || IsLineEnd(t)) {
      Problem("if( without its ){");
      if (t == "EOF") pending = t;
      ifLines.pop_back();
      return;
    }
    if (!t.empty() && t[0] == '$') Variable(t);
    if (t.size() >= 2 && t.compare(t.size() - 2, 2, "){") == 0) return;
  }
}

// Commands with a block of their own are handed on whole; the rest take at most one argument word,
// which may hold several values split by commas.
void Linter::Command(const CommandInfo& info, const std::string& word) {
  switch (info.block) {
    case CommandBlock::kSpeakers: Speakers(); return;
    case CommandBlock::kMessage: Message(word); return;
    case CommandBlock::kSelect: Select(); return;
    case CommandBlock::kBattleSelect: BattleSelect(word); return;
    default: break;
  }
  if (word == "#endif") {
    if (flagIfLines.empty()) {
      Problem("#endif without its #if");
    } else {
      flagIfLines.pop_back();
    }
    return;
  }
  if (info.block == CommandBlock::kFlagIf) flagIfLines.push_back(line);
  if (info.parts < 0) return;
  // Kept because Next moves `line` on, and the report belongs to the command.
  const int at = line;
  const std::string arg = Next();
  if (IsLineEnd(arg) || arg == "EOF") {
    if (arg == "EOF") pending = arg;
    report.Problem(file, at, word + " wants an argument");
    return;
  }
  Argument(info, arg);
}

void Linter::Argument(const CommandInfo& info, const std::string& arg) {
  const std::string word(info.word);
  std::string parts[4];
  int count = 0;
  // A single value takes the whole word, commas included. The array has room for four values, so
  // info.parts must not exceed that.
  if (info.parts == 1) {
    parts[0] = arg;
    count = 1;
  } else {
    SplitCommas(arg, parts, info.parts, &count);
  }
  if (count < info.parts) {
    Problem(word + " " + arg + ": wants " + std::to_string(info.parts) +
            " values separated by commas");
    return;
  }
  for (int i = 0; i < count; ++i) {
    const ArgKind kind = info.kinds[i];
    // A value of the wrong form is not looked up, so Names can rely on the form.
    if (!ArgFits(kind, parts[i])) {
      Problem(word + " " + arg + ": '" + parts[i] + "' is not " + KindText(kind));
      continue;
    }
    Names(kind, word, parts[i]);
  }
}

void Linter::Names(ArgKind kind, const std::string& word, const std::string& value) {
  switch (kind) {
    case ArgKind::kLabel: references.emplace_back(value, line); return;
    case ArgKind::kScript: {
      std::string path = "SCP\\" + value;
      // "ep1" and "ep1.scp" both give "SCP\ep1.scp".
      if (value.find(".scp") == std::string::npos) path += ".scp";
      Missing("script", path, ScriptFileProblem(path));
      return;
    }
    case ArgKind::kStage: {
      const std::string path = "STAGEDATA\\" + value + ".conf";
      Missing("stage file", path, ArchiveEntryProblem(systemArchive, path));
      // Listed even if the file is missing, with the place of its use.
      uses.stages.push_back({value, file, line});
      return;
    }
    case ArgKind::kBgPicture:
    case ArgKind::kChrPicture: {
      const bool system = value.find("SYSTEM") != std::string::npos;
      const PackArchive& archive =
          system ? systemArchive : (kind == ArgKind::kBgPicture ? bgArchive : chrArchive);
      Missing("picture", value, ArchiveEntryProblem(archive, value));
      return;
    }
    case ArgKind::kFont:
      Missing("font", "textbox\\" + value, ArchiveEntryProblem(systemArchive, "textbox\\" + value));
      return;
    case ArgKind::kSeFile:
      Missing("sound", "SOUND\\SE\\" + value, LooseFileProblem("SOUND\\SE\\" + value));
      return;
    case ArgKind::kBgmFile:
      Missing("music", "SOUND\\BGM\\" + value, LooseFileProblem("SOUND\\BGM\\" + value));
      return;
    case ArgKind::kMovieFile:
      // Both variants have to exist, and each is reported by itself. The last four characters are
      // cut off as the extension: "op.mpg" gives "op".
      for (const bool high : {true, false}) {
        const std::string path = MovieGamePath(high, value.substr(0, value.size() - 4));
        if (!MovieFileExists(path)) Problem("movie " + path + " (" + word + "): not found");
      }
      return;
    default: return;
  }
}

// On failure the token found in place of the brace is pushed back, so that it is linted as a
// statement of its own while the caller leaves the block.
bool Linter::OpenBrace(const std::string& word) {
  const int at = line;
  const std::string t = NextWord();
  if (t == "{") return true;
  report.Problem(file, at, word + " without its {");
  pending = t;
  return false;
}

void Linter::Speakers() {
  if (!OpenBrace("@def_text")) return;
  const int at = line;
  for (;;) {
    const std::string t = NextWord();
    if (t == "}") return;
    if (t == "EOF") {
      report.Problem(file, at, "@def_text without its }");
      pending = t;
      return;
    }
    if (!SpeakerFits(t)) Problem("speaker number " + t + " is outside 0..127");
    // The name, colour and show word must follow on the same line. A line end stops the entry
    // early, so that the next line is read as a new speaker and not as the rest of this one.
    for (int i = 0; i < 3; ++i) {
      if (IsLineEnd(Next())) {
        Problem("speaker " + t + " wants a number, a name, a colour and on or off");
        break;
      }
    }
  }
}

void Linter::Message(const std::string& word) {
  const size_t first = word.find(',', word.find("@text,"));
  const size_t second = word.find(',', first + 1);
  const std::string number =
      word.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (!SpeakerFits(number)) Problem(word + ": speaker number " + number + " is outside 0..127");
  // `at` is the comma before a name: for "@text,3,v01,v02" it is 7, then 11, then npos. Without
  // voices `second` is npos and the loop does not run.
  for (size_t at = second; at != std::string::npos;) {
    const size_t end = word.find(',', at + 1);
    const std::string voice =
        word.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    if (!voice.empty()) {
      const std::string path = "SOUND\\VOICE\\" + voice + ".ogg";
      Missing("voice", path, LooseFileProblem(path));
    }
    at = end;
  }
  if (!OpenBrace(word)) return;
  const int at = line;
  // Next and not NextWord, as here the line end is the word expected.
  const std::string rest = Next();
  if (!IsLineEnd(rest)) Problem("text after the { of " + word + " is dropped: " + rest);
  int lines = 0;
  for (;;) {
    const std::string t = NextWord();
    if (t == "}" || t == "},nowait") return;
    if (t == "EOF") {
      report.Problem(file, at, word + " without its }");
      pending = t;
      return;
    }
    if (t[0] == '@' && FindCommand(t) != nullptr) {
      Problem("command " + t + " inside the text of " + word + " (a } missing?)");
    }
    // Tested for equality so that a long message is reported once and not for each further line.
    if (++lines == kMessageLines + 1) Problem(word + ": more than three lines of text");
    // Counted in bytes, so a two-byte character counts twice.
    if (t.size() > static_cast<size_t>(Backlog::kMaxLineBytes)) {
      Problem("message line of " + std::to_string(t.size()) +
              " bytes: over 60 it reaches the backlog as the over-length mark");
    }
  }
}

// "*good" is a label of this script and waits for Run; "ep2" is another script and is looked up at
// once as "SCP\ep2.scp". Unlike in Names, the ending is added in any case.
void Linter::Target(const std::string& word, const std::string& target) {
  if (target.empty()) {
    Problem(word + ": an entry without a target");
  } else if (target[0] == '*') {
    references.emplace_back(target, line);
  } else {
    const std::string path = "SCP\\" + target + ".scp";
    Missing("script", path, ScriptFileProblem(path));
  }
}

void Linter::Select() {
  if (!OpenBrace("@select")) return;
  const int at = line;
  int count = 0;
  for (;;) {
    const std::string t = NextWord();
    if (t == "}") break;
    if (t == "EOF") {
      report.Problem(file, at, "@select without its }");
      pending = t;
      return;
    }
    const size_t comma = t.find(',');
    if (comma == std::string::npos) {
      Problem("@select entry " + t + " without a comma and a target");
      continue;
    }
    // Entries without a comma were passed over above and do not count.
    if (++count == 5) Problem("@select: more than four entries");
    Target("@select", t.substr(comma + 1));
  }
  if (count == 0) report.Problem(file, at, "@select without an entry");
}

// Entries are "text,target,number". The closing word carries seconds and a target of its own, so a
// plain "}" does not end the block.
void Linter::BattleSelect(const std::string& word) {
  if (!OpenBrace(word)) return;
  const int at = line;
  int count = 0;
  for (;;) {
    const std::string t = NextWord();
    if (t.find("},") != std::string::npos) {
      std::string values[2];
      int n = 0;
      // The two characters "}," are dropped: "},10,*late" leaves "10,*late", which splits into
      // "10" and "*late". A bare "}," leaves nothing and is reported.
      SplitCommas(t.size() > 2 ? t.substr(2) : std::string(), values, 2, &n);
      if (n < 2 || values[1].empty() || !ArgFits(ArgKind::kNumber, values[0])) {
        Problem(word + " " + t + ": the closing }, wants seconds and a target");
      } else {
        Target(word, values[1]);
      }
      return;
    }
    if (t == "EOF") {
      report.Problem(file, at, word + " without its },seconds,target");
      pending = t;
      return;
    }
    std::string fields[3];
    int n = 0;
    SplitCommas(t, fields, 3, &n);
    if (n < 3) {
      Problem(word + " entry " + t + " wants a text, a target and a number");
      continue;
    }
    if (++count == 5) Problem(word + ": more than four entries");
    Target(word, fields[1]);
  }
}

}  // namespace

// Each script gets a fresh Linter, so labels and open blocks do not carry over, while findings and
// uses go into the caller's objects.
void LintScript(CSCRIPT& script, LintReport& report, ScriptLintUses& uses) {
  Linter(script, report, uses).Run();
}

// Scripts are looked up in systemArchive; Missing takes an empty result as no problem.
std::string ScriptFileProblem(const std::string& path) {
  return ArchiveEntryProblem(systemArchive, path);
}
