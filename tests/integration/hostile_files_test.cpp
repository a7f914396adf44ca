// Game folders with hostile files in them: links that lead out of the
// folder, FIFOs, devices, folders and huge files under the names the game
// reads and writes, and scripts that name files outside. The program must
// end or go on as it would for a missing or damaged file, within a bounded
// time, touch nothing outside the folder and say what was wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/Log.h"
#include "support/GameDir.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::ProcessResult;
using testsupport::ReadWholeFile;
using testsupport::TempDir;

enum class Kind { LinkOutside, Fifo, DevZero, Folder, Huge };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::LinkOutside: return "link outside";
    case Kind::Fifo: return "FIFO";
    case Kind::DevZero: return "link to /dev/zero";
    case Kind::Folder: return "folder";
    case Kind::Huge: return "100 MB file";
  }
  return "?";
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A game folder and, beside it, a folder whose files must survive the run.
struct Folders {
  TempDir gameDir, outsideDir;
  std::string game = gameDir.path();
  std::string outside = outsideDir.path();
  // The outside folder as a script names it from "SOUND\SE\" and the like.
  std::string fromSound = "..\\..\\..\\" + std::filesystem::path(outside).filename().string();
  // A file outside with known bytes; the link planted for `name` leads there.
  std::string Victim(const std::string& name) const {
    const std::string path = outside + "/" + name;
    WriteFile(path, "precious bytes of " + name);
    return path;
  }
  void Plant(const std::string& name, Kind kind) const {
    const std::string path = game + "/" + name;
    std::filesystem::remove_all(path);
    switch (kind) {
      case Kind::LinkOutside: ASSERT_EQ(::symlink(Victim(name).c_str(), path.c_str()), 0); break;
      case Kind::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
      case Kind::DevZero: ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); break;
      case Kind::Folder: std::filesystem::create_directories(path); break;
      case Kind::Huge:
        WriteFile(path, "");
        ASSERT_EQ(::truncate(path.c_str(), 100 << 20), 0);
        break;
    }
  }
};

struct Stamp {
  std::string bytes;
  timespec mtime{};
};

// What every file outside holds now, to compare after the run.
std::vector<std::pair<std::string, Stamp>> StampOutside(const std::string& outside) {
  std::vector<std::pair<std::string, Stamp>> all;
  for (const auto& e : std::filesystem::directory_iterator(outside)) {
    if (!e.is_regular_file()) continue;
    struct stat st {};
    ::stat(e.path().c_str(), &st);
    all.push_back({e.path().string(), {ReadWholeFile(e.path().string()), st.st_mtim}});
  }
  return all;
}

void ExpectUntouched(const std::vector<std::pair<std::string, Stamp>>& before,
                     const std::string& outside) {
  for (const auto& [path, stamp] : before) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(ReadWholeFile(path), stamp.bytes) << path;
    EXPECT_EQ(st.st_mtim.tv_sec, stamp.mtime.tv_sec) << path;
    EXPECT_EQ(st.st_mtim.tv_nsec, stamp.mtime.tv_nsec) << path;
  }
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(outside)) files += e.is_regular_file();
  EXPECT_EQ(files, before.size()) << "a file was created outside the game folder";
}

ProcessResult RunGame(const Folders& s, int frames, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {
      "--game-dir",       s.game, "--headless", "--log-stderr",
      "--fixed-frame-ms", "16",   "--frames",   std::to_string(frames)};
  args.insert(args.end(), extra.begin(), extra.end());
  // Twenty seconds is far beyond any of these runs: a kill means a hang.
  return testsupport::RunProcess(ZONAR_BIN, args, {}, 20000);
}

std::string StoryGame(const Folders& s, const std::string& scriptUtf8) {
  testsupport::WriteMinimalGame(s.gameDir, "敵意",
                                {{"SCP\\start.scp", testsupport::GameText(scriptUtf8)}});
  return "start.scp";
}

