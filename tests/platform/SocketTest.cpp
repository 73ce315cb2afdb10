/*
 * Checks the Winsock-like socket layer against peers on the loopback address. Socket activity
 * arrives as WM_SOCKET messages: PumpUntil dispatches them to RecordProc, which unpacks them into
 * g_events, and the tests count what is there. The fixture brackets each test with one
 * SocketStartup and one SocketCleanup, so a test that changes the number of starts must restore
 * it. A peer that has to read much does so on a second thread, because queued bytes move on while
 * this one pumps.
 */
#include "platform/Socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/Messages.h"
#include "support/LoopbackPeer.h"

namespace {

struct SEvent {
    SOCKET socket;
    uint32_t event;
    int error;
};
std::vector<SEvent> g_events;

LRESULT RecordProc(HWND, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SOCKET)
        g_events.push_back({static_cast<SOCKET>(wParam), SocketEventOf(lParam), SocketErrorOf(lParam)});
    return 0;
}

class SocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMessageQueue();
        g_events.clear();
        ASSERT_EQ(SocketStartup(SOCKET_VERSION_2_2, nullptr), 0);
        window = CreateMessageWindow(RecordProc);
    }
    // Cleanup comes first, while the window still exists, and must close even the sockets that a
    // failed test left open.
    void TearDown() override {
        SocketCleanup();
        EXPECT_EQ(OpenSocketCount(), 0);
        DestroyMessageWindow(window);
        ClearMessageQueue();
    }
    // Runs the pump and delivers messages until `until` holds or 5 s pass.
    template <class F>
    bool PumpUntil(F until) {
        // The queue is emptied before the condition is asked, so `until` sees the effect of all
        // that has been delivered so far.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
            if (until()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The end time is fixed once, when the lambda is made. The limit of PumpUntil still applies,
    // so a wait above 5 s would be cut short.
    void PumpFor(int ms) {
        PumpUntil([&, end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)] {
            return std::chrono::steady_clock::now() >= end;
        });
    }
    int Count(uint32_t event) const {
        int n = 0;
        for (const SEvent& e : g_events) n += e.event == event;
        return n;
    }
    // Connects while the socket is still in blocking mode, and asks for notifications only after
    // the peer has accepted. The checks are EXPECT because a fatal ASSERT cannot be used in a
    // function that returns a value.
    SOCKET Connected(CLoopbackPeer& peer) {
        SOCKET s = SocketCreate();
        EXPECT_NE(s, NO_SOCKET);
        EXPECT_EQ(SocketConnect(s, "127.0.0.1", peer.Port()), 0);
        EXPECT_TRUE(peer.Accept());
        EXPECT_EQ(SocketSelect(s, window, WM_SOCKET, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE), 0);
        return s;
    }
    // Stops at 0 and at -1 alike, so the caller cannot tell the end of the stream from having
    // nothing to read for now.
    std::string ReceiveAll(SOCKET s) {
        std::string out;
        char buffer[7];  // small on purpose: several reads per notification
        int n;
        while ((n = SocketReceive(s, buffer, sizeof(buffer))) > 0) out.append(buffer, n);
        return out;
    }

    HWND window = nullptr;
};

TEST_F(SocketTest, ReadNotificationsComeOnceUntilReadAndCloseComesLastOnce) {
    CLoopbackPeer peer;
    SOCKET s = Connected(peer);
    ASSERT_TRUE(PumpUntil([&] { return Count(FD_WRITE) == 1; }));
    peer.Send(std::string("abc"));
    peer.Send(std::string("defgh"));
    ASSERT_TRUE(PumpUntil([&] { return Count(FD_READ) == 1; }));
    PumpFor(50);
    EXPECT_EQ(Count(FD_READ), 1) << "no second notification before the bytes are read";
    peer.Send(std::string("ijklmnopq"));
    peer.Close();
    PumpFor(50);
    EXPECT_EQ(Count(FD_CLOSE), 0) << "the close waits for the bytes still unread";

    std::string got;
    // The three sends make 3 + 5 + 9 = 17 bytes. If the first round of reads falls short, reading
    // must have armed a new FD_READ for the rest.
    while (got.size() < 17) {
        got += ReceiveAll(s);
        if (got.size() < 17) {
            ASSERT_TRUE(PumpUntil([&] { return Count(FD_READ) > 1; }));
        }
    }
    EXPECT_EQ(got, "abcdefghijklmnopq");
    ASSERT_TRUE(PumpUntil([&] { return Count(FD_CLOSE) == 1; }));
    // An orderly close carries no error, and being the last entry shows that no read was reported
    // after it.
    EXPECT_EQ(g_events.back().error, 0);
    EXPECT_EQ(g_events.back().socket, s);
    PumpFor(50);
    EXPECT_EQ(Count(FD_CLOSE), 1);
    // After the end a receive gives 0, not -1, even without a buffer.
    EXPECT_EQ(SocketReceive(s, nullptr, 0), 0);
    EXPECT_EQ(SocketClose(s), 0);
}

