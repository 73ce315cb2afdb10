#pragma once
// The game-server protocol, shared by the client and the server: message type
// numbers, each message's layout, encoders, decoders and the frame reassembler.
// Depends on the standard library only.
//
// Frame (both directions): byte 0 the message type, byte 1 the total length L of
// the frame in bytes including these two header bytes, then the payload: packed
// little-endian fields, no alignment. L is at most 255. A text is a byte string
// ending in NUL; the length of a text always counts its NUL. Offsets below are
// payload offsets (offset 0 is frame byte 2).
//
// Sections: constants and type numbers; SFrame and SPacketBase; client messages;
// server messages; decoding; the frame reassembler.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

constexpr uint16_t SERVER_PORT = 1234;
constexpr size_t FRAME_HEADER_SIZE = 2;
constexpr size_t MAX_FRAME_LENGTH = 255;
// Every client frame is at least this long (messages without fields carry two zero bytes).
constexpr size_t MIN_CLIENT_FRAME_LENGTH = 4;
// The client version the server accepts (SPacketVersionCheck).
constexpr uint32_t CLIENT_VERSION_MAJOR = 1;
constexpr uint32_t CLIENT_VERSION_MINOR = 0;
// Rows the client asks for in a score and in a bests request.
constexpr uint16_t ROWS_WANTED = 11;
// User names and passwords: at most this many characters (the NUL not counted).
constexpr size_t MAX_LOGIN_TEXT_LENGTH = 16;

enum PacketType : uint8_t {
    PACKET_NEWS = 0,                      // server: SPacketNews
    PACKET_SCORE_FROM_CLIENT = 1,         // client: SPacketScoreFromClient
    PACKET_HIGH_SCORE_ROW = 2,            // server: SPacketHighScoreRow
    PACKET_LOGIN_FROM_CLIENT = 3,         // client: SPacketLoginFromClient
    PACKET_LOGIN_FAILURE = 4,             // server: SPacketLoginFailure
    PACKET_LOGIN_ACCEPTED = 5,            // server: SPacketLoginAccepted
    PACKET_CREATE_ACCOUNT = 6,            // client: SPacketCreateAccount
    PACKET_ACCOUNT_CREATION_FAILURE = 7,  // server: SPacketAccountCreationFailure
    PACKET_ACCOUNT_CREATED = 8,           // server: SPacketAccountCreated
    PACKET_CHAT_MESSAGE = 9,              // server: SPacketChatMessage
    PACKET_SCORE_RANK = 10,               // server: SPacketScoreRank
    PACKET_NEW_ACHIEVEMENT = 11,          // client: SPacketNewAchievement
    PACKET_NOTIFICATION = 12,             // server: SPacketNotification
    PACKET_SERVER_STATUS = 13,            // server: SPacketServerStatus
    PACKET_LOGIN_DENIED = 14,             // server: SPacketLoginDenied
    PACKET_KEEP_ALIVE = 15,               // client: SPacketKeepAlive
    PACKET_NEWS_REQUEST = 16,             // client: SPacketNewsRequest
    PACKET_PING_REQUEST = 22,             // client: SPacketPingRequest
    PACKET_PING_REPLY = 23,               // server: SPacketPingReply
    PACKET_VERSION_CHECK = 24,            // client: SPacketVersionCheck
    PACKET_NEWS_AVAILABLE = 25,           // server: SPacketNewsAvailable
    PACKET_NEWER_VERSION = 26,            // server: SPacketNewerVersion
    PACKET_REQUEST_BESTS = 27,            // client: SPacketRequestBests
    PACKET_BESTS_ROW = 28,                // server: SPacketBestsRow
    PACKET_RECONNECT = 29,                // client: SPacketReconnect
    PACKET_FILE_CHUNK = 30,               // server: SPacketFileChunk
    PACKET_FILE_START = 32,               // server: SPacketFileStart
};

// Name of a message type for log lines ("SPacketNews"); "unknown" for other numbers.
const char* PacketTypeName(uint8_t type);
// True for the types a client sends (1, 3, 6, 11, 15, 16, 22, 24, 27, 29) and for
// those the server sends (0, 2, 4, 5, 7, 8, 9, 10, 12, 13, 14, 23, 25, 26, 28, 30, 32).
bool IsClientPacketType(uint8_t type);
bool IsServerPacketType(uint8_t type);

