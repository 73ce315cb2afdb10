// The real vortizen-server on loopback, driven by a protocol client that checks
// every byte it receives.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>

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

TEST(ServerE2E, ChangedNewsIsAnnounced) {
    CTestServer server;
    server.WriteFile("news.txt", "Old news\n");
    ASSERT_TRUE(server.Start({"--news", server.Path("news.txt")})) << server.Log();
    CProtocolClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    ASSERT_TRUE(client.Send(SPacketVersionCheck()));
    ASSERT_TRUE(client.Expect<SPacketServerStatus>());
    ExpectFrame(client, SPacketNews("Old news\\n"), "old news");
    server.WriteFile("news.txt", "Fresh news\nSecond line\n");
    ExpectFrame(client, SPacketNewsAvailable(), "news available");
    ASSERT_TRUE(client.Send(SPacketNewsRequest()));
    ExpectFrame(client, SPacketNews("Fresh news\\nSecond line\\n"), "fresh news");
}

TEST(ServerE2E, ShutDownAnswersWhatIsQueuedThenTellsEveryClient) {
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    CProtocolClient player;
    ASSERT_TRUE(player.Connect(server.Port()));
    CreateAndLogin(player, "Late", "pw");
    CProtocolClient idle;
    ASSERT_TRUE(idle.Connect(server.Port()));
    ASSERT_TRUE(idle.Send(SPacketPingRequest()));
    ASSERT_TRUE(idle.Expect<SPacketPingReply>());

    // A score the server has taken in before SIGTERM is still recorded and answered
    // (the ping behind it is answered at once, so its reply shows the score was read).
    Bytes both = SPacketScoreFromClient(321, 2, "Late", 3.0f, 0).Encode();
    SPacketPingRequest().AppendTo(both);
    ASSERT_TRUE(player.SendRaw(both));
    ExpectFrame(player, SPacketPingReply(), "ping behind the score");
    ASSERT_EQ(server.Stop(), 0) << server.Log();
    ExpectFrame(player, SPacketScoreRank(0, 1), "rank before the close");
    ASSERT_TRUE(player.Expect<SPacketHighScoreRow>());
    ExpectFrame(player, SPacketNotification("The server is shutting down."), "notice");
    EXPECT_TRUE(player.WaitClosed());
    ExpectFrame(idle, SPacketNotification("The server is shutting down."), "notice");
    EXPECT_TRUE(idle.WaitClosed());
    EXPECT_NE(server.Log().find("signal SIGTERM"), std::string::npos);
}
