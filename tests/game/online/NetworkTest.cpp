/*
 * Checks the client's side of the connection: server bytes are cut into frames, each frame is
 * dispatched to a reaction, and the reactions appear as text lines in one global list, because the
 * table of screens is replaced by recorders. Bytes come in three ways: as whole frames to the
 * dispatcher, as pieces to the receive function, or through a loopback socket whose events arrive
 * as window messages and need pumping. Keep-alives, pings and their samples run on a counter that
 * the tests step, while waits for the socket use real time. The client's state is global, so the
 * fixture sets it before each test and stops the network after it.
 */
#include "game/online/Network.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Timer.h"
#include "game/online/Connection.h"
#include "game/online/OnlineScreens.h"
#include "platform/Boxes.h"
#include "platform/Messages.h"
#include "platform/Time.h"
#include "support/LoopbackPeer.h"
#include "support/SlotTable.h"
#include "support/TempHome.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What the screens were asked to do, one line per call.
std::vector<std::string> g_calls;
// The answer the MainMenuIsUp recorder gives. It decides how a lost connection is shown: as a
// message box over the main menu, or as a notification during play.
bool g_mainMenuUp = false;

// Expected and recorded rows are both built here, so they compare as text. The time is written
// with six decimals, 60.5 as "60.500000".
std::string Row(const char* what, uint16_t position, uint32_t score, const std::string& name, uint16_t level,
                float time) {
    return std::string(what) + ":" + std::to_string(position) + "," + std::to_string(score) + "," + name +
           "," + std::to_string(level) + "," + std::to_string(time);
}

// The lambdas capture nothing and write to the global list, so the order of lines there is the
// order of calls across all slots. MainMenuIsUp is the one slot that leaves no line.
SOnlineScreens Recorders() {
    SOnlineScreens r;  // every slot a recorder
    r.ShowNews = [](const std::string& t) { g_calls.push_back("news:" + t); };
    r.AddHighScoreRow = [](uint16_t p, uint32_t s, const std::string& n, uint16_t l, float t) {
        g_calls.push_back(Row("row", p, s, n, l, t));
    };
    r.ShowLoginMessage = [](const char* title, const std::string& t) {
        g_calls.push_back(std::string("login:") + title + "|" + t);
    };
    r.OnLoginAccepted = [](uint32_t m, uint16_t l) {
        g_calls.push_back("accepted:" + std::to_string(m) + "," + std::to_string(l));
    };
    r.OnAccountCreationFailed = [](const std::string& t) { g_calls.push_back("accountfailed:" + t); };
    r.OnAccountCreated = [](const std::string& t) { g_calls.push_back("accountcreated:" + t); };
    r.ShowChatMessage = [](const std::string& t) { g_calls.push_back("chat:" + t); };
    r.SetHighScorePlayerRow = [](uint16_t p) { g_calls.push_back("playerrow:" + std::to_string(p)); };
    r.ShowNotification = [](const std::string& t) { g_calls.push_back("notification:" + t); };
    r.ShowNewerVersion = [](const std::string& t) { g_calls.push_back("version:" + t); };
    r.AddBestsRow = [](uint16_t p, uint32_t s, const std::string& n, uint16_t l, float t) {
        g_calls.push_back(Row("bests", p, s, n, l, t));
    };
    r.HideScreensOnDisconnect = [] { g_calls.push_back("hide"); };
    r.ShowMainMenuItems = [](bool show) { g_calls.push_back(show ? "menu:on" : "menu:off"); };
    r.MainMenuIsUp = [] { return g_mainMenuUp; };
    r.ShowGameManagerMessage = [](const char* title, const std::string& t, const char* button) {
        g_calls.push_back(std::string("message:") + title + "|" + t + "|" + button);
    };
    return r;
}

// Messages other than WM_SOCKET are swallowed, as no test here needs them.
LRESULT SocketProc(HWND, uint32_t message, WPARAM, LPARAM lParam) {
    if (message == WM_SOCKET) OnSocketMessage(lParam);
    return 0;
}

