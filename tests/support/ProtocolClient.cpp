/*
 * Speaks the game's protocol over a loopback TCP socket, with poll bounding the waits for input.
 * Received bytes go from Fill into the assembler, ReceiveFrame takes whole frames out, and Receive
 * decodes them. Once a read meets the end of the stream or an error, m_PeerClosed stays set until
 * the next successful Connect, yet frames already buffered can still be taken.
 */
#include "ProtocolClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

CProtocolClient::~CProtocolClient() {
    Close();
}

bool CProtocolClient::Connect(uint16_t port, const char* from) {
    Close();
    m_Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_Fd < 0) return false;
    if (from) {
        sockaddr_in source{};
        // The source port stays 0, so the system picks a free one and only the address is fixed.
        source.sin_family = AF_INET;
        if (inet_pton(AF_INET, from, &source.sin_addr) != 1 ||
            bind(m_Fd, reinterpret_cast<sockaddr*>(&source), sizeof(source)) != 0) {
            Close();
            return false;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(m_Fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        Close();
        return false;
    }
    int one = 1;
    // Without this, Nagle's algorithm could hold back a small packet until earlier data is
    // acknowledged.
    setsockopt(m_Fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    // Bytes left from an earlier connection would otherwise be read as the start of the first new
    // frame.
    m_Assembler = CFrameAssembler();
    m_PeerClosed = false;
    return true;
}

void CProtocolClient::Close() {
    if (m_Fd >= 0) close(m_Fd);
    m_Fd = -1;
}

bool CProtocolClient::SendRaw(const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (m_Fd >= 0 && sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed peer
        // an error return instead of a SIGPIPE that ends the test program.
        ssize_t n = send(m_Fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return m_Fd >= 0;
}

bool CProtocolClient::Send(const SPacketBase& packet) {
    std::vector<uint8_t> bytes = packet.Encode();
    return !bytes.empty() && SendRaw(bytes);
}

// Does at most one read. False covers both a time-out and a close; callers check m_PeerClosed to
// tell them apart.
bool CProtocolClient::Fill(int timeoutMs) {
    if (m_Fd < 0 || m_PeerClosed) return false;
    pollfd p{m_Fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    uint8_t buffer[4096];
    ssize_t n = recv(m_Fd, buffer, sizeof(buffer), 0);
    if (n <= 0) {
        m_PeerClosed = true;
        return false;
    }
    m_Assembler.Push(buffer, static_cast<size_t>(n));
    return true;
}

std::vector<uint8_t> CProtocolClient::ReceiveFrame(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const uint8_t* frame;
        size_t size;
        // Asked before the clock and the socket, since one read can bring several frames and a
        // frame may need several reads.
        if (m_Assembler.Next(frame, size)) return std::vector<uint8_t>(frame, frame + size);
        if (m_Assembler.Failed()) {
            error = m_Assembler.Error();
            return {};
        }
        // Recomputed each round so that trickling bytes cannot stretch the limit: 1200 ms into
        // 5000, the next wait is at most 3800.
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count());
        if (left <= 0 || !Fill(left)) {
            error = m_PeerClosed ? "closed by the server" : "no frame in time";
            return {};
        }
    }
}

std::optional<SServerPacket> CProtocolClient::Receive(int timeoutMs) {
    std::vector<uint8_t> frame = ReceiveFrame(timeoutMs);
    if (frame.empty()) return std::nullopt;
    SServerPacket packet;
    if (!DecodeServerPacket(frame.data(), frame.size(), packet, error)) return std::nullopt;
    return packet;
}

bool CProtocolClient::WaitClosed(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_PeerClosed) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count());
        if (left <= 0) return false;
        // When Fill fails because of the close, the loop condition ends the wait with true; a
        // time-out or a missing socket gives false.
        if (!Fill(left) && !m_PeerClosed) return false;
    }
    return true;
}

bool CProtocolClient::Quiet(int timeoutMs) {
    // Bytes read earlier but not yet taken count as noise. A close also makes the socket readable,
    // so it is not quiet either.
    if (m_Assembler.Pending() > 0) return false;
    pollfd p{m_Fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 0;
}

bool CreateAccountOnServer(uint16_t port, const std::string& email, const std::string& name,
                           const std::string& password) {
    CProtocolClient client;
    if (!client.Connect(port) || !client.Send(SPacketVersionCheck(1, 0))) return false;
    if (!client.Send(SPacketCreateAccount(email, name, password))) return false;
    // Other messages may precede the answer, so up to five are read, each with its own 5 s limit.
    for (int i = 0; i < 5; ++i) {
        auto p = client.Receive();
        if (!p) return false;
        if (std::holds_alternative<SPacketAccountCreated>(*p)) return true;
    }
    return false;
}