// ---------------------------------------------------------------------------
// Framing

// One frame as it goes on the wire: the bytes after `length` are zero.
struct SFrame {
    uint8_t bytes[MAX_FRAME_LENGTH + 1] = {};
    size_t length = 0;  // 0: nothing built
};

// A message that can be framed. Each message declares its type and its total
// length; its payload writer fills bytes from offset 0 on, and bytes between the
// end of the fields and the length stay zero (several client messages declare a
// length larger than their fields).
class SPacketBase {
public:
    virtual uint8_t Type() const = 0;
    // Total length of the frame, header included, before it is taken to 8 bits.
    // Over 255 the message cannot be framed (a text too long): Build refuses it.
    virtual size_t FullLength() const = 0;
    // The 8-bit length byte of the frame.
    uint8_t Length() const { return static_cast<uint8_t>(FullLength()); }
    bool Fits() const { return FullLength() <= MAX_FRAME_LENGTH; }

    // Zeroes the frame, writes type, length and payload. False (length 0) when the
    // message does not fit in a frame.
    bool Build(SFrame& frame) const;
    // Appends the frame's bytes; false (nothing appended) when it does not fit.
    bool AppendTo(std::vector<uint8_t>& out) const;
    // The frame's bytes; empty when it does not fit.
    std::vector<uint8_t> Encode() const;

protected:
    SPacketBase() = default;
    SPacketBase(const SPacketBase&) = default;
    SPacketBase& operator=(const SPacketBase&) = default;
    ~SPacketBase() = default;
    // `payload` points at frame byte 2 with FullLength() - 2 zero bytes behind it.
    virtual void WritePayload(uint8_t* payload) const;
};

// ---------------------------------------------------------------------------
// Client messages (client to server)

// Type 1, L = name length + 28:
//   0 score u32 | 4 level u16 | 6 play time f32 seconds | 10 game mode u16
//   (0 arcade, 1 story, 2 practice) | 12 rows wanted u16 | 14 user name text |
//   12 zero bytes
struct SPacketScoreFromClient final : SPacketBase {
    uint32_t Score = 0;
    uint16_t Level = 0;
    float PlayTime = 0;
    uint16_t GameMode = 0;
    uint16_t RowsWanted = ROWS_WANTED;
    std::string UserName;

    SPacketScoreFromClient() = default;
    SPacketScoreFromClient(uint32_t score, uint16_t level, std::string userName, float playTime,
                           uint16_t gameMode);
    uint8_t Type() const override { return PACKET_SCORE_FROM_CLIENT; }
    size_t FullLength() const override { return UserName.size() + 1 + 28; }

protected:
    void WritePayload(uint8_t* payload) const override;
};

// Types 3 (SPacketLoginFromClient) and 29 (SPacketReconnect), L = name length +
// password length + 20:
//   0 name length u8 (characters + NUL) | 1 user name text | password text (no
//   length byte of its own) | 17 zero bytes
template <uint8_t TYPE>
struct SLoginPacket final : SPacketBase {
    std::string UserName;
    std::string Password;

    SLoginPacket() = default;
    SLoginPacket(std::string userName, std::string password)
        : UserName(std::move(userName)), Password(std::move(password)) {}
    uint8_t Type() const override { return TYPE; }
    size_t FullLength() const override { return UserName.size() + 1 + Password.size() + 1 + 20; }

protected:
    void WritePayload(uint8_t* payload) const override;
};
extern template struct SLoginPacket<PACKET_LOGIN_FROM_CLIENT>;
extern template struct SLoginPacket<PACKET_RECONNECT>;
using SPacketLoginFromClient = SLoginPacket<PACKET_LOGIN_FROM_CLIENT>;
using SPacketReconnect = SLoginPacket<PACKET_RECONNECT>;

// Type 6, L = e-mail length + name length + password length + 36:
//   e-mail length u8, e-mail text | name length u8, user name text | password
//   length u8, password text | zeros up to L (31 bytes)
struct SPacketCreateAccount final : SPacketBase {
    std::string EMail;
    std::string UserName;
    std::string Password;

