// "padsetting.txt": values, every complaint, and what a bad line changes.
#include <gtest/gtest.h>

#include "input/PadSettings.h"
#include "platform/os/Os.h"
#include "platform/text/Encoding.h"
#include "support/TempDir.h"

namespace {

struct Read {
  PadConfig configs[kPadConfigCount];
  std::vector<std::string> messages;  // UTF-8
};

Read ReadText(const std::string& text) {
  Read r;
  for (const std::string& m : ReadPadSettings(text, r.configs)) {
    r.messages.push_back(text::SjisToUtf8(m));
  }
  return r;
}

TEST(PadSettings, ValuesOfAllThreeConfigurations) {
  const Read r = ReadText(
      ":TYPE\r\nANALOG\r\n"  // before any ":PAD_NO": configuration 1
      ":AXIS_YPOS\r\nIRY,-5,70000,3\r\n"
      ":BUTTON_1\r\nBUTTON_3\r\n"
      ":PAD_NO\r\n3\r\n:TYPE\r\nHANDLE\r\n:BUTTON_START\r\nSLIDER2\r\n"
      "\r\n\n"  // empty lines are skipped
      ":PAD_NO\n2\n:TYPE\nDEGITAL\n:BUTTON_2\nBUTTON_15\n");
  EXPECT_TRUE(r.messages.empty()) << r.messages[0];
  EXPECT_EQ(r.configs[0].type, PAD_ANALOG);
  const PadRecord& y = r.configs[0].records[1];
  EXPECT_EQ(y.target, 4);
  EXPECT_EQ(y.min, -5);
  EXPECT_EQ(y.max, 70000);
  EXPECT_EQ(y.divisor, 3);
  EXPECT_EQ(r.configs[0].records[PADREC_BUTTON_1].target, 8);
  EXPECT_EQ(r.configs[2].type, PAD_HANDLE);
  EXPECT_EQ(r.configs[2].records[17].target, 22);
  EXPECT_EQ(r.configs[1].type, PAD_DEGITAL);
  EXPECT_EQ(r.configs[1].records[PADREC_BUTTON_2].target, 20);
}

TEST(PadSettings, EveryComplaint) {
  const struct {
    const char* text;
    std::vector<std::string> messages;
  } cases[] = {
      {":PAD_NO\r\n0\r\n", {":PAD_NOに指定できるのは1-3の数値です。"}},
      {":PAD_NO\r\n4\r\n", {":PAD_NOに指定できるのは1-3の数値です。"}},
      {":PAD_NO\r\nfirst\r\n", {":PAD_NOに指定できるのは1-3の数値です。"}},
      {":TYPE\r\nanalog\r\n", {":TYPEに指定できるのはDEGITAL/ANALOG/HANDLEのいずれかです。"}},
      {":TYPE\r\n ANALOG\r\n", {":TYPEに指定できるのはDEGITAL/ANALOG/HANDLEのいずれかです。"}},
      {":AXIS_XPOS\r\nIX,0,1\r\n", {":AXIS_XPOSのパラメーター数が異常です。"}},
      {":AXIS_ZROLL\r\nIX,0,1,1,\r\n", {":AXIS_ZROLLのパラメーター数が異常です。"}},
      {":AXIS_XROLL\r\nJX,0,1,1\r\n", {":AXIS_XROLLのパラメーターが異常です。"}},
      {":AXIS_YROLL\r\nIY,9,1,1\r\n", {":AXIS_YROLL minがmaxより大きく指定されています。"}},
      {":AXIS_ZPOS\r\nQ,9,1,0\r\n",
       {":AXIS_ZPOSのパラメーターが異常です。", ":AXIS_ZPOS minがmaxより大きく指定されています。"}},
      {":BUTTON_SELECT\r\nBUTTON_16\r\n", {":BUTTON_SELECTのパラメーターが異常です。"}},
      {":BUTTON_L2\r\nIX,0,1,1\r\n", {":BUTTON_L2のパラメーターが異常です。"}},
      // A key with a blank after it is no key but a value of the key above.
      {":TYPE \r\n", {":PAD_NOに指定できるのは1-3の数値です。"}},
      // Values before any key belong to ":PAD_NO".
      {"DEGITAL\r\n", {":PAD_NOに指定できるのは1-3の数値です。"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadText(c.text).messages, c.messages) << c.text;
  }
}

TEST(PadSettings, CheckedValuesAreStoredAnyway) {
  const Read r = ReadText(
      ":AXIS_XPOS\r\nIZ,1,2,3\r\n"
      ":AXIS_XPOS\r\nNOPE,100,10,0\r\n");  // unknown name, max below min, divisor 0
  ASSERT_EQ(r.messages.size(), 2u);
  const PadRecord& x = r.configs[0].records[0];
  EXPECT_EQ(x.target, 2);  // kept from the line before
  EXPECT_EQ(x.min, 100);
  EXPECT_EQ(x.max, 10);
  EXPECT_EQ(x.divisor, 1);
}

TEST(PadSettings, AfterABadPadNumberNoConfigurationChanges) {
  for (const char* bad : {"0", "4", "-1", "99999999999"}) {
    const Read r = ReadText(std::string(":PAD_NO\r\n2\r\n:PAD_NO\r\n") + bad +
                            "\r\n:TYPE\r\nHANDLE\r\n:BUTTON_1\r\nBUTTON_2\r\n:TYPE\r\nWRONG\r\n");
    // Lines after it are still checked.
    EXPECT_EQ(r.messages.size(), 2u) << bad;
    for (const PadConfig& c : r.configs) {
      EXPECT_EQ(c.type, PAD_DEGITAL) << bad;
      EXPECT_EQ(c.records[PADREC_BUTTON_1].target, 0) << bad;
    }
  }
  // A good number later selects again.
  const Read r = ReadText(":PAD_NO\r\n4\r\n:PAD_NO\r\n3\r\n:TYPE\r\nANALOG\r\n");
  EXPECT_EQ(r.configs[2].type, PAD_ANALOG);
}

TEST(PadSettings, LongLinesArriveInPiecesOf255Bytes) {
  // The first piece is a bad type; the rest of the same line is a good one.
  const Read r = ReadText(":TYPE\r\n" + std::string(255, 'x') + "HANDLE\r\n");
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.configs[0].type, PAD_HANDLE);
  // A zero byte ends a line's text too.
  const Read z = ReadText(std::string(":TYPE\r\nANALOG\0junk\r\n", 21));
  EXPECT_TRUE(z.messages.empty());
  EXPECT_EQ(z.configs[0].type, PAD_ANALOG);
}

TEST(PadSettings, LoadFromTheGameDirectory) {
  testsupport::TempDir dir;
  const std::string saved = os::GameDir();
  os::SetGameDir(dir.path());
  EXPECT_FALSE(LoadPadSettings("padsetting.txt"));
  dir.Write("PadSetting.TXT", ":PAD_NO\r\n2\r\n:TYPE\r\nHANDLE\r\n:TYPE\r\nbad\r\n");
  const PadConfig before = padConfigs[1];
  testing::internal::CaptureStderr();
  EXPECT_TRUE(LoadPadSettings("padsetting.txt"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(":TYPEに指定できるのはDEGITAL/ANALOG/HANDLEのいずれかです。"),
            std::string::npos)
      << err;
  EXPECT_EQ(padConfigs[1].type, PAD_HANDLE);
  padConfigs[1] = before;
  os::SetGameDir(saved);
}

}  // namespace
