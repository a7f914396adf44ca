// The one volume law of every sound: a volume in percent (1..100) and a fade
// (0..100, 0 = not faded) give the level 2000 x ln(volume/100 x (100-fade)/100)
// in hundredths of a decibel, never below silence.
#pragma once

#include <cstdint>

float LevelLaw(float volume, float fadeLevel);
// The level handed to a buffer (whole hundredths, cut toward zero).
int32_t BufferLevel(float level);