    SPacketCreateAccount() = default;
    SPacketCreateAccount(std::string email, std::string userName, std::string password)
        : EMail(std::move(email)), UserName(std::move(userName)), Password(std::move(password)) {}
    uint8_t Type() const override { return PACKET_CREATE_ACCOUNT; }
    size_t FullLength() const override {
        return EMail.size() + 1 + UserName.size() + 1 + Password.size() + 1 + 36;
    }

protected:
    void WritePayload(uint8_t* payload) const override;
};

// Type 11, L = 8: 0 mask u32 (exactly the bit of the newly earned achievement,
// bits 0..15) | 2 zero bytes
struct SPacketNewAchievement final : SPacketBase {
    uint32_t Mask = 0;

    SPacketNewAchievement() = default;
    explicit SPacketNewAchievement(uint32_t mask) : Mask(mask) {}
    uint8_t Type() const override { return PACKET_NEW_ACHIEVEMENT; }
    size_t FullLength() const override { return 8; }

protected:
    void WritePayload(uint8_t* payload) const override;
};

// Messages without fields. The client's are 4 bytes long (two zero payload
// bytes); the server's 3 (one zero byte), since the client dispatches no frame of
// length 2.
template <uint8_t TYPE, size_t LENGTH>
struct SEmptyPacket final : SPacketBase {
    uint8_t Type() const override { return TYPE; }
    size_t FullLength() const override { return LENGTH; }
};
using SPacketKeepAlive = SEmptyPacket<PACKET_KEEP_ALIVE, 4>;      // type 15, L = 4
using SPacketNewsRequest = SEmptyPacket<PACKET_NEWS_REQUEST, 4>;  // type 16, L = 4
using SPacketPingRequest = SEmptyPacket<PACKET_PING_REQUEST, 4>;  // type 22, L = 4

// Type 24, L = 12: 0 major u32 (1) | 4 minor u32 (0) | 2 zero bytes
struct SPacketVersionCheck final : SPacketBase {
    uint32_t Major = CLIENT_VERSION_MAJOR;
    uint32_t Minor = CLIENT_VERSION_MINOR;

    SPacketVersionCheck() = default;
    SPacketVersionCheck(uint32_t major, uint32_t minor) : Major(major), Minor(minor) {}
    uint8_t Type() const override { return PACKET_VERSION_CHECK; }
    size_t FullLength() const override { return 12; }

protected:
    void WritePayload(uint8_t* payload) const override;
};

// Type 27, L = 8: 0 game mode u16 | 2 rows wanted u16 | 2 zero bytes
struct SPacketRequestBests final : SPacketBase {
    uint16_t GameMode = 0;
    uint16_t RowsWanted = ROWS_WANTED;

    SPacketRequestBests() = default;
    explicit SPacketRequestBests(uint16_t gameMode, uint16_t rowsWanted = ROWS_WANTED)
        : GameMode(gameMode), RowsWanted(rowsWanted) {}
    uint8_t Type() const override { return PACKET_REQUEST_BESTS; }
    size_t FullLength() const override { return 8; }

protected:
    void WritePayload(uint8_t* payload) const override;
};

// ---------------------------------------------------------------------------
// Server messages (server to client)

// Messages that carry one text, L = text length + 2: 0 text
template <uint8_t TYPE>
struct STextPacket final : SPacketBase {
    std::string Text;

