/*
 * Exercises the single-instance lock and the channel through which a second run asks the first one
 * to close. The close test needs the message queue as well: a request sent from another thread
 * becomes WM_CLOSE for the window, and the peek loop on the test's own thread delivers it to
 * CountCloses, which counts it in g_closes.
 */
#include "platform/Instance.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/Messages.h"
#include "support/TempHome.h"

namespace {

int g_closes = 0;

LRESULT CountCloses(HWND, uint32_t message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) ++g_closes;
    return 0;
}

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstCloses) {
    TempHome home;
    bool exists = true;
    void* first = CreateInstanceLock("TestLock", &exists);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(exists);
    // Only the flag tells of the refusal. The second result is closed like the others, and once
    // both are closed the third call finds the name free again.
    void* second = CreateInstanceLock("TestLock", &exists);
    EXPECT_TRUE(exists);
    CloseInstanceLock(second);
    CloseInstanceLock(first);
    void* third = CreateInstanceLock("TestLock", &exists);
    EXPECT_FALSE(exists);
    CloseInstanceLock(third);
}

TEST(CloseChannel, RequestBecomesWmCloseAndStaleSocketsDoNotCount) {
    TempHome home;
    ClearMessageQueue();
    SetMessageQueueThread();
    EXPECT_FALSE(RunningWindowExists("TEST_WIN"));
    EXPECT_FALSE(SendCloseToRunningWindow("TEST_WIN"));
    std::ofstream(home.Path("runtime/TEST_WIN.sock")) << "left by a crash";
    EXPECT_FALSE(RunningWindowExists("TEST_WIN"));

    g_closes = 0;
    HWND window = CreateMessageWindow(CountCloses);
    ASSERT_TRUE(OpenCloseChannel("TEST_WIN", window));
    EXPECT_TRUE(RunningWindowExists("TEST_WIN"));
    bool sent = false;
    std::thread other([&] { sent = SendCloseToRunningWindow("TEST_WIN"); });
    MSG msg;
    // The peeks have to run while the other thread is sending. The limit of 3000 passes ends the
    // loop if no close ever arrives.
    for (int i = 0; i < 3000 && g_closes == 0; ++i) {
        PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    other.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(g_closes, 1);
    CloseCloseChannel();
    EXPECT_FALSE(RunningWindowExists("TEST_WIN"));
    DestroyMessageWindow(window);
}

}  // namespace
