/*
 * Keeps three counts under one mutex: all connections, those per address, and the ids logged in
 * per account. Each successful Admit must be paired with one Release of the same address, and
 * LoggedIn with LoggedOut. The caller does the closing.
 */
#include "server/ConnectionLimits.h"

#include <algorithm>

CConnectionLimits::CConnectionLimits(size_t maxConnections, size_t maxPerAddress)
    : m_MaxConnections(maxConnections), m_MaxPerAddress(maxPerAddress) {}

EAdmit CConnectionLimits::Admit(const std::string& address) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Connections >= m_MaxConnections) return EAdmit::Full;
    // Creates a zero count for a new address.
    size_t& fromAddress = m_PerAddress[address];
    if (fromAddress >= m_MaxPerAddress) return EAdmit::AddressFull;
    ++fromAddress;
    ++m_Connections;
    return EAdmit::Admitted;
}

void CConnectionLimits::Release(const std::string& address) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_PerAddress.find(address);
    if (it == m_PerAddress.end()) return;
    if (m_Connections > 0) --m_Connections;
    // Dropping empty entries keeps the map from growing with every address seen.
    if (--it->second == 0) m_PerAddress.erase(it);
}

uint64_t CConnectionLimits::LoggedIn(int64_t account, uint64_t id) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::deque<uint64_t>& ids = m_PerAccount[account];
    ids.push_back(id);
    // A fifth login pushes out the first of the four before it.
    if (ids.size() <= MAX_PER_ACCOUNT) return 0;
    uint64_t oldest = ids.front();
    ids.pop_front();
    return oldest;
}

void CConnectionLimits::LoggedOut(int64_t account, uint64_t id) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_PerAccount.find(account);
    if (it == m_PerAccount.end()) return;
    std::deque<uint64_t>& ids = it->second;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    if (ids.empty()) m_PerAccount.erase(it);
}

size_t CConnectionLimits::Connections() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Connections;
}
