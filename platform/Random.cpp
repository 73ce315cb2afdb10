/*
 * Both generators advance through one step function and differ only in whose state they pass.
 */
#include "platform/Random.h"

namespace {
uint32_t g_randState = 1;

int Step(uint32_t& state) {
    state = state * 214013u + 2531011u;
    // From state 1 the new state is 2745024, which gives 41.
    return static_cast<int>((state >> 16) & 0x7FFF);
}
}  // namespace

int Rand() {
    return Step(g_randState);
}
int CRand15::Next() {
    return Step(m_State);
}

void SeedRand(uint32_t seed) {
    g_randState = seed;
}
uint32_t GetRandState() {
    return g_randState;
}
void SetRandState(uint32_t state) {
    g_randState = state;
}
