#include "platform/Random.h"

namespace {
uint32_t g_randState = 1;
}

int Rand() {
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7FFF);
}

void SeedRand(uint32_t seed) { g_randState = seed; }
uint32_t GetRandState() { return g_randState; }
void SetRandState(uint32_t state) { g_randState = state; }
