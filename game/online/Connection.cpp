#include "game/online/Connection.h"

#include <cfloat>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIBase.h"
#include "game/online/Network.h"
#include "game/online/OnlineScreens.h"
#include "platform/Protect.h"

bool LoggedIn = false;
bool ReconnectPending = false;
std::string LoginUserName;
std::string LoginPassword;
float LastKeepAliveTime = 0;
float LastPingRequestTime = 0;
std::vector<float> PingSamples;

namespace {

constexpr float KEEP_ALIVE_PERIOD = 5.0f;
constexpr float PING_PERIOD = 0.1f;
constexpr size_t PING_SAMPLES_KEPT = 10;
constexpr size_t PING_SAMPLES_MAX = 100;

// Sends `packet` when more than `period` seconds of master-timer time have passed
// since `last`, and keeps the time whether or not the send goes out. A level load
// makes the master timer anew, its time starting again at 0: a `last` ahead of it
// came from the old timer, and the send is due at once.
void SendPeriodically(const SPacketBase& packet, float period, float& last) {
    CTimer* master = FindTimer(0);
    if (!master) return;
    float now = master->GetRunningTime();
    if (now < last || now - last > period) {
        SendPacket(packet, ServerSocket);
        last = now;
    }
}

void ShowConnectionError() {
    OnlineScreens.ShowGameManagerMessage("Connection Error", GetStatusText(), "Play Offline");
}

void ReadServerSettings() {
    ServerHostName = ReadProfileString("ServerHost", "localhost");
    int32_t port = ReadProfileInt(GLOBAL_SETTINGS, "ServerPort", SERVER_PORT);
    if (port < 1 || port > 65535) {
        LogMessage(
            ("ServerPort " + std::to_string(port) + " is not a port: using " + std::to_string(SERVER_PORT))
                .c_str(),
            LOG_NETWORKING);
        port = SERVER_PORT;
    }
    ServerPort = static_cast<uint16_t>(port);
}

}  // namespace

// Engine hook (network start): reads the server settings and starts the socket
// layer; no connection yet.
void StartNetworking() {
    ReadServerSettings();
    InitNetworking();
}

// Engine hook (network stop, after the settings are saved): closes the server
// socket, cleans the layer up and wipes the stored password from memory.
void StopNetworking() {
    CloseServerSocket();
    SocketCleanup();
    // The settings were saved before this hook runs; the password is no longer needed.
    WipeString(LoginPassword);
    LoginPassword.clear();
}

void ConnectAndCheckVersion() {
    ReconnectPending = false;
    if (ConnectToServer())
        SendPacket(SPacketVersionCheck(CLIENT_VERSION_MAJOR, CLIENT_VERSION_MINOR), ServerSocket);
    else
        ShowConnectionError();
}

void ReconnectToServer() {
    ReconnectPending = false;
    if (!ConnectToServer()) {
        ShowConnectionError();
        return;
    }
    // PORT: "Reconnected!" is shown when the server accepts this login (OnLoginAccepted),
    // not at once: a refused login must not read as a reconnect.
    ReconnectPending = SendPacket(SPacketReconnect(LoginUserName, LoginPassword), ServerSocket);
}

// Engine hook run before each input event's dispatch: SendKeepAlive.
void KeepAliveHook() {
    SendKeepAlive();
}

void SendKeepAlive() {
    SendPeriodically(SPacketKeepAlive(), KEEP_ALIVE_PERIOD, LastKeepAliveTime);
}

void SendPingRequest() {
    SendPeriodically(SPacketPingRequest(), PING_PERIOD, LastPingRequestTime);
}

void AddPingSample() {
    if (CTimer* master = FindTimer(0)) {
        float sample = master->GetRunningTime() - LastPingRequestTime;
        PingSamples.push_back(sample > 0 ? sample : 0);
    }
    if (PingSamples.size() >= PING_SAMPLES_MAX)
        PingSamples = std::vector<float>(PingSamples.end() - PING_SAMPLES_KEPT, PingSamples.end());
}

float GetAveragePing() {
    if (PingSamples.size() < PING_SAMPLES_KEPT) return 0;
    float sum = 0;
    for (size_t i = PingSamples.size() - PING_SAMPLES_KEPT; i < PingSamples.size(); ++i)
        sum += PingSamples[i];
    float mean = sum / static_cast<float>(PING_SAMPLES_KEPT);
    return mean < FLT_MIN ? FLT_MIN : mean;
}

void PlayOffline(CGUIBase* screen) {
    CloseServerSocket();
    OnlineScreens.ShowMainMenuItems(true);
    if (screen) screen->SetActive(false);
}

void Logout() {
    ReconnectPending = false;
    CloseServerSocket();
    LoggedIn = false;
}
