/*
 * Turns the program's arguments into one ParsedCommandLine in a single pass from left to right.
 * Words that start with "--" set an option or the action, and the remaining words are joined into
 * one string for the caller. The first argument that can't be accepted ends the pass with the
 * Error action and a message. Nothing is printed or carried out here; that is left to whoever
 * reads the result.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// Accepts a decimal number only if it fills the whole string and lies in lo..hi; otherwise *out
// keeps its old value. As strtol does the reading, leading blanks and a sign are allowed: "+5"
// passes, "5x" doesn't.
bool ParseInt(const std::string& s, long lo, long hi, int* out) {
  if (s.empty()) return false;
  // strtol sets errno on overflow but doesn't clear it on success, so an older error would
  // otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // Text without digits also fails here, because end then stays at the start of the string. The
  // range is tested while the value is still a long, before it is narrowed to int.
  if (errno != 0 || end == nullptr || *end != '\0' || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

// The text is kept by hand: a new option needs both a line here and a branch in ParseCommandLine.
std::string UsageText() {
  return "usage: zonar [options] [-window] [-full] [-low_movie]\n"
         "\n"
         "  --game-dir DIR          run the game in DIR instead of the current directory\n"
         "  --lint                  check the game's scripts, config texts and stage files\n"
         "                          without playing; exit 1 when a problem is found\n"
         "  --headless              no window and no sound card (software device, silent)\n"
         "  --frames N              end after N frames, as a normal quit\n"
         "  --fixed-frame-ms MS     advance the clock exactly MS per frame\n"
         "  --input FILE            apply the input script FILE (keys, mouse, pads by frame)\n"
         "  --screenshot N:FILE     after frame N, write the presented picture as PNG\n"
         "                          (may be repeated)\n"
         "  --audio-capture FILE    mix all sound into the WAV file FILE instead of a\n"
         "                          sound card\n"
         "  --log-stderr            also print every log line to stderr\n"
         "  --start-script NAME     skip the opening and the title and start a new story\n"
         "                          from the script SCP\\NAME (a special scenario, with\n"
         "                          saving, for specialNN.scp)\n"
         "  --help                  show this text\n"
         "  --version               show the version\n"
         "\n"
         "  -window                 start in a window (and store that choice)\n"
         "  -full                   start in full screen\n"
         "  -low_movie              play the low-quality movies\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine result;
  // Returns a copy of the result, which still holds the options set before the bad argument.
  auto fail = [&result](const std::string& why) {
    result.action = ParsedCommandLine::Action::Error;
    result.error = why;
    return result;
  };
  std::string rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A bare "--" doesn't count as a plain word; it goes on and ends as an unknown option.
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      if (!rest.empty()) rest += ' ';
      rest += arg;
      continue;
    }
    std::string name = arg;
    std::string value;
    bool hasValue = false;
    // Only the first '=' splits, so "--input=a=b" gives the value "a=b".
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    // Taking the next argument moves i, so the loop doesn't read it again as an option.
    // "--frames=" counts as having a value, an empty one, and leaves the next argument alone.
    auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    auto noValue = [&]() { return !hasValue; };

    if (name == "--help") {
      if (!noValue()) return fail("--help takes no value");
      // Parsing goes on after an action: a later action replaces this one, and a later mistake
      // still gives Error.
      result.action = ParsedCommandLine::Action::Help;
    } else if (name == "--version") {
      if (!noValue()) return fail("--version takes no value");
      result.action = ParsedCommandLine::Action::Version;
    } else if (name == "--lint") {
      if (!noValue()) return fail("--lint takes no value");
      result.action = ParsedCommandLine::Action::Lint;
    } else if (name == "--headless") {
      if (!noValue()) return fail("--headless takes no value");
      result.options.headless = true;
    } else if (name == "--log-stderr") {
      if (!noValue()) return fail("--log-stderr takes no value");
      result.options.logStderr = true;
    } else if (name == "--game-dir") {
      if (!takeValue() || value.empty()) return fail("--game-dir needs a directory");
      result.options.gameDir = value;
    } else if (name == "--frames") {
      int n = 0;
      // takeValue has to run first, since it fills the value that ParseInt reads.
      if (!takeValue() || !ParseInt(value, 0, INT_MAX, &n))
        return fail("--frames needs a whole number of frames (0 or more)");
      result.options.frames = n;
    } else if (name == "--fixed-frame-ms") {
      int n = 0;
      if (!takeValue() || !ParseInt(value, 1, 1000, &n))
        return fail("--fixed-frame-ms needs milliseconds from 1 to 1000");
      result.options.fixedFrameMs = n;
    } else if (name == "--input") {
      if (!takeValue() || value.empty()) return fail("--input needs an input script file");
      result.options.inputScript = value;
    } else if (name == "--audio-capture") {
      if (!takeValue() || value.empty()) return fail("--audio-capture needs a WAV file");
      result.options.audioCapture = value;
    } else if (name == "--start-script") {
      if (!takeValue() || value.empty()) return fail("--start-script needs a script name");
      result.options.startScript = value;
    } else if (name == "--screenshot") {
      if (!takeValue()) return fail("--screenshot needs N:FILE.png");
      // The first colon ends the frame number, so the file name may hold more: "10:C:\a.png" gives
      // 10 and "C:\a.png". "10:" is refused for its empty name.
      size_t colon = value.find(':');
      int n = 0;
      if (colon == std::string::npos || !ParseInt(value.substr(0, colon), 0, INT_MAX, &n) ||
          colon + 1 >= value.size())
        return fail("--screenshot needs N:FILE.png, got '" + value + "'");
      // Repeats add up in the order given, whereas the other options with a value keep the last
      // one.
      result.options.screenshots.emplace_back(n, value.substr(colon + 1));
    } else {
      return fail("unknown option '" + name + "'");
    }
  }
  // Reached only when every argument was accepted, so an Error result never carries the joined
  // words.
  result.commandLine = rest;
  return result;
}
