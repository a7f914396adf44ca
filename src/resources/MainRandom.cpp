#include "resources/MainRandom.h"

int MainRandom::Next() {
  // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

MainRandom& MainRandomGenerator() {
  static MainRandom generator;
  return generator;
}
