#include "server/DatabaseWorker.h"

#include <exception>
#include <vector>

#include "server/ServerLog.h"

namespace {
// Jobs per transaction at most, so that one burst cannot hold answers back for long.
constexpr size_t MAX_BATCH = 512;
}  // namespace

CDatabaseWorker::CDatabaseWorker(CServerDatabase& database) : m_Database(database) {}

CDatabaseWorker::~CDatabaseWorker() {
    Stop();
}

void CDatabaseWorker::Start() {
    m_Thread = std::thread([this] { Run(); });
}

bool CDatabaseWorker::Post(Job job) {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Stopping) return false;
        m_Jobs.push_back(std::move(job));
    }
    m_Wake.notify_one();
    return true;
}

void CDatabaseWorker::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_one();
    if (m_Thread.joinable()) m_Thread.join();
}

void CDatabaseWorker::Run() {
    std::vector<Job> batch;
    std::vector<Completion> completions;
    while (true) {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Wake.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
            if (m_Jobs.empty()) return;  // stopping and drained
            while (!m_Jobs.empty() && batch.size() < MAX_BATCH) {
                batch.push_back(std::move(m_Jobs.front()));
                m_Jobs.pop_front();
            }
        }
        bool ok = m_Database.Begin();
        for (Job& job : batch) {
            // Each job in its own savepoint: one that throws is undone alone and
            // then asked for its failure answer, so its caller still hears back.
            bool inJob = ok && m_Database.BeginJob();
            try {
                completions.push_back(job(inJob ? &m_Database : nullptr));
                if (inJob) m_Database.EndJob(true);
            } catch (const std::exception& e) {
                LogError(std::string("database job failed: ") + e.what());
                if (inJob) m_Database.EndJob(false);
                try {
                    completions.push_back(job(nullptr));
                } catch (const std::exception&) {
                    completions.push_back(Completion());
                }
            }
        }
        if (ok) ok = m_Database.Commit();
        if (!ok) m_Database.Rollback();
        for (Completion& done : completions)
            if (done) done(ok);
        batch.clear();
        completions.clear();
    }
}
