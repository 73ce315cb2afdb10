#include "game/online/Protocol.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace {

void PutU8(uint8_t*& p, uint8_t v) {
    *p++ = v;
}

void PutU16(uint8_t*& p, uint16_t v) {
    *p++ = static_cast<uint8_t>(v);
    *p++ = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t*& p, uint32_t v) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(v >> (8 * i));
}

void PutF32(uint8_t*& p, float v) {
    PutU32(p, std::bit_cast<uint32_t>(v));
}

// The text and its NUL (the frame is already zero, so only the characters).
void PutText(uint8_t*& p, const std::string& text) {
    std::memcpy(p, text.data(), text.size());
    p += text.size() + 1;
}

// A text's length byte: its characters plus the NUL.
void PutTextLength(uint8_t*& p, const std::string& text) {
    PutU8(p, static_cast<uint8_t>(text.size() + 1));
}

// Reads fields of one frame's payload. In strict mode a field past the end is an
// error; otherwise it reads as zero, as from the client's zero-filled buffer.
class CPayloadReader {
public:
    CPayloadReader(const uint8_t* payload, size_t size, bool strict, std::string& error)
        : m_Payload(payload), m_Size(size), m_Strict(strict), m_Error(error) {}

    bool Ok() const { return m_Error.empty(); }

    uint32_t Unsigned(size_t offset, size_t width) {
        uint32_t v = 0;
        for (size_t i = 0; i < width; ++i) {
            if (offset + i >= m_Size) {
                if (m_Strict) Fail("field at payload offset " + std::to_string(offset) + " past the frame");
                break;
            }
            v |= static_cast<uint32_t>(m_Payload[offset + i]) << (8 * i);
        }
        return v;
    }
    uint8_t U8(size_t offset) { return static_cast<uint8_t>(Unsigned(offset, 1)); }
    uint16_t U16(size_t offset) { return static_cast<uint16_t>(Unsigned(offset, 2)); }
    uint32_t U32(size_t offset) { return Unsigned(offset, 4); }
    float F32(size_t offset) { return std::bit_cast<float>(Unsigned(offset, 4)); }

    // The NUL-terminated text at `offset`; returns the bytes it takes, NUL included
    // (0 when it starts past the end in lenient mode and reads as empty). Lenient
    // (the server's frames): a text without its NUL runs to the frame's end.
    size_t Text(size_t offset, std::string& out) {
        out.clear();
        if (offset >= m_Size) {
            if (m_Strict) Fail("text at payload offset " + std::to_string(offset) + " past the frame");
            return 0;
        }
        const void* nul = std::memchr(m_Payload + offset, 0, m_Size - offset);
        if (!nul && !m_Strict) {
            // A server's text that fills its frame ends with the frame.
            out.assign(reinterpret_cast<const char*>(m_Payload + offset), m_Size - offset);
            return m_Size - offset;
        }
        if (!nul) {
            Fail("text at payload offset " + std::to_string(offset) + " without its NUL");
            return 0;
        }
        size_t n = static_cast<const uint8_t*>(nul) - (m_Payload + offset);
        out.assign(reinterpret_cast<const char*>(m_Payload + offset), n);
        return n + 1;
    }

    // A length byte at `offset` followed by its text, the byte equal to the text's
    // length with its NUL. Returns the offset after the text.
    size_t CountedText(size_t offset, std::string& out) {
        uint8_t declared = U8(offset);
        size_t used = Text(offset + 1, out);
        if (Ok() && used != declared)
            Fail("length byte " + std::to_string(declared) + " at payload offset " + std::to_string(offset) +
                 " for a text of " + std::to_string(used) + " bytes");
        return offset + 1 + used;
    }

    void Fail(const std::string& what) {
        if (m_Error.empty()) m_Error = what;
    }

private:
    const uint8_t* m_Payload;
    size_t m_Size;
    bool m_Strict;
    std::string& m_Error;
};

}  // namespace

