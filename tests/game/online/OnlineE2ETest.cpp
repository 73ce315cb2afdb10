// The real game against a scripted peer and against the real game server, on
// loopback ports of their own (the "ServerPort" setting).

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "game/online/Protocol.h"
#include "support/GameProcess.h"
#include "support/LoopbackPeer.h"
#include "support/TestServer.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

template <class F>
bool WaitFor(F condition, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

int CountBoxes(const CGameHome& home, const std::string& text, const std::string& caption) {
    int n = 0;
    for (const SBoxRecord& box : home.Boxes()) n += box.text == text && box.caption == caption;
    return n;
}

// Ends the game as a player would and returns its exit code.
int Quit(CGameProcess& game) {
    game.Signal(SIGTERM);
    return game.Wait(20000);
}

TEST(OnlineClient, TalksToAScriptedPeerFrameByFrame) {
    CGameHome home;
    CLoopbackPeer peer;
    home.UseServerPort(peer.Port());
    CGameProcess game(home);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(peer.Accept()) << game.Errors();
    EXPECT_EQ(peer.Receive(12), AsBytes(SPacketVersionCheck(1, 0).Encode()));

    // An unknown type cut in two pieces, a frame of length 2, and news-available
    // in one piece with the notification before it: one box, one news request.
    ASSERT_TRUE(peer.Send(std::string("\x28", 1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string rest("\x03\x00\x05\x02", 4);
    rest += AsBytes(SPacketNotification("Hello").Encode());
    rest += AsBytes(SPacketNewsAvailable().Encode());
    ASSERT_TRUE(peer.Send(rest));
    EXPECT_EQ(peer.Receive(4, 10000), std::string("\x10\x04\x00\x00", 4));
    EXPECT_TRUE(WaitFor([&] { return CountBoxes(home, "Unknown Packet Type", "Socket Error") > 0; }, 10000));

    // The server goes away; the game plays on offline and quits normally.
    peer.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(game.Running());
    EXPECT_EQ(Quit(game), 0) << game.Errors();
    EXPECT_EQ(CountBoxes(home, "Unknown Packet Type", "Socket Error"), 1);
    std::string log = ReadFile(home.WorkFolder() / "Logs" / "Log.log");
    EXPECT_EQ(log.find("<Networking>"), std::string::npos) << log;
}

// The real server and a game that has connected to it.
struct SServerAndGame {
    CTestServer server;
    CGameHome home;
    CGameProcess game{home};

    void Start() {
        ASSERT_TRUE(server.Start());
        home.UseServerPort(server.Port());
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(WaitFor([&] { return server.Log().find(") opened") != std::string::npos; }, 20000))
            << server.Log() << game.Errors();
    }
};

TEST(OnlineClient, ChecksItsVersionWithTheRealServerAndSurvivesItsShutDown) {
    SServerAndGame s;
    ASSERT_NO_FATAL_FAILURE(s.Start());
    // The server's shut-down notice and close reach the running game.
    EXPECT_EQ(s.server.Stop(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(s.game.Running());
    EXPECT_EQ(Quit(s.game), 0) << s.game.Errors();
    // The version check was right and whole: a refused or malformed one is logged.
    EXPECT_EQ(s.server.Log().find("refused"), std::string::npos) << s.server.Log();
    EXPECT_EQ(s.server.Log().find("warning"), std::string::npos) << s.server.Log();
    EXPECT_TRUE(s.home.Boxes().empty());
    std::string log = ReadFile(s.home.WorkFolder() / "Logs" / "Log.log");
    EXPECT_EQ(log.find("<Networking>"), std::string::npos) << log;
}

TEST(OnlineClient, QuittingClosesTheConnectionToTheRealServer) {
    SServerAndGame s;
    ASSERT_NO_FATAL_FAILURE(s.Start());
    EXPECT_EQ(Quit(s.game), 0) << s.game.Errors();
    EXPECT_TRUE(WaitFor([&] { return s.server.Log().find(") closed") != std::string::npos; }, 5000))
        << s.server.Log();
    EXPECT_EQ(s.server.Stop(), 0);
    EXPECT_EQ(s.server.Log().find("warning"), std::string::npos) << s.server.Log();
}

TEST(OnlineClient, WithoutAServerTheGamePlaysOffline) {
    CGameHome home;
    uint16_t port;
    {
        CLoopbackPeer closed;  // a port nobody listens on any more
        port = closed.Port();
    }
    home.UseServerPort(port);
    CGameProcess game(home);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.WaitUntilRunning(20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Quit(game), 0) << game.Errors();
    EXPECT_TRUE(home.Boxes().empty());
}

}  // namespace
