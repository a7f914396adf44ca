/*
 * Tests the archive format from both ends. Well-formed archives are written by WritePackArchive
 * and read back through PackArchive; damaged ones are put together from Header and AppendEntry and
 * saved with WriteRaw. The fixture gives each test a temporary directory, an archive object and an
 * empty log, since the log is shared by the process. Entries can be read only after Open, which
 * replaces the directory and the contents of an archive opened before.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/os/Os.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "unit/resources/TestArchive.h"

namespace {

// Least significant byte first on every host: 0x12345678 is added as 78 56 34 12.
void PutLe32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The first eight bytes of an archive, which are not scrambled: the magic and the count. The count
// is signed so that a test can ask for a negative one; -5 is stored as FB FF FF FF.
std::vector<uint8_t> Header(int32_t count) {
  std::vector<uint8_t> out = Bytes("PACK");
  PutLe32(&out, static_cast<uint32_t>(count));
  return out;
}

// Adds one directory entry: the name from byte 0, padded with zeros, the size at byte 128 and the
// offset at 132, all scrambled together at the end. Size and offset are stored as given, so an
// entry may point outside the file. The name has to be shorter than 128 bytes to keep its closing
// zero.
void AppendEntry(std::vector<uint8_t>* out, const std::string& name, uint32_t size,
                 uint32_t offset) {
  std::vector<uint8_t> raw(kPackEntryBytes, 0);
  std::memcpy(raw.data(), name.data(), name.size());
  std::vector<uint8_t> numbers;
  PutLe32(&numbers, size);
  PutLe32(&numbers, offset);
  std::memcpy(raw.data() + 128, numbers.data(), 8);
  PackScramble(raw.data(), raw.size());
  out->insert(out->end(), raw.begin(), raw.end());
}

// Both texts have to be in the same line; two lines with one each do not count.
bool LogHas(const std::string& a, const std::string& b) {
  for (const std::string& line : LogLines()) {
    if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
  }
  return false;
}

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearLog(); }
  // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. A
  // failed read is reported under the entry's name and the test goes on.
  std::string Read(const std::string& name) {
    std::vector<uint8_t> data;
    EXPECT_TRUE(archive.ReadAll(name, &data)) << name;
    return {data.begin(), data.end()};
  }
  TempDir dir;
  PackArchive archive;
};

TEST(PackScrambleTest, DescrambleUndoesScramble) {
  for (int b = 0; b < 256; ++b) {
    uint8_t x = static_cast<uint8_t>(b);
    PackScramble(&x, 1);
    PackDescramble(&x, 1);
    EXPECT_EQ(x, b);
  }
}

TEST_F(ArchiveTest, WrittenEntriesReadBackScrambledOnDisk) {
  // The 300 bytes run through all values from 0 to 255 and then 0 to 43 again, so a stop at a zero
  // byte or a change to line ends would show.
  std::string binary(300, '\0');
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i);
  // In the second name 5C is the trail byte of a Shift-JIS character, though alone it is a
  // backslash. The name has to survive as plain bytes.
  MakeArchive(dir / "a.pkd", {{"SCP\\startup.scp", "@bg_load x\r\n"}, {"BG\\\x95\x5C.png", binary}},
              &archive);
  EXPECT_EQ(archive.entryCount, 2);
  EXPECT_EQ(archive.Path(), dir / "a.pkd");
  EXPECT_EQ(Read("SCP\\startup.scp"), "@bg_load x\r\n");
  EXPECT_EQ(Read("BG\\\x95\x5C.png"), binary);
  EXPECT_EQ(archive.GetSize("BG\\\x95\x5C.png"), 300);

  std::FILE* f = std::fopen((dir / "a.pkd").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string raw(4096, '\0');
  // Cut to what was read, so that the searches below see only the file's bytes.
  raw.resize(std::fread(raw.data(), 1, raw.size(), f));
  std::fclose(f);
  EXPECT_EQ(raw.find("startup"), std::string::npos);
  EXPECT_EQ(raw.find("@bg_load"), std::string::npos);
}

TEST_F(ArchiveTest, ReadsComeFromTheFileWhoseDirectoryWasRead) {
  MakeArchive(dir / "a.pkd", {{"A", "first archive"}, {"B", "bbbb"}}, &archive);
  // Another archive takes the name (an update copied in while the game
  // runs): its offsets and sizes differ, so reading it by the old directory
  // would give wrong bytes.
  std::vector<PackEntry> other = {
      {"Z", Bytes(std::string(40, 'z'))}, {"A", Bytes("second")}, {"B", Bytes("22")}};
  std::string error;
  ASSERT_TRUE(WritePackArchive(dir / "new.pkd", other, &error)) << error;
  // The rename gives the name to the new file, but the old one's data stays readable for whoever
  // still has it open.
  ASSERT_EQ(std::rename((dir / "new.pkd").c_str(), (dir / "a.pkd").c_str()), 0);
  EXPECT_EQ(Read("A"), "first archive");
  EXPECT_EQ(Read("B"), "bbbb");

  // The next Open reads the new file, directory and bytes alike.
  ASSERT_TRUE(archive.Open(dir / "a.pkd"));
  EXPECT_EQ(Read("A"), "second");
  EXPECT_EQ(Read("Z"), std::string(40, 'z'));
  // Removed while open, it still reads.
  std::filesystem::remove(dir / "a.pkd");
  EXPECT_EQ(Read("B"), "22");
}

TEST_F(ArchiveTest, OpensRelativeToTheGameDirectory) {
  // The game directory is one setting for the whole process, so it is put back at the end.
  const std::string saved = os::GameDir();
  os::SetGameDir(dir.path());
  MakeArchive(dir / "system.pkd", {{"A", "x"}}, &archive);
  PackArchive relative;
  EXPECT_TRUE(relative.Open("system.pkd"));
  EXPECT_EQ(relative.GetSize("A"), 1);
  os::SetGameDir(saved);
}

TEST_F(ArchiveTest, LookupIgnoresAsciiCaseBothWays) {
  MakeArchive(dir / "a.pkd", {{"SCP\\Start.scp", "1"}, {"bg\\\x82\xA0x.png", "22"}}, &archive);
  for (const char* name : {"SCP\\Start.scp", "scp\\START.SCP", "Scp\\start.Scp"}) {
    EXPECT_EQ(archive.GetSize(name), 1) << name;
  }
  for (const char* name : {"BG\\\x82\xA0X.PNG", "bg\\\x82\xA0x.png"}) {
    EXPECT_EQ(archive.GetSize(name), 2) << name;
  }
  // Only letter case is folded; a slash does not stand for a backslash.
  EXPECT_EQ(archive.GetSize("SCP/Start.scp"), -1);
  EXPECT_EQ(archive.Directory().count("SCP\\START.SCP"), 1u);
}

TEST_F(ArchiveTest, LaterEntryOfTheSameFoldedNameWins) {
  MakeArchive(dir / "a.pkd", {{"a.txt", "old"}, {"A.TXT", "newer"}}, &archive);
  // entryCount is the number in the header, duplicates included, while the directory has one entry
  // per folded name.
  EXPECT_EQ(archive.entryCount, 2);
  EXPECT_EQ(archive.Directory().size(), 1u);
  EXPECT_EQ(Read("a.txt"), "newer");
}

TEST_F(ArchiveTest, EmptyEntryHasSizeAndReadOfZero) {
  MakeArchive(dir / "a.pkd", {{"EMPTY", ""}, {"B", "b"}}, &archive);
  EXPECT_EQ(archive.GetSize("EMPTY"), 0);
  char byte = 'z';
  // 0 means an empty entry that was found; a missing one gives -1. The buffer must stay untouched.
  EXPECT_EQ(archive.Read("EMPTY", &byte), 0);
  EXPECT_EQ(byte, 'z');
}

TEST_F(ArchiveTest, MissingEntriesReadAsMinusOne) {
  MakeArchive(dir / "a.pkd", {{"A", "abc"}}, &archive);
  char buffer[8];
  EXPECT_EQ(archive.GetSize("B"), -1);
  EXPECT_EQ(archive.Read("B", buffer), -1);
  PackArchive never;
  EXPECT_EQ(never.Read("A", buffer), -1);
}

TEST_F(ArchiveTest, HeaderCases) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool opens;
    int32_t entryCount;
  };
  // The header promises INT32_MAX entries and one follows, so Open has to stop where the file ends
  // and not trust the count for its memory or its loop.
  std::vector<uint8_t> huge = Header(INT32_MAX);
  AppendEntry(&huge, "A", 0, 8);
  const Case cases[] = {
      {"other magic", {'K', 'C', 'A', 'P', 0, 0, 0, 0}, false, 0},
      {"lower-case magic", {'p', 'a', 'c', 'k', 0, 0, 0, 0}, false, 0},
      {"header cut short", Bytes("PACK\1"), false, 0},
      {"empty file", {}, false, 0},
      {"no entries", Header(0), true, 0},
      {"negative count", Header(-5), true, -5},
      {"count far beyond the file", huge, true, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRaw(dir / "h.pkd", c.bytes);
    PackArchive a;
    EXPECT_EQ(a.Open(dir / "h.pkd"), c.opens);
    if (!c.opens) continue;
    // The header's count is passed on as it stands, even when negative; lookups go by the entries
    // that were read.
    EXPECT_EQ(a.entryCount, c.entryCount);
    EXPECT_EQ(a.GetSize("X"), -1);
  }
  EXPECT_FALSE(archive.Open(dir / "does-not-exist.pkd"));
}

TEST_F(ArchiveTest, TruncatedDirectoryKeepsCompleteEntries) {
  std::vector<uint8_t> bytes = Header(3);
  AppendEntry(&bytes, "FIRST", 2, 0);
  AppendEntry(&bytes, "SECOND", 2, 0);
  bytes.resize(bytes.size() - 1);  // the second entry is one byte short
  WriteRaw(dir / "t.pkd", bytes);
  ASSERT_TRUE(archive.Open(dir / "t.pkd"));
  EXPECT_EQ(archive.entryCount, 3);
  EXPECT_EQ(archive.GetSize("FIRST"), 2);
  EXPECT_EQ(archive.GetSize("SECOND"), -1);
  EXPECT_TRUE(LogHas("t.pkd", "1 of 3"));
}

TEST_F(ArchiveTest, EntriesReachingPastTheEndAreMissingAndLoggedOnce) {
  std::vector<uint8_t> bytes = Header(4);
  // Offsets count from the start of the file, so the contents begin after the 8 header bytes and
  // the four entries.
  const uint32_t data = 8 + 4 * kPackEntryBytes;
  AppendEntry(&bytes, "GOOD", 4, data);
  AppendEntry(&bytes, "EXACT", 2, data + 2);       // ends at the last byte
  AppendEntry(&bytes, "LONG", 0xFFFFFFF0u, data);  // would ask for 4 GiB
  // 0xFFFFFFFF + 1 is 0 in 32 bits, which would pass a plain comparison with the file's length.
  AppendEntry(&bytes, "FAR", 1, 0xFFFFFFFFu);      // offset + size overflows 32 bits
  std::vector<uint8_t> contents = Bytes("abcd");
  // The four bytes are scrambled as one run, yet EXACT, which begins in its middle, reads back as
  // "cd": how a byte is scrambled must not depend on its place.
  PackScramble(contents.data(), contents.size());
  bytes.insert(bytes.end(), contents.begin(), contents.end());
  WriteRaw(dir / "d.pkd", bytes);

  ASSERT_TRUE(archive.Open(dir / "d.pkd"));
  EXPECT_EQ(Read("GOOD"), "abcd");
  EXPECT_EQ(Read("EXACT"), "cd");
  EXPECT_EQ(archive.GetSize("LONG"), -1);
  EXPECT_EQ(archive.GetSize("FAR"), -1);
  std::vector<uint8_t> out;
  EXPECT_FALSE(archive.ReadAll("LONG", &out));
  EXPECT_TRUE(out.empty());
  // One line for each bad entry, although LONG was asked for twice, by GetSize and by ReadAll.
  EXPECT_EQ(LogLines().size(), 2u);
  EXPECT_TRUE(LogHas("d.pkd", "LONG"));
  EXPECT_TRUE(LogHas("d.pkd", "FAR"));
}

TEST(WritePackArchiveTest, RejectsNamesTheFormatCannotHold) {
  TempDir dir;
  std::string error;
  // 127 bytes and a closing zero fill the 128 bytes of the name field; a name of 128 leaves no
  // room for the zero.
  EXPECT_TRUE(WritePackArchive(dir / "ok.pkd", {{std::string(127, 'n'), {}}}, &error));
  EXPECT_FALSE(WritePackArchive(dir / "long.pkd", {{std::string(128, 'n'), {}}}, &error));
  EXPECT_NE(error.find("128"), std::string::npos);
  EXPECT_FALSE(WritePackArchive(dir / "empty.pkd", {{"", {}}}, &error));
  EXPECT_FALSE(WritePackArchive(dir.path() + "/no/such/dir.pkd", {{"A", {}}}, &error));
}

}  // namespace
