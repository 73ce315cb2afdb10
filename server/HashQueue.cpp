/*
 * Runs jobs on a fixed set of threads fed from two lanes under one mutex. Post accepts or refuses
 * at once, Run takes jobs through Take, and Stop lets the threads empty both lanes before joining
 * them. Jobs run outside the lock, so a long one does not hold up posting.
 */
#include "server/HashQueue.h"

#include <algorithm>
#include <exception>

#include "server/ServerLog.h"

CHashQueue::CHashQueue(unsigned threads, size_t capacity)
    : m_ThreadCount(threads ? threads : 1), m_Capacity(capacity) {}

CHashQueue::~CHashQueue() {
    Stop();
}

void CHashQueue::Start() {
    for (unsigned i = 0; i < m_ThreadCount; ++i) m_Threads.emplace_back([this] { Run(); });
}

EHashPost CHashQueue::Post(EHashLane lane, std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Stopping) return EHashPost::Stopped;
        // With a capacity of 8, all 8 places may hold logins but at most 4 hold account creations.
        // With 1, either kind may take the place.
        if (m_Logins.size() + m_Accounts.size() >= m_Capacity) return EHashPost::Full;
        // Half the places stay free for logins: a crowd of new accounts cannot keep players out.
        if (lane == EHashLane::Account && m_Accounts.size() >= std::max<size_t>(1, m_Capacity / 2))
            return EHashPost::Full;
        (lane == EHashLane::Login ? m_Logins : m_Accounts).push_back(std::move(job));
    }
    m_Wake.notify_one();
    return EHashPost::Queued;
}

size_t CHashQueue::Waiting() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Logins.size() + m_Accounts.size();
}

void CHashQueue::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    for (std::thread& t : m_Threads)
        if (t.joinable()) t.join();
    m_Threads.clear();
    // Never started: what was queued still runs, so every caller gets its answer.
    while (true) {
        std::function<void()> job;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            job = Take();
        }
        if (!job) break;
        job();
    }
}

// An empty function means that nothing waits, so a posted job must not itself be empty: it would
// end the thread that took it.
std::function<void()> CHashQueue::Take() {
    std::function<void()> job;
    std::deque<std::function<void()>>& lane = m_Logins.empty() ? m_Accounts : m_Logins;
    if (!lane.empty()) {
        job = std::move(lane.front());
        lane.pop_front();
    }
    return job;
}

void CHashQueue::Run() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Wake.wait(lock, [this] { return m_Stopping || !m_Logins.empty() || !m_Accounts.empty(); });
            job = Take();
            if (!job) return;  // stopping and drained
        }
        // An exception leaving a thread's function would end the whole process.
        try {
            job();
        } catch (const std::exception& e) {
            LogError(std::string("hash job failed: ") + e.what());
        }
    }
}
