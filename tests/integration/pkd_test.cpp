/*
 * Runs the pkd command line tool as a separate process on files in a temporary folder and judges
 * it by exit code, output and the files it leaves. A round trip checks packing, listing and
 * unpacking against exact bytes, and the other tests check what is refused. Exit code 2 stands for
 * wrong usage and 1 for a command that could not be carried out. PackArchive and WritePackArchive
 * are also called directly, to look up a packed name and to build archives with names that lead
 * outside the target folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text/Encoding.h"
#include "resources/PackArchive.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

testsupport::ProcessResult Pkd(const std::vector<std::string>& args) {
  return testsupport::RunProcess(PKD_BIN, args);
}

// The stream is a temporary, closed at the end of its statement, so the tool finds the file
// complete.
void WriteFile(const fs::path& p, const std::string& data) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << data;
}

// A file that can't be opened reads as empty, so the tests assert the tool's exit code before they
// compare contents.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PkdTest : public ::testing::Test {
 protected:
  testsupport::TempDir temp;
  // Must stay below temp: members are initialised in order of declaration.
  const fs::path root{temp.path()};
};

TEST_F(PkdTest, PackListUnpackRoundTrip) {
  std::string binary;
  // Every byte value twice, so that a zero byte or a line ending changed on the way would show.
  for (int i = 0; i < 512; ++i) binary += static_cast<char>(i);
  const fs::path src = root / "src";
  WriteFile(src / "SCP" / "サブ" / "表示.scp", "@bg_load x\r\n");
  WriteFile(src / "CONFIG" / "APPDATA.TXT", "APP_TITLE t\r\n");
  WriteFile(src / "bin.dat", binary);
  WriteFile(src / "empty", "");

  ASSERT_EQ(Pkd({"pack", root / "a.pkd", src}).exitCode, 0);
  // Four entries put the first contents at 8 + 4 x 136 = 552; each offset then adds the size
  // before it: 552 + 13 = 565, 565 + 12 = 577, 577 + 512 = 1089.
  const testsupport::ProcessResult list = Pkd({"list", root / "a.pkd"});
  EXPECT_EQ(list.exitCode, 0);
  // Byte order of the code page 932 names; offsets follow the directory.
  EXPECT_EQ(list.out,
            "CONFIG\\APPDATA.TXT\t13\t552\n"
            "SCP\\サブ\\表示.scp\t12\t565\n"
            "bin.dat\t512\t577\n"
            "empty\t0\t1089\n");

  PackArchive archive;
  ASSERT_TRUE(archive.Open((root / "a.pkd").string()));
  // The lookup ignores the case of ASCII letters, but the name must be in code page 932.
  EXPECT_EQ(archive.GetSize(text::Utf8ToSjis("scp\\サブ\\表示.SCP")), 12);

  ASSERT_EQ(Pkd({"unpack", root / "a.pkd", root / "out"}).exitCode, 0);
  EXPECT_EQ(ReadFile(root / "out" / "SCP" / "サブ" / "表示.scp"), "@bg_load x\r\n");
  EXPECT_EQ(ReadFile(root / "out" / "bin.dat"), binary);
  EXPECT_TRUE(fs::exists(root / "out" / "empty"));

  // The same folder packs to the same bytes.
  ASSERT_EQ(Pkd({"pack", root / "b.pkd", root / "out"}).exitCode, 0);
  EXPECT_EQ(ReadFile(root / "a.pkd"), ReadFile(root / "b.pkd"));
}

TEST_F(PkdTest, BadUsageExitsWithTwo) {
  const std::vector<std::vector<std::string>> bad = {{},
                                                     {"pack"},
                                                     {"pack", "x.pkd"},
                                                     {"unpack", "x.pkd"},
                                                     {"list"},
                                                     {"frobnicate", "a", "b"},
                                                     {"list", "a", "b"}};
  for (const auto& args : bad) {
    const testsupport::ProcessResult r = Pkd(args);
    EXPECT_EQ(r.exitCode, 2) << args.size();
    EXPECT_NE(r.err.find("usage"), std::string::npos);
  }
  const testsupport::ProcessResult help = Pkd({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage"), std::string::npos);
}

TEST_F(PkdTest, PackRefusesWhatTheFormatCannotHold) {
  WriteFile(root / "long" / std::string(128, 'n'), "x");
  EXPECT_EQ(Pkd({"pack", root / "l.pkd", root / "long"}).exitCode, 1);
  WriteFile(root / "case" / "a.txt", "1");
  // Needs a file system that tells case apart; otherwise this would overwrite a.txt and leave
  // nothing to refuse.
  WriteFile(root / "case" / "A.TXT", "2");
  EXPECT_EQ(Pkd({"pack", root / "c.pkd", root / "case"}).exitCode, 1);
  WriteFile(root / "emoji" / "\xF0\x9F\x98\x80.txt", "x");
  EXPECT_EQ(Pkd({"pack", root / "e.pkd", root / "emoji"}).exitCode, 1);
  EXPECT_EQ(Pkd({"pack", root / "m.pkd", root / "missing"}).exitCode, 1);
}

TEST_F(PkdTest, DamagedOrHostileArchivesFail) {
  WriteFile(root / "src" / "a.txt", std::string(100, 'a'));
  WriteFile(root / "src" / "b.txt", std::string(100, 'b'));
  ASSERT_EQ(Pkd({"pack", root / "a.pkd", root / "src"}).exitCode, 0);

  const std::string whole = ReadFile(root / "a.pkd");
  WriteFile(root / "cut.pkd", whole.substr(0, whole.size() - 10));  // contents cut
  // The header, the first entry and 20 bytes of the second.
  WriteFile(root / "dir.pkd", whole.substr(0, 8 + 136 + 20));       // directory cut
  WriteFile(root / "text.pkd", "not an archive");
  for (const char* name : {"cut.pkd", "dir.pkd", "text.pkd", "missing.pkd"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Pkd({"list", root / name}).exitCode, 1);
    EXPECT_EQ(Pkd({"unpack", root / name, root / "out"}).exitCode, 1);
  }
  EXPECT_FALSE(fs::exists(root / "out"));

  // The good entry comes first, so a missing "in" folder shows that a bad name stops the unpacking
  // before anything is written.
  for (const char* evil :
       {"..\\escape.txt", "SCP\\..\\..\\escape.txt", "\\abs.txt", "/abs.txt", "C:\\drive.txt"}) {
    SCOPED_TRACE(evil);
    std::string error;
    ASSERT_TRUE(
        WritePackArchive((root / "evil.pkd").string(), {{"ok.txt", {'o'}}, {evil, {'x'}}}, &error));
    EXPECT_EQ(Pkd({"unpack", root / "evil.pkd", root / "in" / "out"}).exitCode, 1);
    EXPECT_FALSE(fs::exists(root / "in"));
    EXPECT_FALSE(fs::exists(root / "escape.txt"));
  }
}

}  // namespace
