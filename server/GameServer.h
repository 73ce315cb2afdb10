#pragma once
// The game server: the listening socket, one network thread per core (each with
// its own event loop, every connection pinned to one), the database worker, the
// password-hashing queue, the watcher thread that reads the news file and the
// push folder, the connection limits, and the orderly shut-down.

#include <asio.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/ConnectionLimits.h"
#include "server/DatabaseWorker.h"
#include "server/HashQueue.h"
#include "server/LoginThrottle.h"
#include "server/NewsSource.h"
#include "server/PushFolder.h"
#include "server/ServerConfig.h"
#include "server/ServerDatabase.h"
#include "server/ServerLog.h"

class CSession;

class CGameServer {
public:
    explicit CGameServer(SServerConfig config);
    ~CGameServer();
    CGameServer(const CGameServer&) = delete;
    CGameServer& operator=(const CGameServer&) = delete;

    // Raises the open-file limit, opens the database, reads the news and the push
    // folder, binds the port and starts every thread. False with `error` set when
    // it cannot serve (news too long for the client is one such reason).
    bool Start(std::string& error);
    // The port it listens on (after Start).
    uint16_t Port() const { return m_Port; }
    // Connections served at once (after Start): the setting, or what the open-file limit allows.
    size_t MaxConnections() const { return m_Limits ? m_Limits->MaxConnections() : 0; }
    // Blocks until SIGTERM, SIGINT or RequestStop, then shuts down: no new
    // connections or frames; every frame already received answered (or refused
    // where it can no longer be done); every client told; every connection
    // closed; the database closed.
    void RunUntilStopped();
    void RequestStop();

    // For the sessions (any thread).
    const SServerConfig& Config() const { return m_Config; }
    CDatabaseWorker& Database() { return *m_Worker; }
    CHashQueue& Hashes() { return m_Hashes; }
    CLoginThrottle& Throttle() { return m_Throttle; }
    const std::string& DummyHash() const { return m_DummyHash; }
    CNewsSource& News() { return m_News; }
    CPushFolder& Push() { return m_Push; }
    uint32_t PlayersOnline();
    uint32_t Games() const { return m_Games.load(); }
    void AddGame() { ++m_Games; }
    // Connection `id` logged in to `account`; the account's oldest connection goes
    // when it now holds more than CConnectionLimits::MAX_PER_ACCOUNT.
    void LoggedIn(int64_t account, uint64_t id);
    void LoggedOut(int64_t account, uint64_t id);
    // A session closed (account 0: it had not logged in).
    void Unregister(uint64_t id, const std::string& address, int64_t account);
    // A session that stopped reading has handled everything it read.
    void Drained(uint64_t id);

private:
    void Accept();
    void AcceptFailed(const std::error_code& ec);
    void RetryAccept();
    void WatchFiles();
    void Shutdown();
    std::vector<std::shared_ptr<CSession>> Sessions();
    template <class F>
    void ForEachSession(F&& f);

    SServerConfig m_Config;
    uint16_t m_Port = 0;
    std::vector<std::unique_ptr<asio::io_context>> m_Contexts;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> m_Work;
    std::vector<std::thread> m_Threads;
    size_t m_NextContext = 0;
    std::unique_ptr<asio::ip::tcp::acceptor> m_Acceptor;
    std::unique_ptr<asio::signal_set> m_Signals;
    std::unique_ptr<asio::steady_timer> m_RetryTimer;
    int m_SpareFd = -1;  // given up for a moment when descriptors run out (accept thread only)
    std::vector<uint8_t> m_ServerFullFrame;  // sent on the spare descriptor; made at start
    CHashQueue m_Hashes;
    CLoginThrottle m_Throttle;
    std::string m_DummyHash;
    CServerDatabase m_Db;
    std::unique_ptr<CDatabaseWorker> m_Worker;
    std::unique_ptr<CConnectionLimits> m_Limits;
    CLogLimiter m_RefusedLog;
    CNewsSource m_News;
    CPushFolder m_Push;
    std::atomic<uint32_t> m_Games{0};
    std::atomic<uint64_t> m_NextSessionId{1};

    std::thread m_Watcher;
    std::mutex m_WatchMutex;
    std::condition_variable m_WatchWake;
    bool m_WatchStop = false;

    std::mutex m_SessionsMutex;
    std::condition_variable m_SessionsChanged;
    std::unordered_map<uint64_t, std::weak_ptr<CSession>> m_Sessions;
    bool m_Draining = false;
    std::unordered_set<uint64_t> m_Undrained;

    std::mutex m_StopMutex;
    std::condition_variable m_StopWake;
    bool m_StopRequested = false;
    bool m_Started = false;
    bool m_ShutDown = false;
};
