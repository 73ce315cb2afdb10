#pragma once
// The one pseudo-random generator of the program: the classic 15-bit sequence
// (state = state * 214013 + 2531011, value = (state >> 16) & 0x7FFF, seed 1),
// so every run draws the same numbers as the original build. Never use rand().
// Main thread (and workers while the main thread waits for them); no lock.

#include <cstdint>

constexpr int RAND_MAX_15 = 0x7FFF;

// Next value, 0..32767.
int Rand();
// Restarts the sequence; the program starts as if seeded with 1.
void SeedRand(uint32_t seed);
// The generator's state, so tests can save and restore it.
uint32_t GetRandState();
void SetRandState(uint32_t state);

// The same sequence with a state of its own, for code that must never move the
// program's generator (particle buffers and systems). Any thread.
class CRand15 {
public:
    explicit CRand15(uint32_t seed = 1) : m_State(seed) {}
    int Next();  // 0..32767
    uint32_t State() const { return m_State; }

private:
    uint32_t m_State;
};
