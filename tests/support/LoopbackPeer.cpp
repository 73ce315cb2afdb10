/*
 * Plays the far end of a TCP connection over loopback with plain blocking sockets, using poll to
 * bound the waits for input. A peer listens from its construction and holds one accepted
 * connection at a time, on which sending and receiving work until Close or Reset; a descriptor of
 * -1 means there is none. The silent host never accepts, and keeps its queue filled with
 * connections of its own.
 */
#include "LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// For a listening socket readable means a connection is waiting; for a connected one it also
// covers a close or reset by the other side, which the next recv then reports.
bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1;
}

}  // namespace

CLoopbackPeer::CLoopbackPeer() {
    // Close-on-exec keeps a program started by the test from inheriting the socket and holding it
    // open after this side closes it.
    m_Listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_Listen, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 && listen(m_Listen, 4) == 0) {
        // The bind asked for port 0, so the system chose one; it is read back here. After a
        // failure m_Port stays 0.
        socklen_t n = sizeof(a);
        getsockname(m_Listen, reinterpret_cast<sockaddr*>(&a), &n);
        m_Port = ntohs(a.sin_port);
    }
}

CLoopbackPeer::~CLoopbackPeer() {
    Close();
    StopListening();
}

bool CLoopbackPeer::Accept() {
    Close();
    if (m_Listen < 0 || !WaitReadable(m_Listen, 20000)) return false;
    m_Conn = accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
    return m_Conn >= 0;
}

bool CLoopbackPeer::Send(const std::string& bytes) {
    if (m_Conn < 0) return false;
    // MSG_NOSIGNAL makes a send to a closed connection fail with an error instead of ending the
    // test by SIGPIPE.
    return send(m_Conn, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool CLoopbackPeer::Send(const std::vector<uint8_t>& bytes) {
    return Send(AsBytes(bytes));
}

std::string CLoopbackPeer::Receive(size_t count, int timeoutMs) {
    std::string out;
    // One deadline for the whole call: each wait gets just the time left, so data trickling in
    // cannot extend it.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_Conn >= 0 && out.size() < count) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count());
        if (left <= 0 || !WaitReadable(m_Conn, left)) break;
        char buffer[65536];
        // Takes no more than was asked for, leaving later bytes for the next Receive.
        ssize_t n = recv(m_Conn, buffer, std::min(sizeof(buffer), count - out.size()), 0);
        if (n <= 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    return out;
}

bool CLoopbackPeer::Quiet(int timeoutMs) {
    // No connection counts as quiet, but a close by the other side does not, since it makes the
    // socket readable.
    return m_Conn < 0 || !WaitReadable(m_Conn, timeoutMs);
}

bool CLoopbackPeer::WaitClosed(int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_Conn >= 0 && std::chrono::steady_clock::now() < end) {
        if (!WaitReadable(m_Conn, 50)) continue;
        char buffer[4096];
        ssize_t n = recv(m_Conn, buffer, sizeof(buffer), 0);
        // Both an orderly end (0) and an error such as a reset (-1) count as closed. Without a
        // connection the result is false.
        if (n <= 0) return true;
    }
    return false;
}

void CLoopbackPeer::Close() {
    if (m_Conn >= 0) close(m_Conn);
    m_Conn = -1;
}

void CLoopbackPeer::Reset() {
    if (m_Conn < 0) return;
    // Lingering switched on with a time of zero makes close drop unsent data and send a reset.
    linger l{1, 0};
    setsockopt(m_Conn, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
    Close();
}

void CLoopbackPeer::StopListening() {
    if (m_Listen >= 0) close(m_Listen);
    m_Listen = -1;
}

std::string AsBytes(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

CSilentHost::CSilentHost() {
    m_Listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_Listen, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(m_Listen, 0) != 0) return;
    socklen_t n = sizeof(a);
    getsockname(m_Listen, reinterpret_cast<sockaddr*>(&a), &n);
    m_Port = ntohs(a.sin_port);
    // A backlog of 0 queues one connection; these fill the queue for good.
    for (int i = 0; i < 2; ++i) {
        // Non-blocking, because a connect that finds the queue full would otherwise hang here too.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        // Held open until the destructor, so that the places stay taken.
        m_Fillers.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

CSilentHost::~CSilentHost() {
    for (int fd : m_Fillers) ::close(fd);
    if (m_Listen >= 0) ::close(m_Listen);
}
