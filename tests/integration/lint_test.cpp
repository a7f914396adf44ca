// "zonar --lint" as an author runs it: a small game with one of each
// problem, the demo (clean), bad command lines, and hostile files that must
// be reported, not hung on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/GameDir.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::GameText;
using testsupport::RunProcess;
using testsupport::TempDir;
using testsupport::WriteArchive;

// The command line built here is well-formed, so the tests using it judge the game folder alone;
// the bad command lines further down call RunProcess themselves.
testsupport::ProcessResult Lint(const std::string& dir) {
  return RunProcess(ZONAR_BIN, {"--lint", "--game-dir", dir}, {}, 30000);
}

// Steps one character past each hit, so overlapping hits count too: "aa" is in "aaa" twice. The
// search is case-sensitive, which the FIFO test relies on.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The expected messages name lines of this string, counting from 1, so a line added or taken out
// shifts the number of every message after it. Some lines are good on purpose and must stay
// silent: @se_play 0 straight after the unfinished @text,1 shows that reading goes on, and "here:"
// is jumped to, so it earns no note. The long message is 31 characters of two bytes each, hence 62
// against the limit of 60. The last if is left open, so it must stay the last block.
const char* const kStory =
    "@def_text {\n"
    "1 ミナト 0FFF on\n"
    "}\n"
    "@se_load 9,ok.wav\n"
    "@se_load 0,gone.wav\n"
    "@bgm_play gone.ogg\n"
    "@bg_load BG\\gone.png\n"
    "@chr_load D,CHR\\a.png\n"
    "@chr_load A,CHR\\gone.png\n"
    "@chr_move A,7,10\n"
    "@wait -5\n"
    "@chr_change A\n"
    "@bg_scroll sideways,100\n"
    "@textwindow maybe\n"
    "@movie_load gone.mpg\n"
    "@font_load gone.bmp\n"
    "@bogus_command\n"
    "$[101] = 1\n"
    "$FAV[6]++\n"
    "@jump *nowhere\n"
    "@load gone\n"
    "@text,200 {\n"
    "はい\n"
    "}\n"
    "@text,1,gone_voice {\n"
    "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一\n"
    "}\n"
    "@text,1 {\n"
    "a\nb\nc\nd\n"
    "}\n"
    "@text,1\n"
    "@se_play 0\n"
    "@select {\n"
    "行く,*nowhere2\n"
    "帰る,gone2\n"
    "}\n"
    "@battle_select {\n"
    "走る,*here,1\n"
    "},10,*nowhere3\n"
    "here:\n"
    "@jump *here\n"
    "unused:\n"
    "@CALL_ZONAR gone_stage\n"
    "@CALL_ZONAR stage1\n"
    "if( $[1] == 1 ){\n"
    "@wait 1\n";

const char* const kStage =
    "STAGE:\n1\nROUND:\n1\n"
    "TEKISET:\n0,10\n:ENDDATA\n"
    "BGSET:\ngone_a,gone_b\n"
    "BGMSET:\ngone.ogg\n"
    "NEXTSCP:\ngone.scp\n";

// One of each problem, and the message each one must give once.
struct BrokenGame {
  // Holds the whole broken game, so the struct has to live until the run on it has ended.
  TempDir dir;
  BrokenGame() {
    // The four CONFIG lists are broken as well: CGMODE names a picture that exists, so only its
    // thumbnail and replay script are missing.
    WriteArchive(dir / "system.pkd", {{"SCP\\startup.scp", GameText(kStory)},
                                      {"STAGEDATA\\stage1.conf", GameText(kStage)},
                                      {"CONFIG\\CGMODE.TXT", GameText("BG\\a\n")},
                                      {"CONFIG\\OMOIDEMODE.TXT", GameText("1,1\n")},
                                      {"CONFIG\\SOUNDMODE.TXT", GameText("曲,gone.ogg\n")},
                                      {"CONFIG\\TITLEMENU.TXT", GameText("1,SPECIAL05\n")}});
    // BG\a.png and CHR\a.png are here so that the lines naming them give one message only:
    // "@chr_load D,CHR\a.png" fails for its position, not for its picture.
    WriteArchive(dir / "bg.pkd", {{"BG\\a.png", "x"}});
    WriteArchive(dir / "chr.pkd", {{"CHR\\a.png", "x"}});
    // An archive with no entries, so the thumbnails are reported as missing from thumb.pkd.
    WriteArchive(dir / "thumb.pkd", {});
    std::filesystem::create_directories(dir / "SOUND/SE");
    // Present so that "@se_load 9,ok.wav" is wrong in its slot number alone.
    dir.Write("SOUND/SE/ok.wav", "x");
  }
};

