/*
 * Checks the order, filtering, removal and cross-thread delivery of the message queue. The fixture
 * empties the queue, makes the test's thread its owner and creates a window whose procedure
 * records in g_seen. Posted messages are read back with PeekMessage and not dispatched, so g_seen
 * holds just the sent ones.
 */
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<uint32_t> g_seen;

// The doubled wParam gives a sender an answer to check: 5 comes back as 10, and 21 as 42.
LRESULT Record(HWND, uint32_t message, WPARAM wParam, LPARAM) {
    g_seen.push_back(message);
    return static_cast<LRESULT>(wParam * 2);
}

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMessageQueue();
        SetMessageQueueThread();
        g_seen.clear();
        window = CreateMessageWindow(Record);
    }
    void TearDown() override {
        DestroyMessageWindow(window);
        ClearMessageQueue();
    }
    // Peeks until the queue is empty. WM_QUIT comes out like the other messages, so it shows up in
    // the returned order.
    std::vector<uint32_t> Drain() {
        std::vector<uint32_t> order;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) order.push_back(msg.message);
        return order;
    }
    HWND window = nullptr;
};

TEST_F(MessagesTest, PostedBeforeInputAndQuitLast) {
    // Posted first yet read last: the quit waits until the posted messages and then the input are
    // gone, and each of those two groups keeps its own order.
    PostQuitMessage(0);
    PostInputMessage(window, WM_KEYDOWN, 0, 0);
    PostMessage(window, WM_APP + 1, 0, 0);
    PostInputMessage(window, WM_CHAR, 0, 0);
    PostMessage(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{WM_APP + 1, WM_CLOSE, WM_KEYDOWN, WM_CHAR, WM_QUIT}));
    EXPECT_FALSE(PostMessage(nullptr, WM_CLOSE, 0, 0));
}

TEST_F(MessagesTest, PeekWithoutRemoveAndFilters) {
    PostMessage(window, WM_CLOSE, 1, 0);
    PostMessage(window, WM_SIZE, 2, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    // The filter takes WM_SIZE from behind WM_CLOSE, which stays queued and is all that the final
    // Drain finds.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_SIZE, WM_SIZE, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    PostQuitMessage(4);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 4u);
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{WM_CLOSE}));
}

TEST_F(MessagesTest, RemovePostedMessagesByParameter) {
    PostMessage(window, WM_APP + 1, 10, 0);
    PostMessage(window, WM_APP + 1, 11, 0);
    PostMessage(window, WM_APP + 1, 10, 0);
    EXPECT_EQ(RemovePostedMessages(WM_APP + 1, 10), 2);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 11u);
}

TEST_F(MessagesTest, SendFromAnotherThreadIsAnsweredAtTheNextPeek) {
    EXPECT_EQ(SendMessage(window, WM_APP + 2, 5, 0), 10);  // main thread: direct call
    LRESULT answer = 0;
    std::thread worker([&] { answer = SendMessage(window, WM_APP + 3, 21, 0); });
    MSG msg;
    // The worker's send waits until this thread peeks, so joining before this loop would hang. The
    // direct call above already left one entry in g_seen, hence the wait for two.
    for (int i = 0; i < 5000 && g_seen.size() < 2; ++i) {
        PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(g_seen, (std::vector<uint32_t>{WM_APP + 2, WM_APP + 3}));
}

}  // namespace
