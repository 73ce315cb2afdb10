#pragma once
// IPv4 TCP client sockets with window-message notification, standing in for
// Winsock 2. A socket is a handle number, never a file descriptor: NO_SOCKET (0)
// means no connection, and a closed handle is never reused while the program runs.
//
// A new socket is in blocking mode: SocketConnect waits until the system's connect
// succeeds or fails. SocketSelect switches it to notification: from then on the
// message pump (platform/Messages.h) polls it before each peek and posts the
// notification message to the window, with the socket in the first parameter and
// MakeSocketEvent(event, error) in the second:
//   FD_CONNECT  a connect started in notification mode ended (error 0 on success)
//   FD_READ     bytes wait; posted again after the next SocketReceive while bytes remain
//   FD_WRITE    the connection takes bytes (once after the connect, and again after a
//               send that had to wait)
//   FD_CLOSE    the peer closed (error 0) or the connection broke (its error), once,
//               only after every received byte has been read
// Closing a socket drops its notifications still queued.
//
// Errors are Winsock's numbers (WSAE*), so callers and boxes keep them. Sends never
// raise SIGPIPE. Main thread.

#include <cstdint>
#include <string>

#include "platform/WinTypes.h"

typedef uint32_t SOCKET;
constexpr SOCKET NO_SOCKET = 0;

// Notification events (low word of the second message parameter).
enum : uint32_t {
    FD_READ = 0x01,
    FD_WRITE = 0x02,
    FD_OOB = 0x04,
    FD_ACCEPT = 0x08,
    FD_CONNECT = 0x10,
    FD_CLOSE = 0x20,
};

// Winsock error numbers.
enum : int {
    WSAEINTR = 10004,
    WSAEBADF = 10009,
    WSAEFAULT = 10014,
    WSAEINVAL = 10022,
    WSAEMFILE = 10024,
    WSAEWOULDBLOCK = 10035,
    WSAEINPROGRESS = 10036,
    WSAEALREADY = 10037,
    WSAENOTSOCK = 10038,
    WSAEMSGSIZE = 10040,
    WSAEAFNOSUPPORT = 10047,
    WSAEADDRINUSE = 10048,
    WSAEADDRNOTAVAIL = 10049,
    WSAENETDOWN = 10050,
    WSAENETUNREACH = 10051,
    WSAENETRESET = 10052,
    WSAECONNABORTED = 10053,
    WSAECONNRESET = 10054,
    WSAENOBUFS = 10055,
    WSAEISCONN = 10056,
    WSAENOTCONN = 10057,
    WSAESHUTDOWN = 10058,
    WSAETIMEDOUT = 10060,
    WSAECONNREFUSED = 10061,
    WSAEHOSTDOWN = 10064,
    WSAEHOSTUNREACH = 10065,
    WSAVERNOTSUPPORTED = 10092,
    WSANOTINITIALISED = 10093,
    WSAHOST_NOT_FOUND = 11001,
    WSATRY_AGAIN = 11002,
    WSANO_RECOVERY = 11003,
    WSANO_DATA = 11004,
};

constexpr uint16_t SOCKET_VERSION_2_2 = 0x0202;

inline LPARAM MakeSocketEvent(uint32_t event, int error) {
    return static_cast<LPARAM>((static_cast<uint32_t>(error) << 16) | (event & 0xFFFF));
}
inline uint32_t SocketEventOf(LPARAM lParam) {
    return static_cast<uint32_t>(lParam) & 0xFFFF;
}
inline int SocketErrorOf(LPARAM lParam) {
    return static_cast<int>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
}

// Starts the socket layer (counted: each start needs a cleanup). 0 on success,
// else an error number; *reportedVersion gets the version the layer offers (2.2).
int SocketStartup(uint16_t requestedVersion, uint16_t* reportedVersion);
// Ends one start; the last one closes every socket still open.
void SocketCleanup();
// Tests: the next SocketStartup answers this error (0: succeeds) and reports this
// version. A version of 0 restores the real behaviour.
void OverrideSocketStartup(int error, uint16_t version);

// The error of the calling thread's last failed socket call.
int SocketLastError();

// A new TCP stream socket, or NO_SOCKET (error set).
SOCKET SocketCreate();
// Connects to a dotted IPv4 address and port. In blocking mode: 0 once connected,
// else the error (WSAECONNREFUSED, WSAETIMEDOUT, ...); a host that does not answer
// within timeoutMs (negative: however long the system's connect takes) gives
// WSAETIMEDOUT. In notification mode: WSAEWOULDBLOCK, and FD_CONNECT follows.
int SocketConnect(SOCKET socket, const char* address, uint16_t port, int timeoutMs = -1);
// Switches to notification: `message` goes to `window` for the events in the mask.
// 0, or an error.
int SocketSelect(SOCKET socket, HWND window, uint32_t message, uint32_t events);
// Sends all `size` bytes or none: the count on success, -1 on an error (error
// set; WSAEWOULDBLOCK when the connection takes nothing more for now). Bytes the
// system cannot take at once wait in the socket (at most 64 KiB) and go out from
// the message pump.
int SocketSend(SOCKET socket, const void* data, int size);
// The bytes SocketSend took that still wait in the socket for the system (0 for
// a bad handle). A later send always goes out after them.
size_t SocketQueuedBytes(SOCKET socket);
// Takes at most `size` received bytes without waiting: the count, 0 when the
// peer has closed, -1 on an error (WSAEWOULDBLOCK when nothing waits).
int SocketReceive(SOCKET socket, void* data, int size);
// Closes the socket and drops its queued notifications. 0, or an error.
int SocketClose(SOCKET socket);

// The first IPv4 address of a host name, as dotted text ("" and the error,
// WSAHOST_NOT_FOUND and the like, when the name does not resolve).
std::string ResolveHostAddress(const char* hostName, int* error);

// Sockets open now (tests).
int OpenSocketCount();