TEST(HostileFiles, FilesTheGameReadsAreRefusedOrBoundedNeverHang) {
  struct Case {
    const char* name;
    int exitCode;         // 255: start-up ends as for a missing file
    const char* message;  // on stderr: the box or the log line, "" for none
  };
  const Case cases[] = {
      {"system.pkd", 255, "system.pkd not found. Initialize failed."},
      {"bg.pkd", 255, "bg.pkd not found. Initialize failed."},
      {"chr.pkd", 255, "chr.pkd not found. Initialize failed."},
      {"thumb.pkd", 255, "thumb.pkd not found. Initialize failed."},
      {"padsetting.txt", 255, "padsetting.txt not found. Initialize failed."},
      {"system.dat", 0, ""},
      {"data.dat", 0, ""},
      {"text.dat", 0, ""},
  };
  for (const Case& c : cases) {
    for (Kind kind : {Kind::LinkOutside, Kind::Fifo, Kind::DevZero, Kind::Folder, Kind::Huge}) {
      SCOPED_TRACE(std::string(c.name) + " as " + KindName(kind));
      Folders s;
      StoryGame(s, "@wait 1\n");
      s.Plant(c.name, kind);
      const auto before = StampOutside(s.outside);
      const ProcessResult r = RunGame(s, 3, {"--start-script", "start.scp"});
      ASSERT_NE(r.exitCode, -1000) << "hung";
      ExpectUntouched(before, s.outside);

      const std::string name = c.name;
      const bool regular = kind == Kind::LinkOutside || kind == Kind::Huge;
      // A padsetting.txt that is a regular file is read (its first MiB).
      const int expected = (name == "padsetting.txt" && regular) ? 0 : c.exitCode;
      EXPECT_EQ(r.exitCode, expected) << r.err;
      if (expected == 255) {
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      }
      // The log says what was actually wrong, naming the file.
      std::string problem;
      if (!regular) {
        problem = name + ": not a regular file";
      } else if (name.ends_with(".pkd")) {
        problem = name + ": damaged header: it does not start with PACK";
      } else if (kind == Kind::Huge && (name == "padsetting.txt" || name == "text.dat")) {
        problem = name + ": larger than";
      }
      if (!problem.empty()) {
        EXPECT_NE(r.err.find(problem), std::string::npos) << r.err;
      }
      // system.dat is written at start-up when it could not be read: a
      // regular file of its own now, never written through the link.
      if (name == "system.dat" && kind != Kind::Folder && !regular) {
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::filesystem::symlink_status(s.game + "/" + name)));
      }
    }
  }
}

// Every file the game creates, planted as a link out of the folder and then
// as a FIFO: the writes replace the planted entries or are refused, and
// nothing outside changes.
TEST(HostileFiles, FilesTheGameWritesCannotBeRedirected) {
  // A system variable, a memories flag and a return to the title write
  // system.dat, data.dat and text.dat; S and W held write the exit log.
  const std::string script = "$SYS[0]++\n@OMOIDE_FLAG_SET 1\n@QUIT_TO_OP\n";
  const std::string log = ExitLogFileName(os::GetLocalTime());
  const std::vector<std::string> names = {
      "system.dat", "data.dat", "text.dat", "system.dat.tmp", "data.dat.tmp", "text.dat.tmp", log};
  for (Kind kind : {Kind::LinkOutside, Kind::Fifo}) {
    SCOPED_TRACE(KindName(kind));
    Folders s;
    StoryGame(s, script);
    for (const std::string& name : names) s.Plant(name, kind);
    const auto before = StampOutside(s.outside);
    WriteFile(s.gameDir / "input.txt", "0 key 0x1F down\n0 key 0x11 down\n");
    const ProcessResult r =
        RunGame(s, 20, {"--start-script", "start.scp", "--input", s.gameDir / "input.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectUntouched(before, s.outside);
    const auto size = [&](const std::string& name) {
      const auto st = std::filesystem::symlink_status(s.game + "/" + name);
      return std::filesystem::is_regular_file(st) ? std::filesystem::file_size(s.game + "/" + name)
                                                  : uintmax_t{999999};
    };
    EXPECT_EQ(size("system.dat"), 300u);
    EXPECT_EQ(size("data.dat"), 120u);
    EXPECT_EQ(size("text.dat") % 36, 0u);
    EXPECT_EQ(ReadWholeFile(s.game + "/data.dat")[60], 1);  // the memories flag
    for (const char* temp : {"system.dat.tmp", "data.dat.tmp", "text.dat.tmp"}) {
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(s.game + "/" + temp)))
          << temp;
    }
    // The exit log is never written through what was planted in its place.
    const auto logStatus = std::filesystem::symlink_status(s.game + "/" + log);
    EXPECT_EQ(logStatus.type(), kind == Kind::LinkOutside ? std::filesystem::file_type::symlink
                                                          : std::filesystem::file_type::fifo);
  }
}

