/*
 * Pins the generator's sequence against values worked out by hand, then its range and its single
 * shared instance.
 */
#include <gtest/gtest.h>

#include "resources/MainRandom.h"

namespace {

// By hand, from state 1:
//   1 * 214013 + 2531011                 = 2745024    -> 2745024 >> 16    = 41
//   2745024 * 214013 + 2531011 mod 2^32  = 3357800067 -> (.. >> 16) & 0x7FFF = 18467
//   3357800067 * 214013 + 2531011 mod 2^32 = 415139642 -> 6334
//   415139642 * 214013 + 2531011 mod 2^32  = 3884216597 -> 26500
//   3884216597 * 214013 + 2531011 mod 2^32 = 3403800452 -> 19169
TEST(MainRandom, FirstValuesFromStateOne) {
  // Not seeded here, so the expected values also fix the starting state at 1.
  MainRandom random;
  for (int expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(random.Next(), expected);
}

TEST(MainRandom, StaysWithinFifteenBits) {
  MainRandom random;
  for (int i = 0; i < 100000; ++i) {
    const int r = random.Next();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
  }
}

// Compares addresses: two calls must return the same object, not equal copies.
TEST(MainRandom, OneSharedGenerator) { EXPECT_EQ(&MainRandomGenerator(), &MainRandomGenerator()); }

}  // namespace
