#pragma once
// The game server: the listening socket, one network thread per core (each with
// its own event loop, every connection pinned to one), the database worker, the
// password-hashing threads, news and pushed files, and the orderly shut-down.

#include <asio.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/DatabaseWorker.h"
#include "server/NewsSource.h"
#include "server/PushFolder.h"
#include "server/ServerConfig.h"
#include "server/ServerDatabase.h"

class CSession;

class CGameServer {
public:
    explicit CGameServer(SServerConfig config);
    ~CGameServer();
    CGameServer(const CGameServer&) = delete;
    CGameServer& operator=(const CGameServer&) = delete;

    // Opens the database, binds the port and starts every thread. False with
    // `error` set when it cannot serve.
    bool Start(std::string& error);
    // The port it listens on (after Start).
    uint16_t Port() const { return m_Port; }
    // Blocks until SIGTERM, SIGINT or RequestStop, then shuts down: no new
    // connections, queued work finished and answered, every client told, every
    // connection closed, the database closed.
    void RunUntilStopped();
    void RequestStop();

    // For the sessions (any thread).
    CDatabaseWorker& Database() { return *m_Worker; }
    asio::thread_pool& HashPool() { return m_HashPool; }
    CNewsSource& News() { return m_News; }
    CPushFolder& Push() { return m_Push; }
    uint32_t PlayersOnline();
    uint32_t Games() const { return m_Games.load(); }
    void AddGame() { ++m_Games; }
    void Unregister(uint64_t id);

private:
    void Accept();
    void WatchNews();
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
    std::unique_ptr<asio::steady_timer> m_NewsTimer;
    std::unique_ptr<asio::steady_timer> m_RetryTimer;
    asio::thread_pool m_HashPool;
    CServerDatabase m_Db;
    std::unique_ptr<CDatabaseWorker> m_Worker;
    CNewsSource m_News;
    CPushFolder m_Push;
    std::atomic<uint32_t> m_Games{0};
    std::atomic<uint64_t> m_NextSessionId{1};

    std::mutex m_SessionsMutex;
    std::condition_variable m_SessionsGone;
    std::unordered_map<uint64_t, std::weak_ptr<CSession>> m_Sessions;

    std::mutex m_StopMutex;
    std::condition_variable m_StopWake;
    bool m_StopRequested = false;
    bool m_Started = false;
    bool m_ShutDown = false;
};
