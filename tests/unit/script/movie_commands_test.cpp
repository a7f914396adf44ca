// The script's movie commands through the real dispatcher, in a game folder
// without movies: which names release a movie-mode entry (written to
// data.dat at once), which folder is asked for, and a play with nothing
// opened.
#include <gtest/gtest.h>

#include <memory>

#include "app/Application.h"
#include "platform/os/Os.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "saved/GalleryData.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"
#include "support/GameDir.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

// No archives or layers are set up, as the movie commands need only the engine and an empty game
// folder.
class MovieCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::SetGameDir(dir.path());
    systemRecord = SystemRecord{};
    systemRecord.highQualityMovies = 1;
    GalleryData_Clear();
    ClearLog();
    adv = std::make_unique<CADV>(theApp);
  }
  // Calls the dispatcher without drawing frames. The cap of 20 calls ends the loop even if the
  // position never passes Count. A failed ASSERT here leaves Run, not the test that called it.
  void Run(const std::string& utf8) {
    ASSERT_TRUE(adv->script.LoadFromText("SCP\\t.scp", testsupport::GameText(utf8)));
    for (int frames = 0; adv->script.GetPos() <= adv->script.Count() && frames < 20; ++frames)
      adv->Script_Exec();
  }
  bool Logged(const std::string& utf8) const {
    for (const std::string& l : LogLines()) {
      if (text::SjisToUtf8(l).find(utf8) != std::string::npos) return true;
    }
    return false;
  }

  testsupport::TempDir dir;
  std::unique_ptr<CADV> adv;
};

TEST_F(MovieCommandsTest, LoadReleasesOnlyTheNineMoviesAndLooksInTheQualitysFolder) {
  const struct {
    const char* name;
    bool highQuality;
    int released;  // 1..9, 0 for none
    // Only f1add.mpg to f9add.mpg count: 0, a second digit, another extension or another name
    // releases nothing. High quality looks in DATA\1, otherwise DATA\2, and the path asked for
    // drops the extension.
    const char* asked;
  } cases[] = {
      {"f1add.mpg", true, 1, "DATA\\1\\f1add"}, {"f9add.mpg", false, 9, "DATA\\2\\f9add"},
      {"f0add.mpg", true, 0, "DATA\\1\\f0add"}, {"f10add.mpg", true, 0, "DATA\\1\\f10add"},
      {"f3add.avi", true, 0, "DATA\\1\\f3add"}, {"opening.mpg", true, 0, "DATA\\1\\opening"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one engine and folder, so the flags, log and data.dat of the row before must
    // go, or its release would show up in this one.
    GalleryData_Clear();
    ClearLog();
    std::filesystem::remove(dir / "data.dat");
    systemRecord.highQualityMovies = c.highQuality ? 1 : 0;
    Run(std::string("@movie_load ") + c.name + "\n");
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(GalleryData_MovieReleased(k), k == c.released) << k;
    // The logged index counts from 0, so f9add gives [8]. The line depends on the name alone: it
    // appears even though the file is then reported as not found.
    const std::string opened = std::string(c.name) + "[" + std::to_string(c.released - 1) +
                               "] のムービーをオープンしました。";
    EXPECT_EQ(Logged(opened), c.released != 0);
    EXPECT_TRUE(Logged(std::string("指定されたファイル(") + c.asked + ")がありません。"));
    const std::string file = testsupport::ReadWholeFile(dir / "data.dat");
    if (c.released != 0) {
      // Checked with ASSERT so that the index below stays inside the data.
      ASSERT_EQ(file.size(), 120u);
      // One byte per movie: f1add sets byte 90, f9add byte 98.
      EXPECT_EQ(file[89 + c.released], 1);
    } else {
      EXPECT_TRUE(file.empty()) << "nothing released, nothing written";
    }
    EXPECT_FALSE(adv->scriptMovie.IsOpen());
  }
}

TEST_F(MovieCommandsTest, ATooShortNameIsAnArgumentError) {
  // Nothing is left once the extension is taken off. The command is logged as an error before any
  // file is looked for, so the not-found message must be absent.
  Run("@movie_load .mpg\n");
  EXPECT_TRUE(Logged("@movie_load .mpg"));
  EXPECT_FALSE(Logged("がありません。"));
}

TEST_F(MovieCommandsTest, PlayWithNothingOpenedIsLoggedAndTheScriptGoesOn) {
  // The load finds no file, so play has nothing to start. The assignment after it proves that the
  // script did not stay waiting for a movie to end.
  Run("@movie_load f2add.mpg\n@movie_play\n$[1] = 1\n@movie_stop\n");
  EXPECT_TRUE(Logged("@movie_play: 再生するムービーがありません。"));
  EXPECT_FALSE(adv->moviePlaying);
  EXPECT_EQ(adv->LocalVar(1), 1);
}

}  // namespace
