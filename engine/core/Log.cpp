#include "engine/core/Log.h"

#include <mutex>
#include <string>
#include <vector>

// Stand-in until the full log lands: keeps the lines, dedups errors.
namespace {
std::recursive_mutex g_logMutex;
std::vector<std::pair<std::string, LogCategory>> g_log;
}  // namespace

void LogMessage(const char* text, LogCategory category) {
    std::lock_guard lock(g_logMutex);
    std::string t = text ? text : "";
    if (category == LOG_ERROR)
        for (auto& e : g_log)
            if (e.second == LOG_ERROR && e.first == t) return;
    g_log.emplace_back(std::move(t), category);
    if (g_log.size() >= 200) g_log.erase(g_log.begin(), g_log.begin() + 100);
}

int ShowMessageBox(uint32_t type, const char* text, void* /*owner*/, const char* caption) {
    return PlatformMessageBox(type, text, caption);
}
