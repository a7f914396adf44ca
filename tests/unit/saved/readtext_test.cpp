/*
 * Checks the record of read text, from marking positions in the map to text.dat and back. Tests
 * mark names, write the file, then take its 36-byte records apart themselves, or build such
 * records by hand and decode them. Each record is scrambled on its own and holds a 32-byte name
 * field followed by a little-endian position.
 */
#include <filesystem>

#include "platform/text/Encoding.h"
#include "resources/PackFormat.h"
#include "unit/saved/PersistTestDir.h"

namespace {

using ReadTextTest = PersistTest;

const char kOpenFailed[] = "text.datのopenに失敗しました。既読データーが失われます。";

// The plain bytes of record `index` of a text.dat image.
std::vector<uint8_t> PlainRecord(const std::vector<uint8_t>& file, size_t index) {
  // Record 2 covers bytes 72 to 107. The file must be long enough, so callers check its size
  // first.
  std::vector<uint8_t> r(file.begin() + static_cast<long>(index * 36),
                         file.begin() + static_cast<long>(index * 36 + 36));
  PackDescramble(r.data(), r.size());
  return r;
}

// Reads up to the first NUL, so the name must be shorter than its 32-byte field.
std::string NameOf(const std::vector<uint8_t>& plain) {
  return std::string(reinterpret_cast<const char*>(plain.data()));
}

TEST_F(ReadTextTest, RecordsAreScrambledInByteOrderAndReadBack) {
  // The lead byte 0x83 sorts after ASCII only when bytes compare as unsigned, which puts this name
  // last.
  const std::string sjisName = "\x83\x65\x83\x58\x83\x67.scp";  // above every ASCII name
  ReadText_Mark("b.scp", 7);
  ReadText_Mark(sjisName, 0x01020304);
  ReadText_Mark("a.scp", 12);
  ReadText_Mark("a.scp", 5);  // lower: the stored value stays
  ASSERT_TRUE(ReadText_Write());

  const std::vector<uint8_t> file = FileBytes("text.dat");
  ASSERT_EQ(file.size(), 3u * 36);
  EXPECT_EQ(std::string(file.begin(), file.end()).find("a.scp"), std::string::npos);
  const struct {
    const char* name;
    int32_t position;
  } expected[] = {{"a.scp", 12}, {"b.scp", 7}, {sjisName.c_str(), 0x01020304}};
  for (size_t i = 0; i < 3; ++i) {
    const std::vector<uint8_t> plain = PlainRecord(file, i);
    EXPECT_EQ(NameOf(plain), expected[i].name);
    for (size_t k = NameOf(plain).size(); k < 32; ++k) EXPECT_EQ(plain[k], 0);
    EXPECT_EQ(Le32At(plain, 32), expected[i].position);
  }

  // Emptied so that the values checked next can only come from the file.
  readTextMap.clear();
  ASSERT_TRUE(ReadText_Read());
  EXPECT_EQ(ReadText_Get("a.scp"), 12);
  EXPECT_EQ(ReadText_Get(sjisName), 0x01020304);
  EXPECT_EQ(ReadText_Get("c.scp"), 0);
  EXPECT_EQ(readTextMap.size(), 3u);
}

TEST_F(ReadTextTest, DecodeTakesWholeRecordsAndTheLastOfEachName) {
  std::vector<uint8_t> file;
  auto add = [&](const std::string& name, int32_t position) {
    uint8_t r[36] = {};
    std::copy(name.begin(), name.begin() + static_cast<long>(std::min<size_t>(name.size(), 32)), r);
    for (int i = 0; i < 4; ++i) r[32 + i] = static_cast<uint8_t>(position >> (8 * i));
    PackScramble(r, 36);
    file.insert(file.end(), r, r + 36);
  };
  add("x.scp", 1);
  add("x.scp", 9);                     // replaces the first
  add(std::string(32, 'n'), 4);        // no NUL: all 32 bytes are the name
  file.insert(file.end(), {1, 2, 3});  // a partial record is ignored
  ReadTextMap map;
  ReadText_Decode(file.data(), file.size(), &map);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map["x.scp"], 9);
  EXPECT_EQ(map[std::string(32, 'n')], 4);
}

TEST_F(ReadTextTest, LongNamesStayInTheMapButNotInTheFile) {
  const std::string longest(31, 'k');
  const std::string tooLong(32, 'l');
  ReadText_Mark(longest, 3);
  ReadText_Mark(tooLong, 8);
  ASSERT_TRUE(ReadText_Write());
  // The second write shows that a name too long for the file is reported once, not at each write.
  ASSERT_TRUE(ReadText_Write());

  const std::vector<uint8_t> file = FileBytes("text.dat");
  ASSERT_EQ(file.size(), 36u);
  EXPECT_EQ(NameOf(PlainRecord(file, 0)), longest);
  EXPECT_EQ(ReadText_Get(tooLong), 8);
  int reports = 0;
  for (const std::string& line : LogLines()) reports += line.find(tooLong) != std::string::npos;
  EXPECT_EQ(reports, 1);
}

TEST_F(ReadTextTest, MissingOrUnwritableFileIsLogged) {
  // A failed read has to drop what the map held before.
  readTextMap["stale"] = 1;
  EXPECT_FALSE(ReadText_Read());
  EXPECT_TRUE(readTextMap.empty());
  EXPECT_TRUE(Logged(text::J(kOpenFailed)));

  // An empty map writes an empty file.
  ASSERT_TRUE(ReadText_Write());
  EXPECT_TRUE(std::filesystem::exists(dir / "text.dat"));
  EXPECT_TRUE(FileBytes("text.dat").empty());

  ClearLog();
  std::filesystem::remove(dir / "text.dat");
  std::filesystem::create_directory(dir / "text.dat");
  // A directory that is not empty can be neither opened as a file nor replaced by a rename, so the
  // write has to fail.
  std::filesystem::create_directory(dir / "text.dat/in-the-way");
  EXPECT_FALSE(ReadText_Write());
  EXPECT_TRUE(Logged(text::J(kOpenFailed)));
}

}  // namespace
