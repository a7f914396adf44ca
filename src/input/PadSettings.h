// "padsetting.txt": three pad configurations, each a type and, per pad axis
// and button, the logical input it feeds. Lines are keys (":TYPE") or values
// of the key above them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum PadType : int32_t { PAD_DEGITAL = 0, PAD_ANALOG = 1, PAD_HANDLE = 2 };

// Logical inputs: "IX" 0 ... "IRZ" 5, "BUTTON_1" 6 ... "BUTTON_15" 20,
// "SLIDER1" 21, "SLIDER2" 22. A target 6..20 is pad button target - 6.
constexpr int kFirstButtonTarget = 6;
constexpr int kLastButtonTarget = 20;

// Records in key order: ":AXIS_XPOS" ... ":AXIS_ZROLL", then ":BUTTON_1",
// ":BUTTON_2", ":BUTTON_3", ":BUTTON_4", ":BUTTON_L1" ... ":BUTTON_START".
enum PadRecordIndex : int {
  PADREC_AXIS_XPOS = 0,
  PADREC_BUTTON_1 = 6,
  PADREC_BUTTON_2 = 7,
  PADREC_BUTTON_3 = 8,
  PADREC_COUNT = 18,
};

struct PadRecord {
  int32_t target = 0;
  int32_t min = 0;
  int32_t max = 0;
  int32_t divisor = 0;
};

struct PadConfig {
  int32_t type = PAD_DEGITAL;
  PadRecord records[PADREC_COUNT];
};

constexpr int kPadConfigCount = 3;

// The configurations the logical actions use, numbered 1..3 in the file.
extern PadConfig padConfigs[kPadConfigCount];

// Reads the file into padConfigs, showing each complaint about a line
// (ShowError) and reading on. False only when the file cannot be opened: it
// is missing or not a regular file (logged, saying which).
bool LoadPadSettings(const std::string& fileName);

// The same from the file's bytes into `configs`; returns the complaints in
// file order (Shift-JIS).
std::vector<std::string> ReadPadSettings(std::string_view bytes,
                                         PadConfig (&configs)[kPadConfigCount]);
