/*
 * Checks how ParseCommandLine divides arguments between the program's own options, which land in
 * typed fields, and the game's switches, which are joined into one string. It also covers the
 * refusal of malformed options and the two informational actions, and looks for the options in the
 * usage text. The parser is called directly with argument lists, so no application or window is
 * needed.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

using Action = ParsedCommandLine::Action;

TEST(CommandLine, OurOptionsAreTakenOutBeforeTheGameSwitches) {
  // Values come both after "=" and as the next argument. Some start with a dash on purpose:
  // "-full-mix.wav" must go to --audio-capture and not end up among the switches.
  ParsedCommandLine p = ParseCommandLine(
      {"--game-dir", "/home/me/my-window-game", "-full", "--frames=12", "--headless",
       "--fixed-frame-ms", "16", "--screenshot", "3:a.png", "--screenshot=7:b:c.png", "-low_movie",
       "--log-stderr", "--input", "-window-keys.txt", "--audio-capture", "-full-mix.wav",
       "--start-script", "-window.scp"});
  ASSERT_EQ(p.action, Action::Run) << p.error;
  EXPECT_EQ(p.options.gameDir, "/home/me/my-window-game");
  EXPECT_EQ(p.commandLine, "-full -low_movie");  // the directory switches nothing
  EXPECT_EQ(p.options.inputScript, "-window-keys.txt");
  EXPECT_EQ(p.options.audioCapture, "-full-mix.wav");
  EXPECT_EQ(p.options.startScript, "-window.scp");
  EXPECT_EQ(p.options.frames, 12);
  EXPECT_TRUE(p.options.headless);
  EXPECT_TRUE(p.options.logStderr);
  EXPECT_EQ(p.options.fixedFrameMs, 16);
  ASSERT_EQ(p.options.screenshots.size(), 2u);
  EXPECT_EQ(p.options.screenshots[0], (std::pair<int, std::string>{3, "a.png"}));
  // Only the first colon parts the frame number from the path, so "7:b:c.png" gives 7 and
  // "b:c.png".
  EXPECT_EQ(p.options.screenshots[1], (std::pair<int, std::string>{7, "b:c.png"}));
}

TEST(CommandLine, BadOptionsAreErrors) {
  // Each row is parsed alone, so one mistake has to be enough for an error: a missing or empty
  // value, a number with text after it, a negative frame count, a zero frame time, or a value
  // given to a plain flag.
  const std::vector<std::vector<std::string>> bad = {
      {"--what"},
      {"--frames"},
      {"--frames", "ten"},
      {"--frames", "-3"},
      {"--fixed-frame-ms", "0"},
      {"--fixed-frame-ms", "16x"},
      {"--screenshot", "a.png"},
      {"--screenshot", "5:"},
      {"--screenshot", "x:a.png"},
      {"--game-dir"},
      {"--input"},
      {"--input="},
      {"--audio-capture"},
      {"--audio-capture="},
      {"--start-script"},
      {"--start-script="},
      {"--headless=yes"},
  };
  for (const auto& args : bad) {
    ParsedCommandLine p = ParseCommandLine(args);
    EXPECT_EQ(p.action, Action::Error) << args[0];
    EXPECT_FALSE(p.error.empty());
  }
}

TEST(CommandLine, HelpAndVersion) {
  EXPECT_EQ(ParseCommandLine({"--help"}).action, Action::Help);
  EXPECT_EQ(ParseCommandLine({"--version"}).action, Action::Version);
  const std::string usage = UsageText();
  for (const char* opt :
       {"--game-dir", "--headless", "--frames", "--fixed-frame-ms", "--screenshot", "--log-stderr",
        "--input", "--audio-capture", "--start-script", "-window", "-full", "-low_movie"}) {
    EXPECT_NE(usage.find(opt), std::string::npos) << opt;
  }
}

}  // namespace