TEST(Lint, EachProblemOnceAndExitOne) {
  BrokenGame game;
  const auto r = Lint(game.dir.path());
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  // Each text is the start of an output line, not always the whole of it; the two that end in ": "
  // leave the rest of the message open.
  const char* const expected[] = {
      "SCP\\startup.scp:4: @se_load 9,ok.wav: '9' is not a sound slot 0..7",
      "SCP\\startup.scp:5: sound SOUND\\SE\\gone.wav: not found",
      "SCP\\startup.scp:6: music SOUND\\BGM\\gone.ogg: not found",
      "SCP\\startup.scp:7: picture BG\\gone.png: not in bg.pkd",
      "SCP\\startup.scp:8: @chr_load D,CHR\\a.png: 'D' is not a position",
      "SCP\\startup.scp:9: picture CHR\\gone.png: not in chr.pkd",
      "SCP\\startup.scp:10: @chr_move A,7,10: '7' is not a standing place 0..4",
      "SCP\\startup.scp:11: @wait -5: '-5' is not a time",
      "SCP\\startup.scp:12: @chr_change A: wants 2 values",
      "SCP\\startup.scp:13: @bg_scroll sideways,100: 'sideways' is not up, down, left or right",
      "SCP\\startup.scp:14: @textwindow maybe: 'maybe' is not show or hide",
      "SCP\\startup.scp:15: movie DATA\\1\\gone (@movie_load): not found",
      "SCP\\startup.scp:15: movie DATA\\2\\gone (@movie_load): not found",
      "SCP\\startup.scp:16: font textbox\\gone.bmp: not in system.pkd",
      "SCP\\startup.scp:17: unknown command or word @bogus_command",
      "SCP\\startup.scp:18: variable $[101]: index outside its bank (0..100)",
      "SCP\\startup.scp:19: variable $FAV[6]++: index outside its bank (0..5)",
      "SCP\\startup.scp:20: label *nowhere is not in this script",
      "SCP\\startup.scp:21: script SCP\\gone.scp: not in system.pkd",
      "SCP\\startup.scp:22: @text,200: speaker number 200 is outside 0..127",
      "SCP\\startup.scp:25: voice SOUND\\VOICE\\gone_voice.ogg: not found",
      "SCP\\startup.scp:26: message line of 62 bytes: over 60",
      "SCP\\startup.scp:32: @text,1: more than three lines of text",
      "SCP\\startup.scp:34: @text,1 without its {",
      "SCP\\startup.scp:37: label *nowhere2 is not in this script",
      "SCP\\startup.scp:38: script SCP\\gone2.scp: not in system.pkd",
      "SCP\\startup.scp:42: label *nowhere3 is not in this script",
      "SCP\\startup.scp:45: note: label unused: is never jumped to",
      "SCP\\startup.scp:46: stage file STAGEDATA\\gone_stage.conf: not in system.pkd",
      "SCP\\startup.scp:48: if block without its }",
      "STAGEDATA\\stage1.conf:6: *TEKISET record \"0,10\" has fewer than 4 fields",
      "STAGEDATA\\stage1.conf:8: picture STAGEDATA\\BG\\gone_a.png: not in system.pkd",
      "STAGEDATA\\stage1.conf:8: picture STAGEDATA\\BG\\gone_b.png: not in system.pkd",
      "STAGEDATA\\stage1.conf:10: music SOUND\\bgm\\gone.ogg: not found",
      "STAGEDATA\\stage1.conf:12: *NEXTSCP script SCP\\gone.scp: not in system.pkd",
      "STAGEDATA\\stage1.conf:0: no *GAMEOVERSCP",
      "CONFIG\\CGMODE.TXT:0: thumbnail THUMB\\CGMODE\\01.png: not in thumb.pkd",
      "CONFIG\\CGMODE.TXT:0: replay script SCP\\CG\\01.scp: not in system.pkd",
      "CONFIG\\OMOIDEMODE.TXT:0: thumbnail THUMB\\OMOIDEMODE\\01.png: not in thumb.pkd",
      "CONFIG\\OMOIDEMODE.TXT:0: replay script SCP\\OMOIDE\\01.scp: not in system.pkd",
      "CONFIG\\SOUNDMODE.TXT:0: music SOUND\\BGM\\gone.ogg: not found",
      "CONFIG\\TITLEMENU.TXT:1: ",  // the reader's line on the missing special scenario
      "SCP:0: note: commands never used: ",
  };
  for (const char* line : expected) {
    // The "\n" put before both the output and the text ties a match to the start of a line, the
    // first line included. A message given twice fails just as a missing one does.
    EXPECT_EQ(Count("\n" + r.out, std::string("\n") + line), 1u) << line << "\n" << r.out;
  }
  // One line each and the summary: nothing else.
  EXPECT_EQ(Count(r.out, "\n"), std::size(expected) + 1) << r.out;
  // The two notes are the unused label and the unused commands; they are counted apart from the
  // problems.
  EXPECT_NE(r.out.find("problems, 2 notes"), std::string::npos) << r.out;
}

