/*
 * Pins the wire format byte by byte and then checks that decoding undoes encoding, so a layout
 * change made equally in encoder and decoder still fails against the literal frames. Packets go
 * through Encode or AppendTo into raw bytes, and from there either straight into
 * DecodeClientPacket and DecodeServerPacket or first through CFrameAssembler, which cuts a byte
 * stream into frames by their length byte. A frame starts with its type and its total length,
 * header included, and numbers are little-endian. The two directions differ in strictness: client
 * frames must have exact lengths, while server frames may be cut short and read as zero.
 */
#include "game/online/Protocol.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the run of zero bytes that closes login, score and create-account frames (17, 12 and 31
// bytes in the cases here), so the expected literals spell out just the meaningful part. These
// zeros count in the frame's length byte.
Bytes Concat(Bytes head, size_t zeros) {
    head.insert(head.end(), zeros, 0);
    return head;
}

// Gives the text with its closing NUL, as it travels in a frame. Length bytes must count that NUL
// too, so sizes are taken from this result and not from the string.
Bytes Text(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

// Encodes, decodes and hands back the decoded packet, so the caller can compare fields with what
// it put in. The size check ties FullLength to the bytes really written. T must be default
// constructible: when the variant holds another type the failure is already recorded, and
// returning T() avoids the exception std::get would throw, letting the rest of the test run.
template <class T>
T ClientRoundTrip(const T& packet) {
    Bytes bytes = packet.Encode();
    EXPECT_EQ(bytes.size(), packet.FullLength());
    SClientPacket decoded;
    std::string error;
    EXPECT_TRUE(DecodeClientPacket(bytes.data(), bytes.size(), decoded, error)) << error;
    EXPECT_TRUE(std::holds_alternative<T>(decoded));
    return std::holds_alternative<T>(decoded) ? std::get<T>(decoded) : T();
}

// The same trip through the server decoder. The lower bound of 3 holds because even a server
// message without fields is encoded as type, length and one zero byte; the decoder itself takes
// less, as the cut-short test shows.
template <class T>
T ServerRoundTrip(const T& packet) {
    Bytes bytes = packet.Encode();
    EXPECT_EQ(bytes.size(), packet.FullLength());
    EXPECT_GE(bytes.size(), 3u);
    SServerPacket decoded;
    std::string error;
    EXPECT_TRUE(DecodeServerPacket(bytes.data(), bytes.size(), decoded, error)) << error;
    EXPECT_TRUE(std::holds_alternative<T>(decoded));
    return std::holds_alternative<T>(decoded) ? std::get<T>(decoded) : T();
}

}  // namespace

