#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/Encoding.h"
#include "resources/PackArchive.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

testsupport::ProcessResult Mkdemo(const std::vector<std::string>& args) {
  return testsupport::RunProcess(MKDEMO_BIN, args);
}

const char* const kArchives[] = {"system.pkd", "bg.pkd", "chr.pkd", "thumb.pkd"};

class MkdemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp.Write("src/system/CONFIG/APPDATA.TXT", "APP_TITLE テスト〜\nLOG_PREFIX t\n");
    temp.Write("src/system/SCP/start.scp", "; はじめ\r\n@bg_load demo_sky.png\n");
    temp.Write("src/system/.gitkeep", "");
    temp.Write("src/chr/raw.bin", std::string("\x00\n\xFF\n", 4));  // not text: as it is
    temp.Write("src/loose/padsetting.txt", ":PAD_NO 0\n");
    temp.Write("src/loose/SOUND/SE/beep.wav", std::string("RIFF\n\n\x00", 7));
  }

  std::string Entry(const std::string& game, const std::string& archive, const std::string& name) {
    PackArchive pack;
    std::vector<uint8_t> data;
    if (!pack.Open(game + "/" + archive) || !pack.ReadAll(text::Utf8ToSjis(name), &data)) {
      return "<missing>";
    }
    return std::string(data.begin(), data.end());
  }

  testsupport::TempDir temp;
  const std::string src = temp / "src";
};

TEST_F(MkdemoTest, BuildsTheGameDirectory) {
  const std::string game = temp / "game";
  const testsupport::ProcessResult r = Mkdemo({src, game});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  EXPECT_EQ(Entry(game, "system.pkd", "CONFIG\\APPDATA.TXT"),
            "APP_TITLE \x83\x65\x83\x58\x83\x67\x81\x60\r\nLOG_PREFIX t\r\n");
  EXPECT_EQ(Entry(game, "system.pkd", "SCP\\start.scp"),
            "; \x82\xCD\x82\xB6\x82\xDF\r\n@bg_load demo_sky.png\r\n");
  EXPECT_EQ(Entry(game, "chr.pkd", "raw.bin"), std::string("\x00\n\xFF\n", 4));
  PackArchive system;
  ASSERT_TRUE(system.Open(game + "/system.pkd"));
  EXPECT_EQ(system.GetSize(".gitkeep"), -1);  // dot-files stay out

  // The drawn background: an 800 x 600 PNG.
  const std::string sky = Entry(game, "bg.pkd", "BG\\demo_sky.png");
  ASSERT_GT(sky.size(), 24u);
  EXPECT_EQ(sky.substr(0, 8), "\x89PNG\r\n\x1A\n");
  EXPECT_EQ(sky.substr(16, 8), std::string("\0\0\x03\x20\0\0\x02\x58", 8));

  EXPECT_EQ(testsupport::ReadWholeFile(game + "/padsetting.txt"), ":PAD_NO 0\r\n");
  EXPECT_EQ(testsupport::ReadWholeFile(game + "/SOUND/SE/beep.wav"),
            std::string("RIFF\n\n\x00", 7));
  EXPECT_TRUE(fs::exists(game + "/thumb.pkd"));
}

TEST_F(MkdemoTest, SameSourcesGiveTheSameBytes) {
  const std::string a = temp / "a", b = temp / "b";
  ASSERT_EQ(Mkdemo({src, a}).exitCode, 0);
  ASSERT_EQ(Mkdemo({src, b}).exitCode, 0);
  for (const char* archive : kArchives) {
    const std::string first = testsupport::ReadWholeFile(a + "/" + archive);
    EXPECT_FALSE(first.empty()) << archive;
    EXPECT_EQ(first, testsupport::ReadWholeFile(b + "/" + archive)) << archive;
  }
}

TEST_F(MkdemoTest, UnconvertibleCharacterFailsAndKeepsTheLastBuild) {
  const std::string game = temp / "game";
  ASSERT_EQ(Mkdemo({src, game}).exitCode, 0);
  const std::string before = testsupport::ReadWholeFile(game + "/system.pkd");

  temp.Write("src/system/SCP/start.scp", "; はじめ\n「ハート❤」\n");
  temp.Write("src/loose/padsetting.txt", ":PAD_NO 1\n");
  const testsupport::ProcessResult r = Mkdemo({src, game});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("start.scp:2:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("U+2764"), std::string::npos) << r.err;
  EXPECT_EQ(testsupport::ReadWholeFile(game + "/system.pkd"), before);
  EXPECT_EQ(testsupport::ReadWholeFile(game + "/padsetting.txt"), ":PAD_NO 0\r\n");
}

TEST_F(MkdemoTest, BadSourcesAndUsage) {
  temp.Write("src/bg/BG/Sky.png", "x");
  temp.Write("src/bg/BG/SKY.PNG", "y");
  testsupport::ProcessResult r = Mkdemo({src, temp / "game"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("differ only in the case"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(temp / "game"));

  r = Mkdemo({temp / "no-such-folder", temp / "game"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no-such-folder"), std::string::npos) << r.err;

  EXPECT_EQ(Mkdemo({}).exitCode, 2);
  EXPECT_EQ(Mkdemo({src}).exitCode, 2);
  EXPECT_EQ(Mkdemo({"--help"}).exitCode, 0);
}

}  // namespace
