/*
 * Builds a log line from a level and a text, stamps it in UTC and writes it to standard error. The
 * line is formatted before g_LogMutex is taken, so the lock covers only the write and flush.
 * CLogLimiter keeps its own mutex and counters and passes what it lets through to the same writer.
 */
#include "server/ServerLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {
std::mutex g_LogMutex;
}

void ServerLog(EServerLogLevel level, const std::string& text) {
    const char* name = level == EServerLogLevel::Info      ? "info"
                       : level == EServerLogLevel::Warning ? "warning"
                                                           : "error";
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Only the part below a second is kept: 1234567 ms since the epoch gives 567, printed as
    // ".567".
    int millis = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%dT%H:%M:%S", &utc);
    std::lock_guard<std::mutex> lock(g_LogMutex);
    std::fprintf(stderr, "%s.%03dZ vortizen-server %s: %s\n", stamp, millis, name, text.c_str());
    std::fflush(stderr);
}

std::string Printable(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    return out;
}

void CLogLimiter::Warning(const std::string& text) {
    auto now = std::chrono::steady_clock::now();
    uint64_t skipped;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // m_Any lets the very first call through, whatever m_Last holds. Five calls within one
        // second log one line and count four.
        if (m_Any && now - m_Last < std::chrono::seconds(1)) {
            ++m_Skipped;
            return;
        }
        m_Any = true;
        m_Last = now;
        skipped = m_Skipped;
        m_Skipped = 0;
    }
    LogWarning(skipped ? text + " (and " + std::to_string(skipped) + " more like it since the last line)" : text);
}
