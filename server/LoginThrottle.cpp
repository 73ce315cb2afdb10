/*
 * Keeps the times of recent failures by name and by address and turns the larger count into a
 * delay. Failed adds to both maps and Succeeded clears the name. The delay is only calculated
 * here; the caller does the waiting.
 */
#include "server/LoginThrottle.h"

#include <algorithm>

namespace {

// Folds ASCII letters only; other bytes stay as they are.
std::string Key(const std::string& name) {
    std::string key = name;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

}  // namespace

// Times are stored oldest first, so expired ones leave from the front. An emptied entry is erased.
size_t CLoginThrottle::Count(std::unordered_map<std::string, Failures>& map, const std::string& key,
                             Clock::time_point now) {
    auto it = map.find(key);
    if (it == map.end()) return 0;
    Failures& failures = it->second;
    while (!failures.empty() && now - failures.front() >= WINDOW) failures.pop_front();
    if (failures.empty()) {
        map.erase(it);
        return 0;
    }
    return failures.size();
}

// The last time is the newest: once it has expired, the whole entry has.
void CLoginThrottle::Prune(std::unordered_map<std::string, Failures>& map, Clock::time_point now) {
    for (auto it = map.begin(); it != map.end();)
        it = it->second.empty() || now - it->second.back() >= WINDOW ? map.erase(it) : std::next(it);
}

CLoginThrottle::Clock::duration CLoginThrottle::Delay(const std::string& name, const std::string& address,
                                                      Clock::time_point now) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    size_t failures = std::max(Count(m_ByName, Key(name), now), Count(m_ByAddress, address, now));
    if (failures < FREE_FAILURES) return Clock::duration::zero();
    // Five failures give 1 s, seven give 4 s, and ten give 32 s, cut to 30. The limit of 16 keeps
    // the shift within an int.
    size_t doublings = std::min<size_t>(failures - FREE_FAILURES, 16);
    return std::min<Clock::duration>(FIRST_DELAY * (1 << doublings), MAX_DELAY);
}

void CLoginThrottle::Failed(const std::string& name, const std::string& address, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ByName[Key(name)].push_back(now);
    m_ByAddress[address].push_back(now);
    // Names never tried again would stay forever: sweep now and then. Failures
    // come no faster than passwords are hashed, so the maps stay small.
    if (++m_SincePrune >= 4096) {
        m_SincePrune = 0;
        Prune(m_ByName, now);
        Prune(m_ByAddress, now);
    }
}

void CLoginThrottle::Succeeded(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ByName.erase(Key(name));
}
