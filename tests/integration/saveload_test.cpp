// Saving and loading through the real program, headless with 16 ms frames:
// a save in a slot of page 2, a new run that loads it, the slot file's
// bytes and thumbnail, and the files and answers that must save or load
// nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/Encoding.h"
#include "resources/CSCRIPT.h"
#include "saved/SaveRecord.h"
#include "support/DemoGame.h"
#include "support/GameDir.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::ReadWholeFile;
using testsupport::TempDir;

// The scene that is saved: a background, a character, music, a one-shot and
// a looping effect, variables, a comment, and two messages, the second by a
// speaker with a name plate.
constexpr const char* kSavedScene =
    "@def_text\n{\n1 ミナト FFF0 on\n}\n@textwindow_fast show\n"
    "@bg_load BG\\demo_harbour.png\n@bg_change 0\n"
    "@chr_load B,CHR\\minato_1.png\n@chr_setpos B,2\n@chr_swap_screen B\n@chr_show B\n"
    "@bgm_play daily.ogg\n@se_load 1,chime.wav\n@se_play 1\n@se_load 2,wind.wav\n@se_loop 2\n"
    "$[100] = 77\n$[3] = 33\n$FAV[1] = 11\n@SET_COMMENT 港の夕暮れ\n"
    "@text,0\n{\n港に着いた。\n}\n"
    "@text,1\n{\n二つ目。\n}\n"
    "$[100]++\n$[3]++\n$FAV[1]++\n@wait 100000\n";

// Another day, with nothing of the saved scene.
constexpr const char* kOtherScene =
    "@textwindow_fast show\n@bg_load BG\\demo_sky.png\n@bg_change 0\n"
    "@text,0\n{\n別の日。\n}\n@wait 100000\n";

std::string Frame(int f, const char* what) {
  std::string line = std::to_string(f);
  line += ' ';
  line += what;
  line += '\n';
  return line;
}

std::string Mouse(int f, int x, int y) {
  std::string what = "mouse ";
  what += std::to_string(x);
  what += ' ';
  what += std::to_string(y);
  return Frame(f, what.c_str());
}

// A left click at (x, y) in frame f.
std::string Click(int f, int x, int y) {
  return Mouse(f, x, y) + Frame(f, "button 0 down") + Frame(f + 1, "button 0 up");
}

// A key pressed in frame f.
std::string Key(int f, const char* code) {
  std::string down = "key ";
  down += code;
  std::string up = down;
  down += " down";
  up += " up";
  return Frame(f, down.c_str()) + Frame(f + 1, up.c_str());
}

int32_t Le32(const std::string& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    d = std::max(
        d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return d;
}

// Rows [top, bottom) of two pictures that differ by more than `tolerance`.
int DifferingPixels(const Picture& a, const Picture& b, int top, int bottom, int tolerance = 0) {
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < 800; ++x) n += Distance(a.At(x, y), b.At(x, y)) > tolerance;
  }
  return n;
}

// Dark ink in the rectangle: the slot list's black text.
int DarkPixels(const Picture& p, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const uint32_t c = p.At(x, y);
      n += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 150;
    }
  }
  return n;
}

class SaveLoadRun : public ::testing::Test {
 protected:
  // The demo game under a title of this test's own, with the scripts.
  void MakeGame(const std::string& title,
                const std::vector<std::pair<std::string, std::string>>& scripts) {
    std::vector<std::pair<std::string, std::string>> extra;
    for (const auto& [name, utf8] : scripts) {
      extra.emplace_back("SCP\\" + name, testsupport::GameText(utf8));
    }
    ASSERT_TRUE(testsupport::CopyDemoGame(game, title, extra)) << "the demo is not built";
    std::string record(16, '\0');
    record[0] = 1;  // windowed
    record[4] = 7;  // text speed: all at once
    dir.Write("game/system.dat", record);
  }

