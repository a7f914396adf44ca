// Story scripts run through the real program, headless, from
// --start-script: loads, jumps, waits, frames and the system variables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/GameDir.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::ProcessResult;
using testsupport::ReadWholeFile;
using testsupport::TempDir;

using Entries = std::vector<std::pair<std::string, std::string>>;

// Writes a game whose scripts are given as ("x.scp", UTF-8 text) pairs.
void WriteGame(const TempDir& dir, const std::string& title, const Entries& scripts) {
  Entries entries;
  for (const auto& [name, text] : scripts) {
    entries.emplace_back("SCP\\" + name, testsupport::GameText(text));
  }
  testsupport::WriteMinimalGame(dir, title, entries);
}

ProcessResult RunStory(const TempDir& dir, int frames, const std::string& inputScript = "") {
  std::vector<std::string> args = {
      "--game-dir", dir.path(),       "--headless", "--log-stderr", "--fixed-frame-ms",
      "16",         "--start-script", "start.scp",  "--frames",     std::to_string(frames)};
  if (!inputScript.empty()) {
    dir.Write("input.txt", inputScript);
    args.push_back("--input");
    args.push_back(dir / "input.txt");
  }
  return testsupport::RunProcess(ZONAR_BIN, args);
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

bool Has(const ProcessResult& r, const std::string& what) {
  return r.err.find(what) != std::string::npos;
}

// One increment of $[9] per frame, for ever: the number of its log lines
// counts the frames the script had after whatever ran before it.
const char* const kTicker = "tick:\n$[9]++\n@wait 0\n@jump *tick\n";
int Ticks(const ProcessResult& r) { return Count(r.err, "$[9] ("); }

TEST(Script, LoadsAndJumps) {
  struct Case {
    const char* title;
    Entries scripts;
    std::vector<const char*> logged;
    std::vector<const char*> notLogged;
  };
  const Case cases[] = {
      {"ロード名前",
       {{"start.scp", "@load next\n"}, {"next.scp", "$[1] = 7\n"}},
       {"[SCP\\next.scp : 1] Load Script [next]", "$[1] (0) -> (7)"},
       {"ERROR"}},
      {"ロード拡張子",
       {{"start.scp", "@load next.scp\n"}, {"next.scp", "$[1] = 7\n"}},
       {"[SCP\\next.scp : 1] Load Script [next.scp]", "$[1] (0) -> (7)"},
       {"ERROR"}},
      {"ロード失敗",
       {{"start.scp", "\n@load gone\n"}},
       {"[SCP\\gone.scp : 1] ERROR: Load fail [gone]"},
       {"Load Script"}},
      // The later of two labels wins, a label behind is found backwards,
      // and a missing one is reported with reading going on after it.
      {"ジャンプ",
       {{"start.scp",
         "x:\n$[1]++\n@jump *x\ny:\n$[2]++\n@jump *end\nx:\n$[3]++\n@jump *y\n"
         "end:\n@jump *none\n$[4]++\n@load gone\n"}},
       {"JUMP : ラベル *x ", "JUMP : ラベル *y ", "$[2] (0) -> (1)", "$[3] (0) -> (1)",
        "$[4] (0) -> (1)",
        "[SCP\\start.scp : 11] ERROR : ラベル *none はスクリプトファイル SCP\\start.scp "
        "にありません。"},
       {"$[1] (1) -> (2)"}},
      {"不明な命令",
       {{"start.scp", "@no_such_word 3\n"}},
       {"[ : 0] そのような命令はありません。(@no_such_word)", "そのような命令はありません。(3)"},
       {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteGame(dir, c.title, c.scripts);
    const ProcessResult r = RunStory(dir, 10);
    ASSERT_EQ(r.exitCode, 0) << c.title << "\n" << r.err;
    for (const char* line : c.logged)
      EXPECT_TRUE(Has(r, line)) << c.title << ": " << line << "\n" << r.err;
    for (const char* line : c.notLogged)
      EXPECT_FALSE(Has(r, line)) << c.title << ": " << line << "\n" << r.err;
  }
}

TEST(Script, WaitTakesItsTimeUnlessSkipIsHeld) {
  TempDir dir;
  WriteGame(dir, "待ち", {{"start.scp", kTicker}});
  const int all = Ticks(RunStory(dir, 80));
  ASSERT_GT(all, 60);

  // 500 ms of 16 ms frames.
  WriteGame(dir, "待ち", {{"start.scp", std::string("@wait 500\n") + kTicker}});
  const int waited = all - Ticks(RunStory(dir, 80));
  EXPECT_GE(waited, 31);
  EXPECT_LE(waited, 33);

  // Left Ctrl held from the start cuts the wait to a frame or two.
  const int skipped = all - Ticks(RunStory(dir, 80, "0 key LCONTROL down\n"));
  EXPECT_LE(skipped, 2);
}

TEST(Script, SoundCommandsAndVariablesShareOneFrame) {
  TempDir dir;
  WriteGame(dir, "一フレーム", {{"start.scp", kTicker}});
  const int all = Ticks(RunStory(dir, 20));

  WriteGame(dir, "一フレーム",
            {{"start.scp", std::string("$[1]++\n@se_play 0\n$FAV[1]++\n@se_play 1\n@se_stop 0\n"
                                       "@se_volume 1,5\n$[1]++\n@bgm_stop\n") +
                               kTicker}});
  const ProcessResult r = RunStory(dir, 20);
  EXPECT_TRUE(Has(r, "$[1] (1) -> (2)")) << r.err;
  EXPECT_TRUE(Has(r, "@se_play failed. 1")) << r.err;
  EXPECT_EQ(Ticks(r), all) << r.err;
}

TEST(Script, SystemVariableSurvivesRestartAndNewGame) {
  TempDir dir;
  WriteGame(dir, "システム変数", {{"start.scp", "$SYS[3]++\n$[1]++\n"}});
  for (int run = 1; run <= 2; ++run) {
    const ProcessResult r = RunStory(dir, 5);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string file = ReadWholeFile(dir / "system.dat");
    ASSERT_EQ(file.size(), 300u);
    EXPECT_EQ(file[128 + 4 * 3], run) << r.err;
    // The new game cleared the local bank.
    EXPECT_TRUE(Has(r, "$[1] (0) -> (1)")) << r.err;
  }
}

// The demo's story from its first script: every command it uses is known,
// every file it names is there, and its sounds reach the capture.
TEST(Script, DemoStoryRunsWithoutErrorsAndIsHeard) {
  TempDir dir;
  // A copy under a title of its own: other tests run the demo at the same
  // time, and the single-instance guard allows one copy per title.
  const std::string source = dir / "demo";
  std::filesystem::copy(std::string(ZONAR_FIXTURES) + "/../../demo", source,
                        std::filesystem::copy_options::recursive);
  dir.Write("demo/system/CONFIG/APPDATA.TXT", "APP_TITLE デモの物語\nLOG_PREFIX story\n");
  const std::string game = dir / "game";
  const ProcessResult built = testsupport::RunProcess(MKDEMO_BIN, {source, game}, {}, 240000);
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  // A reader who clicks ten times a second.
  std::string clicks = "0 mouse 400 300\n";
  for (int frame = 10; frame < 1500; frame += 6) {
    clicks +=
        std::to_string(frame) + " button 0 down\n" + std::to_string(frame + 1) + " button 0 up\n";
  }
  dir.Write("clicks.txt", clicks);
  const std::string wav = dir / "demo.wav";
  const ProcessResult r = testsupport::RunProcess(
      ZONAR_BIN,
      {"--game-dir", game, "--headless", "--log-stderr", "--fixed-frame-ms", "16", "--start-script",
       "startup.scp", "--frames", "1500", "--input", dir / "clicks.txt", "--audio-capture", wav});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r, "BGM loaded.. [daily.ogg]")) << r.err;
  EXPECT_TRUE(Has(r, "Load Script [harbour]")) << r.err;
  EXPECT_TRUE(Has(r, "voice play : ")) << r.err;  // the speakers' voices
  // The reader's click takes the choice entry under the cursor and the
  // story goes on at its label; the timed choice is answered the same way.
  EXPECT_TRUE(Has(r, "JUMP : ラベル *stay_pier")) << r.err;
  EXPECT_TRUE(Has(r, "JUMP : ラベル *bell")) << r.err;
  EXPECT_TRUE(Has(r, "Load Script [lighthouse.scp]")) << r.err;
  EXPECT_FALSE(Has(r, "ERROR")) << r.err;
  EXPECT_FALSE(Has(r, "failed")) << r.err;
  EXPECT_FALSE(Has(r, "そのような命令はありません")) << r.err;
  const std::string samples = ReadWholeFile(wav);
  ASSERT_GT(samples.size(), 44u);
  EXPECT_NE(samples.find_first_not_of('\0', 44), std::string::npos);
}

}  // namespace
