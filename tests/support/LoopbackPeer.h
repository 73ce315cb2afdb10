#pragma once
// A scripted peer for network tests: listens on a free loopback port, accepts one
// connection and sends, receives, closes or resets it on the test's word. Every
// wait is bounded (5 s).

#include <cstdint>
#include <string>
#include <vector>

class CLoopbackPeer {
public:
    CLoopbackPeer();  // listening on 127.0.0.1, any free port
    ~CLoopbackPeer();
    CLoopbackPeer(const CLoopbackPeer&) = delete;
    CLoopbackPeer& operator=(const CLoopbackPeer&) = delete;

    uint16_t Port() const { return m_Port; }
    // Takes the next connection (the previous one is closed). False after 20 s,
    // as long as a game's start may take in a sanitizer build on a busy machine.
    bool Accept();
    bool Send(const std::string& bytes);
    bool Send(const std::vector<uint8_t>& bytes);
    // Exactly `count` bytes, or fewer when 5 s pass or the other side closes.
    std::string Receive(size_t count, int timeoutMs = 5000);
    // True when nothing arrives within the time.
    bool Quiet(int timeoutMs = 200);
    // True when the other side closes within the time (bytes before are dropped).
    bool WaitClosed(int timeoutMs = 5000);
    void Close();
    // Closes with a reset instead of the orderly end.
    void Reset();
    // Stops listening: a connect to the port is refused from now on.
    void StopListening();

private:
    int m_Listen = -1;
    int m_Conn = -1;
    uint16_t m_Port = 0;
};

// A loopback port that takes connections into its queue and never answers again:
// its queue is full, so the system drops every further connect request and a
// client's connect hangs until it gives up.
class CSilentHost {
public:
    CSilentHost();
    ~CSilentHost();
    CSilentHost(const CSilentHost&) = delete;
    CSilentHost& operator=(const CSilentHost&) = delete;
    uint16_t Port() const { return m_Port; }

private:
    int m_Listen = -1;
    std::vector<int> m_Fillers;
    uint16_t m_Port = 0;
};

// Bytes as text, for comparing with what a peer received.
std::string AsBytes(const std::vector<uint8_t>& bytes);
