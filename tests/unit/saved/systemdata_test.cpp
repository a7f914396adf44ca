/*
 * Fills the global systemRecord, runs it through reset, write, read and start-up, and checks both
 * the record and the raw bytes of system.dat in the test folder. The window mode lives outside the
 * record in the fixture's windowed flag, which goes into byte 0 on a write and is set from the
 * file on a read. Expected values are given by file offset, so a field that moves in the record
 * fails here even when writing and reading still agree with each other.
 */
#include <filesystem>

#include "audio/SoundSettings.h"
#include "input/PadTypeSetting.h"
#include "saved/SystemStartup.h"
#include "unit/saved/PersistTestDir.h"

namespace {

using SystemDataTest = PersistTest;

struct Field {
  size_t offset;
  int size;  // 1 or 4
  int32_t value;
};

// Any size but 1 is read as four bytes, low byte first. A single byte widens without a sign, so
// 0x55 compares as 85.
int32_t ValueAt(const std::vector<uint8_t>& b, const Field& f) {
  return f.size == 1 ? b[f.offset] : Le32At(b, f.offset);
}

TEST_F(SystemDataTest, ResetWritesEveryDefaultAtItsOffsetAndKeepsTheKeptFields) {
  systemRecord.skipUnread = 1;
  systemRecord.autoAtChoice = 1;
  systemRecord.skipAtChoice = 1;
  systemRecord.reserved1[0] = 0x55;  // reserved bytes go out as they are
  // Each variable gets its own value so that a shifted offset shows. They start at offset 128:
  // offset 160 is index (160 - 128) / 4 = 8 and must hold 108, and offset 256 is index 32 with
  // 132. Offsets 128 and 156, indexes 0 and 7, must be 0 after the reset.
  for (int i = 0; i < kSysVarCount; ++i) systemRecord.sysVars[i] = 100 + i;
  windowed = false;

  SystemData_Reset(&windowed);
  EXPECT_TRUE(windowed);
  ASSERT_TRUE(SystemData_Write(windowed));
  const std::vector<uint8_t> b = FileBytes("system.dat");
  ASSERT_EQ(b.size(), 300u);

  const Field fields[] = {
      {0, 1, 1},   {1, 1, 0x55},  {4, 4, 5},     {12, 4, 3},  {16, 4, 1},  {20, 1, 1},  {24, 4, 0},
      {28, 1, 1},  {29, 1, 1},    {30, 1, 1},    {32, 4, 8},  {36, 1, 1},  {40, 4, 8},  {44, 1, 1},
      {48, 4, 8},  {52, 1, 1},    {60, 1, 1},    {61, 1, 0},  {64, 4, 8},  {96, 4, 8},  {100, 4, 0},
      {104, 4, 8}, {109, 1, 1},   {110, 1, 1},   {117, 1, 1}, {120, 4, 0}, {124, 4, 0}, {128, 4, 0},
      {156, 4, 0}, {160, 4, 108}, {256, 4, 132}, {260, 4, 0}, {296, 4, 0},
  };
  for (const Field& f : fields) EXPECT_EQ(ValueAt(b, f), f.value) << "offset " << f.offset;
}

TEST_F(SystemDataTest, ReadTakesWhatTheFileHasAndSetsTheWindowMode) {
  EXPECT_FALSE(SystemData_Read(&windowed));  // no file: nothing changes
  EXPECT_EQ(systemRecord.textSpeed, 0);

  std::vector<uint8_t> full(300, 0);
  full[4] = 7;                // text speed
  full[124] = 2;              // pad type
  full[128 + 4 * 32] = 0x2A;  // the last system variable
  WriteBytes("system.dat", full);
  // Byte 0 of the file is 0, so starting from true shows that the read itself changes the mode.
  windowed = true;
  ASSERT_TRUE(SystemData_Read(&windowed));
  EXPECT_FALSE(windowed);
  EXPECT_EQ(systemRecord.textSpeed, 7);
  EXPECT_EQ(systemRecord.padType, 2);
  EXPECT_EQ(systemRecord.sysVars[32], 0x2A);

  // A short file gives its bytes over the defaults, not over zeros.
  WriteBytes("system.dat", {0, 0, 0, 0, 3});
  ASSERT_TRUE(SystemData_Read(&windowed));
  EXPECT_FALSE(windowed);
  EXPECT_EQ(systemRecord.textSpeed, 3);
  // The full file had left 2 here, so 0 shows that the reset ran before the five bytes were laid
  // over it.
  EXPECT_EQ(systemRecord.padType, 0);
  EXPECT_EQ(systemRecord.musicEnabled, 1);
  EXPECT_EQ(systemRecord.sysVars[32], 0x2A);  // kept by the reset
  WriteBytes("system.dat", {});
  // An empty file still counts as read, unlike a missing one, and leaves pure defaults.
  ASSERT_TRUE(SystemData_Read(&windowed));
  EXPECT_TRUE(windowed);
  EXPECT_EQ(systemRecord.voiceVolume, 8);

  // Write stores the application's mode, not the record's byte.
  windowed = false;
  ASSERT_TRUE(SystemData_Write(windowed));
  EXPECT_EQ(FileBytes("system.dat")[0], 0);
}

TEST_F(SystemDataTest, StartUpReadsOrCreatesTheFileAndStoresTheSwitches) {
  struct Case {
    const char* name;
    bool fileThere;  // a 5-byte file in full screen, the rest from the defaults
    const char* commandLine;
    bool windowed;
    uint8_t highQuality;
    bool written;  // the file has grown to 300 bytes
  };
  // The file is written when it is missing or when a switch is given. A switch counts anywhere in
  // the text, as "x-low_movie" shows, and -window wins even when it comes second.
  const Case cases[] = {
      {"no file: the defaults", false, "", true, 1, true},
      {"no file, -low_movie", false, "-low_movie", true, 0, true},
      {"no file, -full", false, "-full", false, 1, true},
      {"the file's mode is kept", true, "", false, 1, false},
      {"-window", true, "-window", true, 1, true},
      {"-window wins over -full", true, "-full -window", true, 1, true},
      {"-low_movie with the file", true, "x-low_movie", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    systemRecord = SystemRecord{};
    std::filesystem::remove(dir / "system.dat");
    if (c.fileThere) WriteBytes("system.dat", {0, 0, 0, 0, 6});
    SystemData_Startup(c.commandLine, &windowed);
    EXPECT_EQ(windowed, c.windowed);
    EXPECT_EQ(systemRecord.highQualityMovies, c.highQuality);
    const std::vector<uint8_t> b = FileBytes("system.dat");
    // A file that start-up leaves alone keeps its 5 bytes.
    EXPECT_EQ(b.size() == 300, c.written);
    if (c.written) {
      EXPECT_EQ(b[0], c.windowed ? 1 : 0);
      EXPECT_EQ(b[109], c.highQuality);
    }
  }
}

TEST_F(SystemDataTest, TheKeptFieldsStartFromZeroWithoutAFile) {
  // The reset leaves the kept fields alone, so their zeros come from the record as it stood
  // before, while text speed 5 shows that the defaults were applied.
  SystemData_Startup("", &windowed);
  EXPECT_EQ(systemRecord.skipUnread, 0);
  EXPECT_EQ(systemRecord.autoAtChoice, 0);
  EXPECT_EQ(systemRecord.sysVars[8], 0);
  EXPECT_EQ(systemRecord.textSpeed, 5);
}

TEST_F(SystemDataTest, TheSoundSettingsAndPadTypeFollowTheRecord) {
  SystemData_Reset(&windowed);
  systemRecord.musicVolume = 3;
  // The voice volume keeps its default of 8, so the 0 percent below comes from this switch alone.
  systemRecord.voiceEnabled = 0;
  systemRecord.effectsVolume = 1000;  // a damaged file: the tables clamp
  const SoundSettings s = SystemSoundSettings();
  EXPECT_EQ(MusicPercent(s), 42);
  EXPECT_EQ(VoicePercent(s), 0);
  EXPECT_EQ(EffectsPercent(s), 98);

  systemRecord.padType = 2;
  EXPECT_EQ(PadTypeSetting(), 2);
}

}  // namespace