const char* PacketTypeName(uint8_t type) {
    switch (type) {
        case PACKET_NEWS:
            return "SPacketNews";
        case PACKET_SCORE_FROM_CLIENT:
            return "SPacketScoreFromClient";
        case PACKET_HIGH_SCORE_ROW:
            return "SPacketHighScoreRow";
        case PACKET_LOGIN_FROM_CLIENT:
            return "SPacketLoginFromClient";
        case PACKET_LOGIN_FAILURE:
            return "SPacketLoginFailure";
        case PACKET_LOGIN_ACCEPTED:
            return "SPacketLoginAccepted";
        case PACKET_CREATE_ACCOUNT:
            return "SPacketCreateAccount";
        case PACKET_ACCOUNT_CREATION_FAILURE:
            return "SPacketAccountCreationFailure";
        case PACKET_ACCOUNT_CREATED:
            return "SPacketAccountCreated";
        case PACKET_CHAT_MESSAGE:
            return "SPacketChatMessage";
        case PACKET_SCORE_RANK:
            return "SPacketScoreRank";
        case PACKET_NEW_ACHIEVEMENT:
            return "SPacketNewAchievement";
        case PACKET_NOTIFICATION:
            return "SPacketNotification";
        case PACKET_SERVER_STATUS:
            return "SPacketServerStatus";
        case PACKET_LOGIN_DENIED:
            return "SPacketLoginDenied";
        case PACKET_KEEP_ALIVE:
            return "SPacketKeepAlive";
        case PACKET_NEWS_REQUEST:
            return "SPacketNewsRequest";
        case PACKET_PING_REQUEST:
            return "SPacketPingRequest";
        case PACKET_PING_REPLY:
            return "SPacketPingReply";
        case PACKET_VERSION_CHECK:
            return "SPacketVersionCheck";
        case PACKET_NEWS_AVAILABLE:
            return "SPacketNewsAvailable";
        case PACKET_NEWER_VERSION:
            return "SPacketNewerVersion";
        case PACKET_REQUEST_BESTS:
            return "SPacketRequestBests";
        case PACKET_BESTS_ROW:
            return "SPacketBestsRow";
        case PACKET_RECONNECT:
            return "SPacketReconnect";
        case PACKET_FILE_CHUNK:
            return "SPacketFileChunk";
        case PACKET_FILE_START:
            return "SPacketFileStart";
        default:
            return "unknown";
    }
}

bool IsClientPacketType(uint8_t type) {
    switch (type) {
        case PACKET_SCORE_FROM_CLIENT:
        case PACKET_LOGIN_FROM_CLIENT:
        case PACKET_CREATE_ACCOUNT:
        case PACKET_NEW_ACHIEVEMENT:
        case PACKET_KEEP_ALIVE:
        case PACKET_NEWS_REQUEST:
        case PACKET_PING_REQUEST:
        case PACKET_VERSION_CHECK:
        case PACKET_REQUEST_BESTS:
        case PACKET_RECONNECT: return true;
        default: return false;
    }
}

bool IsServerPacketType(uint8_t type) {
    return !IsClientPacketType(type) && std::string(PacketTypeName(type)) != "unknown";
}

// ---------------------------------------------------------------------------
// Framing

bool SPacketBase::Build(SFrame& frame) const {
    std::memset(frame.bytes, 0, sizeof(frame.bytes));
    frame.length = 0;
    size_t length = FullLength();
    if (length < FRAME_HEADER_SIZE || length > MAX_FRAME_LENGTH) return false;
    frame.bytes[0] = Type();
    frame.bytes[1] = static_cast<uint8_t>(length);
    WritePayload(frame.bytes + FRAME_HEADER_SIZE);
    frame.length = length;
    return true;
}

bool SPacketBase::AppendTo(std::vector<uint8_t>& out) const {
    SFrame frame;
    if (!Build(frame)) return false;
    out.insert(out.end(), frame.bytes, frame.bytes + frame.length);
    return true;
}

std::vector<uint8_t> SPacketBase::Encode() const {
    std::vector<uint8_t> out;
    AppendTo(out);
    return out;
}

void SPacketBase::WritePayload(uint8_t*) const {}

// ---------------------------------------------------------------------------
// Client messages

SPacketScoreFromClient::SPacketScoreFromClient(uint32_t score, uint16_t level, std::string userName,
                                               float playTime, uint16_t gameMode)
    : Score(score), Level(level), PlayTime(playTime), GameMode(gameMode), UserName(std::move(userName)) {}

void SPacketScoreFromClient::WritePayload(uint8_t* p) const {
    PutU32(p, Score);
    PutU16(p, Level);
    PutF32(p, PlayTime);
    PutU16(p, GameMode);
    PutU16(p, RowsWanted);
    PutText(p, UserName);
}