    STextPacket() = default;
    explicit STextPacket(std::string text) : Text(std::move(text)) {}
    uint8_t Type() const override { return TYPE; }
    size_t FullLength() const override { return Text.size() + 1 + 2; }

protected:
    void WritePayload(uint8_t* payload) const override;
};
extern template struct STextPacket<PACKET_NEWS>;
extern template struct STextPacket<PACKET_LOGIN_FAILURE>;
extern template struct STextPacket<PACKET_ACCOUNT_CREATION_FAILURE>;
extern template struct STextPacket<PACKET_ACCOUNT_CREATED>;
extern template struct STextPacket<PACKET_CHAT_MESSAGE>;
extern template struct STextPacket<PACKET_NOTIFICATION>;
extern template struct STextPacket<PACKET_LOGIN_DENIED>;
extern template struct STextPacket<PACKET_NEWER_VERSION>;
// News lines each end with a backslash and one more character (the server writes "\n").
using SPacketNews = STextPacket<PACKET_NEWS>;                                        // type 0
using SPacketLoginFailure = STextPacket<PACKET_LOGIN_FAILURE>;                       // type 4
using SPacketAccountCreationFailure = STextPacket<PACKET_ACCOUNT_CREATION_FAILURE>;  // type 7
using SPacketAccountCreated = STextPacket<PACKET_ACCOUNT_CREATED>;                   // type 8
using SPacketChatMessage = STextPacket<PACKET_CHAT_MESSAGE>;                         // type 9
using SPacketNotification = STextPacket<PACKET_NOTIFICATION>;                        // type 12
using SPacketLoginDenied = STextPacket<PACKET_LOGIN_DENIED>;                         // type 14
using SPacketNewerVersion = STextPacket<PACKET_NEWER_VERSION>;                       // type 26

// Types 2 (SPacketHighScoreRow) and 28 (SPacketBestsRow), L = name length + 14:
//   0 position u16 (0-based place in the mode's table) | 2 score u32 | 6 level u16 |
//   8 play time f32 seconds | 12 user name text
template <uint8_t TYPE>
struct SRowPacket final : SPacketBase {
    uint16_t Position = 0;
    uint32_t Score = 0;
    uint16_t Level = 0;
    float PlayTime = 0;
    std::string UserName;

    SRowPacket() = default;
    SRowPacket(uint16_t position, uint32_t score, uint16_t level, float playTime, std::string userName)
        : Position(position), Score(score), Level(level), PlayTime(playTime), UserName(std::move(userName)) {}
    uint8_t Type() const override { return TYPE; }
    size_t FullLength() const override { return UserName.size() + 1 + 14; }

protected:
    void WritePayload(uint8_t* payload) const override;
};
extern template struct SRowPacket<PACKET_HIGH_SCORE_ROW>;
extern template struct SRowPacket<PACKET_BESTS_ROW>;
using SPacketHighScoreRow = SRowPacket<PACKET_HIGH_SCORE_ROW>;
using SPacketBestsRow = SRowPacket<PACKET_BESTS_ROW>;

// Type 5, L = 8: 0 earned-achievement mask u32 (bits 0..15) | 4 highest story level u16
struct SPacketLoginAccepted final : SPacketBase {
    uint32_t AchievementMask = 0;
    uint16_t HighestStoryLevel = 0;

    SPacketLoginAccepted() = default;
    SPacketLoginAccepted(uint32_t mask, uint16_t level) : AchievementMask(mask), HighestStoryLevel(level) {}
    uint8_t Type() const override { return PACKET_LOGIN_ACCEPTED; }
    size_t FullLength() const override { return 8; }

protected:
    void WritePayload(uint8_t* payload) const override;
};

// Type 10, L = 5: 0 position u16 of the submitted score | 2 personal-best flag u8
struct SPacketScoreRank final : SPacketBase {
    uint16_t Position = 0;
    uint8_t PersonalBest = 0;

    SPacketScoreRank() = default;
    SPacketScoreRank(uint16_t position, uint8_t personalBest)
        : Position(position), PersonalBest(personalBest) {}
    uint8_t Type() const override { return PACKET_SCORE_RANK; }
    size_t FullLength() const override { return 5; }

protected:
    void WritePayload(uint8_t* payload) const override;
};

// Type 13, L = 10: 0 players online u32 | 4 games u32
struct SPacketServerStatus final : SPacketBase {
    uint32_t PlayersOnline = 0;
    uint32_t Games = 0;

    SPacketServerStatus() = default;
    SPacketServerStatus(uint32_t players, uint32_t games) : PlayersOnline(players), Games(games) {}
    uint8_t Type() const override { return PACKET_SERVER_STATUS; }
    size_t FullLength() const override { return 10; }

protected:
    void WritePayload(uint8_t* payload) const override;
};

using SPacketPingReply = SEmptyPacket<PACKET_PING_REPLY, 3>;          // type 23, L = 3
using SPacketNewsAvailable = SEmptyPacket<PACKET_NEWS_AVAILABLE, 3>;  // type 25, L = 3

