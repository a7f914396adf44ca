// The player's settings and the system variables ("$SYS"), kept in memory as
// the exact 300-byte block that system.dat holds. Integers are 32-bit
// little-endian, flags one byte (0 or 1, though a damaged file may hold any
// value: readers compare with 0). Reserved bytes are kept as they are.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

inline constexpr size_t kSystemRecordBytes = 300;
inline constexpr int kSysVarCount = 33;

struct SystemRecord {
  uint8_t windowMode;  // 1 windowed, 0 full screen
  uint8_t reserved1[3];
  int32_t textSpeed;  // 0..7
  uint8_t reserved8[4];
  int32_t autoSpeed;   // auto-click speed 0..7
  int32_t textStyle;   // 0 plain, 1 drop shadow, 2 outline
  uint8_t skipUnread;  // 1: skip mode also skips unread text
  uint8_t reserved21[3];
  int32_t effectSpeed;   // 0 normal, 1 fast, 2 none
  uint8_t autoAtChoice;  // 1: auto mode stays on at a choice
  uint8_t skipAtChoice;  // 1: skip mode stays on at a choice
  uint8_t musicEnabled;
  uint8_t reserved31;
  int32_t musicVolume;  // level 0..8
  uint8_t effectsEnabled;
  uint8_t reserved37[3];
  int32_t effectsVolume;
  uint8_t voiceEnabled;
  uint8_t reserved45[3];
  int32_t voiceVolume;
  uint8_t reservedFlags[9];  // set to 1 by the reset, never read
  uint8_t reserved61[3];
  int32_t reservedValues[9];  // set to 8 by the reset, never read
  uint8_t reserved100[4];
  int32_t movieVolume;  // level 0..8
  uint8_t reserved108;
  uint8_t highQualityMovies;  // 1 "DATA\1\", 0 "DATA\2\"
  uint8_t overwriteCheck;     // ask before saving over a used slot
  uint8_t reserved111[6];
  uint8_t reservedFlag117;  // set to 1 by the reset, never read
  uint8_t reserved118[2];
  int32_t reservedValue120;  // set to 0 by the reset, never read
  int32_t padType;           // 0 digital, 1 analog A, 2 analog B
  int32_t sysVars[kSysVarCount];
  uint8_t reserved260[40];
};

// The block is read and written as it lies in memory.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(SystemRecord) == kSystemRecordBytes);
static_assert(offsetof(SystemRecord, textSpeed) == 4);
static_assert(offsetof(SystemRecord, autoSpeed) == 12);
static_assert(offsetof(SystemRecord, skipUnread) == 20);
static_assert(offsetof(SystemRecord, effectSpeed) == 24);
static_assert(offsetof(SystemRecord, musicVolume) == 32);
static_assert(offsetof(SystemRecord, voiceVolume) == 48);
static_assert(offsetof(SystemRecord, reservedFlags) == 52);
static_assert(offsetof(SystemRecord, reservedValues) == 64);
static_assert(offsetof(SystemRecord, movieVolume) == 104);
static_assert(offsetof(SystemRecord, highQualityMovies) == 109);
static_assert(offsetof(SystemRecord, reservedFlag117) == 117);
static_assert(offsetof(SystemRecord, padType) == 124);
static_assert(offsetof(SystemRecord, sysVars) == 128);
static_assert(offsetof(SystemRecord, reserved260) == 260);