template <uint8_t TYPE>
void SLoginPacket<TYPE>::WritePayload(uint8_t* p) const {
    PutTextLength(p, UserName);
    PutText(p, UserName);
    PutText(p, Password);
}
template struct SLoginPacket<PACKET_LOGIN_FROM_CLIENT>;
template struct SLoginPacket<PACKET_RECONNECT>;

void SPacketCreateAccount::WritePayload(uint8_t* p) const {
    for (const std::string* text : {&EMail, &UserName, &Password}) {
        PutTextLength(p, *text);
        PutText(p, *text);
    }
}

void SPacketNewAchievement::WritePayload(uint8_t* p) const {
    PutU32(p, Mask);
}

void SPacketVersionCheck::WritePayload(uint8_t* p) const {
    PutU32(p, Major);
    PutU32(p, Minor);
}

void SPacketRequestBests::WritePayload(uint8_t* p) const {
    PutU16(p, GameMode);
    PutU16(p, RowsWanted);
}

// ---------------------------------------------------------------------------
// Server messages

template <uint8_t TYPE>
void STextPacket<TYPE>::WritePayload(uint8_t* p) const {
    PutText(p, Text);
}
template struct STextPacket<PACKET_NEWS>;
template struct STextPacket<PACKET_LOGIN_FAILURE>;
template struct STextPacket<PACKET_ACCOUNT_CREATION_FAILURE>;
template struct STextPacket<PACKET_ACCOUNT_CREATED>;
template struct STextPacket<PACKET_CHAT_MESSAGE>;
template struct STextPacket<PACKET_NOTIFICATION>;
template struct STextPacket<PACKET_LOGIN_DENIED>;
template struct STextPacket<PACKET_NEWER_VERSION>;

template <uint8_t TYPE>
void SRowPacket<TYPE>::WritePayload(uint8_t* p) const {
    PutU16(p, Position);
    PutU32(p, Score);
    PutU16(p, Level);
    PutF32(p, PlayTime);
    PutText(p, UserName);
}
template struct SRowPacket<PACKET_HIGH_SCORE_ROW>;
template struct SRowPacket<PACKET_BESTS_ROW>;

void SPacketLoginAccepted::WritePayload(uint8_t* p) const {
    PutU32(p, AchievementMask);
    PutU16(p, HighestStoryLevel);
}

void SPacketScoreRank::WritePayload(uint8_t* p) const {
    PutU16(p, Position);
    PutU8(p, PersonalBest);
}

void SPacketServerStatus::WritePayload(uint8_t* p) const {
    PutU32(p, PlayersOnline);
    PutU32(p, Games);
}

size_t SPacketFileChunk::MaxDataFor(const std::string& fileName) {
    size_t fixed = fileName.size() + 1 + 4;
    if (fixed >= MAX_FRAME_LENGTH || fileName.size() + 1 > 255) return 0;
    return MAX_FRAME_LENGTH - fixed;
}

void SPacketFileChunk::WritePayload(uint8_t* p) const {
    PutTextLength(p, FileName);
    PutText(p, FileName);
    PutU8(p, static_cast<uint8_t>(Data.size()));
    if (!Data.empty()) std::memcpy(p, Data.data(), Data.size());
}

void SPacketFileStart::WritePayload(uint8_t* p) const {
    PutU32(p, Size);
    PutText(p, FileName);
}

// ---------------------------------------------------------------------------
// Decoding

namespace {

// Checks the header of a whole frame; on success `payload` and `payloadSize` describe the rest.
bool CheckFrame(const uint8_t* frame, size_t size, std::string& error) {
    if (!frame || size < FRAME_HEADER_SIZE) {
        error = "frame shorter than its header";
        return false;
    }
    if (frame[1] != size) {
        error =
            "length byte " + std::to_string(frame[1]) + " for a frame of " + std::to_string(size) + " bytes";
        return false;
    }
    return true;
}

std::string TypeText(uint8_t type) {
    return std::string(PacketTypeName(type)) + " (type " + std::to_string(type) + ")";
}

// A client message with a fixed length.
bool ExpectLength(uint8_t type, size_t size, size_t expected, std::string& error) {
    if (size == expected) return true;
    error = TypeText(type) + " of length " + std::to_string(size) + ", expected " + std::to_string(expected);
    return false;
}

template <class Packet>
bool ExpectDeclared(const Packet& packet, size_t size, std::string& error) {
    return ExpectLength(packet.Type(), size, packet.FullLength(), error);
}

}  // namespace