TEST(Lint, TheDemoIsClean) {
  // The demo is built outside this test, so without its system archive there is nothing to judge.
  if (!std::filesystem::exists(std::string(ZONAR_DEMO_DIR) + "/system.pkd")) GTEST_SKIP();
  const auto r = Lint(ZONAR_DEMO_DIR);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // The "; " keeps a count such as "10 problems" from passing as none.
  EXPECT_NE(r.out.find("; 0 problems"), std::string::npos) << r.out;
}

// A value on a plain switch, an unknown option and a folder that does not exist: exit code 2 sets
// these apart from the 1 of a game with problems.
TEST(Lint, BadCommandLinesExitTwo) {
  TempDir dir;
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--lint=yes"},
                                             {"--lint", "--no-such-option"},
                                             {"--lint", "--game-dir", "/nonexistent"}}) {
    const auto r = RunProcess(ZONAR_BIN, args, {}, 30000);
    EXPECT_EQ(r.exitCode, 2) << args.back() << r.err;
  }
}

// A FIFO planted as the system archive and as a sound a script plays: both
// are said and the run ends at once; nothing is written into the folder.
TEST(Lint, HostileFilesAreReportedNotHungOn) {
  BrokenGame game;
  std::filesystem::create_directories(game.dir / "SOUND/BGM");
  // Opening a FIFO to read normally blocks until someone opens it to write, and nobody does here,
  // so a lint that just opened the file would wait forever.
  ASSERT_EQ(mkfifo((game.dir / "SOUND/BGM/gone.ogg").c_str(), 0600), 0);
  auto r = Lint(game.dir.path());
  EXPECT_EQ(r.exitCode, 1);
  // Two places name the file with this spelling, startup.scp and SOUNDMODE.TXT. The stage file's
  // message spells the folder "SOUND\bgm", so it is not counted.
  EXPECT_EQ(Count(r.out, "music SOUND\\BGM\\gone.ogg: not a regular file"), 2u) << r.out;

  TempDir fifoGame;
  testsupport::WriteMinimalGame(fifoGame, "lint");
  // mkfifo fails on a path that exists, so the real archive has to go first.
  std::filesystem::remove(fifoGame / "system.pkd");
  ASSERT_EQ(mkfifo((fifoGame / "system.pkd").c_str(), 0600), 0);
  // Counted once the FIFO is in place, so only what the lint run adds or removes can change the
  // number. It covers the top level of the folder, not subfolders or file contents.
  const auto before = std::distance(std::filesystem::directory_iterator(fifoGame.path()),
                                    std::filesystem::directory_iterator());
  r = Lint(fifoGame.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("system.pkd:0: "), std::string::npos) << r.out;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fifoGame.path()),
                          std::filesystem::directory_iterator()),
            before);
}

}  // namespace