// The client's world: settings in a temporary home, a stepped counter with the
// ten timers, a main window that hands WM_SOCKET to the client, the screens
// replaced by recorders and the socket layer started.
class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMessageQueue();
        ClearLog();
        ClearBoxRecord();
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        OverrideDeviceExistsForBoxes(0);
        // At 1000 counts a second one count is a millisecond, and time moves only when a test
        // calls Advance.
        SetPerformanceCounterSource(&counter, 1000);
        MainWindow = CreateMessageWindow(SocketProc);
        CreateLevelTimers();
        StartMasterTimer();
        g_calls.clear();
        g_mainMenuUp = false;
        OnlineScreens = Recorders();
        LoggedIn = false;
        // These globals outlive a test. A time left over from an earlier one would shift the first
        // keep-alive or ping of the next.
        LastKeepAliveTime = LastPingRequestTime = 0;
        PingSamples.clear();
        ServerHostName = "localhost";
        ServerPort = peer.Port();
        ASSERT_TRUE(InitNetworking());
    }
    void TearDown() override {
        StopNetworking();
        // Stopping the network must close the client's socket and leave none open elsewhere,
        // whichever way the test ended.
        EXPECT_EQ(ServerSocket, NO_SOCKET);
        EXPECT_EQ(OpenSocketCount(), 0);
        // Puts the game's own table back, which the slot test compares with the live one.
        OnlineScreens = GameOnlineScreens;
        DeleteAllObjects();
        DestroyMessageWindow(MainWindow);
        MainWindow = nullptr;
        // The counter is a member of the fixture, so its address must be given up before the
        // fixture is destroyed.
        SetPerformanceCounterSource(nullptr, 0);
        SetBoxPolicy({});
        OverrideDeviceExistsForBoxes(-1);
        ClearMessageQueue();
    }
    void Advance(double seconds) {
        // The half rounds to the nearest count. Without it a product such as 100.99999 would be
        // cut to 100, and the tests at the exact edge of a period would be off by one.
        counter += static_cast<int64_t>(seconds * 1000 + 0.5);
        UpdateAllTimers();
    }
    // Delivers messages, as the main loop does between frames, until `until` holds
    // (false after 5 s).
    template <class F>
    bool PumpUntil(F until) {
        // Real time, not the stepped counter, since the sockets do not follow the latter.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
            // Asked after the queue is drained and before the deadline is looked at, so a
            // condition met by the last message still counts.
            if (until()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Waits for at least n calls. A surplus does not hold it up but shows in the comparison that
    // follows.
    bool PumpUntilCalls(size_t n) {
        return PumpUntil([&] { return g_calls.size() >= n; });
    }
    void PumpFor(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The wait ends through the condition, so it has to be shorter than the five seconds after
        // which PumpUntil gives up.
        PumpUntil([&] { return std::chrono::steady_clock::now() >= end; });
    }
    // Connects through the front end's road; the peer has the connection and the
    // version check has been read off it.
    void ConnectWithVersionCheck() {
        ConnectAndCheckVersion();
        ASSERT_NE(ServerSocket, NO_SOCKET);
        ASSERT_TRUE(peer.Accept());
        // Reading the version check here leaves the peer's stream empty for the test's own checks.
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(peer.Receive(12), AsBytes(SPacketVersionCheck(1, 0).Encode()));
    }
    static void Dispatch(const Bytes& frame) { DispatchServerFrame(frame.data(), frame.size()); }
    static std::vector<SBoxRecord> Boxes() { return GetBoxRecord(); }
    // Asks for the whole text and the category, not for a part of the line.
    static bool Logged(const std::string& text, LogCategory category) {
        for (const SLogEntry& e : GetLogEntries())
            if (e.category == category && e.text == text) return true;
        return false;
    }

    TempHome home;
    CLoopbackPeer peer;
    // In milliseconds. The timers read it through the address given in SetUp.
    int64_t counter = 1000000;
};

// The program's table names a screen for every slot, and the client starts with it.
TEST(OnlineScreenTable, TheGameFillsEverySlot) {
    EXPECT_EQ(EmptySlots(GameOnlineScreens), std::vector<size_t>{});
    // A slot added to the table but not to the recorders fails here, rather than in the middle of
    // some network test.
    EXPECT_EQ(EmptySlots(Recorders()), std::vector<size_t>{});
    EXPECT_EQ(GameOnlineScreens.ShowNews, OnlineScreens.ShowNews);
    EXPECT_EQ(GameOnlineScreens.ShowGameManagerMessage, OnlineScreens.ShowGameManagerMessage);
}

TEST_F(NetworkTest, EveryServerMessageReachesItsReaction) {
    struct SCase {
        Bytes frame;
        std::vector<std::string> calls;
    };
    // The raw row frame is little-endian: type 2, length 14, position 1, score 10, level 2 and the
    // float 1.0 (0x3F800000), which is 2 + 2 + 4 + 2 + 4 = 14 bytes with nothing left for a name.
    // For a rank with its second value set, the notification must come before the player's row.
    const SCase cases[] = {
        {SPacketNews("Hello\\n").Encode(), {"news:Hello\\n"}},
        {SPacketHighScoreRow(2, 1234, 5, 60.5f, "abc").Encode(), {Row("row", 2, 1234, "abc", 5, 60.5f)}},
        {SPacketLoginFailure("Wrong").Encode(), {"login:Login Failure|Wrong"}},
        {SPacketLoginDenied("Old").Encode(), {"login:Login Failure|Old"}},
        {SPacketLoginAccepted(0x8005, 40).Encode(), {"accepted:32773,40"}},
        {SPacketAccountCreationFailure("Taken").Encode(), {"accountfailed:Taken"}},
        {SPacketAccountCreated("Welcome").Encode(), {"accountcreated:Welcome"}},
        {SPacketChatMessage("hi").Encode(), {"chat:hi"}},
        {SPacketScoreRank(3, 1).Encode(), {"notification:Personal Best!", "playerrow:3"}},
        {SPacketScoreRank(7, 0).Encode(), {"playerrow:7"}},
        {SPacketNotification("Note").Encode(), {"notification:Note"}},
        {SPacketNewerVersion("Update").Encode(), {"version:Update"}},
        {SPacketBestsRow(0, 99, 3, 1.5f, "me").Encode(), {Row("bests", 0, 99, "me", 3, 1.5f)}},
        // A row that ends after its time field has an empty name.
        {{2, 14, 1, 0, 10, 0, 0, 0, 2, 0, 0, 0, 0x80, 0x3F}, {Row("row", 1, 10, "", 2, 1.0f)}},
        // A text that fills its frame without a NUL runs to the frame's end.
        {{0, 5, 'a', 'b', 'c'}, {"news:abc"}},
        // Every frame of length 2 is consumed without a reaction, whatever its type.
        {{0, 2}, {}},
        {{200, 2}, {}},
    };
    for (const SCase& c : cases) {
        g_calls.clear();
        Dispatch(c.frame);
        // The whole list is compared, so an extra or misplaced call fails as well as a missing
        // one.
        EXPECT_EQ(g_calls, c.calls) << "type " << int(c.frame[0]);
    }
    EXPECT_TRUE(Boxes().empty());

    // Status and ping replies call no screen; their effect is read from the globals.
    Dispatch(SPacketServerStatus(17, 4242).Encode());
    EXPECT_EQ(ServerPlayersOnline, 17u);
    EXPECT_EQ(ServerGames, 4242u);
    Dispatch(SPacketPingReply().Encode());
    EXPECT_EQ(PingSamples.size(), 1u);
}

TEST_F(NetworkTest, UnknownTypesGiveOneBoxEachAndMalformedMessagesAreLogged) {
    int unknown = 0;
    // An int, because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int type = 0; type < 256; ++type) {
        if (IsServerPacketType(static_cast<uint8_t>(type))) continue;
        ++unknown;
        // Length 3, one byte of payload: a frame of length 2 is consumed silently for any type and
        // would give no box.
        Dispatch({static_cast<uint8_t>(type), 3, 0});
    }
    std::vector<SBoxRecord> boxes = Boxes();
    ASSERT_EQ(boxes.size(), static_cast<size_t>(unknown));
    EXPECT_EQ(unknown, 256 - 17);
    for (const SBoxRecord& b : boxes) {
        EXPECT_EQ(b.text, "Unknown Packet Type");
        EXPECT_EQ(b.caption, "Socket Error");
        EXPECT_EQ(b.type, static_cast<uint32_t>(MB_OK));
    }
    EXPECT_TRUE(g_calls.empty());

    // Known messages that cannot be read: dropped and logged, never read past the frame.
    ClearBoxRecord();
    // Type 30 in a frame of 6 bytes whose name length says 9, though only three bytes follow it.
    // The message is dropped with a log line and no box, unlike an unknown type.
    Dispatch({30, 6, 9, 'a', 0, 1});
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(
        Logged("Malformed SPacketFileChunk from the game server dropped: SPacketFileChunk name length 9 "
               "past the frame",
               LOG_NETWORKING));
}

