/*
 * Runs the demo builder as a separate process and checks the game folder it writes. The MkdemoTest
 * cases build from a tiny source tree made afresh for each test, and read the result back through
 * PackArchive or as plain files: text conversion, repeatable output, and failures that leave the
 * last build alone. The last test builds the real demo instead and follows its data as the game
 * would, from the scripts' stage calls to the stage files, and from those to the pictures, music,
 * voices and scripts they name.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "capture/StageFile.h"
#include "platform/text/Encoding.h"
#include "resources/MainRandom.h"
#include "resources/PackArchive.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

testsupport::ProcessResult Mkdemo(const std::vector<std::string>& args) {
  return testsupport::RunProcess(MKDEMO_BIN, args);
}

// The fixture has no bg or thumb sources, yet all four archives are expected from a build.
const char* const kArchives[] = {"system.pkd", "bg.pkd", "chr.pkd", "thumb.pkd"};

class MkdemoTest : public ::testing::Test {
 protected:
  // Each file stands for one rule of the build: text is converted, dot-files are dropped, binary
  // data is copied, and loose files land beside the archives under their own paths.
  void SetUp() override {
    temp.Write("src/system/CONFIG/APPDATA.TXT", "APP_TITLE テスト〜\nLOG_PREFIX t\n");
    // Mixes a CRLF and a bare LF line end: both must come out as one CRLF, so an existing CR must
    // not be doubled.
    temp.Write("src/system/SCP/start.scp", "; はじめ\r\n@bg_load demo_sky.png\n");
    temp.Write("src/system/.gitkeep", "");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    temp.Write("src/chr/raw.bin", std::string("\x00\n\xFF\n", 4));  // not text: as it is
    temp.Write("src/loose/padsetting.txt", ":PAD_NO 0\n");
    temp.Write("src/loose/SOUND/SE/beep.wav", std::string("RIFF\n\n\x00", 7));
  }

  // Takes the name in UTF-8 and looks it up in Shift-JIS. A failure comes back as "<missing>", so
  // the caller's comparison fails and shows why.
  std::string Entry(const std::string& game, const std::string& archive, const std::string& name) {
    PackArchive pack;
    std::vector<uint8_t> data;
    if (!pack.Open(game + "/" + archive) || !pack.ReadAll(text::Utf8ToSjis(name), &data)) {
      return "<missing>";
    }
    return std::string(data.begin(), data.end());
  }

  // Must stay declared before src: members are initialised in this order, and src is made from
  // temp.
  testsupport::TempDir temp;
  const std::string src = temp / "src";
};

TEST_F(MkdemoTest, BuildsTheGameDirectory) {
  const std::string game = temp / "game";
  const testsupport::ProcessResult r = Mkdemo({src, game});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // Four characters become four Shift-JIS pairs, with 〜 as 81 60, and each LF becomes CRLF.
  EXPECT_EQ(Entry(game, "system.pkd", "CONFIG\\APPDATA.TXT"),
            "APP_TITLE \x83\x65\x83\x58\x83\x67\x81\x60\r\nLOG_PREFIX t\r\n");
  EXPECT_EQ(Entry(game, "system.pkd", "SCP\\start.scp"),
            "; \x82\xCD\x82\xB6\x82\xDF\r\n@bg_load demo_sky.png\r\n");
  // Both LFs are still bare: the CRLF rule must not touch binary data.
  EXPECT_EQ(Entry(game, "chr.pkd", "raw.bin"), std::string("\x00\n\xFF\n", 4));
  PackArchive system;
  ASSERT_TRUE(system.Open(game + "/system.pkd"));
  EXPECT_EQ(system.GetSize(".gitkeep"), -1);  // dot-files stay out

  // The drawn background: an 800 x 600 PNG.
  const std::string sky = Entry(game, "bg.pkd", "BG\\demo_sky.png");
  // Width and height end at byte 24 of a PNG; stopping here also keeps substr(16, 8) from throwing
  // on a short entry.
  ASSERT_GT(sky.size(), 24u);
  EXPECT_EQ(sky.substr(0, 8), "\x89PNG\r\n\x1A\n");
  // Big-endian sizes: 0x0320 is 800 and 0x0258 is 600.
  EXPECT_EQ(sky.substr(16, 8), std::string("\0\0\x03\x20\0\0\x02\x58", 8));

  EXPECT_EQ(testsupport::ReadWholeFile(game + "/padsetting.txt"), ":PAD_NO 0\r\n");
  EXPECT_EQ(testsupport::ReadWholeFile(game + "/SOUND/SE/beep.wav"),
            std::string("RIFF\n\n\x00", 7));
  // Written although there are no sources for it.
  EXPECT_TRUE(fs::exists(game + "/thumb.pkd"));
}

// The two builds differ only in their target folder and moment, so neither may leave a trace in
// the bytes.
TEST_F(MkdemoTest, SameSourcesGiveTheSameBytes) {
  const std::string a = temp / "a", b = temp / "b";
  ASSERT_EQ(Mkdemo({src, a}).exitCode, 0);
  ASSERT_EQ(Mkdemo({src, b}).exitCode, 0);
  for (const char* archive : kArchives) {
    const std::string first = testsupport::ReadWholeFile(a + "/" + archive);
    // Two empty reads would compare equal and prove nothing.
    EXPECT_FALSE(first.empty()) << archive;
    EXPECT_EQ(first, testsupport::ReadWholeFile(b + "/" + archive)) << archive;
  }
  // The fixture supplies no movies, so these come from the builder itself and must be repeatable
  // too.
  for (const char* movie : {"DATA/1/opening", "DATA/2/opening", "DATA/1/f8add", "DATA/2/f9add"}) {
    const std::string first = testsupport::ReadWholeFile(a + "/" + movie);
    EXPECT_FALSE(first.empty()) << movie;
    EXPECT_EQ(first, testsupport::ReadWholeFile(b + "/" + movie)) << movie;
  }
}

TEST_F(MkdemoTest, UnconvertibleCharacterFailsAndKeepsTheLastBuild) {
  const std::string game = temp / "game";
  ASSERT_EQ(Mkdemo({src, game}).exitCode, 0);
  const std::string before = testsupport::ReadWholeFile(game + "/system.pkd");

  temp.Write("src/system/SCP/start.scp", "; はじめ\n「ハート❤」\n");
  // A good change beside the bad one: it must not reach the game either, since a failed build
  // leaves every file checked here as it was.
  temp.Write("src/loose/padsetting.txt", ":PAD_NO 1\n");
  const testsupport::ProcessResult r = Mkdemo({src, game});
  EXPECT_EQ(r.exitCode, 1);
  // The heart is on the script's second line, and the message has to point there and name the
  // character.
  EXPECT_NE(r.err.find("start.scp:2:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("U+2764"), std::string::npos) << r.err;
  EXPECT_EQ(testsupport::ReadWholeFile(game + "/system.pkd"), before);
  EXPECT_EQ(testsupport::ReadWholeFile(game + "/padsetting.txt"), ":PAD_NO 0\r\n");
}

TEST_F(MkdemoTest, BadSourcesAndUsage) {
  temp.Write("src/bg/BG/Sky.png", "x");
  // Two files on a case-sensitive disk, but one name once case is ignored. The clash must be found
  // before anything is written, so the game folder is not even created.
  temp.Write("src/bg/BG/SKY.PNG", "y");
  testsupport::ProcessResult r = Mkdemo({src, temp / "game"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("differ only in the case"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(temp / "game"));

  r = Mkdemo({temp / "no-such-folder", temp / "game"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no-such-folder"), std::string::npos) << r.err;

  // Wrong usage exits with 2, bad sources with 1.
  EXPECT_EQ(Mkdemo({}).exitCode, 2);
  EXPECT_EQ(Mkdemo({src}).exitCode, 2);
  EXPECT_EQ(Mkdemo({"--help"}).exitCode, 0);
}

// Width and height from a PNG's header; 0 x 0 when it is no PNG.
std::pair<int, int> PngSize(const std::vector<uint8_t>& png) {
  if (png.size() < 24 || std::string(png.begin(), png.begin() + 8) != "\x89PNG\r\n\x1A\n") {
    return {0, 0};
  }
  // PNG stores numbers high byte first: 00 00 03 20 gives 3 * 256 + 32 = 800.
  auto big = [&](size_t at) {
    return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
  };
  return {big(16), big(20)};
}

std::pair<int, int> EntryPngSize(const PackArchive& pack, const std::string& name) {
  std::vector<uint8_t> data;
  // Differs from the 0 x 0 of an entry that is no PNG, so a failed comparison tells the two apart.
  if (!pack.ReadAll(name, &data)) return {-1, -1};
  return PngSize(data);
}

// The demo's own rounds, built from its real sources: every stage file a
// script calls is there and reads, and everything it names is in the game
// as the round and the story look for it.
TEST(MkdemoRounds, EveryStageFileNamesWhatTheGameHas) {
  testsupport::TempDir temp;
  const std::string game = temp / "game";
  const testsupport::ProcessResult built =
      Mkdemo({std::string(ZONAR_FIXTURES) + "/../../demo", game});
  ASSERT_EQ(built.exitCode, 0) << built.err;
  PackArchive system, bg;
  ASSERT_TRUE(system.Open(game + "/system.pkd"));
  ASSERT_TRUE(bg.Open(game + "/bg.pkd"));

  // The stages the story calls, in the scripts' own words.
  std::set<std::string> called;
  for (const auto& [name, entry] : system.Directory()) {
    if (!name.starts_with("SCP\\")) continue;
    std::vector<uint8_t> data;
    ASSERT_TRUE(system.ReadAll(name, &data));
    const std::string text(data.begin(), data.end());
    for (size_t at = text.find("@CALL_ZONAR "); at != std::string::npos;
         at = text.find("@CALL_ZONAR ", at + 1)) {
      // 12 is the length of "@CALL_ZONAR " with its blank; the stage name is the rest of the line.
      // On a last line without an end the count is huge, and substr stops at the end of the text.
      const size_t from = at + 12;
      called.insert(text.substr(from, text.find_first_of("\r\n", from) - from));
    }
  }
  // Also shows that the search above found something, rather than passing on an empty set.
  EXPECT_TRUE(called.count("stage1_1")) << "the story never starts the first round";

  // Names as the archive folds them, so a stage called and listed is read once.
  std::set<std::string> stages;
  for (const std::string& name : called) stages.insert(PackArchive::FoldName(name));
  for (const auto& [name, entry] : system.Directory()) {
    if (name.starts_with("STAGEDATA\\") && name.ends_with(".CONF")) {
      // Cuts the 10 characters of "STAGEDATA\" and the 5 of ".CONF": STAGEDATA\STAGE1_1.CONF has
      // 23, which leaves the 8 of STAGE1_1. Stage files that no script calls are checked this way
      // too.
      stages.insert(name.substr(10, name.size() - 15));
    }
  }
  for (const std::string& stage : stages) {
    SCOPED_TRACE(stage);
    std::vector<uint8_t> data;
    ASSERT_TRUE(system.ReadAll(PackArchive::FoldName("STAGEDATA\\" + stage + ".conf"), &data))
        << "no stage file";
    StageSettings s;
    StageRequests requests;
    MainRandom random;
    ASSERT_TRUE(LoadStageText(stage, std::string(data.begin(), data.end()), s, requests, random));

    EXPECT_GE(s.stageNumber, 1);
    EXPECT_GE(s.roundNumber, 1);
    EXPECT_LE(s.roundNumber, 3);
    // The flag must be set in round 1 and clear in rounds 2 and 3.
    EXPECT_EQ(s.bossHpReset, s.roundNumber == 1);
    EXPECT_TRUE(requests.placeBoss);
    EXPECT_GE(s.timeLeftMs, 60000);
    // Stops here on zero, as the loop below would then check nothing.
    ASSERT_GT(s.enemyCount, 0);
    for (int i = 0; i < s.enemyCount; ++i) {
      EXPECT_GE(s.enemies[i].speed, 1) << i;
      EXPECT_LE(s.enemies[i].kind, 7) << i;
    }
    // Items stand in the open area, and the three pieces are all there.
    std::set<int> kinds;
    for (int i = 0; i < s.itemCount; ++i) {
      const ItemSlot& item = s.items[i];
      kinds.insert(item.kind);
      EXPECT_TRUE(item.x >= 18 && item.x <= 380 && item.y >= 34 && item.y <= 296)
          << "item " << i << " at " << item.x << "," << item.y;
    }
    for (int piece : {5, 6, 7}) EXPECT_TRUE(kinds.count(piece)) << "piece " << piece;

    // The two pictures for the round; the scene again in bg.pkd, where the
    // story finds its backgrounds once the round is cleared.
    ASSERT_TRUE(requests.loadPictures);
    const std::string cover = "STAGEDATA\\BG\\" + requests.coverPictureName + ".png";
    const std::string reveal = "STAGEDATA\\BG\\" + requests.revealPictureName + ".png";
    EXPECT_EQ(EntryPngSize(system, PackArchive::FoldName(cover)), std::make_pair(800, 600));
    EXPECT_EQ(EntryPngSize(system, PackArchive::FoldName(reveal)), std::make_pair(800, 600));
    EXPECT_EQ(EntryPngSize(bg, PackArchive::FoldName(reveal)), std::make_pair(800, 600));
    EXPECT_NE(requests.coverPictureName, requests.revealPictureName);

    ASSERT_TRUE(requests.startMusic);
    // file_size throws when the file is missing, which fails the test as well.
    EXPECT_GT(fs::file_size(game + "/SOUND/BGM/" + s.bgmName), 10000u);
    for (int k = 0; k < 20; ++k) {
      char voice[64];
      // The folder goes by stage, not round, so the rounds of one stage share their voices: stage
      // 1 needs STAGE1\V00.WAV to V19.WAV.
      std::snprintf(voice, sizeof voice, "STAGEDATA\\VOICE\\STAGE%d\\V%02d.WAV", s.stageNumber, k);
      EXPECT_GT(system.GetSize(voice), 44) << voice;
    }
    for (const std::string& script : {s.nextScript, s.gameOverScript}) {
      // A missing script gives -1 and an empty one 0; both fail.
      EXPECT_GT(system.GetSize(PackArchive::FoldName("SCP\\" + script)), 0) << script;
    }
  }
}

}  // namespace
