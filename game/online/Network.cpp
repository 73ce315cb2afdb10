#include "game/online/Network.h"

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <variant>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/online/Connection.h"
#include "game/online/FileTransfer.h"
#include "game/online/OnlineScreens.h"
#include "platform/Messages.h"
#include "platform/Time.h"

SOCKET ServerSocket = NO_SOCKET;
std::string ServerHostName = "localhost";
uint16_t ServerPort = SERVER_PORT;
uint32_t ServerPlayersOnline = 0;
uint32_t ServerGames = 0;
// PORT: the original waited for the system's connect (minutes for a host that drops
// the request), with input, drawing and sound frozen; a few seconds are enough.
int ConnectTimeoutMs = 5000;

namespace {

// The connection's bytes not yet dispatched; a new connection starts empty.
CFrameAssembler g_Frames;

struct SSocketErrorText {
    int error;
    const char* caption;
};
constexpr SSocketErrorText SOCKET_ERROR_TEXTS[] = {
    {WSAEFAULT, "Invalid pointer address."},
    {WSAEINVAL, "Invalid argument."},
    {WSAEMFILE, "Too many open sockets."},
    {WSAEAFNOSUPPORT, "Incompatible address."},
    {WSAENETUNREACH, "Unreachable network."},
    {WSAENOBUFS, "Insufficient buffer space or queue full."},
    {WSAEISCONN, "Already connected."},
    {WSAENOTCONN, "Socket is not connected."},
    {WSAETIMEDOUT, "Timed out."},
    {WSAECONNREFUSED, "Server refused the network connection."},
};

void LogNetworking(const std::string& text) {
    LogMessage(text.c_str(), LOG_NETWORKING);
}

template <class... F>
struct SOverloaded : F... {
    using F::operator()...;
};
template <class... F>
SOverloaded(F...) -> SOverloaded<F...>;

void Dispatch(const SServerPacket& packet) {
    SOnlineScreens& screens = OnlineScreens;
    std::visit(SOverloaded{
                   [&](const SPacketNews& p) { screens.ShowNews(p.Text); },
                   [&](const SPacketHighScoreRow& p) {
                       screens.AddHighScoreRow(p.Position, p.Score, p.UserName, p.Level, p.PlayTime);
                   },
                   [&](const SPacketLoginFailure& p) { screens.ShowLoginMessage("Login Failure", p.Text); },
                   [&](const SPacketLoginDenied& p) { screens.ShowLoginMessage("Login Failure", p.Text); },
                   [&](const SPacketLoginAccepted& p) {
                       screens.OnLoginAccepted(p.AchievementMask, p.HighestStoryLevel);
                   },
                   [&](const SPacketAccountCreationFailure& p) { screens.OnAccountCreationFailed(p.Text); },
                   [&](const SPacketAccountCreated& p) { screens.OnAccountCreated(p.Text); },
                   [&](const SPacketChatMessage& p) { screens.ShowChatMessage(p.Text); },
                   [&](const SPacketScoreRank& p) {
                       if (p.PersonalBest) screens.ShowNotification("Personal Best!");
                       screens.SetHighScorePlayerRow(p.Position);
                   },
                   [&](const SPacketNotification& p) { screens.ShowNotification(p.Text); },
                   [&](const SPacketServerStatus& p) {
                       ServerPlayersOnline = p.PlayersOnline;
                       ServerGames = p.Games;
                   },
                   [&](const SPacketPingReply&) { AddPingSample(); },
                   [&](const SPacketNewsAvailable&) { SendPacket(SPacketNewsRequest(), ServerSocket); },
                   [&](const SPacketNewerVersion& p) { screens.ShowNewerVersion(p.Text); },
                   [&](const SPacketBestsRow& p) {
                       screens.AddBestsRow(p.Position, p.Score, p.UserName, p.Level, p.PlayTime);
                   },
                   [&](const SPacketFileChunk& p) {
                       ReceiveFileChunk(p.FileName, p.Data.data(), p.Data.size());
                   },
                   [&](const SPacketFileStart& p) { BeginFileTransfer(p.FileName, p.Size); },
               },
               packet);
}

// Reads what has arrived, at most 64 KiB per notification; the socket posts again
// while more waits.
void ReadServerSocket() {
    uint8_t buffer[4096];
    for (int reads = 0; reads < 16 && ServerSocket != NO_SOCKET; ++reads) {
        int n = SocketReceive(ServerSocket, buffer, sizeof(buffer));
        if (n <= 0) return;  // nothing more now, or the peer closed (FD_CLOSE follows)
        ReceiveServerBytes(buffer, static_cast<size_t>(n));
        if (n < static_cast<int>(sizeof(buffer))) return;
    }
}

}  // namespace

const char* SocketErrorCaption(int error) {
    for (const SSocketErrorText& e : SOCKET_ERROR_TEXTS)
        if (e.error == error) return e.caption;
    return nullptr;
}

