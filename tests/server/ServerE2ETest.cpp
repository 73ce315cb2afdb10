// The real vortizen-server on loopback, driven by a protocol client that checks
// every byte it receives.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <regex>
#include <thread>

#include "support/ProtocolClient.h"
#include "support/TestServer.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char* const WRONG_LOGIN = "Wrong user name or password.";

// The next frame must be exactly the encoding of `expected`.
template <class T>
void ExpectFrame(CProtocolClient& client, const T& expected, const char* what) {
    Bytes frame = client.ReceiveFrame();
    EXPECT_EQ(frame, expected.Encode()) << what << " (" << client.error << ")";
}

// Creates the account and logs in on `client`; the files pushed at login are read and dropped.
void CreateAndLogin(CProtocolClient& client, const std::string& name, const std::string& password) {
    ASSERT_TRUE(client.Send(SPacketCreateAccount(name + "@example.org", name, password)));
    ASSERT_TRUE(client.Expect<SPacketAccountCreated>()) << client.error;
    ASSERT_TRUE(client.Send(SPacketLoginFromClient(name, password)));
    ASSERT_TRUE(client.Expect<SPacketLoginAccepted>()) << client.error;
}

// Creates the account on a connection of its own, closed again.
void CreateAccount(const CTestServer& server, const std::string& name, const std::string& password) {
    CProtocolClient creator;
    ASSERT_TRUE(creator.Connect(server.Port()));
    ASSERT_TRUE(creator.Send(SPacketCreateAccount(name + "@example.org", name, password)));
    ASSERT_TRUE(creator.Expect<SPacketAccountCreated>()) << creator.error;
}

// Reads pushed files until the line is quiet: name -> bytes, checking that each
// file's chunks add up to the announced size.
std::map<std::string, Bytes> ReadPushedFiles(CProtocolClient& client,
                                             std::vector<uint8_t>* typesSeen = nullptr) {
    std::map<std::string, Bytes> files;
    std::map<std::string, uint32_t> sizes;
    while (true) {
        std::optional<SServerPacket> p = client.Receive(700);
        if (!p) break;
        if (typesSeen) typesSeen->push_back(std::visit([](auto& x) { return x.Type(); }, *p));
        if (auto* start = std::get_if<SPacketFileStart>(&*p)) {
            EXPECT_FALSE(sizes.count(start->FileName)) << start->FileName;
            sizes[start->FileName] = start->Size;
            files[start->FileName];
        } else if (auto* chunk = std::get_if<SPacketFileChunk>(&*p)) {
            EXPECT_TRUE(sizes.count(chunk->FileName)) << "chunk before its start: " << chunk->FileName;
            Bytes& data = files[chunk->FileName];
            data.insert(data.end(), chunk->Data.begin(), chunk->Data.end());
            EXPECT_LE(data.size(), sizes[chunk->FileName]);
        }
    }
    for (auto& [name, data] : files) EXPECT_EQ(data.size(), sizes[name]) << name;
    return files;
}

}  // namespace

