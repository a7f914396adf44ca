// data.dat: the gallery release flags. The block is zeroed at process start
// and read by the story engine's initialisation; every flag set is written
// at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "saved/GalleryRecord.h"

extern GalleryRecord galleryRecord;

// Reads "data.dat" of the game directory (as many of its 120 bytes as the
// file has). False when the file cannot be opened; the flags stay as they were.
bool GalleryData_Read();
// Writes the 120 bytes, replacing the file only once the new one is complete.
bool GalleryData_Write();
// All flags off (process start).
void GalleryData_Clear();
// The first `count` bytes (at most 120) of `bytes` replace those of the record.
void GalleryData_Load(const uint8_t* bytes, size_t count);

// Set one flag and write data.dat. False, with nothing changed or written,
// for an index outside the flag's range: CG 0..59, memory 1..20, movie 1..9.
bool GalleryData_SetCg(int index);
bool GalleryData_SetMemory(int number);
bool GalleryData_SetMovie(int number);

// The flag's state; false outside the ranges above.
bool GalleryData_CgReleased(int index);
bool GalleryData_MemoryReleased(int number);
bool GalleryData_MovieReleased(int number);