bool DecodeClientPacket(const uint8_t* frame, size_t size, SClientPacket& out, std::string& error) {
    error.clear();
    if (!CheckFrame(frame, size, error)) return false;
    const uint8_t type = frame[0];
    if (size < MIN_CLIENT_FRAME_LENGTH) {
        error = "frame of " + std::to_string(size) + " bytes is shorter than any client message";
        return false;
    }
    CPayloadReader in(frame + FRAME_HEADER_SIZE, size - FRAME_HEADER_SIZE, true, error);
    switch (type) {
        case PACKET_SCORE_FROM_CLIENT: {
            SPacketScoreFromClient p;
            p.Score = in.U32(0);
            p.Level = in.U16(4);
            p.PlayTime = in.F32(6);
            p.GameMode = in.U16(10);
            p.RowsWanted = in.U16(12);
            in.Text(14, p.UserName);
            if (!in.Ok() || !ExpectDeclared(p, size, error)) return false;
            out = std::move(p);
            return true;
        }
        case PACKET_LOGIN_FROM_CLIENT:
        case PACKET_RECONNECT: {
            SPacketLoginFromClient p;
            size_t next = in.CountedText(0, p.UserName);
            if (in.Ok()) in.Text(next, p.Password);
            if (!in.Ok()) return false;
            if (type == PACKET_RECONNECT) {
                SPacketReconnect r(std::move(p.UserName), std::move(p.Password));
                if (!ExpectDeclared(r, size, error)) return false;
                out = std::move(r);
            } else {
                if (!ExpectDeclared(p, size, error)) return false;
                out = std::move(p);
            }
            return true;
        }
        case PACKET_CREATE_ACCOUNT: {
            SPacketCreateAccount p;
            size_t next = in.CountedText(0, p.EMail);
            if (in.Ok()) next = in.CountedText(next, p.UserName);
            if (in.Ok()) in.CountedText(next, p.Password);
            if (!in.Ok() || !ExpectDeclared(p, size, error)) return false;
            out = std::move(p);
            return true;
        }
        case PACKET_NEW_ACHIEVEMENT: {
            SPacketNewAchievement p(in.U32(0));
            if (!in.Ok() || !ExpectDeclared(p, size, error)) return false;
            out = p;
            return true;
        }
        case PACKET_KEEP_ALIVE:
            if (!ExpectDeclared(SPacketKeepAlive(), size, error)) return false;
            out = SPacketKeepAlive();
            return true;
        case PACKET_NEWS_REQUEST:
            if (!ExpectDeclared(SPacketNewsRequest(), size, error)) return false;
            out = SPacketNewsRequest();
            return true;
        case PACKET_PING_REQUEST:
            if (!ExpectDeclared(SPacketPingRequest(), size, error)) return false;
            out = SPacketPingRequest();
            return true;
        case PACKET_VERSION_CHECK: {
            SPacketVersionCheck p(in.U32(0), in.U32(4));
            if (!in.Ok() || !ExpectDeclared(p, size, error)) return false;
            out = p;
            return true;
        }
        case PACKET_REQUEST_BESTS: {
            SPacketRequestBests p(in.U16(0), in.U16(2));
            if (!in.Ok() || !ExpectDeclared(p, size, error)) return false;
            out = p;
            return true;
        }
        default:
            error = "unknown client message type " + std::to_string(type);
            return false;
    }
}

namespace {

template <class Packet>
bool DecodeText(CPayloadReader& in, SServerPacket& out) {
    Packet p;
    in.Text(0, p.Text);
    if (!in.Ok()) return false;
    out = std::move(p);
    return true;
}

template <class Packet>
bool DecodeRow(CPayloadReader& in, SServerPacket& out) {
    Packet p;
    p.Position = in.U16(0);
    p.Score = in.U32(2);
    p.Level = in.U16(6);
    p.PlayTime = in.F32(8);
    in.Text(12, p.UserName);
    if (!in.Ok()) return false;
    out = std::move(p);
    return true;
}

}  // namespace