TEST(ServerE2E, WholeSession) {
    CTestServer server;
    server.WriteFile("news.txt", "Vortizen News\r\nServer is up\\running\n");
    server.WriteFile("push/Readme.txt", "hello");
    std::string logo(600, '\0');
    for (size_t i = 0; i < logo.size(); ++i) logo[i] = static_cast<char>(i * 7);
    server.WriteFile("push/Textures/Logo.dat", logo);
    server.WriteFile("push/empty.txt", "");
    server.WriteFile("push/ShaderFx/Evil.fx", "never pushed");
    server.WriteFile("push/fxc", "never pushed");
    ASSERT_TRUE(server.Start({"--news", server.Path("news.txt"), "--push-dir", server.Path("push")}))
        << server.Log();

    CProtocolClient client;
    ASSERT_TRUE(client.Connect(server.Port()));

    // Version check: status, then the news with its line ends.
    ASSERT_TRUE(client.Send(SPacketVersionCheck(1, 0)));
    ExpectFrame(client, SPacketServerStatus(1, 0), "status");
    ExpectFrame(client, SPacketNews("Vortizen News\\nServer is up/running\\n"), "news");

    // Accounts: created once; a name taken in any case, a bad name and a bad e-mail are refused.
    ASSERT_TRUE(client.Send(SPacketCreateAccount("t@example.org", "Tester", "secret")));
    ExpectFrame(client, SPacketAccountCreated("Welcome to Vortizen, Tester! You can log in now."), "created");
    ASSERT_TRUE(client.Send(SPacketCreateAccount("u@example.org", "tester", "other")));
    ExpectFrame(client, SPacketAccountCreationFailure("That user name is already taken."), "taken");
    ASSERT_TRUE(client.Send(SPacketCreateAccount("u@example.org", "seventeen-chars-x", "pw")));
    ASSERT_TRUE(client.Expect<SPacketAccountCreationFailure>()) << client.error;
    ASSERT_TRUE(client.Send(SPacketCreateAccount("no-at-sign", "Fresh", "pw")));
    ExpectFrame(client, SPacketAccountCreationFailure("Please give a valid e-mail address."), "e-mail");

    // Login: a wrong password fails, the right one is accepted (no achievements, no story yet).
    ASSERT_TRUE(client.Send(SPacketLoginFromClient("Tester", "wrong")));
    ExpectFrame(client, SPacketLoginFailure(WRONG_LOGIN), "wrong password");
    ASSERT_TRUE(client.Send(SPacketLoginFromClient("Nobody", "secret")));
    ExpectFrame(client, SPacketLoginFailure(WRONG_LOGIN), "unknown user");
    ASSERT_TRUE(client.Send(SPacketLoginFromClient("Tester", "secret")));
    ExpectFrame(client, SPacketLoginAccepted(0, 0), "accepted");

    // Pushed files: the acceptable names only, whole.
    std::map<std::string, Bytes> files = ReadPushedFiles(client);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files["Readme.txt"], Bytes({'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(files["Textures\\Logo.dat"], Bytes(logo.begin(), logo.end()));
    EXPECT_TRUE(files.count("empty.txt"));

    // An achievement has no answer.
    ASSERT_TRUE(client.Send(SPacketNewAchievement(1u << 3)));
    EXPECT_TRUE(client.Quiet());

    // Scores: recorded under the session's account whatever name the message carries;
    // the rank before the rows, positions 0-based.
    ASSERT_TRUE(client.Send(SPacketScoreFromClient(5000, 25, "Impostor", 100.5f, 1)));
    ExpectFrame(client, SPacketScoreRank(0, 1), "first rank");
    ExpectFrame(client, SPacketHighScoreRow(0, 5000, 25, 100.5f, "Tester"), "first row");
    EXPECT_TRUE(client.Quiet());
    ASSERT_TRUE(client.Send(SPacketScoreFromClient(3000, 12, "Tester", 50.0f, 1)));
    ExpectFrame(client, SPacketScoreRank(1, 0), "second rank, no personal best");
    ExpectFrame(client, SPacketHighScoreRow(0, 5000, 25, 100.5f, "Tester"), "row 0");
    ExpectFrame(client, SPacketHighScoreRow(1, 3000, 12, 50.0f, "Tester"), "row 1");
    // Another mode has a table of its own.
    ASSERT_TRUE(client.Send(SPacketScoreFromClient(10, 1, "Tester", 5.0f, 0)));
    ExpectFrame(client, SPacketScoreRank(0, 1), "arcade rank");
    ExpectFrame(client, SPacketHighScoreRow(0, 10, 1, 5.0f, "Tester"), "arcade row");

    // Bests of the story mode, with the same positions.
    ASSERT_TRUE(client.Send(SPacketRequestBests(1)));
    ExpectFrame(client, SPacketBestsRow(0, 5000, 25, 100.5f, "Tester"), "best 0");
    ExpectFrame(client, SPacketBestsRow(1, 3000, 12, 50.0f, "Tester"), "best 1");
    ASSERT_TRUE(client.Send(SPacketRequestBests(2)));
    EXPECT_TRUE(client.Quiet());

    // Ping, news on request, keep-alive.
    ASSERT_TRUE(client.Send(SPacketPingRequest()));
    ExpectFrame(client, SPacketPingReply(), "ping");
    EXPECT_EQ(SPacketPingReply().Encode(), Bytes({23, 3, 0}));
    ASSERT_TRUE(client.Send(SPacketNewsRequest()));
    ExpectFrame(client, SPacketNews("Vortizen News\\nServer is up/running\\n"), "news on request");
    ASSERT_TRUE(client.Send(SPacketKeepAlive()));
    EXPECT_TRUE(client.Quiet());

    // Logout is a close; a reconnect logs in again with the earned mask and story level, and gets no news.
    client.Close();
    CProtocolClient again;
    ASSERT_TRUE(again.Connect(server.Port()));
    ASSERT_TRUE(again.Send(SPacketReconnect("tester", "secret")));
    ExpectFrame(again, SPacketLoginAccepted(1u << 3, 25), "reconnect accepted");
    std::vector<uint8_t> types;
    EXPECT_EQ(ReadPushedFiles(again, &types).size(), 3u);
    for (uint8_t t : types) EXPECT_TRUE(t == PACKET_FILE_START || t == PACKET_FILE_CHUNK) << int(t);

    // A session not logged in records nothing but still sees the table.
    CProtocolClient guest;
    ASSERT_TRUE(guest.Connect(server.Port()));
    ASSERT_TRUE(guest.Send(SPacketScoreFromClient(99999, 3, "Tester", 1.0f, 1)));
    ExpectFrame(guest, SPacketNotification("Log in to keep your scores."), "guest notice");
    ExpectFrame(guest, SPacketHighScoreRow(0, 5000, 25, 100.5f, "Tester"), "guest row 0");
    ExpectFrame(guest, SPacketHighScoreRow(1, 3000, 12, 50.0f, "Tester"), "guest row 1");
    ASSERT_TRUE(guest.Send(SPacketNewAchievement(1)));
    ASSERT_TRUE(guest.Send(SPacketRequestBests(1)));
    EXPECT_TRUE(guest.Quiet());

    EXPECT_EQ(server.Stop(), 0) << server.Log();
    EXPECT_NE(server.Log().find("stopped"), std::string::npos);
    EXPECT_EQ(server.Log().find("secret"), std::string::npos) << "a password reached the log";
}

TEST(ServerE2E, TableShowsTopRowsAndTheOwnRowBelowThem) {
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    CProtocolClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    CreateAndLogin(client, "Ranked", "pw");
    for (uint32_t score : {900u, 800u, 700u}) {
        SPacketScoreFromClient p(score, 1, "Ranked", 1.0f, 2);
        p.RowsWanted = 2;
        ASSERT_TRUE(client.Send(p));
        ASSERT_TRUE(client.Expect<SPacketScoreRank>());
        while (client.Receive(300)) {
        }
    }
    // 850 lands at position 1: the top two rows.
    SPacketScoreFromClient mid(850, 1, "Ranked", 1.0f, 2);
    mid.RowsWanted = 2;
    ASSERT_TRUE(client.Send(mid));
    ExpectFrame(client, SPacketScoreRank(1, 0), "rank 1");
    ExpectFrame(client, SPacketHighScoreRow(0, 900, 1, 1.0f, "Ranked"), "top");
    ExpectFrame(client, SPacketHighScoreRow(1, 850, 1, 1.0f, "Ranked"), "own");
    // 700 again lands below the earlier 700 (position 4): the top row, then its own.
    SPacketScoreFromClient low(700, 1, "Ranked", 1.0f, 2);
    low.RowsWanted = 2;
    ASSERT_TRUE(client.Send(low));
    ExpectFrame(client, SPacketScoreRank(4, 0), "rank 4");
    ExpectFrame(client, SPacketHighScoreRow(0, 900, 1, 1.0f, "Ranked"), "top");
    ExpectFrame(client, SPacketHighScoreRow(4, 700, 1, 1.0f, "Ranked"), "own below");
    EXPECT_TRUE(client.Quiet());
}

TEST(ServerE2E, BadFramesCloseOnlyTheirOwnConnection) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes noNul = SPacketLoginFromClient("abc", "pw").Encode();
    for (size_t i = 3; i < noNul.size(); ++i) noNul[i] = 'x';
    Bytes counts = SPacketCreateAccount("a@b.c", "name", "pw").Encode();
    counts[2] = 40;  // e-mail length byte past its text
    const Case cases[] = {
        {"length 0", {22, 0, 0, 0}},
        {"length 1", {22, 1}},
        {"length 2", {22, 2}},
        {"length 3", {22, 3, 0}},
        {"unknown type", {17, 4, 0, 0}},
        {"a server message", {23, 4, 0, 0}},
        {"type above 32", {200, 4, 0, 0}},
        {"text without its NUL", noNul},
        {"length bytes that do not add up", counts},
        {"ping longer than declared", {22, 6, 0, 0, 0, 0}},
        {"version check too short", {24, 8, 1, 0, 0, 0, 0, 0}},
    };
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    CProtocolClient good;
    ASSERT_TRUE(good.Connect(server.Port()));
    for (const Case& c : cases) {
        CProtocolClient bad;
        ASSERT_TRUE(bad.Connect(server.Port()));
        ASSERT_TRUE(bad.Send(SPacketPingRequest()));
        ASSERT_TRUE(bad.Expect<SPacketPingReply>()) << c.what;
        ASSERT_TRUE(bad.SendRaw(c.bytes));
        EXPECT_TRUE(bad.WaitClosed()) << c.what;
        // The other connection and the server go on.
        ASSERT_TRUE(good.Send(SPacketPingRequest()));
        EXPECT_TRUE(good.Expect<SPacketPingReply>()) << c.what << ": " << good.error;
    }
    // A frame split over many sends is still one frame.
    Bytes version = SPacketVersionCheck().Encode();
    for (uint8_t b : version) ASSERT_TRUE(good.SendRaw({b}));
    EXPECT_TRUE(good.Expect<SPacketServerStatus>()) << good.error;
    EXPECT_TRUE(good.Expect<SPacketNews>()) << good.error;
    std::string log = server.Log();
    size_t errors = 0;
    for (size_t at = log.find("protocol error"); at != std::string::npos;
         at = log.find("protocol error", at + 1))
        ++errors;
    EXPECT_EQ(errors, std::size(cases)) << log;
    EXPECT_EQ(server.Stop(), 0);
}

TEST(ServerE2E, OtherVersionsAreRefused) {
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    CProtocolClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    ASSERT_TRUE(client.Send(SPacketVersionCheck(1, 1)));
    ExpectFrame(client, SPacketNewerVersion("A newer version of Vortizen is available."), "newer version");
    EXPECT_TRUE(client.Quiet());
    ASSERT_TRUE(client.Send(SPacketLoginFromClient("x", "y")));
    EXPECT_TRUE(client.Expect<SPacketLoginDenied>()) << client.error;
}

TEST(ServerE2E, EverythingSurvivesARestart) {
    CTestServer server;
    server.DefaultDatabase = true;
    ASSERT_TRUE(server.Start()) << server.Log();
    EXPECT_TRUE(std::filesystem::exists(server.Path("data/Quillfern/Vortizen/server.db")));
    {
        CProtocolClient client;
        ASSERT_TRUE(client.Connect(server.Port()));
        CreateAndLogin(client, "Keeper", "pw1");
        ASSERT_TRUE(client.Send(SPacketNewAchievement(1u << 5)));
        ASSERT_TRUE(client.Send(SPacketNewAchievement(1u << 0)));
        ASSERT_TRUE(client.Send(SPacketScoreFromClient(4242, 41, "Keeper", 9.0f, 1)));
        ExpectFrame(client, SPacketScoreRank(0, 1), "rank");
        ASSERT_TRUE(client.Expect<SPacketHighScoreRow>());
    }
    ASSERT_EQ(server.Stop(), 0) << server.Log();
    ASSERT_TRUE(server.Start()) << server.Log();
    CProtocolClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    ASSERT_TRUE(client.Send(SPacketVersionCheck()));
    ExpectFrame(client, SPacketServerStatus(1, 1), "status counts the game");
    ASSERT_TRUE(client.Expect<SPacketNews>());
    ASSERT_TRUE(client.Send(SPacketLoginFromClient("Keeper", "pw1")));
    ExpectFrame(client, SPacketLoginAccepted((1u << 5) | 1u, 41), "mask and story level kept");
    ASSERT_TRUE(client.Send(SPacketRequestBests(1)));
    ExpectFrame(client, SPacketBestsRow(0, 4242, 41, 9.0f, "Keeper"), "score kept");
    ASSERT_TRUE(client.Send(SPacketCreateAccount("k@example.org", "KEEPER", "x")));
    EXPECT_TRUE(client.Expect<SPacketAccountCreationFailure>()) << "name still taken";
}

TEST(ServerE2E, AnAnsweredScoreSurvivesSigkill) {
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    CProtocolClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    CreateAndLogin(client, "Crash", "pw");
    ASSERT_TRUE(client.Send(SPacketScoreFromClient(777, 3, "Crash", 2.0f, 0)));
    ASSERT_TRUE(client.Expect<SPacketScoreRank>()) << client.error;
    server.Kill();

    ASSERT_TRUE(server.Start()) << server.Log();
    CProtocolClient after;
    ASSERT_TRUE(after.Connect(server.Port()));
    ASSERT_TRUE(after.Send(SPacketLoginFromClient("Crash", "pw")));
    ASSERT_TRUE(after.Expect<SPacketLoginAccepted>()) << after.error;
    ASSERT_TRUE(after.Send(SPacketRequestBests(0)));
    ExpectFrame(after, SPacketBestsRow(0, 777, 3, 2.0f, "Crash"), "score after SIGKILL");
}

TEST(ServerE2E, CommandLine) {
    std::string exe = VORTIZEN_BUILD_DIR "/vortizen-server";
    std::string help = exe + " --help > /dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(help.c_str())), 0);
    std::string bad = exe + " --port 70000 2> /dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 2);
    std::string unknown = exe + " --frobnicate 2> /dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(unknown.c_str())), 2);

    // A port in use: a clear error and exit status 1.
    CTestServer first;
    ASSERT_TRUE(first.Start()) << first.Log();
    CTestServer second;
    std::string busy = exe + " --port " + std::to_string(first.Port()) + " --db " + second.Path("s.db") +
                       " 2> " + second.Path("log");
    EXPECT_EQ(WEXITSTATUS(std::system(busy.c_str())), 1);
}

TEST(ServerE2E, ChangedNewsGoesOnlyToSessionsNotLoggedIn) {
    CTestServer server;
    server.WriteFile("news.txt", "Old news\n");
    ASSERT_TRUE(server.Start({"--news", server.Path("news.txt")})) << server.Log();
    CProtocolClient reader, player;
    for (CProtocolClient* c : {&reader, &player}) {
        ASSERT_TRUE(c->Connect(server.Port()));
        ASSERT_TRUE(c->Send(SPacketVersionCheck()));
        ASSERT_TRUE(c->Expect<SPacketServerStatus>());
        ExpectFrame(*c, SPacketNews("Old news\\n"), "old news");
    }
    CreateAndLogin(player, "Playing", "pw");

    // A news file too long for the client's panel is refused; the old news stays.
    server.WriteFile("news.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n");
    EXPECT_TRUE(reader.Quiet(4500));
    EXPECT_NE(server.Log().find("too long for the game's news panel: 9 lines"), std::string::npos) << server.Log();
    ASSERT_TRUE(reader.Send(SPacketNewsRequest()));
    ExpectFrame(reader, SPacketNews("Old news\\n"), "old news kept");

    server.WriteFile("news.txt", "Fresh news\nSecond line\n");
    ExpectFrame(reader, SPacketNewsAvailable(), "news available");
    ASSERT_TRUE(reader.Send(SPacketNewsRequest()));
    ExpectFrame(reader, SPacketNews("Fresh news\\nSecond line\\n"), "fresh news");
    // The player in the menus or in a game is left alone; it still gets the news when it asks.
    EXPECT_TRUE(player.Quiet(500));
    ASSERT_TRUE(player.Send(SPacketNewsRequest()));
    ExpectFrame(player, SPacketNews("Fresh news\\nSecond line\\n"), "news on request");
    EXPECT_EQ(server.Stop(), 0);

    // At start a news file that does not fit keeps the server from starting, with the reason.
    server.WriteFile("news.txt", std::string(300, 'x'));
    EXPECT_FALSE(server.Start({"--news", server.Path("news.txt")}));
    EXPECT_NE(server.Log().find("302 characters with the line ends"), std::string::npos) << server.Log();
}

TEST(ServerE2E, ShutDownAnswersEveryFrameItReadThenTellsEveryClient) {
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    CreateAccount(server, "Late", "pw");
    CProtocolClient idle;
    ASSERT_TRUE(idle.Connect(server.Port()));
    ASSERT_TRUE(idle.Send(SPacketPingRequest()));
    ASSERT_TRUE(idle.Expect<SPacketPingReply>());

    // A login, a score and a bests request behind it, in one write; the ping after
    // them is answered at once, so its reply shows that the server has read them all.
    CProtocolClient player;
    ASSERT_TRUE(player.Connect(server.Port()));
    Bytes frames = SPacketLoginFromClient("Late", "pw").Encode();
    SPacketScoreFromClient(321, 2, "Late", 3.0f, 0).AppendTo(frames);
    SPacketRequestBests(0).AppendTo(frames);
    SPacketPingRequest().AppendTo(frames);
    ASSERT_TRUE(player.SendRaw(frames));
    ExpectFrame(player, SPacketPingReply(), "ping behind the others");
    ASSERT_EQ(server.Stop(), 0) << server.Log();
    ExpectFrame(player, SPacketLoginAccepted(0, 0), "login before the close");
    ExpectFrame(player, SPacketScoreRank(0, 1), "rank before the close");
    ExpectFrame(player, SPacketHighScoreRow(0, 321, 2, 3.0f, "Late"), "row");
    ExpectFrame(player, SPacketBestsRow(0, 321, 2, 3.0f, "Late"), "best");
    ExpectFrame(player, SPacketNotification("The server is shutting down."), "notice");
    EXPECT_TRUE(player.WaitClosed());
    ExpectFrame(idle, SPacketNotification("The server is shutting down."), "notice");
    EXPECT_TRUE(idle.WaitClosed());
    EXPECT_NE(server.Log().find("signal SIGTERM"), std::string::npos);

    // What was answered is on disk.
    ASSERT_TRUE(server.Start()) << server.Log();
    CProtocolClient after;
    ASSERT_TRUE(after.Connect(server.Port()));
    ASSERT_TRUE(after.Send(SPacketLoginFromClient("Late", "pw")));
    ASSERT_TRUE(after.Expect<SPacketLoginAccepted>()) << after.error;
    ASSERT_TRUE(after.Send(SPacketRequestBests(0)));
    ExpectFrame(after, SPacketBestsRow(0, 321, 2, 3.0f, "Late"), "score after the restart");
}

// ---------------------------------------------------------------------------
// Under abuse: time-outs, caps, the hashing queue, throttled logins, bad values.

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Waits (at most 10 s) until the server's log holds `what` `times` times.
bool WaitForLog(const CTestServer& server, const std::string& what, size_t times = 1) {
    for (int i = 0; i < 200; ++i) {
        if (Occurrences(server.Log(), what) >= times) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool Pings(CProtocolClient& client) {
    return client.Send(SPacketPingRequest()) && client.Expect<SPacketPingReply>().has_value();
}

// One login on a fresh connection from `from`: the seconds until its answer, -1 without one.
double TimedLogin(uint16_t port, const char* from, const std::string& name, const std::string& password,
                  bool expectAccepted) {
    CProtocolClient client;
    if (!client.Connect(port, from)) return -1;
    Clock::time_point sent = Clock::now();
    if (!client.Send(SPacketLoginFromClient(name, password))) return -1;
    bool answered = expectAccepted ? client.Expect<SPacketLoginAccepted>(40000).has_value()
                                   : client.Expect<SPacketLoginFailure>(40000).has_value();
    return answered ? SecondsSince(sent) : -1;
}

}  // namespace

TEST(ServerE2E, SilentConnectionsAreClosedUntilTheyLogIn) {
    CTestServer server;
    ASSERT_TRUE(server.Start({"--handshake-timeout", "1", "--idle-timeout", "3"})) << server.Log();
    CProtocolClient mute, checked, player;
    // The player logs in before the timed connections open, so a slow hash (a
    // busy machine, a sanitizer build) eats into none of their times.
    ASSERT_TRUE(player.Connect(server.Port()));
    ASSERT_TRUE(player.Send(SPacketVersionCheck()));
    ASSERT_TRUE(player.Expect<SPacketServerStatus>());
    ASSERT_TRUE(player.Expect<SPacketNews>());
    CreateAndLogin(player, "Reader", "pw");
    Clock::time_point opened = Clock::now();
    for (CProtocolClient* c : {&mute, &checked}) ASSERT_TRUE(c->Connect(server.Port()));
    ASSERT_TRUE(checked.Send(SPacketVersionCheck()));
    ASSERT_TRUE(checked.Expect<SPacketServerStatus>());
    ASSERT_TRUE(checked.Expect<SPacketNews>());

    // No version check within the handshake time: closed.
    EXPECT_TRUE(mute.WaitClosed(5000));
    EXPECT_GE(SecondsSince(opened), 0.9);
    // A checked connection outlives it, and each frame it sends restarts its idle time.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(Pings(checked)) << checked.error;
    Clock::time_point lastPing = Clock::now();
    EXPECT_TRUE(checked.WaitClosed(8000));
    EXPECT_GE(SecondsSince(lastPing), 2.9);
    // The logged-in player has been silent longer than that and is still served.
    EXPECT_GE(SecondsSince(opened), 4.0);
    EXPECT_TRUE(Pings(player)) << player.error;
    std::string log = server.Log();
    EXPECT_NE(log.find("closed: no version check within 1 s"), std::string::npos) << log;
    EXPECT_NE(log.find("closed: silent for 3 s without logging in"), std::string::npos) << log;
}

TEST(ServerE2E, ConnectionCapsRefuseAtOnceAndLogOnceASecond) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* text;
        bool otherAddressServed;
    };
    const Case cases[] = {
        {"per address", {"--max-per-address", "3"}, "Too many connections from your address. Please close some.",
         true},
        {"in all", {"--max-connections", "3"}, "The server is full. Please try again later.", false},
    };
    for (const Case& c : cases) {
        CTestServer server;
        ASSERT_TRUE(server.Start(c.args)) << server.Log();
        Clock::time_point start = Clock::now();
        std::vector<std::unique_ptr<CProtocolClient>> held;
        for (int i = 0; i < 3; ++i) {
            held.push_back(std::make_unique<CProtocolClient>());
            ASSERT_TRUE(held.back()->Connect(server.Port(), "127.0.0.1"));
            ASSERT_TRUE(Pings(*held.back())) << c.what;
        }
        // A burst past the cap: each told why at once, then closed.
        for (int i = 0; i < 40; ++i) {
            CProtocolClient refused;
            ASSERT_TRUE(refused.Connect(server.Port(), "127.0.0.1"));
            ExpectFrame(refused, SPacketNotification(c.text), c.what);
            EXPECT_TRUE(refused.WaitClosed(2000)) << c.what;
        }
        CProtocolClient other;
        ASSERT_TRUE(other.Connect(server.Port(), "127.0.0.2"));
        if (c.otherAddressServed)
            EXPECT_TRUE(Pings(other)) << c.what;
        else
            ExpectFrame(other, SPacketNotification(c.text), c.what);
        // A place that frees up is taken again.
        held.front()->Close();
        bool served = false;
        for (int i = 0; i < 40 && !served; ++i) {
            CProtocolClient again;
            ASSERT_TRUE(again.Connect(server.Port(), "127.0.0.1"));
            served = Pings(again);
            if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(served) << c.what;
        // At most one line a second about the refusals, however many there were.
        std::string log = server.Log();
        size_t lines = Occurrences(log, " refused: ");
        EXPECT_GE(lines, 1u) << c.what;
        EXPECT_LE(lines, 2 + static_cast<size_t>(SecondsSince(start))) << log;
        EXPECT_EQ(server.Stop(), 0) << c.what;
    }
}

TEST(ServerE2E, TheCapStaysBelowTheOpenFileLimit) {
    // Soft limit 40, hard 160: the server raises the soft one to 160 and keeps 64 plus 4 per
    // network thread (2 here) free for itself, so it serves 88 connections and refuses the rest.
    CTestServer server;
    server.FileLimitSoft = 40;
    server.FileLimitHard = 160;
    ASSERT_TRUE(server.Start({"--max-per-address", "1000"})) << server.Log();
    EXPECT_NE(server.Log().find("at most 88 connections"), std::string::npos) << server.Log();
    std::vector<std::unique_ptr<CProtocolClient>> clients;
    int served = 0, refused = 0;
    for (int i = 0; i < 100; ++i) {
        clients.push_back(std::make_unique<CProtocolClient>());
        ASSERT_TRUE(clients.back()->Connect(server.Port()));
        if (Pings(*clients.back()))
            ++served;
        else
            ++refused;
    }
    EXPECT_EQ(served, 88);
    EXPECT_EQ(refused, 12);
    std::string log = server.Log();
    EXPECT_EQ(log.find("Too many open files"), std::string::npos) << log;
    EXPECT_EQ(log.find("accept failed"), std::string::npos) << log;
    EXPECT_EQ(server.Stop(), 0) << log;
}

TEST(ServerE2E, OutOfDescriptorsRefusesWithoutSpinning) {
    // So few descriptors that the server's own cap (15) lies above what is left to it.
    CTestServer server;
    server.FileLimitSoft = server.FileLimitHard = 30;
    ASSERT_TRUE(server.Start({"--max-per-address", "1000"})) << server.Log();
    Clock::time_point start = Clock::now();
    std::vector<std::unique_ptr<CProtocolClient>> clients;
    int served = 0, refused = 0;
    for (int i = 0; i < 40; ++i) {
        clients.push_back(std::make_unique<CProtocolClient>());
        ASSERT_TRUE(clients.back()->Connect(server.Port()));
        std::optional<SServerPacket> answer;
        if (clients.back()->Send(SPacketPingRequest())) answer = clients.back()->Receive();
        if (answer && std::holds_alternative<SPacketPingReply>(*answer))
            ++served;
        else if (answer && std::holds_alternative<SPacketNotification>(*answer))
            ++refused;  // told the server is full, by the cap or by the spare descriptor
    }
    EXPECT_GT(served, 0);
    EXPECT_EQ(served + refused, 40);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::string log = server.Log();
    size_t lines = Occurrences(log, " refused: ") + Occurrences(log, "accept failed");
    EXPECT_GE(lines, 1u) << log;
    EXPECT_LE(lines, 2 + static_cast<size_t>(SecondsSince(start))) << log;
    // Not a loop: the refusals folded into those lines are about as many as the connections tried.
    EXPECT_FALSE(std::regex_search(log, std::regex("and [0-9]{3,} more"))) << log;
    // Places freed are served again.
    clients.clear();
    bool again = false;
    for (int i = 0; i < 40 && !again; ++i) {
        CProtocolClient client;
        ASSERT_TRUE(client.Connect(server.Port()));
        again = Pings(client);
        if (!again) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(again) << server.Log();
    EXPECT_EQ(server.Stop(), 0) << server.Log();
}

TEST(ServerE2E, AnAccountHoldsFourConnectionsAndTheOldestGoes) {
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    std::vector<std::unique_ptr<CProtocolClient>> games;
    for (int i = 0; i < 5; ++i) {
        games.push_back(std::make_unique<CProtocolClient>());
        ASSERT_TRUE(games.back()->Connect(server.Port()));
        if (i == 0) {
            CreateAndLogin(*games.back(), "Many", "pw");
        } else {
            ASSERT_TRUE(games.back()->Send(SPacketLoginFromClient("many", "pw")));
            ASSERT_TRUE(games.back()->Expect<SPacketLoginAccepted>()) << games.back()->error;
        }
    }
    ExpectFrame(*games[0], SPacketNotification("Your account was logged in from another game."), "evicted");
    EXPECT_TRUE(games[0]->WaitClosed());
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(Pings(*games[static_cast<size_t>(i)])) << i;
}

TEST(ServerE2E, AFullHashQueueRefusesWithTheBusyText) {
    CTestServer server;
    ASSERT_TRUE(server.Start({"--hash-queue", "1"})) << server.Log();
    constexpr int CLIENTS = 16;
    std::vector<std::unique_ptr<CProtocolClient>> clients;
    for (int i = 0; i < CLIENTS; ++i) {
        clients.push_back(std::make_unique<CProtocolClient>());
        ASSERT_TRUE(clients.back()->Connect(server.Port()));
        ASSERT_TRUE(Pings(*clients.back()));
    }
    for (int i = 0; i < CLIENTS; ++i) {
        std::string name = "Crowd" + std::to_string(i);
        ASSERT_TRUE(clients[static_cast<size_t>(i)]->Send(SPacketCreateAccount(name + "@example.org", name, "pw")));
    }
    const Bytes busy = SPacketAccountCreationFailure("The server is busy. Please try again in a moment.").Encode();
    int created = 0, refused = 0;
    std::string createdName;
    for (int i = 0; i < CLIENTS; ++i) {
        Bytes frame = clients[static_cast<size_t>(i)]->ReceiveFrame();
        ASSERT_FALSE(frame.empty()) << clients[static_cast<size_t>(i)]->error;
        if (frame[0] == PACKET_ACCOUNT_CREATED) {
            ++created;
            createdName = "Crowd" + std::to_string(i);
        } else {
            EXPECT_EQ(frame, busy);
            ++refused;
        }
    }
    EXPECT_GE(created, 1);
    EXPECT_GE(refused, 1);
    // Once the crowd is through, the queue takes work again.
    ASSERT_TRUE(clients[0]->Send(SPacketLoginFromClient(createdName, "pw")));
    EXPECT_TRUE(clients[0]->Expect<SPacketLoginAccepted>()) << clients[0]->error;
}

TEST(ServerE2E, UnknownNamesCostAsMuchAsKnownOnes) {
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    CreateAccount(server, "Known", "right");
    // Four tries each (below the throttle), from addresses of their own, interleaved.
    std::vector<double> known, unknown;
    for (int i = 0; i < 4; ++i) {
        std::string a = "127.0.1." + std::to_string(10 + i), b = "127.0.2." + std::to_string(10 + i);
        known.push_back(TimedLogin(server.Port(), a.c_str(), "Known", "wrong", false));
        unknown.push_back(TimedLogin(server.Port(), b.c_str(), "Nobody" + std::to_string(i), "wrong", false));
    }
    for (double t : known) ASSERT_GT(t, 0);
    for (double t : unknown) ASSERT_GT(t, 0);
    // The fastest of each: a busy machine (or a sanitizer build) only adds time.
    // A skipped hash would be about a hundred times faster; load spikes of a
    // busy machine stay well inside four times.
    double k = *std::min_element(known.begin(), known.end());
    double u = *std::min_element(unknown.begin(), unknown.end());
    EXPECT_LT(std::max(k, u) / std::min(k, u), 4.0) << "known " << k << " s, unknown " << u << " s";
}

TEST(ServerE2E, RepeatedFailedLoginsWaitBeforeTheyAreChecked) {
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    CreateAccount(server, "Victim", "right");
    CreateAccount(server, "Bystander", "right");
    for (int i = 0; i < 5; ++i) ASSERT_GT(TimedLogin(server.Port(), "127.0.3.1", "Victim", "guess", false), 0) << i;
    // The sixth waits a second before it is even checked.
    EXPECT_GE(TimedLogin(server.Port(), "127.0.3.1", "Victim", "guess", false), 1.0);
    // The name is throttled from any address: even the right password waits (two seconds now), then gets in.
    EXPECT_GE(TimedLogin(server.Port(), "127.0.3.2", "victim", "right", true), 2.0);
    // That forgave the name: its next wrong tries from other addresses are checked
    // at once. A wait adds a second or more to a check, so each is set beside a
    // never-throttled account's try made just before it; a busy moment slows both,
    // and the quickest of three pairs is compared.
    double forgiven = 1e9, bystander = 1e9;
    for (int i = 0; i < 3; ++i) {
        const std::string from = "127.0.3." + std::to_string(10 + i), other = "127.0.4." + std::to_string(10 + i);
        const double free = TimedLogin(server.Port(), other.c_str(), "Bystander", "typo", false);
        const double t = TimedLogin(server.Port(), from.c_str(), "Victim", "typo", false);
        ASSERT_GT(free, 0) << i;
        ASSERT_GT(t, 0) << i;
        bystander = std::min(bystander, free);
        forgiven = std::min(forgiven, t);
    }
    EXPECT_LT(forgiven, bystander + 1.0) << "the forgiven name waited: " << forgiven << " s against " << bystander;
    // But the guessing address still waits, for any name.
    EXPECT_GE(TimedLogin(server.Port(), "127.0.3.1", "Someone", "guess", false), 2.0);
}

TEST(ServerE2E, ScoresOutsideTheGamesLimitsAreNotStored) {
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    CProtocolClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    CreateAndLogin(client, "Honest", "pw");
    struct Case {
        uint32_t score;
        uint16_t level;
        uint16_t mode;
        float seconds;
        bool stored;
        float storedSeconds;
    };
    const Case cases[] = {
        {999999, 100, 2, 864000.0f, true, 864000.0f},  // the game's limits themselves
        {1000000, 50, 0, 1.0f, false, 0},
        {4294967295u, 10, 0, 1.0f, false, 0},
        {500, 0, 0, 1.0f, false, 0},
        {500, 101, 1, 1.0f, false, 0},
        {500, 65535, 1, 1.0f, false, 0},
        {500, 5, 3, 1.0f, false, 0},
        {400, 1, 0, 864001.0f, true, 0},  // more than ten days: kept as 0
        {300, 1, 0, -5.0f, true, 0},
    };
    const Bytes refusal = SPacketNotification("This score lies outside the game's limits and was not saved.").Encode();
    for (const Case& c : cases) {
        ASSERT_TRUE(client.Send(SPacketScoreFromClient(c.score, c.level, "Honest", c.seconds, c.mode)));
        Bytes first = client.ReceiveFrame();
        if (c.stored)
            EXPECT_EQ(first[0], PACKET_SCORE_RANK) << c.score;
        else
            EXPECT_EQ(first, refusal) << c.score << " at level " << c.level << " in mode " << c.mode;
        while (client.Receive(300)) {
        }
    }
    std::map<uint16_t, std::vector<SPacketBestsRow>> bests;
    for (uint16_t mode = 0; mode < 3; ++mode) {
        ASSERT_TRUE(client.Send(SPacketRequestBests(mode)));
        while (auto row = client.Expect<SPacketBestsRow>(500)) bests[mode].push_back(*row);
    }
    ASSERT_EQ(bests[2].size(), 1u);
    EXPECT_EQ(bests[2][0].Score, 999999u);
    EXPECT_EQ(bests[2][0].PlayTime, 864000.0f);
    EXPECT_TRUE(bests[1].empty());
    ASSERT_EQ(bests[0].size(), 2u);
    EXPECT_EQ(bests[0][0].Score, 400u);
    EXPECT_EQ(bests[0][0].PlayTime, 0.0f);
    EXPECT_EQ(bests[0][1].PlayTime, 0.0f);
    EXPECT_EQ(Occurrences(server.Log(), " refused ("), 6u) << server.Log();
}

TEST(ServerE2E, PushedFilesAreReadAtStartAndAgainWhenTheFolderChanges) {
    CTestServer server;
    server.WriteFile("push/A.txt", "one");
    ASSERT_TRUE(server.Start({"--push-dir", server.Path("push")})) << server.Log();
    auto login = [&](bool create) {
        CProtocolClient client;
        EXPECT_TRUE(client.Connect(server.Port()));
        if (create) {
            CreateAndLogin(client, "Pushed", "pw");
        } else {
            EXPECT_TRUE(client.Send(SPacketLoginFromClient("Pushed", "pw")));
            EXPECT_TRUE(client.Expect<SPacketLoginAccepted>()) << client.error;
        }
        return ReadPushedFiles(client);
    };
    EXPECT_EQ(login(true), (std::map<std::string, Bytes>{{"A.txt", {'o', 'n', 'e'}}}));
    server.WriteFile("push/A.txt", "two!");
    server.WriteFile("push/Sub/B.txt", "new");
    ASSERT_TRUE(WaitForLog(server, "push folder changed: 2 files, 7 bytes")) << server.Log();
    EXPECT_EQ(login(false),
              (std::map<std::string, Bytes>{{"A.txt", {'t', 'w', 'o', '!'}}, {"Sub\\B.txt", {'n', 'e', 'w'}}}));
    std::filesystem::remove(server.Path("push/A.txt"));
    ASSERT_TRUE(WaitForLog(server, "push folder changed: 1 files, 3 bytes")) << server.Log();
    EXPECT_EQ(login(false), (std::map<std::string, Bytes>{{"Sub\\B.txt", {'n', 'e', 'w'}}}));
}