TEST_F(SocketTest, ResetGivesCloseWithItsErrorAndSendsNeverRaiseSigpipe) {
    CLoopbackPeer peer;
    SOCKET s = Connected(peer);
    peer.Reset();
    ASSERT_TRUE(PumpUntil([&] { return Count(FD_CLOSE) == 1; }));
    EXPECT_EQ(g_events.back().error, WSAECONNRESET);
    char bytes[4] = {15, 4, 0, 0};
    EXPECT_EQ(SocketSend(s, bytes, 4), -1);
    EXPECT_EQ(SocketLastError(), WSAECONNRESET);
    SocketClose(s);

    // Sends into a connection the peer has closed, before any notification says
    // so: the system answers with a reset and then a broken pipe, which would
    // raise SIGPIPE and end this test program.
    SOCKET t = Connected(peer);
    peer.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The first sends may still be taken by the system before the peer's reset comes back, so one
    // failure in five is enough.
    int failed = 0;
    for (int i = 0; i < 5; ++i) {
        if (SocketSend(t, bytes, 4) == -1) ++failed;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(failed, 1);
    EXPECT_EQ(SocketLastError(), WSAECONNRESET);
    SocketClose(t);
}

TEST_F(SocketTest, SendsOfAPeerThatDoesNotReadAreAllOrNothingAndArriveInOrder) {
    CLoopbackPeer peer;
    SOCKET s = Connected(peer);
    std::vector<uint8_t> frame(255);
    size_t accepted = 0;
    int refused = 0;
    // Neither side reads or pumps here, so the bytes pile up until a send is refused. The limit of
    // 200000 frames, about 51 MB, keeps the loop finite.
    for (int i = 0; i < 200000 && refused == 0; ++i) {
        // Each frame starts one higher than the one before, modulo 256: frame 3 begins 3, 4, 5 and
        // frame 300 begins with 44. A lost or torn frame would shift the pattern.
        for (size_t k = 0; k < frame.size(); ++k) frame[k] = static_cast<uint8_t>(i + k);
        int n = SocketSend(s, frame.data(), 255);
        if (n == 255) {
            ++accepted;
        } else {
            // A partial count such as 100 fails here: a frame is taken whole or not at all.
            ASSERT_EQ(n, -1);
            EXPECT_EQ(SocketLastError(), WSAEWOULDBLOCK);
            ++refused;
        }
    }
    ASSERT_EQ(refused, 1) << "the system buffers and the backlog fill at some point";
    // The reading needs its own thread: the backlog moves on while this thread pumps, and a
    // blocking Receive here would stop the pump. Six bytes of each frame are compared, at 0, 50
    // and so on up to 250.
    std::thread reader([&] {
        std::string got = peer.Receive(accepted * 255);
        ASSERT_EQ(got.size(), accepted * 255);
        for (size_t i = 0; i < accepted; ++i) {
            for (size_t k = 0; k < 255; k += 50) {
                ASSERT_EQ(static_cast<uint8_t>(got[i * 255 + k]), static_cast<uint8_t>(i + k)) << i;
            }
        }
    });
    size_t writes = Count(FD_WRITE);
    EXPECT_TRUE(PumpUntil([&] { return static_cast<size_t>(Count(FD_WRITE)) > writes; }));
    reader.join();
    SocketClose(s);
}

// Once bytes wait in the socket, a later frame goes behind them even when the
// system could take it at once: the stream keeps its order.
TEST_F(SocketTest, AFrameSentWhileBytesWaitGoesBehindThem) {
    CLoopbackPeer peer;
    SOCKET s = Connected(peer);
    std::vector<uint8_t> frame(255);
    auto fill = [&](size_t i) {
        for (size_t k = 0; k < frame.size(); ++k) frame[k] = static_cast<uint8_t>(i + k);
    };
    size_t sent = 0;
    // Ends with the first frame that leaves bytes in the socket's own queue. Such a frame still
    // reports all 255 bytes as sent. Afterwards `sent` is both the number of frames taken and the
    // index of the next one.
    for (; sent < 200000 && SocketQueuedBytes(s) == 0; ++sent) {
        fill(sent);
        ASSERT_EQ(SocketSend(s, frame.data(), 255), 255) << sent;
    }
    ASSERT_GT(SocketQueuedBytes(s), 0u) << "the system's buffer fills at some point";
    // The peer reads part of it, so the system could take more; nothing pumps.
    std::string got = peer.Receive(64 * 1024);
    // 65536 bytes are 257 whole frames and one byte more, so the peer pauses inside a frame.
    ASSERT_EQ(got.size(), 64u * 1024);
    fill(sent);
    ASSERT_EQ(SocketSend(s, frame.data(), 255), 255);
    ++sent;
    // Only the reader touches `got` until the join. It asks for what is missing from the total,
    // the late frame included.
    std::thread reader([&] { got += peer.Receive(sent * 255 - got.size()); });
    EXPECT_TRUE(PumpUntil([&] { return SocketQueuedBytes(s) == 0; }));
    reader.join();
    ASSERT_EQ(got.size(), sent * 255);
    // Byte i * 255 is the first of frame i and must equal i modulo 256. Had the late frame
    // overtaken the waiting bytes, the starts after it would no longer match.
    for (size_t i = 0; i < sent; ++i)
        ASSERT_EQ(static_cast<uint8_t>(got[i * 255]), static_cast<uint8_t>(i)) << "frame " << i << " of " << sent;
    SocketClose(s);
}

TEST_F(SocketTest, ConnectInNotificationModeReportsItsEnd) {
    CLoopbackPeer peer;
    SOCKET s = SocketCreate();
    // Asking for notifications before the connect makes it non-blocking: it returns WSAEWOULDBLOCK
    // and the outcome follows as FD_CONNECT. A loopback connect may also finish at once, which
    // gives 0.
    ASSERT_EQ(SocketSelect(s, window, WM_SOCKET, FD_CONNECT | FD_READ | FD_CLOSE), 0);
    int r = SocketConnect(s, "127.0.0.1", peer.Port());
    EXPECT_TRUE(r == WSAEWOULDBLOCK || r == 0);
    if (r == WSAEWOULDBLOCK) {
        ASSERT_TRUE(PumpUntil([&] { return Count(FD_CONNECT) == 1; }));
        EXPECT_EQ(g_events.back().error, 0);
    }
    EXPECT_EQ(Count(FD_WRITE), 0) << "not in the mask";
    SocketClose(s);

    peer.StopListening();
    SOCKET t = SocketCreate();
    ASSERT_EQ(SocketSelect(t, window, WM_SOCKET, FD_CONNECT | FD_READ | FD_CLOSE), 0);
    r = SocketConnect(t, "127.0.0.1", peer.Port());
    // The refusal may come back from the call itself or later as the error half of FD_CONNECT, and
    // both are accepted.
    if (r == WSAEWOULDBLOCK) {
        ASSERT_TRUE(PumpUntil([&] { return Count(FD_CONNECT) == 2; }));
        EXPECT_EQ(g_events.back().error, WSAECONNREFUSED);
    } else {
        EXPECT_EQ(r, WSAECONNREFUSED);
    }
    SocketClose(t);
}

TEST_F(SocketTest, BlockingConnectFailuresAndBadHandles) {
    CLoopbackPeer peer;
    // Read while the peer still listens; afterwards it is a port where nobody answers.
    uint16_t port = peer.Port();
    peer.StopListening();
    SOCKET s = SocketCreate();
    ASSERT_NE(s, NO_SOCKET);
    // SocketConnect returns the error code itself, whereas SocketSend and SocketReceive return -1
    // and leave the code to SocketLastError.
    EXPECT_EQ(SocketConnect(s, "127.0.0.1", port), WSAECONNREFUSED);
    EXPECT_EQ(SocketLastError(), WSAECONNREFUSED);
    EXPECT_EQ(SocketConnect(s, "not an address", port), WSAEADDRNOTAVAIL);
    EXPECT_EQ(SocketSend(s, "x", 1), -1);
    EXPECT_EQ(SocketLastError(), WSAENOTCONN);
    EXPECT_EQ(SocketClose(s), 0);

    // A closed handle stays dead, and NO_SOCKET is never a socket.
    EXPECT_EQ(SocketClose(s), WSAENOTSOCK);
    EXPECT_EQ(SocketSend(s, "x", 1), -1);
    EXPECT_EQ(SocketLastError(), WSAENOTSOCK);
    EXPECT_EQ(SocketSend(NO_SOCKET, "x", 1), -1);
    EXPECT_EQ(SocketReceive(NO_SOCKET, nullptr, 0), -1);
    SOCKET t = SocketCreate();
    // The new socket must not get the number just closed, or a stale handle would reach it.
    EXPECT_NE(t, s);
    EXPECT_NE(t, NO_SOCKET);
    SocketClose(t);
}

TEST_F(SocketTest, ABlockingConnectToAHostThatDoesNotAnswerGivesUpInTime) {
    CSilentHost host;
    ASSERT_NE(host.Port(), 0);
    SOCKET s = SocketCreate();
    auto start = std::chrono::steady_clock::now();
    // The last argument limits the connect to 300 ms. The lower bound below shows that it waited
    // instead of failing at once, with 50 ms to spare for the clock; the upper one leaves room for
    // a slow machine.
    EXPECT_EQ(SocketConnect(s, "127.0.0.1", host.Port(), 300), WSAETIMEDOUT);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(250));
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_EQ(SocketLastError(), WSAETIMEDOUT);
    EXPECT_EQ(SocketClose(s), 0);
}

