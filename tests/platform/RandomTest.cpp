/*
 * Pins the generator's exact values and range, and shows that a CRand15 object draws from its own
 * state, apart from the one SeedRand and Rand share.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

TEST(Random, ClassicSequenceFromSeedOne) {
    SeedRand(1);
    // The first values of the classic 15-bit generator seeded with 1.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int v : expected) EXPECT_EQ(Rand(), v);
}

TEST(Random, StaysIn15Bits) {
    SeedRand(12345);
    for (int i = 0; i < 100000; ++i) {
        int v = Rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, RAND_MAX_15);
    }
}

TEST(Random, OwnGeneratorDrawsTheSameSequenceWithoutMovingTheProgramsOne) {
    SeedRand(7);
    // Five draws from own must leave this shared state untouched.
    const uint32_t before = GetRandState();
    CRand15 own(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int v : expected) EXPECT_EQ(own.Next(), v);
    EXPECT_EQ(GetRandState(), before);
}
