#pragma once
// Log lines of the game server on standard error, one line per call, any thread.
// Never give a password to these functions.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

enum class EServerLogLevel { Info, Warning, Error };

void ServerLog(EServerLogLevel level, const std::string& text);
inline void LogInfo(const std::string& text) {
    ServerLog(EServerLogLevel::Info, text);
}
inline void LogWarning(const std::string& text) {
    ServerLog(EServerLogLevel::Warning, text);
}
inline void LogError(const std::string& text) {
    ServerLog(EServerLogLevel::Error, text);
}

// Replaces bytes outside printable ASCII by '?', so that names from the wire
// cannot forge log lines.
std::string Printable(const std::string& text);

// A condition that may repeat fast (connections refused, descriptors exhausted):
// logged at most once a second, the repeats in between counted into the next line.
class CLogLimiter {
public:
    void Warning(const std::string& text);

private:
    std::mutex m_Mutex;
    std::chrono::steady_clock::time_point m_Last{};
    bool m_Any = false;
    uint64_t m_Skipped = 0;
};
