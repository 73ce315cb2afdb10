#pragma once
// A blocking protocol client on loopback for tests: sends client messages or raw
// bytes, receives whole server frames (every wait bounded).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/online/Protocol.h"

class CProtocolClient {
public:
    CProtocolClient() = default;
    ~CProtocolClient();
    CProtocolClient(const CProtocolClient&) = delete;
    CProtocolClient& operator=(const CProtocolClient&) = delete;

    // Connects to the loopback port; `from`, when given, is the loopback address
    // ("127.0.0.7") the connection comes from, so that tests can play several addresses.
    bool Connect(uint16_t port, const char* from = nullptr);
    void Close();
    bool Connected() const { return m_Fd >= 0; }

    bool Send(const SPacketBase& packet);
    bool SendRaw(const std::vector<uint8_t>& bytes);

    // The next whole frame's bytes; empty on a time-out or when the server closed.
    std::vector<uint8_t> ReceiveFrame(int timeoutMs = 5000);
    // The next frame, decoded; nullopt (with `error` set) on a time-out, a close or bad bytes.
    std::optional<SServerPacket> Receive(int timeoutMs = 5000);
    // The next frame decoded as T; nullopt when it is another message.
    template <class T>
    std::optional<T> Expect(int timeoutMs = 5000) {
        std::optional<SServerPacket> p = Receive(timeoutMs);
        if (!p || !std::holds_alternative<T>(*p)) {
            if (p)
                error =
                    std::string("got ") + PacketTypeName(std::visit([](auto& x) { return x.Type(); }, *p));
            return std::nullopt;
        }
        return std::get<T>(*p);
    }
    // True when the server closes the connection within the time (frames before the close are dropped).
    bool WaitClosed(int timeoutMs = 5000);
    // True when no byte arrives within the time.
    bool Quiet(int timeoutMs = 300);

    std::string error;

private:
    bool Fill(int timeoutMs);

    int m_Fd = -1;
    CFrameAssembler m_Assembler;
    std::vector<uint8_t> m_Pending;
    bool m_PeerClosed = false;
};

// Makes an account on the server at the loopback port as another client would;
// true once the server has answered SPacketAccountCreated.
bool CreateAccountOnServer(uint16_t port, const std::string& email, const std::string& name,
                           const std::string& password);
