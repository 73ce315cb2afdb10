/*
 * Reads time from SDL's counter or from a replacement, and paces the calling thread. Both queries
 * choose the source by whether g_replacedCount is null. GetTickCount and Sleep go through the
 * standard library and ignore the replacement.
 */
#include "platform/Time.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<const int64_t*> g_replacedCount{nullptr};
std::atomic<int64_t> g_replacedFrequency{0};
}  // namespace

bool QueryPerformanceFrequency(int64_t* frequency) {
    int64_t f = g_replacedCount.load() ? g_replacedFrequency.load()
                                       : static_cast<int64_t>(SDL_GetPerformanceFrequency());
    *frequency = f;
    return f > 0;
}

bool QueryPerformanceCounter(int64_t* count) {
    if (const int64_t* replaced = g_replacedCount.load()) {
        *count = *replaced;
        return g_replacedFrequency.load() > 0;
    }
    *count = static_cast<int64_t>(SDL_GetPerformanceCounter());
    return true;
}

void SetPerformanceCounterSource(const int64_t* count, int64_t frequency) {
    // Frequency first: a reader that already sees the new count also sees its frequency.
    g_replacedFrequency.store(frequency);
    g_replacedCount.store(count);
}

void Sleep(uint32_t milliseconds) {
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t GetTickCount() {
    // Set on the first call, which therefore returns about 0.
    static const auto start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void WaitForPresentTick() {
    int64_t frequency, now;
    if (!QueryPerformanceFrequency(&frequency) || !QueryPerformanceCounter(&now)) return;
    if (g_replacedCount.load()) return;  // a stepped clock does not move by waiting
    int64_t tick = frequency / 60;
    // The tick boundary after now, even when now lies on one. With frequency 6000 and now 250,
    // tick is 100 and next 300: a wait of 50 counts, or 8.3 ms.
    int64_t next = (now / tick + 1) * tick;
    auto wait = std::chrono::nanoseconds((next - now) * 1000000000 / frequency);
    std::this_thread::sleep_for(wait);
}
