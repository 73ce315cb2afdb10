// The real game against a scripted peer and against the real game server, on
// loopback ports of their own (the "ServerPort" setting); files pushed by the
// real server after a login typed under X, and by a scripted one that tries
// names and sizes the game must refuse.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "game/frontend/GUILogin.h"
#include "game/frontend/GUINews.h"
#include "game/online/Protocol.h"
#include "support/GameProcess.h"
#include "support/LoopbackPeer.h"
#include "support/PlayerSession.h"
#include "support/ProtocolClient.h"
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

// A scripted peer in the server's place and a game that has connected to it and
// sent its version check.
struct SPeerAndGame {
    CGameHome home;
    CLoopbackPeer peer;
    CGameProcess game{home};

    void Start() {
        home.UseServerPort(peer.Port());
        ASSERT_TRUE(game.Start());
        // The game connects when its intro movie (7 s) has ended.
        ASSERT_TRUE(peer.Accept()) << game.Errors();
        ASSERT_EQ(peer.Receive(12), AsBytes(SPacketVersionCheck(1, 0).Encode()));
    }
};

TEST(OnlineClient, TalksToAScriptedPeerFrameByFrame) {
    SPeerAndGame s;
    ASSERT_NO_FATAL_FAILURE(s.Start());
    CGameHome& home = s.home;
    CLoopbackPeer& peer = s.peer;
    CGameProcess& game = s.game;

    // An unknown type cut in two pieces, a frame of length 2, and news-available
    // in one piece with the notification before it: one box, one news request.
    ASSERT_TRUE(peer.Send(std::string("\x28", 1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string rest("\x03\x00\x05\x02", 4);
    rest += AsBytes(SPacketNotification("Hello").Encode());
    rest += AsBytes(SPacketNewsAvailable().Encode());
    ASSERT_TRUE(peer.Send(rest));
    // The main menu is up behind the connect and asks for pings; the news request
    // comes among them.
    const std::string ping("\x16\x04\x00\x00", 4), newsRequest("\x10\x04\x00\x00", 4);
    std::string frame;
    for (int i = 0; i < 2000 && (frame = peer.Receive(4, 10000)) == ping;) ++i;
    EXPECT_EQ(frame, newsRequest);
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

constexpr float W = CPlayerSession::WIDTH, H = CPlayerSession::HEIGHT;
constexpr SColor THEME{177 / 255.0f, 204 / 255.0f, 244 / 255.0f, 1};

// Bytes of every value, several chunks long.
std::string BinaryBytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 131 + i / 7) & 0xFF);
    return s;
}

TEST(PushedFiles, TheRealServersFilesArriveByteExactAfterALogin) {
    CPlayerSession s;
    CTestServer* server = &s.Server();
    const std::string bytes = BinaryBytes(5000);
    server->WriteFile("push/Pushed.bin", bytes);
    server->WriteFile("push/Empty.txt", "");
    // Names the server itself leaves out: it never sends them.
    server->WriteFile("push/..\\Escaped.txt", "out");
    server->WriteFile("push/Glow.fx", "code");
    ASSERT_TRUE(s.Start(true, {"--push-dir", server->Path("push")})) << s.Why();
    ASSERT_TRUE(CreateAccountOnServer(server->Port(), "ace@example.org", "ace", "right-one"));
    const fs::path work = s.Home().WorkFolder();
    EXPECT_FALSE(fs::exists(work / "Pushed.bin"));

    const SNewsLayout news = NewsLayout(W, H);
    const SLoginLayout login = LoginLayout(W, H);
    ASSERT_TRUE(s.WaitForScreen([&](const SXImage& f) {
        return FramedBoxShown(f, news.panel, THEME, 1.5f, 64);
    })) << s.Game().Errors();
    ASSERT_TRUE(
        s.ClickUntil(news.ok, [&](const SXImage& f) { return FramedBoxShown(f, login.panel, THEME); }));
    ASSERT_TRUE(s.Type("ace"));
    ASSERT_TRUE(s.Key("Tab"));
    ASSERT_TRUE(s.Type("right-one"));
    ASSERT_TRUE(s.Key("Return"));
    ASSERT_TRUE(s.WaitForServerLog("logged in")) << s.Server().Log();
    s.Shot("PushedFilesLoggedIn");

    ASSERT_TRUE(
        WaitFor([&] { return fs::exists(work / "Pushed.bin") && fs::exists(work / "Empty.txt"); }, 20000));
    EXPECT_EQ(ReadFile(work / "Pushed.bin"), bytes);
    EXPECT_EQ(ReadFile(work / "Empty.txt"), "");
    EXPECT_FALSE(fs::exists(work / "Glow.fx"));
    EXPECT_FALSE(fs::exists(s.Home().Folder() / "Escaped.txt"));
    for (const auto& e : fs::directory_iterator(work))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(PushedFiles, HostileNamesAndOversizeAnnouncesLeaveNothing) {
    SPeerAndGame s;
    ASSERT_NO_FATAL_FAILURE(s.Start());
    CGameHome& home = s.home;
    CLoopbackPeer& peer = s.peer;
    CGameProcess& game = s.game;

    std::string stream;
    auto push = [&](const std::string& name, uint32_t size, const std::string& data) {
        stream += AsBytes(SPacketFileStart(size, name).Encode());
        stream += AsBytes(SPacketFileChunk(name, std::vector<uint8_t>(data.begin(), data.end())).Encode());
    };
    push("..\\Escaped.txt", 3, "out");
    push("/tmp/vortizen-pushed-absolute.txt", 3, "abs");
    push("ShaderFx\\Hud.fx", 4, "code");
    push("Helper.so", 4,
         "\x7F"
         "ELF");  // a program or a library by its bytes
    push("Huge.bin", 100u * 1024 * 1024, "huge");
    push("Good.txt", 4, "good");
    ASSERT_TRUE(peer.Send(stream));

    const fs::path work = home.WorkFolder();
    ASSERT_TRUE(WaitFor([&] { return fs::exists(work / "Good.txt"); }, 20000)) << game.Errors();
    EXPECT_EQ(ReadFile(work / "Good.txt"), "good");
    EXPECT_FALSE(fs::exists(home.Folder() / "Escaped.txt"));
    EXPECT_FALSE(fs::exists("/tmp/vortizen-pushed-absolute.txt"));
    EXPECT_FALSE(fs::exists(work / "Huge.bin"));
    EXPECT_FALSE(fs::exists(work / "Helper.so"));

    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(20000), 0) << game.Errors();
    const std::string log = ReadFile(work / "Logs" / "Log.log");
    for (const char* refused : {"..\\Escaped.txt", "/tmp/vortizen-pushed-absolute.txt", "ShaderFx\\Hud.fx",
                                "Helper.so", "Huge.bin"})
        EXPECT_NE(log.find(std::string("Pushed file \"") + refused + "\" refused"), std::string::npos)
            << refused << "\n"
            << log;
}

}  // namespace
