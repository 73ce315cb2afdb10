/*
 * Raises SIGTERM and SIGINT in the test's own process and counts the WM_CLOSE messages they lead
 * to. A signal caught while no window is set is kept, and is posted when a later
 * InstallCloseSignals names one. TearDown removes the handlers before it destroys the window they
 * post to.
 */
#include "platform/Signals.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/Messages.h"

namespace {

LRESULT Ignore(HWND, uint32_t, WPARAM, LPARAM) {
    return 0;
}

// Empties the queue, so a second call straight after finds nothing unless another close was
// posted.
int CountCloses() {
    int closes = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) closes += msg.message == WM_CLOSE;
    return closes;
}

class SignalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMessageQueue();
        SetMessageQueueThread();
        window = CreateMessageWindow(Ignore);
    }
    void TearDown() override {
        RemoveCloseSignals();
        DestroyMessageWindow(window);
        ClearMessageQueue();
    }
    HWND window = nullptr;
};

TEST_F(SignalsTest, RequestDuringStartUpReachesTheWindowOnceItExists) {
    for (int signal : {SIGTERM, SIGINT}) {
        // Null also takes back the window that the previous round had set.
        InstallCloseSignals(nullptr);
        std::raise(signal);
        EXPECT_EQ(CountCloses(), 0);  // no window yet: kept
        InstallCloseSignals(window);
        EXPECT_EQ(CountCloses(), 1) << signal;
        EXPECT_EQ(CountCloses(), 0);
    }
}

TEST_F(SignalsTest, InterruptedCallsRestart) {
    InstallCloseSignals(window);
    struct sigaction action {};
    sigaction(SIGTERM, nullptr, &action);
    EXPECT_TRUE(action.sa_flags & SA_RESTART);
}

}  // namespace
