#pragma once
// The password-hashing threads and the one bounded queue in front of them. A
// hash takes tens of milliseconds and 64 MiB on purpose, so the queue is short:
// a try that finds it full is refused at once (the client is told the server is
// busy) instead of waiting behind a flood. Logins are taken before account
// creations, and account creations may fill only half the queue, so players who
// have an account get in while creations pile up.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

enum class EHashLane { Login, Account };
enum class EHashPost { Queued, Full, Stopped };

class CHashQueue {
public:
    // `capacity`: jobs that may wait (those running not counted), both lanes
    // together; account creations at most half of it (at least one).
    CHashQueue(unsigned threads, size_t capacity);
    ~CHashQueue();
    CHashQueue(const CHashQueue&) = delete;
    CHashQueue& operator=(const CHashQueue&) = delete;

    void Start();
    // Queues a job for a hashing thread; Full or Stopped leave `job` unrun. Any thread.
    EHashPost Post(EHashLane lane, std::function<void()> job);
    // Runs what is queued, then ends the threads; later posts get Stopped. Safe to call twice.
    void Stop();
    // Jobs waiting now (tests and the load program).
    size_t Waiting();

private:
    void Run();
    // The next job, logins first; empty when none waits. Under m_Mutex.
    std::function<void()> Take();

    unsigned m_ThreadCount;
    size_t m_Capacity;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Logins;
    std::deque<std::function<void()>> m_Accounts;
    bool m_Stopping = false;
    std::vector<std::thread> m_Threads;
};