TEST_F(SocketTest, CloseDropsQueuedNotifications) {
    CLoopbackPeer peer;
    SOCKET s = Connected(peer);
    peer.Send(std::string("x"));
    // Let the pump post without delivering: peek with a filter that matches nothing.
    MSG msg;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!PeekMessage(&msg, nullptr, WM_SOCKET, WM_SOCKET, PM_NOREMOVE) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(msg.message, static_cast<uint32_t>(WM_SOCKET));
    SocketClose(s);
    // Closing must also take the waiting message out of the queue, or the window would be told
    // about a socket that is gone.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_SOCKET, WM_SOCKET, PM_NOREMOVE));
}

TEST_F(SocketTest, StartupCleanupAndOverride) {
    uint16_t version = 0;
    // SetUp has already started the layer once, so this is the second start, and it takes two
    // cleanups to end it.
    ASSERT_EQ(SocketStartup(SOCKET_VERSION_2_2, &version), 0);
    EXPECT_EQ(version, SOCKET_VERSION_2_2);
    SOCKET s = SocketCreate();
    SocketCleanup();
    EXPECT_EQ(OpenSocketCount(), 1) << "one start remains";
    SocketCleanup();
    EXPECT_EQ(OpenSocketCount(), 0) << "the last cleanup closes every socket";
    EXPECT_EQ(SocketCreate(), NO_SOCKET);
    EXPECT_EQ(SocketLastError(), WSANOTINITIALISED);
    (void)s;

    // The override makes the next start fail with this error and report this version; two zeros
    // switch it off again.
    OverrideSocketStartup(WSAVERNOTSUPPORTED, 0x0101);
    EXPECT_EQ(SocketStartup(SOCKET_VERSION_2_2, &version), WSAVERNOTSUPPORTED);
    EXPECT_EQ(version, 0x0101);
    OverrideSocketStartup(0, 0);
    ASSERT_EQ(SocketStartup(SOCKET_VERSION_2_2, &version), 0);  // for TearDown
}

