/*
 * Imitates Winsock client sockets over non-blocking POSIX descriptors, looked up by handle in one
 * map. After a counted start a socket is created, connected and, if wanted, switched to
 * notification; the message pump then polls it and turns changes into posted messages. Flags in
 * the socket's state record which events are due, and connecting, sending and receiving change
 * them, so pump and callers must agree on their meaning. Bytes the system will not take yet wait
 * in a backlog that the pump drains. The shared map has no lock.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "platform/Messages.h"

namespace {

// Bytes a socket keeps for the system when a send cannot go out at once.
constexpr size_t MAX_BACKLOG = 64 * 1024;

// The pump moves a socket from connecting to connected; closePosted then ends its polling. Bytes
// in the backlog were already reported as sent, so they must go out before newer ones.
struct SSocketState {
    int fd = -1;
    bool notify = false;  // SocketSelect made: non-blocking, the pump posts events
    HWND window = nullptr;
    uint32_t message = 0;
    uint32_t events = 0;
    bool connecting = false;  // a connect started in notification mode still runs
    bool connected = false;
    bool readPosted = false;  // FD_READ waits for the next receive
    bool closePosted = false;
    bool writeWanted = false;  // FD_WRITE is due once the connection takes bytes
    std::vector<uint8_t> backlog;
};

// Handles start at 1 because 0 is NO_SOCKET. A non-zero overrideVersion switches the test override
// on.
struct SSockets {
    std::map<SOCKET, SSocketState> open;
    SOCKET next = 1;
    int starts = 0;
    int overrideError = 0;
    uint16_t overrideVersion = 0;
};

SSockets& Sockets() {
    static SSockets s;
    return s;
}

thread_local int g_lastError = 0;

// Records the error and returns it, so a caller can do both in one return statement. Success does
// not clear an earlier error.
int Fail(int error) {
    g_lastError = error;
    return error;
}

int FromErrno(int e) {
    switch (e) {
        case EINTR:
            return WSAEINTR;
        case EBADF:
            return WSAENOTSOCK;
        case EFAULT:
            return WSAEFAULT;
        case EINVAL:
            return WSAEINVAL;
        case EMFILE:
        case ENFILE:
            return WSAEMFILE;
        // On Linux EWOULDBLOCK is the same number, so one case covers both.
        case EAGAIN:
            return WSAEWOULDBLOCK;
        case EINPROGRESS:
            return WSAEINPROGRESS;
        case EALREADY:
            return WSAEALREADY;
        case EMSGSIZE:
            return WSAEMSGSIZE;
        case EAFNOSUPPORT:
            return WSAEAFNOSUPPORT;
        case EADDRINUSE:
            return WSAEADDRINUSE;
        case EADDRNOTAVAIL:
            return WSAEADDRNOTAVAIL;
        case ENETDOWN:
            return WSAENETDOWN;
        case ENETUNREACH:
            return WSAENETUNREACH;
        case ENETRESET:
            return WSAENETRESET;
        case ECONNABORTED:
            return WSAECONNABORTED;
        case ECONNRESET:
        // Writing to a connection the peer has dropped gives EPIPE, reported like a reset.
        case EPIPE:
            return WSAECONNRESET;
        case ENOBUFS:
        case ENOMEM:
            return WSAENOBUFS;
        case EISCONN:
            return WSAEISCONN;
        case ENOTCONN:
            return WSAENOTCONN;
        case ESHUTDOWN:
            return WSAESHUTDOWN;
        case ETIMEDOUT:
            return WSAETIMEDOUT;
        case ECONNREFUSED:
            return WSAECONNREFUSED;
        case EHOSTDOWN:
            return WSAEHOSTDOWN;
        case EHOSTUNREACH:
            return WSAEHOSTUNREACH;
        // An unlisted error still has to become a Winsock number.
        default:
            return WSAENETDOWN;
    }
}

// Sets the error itself, so callers just return on null. The pointer stays valid while other
// sockets come and go, because map entries do not move; it ends with its own entry.
SSocketState* Find(SOCKET socket) {
    auto it = Sockets().open.find(socket);
    if (it == Sockets().open.end()) {
        Fail(WSAENOTSOCK);
        return nullptr;
    }
    return &it->second;
}

// An event outside the mask is not posted, though the caller's flags change all the same.
void Post(SOCKET socket, const SSocketState& s, uint32_t event, int error) {
    if (s.events & event) PostMessage(s.window, s.message, socket, MakeSocketEvent(event, error));
}

// Ready flags of one descriptor, without waiting (timeout -1: until one is there).
short PollFd(int fd, short wanted, int timeoutMs) {
    pollfd p{fd, wanted, 0};
    for (;;) {
        int n = poll(&p, 1, timeoutMs);
        // The result can hold POLLERR or POLLHUP, which poll reports unasked; a failed connect
        // therefore counts as ready.
        if (n >= 0) return n == 0 ? 0 : p.revents;
        // An interrupted poll starts again with the full time-out. Other failures come back as
        // POLLERR, so they are not mistaken for a time-out.
        if (errno != EINTR) return POLLERR;
    }
}

// Reading SO_ERROR also clears it, so the result must be used at once; a second call would report
// no error.
int PendingError(int fd) {
    int error = 0;
    socklen_t size = sizeof(error);
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

// Sends what the system takes now; false on an error of the connection.
bool FlushBacklog(SSocketState& s) {
    while (!s.backlog.empty()) {
        ssize_t n = send(s.fd, s.backlog.data(), s.backlog.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        // A full send buffer or a signal is no failure: the rest stays queued for the next pump.
        if (n < 0) return errno == EAGAIN || errno == EINTR;
        // The system may take only part, so just the bytes it accepted leave the front.
        s.backlog.erase(s.backlog.begin(), s.backlog.begin() + n);
    }
    return true;
}

// One polling pass, in a fixed order: end the connect, then write, then look for input. FD_CONNECT
// is thus posted ahead of the connection's other events.
void PumpSocket(SOCKET socket, SSocketState& s) {
    if (s.connecting) {
        short ready = PollFd(s.fd, POLLOUT, 0);
        if (!ready) return;
        // Cleared before the result is known. After a failure neither connecting nor connected is
        // set, so later passes do nothing and FD_CONNECT is posted once.
        s.connecting = false;
        int error = PendingError(s.fd);
        if (error) {
            Post(socket, s, FD_CONNECT, FromErrno(error));
            return;
        }
        s.connected = true;
        // Makes FD_WRITE due; it can follow in this same pass.
        s.writeWanted = true;
        Post(socket, s, FD_CONNECT, 0);
    }
    if (!s.connected || s.closePosted) return;

    if (!s.backlog.empty() || s.writeWanted) {
        if (PollFd(s.fd, POLLOUT, 0) & POLLOUT) {
            FlushBacklog(s);
            // FD_WRITE waits until the backlog is empty, since new bytes would only queue behind
            // the old ones.
            if (s.backlog.empty() && s.writeWanted) {
                s.writeWanted = false;
                Post(socket, s, FD_WRITE, 0);
            }
        }
    }
    // One FD_READ at a time: until SocketReceive clears the flag, further data posts nothing and
    // the queue cannot fill with repeats.
    if (s.readPosted) return;
    uint8_t byte;
    // Peeking leaves the byte for SocketReceive. Waiting data shows up ahead of the end of the
    // stream, so an orderly close is seen only once everything has been read.
    ssize_t n = recv(s.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) {
        s.readPosted = true;
        Post(socket, s, FD_READ, 0);
    } else if (n == 0) {
        s.closePosted = true;
        Post(socket, s, FD_CLOSE, 0);
    } else if (errno != EAGAIN && errno != EINTR) {
        s.closePosted = true;
        Post(socket, s, FD_CLOSE, FromErrno(errno));
    }
}

void PumpSockets() {
    // Posting only queues messages, so no window code closes a socket while this loop walks the
    // map.
    for (auto& [socket, s] : Sockets().open)
        if (s.notify) PumpSocket(socket, s);
}

}  // namespace

int SocketStartup(uint16_t, uint16_t* reportedVersion) {
    SSockets& all = Sockets();
    uint16_t version = all.overrideVersion ? all.overrideVersion : SOCKET_VERSION_2_2;
    // An override version of 0 turns the override off, whatever error is stored.
    int error = all.overrideVersion ? all.overrideError : 0;
    if (reportedVersion) *reportedVersion = version;
    // A failed start is not counted and needs no cleanup.
    if (error) return Fail(error);
    ++all.starts;
    return 0;
}

void SocketCleanup() {
    SSockets& all = Sockets();
    // A cleanup without a start is ignored, so the count stays at zero or above.
    if (all.starts == 0) return;
    if (--all.starts > 0) return;
    // SocketClose erases from the map, so the handles are copied before any is closed.
    std::vector<SOCKET> handles;
    for (auto& entry : all.open) handles.push_back(entry.first);
    for (SOCKET h : handles) SocketClose(h);
}

void OverrideSocketStartup(int error, uint16_t version) {
    Sockets().overrideError = error;
    Sockets().overrideVersion = version;
}

int SocketLastError() {
    return g_lastError;
}

SOCKET SocketCreate() {
    SSockets& all = Sockets();
    if (all.starts == 0) {
        Fail(WSANOTINITIALISED);
        return NO_SOCKET;
    }
    // The descriptor never blocks, even in blocking mode; SocketConnect does the waiting with
    // poll.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        Fail(FromErrno(errno));
        return NO_SOCKET;
    }
    // Frames are small and each is one send: let them go at once.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    SOCKET handle = all.next++;
    // Indexing creates the entry with its default state.
    all.open[handle].fd = fd;
    return handle;
}

// Refuses a second connect on the same socket. The connect is started once, then either left to
// the pump or waited for here, depending on whether SocketSelect came first.
int SocketConnect(SOCKET socket, const char* address, uint16_t port, int timeoutMs) {
    SSocketState* s = Find(socket);
    if (!s) return WSAENOTSOCK;
    if (s->connected) return Fail(WSAEISCONN);
    if (s->connecting) return Fail(WSAEALREADY);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    // Only dotted addresses are parsed; a host name must go through ResolveHostAddress first.
    if (!address || inet_pton(AF_INET, address, &to.sin_addr) != 1) return Fail(WSAEADDRNOTAVAIL);
    if (::connect(s->fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0) {
        s->connected = true;
        // If SocketSelect follows later, the pump still owes the window its FD_WRITE.
        s->writeWanted = true;
        return 0;
    }
    // An interrupted connect carries on in the system, so EINTR is handled like one in progress.
    if (errno != EINPROGRESS && errno != EINTR) return Fail(FromErrno(errno));
    if (s->notify) {
        s->connecting = true;
        return Fail(WSAEWOULDBLOCK);
    }
    // Blocking mode: wait for the system's connect to end, or the time-out.
    if (PollFd(s->fd, POLLOUT, timeoutMs < 0 ? -1 : timeoutMs) == 0) return Fail(WSAETIMEDOUT);
    // Readiness means only that the connect has ended; the pending error tells whether it
    // succeeded.
    int error = PendingError(s->fd);
    if (error) return Fail(FromErrno(error));
    s->connected = true;
    s->writeWanted = true;
    return 0;
}

// Can be called before or after the connect. A further call replaces the window, message and mask.
int SocketSelect(SOCKET socket, HWND window, uint32_t message, uint32_t events) {
    SSocketState* s = Find(socket);
    if (!s) return WSAENOTSOCK;
    if (!window) return Fail(WSAEINVAL);
    s->notify = true;
    s->window = window;
    s->message = message;
    s->events = events;
    AddMessagePump(PumpSockets);
    return 0;
}

// Sends directly while no backlog exists and queues what remains. The result is the full size even
// when part of it is only queued.
int SocketSend(SOCKET socket, const void* data, int size) {
    SSocketState* s = Find(socket);
    if (!s) return -1;
    if (size < 0 || (size > 0 && !data)) {
        Fail(WSAEFAULT);
        return -1;
    }
    if (!s->connected || s->closePosted) {
        Fail(s->closePosted ? WSAECONNRESET : WSAENOTCONN);
        return -1;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t sent = 0;
    // With bytes already waiting, a direct send would overtake them and scramble the stream.
    if (s->backlog.empty()) {
        while (sent < static_cast<size_t>(size)) {
            ssize_t n = send(s->fd, bytes + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0) {
                sent += static_cast<size_t>(n);
                continue;
            }
            if (errno == EINTR) continue;
            if (errno == EAGAIN) break;
            // Nothing of this message went out only when nothing was sent yet.
            Fail(FromErrno(errno));
            // Once part has gone out the message can no longer be refused, so the rest is queued
            // as if the system were merely full.
            if (sent == 0) return -1;
            break;
        }
    }
    size_t rest = static_cast<size_t>(size) - sent;
    if (rest > 0) {
        // The limit applies only to messages not yet begun. With 65000 bytes waiting, 500 more fit
        // into 65536, but 1000 would make 66000 and are refused whole.
        if (sent == 0 && s->backlog.size() + rest > MAX_BACKLOG) {
            Fail(WSAEWOULDBLOCK);
            // Makes the pump post FD_WRITE when the backlog is gone, which tells the caller to try
            // again.
            s->writeWanted = true;
            return -1;
        }
        // A message begun on the wire is always finished, so the stream stays whole.
        s->backlog.insert(s->backlog.end(), bytes + sent, bytes + size);
        s->writeWanted = true;
    }
    return size;
}

size_t SocketQueuedBytes(SOCKET socket) {
    SSocketState* s = Find(socket);
    return s ? s->backlog.size() : 0;
}

int SocketReceive(SOCKET socket, void* data, int size) {
    SSocketState* s = Find(socket);
    if (!s) return -1;
    // Cleared before any check, so even a failed receive lets the pump post FD_READ again.
    s->readPosted = false;
    if (size < 0 || (size > 0 && !data)) {
        Fail(WSAEFAULT);
        return -1;
    }
    if (!s->connected) {
        Fail(WSAENOTCONN);
        return -1;
    }
    for (;;) {
        ssize_t n = recv(s->fd, data, static_cast<size_t>(size), MSG_DONTWAIT);
        if (n >= 0) return static_cast<int>(n);
        if (errno == EINTR) continue;
        Fail(FromErrno(errno));
        return -1;
    }
}

int SocketClose(SOCKET socket) {
    SSocketState* s = Find(socket);
    if (!s) return WSAENOTSOCK;
    // A last try without waiting; bytes the system does not take now are lost.
    if (s->connected && !s->backlog.empty()) FlushBacklog(*s);
    ::close(s->fd);
    // Uses the state's message number, so it must come before the erase, which ends what s points
    // to.
    if (s->notify) RemovePostedMessages(s->message, socket);
    Sockets().open.erase(socket);
    return 0;
}

std::string ResolveHostAddress(const char* hostName, int* error) {
    addrinfo hints{};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // A null or empty name counts as not found, without a lookup.
    int result = hostName && *hostName ? getaddrinfo(hostName, nullptr, &hints, &found) : EAI_NONAME;
    int code = 0;
    switch (result) {
        case 0:
            break;
        case EAI_NONAME:
            code = WSAHOST_NOT_FOUND;
            break;
        case EAI_AGAIN:
            code = WSATRY_AGAIN;
            break;
        case EAI_NODATA:
        case EAI_ADDRFAMILY:
            code = WSANO_DATA;
            break;
        default:
            code = WSANO_RECOVERY;
            break;
    }
    std::string text;
    if (code == 0) {
        if (found && found->ai_addr) {
            char buffer[INET_ADDRSTRLEN] = {};
            const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
            if (inet_ntop(AF_INET, &in->sin_addr, buffer, sizeof(buffer))) text = buffer;
        }
        // A lookup that succeeds without a usable address is reported as having no data.
        if (text.empty()) code = WSANO_DATA;
    }
    // The address has been copied into text by now, so the list can go.
    if (found) freeaddrinfo(found);
    if (code) Fail(code);
    // Set to 0 on success, while the thread's last error changes only on failure.
    if (error) *error = code;
    return text;
}

int OpenSocketCount() {
    return static_cast<int>(Sockets().open.size());
}