  ProcessResult Run(const std::string& script, int frames, const std::string& input,
                    const std::vector<int>& shots, const std::string& wav = "") {
    std::vector<std::string> args = {
        "--game-dir",     game,   "--headless", "--log-stderr",        "--fixed-frame-ms", "16",
        "--start-script", script, "--frames",   std::to_string(frames)};
    for (int f : shots) {
      std::string shot = std::to_string(f);
      shot += ':';
      shot += ShotPath(f);
      args.push_back("--screenshot");
      args.push_back(shot);
    }
    dir.Write("input.txt", input);
    args.push_back("--input");
    args.push_back(dir / "input.txt");
    if (!wav.empty()) {
      args.push_back("--audio-capture");
      args.push_back(wav);
    }
    return testsupport::RunProcess(ZONAR_BIN, args);
  }

  std::string ShotPath(int frame) const {
    std::string name = "f";
    name += std::to_string(frame);
    name += ".png";
    return dir / name;
  }
  Picture Shot(int frame) {
    Picture p;
    EXPECT_TRUE(testsupport::ReadPng(ShotPath(frame), &p)) << frame;
    if (p.argb.empty()) p.argb.assign(800 * 600, 0), p.width = 800, p.height = 600;
    return p;
  }
  std::string SaveFile(const std::string& name) const {
    return ReadWholeFile(game + "/SAVE/" + name);
  }

  TempDir dir;
  const std::string game = dir / "game";
};

// Frames of the save run: the second message shows at 45, the save screen
// opens at 55, page 2 is chosen at 65 and its third cell (slot 7) at 75.
constexpr int kGameShot = 45;

