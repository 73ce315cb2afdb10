#pragma once
// One client connection. Everything of a session runs on the network thread of
// its event loop; results of the database and of password hashing are posted
// back to it. Frames are handled in order: while one waits for the database or
// a hash, later frames wait too, except pings, keep-alives and news requests,
// which need no state and are answered at once.

#include <asio.hpp>

#include <array>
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
    CSession(CGameServer& server, asio::ip::tcp::socket socket, uint64_t id);

    void Start();
    // The steps of the server's shut-down; post them to the session's executor.
    void StopReading();
    void Shutdown();
    void Abort();
    void NotifyNewsAvailable();

    asio::any_io_executor Executor() { return m_Socket.get_executor(); }
    uint64_t Id() const { return m_Id; }

private:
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
    void Send(const SPacketBase& packet);
    void Flush();
    void PumpPush();
    void Resume();

    void OnVersionCheck(const SPacketVersionCheck& p);
    void OnLogin(const std::string& name, const std::string& password, bool reconnect);
    void OnLoginChecked(const std::optional<SAccount>& account, bool match, bool ok);
    void OnCreateAccount(const SPacketCreateAccount& p);
    void OnScore(const SPacketScoreFromClient& p);
    void OnRequestBests(const SPacketRequestBests& p);
    void OnAchievement(const SPacketNewAchievement& p);
    void SendRows(const std::vector<SScoreRow>& rows, bool bests);
    bool PostJob(std::function<std::function<void(bool)>(CServerDatabase*)> job);
    std::string Who() const;

    CGameServer& m_Server;
    asio::ip::tcp::socket m_Socket;
    uint64_t m_Id;
    std::string m_Peer;
    CFrameAssembler m_Assembler{MIN_CLIENT_FRAME_LENGTH};
    std::array<uint8_t, 4096> m_ReadBuffer{};
    std::deque<SClientPacket> m_Inbox;
    std::vector<uint8_t> m_Out;
    std::vector<uint8_t> m_Sending;
    std::deque<SPush> m_Pushes;

    bool m_Reading = false;
    bool m_Writing = false;
    bool m_Busy = false;
    bool m_Closed = false;
    bool m_StopReading = false;
    bool m_CloseAfterFlush = false;
    bool m_VersionAccepted = false;
    bool m_VersionRefused = false;
    int64_t m_AccountId = 0;
    std::string m_UserName;
};