bool InitNetworking() {
    uint16_t version = 0;
    int error = SocketStartup(SOCKET_VERSION_2_2, &version);
    char text[128];
    if (error) {
        std::snprintf(text, sizeof(text), "Error number: %d", error);
    } else if (version != SOCKET_VERSION_2_2) {
        std::snprintf(text, sizeof(text), "Winsock Version Detected: %d\nWinsock Version Required: %d",
                      version, SOCKET_VERSION_2_2);
    } else {
        return true;
    }
    ShowMessageBox(MB_OK, text, nullptr, "Failed to Initialize Networking");
    CloseServerSocket();
    if (!error) SocketCleanup();  // a start that failed needs no clean-up
    return false;
}

bool ConnectToAddress(const char* address) {
    CloseServerSocket();
    ServerSocket = SocketCreate();
    if (ServerSocket == NO_SOCKET) return false;
    if (SocketConnect(ServerSocket, address, ServerPort, ConnectTimeoutMs) != 0) {
        CloseServerSocket();
        return false;
    }
    g_Frames = CFrameAssembler();
    // As on Windows, the answer is not examined: without a window nothing is
    // notified and the connection simply stays quiet.
    SocketSelect(ServerSocket, MainWindow, WM_SOCKET, FD_READ | FD_CONNECT | FD_CLOSE);
    return true;
}

bool ConnectToServer() {
    if (ConnectToAddress("127.0.0.1")) return true;
    int error = 0;
    std::string address = ResolveHostAddress(ServerHostName.c_str(), &error);
    if (!address.empty()) {
        if (ConnectToAddress(address.c_str())) return true;
        SetStatusText("Game Server Offline");
        return false;
    }
    SetStatusText("No Internet Access");
    LogNetworking("gethostbyname() Error Number: " + std::to_string(error));
    return false;
}

void CloseServerSocket() {
    if (ServerSocket != NO_SOCKET) SocketClose(ServerSocket);
    ServerSocket = NO_SOCKET;
    g_Frames = CFrameAssembler();
}

bool SendPacket(const SPacketBase& packet, SOCKET socket) {
    SFrame frame;
    if (!packet.Build(frame)) {
        LogNetworking(std::string(PacketTypeName(packet.Type())) + " of " +
                      std::to_string(packet.FullLength()) + " bytes does not fit in one frame: not sent");
        return false;
    }
    if (SocketSend(socket, frame.bytes, static_cast<int>(frame.length)) < 0) {
        Sleep(0);
        return false;
    }
    return true;
}

void ReceiveServerBytes(const uint8_t* data, size_t size) {
    const SOCKET socket = ServerSocket;
    g_Frames.Push(data, size);
    const uint8_t* frame;
    size_t length;
    while (ServerSocket == socket && g_Frames.Next(frame, length)) {
        // A reaction may close the connection (and the frames with it): dispatch a copy.
        uint8_t copy[MAX_FRAME_LENGTH + 1] = {};
        std::memcpy(copy, frame, length);
        DispatchServerFrame(copy, length);
    }
    if (ServerSocket == socket && g_Frames.Failed()) {
        LogNetworking("The game server broke the protocol (" + g_Frames.Error() + "): connection closed");
        OnServerConnectionLost();
    }
}

void DispatchServerFrame(const uint8_t* frame, size_t size) {
    if (size <= FRAME_HEADER_SIZE) return;  // no payload: consumed, never dispatched
    const uint8_t type = frame[0];
    if (!IsServerPacketType(type)) {
        ShowMessageBox(MB_OK, "Unknown Packet Type", nullptr, "Socket Error");
        return;
    }
    SServerPacket packet;
    std::string error;
    if (!DecodeServerPacket(frame, size, packet, error)) {
        LogNetworking(std::string("Malformed ") + PacketTypeName(type) +
                      " from the game server dropped: " + error);
        return;
    }
    Dispatch(packet);
}

void OnServerConnectionLost() {
    SOnlineScreens& screens = OnlineScreens;
    screens.HideScreensOnDisconnect();
    screens.ShowMainMenuItems(false);
    if (screens.MainMenuIsUp())
        screens.ShowGameManagerMessage("Lost the Connection", "Disconnected from Server", "OK");
    else
        screens.ShowNotification("Disconnected from Server");
    CloseServerSocket();
}

// The WM_SOCKET handler: the low word of the parameter is the event, the high
// word the error. Every whole frame that has arrived is dispatched.
void OnSocketMessage(LPARAM lParam) {
    const uint32_t event = SocketEventOf(lParam);
    const int error = SocketErrorOf(lParam);
    if (const char* caption = SocketErrorCaption(error))
        ShowMessageBox(MB_OK, "Login Failed", nullptr, caption);
    // Closing a socket drops its queued notifications, so these belong to the
    // current connection; with none there is nothing to read or lose.
    if (ServerSocket == NO_SOCKET) return;
    switch (event) {
        case FD_READ:
            ReadServerSocket();
            break;
        case FD_CONNECT:
            Sleep(0);
            break;
        case FD_CLOSE:
            OnServerConnectionLost();
            break;
        default:
            break;
    }
}
