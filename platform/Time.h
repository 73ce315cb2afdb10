#pragma once
// The high-resolution counter and sleeping. The counter comes from the system
// unless a test replaces it (a stepped clock), so timers can be driven exactly.

#include <cstdint>

// Counts per second of the counter. False (and 0) when no counter is available.
bool QueryPerformanceFrequency(int64_t* frequency);

// The counter's current value. False when no counter is available.
bool QueryPerformanceCounter(int64_t* count);

// Replaces the counter: every read returns *count, and the frequency is frequency
// (0 makes both queries fail, as on a machine without the counter). A null count
// restores the system counter. The caller keeps *count alive while it is in use
// and changes it from the thread that reads the timers. Tests only.
void SetPerformanceCounterSource(const int64_t* count, int64_t frequency);

// Suspends the calling thread for at least the given milliseconds (0 yields).
void Sleep(uint32_t milliseconds);

// Milliseconds since the program started; wraps after 49 days like GetTickCount.
uint32_t GetTickCount();

// Waits for the next 1/60 s tick of the counter: the pacing of a present where the
// display has no retrace to wait for.
void WaitForPresentTick();
