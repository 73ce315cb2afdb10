// The client's receive path: frames reassembled and dispatched from bytes in
// memory, and a burst of frames from a loopback peer through the socket, the
// message pump and WM_SOCKET until the last one is dispatched.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "game/online/Connection.h"
#include "game/online/Network.h"
#include "game/online/OnlineScreens.h"
#include "platform/Messages.h"

namespace {

// Both counting handlers raise this count, and the burst benchmark's pump loop ends on it. It
// needs no lock, because the writer thread only sends bytes and the dispatching is done on the
// benchmark's own thread.
size_t g_dispatched = 0;

void CountRows(uint16_t, uint32_t, const std::string&, uint16_t, float) {
    ++g_dispatched;
}
void CountText(const std::string&) {
    ++g_dispatched;
}

// A table's worth of traffic: rows, notifications, status, in a repeating mix.
std::vector<uint8_t> Traffic(size_t frames) {
    // The frames lie back to back in one buffer. For 100 frames the mix is 34 long rows, 33
    // notifications and 33 short rows.
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < frames; ++i) {
        if (i % 3 == 0)
            SPacketHighScoreRow(static_cast<uint16_t>(i), 1000 + i, 12, 300.5f, "player" + std::to_string(i))
                .AppendTo(bytes);
        else if (i % 3 == 1)
            SPacketNotification("A notification of a typical length.").AppendTo(bytes);
        else
            SPacketHighScoreRow(static_cast<uint16_t>(i), 7, 1, 1.0f, "p").AppendTo(bytes);
    }
    return bytes;
}

// Starts from the game's own table, so the entries that are not replaced stay filled in. Both
// benchmarks put GameOnlineScreens back when they finish.
void UseCounters() {
    OnlineScreens = GameOnlineScreens;
    OnlineScreens.AddHighScoreRow = CountRows;
    OnlineScreens.ShowNotification = CountText;
}

void BM_ReceiveFromMemory(benchmark::State& state) {
    UseCounters();
    std::vector<uint8_t> bytes = Traffic(1000);
    const size_t chunk = static_cast<size_t>(state.range(0));
    g_dispatched = 0;
    for (auto _ : state) {
        // With a chunk of 1 each frame has to be pieced together over many calls. The last chunk
        // is cut to what is left, so an iteration ends on a frame boundary and the next one starts
        // cleanly.
        for (size_t at = 0; at < bytes.size(); at += chunk)
            ReceiveServerBytes(bytes.data() + at, std::min(chunk, bytes.size() - at));
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(g_dispatched), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    OnlineScreens = GameOnlineScreens;
}
BENCHMARK(BM_ReceiveFromMemory)->Arg(1)->Arg(64)->Arg(4096);

LRESULT SocketProc(HWND, uint32_t message, WPARAM, LPARAM lParam) {
    if (message == WM_SOCKET) OnSocketMessage(lParam);
    return 0;
}

// range(0) frames written by the peer at once; timed until the last is dispatched.
void BM_BurstThroughTheSocket(benchmark::State& state) {
    UseCounters();
    MainWindow = CreateMessageWindow(SocketProc);
    InitNetworking();
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the kernel picks a free one; getsockname reads it back for
    // ServerPort.
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    listen(listener, 1);
    socklen_t n = sizeof(a);
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
    ServerPort = ntohs(a.sin_port);
    // The listen backlog completes the handshake before accept is called, so one thread can set up
    // both ends.
    ConnectToAddress("127.0.0.1");
    int peer = accept(listener, nullptr, nullptr);

    const size_t frames = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> bytes = Traffic(frames);
    for (auto _ : state) {
        g_dispatched = 0;
        // A large burst fills the socket buffers and blocks send, so it needs a thread of its own
        // while this one pumps messages.
        std::thread writer([&] { send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL); });
        MSG msg;
        while (g_dispatched < frames)
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        writer.join();
    }
    // The count is reset in each iteration, so the total is worked out from the iterations.
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * frames), benchmark::Counter::kIsRate);
    close(peer);
    close(listener);
    StopNetworking();
    DestroyMessageWindow(MainWindow);
    MainWindow = nullptr;
    OnlineScreens = GameOnlineScreens;
}
BENCHMARK(BM_BurstThroughTheSocket)->Arg(1)->Arg(100)->Arg(10000)->UseRealTime();

}  // namespace
