// The main thread's random numbers. One generator, never seeded, so every run
// draws the same sequence; both games draw from MainRandomGenerator(), and
// code under test may draw from an instance of its own.
#pragma once

#include <cstdint>

class MainRandom {
 public:
  // state = state * 214013 + 2531011 (mod 2^32), then bits 16..30 of the new
  // state: 0..32767.
  int Next();

 private:
  uint32_t state = 1;
};

// The process-wide generator (a function-local static, so it exists before
// any other static object draws). Main thread only.
MainRandom& MainRandomGenerator();