bool DecodeServerPacket(const uint8_t* frame, size_t size, SServerPacket& out, std::string& error) {
    error.clear();
    if (!CheckFrame(frame, size, error)) return false;
    const uint8_t type = frame[0];
    const uint8_t* payload = frame + FRAME_HEADER_SIZE;
    const size_t payloadSize = size - FRAME_HEADER_SIZE;
    CPayloadReader in(payload, payloadSize, false, error);
    switch (type) {
        case PACKET_NEWS:
            return DecodeText<SPacketNews>(in, out);
        case PACKET_LOGIN_FAILURE:
            return DecodeText<SPacketLoginFailure>(in, out);
        case PACKET_ACCOUNT_CREATION_FAILURE:
            return DecodeText<SPacketAccountCreationFailure>(in, out);
        case PACKET_ACCOUNT_CREATED:
            return DecodeText<SPacketAccountCreated>(in, out);
        case PACKET_CHAT_MESSAGE:
            return DecodeText<SPacketChatMessage>(in, out);
        case PACKET_NOTIFICATION:
            return DecodeText<SPacketNotification>(in, out);
        case PACKET_LOGIN_DENIED:
            return DecodeText<SPacketLoginDenied>(in, out);
        case PACKET_NEWER_VERSION:
            return DecodeText<SPacketNewerVersion>(in, out);
        case PACKET_HIGH_SCORE_ROW:
            return DecodeRow<SPacketHighScoreRow>(in, out);
        case PACKET_BESTS_ROW:
            return DecodeRow<SPacketBestsRow>(in, out);
        case PACKET_LOGIN_ACCEPTED:
            out = SPacketLoginAccepted(in.U32(0), in.U16(4));
            return true;
        case PACKET_SCORE_RANK:
            out = SPacketScoreRank(in.U16(0), in.U8(2));
            return true;
        case PACKET_SERVER_STATUS:
            out = SPacketServerStatus(in.U32(0), in.U32(4));
            return true;
        case PACKET_PING_REPLY:
            out = SPacketPingReply();
            return true;
        case PACKET_NEWS_AVAILABLE:
            out = SPacketNewsAvailable();
            return true;
        case PACKET_FILE_CHUNK: {
            // Name and data must both lie inside the frame: a chunk cut short cannot be right.
            SPacketFileChunk p;
            if (payloadSize < 1) {
                error = "SPacketFileChunk without its name length";
                return false;
            }
            size_t k = payload[0];
            if (k == 0 || 1 + k + 1 > payloadSize) {
                error = "SPacketFileChunk name length " + std::to_string(k) + " past the frame";
                return false;
            }
            size_t next = in.CountedText(0, p.FileName);
            if (!in.Ok()) return false;
            size_t m = payload[next];
            if (next + 1 + m > payloadSize) {
                error = "SPacketFileChunk data length " + std::to_string(m) + " past the frame";
                return false;
            }
            p.Data.assign(payload + next + 1, payload + next + 1 + m);
            out = std::move(p);
            return true;
        }
        case PACKET_FILE_START: {
            SPacketFileStart p;
            p.Size = in.U32(0);
            in.Text(4, p.FileName);
            if (!in.Ok()) return false;
            out = std::move(p);
            return true;
        }
        default:
            error = "unknown server message type " + std::to_string(type);
            return false;
    }
}

// ---------------------------------------------------------------------------
// Frame reassembly

CFrameAssembler::CFrameAssembler(size_t minLength)
    : m_MinLength(minLength < FRAME_HEADER_SIZE ? FRAME_HEADER_SIZE : minLength) {}

void CFrameAssembler::Push(const uint8_t* data, size_t size) {
    if (Failed()) return;
    if (m_Start > 0) {
        m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(m_Start));
        m_Start = 0;
    }
    if (size > 0) m_Buffer.insert(m_Buffer.end(), data, data + size);
}

bool CFrameAssembler::Next(const uint8_t*& frame, size_t& size) {
    if (Failed() || Pending() < FRAME_HEADER_SIZE) return false;
    const uint8_t* head = m_Buffer.data() + m_Start;
    size_t length = head[1];
    if (length < m_MinLength) {
        m_Error = "frame of type " + std::to_string(head[0]) + " declares a length of " +
                  std::to_string(length) + ", less than " + std::to_string(m_MinLength);
        m_Buffer.clear();
        m_Start = 0;
        return false;
    }
    if (Pending() < length) return false;
    frame = head;
    size = length;
    m_Start += length;
    return true;
}
