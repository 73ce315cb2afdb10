#pragma once
// One client connection. Everything of a session runs on the network thread of
// its event loop; results of the database and of password hashing are posted
// back to it. Frames are handled in order: while one waits for the database or
// a hash, later frames wait too (so a connection has at most one login or
// account creation in flight), except pings, keep-alives and news requests,
// which need no state and are answered at once.
//
// Until it logs in, a connection must send its version check (or a reconnect)
// within the handshake time and must not stay silent for longer than the idle
// time; once logged in it is never closed for silence.

#include <asio.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/online/Protocol.h"
#include "server/PushFolder.h"
#include "server/ServerDatabase.h"

class CGameServer;

class CSession : public std::enable_shared_from_this<CSession> {
public:
    // `address`: the peer's address without its port, as the connection limits count it.
    CSession(CGameServer& server, asio::ip::tcp::socket socket, uint64_t id, std::string address);

    void Start();
    // The steps of the server's shut-down; post them to the session's executor.
    // StopReading: no more reads; what was read is still handled (the server
    // hears back through CGameServer::Drained once nothing is left).
    void StopReading();
    // The frames still waiting are handled (answered, or refused where the
    // server can no longer do them), then the notice, then the close.
    void Shutdown();
    void Abort();
    void NotifyNewsAvailable();
    // The account logged in on a newer connection: told, then closed.
    void Evict();

    asio::any_io_executor Executor() { return m_Socket.get_executor(); }
    uint64_t Id() const { return m_Id; }
    const std::string& Address() const { return m_Address; }

private:
    using Clock = std::chrono::steady_clock;
    struct SPush {
        SPushFile File;
        size_t Offset = 0;
        bool Started = false;
    };

    void Read();
    void MaybeRead();
    void ProcessInbox();
    void Handle(const SClientPacket& packet);
    void Close(const std::string& reason);
    void CloseAfterFlush(const std::string& reason);
    void Send(const SPacketBase& packet);
    void Flush();
    void PumpPush();
    void Resume();
    void ArmTimer();
    void OnTimer();
    void CheckDrained();

    void OnVersionCheck(const SPacketVersionCheck& p);
    void OnLogin(const std::string& name, const std::string& password, bool reconnect);
    void CheckLogin(const std::string& name, const std::string& password);
    void OnLoginChecked(const std::string& name, const std::optional<SAccount>& account, bool match,
                        const char* failure);
    void OnCreateAccount(const SPacketCreateAccount& p);
    void OnScore(const SPacketScoreFromClient& p);
    void SendTable(uint16_t mode, size_t rows);
    void OnRequestBests(const SPacketRequestBests& p);
    void OnAchievement(const SPacketNewAchievement& p);
    void SendRows(const std::vector<SScoreRow>& rows, bool bests);
    bool PostJob(std::function<std::function<void(bool)>(CServerDatabase*)> job);
    std::string Who() const;

    CGameServer& m_Server;
    asio::ip::tcp::socket m_Socket;
    asio::steady_timer m_Timer;       // handshake and idle time-outs
    asio::steady_timer m_LoginDelay;  // a throttled login waits here
    uint64_t m_Id;
    std::string m_Address;
    std::string m_Peer;
    CFrameAssembler m_Assembler{MIN_CLIENT_FRAME_LENGTH};
    std::array<uint8_t, 4096> m_ReadBuffer{};
    std::deque<SClientPacket> m_Inbox;
    std::vector<uint8_t> m_Out;
    std::vector<uint8_t> m_Sending;
    std::deque<SPush> m_Pushes;
    Clock::time_point m_Opened;
    Clock::time_point m_LastHeard;

    bool m_Reading = false;
    bool m_Writing = false;
    bool m_Busy = false;
    bool m_Closed = false;
    bool m_StopReading = false;
    bool m_Delayed = false;
    bool m_Handshaken = false;
    std::string m_CloseAfterFlush;  // non-empty: close with this reason once the output is sent
    bool m_VersionAccepted = false;
    bool m_VersionRefused = false;
    int64_t m_AccountId = 0;
    std::string m_UserName;
};
