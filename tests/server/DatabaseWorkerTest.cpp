/*
 * Exercises the worker that runs posted database jobs and answers each through the completion the
 * job returns. The fixture opens a fresh database file for each test, and a second, read-only
 * connection looks at the same file to see what is really committed. Jobs may be posted before
 * Start, and Stop finishes the queued ones before it returns, so the tests read their results
 * after it without further waiting.
 */
#include "server/DatabaseWorker.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// Scores visible to another connection: only what is committed.
int64_t CommittedScores(const std::string& path) {
    sqlite3* db = nullptr;
    // Stays -1 when the open or the query fails, so a failure reads as too few scores and not as
    // an empty table.
    int64_t count = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM scores", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            count = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    // Needed after a failed open too, since SQLite usually hands out a handle even then; closing
    // null does nothing.
    sqlite3_close(db);
    return count;
}

// A fresh database with one account, Ann.
class DatabaseWorker : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("vortizen-worker-test-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        path = (folder / "server.db").string();
        std::string error;
        ASSERT_TRUE(db.Open(path, error)) << error;
        ASSERT_EQ(db.CreateAccount("Ann", "a@x.org", "h"), ECreateAccount::Created);
        ann = db.FindAccount("Ann")->Id;
    }
    void TearDown() override {
        db.Close();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::string path;
    CServerDatabase db;
    int64_t ann = 0;
};

}  // namespace

TEST_F(DatabaseWorker, CompletionsRunInOrderAfterTheirCommit) {
    CDatabaseWorker worker(db);
    worker.Start();
    constexpr int JOBS_PER_THREAD = 200;
    std::mutex mutex;
    std::vector<std::pair<int, int>> done;  // (thread, sequence) in completion order
    std::atomic<int> uncommittedSeen{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < JOBS_PER_THREAD; ++i)
                worker.Post([&, t, i](CServerDatabase* d) -> CDatabaseWorker::Completion {
                    // An empty completion gives no answer, so a score that could not be recorded
                    // shows up later as a missing entry in done.
                    if (!d || !d->RecordScore(ann, 0, static_cast<uint32_t>(i), 1, 1.0f, 0)) return {};
                    return [&, t, i](bool committed) {
                        // The third completion to run needs at least 3 visible scores. There may
                        // be more, as one commit can cover several jobs.
                        std::lock_guard<std::mutex> lock(mutex);
                        // Every score recorded so far must already be visible to other readers.
                        if (!committed || CommittedScores(path) < static_cast<int64_t>(done.size()) + 1)
                            ++uncommittedSeen;
                        done.emplace_back(t, i);
                    };
                });
        });
    // Joined before Stop, because a post after Stop is refused and its score would be missing from
    // the count.
    for (auto& t : threads) t.join();
    worker.Stop();
    EXPECT_FALSE(worker.Post([](CServerDatabase*) { return CDatabaseWorker::Completion(); }));

    ASSERT_EQ(done.size(), 4u * JOBS_PER_THREAD);
    EXPECT_EQ(uncommittedSeen, 0);
    std::vector<int> next(4, 0);
    // Only the order within one posting thread is fixed; the four may interleave. next[t] is the
    // sequence number due from thread t.
    for (auto [t, i] : done) EXPECT_EQ(i, next[static_cast<size_t>(t)]++) << "out of order for thread " << t;
}

TEST_F(DatabaseWorker, AJobThatThrowsIsUndoneAloneAndStillAnswers) {
    CDatabaseWorker worker(db);
    std::vector<std::string> answers;
    std::mutex mutex;
    auto answer = [&](std::string what) {
        // The text is captured by value because the completion runs after this call has returned.
        return [&, what](bool committed) {
            std::lock_guard<std::mutex> lock(mutex);
            answers.push_back(what + (committed ? " committed" : " failed"));
        };
    };
    // Queued before the thread starts, so all three share one transaction.
    worker.Post([&](CServerDatabase* d) -> CDatabaseWorker::Completion {
        return d && d->RecordScore(ann, 0, 100, 1, 1.0f, 0) ? answer("first") : answer("first lost");
    });
    worker.Post([&](CServerDatabase* d) -> CDatabaseWorker::Completion {
        // After its throw the job is called again with a null database. The completion it returns
        // then still gets committed as true, because the transaction shared with the other two
        // went through.
        if (!d) return answer("thrower reports failure,");
        d->RecordScore(ann, 0, 200, 1, 1.0f, 0);
        throw std::runtime_error("after its score");
    });
    worker.Post([&](CServerDatabase* d) -> CDatabaseWorker::Completion {
        return d && d->RecordScore(ann, 0, 300, 1, 1.0f, 0) ? answer("third") : answer("third lost");
    });
    worker.Start();
    worker.Stop();
    EXPECT_EQ(answers, (std::vector<std::string>{"first committed", "thrower reports failure, committed",
                                                 "third committed"}));
    // The thrower's score is gone, the others are on disk.
    EXPECT_EQ(CommittedScores(path), 2);
    EXPECT_EQ(db.TableRows(0, 5).size(), 2u);
    // The highest score comes first, so 300 stands before the remaining 100.
    EXPECT_EQ(db.TableRows(0, 5)[0].Score, 300u);
}
