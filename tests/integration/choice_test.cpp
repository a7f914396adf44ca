// Choices through the real program, headless with 16 ms frames: where the
// bars and the timed panel land, a click taking an entry, the timeout.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "resources/PackArchive.h"
#include "support/DemoGame.h"
#include "support/GameDir.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::TempDir;

class ChoiceRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    built = new TempDir;
    const ProcessResult r = testsupport::BuildDemoMedia(*built, "c");
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  static void TearDownTestSuite() {
    delete built;
    built = nullptr;
  }

  // A game with the built sheets and panel, the script as "start.scp".
  void WriteGame(const std::string& title, const std::string& script,
                 std::vector<std::pair<std::string, std::string>> entries = {}) {
    PackArchive pack;
    ASSERT_TRUE(pack.Open(*built / "game/system.pkd"));
    for (const char* name : {"SYSTEM\\systex1.png", "SYSTEM\\systex2.png", "SYSTEM\\systex3.png",
                             "SYSTEM\\dialog_base1.png", "SYSTEM\\battle_select.png"}) {
      std::vector<uint8_t> data;
      ASSERT_TRUE(pack.ReadAll(name, &data)) << name;
      entries.emplace_back(name, std::string(data.begin(), data.end()));
    }
    entries.emplace_back("SCP\\start.scp", testsupport::GameText(script));
    testsupport::WriteMinimalGame(dir, title, entries);
  }

  // The single-instance guard lives in the runtime directory, shared by
  // every copy of these tests on the machine (other build trees too): with
  // a directory of its own, a run is never turned away as a second copy.
  ProcessResult Run(int frames, int shot, const std::string& input) {
    dir.Write("input.txt", input);
    return testsupport::RunProcess(
        ZONAR_BIN,
        {"--game-dir", dir.path(), "--headless", "--log-stderr", "--fixed-frame-ms", "16",
         "--start-script", "start.scp", "--frames", std::to_string(frames), "--screenshot",
         std::to_string(shot) + ":" + (dir / "shot.png"), "--input", dir / "input.txt"});
  }

  static TempDir* built;
  TempDir dir;
};

TempDir* ChoiceRun::built = nullptr;

bool Has(const ProcessResult& r, const std::string& s) {
  return r.err.find(s) != std::string::npos;
}

TEST_F(ChoiceRun, BarsShowAndAClickTakesTheEntry) {
  WriteGame("選択", "@select {\n北,*north\n南,*south\n}\nnorth:\n@exit\nsouth:\n@wait 1\n");
  const ProcessResult r =
      Run(30, 5, "0 mouse 10 10\n20 mouse 300 300\n21 button 0 down\n22 button 0 up\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r, "JUMP : ラベル *south ")) << r.err;
  EXPECT_FALSE(Has(r, "Starting QUIZ MODE")) << r.err;
  Picture p;
  ASSERT_TRUE(testsupport::ReadPng(dir / "shot.png", &p));
  // Two bars at y 232 and 292; the first is lit (0x0040A0 at 192 on black).
  EXPECT_EQ(p.At(150, 240) & 0xFFFFFF, 0x003078u);
  EXPECT_EQ(p.At(150, 300) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(p.At(300, 285) & 0xFFFFFF, 0x003078u);  // the second bar's frame
  EXPECT_EQ(p.At(150, 270) & 0xFFFFFF, 0x000000u);  // between the bars
}

TEST_F(ChoiceRun, IgnoredTimedChoiceTimesOut) {
  WriteGame("時間",
            "@battle_select {\n戦う,*fight,0\n逃げる,*run,0\n},10,*late\nfight:\n@exit\n"
            "run:\n@exit\nlate:\n@wait 1\n");
  const ProcessResult r = Run(640, 5, "0 mouse 10 10\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r, "JUMP : ラベル *late ")) << r.err;
  Picture p;
  ASSERT_TRUE(testsupport::ReadPng(dir / "shot.png", &p));
  const uint32_t panel = p.At(60, 185);  // inside the panel, left of the rows
  EXPECT_GT(panel & 0xFF, (panel >> 16) & 0xFF);
  EXPECT_NE(p.At(194, 199) & 0xFFFFFF, 0u);  // the first countdown segment
}

// The circled numbers of a choice come from the bitmap font whenever
// "@font_load" ran, also when it ran after the first choice.
TEST_F(ChoiceRun, ChoicesTakeTheBitmapFontLoadedAfterTheFirstChoice) {
  // A 4-bit bitmap whose cells are all solid, so that a circled number
  // drawn from it is a filled square.
  std::string font(118 + 8192, '\xFF');
  std::fill(font.begin(), font.begin() + 118, '\0');
  font[0] = 'B';
  font[1] = 'M';
  font[28] = 4;
  const std::string first = "@battle_select {\n②,*x,0\n},1,*x\nx:\n";
  const std::string last = "@select {\n①,*a\n②,*a\n}\na:\n@exit\n";
  const struct {
    const char* name;
    std::string script;
  } runs[] = {{"loaded first", "@font_load f.bmp\n" + first + last},
              {"loaded after a choice", first + "@font_load f.bmp\n" + last},
              {"never loaded", first + "@wait 1\n" + last}};
  std::vector<Picture> shots;
  for (const auto& run : runs) {
    WriteGame("丸数字", run.script, {{"textbox\\f.bmp", font}});
    const ProcessResult r = Run(200, 190, "0 mouse 10 10\n");
    ASSERT_EQ(r.exitCode, 0) << run.name << "\n" << r.err;
    ASSERT_TRUE(Has(r, "JUMP : ラベル *x ")) << run.name << "\n" << r.err;
    shots.emplace_back();
    ASSERT_TRUE(testsupport::ReadPng(dir / "shot.png", &shots.back())) << run.name;
  }
  EXPECT_TRUE(shots[0].argb == shots[1].argb) << "the font loaded late is not used";
  EXPECT_FALSE(shots[0].argb == shots[2].argb) << "the font makes no difference";
}

}  // namespace
