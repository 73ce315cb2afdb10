#pragma once
// The thread that owns the database. Jobs run in the order they were queued;
// whatever is waiting when the thread wakes runs in one transaction, and each
// job's completion runs only after that transaction is committed (true) or has
// failed (false). So a score's answer never leaves before the score is on disk,
// and many scores share one disk sync.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "server/ServerDatabase.h"

class CDatabaseWorker {
public:
    // Runs inside the transaction (given null when the transaction could not
    // begin: the job then only reports its failure); returns the completion (may
    // be empty), which runs on the worker thread after the commit and must not
    // touch the database.
    using Completion = std::function<void(bool committed)>;
    using Job = std::function<Completion(CServerDatabase*)>;

    explicit CDatabaseWorker(CServerDatabase& database);
    ~CDatabaseWorker();

    void Start();
    // Queues a job. After Stop has begun, the job is refused (false) and never runs.
    bool Post(Job job);
    // Runs what is queued, then ends the thread. Safe to call twice.
    void Stop();

private:
    void Run();

    CServerDatabase& m_Database;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<Job> m_Jobs;
    bool m_Stopping = false;
    std::thread m_Thread;
};
