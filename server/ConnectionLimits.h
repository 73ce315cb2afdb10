#pragma once
// How many connections the server holds: in all, from one address, and logged in
// to one account. Any thread.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

enum class EAdmit { Admitted, Full, AddressFull };

class CConnectionLimits {
public:
    static constexpr size_t MAX_PER_ACCOUNT = 4;

    CConnectionLimits(size_t maxConnections, size_t maxPerAddress);

    // Counts a new connection from `address`, unless a cap is reached.
    EAdmit Admit(const std::string& address);
    // A connection that Admit counted has closed.
    void Release(const std::string& address);
    // Connection `id` logged in to `account`. When the account now holds more than
    // MAX_PER_ACCOUNT connections, the id of its oldest (no longer counted), which
    // the caller closes; otherwise 0.
    uint64_t LoggedIn(int64_t account, uint64_t id);
    // Connection `id` of `account` has closed (nothing when it was evicted already).
    void LoggedOut(int64_t account, uint64_t id);

    size_t Connections();
    size_t MaxConnections() const { return m_MaxConnections; }
    size_t MaxPerAddress() const { return m_MaxPerAddress; }

private:
    size_t m_MaxConnections;
    size_t m_MaxPerAddress;
    std::mutex m_Mutex;
    size_t m_Connections = 0;
    std::unordered_map<std::string, size_t> m_PerAddress;
    std::unordered_map<int64_t, std::deque<uint64_t>> m_PerAccount;  // oldest login first
};