// Type 30, L = name length + data length + 4:
//   0 name length u8 (characters + NUL) | 1 file name text | 1+k data length u8 |
//   2+k data bytes
struct SPacketFileChunk final : SPacketBase {
    std::string FileName;
    std::vector<uint8_t> Data;

    SPacketFileChunk() = default;
    SPacketFileChunk(std::string fileName, std::vector<uint8_t> data)
        : FileName(std::move(fileName)), Data(std::move(data)) {}
    uint8_t Type() const override { return PACKET_FILE_CHUNK; }
    size_t FullLength() const override { return FileName.size() + 1 + Data.size() + 4; }
    // The most data bytes one chunk for this name can carry (0 when the name is too long).
    static size_t MaxDataFor(const std::string& fileName);

protected:
    void WritePayload(uint8_t* payload) const override;
};

// Type 32, L = name length + 6: 0 total size u32 | 4 file name text
struct SPacketFileStart final : SPacketBase {
    uint32_t Size = 0;
    std::string FileName;

    SPacketFileStart() = default;
    SPacketFileStart(uint32_t size, std::string fileName) : Size(size), FileName(std::move(fileName)) {}
    uint8_t Type() const override { return PACKET_FILE_START; }
    size_t FullLength() const override { return FileName.size() + 1 + 6; }

protected:
    void WritePayload(uint8_t* payload) const override;
};

// ---------------------------------------------------------------------------
// Decoding. `frame` is one whole frame of `size` bytes (as the reassembler gives
// it); frame[1] must equal size. Nothing outside the frame is ever read. On
// failure `error` says what is wrong and `out` is unspecified.

using SClientPacket =
    std::variant<SPacketScoreFromClient, SPacketLoginFromClient, SPacketCreateAccount, SPacketNewAchievement,
                 SPacketKeepAlive, SPacketNewsRequest, SPacketPingRequest, SPacketVersionCheck,
                 SPacketRequestBests, SPacketReconnect>;

using SServerPacket =
    std::variant<SPacketNews, SPacketHighScoreRow, SPacketLoginFailure, SPacketLoginAccepted,
                 SPacketAccountCreationFailure, SPacketAccountCreated, SPacketChatMessage, SPacketScoreRank,
                 SPacketNotification, SPacketServerStatus, SPacketLoginDenied, SPacketPingReply,
                 SPacketNewsAvailable, SPacketNewerVersion, SPacketBestsRow, SPacketFileChunk,
                 SPacketFileStart>;

// A client's frame, read strictly: a client type, L exactly as the message
// declares it (at least 4), each length byte equal to its text's length, every
// text with its NUL inside the frame.
bool DecodeClientPacket(const uint8_t* frame, size_t size, SClientPacket& out, std::string& error);

// A server's frame, read as the client reads it: fields that lie past the end of
// the frame read as zero and a text that starts past it as empty, but a text cut
// off without its NUL, a chunk whose name or data run past the frame, a name
// length that disagrees with its text, or a type the client does not know is an
// error. A frame of length 2 decodes; the client itself dispatches no such frame.
bool DecodeServerPacket(const uint8_t* frame, size_t size, SServerPacket& out, std::string& error);

// ---------------------------------------------------------------------------
// Frame reassembly: bytes in as the stream delivers them, whole frames out.
class CFrameAssembler {
public:
    // Frames shorter than `minLength` are a protocol error (2 at least; the
    // server takes 4, the client 2).
    explicit CFrameAssembler(size_t minLength = FRAME_HEADER_SIZE);

    // Appends received bytes. Frames given out by Next before stay valid until now.
    void Push(const uint8_t* data, size_t size);

    // The next whole frame (frame[1] == size). False when no whole frame waits, or
    // after a protocol error: Failed() then tells, Error() says why, and every
    // later byte is dropped.
    bool Next(const uint8_t*& frame, size_t& size);

    bool Failed() const { return !m_Error.empty(); }
    const std::string& Error() const { return m_Error; }
    // Bytes received and not yet given out as a frame.
    size_t Pending() const { return m_Buffer.size() - m_Start; }

private:
    std::vector<uint8_t> m_Buffer;
    size_t m_Start = 0;
    size_t m_MinLength;
    std::string m_Error;
};