TEST_F(NetworkTest, FramesAreDispatchedWholeWhateverTheSplit) {
    Bytes stream;
    SPacketNews("first\\n").AppendTo(stream);
    SPacketScoreRank(4, 1).AppendTo(stream);
    stream.insert(stream.end(), {0, 2});  // no payload: consumed
    SPacketHighScoreRow(0, 5000, 9, 12.25f, "zed").AppendTo(stream);
    // Its length is above 127, so a length byte read as signed would go wrong here.
    SPacketNews(std::string(200, 'n')).AppendTo(stream);  // a long frame
    SPacketNotification("last").AppendTo(stream);
    const std::vector<std::string> expected = {"news:first\\n",
                                               "notification:Personal Best!",
                                               "playerrow:4",
                                               Row("row", 0, 5000, "zed", 9, 12.25f),
                                               "news:" + std::string(200, 'n'),
                                               "notification:last"};

    ConnectWithVersionCheck();
    // Both ends are included, so the first and last rounds pass one empty piece. Each round must
    // also leave no bytes behind, or the next one would start in the middle of a frame.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        g_calls.clear();
        ReceiveServerBytes(stream.data(), cut);
        ReceiveServerBytes(stream.data() + cut, stream.size() - cut);
        ASSERT_EQ(g_calls, expected) << "cut at " << cut;
    }
    g_calls.clear();
    for (uint8_t b : stream) ReceiveServerBytes(&b, 1);
    EXPECT_EQ(g_calls, expected);

    // The same through the socket, written in three uneven pieces.
    g_calls.clear();
    // The first cut falls inside the news frame and the second three bytes before the end of the
    // last frame. The short pumps between them let the client read each piece by itself.
    peer.Send(Bytes(stream.begin(), stream.begin() + 5));
    PumpFor(20);
    peer.Send(Bytes(stream.begin() + 5, stream.end() - 3));
    PumpFor(20);
    peer.Send(Bytes(stream.end() - 3, stream.end()));
    ASSERT_TRUE(PumpUntilCalls(expected.size()));
    EXPECT_EQ(g_calls, expected);
    EXPECT_NE(ServerSocket, NO_SOCKET);
}

