// Scan codes from SDL's keys (USB usage numbers) and from names.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/input/ScanCodes.h"

namespace {

// Numeric-pad and extended keys must stay apart although they are related: keypad 9 (97) gives
// 0x49 while Page Up (75) gives 0xC9, the same code with bit 0x80 set.
TEST(ScanCodes, FromSdlIncludingExtendedAndNumericPadKeys) {
  const struct {
    int sdl;  // USB keyboard usage
    int code;
  } cases[] = {
      {4, 0x1E},   {22, 0x1F}, {26, 0x11},  {29, 0x2C},  {27, 0x2D},  {6, 0x2E},   {40, 0x1C},
      {41, 0x01},  {44, 0x39}, {225, 0x2A}, {229, 0x36}, {224, 0x1D}, {228, 0x9D}, {226, 0x38},
      {230, 0xB8}, {82, 0xC8}, {81, 0xD0},  {80, 0xCB},  {79, 0xCD},  {75, 0xC9},  {78, 0xD1},
      {74, 0xC7},  {77, 0xCF}, {73, 0xD2},  {76, 0xD3},  {89, 0x4F},  {90, 0x50},  {91, 0x51},
      {92, 0x4B},  {93, 0x4C}, {94, 0x4D},  {95, 0x47},  {96, 0x48},  {97, 0x49},  {98, 0x52},
      {99, 0x53},  {88, 0x9C}, {84, 0xB5},  {85, 0x37},  {86, 0x4A},  {87, 0x4E},  {83, 0x45},
      {58, 0x3B},  {69, 0x58}, {135, 0x73}, {137, 0x7D}, {138, 0x79}, {139, 0x7B},
  };
  for (const auto& c : cases) EXPECT_EQ(input::ScanCodeFromSdl(c.sdl), c.code) << c.sdl;
  // A key without a code, a negative number and one past the range all give 0, so a caller can
  // test the result as a condition, as the next test does.
  EXPECT_EQ(input::ScanCodeFromSdl(0), 0);
  EXPECT_EQ(input::ScanCodeFromSdl(-1), 0);
  EXPECT_EQ(input::ScanCodeFromSdl(100000), 0);
}

TEST(ScanCodes, NoTwoSdlKeysShareACodeExceptTwinKeys) {
  std::map<int, std::set<int>> byCode;
  for (int sdl = 0; sdl < 512; ++sdl) {
    // Code 0 is left out, or the unmapped keys would pile up as one large group of sharers.
    if (const int code = input::ScanCodeFromSdl(sdl)) byCode[code].insert(sdl);
  }
  // Without this a nearly empty table would pass, since it has no codes to share.
  EXPECT_GT(byCode.size(), 120u);
  // Backslash and the ISO hash key, Print Screen and SysRq, the two mutes.
  const std::map<int, std::set<int>> twins = {
      {0x2B, {49, 50}}, {0xB7, {70, 154}}, {0xA0, {127, 262}}};
  // The whole key set is compared, so a third key on a twin code fails too.
  for (const auto& [code, keys] : byCode) {
    if (keys.size() == 1) continue;
    const auto it = twins.find(code);
    ASSERT_NE(it, twins.end()) << "code " << code << " from " << keys.size() << " keys";
    EXPECT_EQ(keys, it->second) << code;
  }
}

// Names match in either case and only as a whole: RETURNX and RETUR both fail. An unknown name
// gives -1, not the 0 of the SDL lookup.
TEST(ScanCodes, Names) {
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"RETURN", 0x1C},  {"return", 0x1C}, {"Enter", 0x1C}, {"SPACE", 0x39}, {"ESCAPE", 0x01},
      {"UP", 0xC8},      {"LSHIFT", 0x2A}, {"RCTRL", 0x9D}, {"PRIOR", 0xC9}, {"PGDN", 0xD1},
      {"NUMPAD9", 0x49}, {"0", 0x0B},      {"F12", 0x58},   {"RMENU", 0xB8}, {"S", 0x1F},
      {"", -1},          {"RETURNX", -1},  {"RETUR", -1},   {"KEY_A", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(input::ScanCodeByName(c.name), c.code) << c.name;
}

}  // namespace
