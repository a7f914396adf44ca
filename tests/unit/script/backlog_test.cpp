// The backlog's entries: fifty messages with their snapshots, the oldest
// dropped first, long lines and names kept within their fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/text/Encoding.h"
#include "script/Backlog.h"

namespace {

// "<prefix><n>", put together in steps: GCC 12 warns wrongly about the
// one-expression form.
std::string Numbered(const char* prefix, int n) {
  std::string s = prefix;
  s += std::to_string(n);
  return s;
}

// One message as the message command records it.
void Message(Backlog& log, int n, const std::string& line0) {
  SaveRecord r = EmptySaveRecord();
  r.localVars[0] = n;
  log.BackLog_Push(r);
  log.BackLog_AddText(-1, Numbered("n", n), n % 2 == 0);
  log.BackLog_AddText(0, line0, false);
  log.Finish();
}

TEST(BacklogTest, KeepsTheLastFiftyWithTheirSnapshots) {
  auto log = std::make_unique<Backlog>();
  for (int n = 0; n < 50; ++n) Message(*log, n, Numbered("x", n));
  EXPECT_EQ(log->backlogCount, 50);
  EXPECT_EQ(log->entries[0].snapshot.localVars[0], 0);
  // The 51st drops the first: entry 0 is then the second ever recorded,
  // and every entry's text still belongs to its snapshot.
  Message(*log, 50, "x50");
  EXPECT_EQ(log->backlogCount, 50);
  for (int i : {0, 1, 48, 49}) {
    const BacklogEntry& e = log->entries[i];
    EXPECT_EQ(e.snapshot.localVars[0], i + 1) << i;
    EXPECT_EQ(std::string(e.name), Numbered("n", i + 1)) << i;
    EXPECT_EQ(std::string(e.lines[0]), Numbered("x", i + 1)) << i;
    EXPECT_EQ(e.nameShown, (i + 1) % 2 == 0 ? 1 : 0) << i;
  }
  log->BackLog_Clear();
  EXPECT_EQ(log->backlogCount, 0);
  EXPECT_EQ(log->entries[0].lines[0][0], '\0');
}

TEST(BacklogTest, LinesOverSixtyBytesAndLongNamesAreKeptWithinTheirFields) {
  auto log = std::make_unique<Backlog>();
  const std::string mark = text::Utf8ToSjis("◆文字数制限オーバー◆");
  const std::string sixty(60, 'a');
  const struct {
    std::string line;
    std::string kept;
  } cases[] = {
      {sixty, sixty},
      {sixty + 'b', mark},
      {std::string(200, 'c'), mark},
  };
  for (const auto& c : cases) {
    log->BackLog_Push(EmptySaveRecord());
    log->BackLog_AddText(-1, "", false);
    log->BackLog_AddText(1, c.line, false);
    EXPECT_EQ(std::string(log->entries[log->backlogCount].lines[1]), c.kept) << c.line.size();
    log->Finish();
  }
  // Names of seventeen bytes keep fifteen: a double-byte character that
  // would be split there goes whole.
  std::string split = text::Utf8ToSjis("あいうえおかきく");
  split += 'x';
  std::string whole = text::Utf8ToSjis("ミナトミナトミ");
  whole += "abc";
  ASSERT_EQ(split.size(), 17u);
  ASSERT_EQ(whole.size(), 17u);
  log->BackLog_AddText(-1, split, true);
  EXPECT_EQ(std::string(log->entries[log->backlogCount].name), text::Utf8ToSjis("あいうえおかき"));
  log->BackLog_AddText(-1, whole, true);
  std::string kept = text::Utf8ToSjis("ミナトミナトミ");
  kept += 'a';
  EXPECT_EQ(std::string(log->entries[log->backlogCount].name), kept);
}

}  // namespace