TEST_F(NetworkTest, EveryFrameThatHasArrivedIsDispatchedBeforeTheNextGameFrame) {
    ConnectWithVersionCheck();
    // 400 frames of about 200 bytes: more than one notification reads (64 KiB).
    for (int i = 0; i < 400; ++i)
        peer.Send(SPacketNotification(std::string(200, '-') + std::to_string(i)).Encode());
    // A real wait, so that the single drain below meets all the data. At a little over 200 bytes a
    // frame it is about 82,000 bytes, more than the 65,536 of one read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // all of it on the client's side
    // The main loop runs a frame only when no message waits: drain once, as it does.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    // What one read leaves over must be announced again while the queue is being drained;
    // otherwise the count stops short of 400.
    ASSERT_EQ(g_calls.size(), 400u);
    EXPECT_EQ(g_calls.back(), "notification:" + std::string(200, '-') + "399");
}

TEST_F(NetworkTest, AFrameShorterThanItsHeaderLosesTheConnection) {
    // The length counts the two header bytes, so 0 and 1 cannot be true. Taken at its word, a
    // length of 0 would never move the reader forward.
    for (uint8_t length : {0, 1}) {
        ConnectWithVersionCheck();
        g_calls.clear();
        Bytes bytes;
        SPacketNotification("before").AppendTo(bytes);
        bytes.insert(bytes.end(), {12, length, 'x', 'y'});
        SPacketNotification("after").AppendTo(bytes);
        peer.Send(bytes);
        ASSERT_TRUE(PumpUntil([] { return ServerSocket == NO_SOCKET; }));
        // The frame ahead of the broken one is still dispatched, the one behind it is not, and the
        // loss is then shown as any other during play.
        EXPECT_EQ(g_calls, (std::vector<std::string>{"notification:before", "hide", "menu:off",
                                                     "notification:Disconnected from Server"}));
        EXPECT_TRUE(peer.WaitClosed());
        bool logged = false;
        for (const SLogEntry& e : GetLogEntries())
            logged |= e.category == LOG_NETWORKING && e.text.find("broke the protocol") != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

TEST_F(NetworkTest, ScriptedPeerAcceptsAnswersTheVersionCheckAndCloses) {
    LoggedIn = true;
    // With the main menu up, the loss must come as a message box with an OK button.
    g_mainMenuUp = true;
    ConnectWithVersionCheck();
    EXPECT_TRUE(g_calls.empty());
    Bytes answer;
    SPacketServerStatus(3, 12).AppendTo(answer);
    SPacketNews("Welcome\\n").AppendTo(answer);
    peer.Send(answer);
    // Closed straight after sending: the client has to dispatch what arrived before it handles the
    // close, so the news precedes the hiding of the screens.
    peer.Close();
    ASSERT_TRUE(PumpUntil([] { return ServerSocket == NO_SOCKET; }));
    EXPECT_EQ(ServerPlayersOnline, 3u);
    EXPECT_EQ(ServerGames, 12u);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"news:Welcome\\n", "hide", "menu:off",
                                                 "message:Lost the Connection|Disconnected from Server|OK"}));
    EXPECT_TRUE(LoggedIn) << "a lost connection keeps the login";
    EXPECT_TRUE(Boxes().empty());

    // During play (no main menu) a reset shows only the notification, and the
    // reset's error (not in the table) shows no box.
    g_mainMenuUp = false;
    ConnectWithVersionCheck();
    g_calls.clear();
    // A reset reaches the client as an error with its close event, where Close gives an orderly
    // end. Both must lead to the same cleaning up.
    peer.Reset();
    ASSERT_TRUE(PumpUntil([] { return ServerSocket == NO_SOCKET; }));
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"hide", "menu:off", "notification:Disconnected from Server"}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(NetworkTest, SocketErrorsShowTheLoginFailedBoxFromTheTable) {
    const std::pair<int, const char*> table[] = {
        {10014, "Invalid pointer address."},
        {10022, "Invalid argument."},
        {10024, "Too many open sockets."},
        {10047, "Incompatible address."},
        {10051, "Unreachable network."},
        {10055, "Insufficient buffer space or queue full."},
        {10056, "Already connected."},
        {10057, "Socket is not connected."},
        {10060, "Timed out."},
        {10061, "Server refused the network connection."},
    };
    for (auto [code, caption] : table) {
        ClearBoxRecord();
        // The event is made by hand and passed to the handler directly, so each code can be tried
        // without provoking the real failure.
        OnSocketMessage(MakeSocketEvent(FD_CONNECT, code));
        std::vector<SBoxRecord> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << code;
        EXPECT_EQ(boxes[0].text, "Login Failed");
        EXPECT_EQ(boxes[0].caption, caption);
        EXPECT_EQ(boxes[0].type, static_cast<uint32_t>(MB_OK));
    }
    ClearBoxRecord();
    // No error at all, and three codes that have no entry in the table. The casts give the list a
    // single type, which the loop needs.
    for (int code : {0, int(WSAECONNRESET), int(WSAECONNABORTED), 10013})
        OnSocketMessage(MakeSocketEvent(FD_CONNECT, code));
    EXPECT_TRUE(Boxes().empty());

    // The box comes first; the event is then handled as usual.
    ConnectWithVersionCheck();
    // WSAETIMEDOUT is 10060, which the table knows, so this close shows its box and still takes
    // the lost-connection path.
    OnSocketMessage(MakeSocketEvent(FD_CLOSE, WSAETIMEDOUT));
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(ServerSocket, NO_SOCKET);
    EXPECT_EQ(g_calls.back(), "notification:Disconnected from Server");
}

