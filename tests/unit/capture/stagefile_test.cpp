/*
 * Checks how stage file text becomes a settings record and a set of one-off requests. Case text
 * goes through the line-ending helper into the loader, over a record already filled with another
 * round's values, so a test can tell keys that overwrite, keys that are absent and defaults that
 * are restored. The log is shared by the whole program, so tests that count its lines clear it
 * before the read. The random generator is passed in by the caller, which lets a test fix the
 * draws or let them run on from read to read.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>

#include "capture/StageFile.h"
#include "resources/Log.h"
#include "unit/resources/TestArchive.h"

namespace {

// Stage files are CR LF text; the cases are written with "\n" alone.
std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Adds a CR before every LF, so case text must hold bare "\n"; text already in CR LF would end
    // up with two CRs a line.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// What the previous round left behind: every value differs from a fresh
// record, so a key that is not read shows as unchanged.
StageSettings PreviousRound() {
  StageSettings s;
  s.stageNumber = 9;
  s.roundNumber = 3;
  s.timeLeftMs = 42000;
  // Lives 2 and power 3 are neither the 6 nor the 0 that ROUND 1 sets, so the ROUND cases can tell
  // a reset from a value that was kept.
  s.lives = 2;
  s.powerLevel = 3;
  s.enemyCount = 1;
  // The signs 1 and -1 matter: an enemy kind that sets no direction of its own inherits them from
  // this slot, and two tests below expect to find them again.
  s.enemies[0] = {1, 1, -1, 0, 50, 60, 50, 60, 2};
  s.itemCount = 1;
  s.items[0] = {4, 10, 20, true, 7};
  s.revealPictureName = "old_reveal";
  s.bgmName = "old_bgm";
  s.nextScript = "old_next";
  s.gameOverScript = "old_over";
  // False because a file without BOSSHP must turn it to true; starting from true, that case would
  // pass even if the loader left the value alone.
  s.bossHpReset = false;
  return s;
}

// The outcome of one read. The settings start as the previous round's and are changed in place,
// while the requests start empty.
struct Read {
  bool ok = false;
  StageSettings settings = PreviousRound();
  StageRequests requests;
};

// Takes the caller's generator, so several reads can continue one sequence of draws.
Read ReadText(const std::string& text, MainRandom& random) {
  Read r;
  r.ok = LoadStageText("STAGEDATA\\test.conf", Crlf(text), r.settings, r.requests, random);
  return r;
}

// Uses a new generator for each read, so random fields in the text get the same first draws every
// time.
Read ReadText(const std::string& text) {
  MainRandom random;
  return ReadText(text, random);
}

// Counts lines, not occurrences, over everything logged since the last ClearLog.
int LogLinesContaining(const std::string& part) {
  int n = 0;
  for (const std::string& line : LogLines()) n += line.find(part) != std::string::npos ? 1 : 0;
  return n;
}

TEST(StageFile, EdgeCases) {
  struct Case {
    const char* what;
    const char* text;
    std::function<void(const Read&)> check;
  };
  // Each check gets the finished read. An ASSERT inside a check leaves only that lambda, so the
  // later cases still run.
  const Case cases[] = {
      {"value below the label", "STAGE:\n3\n",
       [](const Read& r) {
         EXPECT_EQ(r.settings.stageNumber, 3);
         EXPECT_EQ(r.settings.roundNumber, 3);  // no ROUND: kept
       }},
      {"value on the label's line is dropped", "STAGE: 3\n5\n",
       [](const Read& r) { EXPECT_EQ(r.settings.stageNumber, 5); }},
      {"blank lines before the value", "TIME:\n\n  \n90\n",
       [](const Read& r) { EXPECT_EQ(r.settings.timeLeftMs, 90000); }},
      {"label at the end of the file reads EOF", "NEXTSCP:\n",
       [](const Read& r) { EXPECT_EQ(r.settings.nextScript, "EOF"); }},
      {"kind 0 at rnd cells, speed 2", "TEKISET:\n0,rnd,rnd,2\n:ENDDATA\n",
       [](const Read& r) {
         ASSERT_EQ(r.settings.enemyCount, 1);
         const EnemySlot& e = r.settings.enemies[0];
         EXPECT_EQ(e.kind, 0);
         // The cell is 100 plus a draw modulo 200 across and 75 plus a draw modulo 150 down, hence
         // 299 and 224 as the last values.
         EXPECT_GE(e.x, 100);
         EXPECT_LE(e.x, 299);
         EXPECT_GE(e.y, 75);
         EXPECT_LE(e.y, 224);
         EXPECT_EQ(std::abs(e.dirX), 1);
         EXPECT_EQ(std::abs(e.dirY), 1);
         EXPECT_EQ(e.speed, 2);
         EXPECT_EQ(e.homeX, e.x);
         EXPECT_EQ(e.homeY, e.y);
         EXPECT_EQ(e.angleDeg, 0);
       }},
      {"kind 7 orbits below its home", "TEKISET:\n7,200,150,1,40\n:ENDDATA\n",
       [](const Read& r) {
         ASSERT_EQ(r.settings.enemyCount, 1);
         const EnemySlot& e = r.settings.enemies[0];
         EXPECT_EQ(e.kind, 7);
         EXPECT_EQ(e.homeX, 200);
         EXPECT_EQ(e.homeY, 150);
         EXPECT_EQ(e.x, 200);
         // The fifth field, 40, is the distance from home: 150 + 40 = 190. The start is straight
         // below home whatever angle is stored.
         EXPECT_EQ(e.y, 190);
         // For this kind dirY holds the orbit distance instead of a sign; only dirX is a
         // direction.
         EXPECT_EQ(e.dirY, 40);
         EXPECT_EQ(std::abs(e.dirX), 1);
         EXPECT_EQ(e.speed, 1);
         EXPECT_EQ(e.angleDeg % 10, 0);
         EXPECT_GE(e.angleDeg, 0);
         EXPECT_LT(e.angleDeg, 360);
       }},
      {"kind 3 moves vertically, kind 4 and 5 horizontally; kind 1 keeps the slot's signs",
       "TEKISET:\n1,5,6,3\n3,10,10,1\n4,10,10,1\n5,10,10,1\n:ENDDATA\n",
       [](const Read& r) {
         ASSERT_EQ(r.settings.enemyCount, 4);
         EXPECT_EQ(r.settings.enemies[0].dirX, 1);  // PreviousRound's slot 0
         EXPECT_EQ(r.settings.enemies[0].dirY, -1);
         EXPECT_EQ(r.settings.enemies[0].x, 5);
         EXPECT_EQ(r.settings.enemies[1].dirX, 0);
         EXPECT_EQ(std::abs(r.settings.enemies[1].dirY), 1);
         EXPECT_EQ(std::abs(r.settings.enemies[2].dirX), 1);
         EXPECT_EQ(r.settings.enemies[2].dirY, 0);
         EXPECT_EQ(std::abs(r.settings.enemies[3].dirX), 1);
         EXPECT_EQ(r.settings.enemies[3].dirY, 0);
       }},
      {"CONTINUE keeps the boss's HP", "BOSSHP:\nCONTINUE\n",
       [](const Read& r) { EXPECT_FALSE(r.settings.bossHpReset); }},
      {"RESET refills it", "BOSSHP:\nRESET\n",
       [](const Read& r) { EXPECT_TRUE(r.settings.bossHpReset); }},
      {"any other value refills it", "BOSSHP:\nKEEP\n",
       [](const Read& r) { EXPECT_TRUE(r.settings.bossHpReset); }},
      {"no BOSSHP refills it", "STAGE:\n1\n",
       [](const Read& r) { EXPECT_TRUE(r.settings.bossHpReset); }},
      {"list ending at the end of the file", "ITEMSET:\n1,10,20\n\n2,30,40\n",
       [](const Read& r) {
         // The blank line between the records neither ends the list nor counts as a record, and
         // the end of the text closes the list without :ENDDATA.
         ASSERT_EQ(r.settings.itemCount, 2);
         // The slot's last field was 7 in the previous round, so the 0 shows that a placed item
         // starts afresh.
         EXPECT_EQ(r.settings.items[0], (ItemSlot{1, 10, 20, true, 0}));
         EXPECT_EQ(r.settings.items[1], (ItemSlot{2, 30, 40, true, 0}));
       }},
      {"empty list", "TEKISET:\n:ENDDATA\n",
       [](const Read& r) { EXPECT_EQ(r.settings.enemyCount, 0); }},
      {"ROUND 1 gives six lives and no power", "ROUND:\n1\n",
       [](const Read& r) {
         EXPECT_EQ(r.settings.roundNumber, 1);
         EXPECT_EQ(r.settings.lives, 6);
         EXPECT_EQ(r.settings.powerLevel, 0);
       }},
      {"ROUND 2 keeps lives and power", "ROUND:\n2\n",
       [](const Read& r) {
         EXPECT_EQ(r.settings.roundNumber, 2);
         EXPECT_EQ(r.settings.lives, 2);
         EXPECT_EQ(r.settings.powerLevel, 3);
       }},
      {"BGSET names both pictures", "BGSET:\ncover01,reveal01\n",
       [](const Read& r) {
         EXPECT_TRUE(r.requests.loadPictures);
         EXPECT_EQ(r.requests.coverPictureName, "cover01");
         EXPECT_EQ(r.requests.revealPictureName, "reveal01");
         EXPECT_EQ(r.settings.revealPictureName, "reveal01");
       }},
      {"no requests without their keys", "STAGE:\n1\n",
       [](const Read& r) { EXPECT_EQ(r.requests, StageRequests{}); }},
      // Too few fields: logged and skipped, taking no slot.
      {"short enemy records", "TEKISET:\n0,1,2\n7,1,2,3\n1,10,20,3\n:ENDDATA\n",
       [](const Read& r) {
         // Kind 0 needs four fields and kind 7 five, so both short records are refused and the
         // third lands in slot 0. Each refusal logs one line with the file's path and the quoted
         // record.
         ASSERT_EQ(r.settings.enemyCount, 1);
         EXPECT_EQ(r.settings.enemies[0].x, 10);
         EXPECT_EQ(LogLinesContaining("STAGEDATA\\test.conf"), 2);
         EXPECT_EQ(LogLinesContaining("\"0,1,2\""), 1);
         EXPECT_EQ(LogLinesContaining("\"7,1,2,3\""), 1);
       }},
      {"short item record", "ITEMSET:\n1,2\n3,4,5\n:ENDDATA\n",
       [](const Read& r) {
         ASSERT_EQ(r.settings.itemCount, 1);
         EXPECT_EQ(r.settings.items[0], (ItemSlot{3, 4, 5, true, 0}));
         EXPECT_EQ(LogLinesContaining("\"1,2\""), 1);
       }},
      {"BGSET with one name", "BGSET:\nonlyone\n",
       [](const Read& r) {
         // With one name missing nothing is taken from the line: no pictures are requested and the
         // old reveal name stays.
         EXPECT_FALSE(r.requests.loadPictures);
         EXPECT_EQ(r.settings.revealPictureName, "old_reveal");
         EXPECT_EQ(LogLinesContaining("\"onlyone\""), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the line counts in a check would include what earlier cases logged.
    ClearLog();
    const Read r = ReadText(c.text);
    ASSERT_TRUE(r.ok);
    c.check(r);
  }
  ClearLog();
}

// Many draws of one generator: every cell in range, and both signs of each
// direction turn up.
TEST(StageFile, RandomCellsAndSignsStayInRange) {
  // Lives outside the loop on purpose: a new generator for each read would repeat the same cell
  // and signs 200 times.
  MainRandom random;
  bool seen[2][2] = {};
  for (int i = 0; i < 200; ++i) {
    const Read r = ReadText("TEKISET:\n0,rnd,rnd,2\n:ENDDATA\n", random);
    const EnemySlot& e = r.settings.enemies[0];
    ASSERT_TRUE(e.x >= 100 && e.x <= 299) << e.x;
    ASSERT_TRUE(e.y >= 75 && e.y <= 224) << e.y;
    ASSERT_TRUE(e.dirX == 1 || e.dirX == -1);
    ASSERT_TRUE(e.dirY == 1 || e.dirY == -1);
    // The first index is the axis, the second the sign: -1 marks place 0 and 1 marks place 1.
    seen[0][e.dirX > 0] = seen[1][e.dirY > 0] = true;
  }
  EXPECT_TRUE(seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1]);
}

// Draws by hand from state 1: 41, 18467, 6334, 26500. A skipped record draws
// nothing, so the first full record gets the first values.
TEST(StageFile, DrawsInRecordOrderAndSkippedRecordsDrawNothing) {
  const Read r = ReadText("TEKISET:\n0,rnd,rnd\n0,rnd,rnd,2\n:ENDDATA\n");
  ClearLog();
  ASSERT_EQ(r.settings.enemyCount, 1);
  // Gives x = 141 and, as 18467 % 150 is 17, y = 92. Had the short record drawn its two cells, x
  // would come from 6334 and be 234.
  EXPECT_EQ(r.settings.enemies[0].x, 100 + 41 % 200);
  EXPECT_EQ(r.settings.enemies[0].y, 75 + 18467 % 150);
  EXPECT_EQ(r.settings.enemies[0].dirX, 1);  // 6334 is even
  EXPECT_EQ(r.settings.enemies[0].dirY, 1);  // 26500 is even
}

TEST(StageFile, ExtraRecordsAreDroppedWithOneLogLine) {
  std::string enemies = "TEKISET:\n";
  // Each record carries its own index as x, so the last slot's x shows that the first records are
  // kept and the surplus dropped from the end.
  for (int i = 0; i < kEnemySlots + 3; ++i) enemies += "1," + std::to_string(i) + ",5,1\n";
  std::string items = "ITEMSET:\n";
  for (int i = 0; i < kItemSlots + 3; ++i) items += "2," + std::to_string(i) + ",5\n";
  ClearLog();
  const Read r = ReadText(enemies + ":ENDDATA\n" + items + ":ENDDATA\n");
  EXPECT_EQ(r.settings.enemyCount, kEnemySlots);
  EXPECT_EQ(r.settings.enemies[kEnemySlots - 1].x, kEnemySlots - 1);
  EXPECT_EQ(r.settings.itemCount, kItemSlots);
  EXPECT_EQ(r.settings.items[kItemSlots - 1].x, kItemSlots - 1);
  // Three records too many still give a single line for the list, not one for each.
  EXPECT_EQ(LogLinesContaining("*TEKISET lists more than 16"), 1);
  EXPECT_EQ(LogLinesContaining("*ITEMSET lists more than 64"), 1);
  ClearLog();
}

TEST(StageFile, KeysInAnyOrder) {
  const Read r = ReadText(
      "BOSSSET:\n2\n"
      "GAMEOVERSCP:\nover.scp\n"
      "ITEMSET:\n3,100,120\n:ENDDATA\n"
      "NEXTSCP:\nnext.scp\n"
      "BGMSET:\nbgm03.ogg\n"
      "TIME:\n120\n"
      "BOSSHP:\nCONTINUE\n"
      "BGSET:\nfront,back\n"
      "TEKISET:\n2,30,40,3\n:ENDDATA\n"
      "ROUND:\n1\n"
      "STAGE:\n4\n");
  ASSERT_TRUE(r.ok);
  // Starts from the old round and replaces what the keys set, so comparing whole records also
  // catches a field changed by mistake.
  StageSettings expected = PreviousRound();
  expected.stageNumber = 4;
  expected.roundNumber = 1;
  expected.lives = 6;
  expected.powerLevel = 0;
  expected.timeLeftMs = 120000;
  expected.enemyCount = 1;
  // Kind 2 sets no direction, so the old slot's 1 and -1 remain; the position is stored both as
  // current and as home.
  expected.enemies[0] = {2, 1, -1, 0, 30, 40, 30, 40, 3};
  expected.itemCount = 1;
  expected.items[0] = {3, 100, 120, true, 0};
  expected.revealPictureName = "back";
  expected.bgmName = "bgm03.ogg";
  expected.nextScript = "next.scp";
  expected.gameOverScript = "over.scp";
  // Already false in the old round, but a file without the key would give true, so this still
  // proves that CONTINUE was read.
  expected.bossHpReset = false;
  EXPECT_EQ(r.settings, expected);
  EXPECT_EQ(r.requests, (StageRequests{true, "front", "back", true, true, 2}));
}

// Leading white space is skipped, reading stops at the first character that is not a digit, and no
// digits give 0. Values out of range stop at the int limits, where atoi itself promises nothing.
TEST(StageFile, NumbersConvertLikeAtoiAndSaturate) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"12", 12},
      {"-5", -5},
      {"+7", 7},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"\v8", 8},
      {"2147483647", INT_MAX},
      {"99999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(StageNumber(c.text), c.value) << c.text;

  // Seconds become milliseconds: 9999999 fits an int, but times 1000 it does not, so the product
  // has to saturate as well.
  EXPECT_EQ(ReadText("TIME:\n9999999\n").settings.timeLeftMs, INT_MAX);
  EXPECT_EQ(ReadText("TIME:\n-9999999\n").settings.timeLeftMs, INT_MIN);
  // Here the sum is what overflows: home y is already INT_MAX and the orbit distance adds 5.
  EXPECT_EQ(ReadText("TEKISET:\n7,1,2147483647,1,5\n").settings.enemies[0].y, INT_MAX);
}

TEST(StageFile, ReadsFromTheArchiveAndMissingFileChangesNothing) {
  TempDir dir;
  PackArchive archive;
  // The archive entry has the full name, while the loader is given only "s1" and adds the folder
  // and extension itself.
  MakeArchive(dir / "system.pkd", {{"STAGEDATA\\s1.conf", Crlf("STAGE:\n7\n")}}, &archive);

  MainRandom random;
  StageSettings settings = PreviousRound();
  StageRequests requests;
  EXPECT_TRUE(LoadStageFile("s1", settings, requests, random, archive));
  EXPECT_EQ(settings.stageNumber, 7);

  const StageSettings before = settings;
  // A failed read must still clear the requests, or a boss asked for by an earlier file would be
  // placed again; the settings, in contrast, stay as they were.
  requests.placeBoss = true;  // left from an earlier read
  ClearLog();
  EXPECT_FALSE(LoadStageFile("missing", settings, requests, random, archive));
  EXPECT_EQ(settings, before);
  EXPECT_EQ(requests, StageRequests{});
  EXPECT_EQ(LogLinesContaining("STAGEDATA\\missing.conf"), 1);

  // Empty text counts as a failed read, not as a file without keys, so not even the BOSSHP default
  // is applied.
  EXPECT_FALSE(LoadStageText("STAGEDATA\\empty.conf", "", settings, requests, random));
  EXPECT_EQ(settings, before);
  ClearLog();
}

}  // namespace