TEST(HostileFiles, ScriptNamesThatLeaveTheFolderAreRefused) {
  Folders s;
  // FIFOs as witnesses: opening one for reading would hang the program.
  for (const char* fifo : {"/fifo.wav", "/fifo.ogg"}) {
    ASSERT_EQ(::mkfifo((s.outside + fifo).c_str(), 0600), 0);
  }
  std::filesystem::create_directories(s.game + "/SOUND/BGM");
  std::filesystem::create_directories(s.game + "/SOUND/SE");
  ASSERT_EQ(::mkfifo((s.game + "/SOUND/BGM/inside.ogg").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((s.game + "/SOUND/SE/inside.wav").c_str(), 0600), 0);
  const std::string out = s.fromSound;
  std::string slashed = out;
  for (char& c : slashed) c = c == '\\' ? '/' : c;
  StoryGame(s, "@se_load 0," + out +
                   "\\fifo.wav\n"
                   "@se_load 1," +
                   slashed +
                   "/fifo.wav\n"
                   "@bgm_play " +
                   out +
                   "\\fifo.ogg\n"
                   "@se_load 2,inside.wav\n"
                   "@bgm_play inside.ogg\n"
                   "@textwindow_fast show\n"
                   "@text,0," +
                   out +
                   "\\fifo\n{\nあ\n},nowait\n"
                   "@wait 1\n");
  const ProcessResult r = RunGame(s, 10, {"--start-script", "start.scp"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const std::string& name :
       {"SOUND\\SE\\" + out + "\\fifo.wav", "SOUND\\SE\\" + slashed + "/fifo.wav",
        "SOUND\\BGM\\" + out + "\\fifo.ogg", "SOUND\\VOICE\\" + out + "\\fifo.ogg"}) {
    EXPECT_NE(r.err.find("refused the file name \"" + name + "\""), std::string::npos)
        << name << "\n"
        << r.err;
  }
  // FIFOs inside the folder are no sounds either, and do not block.
  EXPECT_NE(r.err.find("SOUND\\SE\\inside.wav: not a regular file"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("@bgm_play failed. inside.ogg"), std::string::npos) << r.err;
}

TEST(HostileFiles, ALoopingScriptKeepsTheLogWithinItsBudget) {
  Folders s;
  StoryGame(s, "loop:\n$[1]++\n@jump *loop\n");
  WriteFile(s.gameDir / "input.txt", "0 key 0x1F down\n0 key 0x11 down\n");
  // Thousands of lines a frame: without the budget some hundred MB.
  const ProcessResult r = testsupport::RunProcess(
      ZONAR_BIN,
      {"--game-dir", s.game, "--headless", "--fixed-frame-ms", "16", "--frames", "120",
       "--start-script", "start.scp", "--input", s.gameDir / "input.txt"},
      {}, 60000);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string log = ReadWholeFile(s.game + "/" + ExitLogFileName(os::GetLocalTime()));
  EXPECT_LT(log.size(), kLogBudgetBytes + kLogBudgetBytes / 8);
  EXPECT_GT(log.size(), kLogBudgetBytes / 4);
  EXPECT_NE(log.find("older lines were dropped to keep the log within 1024 KiB"),
            std::string::npos);
  EXPECT_EQ(log.find("[WriteLogFile : 0] "), 0u);  // the note comes first
  EXPECT_TRUE(log.ends_with("\r\n\r\n"));          // and the newest lines are there to the end
}

TEST(HostileFiles, ADamagedSystemArchiveSaysSoAtStartUp) {
  struct Case {
    const char* what;
    int cut;              // bytes cut from the end of system.pkd; <0: keep only -cut bytes
    const char* message;  // on stderr
  } cases[] = {
      {"entries past the end", 10, "system.pkd is damaged: 1 of 2 entries cannot be read."},
      {"a short header", -4, "system.pkd: damaged header: the file has only 4 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folders s;
    testsupport::WriteMinimalGame(s.gameDir, "壊", {{"SCP\\big.scp", std::string(100, 'x')}});
    const std::string pkd = s.game + "/system.pkd";
    const auto size = std::filesystem::file_size(pkd);
    std::filesystem::resize_file(pkd, c.cut >= 0 ? size - c.cut : static_cast<uintmax_t>(-c.cut));
    const ProcessResult r = RunGame(s, 2);
    EXPECT_EQ(r.exitCode, 255) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
