// system.dat: the settings and system variables of the whole process. The
// block starts zeroed; start-up fills it from the file or the defaults.
#pragma once

#include <cstddef>
#include <cstdint>

#include "saved/SystemRecord.h"

extern SystemRecord systemRecord;

// Reads "system.dat" of the game directory into systemRecord and sets
// *windowed (the application's window mode) from byte 0. No validation: the values are used
// as they are. A file shorter than 300 bytes gives its bytes over the
// defaults. False when the file cannot be opened.
bool SystemData_Read(bool* windowed);
// Copies `windowed` (the application's window mode) into byte 0 and writes the 300 bytes,
// replacing the file only once the new one is complete. False when it cannot
// be written.
bool SystemData_Write(bool windowed);
// A script changed a system variable: the record is written once, at the
// end of the frame (SystemData_WriteIfChanged), however often it changed, so
// the file is current at every frame boundary without a write per change.
void SystemData_MarkChanged();
// Writes the record if it was marked since the last write. Called at the end
// of every frame and before the program ends.
void SystemData_WriteIfChanged(bool windowed);
// Every field with a default gets it, *windowed included; the skip and
// choice settings and system variables 8 to 32 keep their values.
void SystemData_Reset(bool* windowed);

// The first `count` bytes (at most 300) of `bytes` replace those of the
// record, as a read of a file of that size would.
void SystemData_Load(const uint8_t* bytes, size_t count);