TEST_F(SaveLoadRun, SaveOnPageTwoQuitStartAgainAndLoad) {
  MakeGame("セーブとロード", {{"special91.scp", kSavedScene}, {"special92.scp", kOtherScene}});
  std::string input = Mouse(0, 400, 300) + Click(30, 400, 300) + Key(55, "0x02") +
                      Click(65, 612, 520) + Click(75, 120, 300);
  ProcessResult r = Run("special91.scp", 100, input, {kGameShot, 90});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture game1 = Shot(kGameShot);

  // The slot file.
  const std::string slot = SaveFile("7.dat");
  ASSERT_EQ(slot.size(), 6656u);
  EXPECT_EQ(Le32(slot, 0), 1000);
  EXPECT_STREQ(slot.c_str() + 4, "SCP\\special91.scp");
  CSCRIPT tokens;
  ASSERT_TRUE(tokens.LoadFromText("t", testsupport::GameText(kSavedScene)));
  const int resume = Le32(slot, 68);
  EXPECT_NE(tokens.TokenAt(resume).find("@text,1"), std::string::npos) << resume;
  EXPECT_EQ(std::string(slot.c_str() + 6137), text::Utf8ToSjis("港の夕暮れ"));
  EXPECT_EQ(Le32(slot, 6224), 77);          // $[100]
  EXPECT_EQ(Le32(slot, 6236 + 3 * 4), 33);  // $[3]
  EXPECT_EQ(Le32(slot, 6200 + 1 * 4), 11);  // $FAV[1]
  EXPECT_EQ(Le32(slot, 6636), 0);           // score
  EXPECT_EQ(Le32(slot, 6640), 0);           // round
  EXPECT_EQ(Le32(slot, 6644), 0);           // boss HP
  EXPECT_EQ(Le32(slot, 6648), 6);           // lives
  // The thumbnail: the game's picture, top row first, every fifth pixel.
  const std::string bmp = SaveFile("7.bmp");
  ASSERT_EQ(bmp.size(), 57u + 160 * 120 * 4);
  for (int j : {2, 40, 80}) {
    for (int i : {5, 60, 120}) {
      const size_t at = 57 + (static_cast<size_t>(j) * 160 + i) * 4;
      const uint32_t bgr = static_cast<uint8_t>(bmp[at]) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
                           static_cast<uint8_t>(bmp[at + 2]) << 16;
      EXPECT_EQ(bgr, game1.At(5 * i, 5 * j) & 0xFFFFFF) << i << "," << j;
    }
  }

  // A new run of another scene loads slot 7 from page 2.
  input = Mouse(0, 400, 300) + Key(30, "0x03") + Click(40, 612, 520) + Click(60, 120, 300) +
          Key(85, "0xC9") + Click(100, 400, 300);
  const std::string wav = dir / "load.wav";
  r = Run("special92.scp", 120, input, {25, 50, 80, 95}, wav);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture before = Shot(25), list = Shot(50), loaded = Shot(80), paged = Shot(95);
  EXPECT_GT(DifferingPixels(before, game1, 0, 440, 8), 10000);  // another picture before
  // Pictures, the character and the name plate as they were when saved.
  EXPECT_EQ(DifferingPixels(loaded, game1, 0, 444, 2), 0);
  // The list shows the thumbnail upright beside the date lines: the date,
  // the time, an empty line, the comment.
  for (int j : {2, 40, 80}) {
    for (int i : {5, 60, 120}) {
      EXPECT_LE(Distance(list.At(53 + i, 279 + j), game1.At(5 * i, 5 * j)), 2) << i << "," << j;
    }
  }
  const int textLeft = 53 + 169, textTop = 279 + 9;
  EXPECT_GT(DarkPixels(list, textLeft, textTop, textLeft + 150, textTop + 16), 20);
  EXPECT_GT(DarkPixels(list, textLeft, textTop + 16, textLeft + 150, textTop + 32), 20);
  EXPECT_EQ(DarkPixels(list, textLeft, textTop + 32, textLeft + 150, textTop + 48), 0);
  EXPECT_GT(DarkPixels(list, textLeft, textTop + 48, textLeft + 150, textTop + 64), 20);
  // The backlog was emptied: Page Up opens nothing.
  EXPECT_EQ(DifferingPixels(paged, loaded, 560, 600), 0);

  // Music and the looping effect again, the one-shot effect not.
  EXPECT_NE(r.err.find("restored music: daily.ogg"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("restored looping effect 2: SOUND\\SE\\wind.wav"), std::string::npos);
  EXPECT_EQ(r.err.find("restored looping effect 1"), std::string::npos);
  // Heard: silence before the load, sound after it.
  const std::string heard = ReadWholeFile(wav);
  const size_t perFrame = 44100 * 16 / 1000 * 4;
  ASSERT_GT(heard.size(), 44 + 110 * perFrame);
  const auto silent = [&](int from, int to) {
    return heard.find_first_not_of('\0', 44 + from * perFrame) >= 44 + to * perFrame;
  };
  EXPECT_TRUE(silent(0, 55));
  EXPECT_FALSE(silent(70, 110));
  // The variables, as the saved scene goes on after a click.
  for (const char* change : {"$[100] (77) -> (78)", "$[3] (33) -> (34)", "$FAV[1] (11) -> (12)"}) {
    EXPECT_NE(r.err.find(change), std::string::npos) << change;
  }
}

// A record as another program or an old version left it.
std::string RecordFile(int32_t version, const char* script, int32_t var100) {
  SaveRecord r = EmptySaveRecord();
  r.version = version;
  StoreRecordText(r.scriptName, script);
  r.localVar100 = var100;
  StoreRecordText(r.saveComment, "old");
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// A 160 x 120 thumbnail of one colour in the game's BMP layout.
std::string SolidBmp(uint32_t rgb) {
  std::string b(57 + 160 * 120 * 4, '\0');
  b[0] = 'B';
  b[1] = 'M';
  const auto put32 = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>(v >> (8 * k));
  };
  put32(2, static_cast<uint32_t>(b.size()) - 3);
  put32(10, 57);
  put32(14, 40);
  put32(18, 160);
  put32(22, 120);
  b[26] = 1;
  b[28] = 32;
  for (size_t p = 57; p < b.size(); p += 4) put32(p, rgb | 0xFF000000u);
  return b;
}

TEST_F(SaveLoadRun, SlotsThatMustNotLoadOrBeOverwritten) {
  MakeGame("壊れた枠", {{"special93.scp", kOtherScene}});
  const std::string slots = game + "/SAVE/";
  dir.Write("game/SAVE/0.dat", RecordFile(999, "SCP\\special93.scp", 1));  // another version
  dir.Write("game/SAVE/0.bmp", SolidBmp(0x00FF00));
  dir.Write("game/SAVE/1.dat", RecordFile(1000, "SCP\\special93.scp", 2));  // no thumbnail
  const std::string old2 = RecordFile(1000, "SCP\\special93.scp", 3);
  const std::string old3 = RecordFile(1000, "SCP\\special93.scp", 4);
  dir.Write("game/SAVE/2.dat", old2);
  dir.Write("game/SAVE/3.dat", old3);
  // Nowhere to write slot 2's new files (this stops even a user with
  // rights to every folder).
  ASSERT_EQ(mkdir((slots + "2.dat.tmp").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((slots + "2.bmp.tmp").c_str(), 0755), 0);

  // Slot 0 is cell 0 of page 1, slot 2 cell 2, slot 3 cell 3.
  const std::string play = Mouse(0, 400, 300) + Key(20, "0x03") +       // the load screen
                           Mouse(26, 120, 200) + Click(30, 120, 200) +  // slot 0: another version
                           Frame(45, "button 1 down") +
                           Frame(46, "button 1 up") +  // back to the story
                           Key(55, "0x02") +           // the save screen
                           Click(62, 120, 300) +       // slot 2, used: the question
                           Click(70, 300, 340) +       // Yes: the write fails
                           Click(82, 470, 300) +       // slot 3, used: the question
                           Key(86, "0x01") +           // Escape: No
                           Click(95, 60, 570) +        // the check off
                           Click(102, 470, 300);       // slot 3 again: saved at once
  const ProcessResult r = Run("special93.scp", 115, play, {25, 28, 40, 60, 66, 78, 84, 90, 110});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string log = r.err;

  // The load screen: slot 0 without its picture, slot 1 present but blank.
  const Picture list = Shot(25);
  EXPECT_GT(Distance(list.At(130, 200), 0x00FF00), 100);                     // not the file's green
  EXPECT_EQ(list.At(430, 200) & 0xFFFFFF, 0u);                               // blank picture
  EXPECT_GT(DarkPixels(list, 407 + 169, 144 + 9, 407 + 319, 144 + 25), 20);  // its date
  // Loading slot 0 does nothing but log.
  EXPECT_NE(log.find("Savedata version info is Different this version."), std::string::npos);
  EXPECT_EQ(DifferingPixels(Shot(40), Shot(28), 0, 600), 0);

  // The failed write: logged, the screen still open, the old slot intact.
  EXPECT_NE(Shot(66).At(400, 300), Shot(78).At(400, 300));  // the question, then gone
  EXPECT_NE(log.find("[CADV::SaveLoad_Flip : 0] スクリーンキャプチャ画像の保存に失敗しました。"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("SAVE\\2.dat could not be written"), std::string::npos);
  EXPECT_EQ(DifferingPixels(Shot(78), Shot(60), 0, 120), 0);  // the save screen's heading
  EXPECT_EQ(SaveFile("2.dat"), old2);
  // Escape answered No; with the check off the next choice saved at once.
  EXPECT_NE(Shot(84).At(400, 300), Shot(90).At(400, 300));
  const std::string saved3 = SaveFile("3.dat");
  ASSERT_EQ(saved3.size(), 6656u);
  EXPECT_NE(saved3, old3);
  EXPECT_EQ(Le32(saved3, 6224), 0);
  EXPECT_EQ(Shot(90).At(400, 300), Shot(110).At(400, 300));  // no question that time
}

}  // namespace