TEST(ProtocolEncoding, ByteExactClientFrames) {
    // A major and a minor number of four bytes each come after the header, followed by two zero
    // bytes: 2 + 4 + 4 + 2 = 12.
    EXPECT_EQ(SPacketVersionCheck(1, 0).Encode(), (Bytes{0x18, 0x0C, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // The third byte is the name's length with its NUL, 4 for "abc". The password has no length
    // byte of its own, so the frame is 3 + 4 + 3 + 17 = 27, or 0x1B. The reconnect frame differs
    // from this one in its type alone.
    EXPECT_EQ(SPacketLoginFromClient("abc", "pw").Encode(),
              Concat({0x03, 0x1B, 0x04, 'a', 'b', 'c', 0, 'p', 'w', 0}, 17));
    EXPECT_EQ(SPacketReconnect("abc", "pw").Encode(),
              Concat({0x1D, 0x1B, 0x04, 'a', 'b', 'c', 0, 'p', 'w', 0}, 17));
    // Empty name and password: lengths of 1 each, a frame of 22.
    EXPECT_EQ(SPacketLoginFromClient("", "").Encode(), Concat({3, 22, 1, 0, 0}, 17));

    // The fixed fields fill 16 bytes: header 2, score 4 (1234 is 0x04D2), level 2, time 4 (60.0f
    // is 0x42700000), mode 2 and rows wanted 2. The name starts at offset 16, an offset the
    // malformed-frame test relies on. With "abc", its NUL and 12 zeros the frame is 32 bytes.
    EXPECT_EQ(
        SPacketScoreFromClient(1234, 5, "abc", 60.0f, 0).Encode(),
        Concat({0x01, 0x20, 0xD2, 0x04, 0, 0, 0x05, 0, 0, 0, 0x70, 0x42, 0, 0, 0x0B, 0, 'a', 'b', 'c', 0},
               12));

    // Here each of the three texts has its own length byte, NUL included: 2 + 5 + 4 + 3 + 31 = 45.
    EXPECT_EQ(SPacketCreateAccount("e@x", "ab", "p").Encode(),
              Concat({6, 45, 4, 'e', '@', 'x', 0, 3, 'a', 'b', 0, 2, 'p', 0}, 31));
    EXPECT_EQ(SPacketNewAchievement(1u << 3).Encode(), (Bytes{11, 8, 8, 0, 0, 0, 0, 0}));
    // The 11 was not passed in: it is the default number of rows wanted, which a score frame sends
    // as well.
    EXPECT_EQ(SPacketRequestBests(1).Encode(), (Bytes{27, 8, 1, 0, 11, 0, 0, 0}));
    EXPECT_EQ(SPacketKeepAlive().Encode(), (Bytes{15, 4, 0, 0}));
    EXPECT_EQ(SPacketNewsRequest().Encode(), (Bytes{16, 4, 0, 0}));
    EXPECT_EQ(SPacketPingRequest().Encode(), (Bytes{22, 4, 0, 0}));
}

TEST(ProtocolEncoding, ByteExactServerFrames) {
    Bytes news = {0};
    // The backslash and the n are two separate characters on the wire, not a newline, so this text
    // takes 5 bytes with its NUL and the frame 7.
    Bytes t = Text("Hi\\n");
    news.push_back(static_cast<uint8_t>(t.size() + 2));
    news.insert(news.end(), t.begin(), t.end());
    EXPECT_EQ(SPacketNews("Hi\\n").Encode(), news);

    // The name follows the 14 bytes of fixed fields without a length byte; the frame's own length
    // bounds it.
    EXPECT_EQ(SPacketHighScoreRow(3, 1000, 7, 2.0f, "ab").Encode(),
              (Bytes{2, 17, 3, 0, 0xE8, 0x03, 0, 0, 7, 0, 0, 0, 0, 0x40, 'a', 'b', 0}));
    EXPECT_EQ(SPacketLoginAccepted(0x8001, 40).Encode(), (Bytes{5, 8, 0x01, 0x80, 0, 0, 40, 0}));
    // 258 is 0x0102, so its low byte 2 goes first. The personal-best flag takes a single byte,
    // which makes the frame 5 long.
    EXPECT_EQ(SPacketScoreRank(258, 1).Encode(), (Bytes{10, 5, 2, 1, 1}));
    EXPECT_EQ(SPacketServerStatus(2, 300).Encode(), (Bytes{13, 10, 2, 0, 0, 0, 0x2C, 1, 0, 0}));
    EXPECT_EQ(SPacketPingReply().Encode(), (Bytes{23, 3, 0}));
    EXPECT_EQ(SPacketNewsAvailable().Encode(), (Bytes{25, 3, 0}));
    // A chunk counts both its name, with the NUL, and its data, without one, because data may
    // contain zeros. A file start has no name count and lets the name run to the end.
    EXPECT_EQ(SPacketFileChunk("a.x", {9, 8}).Encode(), (Bytes{30, 10, 4, 'a', '.', 'x', 0, 2, 9, 8}));
    EXPECT_EQ(SPacketFileStart(70000, "a.x").Encode(),
              (Bytes{32, 10, 0x70, 0x11, 0x01, 0, 'a', '.', 'x', 0}));
}

TEST(ProtocolEncoding, TooLongForAFrameIsRefused) {
    // 2 + 222 + 6 + 10 + 31 = 271 bytes, more than a one-byte length can express. Encode answers
    // with an empty vector and Build with false and a frame length of 0, so a caller that ignores
    // the result has no bytes to send.
    SPacketCreateAccount big(std::string(220, 'e'), "name", "password");
    EXPECT_FALSE(big.Fits());
    EXPECT_TRUE(big.Encode().empty());
    SFrame frame;
    EXPECT_FALSE(big.Build(frame));
    EXPECT_EQ(frame.length, 0u);

    // The limit from both sides: 252 characters, the NUL and the header make exactly 255, and one
    // more character makes 256.
    EXPECT_TRUE(SPacketNews(std::string(252, 'n')).Fits());
    EXPECT_FALSE(SPacketNews(std::string(253, 'n')).Fits());

    std::string name = "Data\\Level.xml";
    // Everything but the data costs 19 bytes for this 14-character name: header 2, name count 1,
    // name with NUL 15, data count 1. That leaves 236 for data in a frame of 255.
    size_t most = SPacketFileChunk::MaxDataFor(name);
    EXPECT_EQ(SPacketFileChunk(name, Bytes(most, 1)).Encode().size(), MAX_FRAME_LENGTH);
    EXPECT_FALSE(SPacketFileChunk(name, Bytes(most + 1, 1)).Fits());
    // A name that cannot fit by itself must give 0; an unsigned subtraction would otherwise wrap
    // to a huge size.
    EXPECT_EQ(SPacketFileChunk::MaxDataFor(std::string(260, 'a')), 0u);
}

TEST(ProtocolRoundTrip, ClientMessages) {
    // The values sit where narrow or signed handling would show: 4000000000 is above the largest
    // signed 32-bit number and 65535 fills the level's two bytes. 3725.5 is exact in a float, so
    // plain equality is fine.
    auto score = ClientRoundTrip(SPacketScoreFromClient(4000000000u, 65535, "player", 3725.5f, 2));
    EXPECT_EQ(score.Score, 4000000000u);
    EXPECT_EQ(score.Level, 65535);
    EXPECT_EQ(score.PlayTime, 3725.5f);
    EXPECT_EQ(score.GameMode, 2);
    EXPECT_EQ(score.RowsWanted, ROWS_WANTED);
    EXPECT_EQ(score.UserName, "player");

    auto login = ClientRoundTrip(SPacketLoginFromClient("sixteen-chars-ab", "p@ss word~"));
    EXPECT_EQ(login.UserName, "sixteen-chars-ab");
    EXPECT_EQ(login.Password, "p@ss word~");
    auto reconnect = ClientRoundTrip(SPacketReconnect("", "x"));
    EXPECT_EQ(reconnect.UserName, "");
    EXPECT_EQ(reconnect.Password, "x");

    auto create = ClientRoundTrip(SPacketCreateAccount("me@example.org", "me", "secret"));
    EXPECT_EQ(create.EMail, "me@example.org");
    EXPECT_EQ(create.UserName, "me");
    EXPECT_EQ(create.Password, "secret");

    EXPECT_EQ(ClientRoundTrip(SPacketNewAchievement(1u << 15)).Mask, 1u << 15);
    auto version = ClientRoundTrip(SPacketVersionCheck(2, 7));
    EXPECT_EQ(version.Major, 2u);
    EXPECT_EQ(version.Minor, 7u);
    auto bests = ClientRoundTrip(SPacketRequestBests(1, 30));
    EXPECT_EQ(bests.GameMode, 1);
    EXPECT_EQ(bests.RowsWanted, 30);
    ClientRoundTrip(SPacketKeepAlive());
    ClientRoundTrip(SPacketNewsRequest());
    ClientRoundTrip(SPacketPingRequest());
}

TEST(ProtocolRoundTrip, ServerMessages) {
    EXPECT_EQ(ServerRoundTrip(SPacketNews("First\\nSecond\\n")).Text, "First\\nSecond\\n");
    EXPECT_EQ(ServerRoundTrip(SPacketLoginFailure("why")).Text, "why");
    EXPECT_EQ(ServerRoundTrip(SPacketAccountCreationFailure("taken")).Text, "taken");
    EXPECT_EQ(ServerRoundTrip(SPacketAccountCreated("welcome")).Text, "welcome");
    EXPECT_EQ(ServerRoundTrip(SPacketChatMessage("chat")).Text, "chat");
    EXPECT_EQ(ServerRoundTrip(SPacketNotification("note")).Text, "note");
    EXPECT_EQ(ServerRoundTrip(SPacketLoginDenied("no")).Text, "no");
    EXPECT_EQ(ServerRoundTrip(SPacketNewerVersion("update")).Text, "update");

    auto row = ServerRoundTrip(SPacketHighScoreRow(10, 123456, 12, 61.25f, "abc"));
    EXPECT_EQ(row.Position, 10);
    EXPECT_EQ(row.Score, 123456u);
    EXPECT_EQ(row.Level, 12);
    EXPECT_EQ(row.PlayTime, 61.25f);
    EXPECT_EQ(row.UserName, "abc");
    EXPECT_EQ(ServerRoundTrip(SPacketBestsRow(0, 1, 2, 3.0f, "z")).UserName, "z");

    auto accepted = ServerRoundTrip(SPacketLoginAccepted(0xFFFF, 81));
    EXPECT_EQ(accepted.AchievementMask, 0xFFFFu);
    EXPECT_EQ(accepted.HighestStoryLevel, 81);
    auto rank = ServerRoundTrip(SPacketScoreRank(65535, 1));
    EXPECT_EQ(rank.Position, 65535);
    EXPECT_EQ(rank.PersonalBest, 1);
    auto status = ServerRoundTrip(SPacketServerStatus(7, 99));
    EXPECT_EQ(status.PlayersOnline, 7u);
    EXPECT_EQ(status.Games, 99u);
    ServerRoundTrip(SPacketPingReply());
    ServerRoundTrip(SPacketNewsAvailable());

    // The zeros inside the data prove that it is taken by its count and not cut at the first NUL.
    auto chunk = ServerRoundTrip(SPacketFileChunk("Textures\\a.png", {0, 1, 255, 0}));
    EXPECT_EQ(chunk.FileName, "Textures\\a.png");
    EXPECT_EQ(chunk.Data, (Bytes{0, 1, 255, 0}));
    EXPECT_TRUE(ServerRoundTrip(SPacketFileChunk("empty", {})).Data.empty());
    auto start = ServerRoundTrip(SPacketFileStart(0, "a"));
    EXPECT_EQ(start.Size, 0u);
    EXPECT_EQ(start.FileName, "a");
}

// The client reads server messages from a zero-filled buffer: missing trailing
// fields read as zero and a missing text as empty.
TEST(ProtocolDecoding, ServerMessagesCutShortReadAsZero) {
    SServerPacket out;
    std::string error;

    Bytes row = SPacketHighScoreRow(4, 500, 3, 1.5f, "abc").Encode();
    // 14 bytes keep every field except the name. The length byte has to be lowered too, or the
    // frame would be refused for disagreeing with its size before the missing name came into play.
    row.resize(14);  // ends after its time field
    row[1] = 14;
    ASSERT_TRUE(DecodeServerPacket(row.data(), row.size(), out, error)) << error;
    // This reference points into out, which the next decode overwrites, so it must be used up
    // before then.
    auto& r = std::get<SPacketHighScoreRow>(out);
    EXPECT_EQ(r.Position, 4);
    EXPECT_EQ(r.Score, 500u);
    EXPECT_EQ(r.PlayTime, 1.5f);
    EXPECT_EQ(r.UserName, "");

    Bytes accepted = {5, 5, 0x07, 0, 0};  // mask cut after three bytes, no level
    ASSERT_TRUE(DecodeServerPacket(accepted.data(), accepted.size(), out, error)) << error;
    EXPECT_EQ(std::get<SPacketLoginAccepted>(out).AchievementMask, 7u);
    EXPECT_EQ(std::get<SPacketLoginAccepted>(out).HighestStoryLevel, 0);

    Bytes emptyNews = {0, 2};
    ASSERT_TRUE(DecodeServerPacket(emptyNews.data(), emptyNews.size(), out, error)) << error;
    EXPECT_EQ(std::get<SPacketNews>(out).Text, "");

    // One byte shorter than the encoder's own reply, yet accepted, since a header is all this
    // message needs.
    Bytes bareReply = {23, 2};
    EXPECT_TRUE(DecodeServerPacket(bareReply.data(), bareReply.size(), out, error)) << error;

    // A server's text that fills its frame without a NUL runs to the frame's end.
    Bytes newsNoNul = {0, 5, 'a', 'b', 'c'};
    ASSERT_TRUE(DecodeServerPacket(newsNoNul.data(), newsNoNul.size(), out, error)) << error;
    EXPECT_EQ(std::get<SPacketNews>(out).Text, "abc");
    Bytes startNoNul = {32, 8, 1, 0, 0, 0, 'a', 'b'};
    ASSERT_TRUE(DecodeServerPacket(startNoNul.data(), startNoNul.size(), out, error)) << error;
    EXPECT_EQ(std::get<SPacketFileStart>(out).FileName, "ab");
}

TEST(ProtocolDecoding, MalformedFramesAreClearErrors) {
    // One broken frame, the decoder it goes to, and a fragment its error must contain. Matching a
    // fragment leaves the rest of the wording free while still proving that the intended check
    // refused the frame.
    struct Case {
        const char* what;
        Bytes frame;
        bool fromClient;
        const char* errorPart;
    };
    Bytes login = SPacketLoginFromClient("abc", "pw").Encode();
    Bytes loginBadCount = login;
    loginBadCount[2] = 3;  // name length byte disagrees with the text
    Bytes loginLonger = login;
    // The length byte is raised along with the size, so the frame agrees with itself at 28 bytes
    // and is caught by the sum of its parts, which is 27.
    loginLonger.push_back(0);
    loginLonger[1] = static_cast<uint8_t>(loginLonger.size());
    Bytes scoreNoNul = SPacketScoreFromClient(1, 1, "abc", 1.0f, 0).Encode();
    // Overwrites the closing zeros as well as the name, since any zero left after offset 16 would
    // end the name.
    std::memset(scoreNoNul.data() + 16, 'x', scoreNoNul.size() - 16);
    // The e-mail is whole, but the name's count of 5 is the last byte and nothing follows it.
    Bytes createCut = {6, 8, 4, 'a', '@', 'b', 0, 5};
    // The data count says 9 where 2 bytes remain.
    Bytes chunkPast = {30, 8, 2, 'a', 0, 9, 1, 2};
    // The name count of 3 takes in a byte after the NUL, while the text itself needs only 2.
    Bytes chunkNameCount = {30, 9, 3, 'a', 0, 'b', 1, 7, 0};
    Bytes chunkNoData = {30, 5, 2, 'a', 0};

    const Case cases[] = {
        {"header only", {22, 2}, true, "shorter"},
        {"three bytes", {22, 3, 0}, true, "shorter"},
        {"length byte disagrees with the frame", {22, 5, 0, 0}, true, "length byte"},
        {"unknown client type", {17, 4, 0, 0}, true, "unknown"},
        {"server type from a client", {0, 4, 'a', 0}, true, "unknown"},
        {"ping of length 5", {22, 5, 0, 0, 0}, true, "expected 4"},
        {"version check too short", {24, 8, 1, 0, 0, 0, 0, 0}, true, "past the frame"},
        {"login name count", loginBadCount, true, "length byte 3"},
        {"login longer than declared", loginLonger, true, "expected"},
        {"login without password", {3, 7, 2, 'a', 0, 0, 0}, true, "expected 23"},
        {"score name without NUL", scoreNoNul, true, "without its NUL"},
        {"create account cut", createCut, true, "past the frame"},
        {"unknown server type", {31, 3, 0}, false, "unknown"},
        {"chunk data past the frame", chunkPast, false, "data length"},
        {"chunk name length disagrees", chunkNameCount, false, "length byte"},
        {"chunk without data length", chunkNoData, false, "past the frame"},
        {"server frame header only", {0}, false, "shorter"},
    };
    for (const Case& c : cases) {
        std::string error;
        bool ok;
        if (c.fromClient) {
            SClientPacket out;
            ok = DecodeClientPacket(c.frame.data(), c.frame.size(), out, error);
        } else {
            SServerPacket out;
            ok = DecodeServerPacket(c.frame.data(), c.frame.size(), out, error);
        }
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ProtocolDecoding, EveryTypeNumberIsAClientOrServerMessageOrUnknown) {
    int client = 0, server = 0;
    for (int type = 0; type < 256; ++type) {
        // Four bytes are too few for many messages, so a type counts as known if it decodes or
        // fails for any reason other than being unknown. This needs the decoders to look at the
        // type before the fields, and to write a new error on failure, because both calls share
        // one string.
        uint8_t frame[4] = {static_cast<uint8_t>(type), 4, 0, 0};
        std::string error;
        SClientPacket c;
        SServerPacket s;
        bool isClient = DecodeClientPacket(frame, 4, c, error) || error.find("unknown") == std::string::npos;
        bool isServer = DecodeServerPacket(frame, 4, s, error) || error.find("unknown") == std::string::npos;
        EXPECT_EQ(isClient, IsClientPacketType(static_cast<uint8_t>(type))) << type;
        EXPECT_EQ(isServer, IsServerPacketType(static_cast<uint8_t>(type))) << type;
        client += isClient;
        server += isServer;
        if (std::string(PacketTypeName(static_cast<uint8_t>(type))) == "unknown") {
            EXPECT_TRUE(type == 17 || type == 18 || type == 19 || type == 20 || type == 21 || type == 31 ||
                        type > 32)
                << type;
        }
    }
    // The numbers 0 to 32 less the six gaps above give 27 types, split 10 and 17. A new message
    // type has to change these counts and the gap list.
    EXPECT_EQ(client, 10);
    EXPECT_EQ(server, 17);
}

TEST(FrameAssembler, FramesSplitAtEveryByte) {
    Bytes stream;
    SPacketLoginFromClient("abc", "pw").AppendTo(stream);
    SPacketPingRequest().AppendTo(stream);
    SPacketScoreFromClient(9, 1, "x", 2.0f, 1).AppendTo(stream);
    // Login 27, ping 4 and score 16 + 2 + 12 = 30, together 61 bytes.
    const size_t sizes[] = {27, 4, 30};

    // Both ends are included, so one of the two pushes is empty at cut 0 and at cut 61. A cut at
    // 28 delivers the login and leaves one byte of the ping, too little even to know its length.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        CFrameAssembler assembler(MIN_CLIENT_FRAME_LENGTH);
        std::vector<size_t> got;
        auto drain = [&] {
            const uint8_t* frame;
            size_t size;
            while (assembler.Next(frame, size)) {
                SClientPacket out;
                std::string error;
                EXPECT_TRUE(DecodeClientPacket(frame, size, out, error)) << error;
                got.push_back(size);
            }
        };
        assembler.Push(stream.data(), cut);
        // Frames are taken out before the second push, because their pointers last only until
        // then.
        drain();
        assembler.Push(stream.data() + cut, stream.size() - cut);
        drain();
        EXPECT_FALSE(assembler.Failed());
        EXPECT_EQ(got, (std::vector<size_t>(std::begin(sizes), std::end(sizes)))) << "cut at " << cut;
        EXPECT_EQ(assembler.Pending(), 0u);
    }

    // One byte at a time.
    CFrameAssembler assembler(MIN_CLIENT_FRAME_LENGTH);
    size_t frames = 0;
    for (uint8_t b : stream) {
        // The byte lives in a loop variable that is gone by the next round, so this also needs
        // Push to copy what it is given.
        assembler.Push(&b, 1);
        const uint8_t* frame;
        size_t size;
        while (assembler.Next(frame, size)) ++frames;
    }
    EXPECT_EQ(frames, 3u);
}

TEST(FrameAssembler, ShortLengthIsAProtocolErrorThatStopsTheStream) {
    // A good ping, a header with a bad length, then another good ping. The first is still
    // delivered; after the bad length there is no telling where the next frame begins, so the last
    // ping must not come out.
    for (uint8_t bad : {0, 1, 2, 3}) {
        CFrameAssembler server(MIN_CLIENT_FRAME_LENGTH);
        Bytes stream = SPacketPingRequest().Encode();
        stream.push_back(22);
        stream.push_back(bad);
        SPacketPingRequest().AppendTo(stream);
        server.Push(stream.data(), stream.size());
        const uint8_t* frame;
        size_t size;
        EXPECT_TRUE(server.Next(frame, size));
        EXPECT_FALSE(server.Next(frame, size));
        EXPECT_TRUE(server.Failed()) << int(bad);
        EXPECT_NE(server.Error().find("length of " + std::to_string(bad)), std::string::npos)
            << server.Error();
        // Failure is permanent: even well-formed bytes pushed later yield nothing.
        server.Push(stream.data(), stream.size());
        EXPECT_FALSE(server.Next(frame, size));
    }

    // The client takes frames of length 2 (and drops them itself), not 0 or 1.
    CFrameAssembler client;
    Bytes ok = {23, 2, 23, 3, 0};
    client.Push(ok.data(), ok.size());
    const uint8_t* frame;
    size_t size;
    ASSERT_TRUE(client.Next(frame, size));
    EXPECT_EQ(size, 2u);
    ASSERT_TRUE(client.Next(frame, size));
    EXPECT_EQ(size, 3u);
    Bytes bad = {23, 1};
    client.Push(bad.data(), bad.size());
    EXPECT_FALSE(client.Next(frame, size));
    EXPECT_TRUE(client.Failed());
}

TEST(FrameAssembler, FramesStayValidUntilTheNextPush) {
    CFrameAssembler assembler;
    Bytes stream;
    SPacketNews("one\\n").AppendTo(stream);
    SPacketNews("two\\n").AppendTo(stream);
    assembler.Push(stream.data(), stream.size());
    const uint8_t *a, *b;
    size_t sa, sb;
    // Both frames are fetched before either is read, so taking the second must not move or
    // overwrite the first. Adding 2 skips the header, and the NUL inside each frame ends the
    // string.
    ASSERT_TRUE(assembler.Next(a, sa));
    ASSERT_TRUE(assembler.Next(b, sb));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a) + 2), "one\\n");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b) + 2), "two\\n");
}
