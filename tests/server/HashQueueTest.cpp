/*
 * Tests a bounded job queue with two lanes, where waiting logins run before waiting account jobs
 * and a full queue refuses instead of blocking. A blocker job keeps the single thread busy while
 * the queue fills, so counts and order do not depend on timing. Stop runs what is still waiting
 * before it returns.
 */
#include "server/HashQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

TEST(HashQueue, RefusesWhenFullTakesLoginsFirstAndDrainsAtStop) {
    CHashQueue queue(1, 4);
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false, blockerRunning = false;
    std::vector<std::string> order;
    queue.Start();
    // One job holds the only thread, so the others wait in the queue.
    ASSERT_EQ(queue.Post(EHashLane::Account, [&] {
        std::unique_lock<std::mutex> lock(mutex);
        blockerRunning = true;
        changed.notify_all();
        // Waiting gives up the mutex, so the test can take it to set release.
        changed.wait(lock, [&] { return release; });
    }),
              EHashPost::Queued);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Until the blocker has left the queue it would fill one of the two account places and
        // upset the counts below.
        changed.wait(lock, [&] { return blockerRunning; });
    }
    auto record = [&](const char* what) {
        return [&, what] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(what);
        };
    };
    EXPECT_EQ(queue.Post(EHashLane::Account, record("account 1")), EHashPost::Queued);
    EXPECT_EQ(queue.Post(EHashLane::Account, record("account 2")), EHashPost::Queued);
    // Account creations fill half the queue at most; the rest is kept for logins.
    EXPECT_EQ(queue.Post(EHashLane::Account, record("refused account")), EHashPost::Full);
    EXPECT_EQ(queue.Post(EHashLane::Login, record("login 1")), EHashPost::Queued);
    EXPECT_EQ(queue.Post(EHashLane::Login, record("login 2")), EHashPost::Queued);
    EXPECT_EQ(queue.Waiting(), 4u);
    // Full: refused at once, and the refused job never runs.
    EXPECT_EQ(queue.Post(EHashLane::Login, record("refused login")), EHashPost::Full);
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    // The blocker must be let go before Stop, which would otherwise wait for it for ever.
    changed.notify_all();
    queue.Stop();
    EXPECT_EQ(order, (std::vector<std::string>{"login 1", "login 2", "account 1", "account 2"}));
    EXPECT_EQ(queue.Post(EHashLane::Login, record("late")), EHashPost::Stopped);
}

TEST(HashQueue, JobsQueuedBeforeStartStillRunAtStop) {
    CHashQueue queue(2, 8);
    std::atomic<int> ran{0};
    for (int i = 0; i < 5; ++i) ASSERT_EQ(queue.Post(EHashLane::Login, [&] { ++ran; }), EHashPost::Queued);
    queue.Stop();
    EXPECT_EQ(ran, 5);
}