// Runs without the fixture, so names resolve with no SocketStartup of its own. The .invalid ending
// is reserved and never resolves, but the error code for it may vary, so it is only checked to be
// non-zero and equal to SocketLastError.
TEST(SocketResolve, NamesAndAddresses) {
    int error = -1;
    EXPECT_EQ(ResolveHostAddress("127.0.0.1", &error), "127.0.0.1");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ResolveHostAddress("localhost", &error), "127.0.0.1");
    EXPECT_EQ(ResolveHostAddress("", &error), "");
    EXPECT_EQ(error, WSAHOST_NOT_FOUND);
    EXPECT_EQ(ResolveHostAddress("no-such-host.invalid", &error), "");
    EXPECT_NE(error, 0);
    EXPECT_EQ(SocketLastError(), error);
}

// The event sits in the low word and the error in the high word, so code that splits the value
// with LOWORD and HIWORD gets the same answers as the two accessors.
TEST(SocketEvents, PackingKeepsWinsockHalves) {
    LPARAM l = MakeSocketEvent(FD_CLOSE, WSAECONNRESET);
    EXPECT_EQ(LOWORD(static_cast<uintptr_t>(l)), FD_CLOSE);
    EXPECT_EQ(HIWORD(static_cast<uintptr_t>(l)), WSAECONNRESET);
    EXPECT_EQ(SocketEventOf(l), static_cast<uint32_t>(FD_CLOSE));
    EXPECT_EQ(SocketErrorOf(l), WSAECONNRESET);
}

}  // namespace
