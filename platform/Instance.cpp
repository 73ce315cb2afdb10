/*
 * Keeps one instance per user with a locked file and lets a second start ask the first to close
 * over a local socket. The running game holds the lock from CreateInstanceLock, then opens the
 * channel, whose state sits in g_channel; PumpCloseChannel serves it from the message pump. The
 * asking side connects to the same path, built from the class name, sends one byte and waits
 * briefly for one back. The lock has to be taken before OpenCloseChannel, which deletes whatever
 * socket file it finds.
 */
#include "platform/Instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Messages.h"

namespace {

constexpr char CLOSE_REQUEST = 'C';
constexpr char CLOSE_TAKEN = 'K';

struct SChannel {
    // -1 while the channel is closed; the other fields only count when this is set.
    int listener = -1;
    std::string path;
    HWND window = nullptr;
};
SChannel g_channel;

// The user's runtime folder; created private when it has to be made here.
std::string RuntimeFolder() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg) return xdg;
    std::string folder = "/tmp/vortizen-runtime-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
    struct stat st;
    // The temporary folder is shared, so the name may already exist. lstat does not follow a
    // symbolic link, and only a real directory owned by this user is accepted.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return "";
    chmod(folder.c_str(), 0700);
    return folder;
}

bool SocketAddress(const char* className, sockaddr_un* address, std::string* path) {
    std::string folder = RuntimeFolder();
    if (folder.empty() || !className) return false;
    *path = folder + "/" + className + ".sock";
    // The terminating zero must fit in sun_path too, so a path of exactly that size is refused.
    if (path->size() >= sizeof address->sun_path) return false;
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, path->c_str(), path->size() + 1);
    return true;
}

int Connect(const char* className) {
    sockaddr_un address;
    std::string path;
    if (!SocketAddress(className, &address, &path)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SameUser(int fd) {
    ucred cred{};
    socklen_t length = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == getuid();
}

// Message pump: answers waiting close requests.
void PumpCloseChannel() {
    if (g_channel.listener < 0) return;
    for (;;) {
        // The listener is non-blocking, so this fails at once when nobody waits and ends the loop.
        // It also ends if handling WM_CLOSE closed the channel, as the listener is then -1.
        int fd = accept4(g_channel.listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        pollfd p{fd, POLLIN, 0};
        char request = 0;
        // The wait is capped at 100 ms because it holds up the message pump. A caller that
        // connects and leaves without a byte, as RunningWindowExists does, makes recv return 0 and
        // closes nothing.
        if (SameUser(fd) && poll(&p, 1, 100) == 1 && recv(fd, &request, 1, 0) == 1 &&
            request == CLOSE_REQUEST) {
            SendMessage(g_channel.window, WM_CLOSE, 0, 0);
            send(fd, &CLOSE_TAKEN, 1, MSG_NOSIGNAL);
        }
        close(fd);
    }
}

}  // namespace

void* CreateInstanceLock(const char* name, bool* alreadyExists) {
    *alreadyExists = false;
    std::string folder = RuntimeFolder();
    if (folder.empty() || !name) return nullptr;
    std::string path = folder + "/" + name + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    // The kernel drops the flock when its holder exits, even by a crash, so a leftover lock file
    // does not block the next start.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *alreadyExists = true;
        close(fd);
        fd = -1;
    }
    // The descriptor is boxed so that -1 (held elsewhere) differs from a null handle (failure).
    return new int(fd);
}

void CloseInstanceLock(void* lock) {
    if (!lock) return;
    int* fd = static_cast<int*>(lock);
    if (*fd >= 0) close(*fd);  // releases the flock
    delete fd;
}

bool OpenCloseChannel(const char* className, HWND window) {
    CloseCloseChannel();
    sockaddr_un address;
    std::string path;
    if (!SocketAddress(className, &address, &path)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    unlink(path.c_str());  // left by a game that crashed; this instance holds the lock
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return false;
    }
    chmod(path.c_str(), 0600);
    g_channel.listener = fd;
    g_channel.path = path;
    g_channel.window = window;
    // Registered last, when the listener is ready and g_channel is filled in.
    AddMessagePump(PumpCloseChannel);
    return true;
}

void CloseCloseChannel() {
    if (g_channel.listener < 0) return;
    RemoveMessagePump(PumpCloseChannel);
    close(g_channel.listener);
    unlink(g_channel.path.c_str());
    g_channel = SChannel{};
}

// The kernel completes the connection from the listen queue, so this succeeds even before the game
// next runs its pump.
bool RunningWindowExists(const char* className) {
    int fd = Connect(className);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool SendCloseToRunningWindow(const char* className) {
    int fd = Connect(className);
    if (fd < 0) return false;
    // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that would end the
    // process.
    if (send(fd, &CLOSE_REQUEST, 1, MSG_NOSIGNAL) == 1) {
        pollfd p{fd, POLLIN, 0};
        char answer;
        if (poll(&p, 1, 1000) == 1) (void)recv(fd, &answer, 1, 0);
    }
    close(fd);
    // True means a connection was made; a timeout or a missing answer is not reported.
    return true;
}