TEST_F(NetworkTest, FailedConnectsSayWhyInTheConnectionErrorBox) {
    // With the listener gone the port refuses the connection at once, so no timeout is waited for.
    peer.StopListening();
    ConnectAndCheckVersion();
    EXPECT_EQ(ServerSocket, NO_SOCKET);
    EXPECT_EQ(GetStatusText(), "Game Server Offline");
    // A failed connect uses the message box even though the main menu is not up, unlike the loss
    // of a connection that stood.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"message:Connection Error|Game Server Offline|Play Offline"}));

    g_calls.clear();
    // The .invalid ending is reserved and does not resolve, so the failure comes from the name
    // lookup and brings a different status text.
    ServerHostName = "no-such-host.invalid";
    ReconnectToServer();
    EXPECT_EQ(GetStatusText(), "No Internet Access");
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"message:Connection Error|No Internet Access|Play Offline"}));
    bool logged = false;
    // Only the start of the line is compared. The lookup errors are 11001 to 11004, and which of
    // them appears depends on the machine's resolver.
    for (const SLogEntry& e : GetLogEntries())
        logged |= e.category == LOG_NETWORKING && e.text.rfind("gethostbyname() Error Number: 1100", 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(NetworkTest, AHostThatDoesNotAnswerGivesTheConnectionErrorInAFewSeconds) {
    CSilentHost host;
    ServerPort = host.Port();
    // Shortened so that the test ends quickly, and set back to 5000 before the checks because the
    // value is global. The limit of 3 s below leaves room for a slow machine.
    ConnectTimeoutMs = 200;
    auto start = std::chrono::steady_clock::now();
    ConnectAndCheckVersion();
    auto took = std::chrono::steady_clock::now() - start;
    ConnectTimeoutMs = 5000;
    EXPECT_EQ(ServerSocket, NO_SOCKET);
    EXPECT_LT(took, std::chrono::seconds(3)) << "127.0.0.1 and the host's address, 200 ms each";
    EXPECT_EQ(g_calls, (std::vector<std::string>{"message:Connection Error|Game Server Offline|Play Offline"}));
}

TEST_F(NetworkTest, ReconnectSendsTheStoredLoginAndNoVersionCheck) {
    LoginUserName = "abc";
    LoginPassword = "pw";
    ReconnectToServer();
    ASSERT_TRUE(peer.Accept());
    // Type 29, length 27, then the name length 4 that counts the NUL. The password field takes the
    // remaining 27 - 7 = 20 bytes and is filled up with zeros.
    Bytes expected = {29, 27, 4, 'a', 'b', 'c', 0, 'p', 'w', 0};
    expected.resize(27, 0);
    EXPECT_EQ(peer.Receive(27), AsBytes(expected));
    EXPECT_TRUE(peer.Quiet());
    // "Reconnected!" waits for the server's answer to the login.
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(ReconnectPending);
    // TearDown stops the network again, so a second stop must do no harm.
    StopNetworking();
    EXPECT_TRUE(LoginPassword.empty()) << "wiped at the network stop";
    EXPECT_EQ(LoginUserName, "abc");
}

TEST_F(NetworkTest, NewsAvailableAsksForTheNewsAtOnce) {
    ConnectWithVersionCheck();
    peer.Send(SPacketNewsAvailable().Encode());
    // Pumps until something can be read at the peer: the request is sent from the client's message
    // handling, which runs only while messages are delivered.
    ASSERT_TRUE(PumpUntil([&] { return !peer.Quiet(1); }));
    EXPECT_EQ(peer.Receive(4), AsBytes({16, 4, 0, 0}));
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(NetworkTest, KeepAlivesAndPingsKeepTheirPeriods) {
    ConnectWithVersionCheck();
    const Bytes keepAlive = {15, 4, 0, 0};
    const Bytes ping = {22, 4, 0, 0};

    // Master-timer times from counts: 0.1 and 5.0 are exactly the floats 0.1f and 5.0f.
    Advance(0.1);
    SendPingRequest();
    EXPECT_TRUE(peer.Quiet(50)) << "exactly 0.1 s after the last: nothing";
    Advance(0.001);
    SendPingRequest();
    // The first call has stored 0.101 as the last time, so the second finds no time passed and
    // sends nothing.
    SendPingRequest();
    EXPECT_EQ(peer.Receive(4), AsBytes(ping));
    EXPECT_TRUE(peer.Quiet(50)) << "one per period";
    EXPECT_FLOAT_EQ(LastPingRequestTime, 0.101f);

    // 0.101 + 4.899 is exactly 5 s. Nothing is sent, and the stored time must stay 0, or the
    // period would start afresh without a message.
    Advance(4.899);
    KeepAliveHook();
    EXPECT_TRUE(peer.Quiet()) << "exactly 5 s after the last: nothing";
    EXPECT_EQ(LastKeepAliveTime, 0.0f);
    Advance(0.001);
    KeepAliveHook();
    EXPECT_EQ(peer.Receive(4), AsBytes(keepAlive));
    EXPECT_FLOAT_EQ(LastKeepAliveTime, 5.001f);
    Advance(4.0);
    KeepAliveHook();
    EXPECT_TRUE(peer.Quiet());

    // Offline the sends fail silently, and the time is still kept.
    CloseServerSocket();
    // The clock now reads 15.001 s, 10 s after the last keep-alive. Storing the time even when the
    // send fails keeps the hook from trying again on every frame.
    Advance(6.0);
    KeepAliveHook();
    EXPECT_FLOAT_EQ(LastKeepAliveTime, FindTimer(0)->GetRunningTime());
}

// A level load deletes the timers and makes them anew, their time from 0 again:
// the next keep-alive and ping go out at once, not once the new timer has caught
// up with the old one (a long menu session would leave play without keep-alives).
TEST_F(NetworkTest, KeepAlivesAndPingsGoOnAfterTheTimersAreMadeAnew) {
    ConnectWithVersionCheck();
    // Both periods have run out after 30 s, and the stored times are now far ahead of what the new
    // timers will show.
    Advance(30.0);
    KeepAliveHook();
    SendPingRequest();
    EXPECT_EQ(peer.Receive(8), AsBytes({15, 4, 0, 0, 22, 4, 0, 0}));
    DeleteAllObjects();
    CreateLevelTimers();
    StartMasterTimer();
    Advance(0.02);
    KeepAliveHook();
    SendPingRequest();
    // Only 0.02 s have passed on the new timer, less than either period. A stored time that lies
    // ahead of the clock must therefore count as due.
    EXPECT_EQ(peer.Receive(8), AsBytes({15, 4, 0, 0, 22, 4, 0, 0}));
    EXPECT_FLOAT_EQ(LastKeepAliveTime, 0.02f);
    Advance(1.0);
    KeepAliveHook();
    EXPECT_TRUE(peer.Quiet()) << "then the period again";
}

TEST_F(NetworkTest, PingSamplesAndTheirAverage) {
    // A sample is the master timer's time less that of the last request, so setting the request
    // time and stepping the clock makes a ping of a chosen length.
    LastPingRequestTime = FindTimer(0)->GetRunningTime();
    AddPingSample();
    EXPECT_EQ(PingSamples, std::vector<float>{0.0f}) << "the timer has not moved";
    PingSamples.clear();
    EXPECT_EQ(GetAveragePing(), 0.0f);

    // Round i gives a sample of i milliseconds, so each sample's value tells which round it came
    // from.
    for (int i = 1; i <= 99; ++i) {
        LastPingRequestTime = FindTimer(0)->GetRunningTime();
        Advance(i / 1000.0);
        AddPingSample();
        if (i == 9) {
            EXPECT_EQ(GetAveragePing(), 0.0f) << "fewer than 10 samples";
        }
    }
    ASSERT_EQ(PingSamples.size(), 99u);
    // Only the last ten samples count: 90 to 99 ms add up to 945, a mean of 94.5 ms. The mean of
    // all 99 would be 50 ms.
    EXPECT_NEAR(GetAveragePing(), 0.0945f, 1e-4);  // the mean of 90..99 ms
    LastPingRequestTime = FindTimer(0)->GetRunningTime();
    Advance(0.1);
    AddPingSample();
    // The hundredth sample cuts the list down to its newest ten, 91 to 100 ms, so it does not grow
    // without end.
    ASSERT_EQ(PingSamples.size(), 10u);
    EXPECT_NEAR(PingSamples.front(), 0.091f, 1e-4);
    EXPECT_NEAR(PingSamples.back(), 0.1f, 1e-4);

    PingSamples.assign(10, 0.0f);
    // Ten samples of zero give the smallest normal float, which stays distinct from the 0 that
    // stands for too few samples.
    EXPECT_EQ(GetAveragePing(), FLT_MIN);
    // A request made after the reply's time gives 0, not a negative sample.
    LastPingRequestTime = FindTimer(0)->GetRunningTime() + 1;
    AddPingSample();
    EXPECT_EQ(PingSamples.back(), 0.0f);
}

TEST_F(NetworkTest, LogoutAndPlayOfflineCloseWithoutAWord) {
    ConnectWithVersionCheck();
    LoggedIn = true;
    // Logging out clears the login as well as closing the socket; playing offline, further down,
    // closes the socket but keeps the login.
    Logout();
    EXPECT_EQ(ServerSocket, NO_SOCKET);
    EXPECT_FALSE(LoggedIn);
    EXPECT_TRUE(peer.WaitClosed());

    ConnectWithVersionCheck();
    LoggedIn = true;
    CGUIBase* screen = nullptr;
    PlayOffline(screen);
    EXPECT_EQ(ServerSocket, NO_SOCKET);
    EXPECT_TRUE(LoggedIn);
    // The list has not been cleared since the test began, so this also shows that the logout and
    // both connects called no screen.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"menu:on"}));
    EXPECT_TRUE(peer.WaitClosed());
    // Gives a late close event time to arrive, which would otherwise add its calls after the
    // check.
    PumpFor(20);
    EXPECT_EQ(g_calls.size(), 1u) << "no lost-connection path for a close of our own";
}

TEST_F(NetworkTest, MessagesTooLongForAFrameAreRefusedBeforeSending) {
    ConnectWithVersionCheck();
    // Everything but the 230 characters of the first field takes 51 bytes, which makes 281. The
    // length byte ends at 255, so the packet is refused whole and the peer receives no part of it.
    EXPECT_FALSE(SendPacket(SPacketCreateAccount(std::string(230, 'e'), "name", "password"), ServerSocket));
    EXPECT_FALSE(SendPacket(SPacketLoginFromClient(std::string(300, 'n'), "pw"), ServerSocket));
    EXPECT_TRUE(peer.Quiet());
    EXPECT_TRUE(
        Logged("SPacketCreateAccount of 281 bytes does not fit in one frame: not sent", LOG_NETWORKING));
    // The longest that fits goes out whole.
    SPacketCreateAccount longest(std::string(204, 'e'), "name", "password");
    // 204 + 51 = 255, the largest length one byte can hold. If the layout changed, this would stop
    // the test before it sent a packet that is no longer at the limit.
    ASSERT_EQ(longest.FullLength(), 255u);
    EXPECT_TRUE(SendPacket(longest, ServerSocket));
    EXPECT_EQ(peer.Receive(255), AsBytes(longest.Encode()));
}

// Runs without the fixture, because there the network has already been started; it therefore sets
// the box policy itself and takes it back at the end.
TEST(NetworkStart, StartupFailuresShowTheirBoxAndTheGameGoesOnOffline) {
    ClearBoxRecord();
    SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
    OverrideDeviceExistsForBoxes(0);
    OverrideSocketStartup(WSAVERNOTSUPPORTED, 0x0101);
    EXPECT_FALSE(InitNetworking());
    // Here the startup succeeds but reports version 0x0101, which is 257 in the box, against the
    // required 0x0202, or 514. That too must count as a failure.
    OverrideSocketStartup(0, 0x0101);
    EXPECT_FALSE(InitNetworking());
    OverrideSocketStartup(0, 0);
    std::vector<SBoxRecord> boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Error number: 10092");
    EXPECT_EQ(boxes[1].text, "Winsock Version Detected: 257\nWinsock Version Required: 514");
    for (const SBoxRecord& b : boxes) EXPECT_EQ(b.caption, "Failed to Initialize Networking");
    EXPECT_EQ(ServerSocket, NO_SOCKET);
    EXPECT_EQ(OpenSocketCount(), 0);
    EXPECT_FALSE(ConnectToServer()) << "a later connect fails";
    SetBoxPolicy({});
    OverrideDeviceExistsForBoxes(-1);
}

TEST(NetworkStart, ServerSettingsAreReadAtStart) {
    // The settings are read from and written to a temporary home, so the first start finds none
    // and shows the defaults.
    TempHome home;
    ClearLog();
    StartNetworking();
    EXPECT_EQ(ServerHostName, "localhost");
    EXPECT_EQ(ServerPort, 1234);
    StopNetworking();

    WriteProfileString("games.example.org", "ServerHost");
    WriteProfileInt(4321, GLOBAL_SETTINGS, "ServerPort");
    StartNetworking();
    EXPECT_EQ(ServerHostName, "games.example.org");
    EXPECT_EQ(ServerPort, 4321);
    StopNetworking();

    // Past 65535. Cut to 16 bits it would become 70000 - 65536 = 4464, a port nobody asked for.
    // The client falls back to the default, not to the 4321 read before.
    WriteProfileInt(70000, GLOBAL_SETTINGS, "ServerPort");
    StartNetworking();
    EXPECT_EQ(ServerPort, 1234);
    StopNetworking();
    bool logged = false;
    for (const SLogEntry& e : GetLogEntries())
        logged |= e.text == "ServerPort 70000 is not a port: using 1234";
    EXPECT_TRUE(logged);
    // The host name is global and still holds the one from the settings, so it is put back for
    // whatever runs next.
    ServerHostName = "localhost";
}

}  // namespace
