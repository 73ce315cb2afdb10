#pragma once
// Failed logins, per user name and per address, over the last minute. After
// FREE_FAILURES of them for the name or from the address, each further try waits
// before its password is checked: 1 s, then twice as long for each further
// failure, at most MAX_DELAY. Guessing a password then costs hours, not seconds,
// while a player who mistyped a few times never notices. Any thread.

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

class CLoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t FREE_FAILURES = 5;
    static constexpr Clock::duration WINDOW = std::chrono::minutes(1);
    static constexpr Clock::duration FIRST_DELAY = std::chrono::seconds(1);
    static constexpr Clock::duration MAX_DELAY = std::chrono::seconds(30);

    // How long a try with this name from this address waits before it is checked (zero: not at all).
    Clock::duration Delay(const std::string& name, const std::string& address, Clock::time_point now);
    // A wrong password or an unknown name.
    void Failed(const std::string& name, const std::string& address, Clock::time_point now);
    // The right password: the name's failures are forgiven (the address's are not).
    void Succeeded(const std::string& name);

private:
    using Failures = std::deque<Clock::time_point>;
    // Failures of `key` within the window before `now` (older ones are dropped).
    size_t Count(std::unordered_map<std::string, Failures>& map, const std::string& key, Clock::time_point now);
    void Prune(std::unordered_map<std::string, Failures>& map, Clock::time_point now);

    std::mutex m_Mutex;
    std::unordered_map<std::string, Failures> m_ByName;  // names in lower case, as accounts compare
    std::unordered_map<std::string, Failures> m_ByAddress;
    size_t m_SincePrune = 0;
};
