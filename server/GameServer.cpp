#include "server/GameServer.h"

#include <chrono>
#include <csignal>
#include <future>

#include "server/PasswordHash.h"
#include "server/ServerLog.h"
#include "server/Session.h"

namespace {
// Connections served at once; more are accepted and closed at once.
constexpr size_t MAX_SESSIONS = 20000;
// How long the shut-down waits for clients to take their last bytes.
constexpr auto CLOSE_GRACE = std::chrono::seconds(3);
constexpr auto NEWS_CHECK_PERIOD = std::chrono::seconds(2);

unsigned HashThreads() {
    // Each hash takes 64 MiB for a moment: a few threads are plenty.
    unsigned n = std::thread::hardware_concurrency();
    return n < 2 ? 1 : n < 8 ? 2 : 4;
}
}  // namespace

CGameServer::CGameServer(SServerConfig config)
    : m_Config(std::move(config)),
      m_HashPool(HashThreads()),
      m_News(m_Config.NewsPath),
      m_Push(m_Config.PushFolder) {}

CGameServer::~CGameServer() {
    if (m_Started && !m_ShutDown) Shutdown();
    m_HashPool.join();
}

uint32_t CGameServer::PlayersOnline() {
    std::lock_guard<std::mutex> lock(m_SessionsMutex);
    return static_cast<uint32_t>(m_Sessions.size());
}

void CGameServer::Unregister(uint64_t id) {
    std::lock_guard<std::mutex> lock(m_SessionsMutex);
    m_Sessions.erase(id);
    if (m_Sessions.empty()) m_SessionsGone.notify_all();
}

std::vector<std::shared_ptr<CSession>> CGameServer::Sessions() {
    std::vector<std::shared_ptr<CSession>> sessions;
    std::lock_guard<std::mutex> lock(m_SessionsMutex);
    for (auto& [id, weak] : m_Sessions)
        if (auto s = weak.lock()) sessions.push_back(std::move(s));
    return sessions;
}

template <class F>
void CGameServer::ForEachSession(F&& f) {
    for (auto& s : Sessions()) asio::post(s->Executor(), [s, f] { f(*s); });
}

bool CGameServer::Start(std::string& error) {
    if (!InitPasswordHashing()) {
        error = "libsodium cannot start";
        return false;
    }
    std::string dbPath = m_Config.DatabasePath.empty() ? DefaultDatabasePath() : m_Config.DatabasePath;
    if (!m_Db.Open(dbPath, error)) return false;
    m_Games = static_cast<uint32_t>(m_Db.CountScores());
    m_Worker = std::make_unique<CDatabaseWorker>(m_Db);

    unsigned threads =
        m_Config.NetworkThreads ? m_Config.NetworkThreads : std::thread::hardware_concurrency();
    if (threads == 0) threads = 1;
    for (unsigned i = 0; i < threads; ++i) {
        m_Contexts.push_back(std::make_unique<asio::io_context>(1));
        m_Work.push_back(asio::make_work_guard(*m_Contexts.back()));
    }

    asio::io_context& main = *m_Contexts.front();
    std::error_code ec;
    asio::ip::address address = asio::ip::make_address(m_Config.Address, ec);
    if (ec) {
        error = "\"" + m_Config.Address + "\" is not an address to listen on";
        return false;
    }
    asio::ip::tcp::endpoint endpoint(address, m_Config.Port);
    m_Acceptor = std::make_unique<asio::ip::tcp::acceptor>(main);
    m_Acceptor->open(endpoint.protocol(), ec);
    if (!ec) m_Acceptor->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) m_Acceptor->bind(endpoint, ec);
    if (!ec) m_Acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + m_Config.Address + ":" + std::to_string(m_Config.Port) + ": " +
                ec.message();
        return false;
    }
    m_Port = m_Acceptor->local_endpoint().port();

    m_Signals = std::make_unique<asio::signal_set>(main, SIGINT, SIGTERM);
    m_Signals->async_wait([this](std::error_code e, int signal) {
        if (e) return;
        LogInfo(std::string("signal ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + ": shutting down");
        RequestStop();
    });
    m_NewsTimer = std::make_unique<asio::steady_timer>(main);
    m_RetryTimer = std::make_unique<asio::steady_timer>(main);
    m_News.Changed();

    m_Worker->Start();
    for (auto& context : m_Contexts) m_Threads.emplace_back([c = context.get()] { c->run(); });
    m_Started = true;
    asio::post(main, [this] {
        Accept();
        WatchNews();
    });
    LogInfo("database " + dbPath + " (" + std::to_string(m_Games.load()) + " games)");
    LogInfo("listening on " + m_Config.Address + ":" + std::to_string(m_Port) + " with " +
            std::to_string(threads) + " network threads");
    return true;
}

void CGameServer::Accept() {
    asio::io_context& context = *m_Contexts[m_NextContext];
    m_NextContext = (m_NextContext + 1) % m_Contexts.size();
    m_Acceptor->async_accept(context, [this](std::error_code ec, asio::ip::tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !m_Acceptor->is_open()) return;
        if (ec) {
            // Out of descriptors and the like: wait a little rather than spin.
            LogWarning("accept failed: " + ec.message());
            m_RetryTimer->expires_after(std::chrono::milliseconds(100));
            m_RetryTimer->async_wait([this](std::error_code e) {
                if (!e) Accept();
            });
            return;
        }
        uint64_t id = m_NextSessionId++;
        bool full;
        {
            std::lock_guard<std::mutex> lock(m_SessionsMutex);
            full = m_Sessions.size() >= MAX_SESSIONS;
        }
        if (full) {
            LogWarning("connection refused: " + std::to_string(MAX_SESSIONS) + " connections already");
            std::error_code ignored;
            socket.close(ignored);
        } else {
            auto session = std::make_shared<CSession>(*this, std::move(socket), id);
            {
                std::lock_guard<std::mutex> lock(m_SessionsMutex);
                m_Sessions[id] = session;
            }
            asio::post(session->Executor(), [session] { session->Start(); });
        }
        Accept();
    });
}

void CGameServer::WatchNews() {
    m_NewsTimer->expires_after(NEWS_CHECK_PERIOD);
    m_NewsTimer->async_wait([this](std::error_code ec) {
        if (ec) return;
        if (m_News.Changed()) {
            LogInfo("news changed: telling every client");
            ForEachSession([](CSession& s) { s.NotifyNewsAvailable(); });
        }
        WatchNews();
    });
}

void CGameServer::RequestStop() {
    std::lock_guard<std::mutex> lock(m_StopMutex);
    m_StopRequested = true;
    m_StopWake.notify_all();
}

void CGameServer::RunUntilStopped() {
    {
        std::unique_lock<std::mutex> lock(m_StopMutex);
        m_StopWake.wait(lock, [this] { return m_StopRequested; });
    }
    Shutdown();
}

void CGameServer::Shutdown() {
    if (m_ShutDown) return;
    m_ShutDown = true;
    asio::io_context& main = *m_Contexts.front();
    // 1. No new connections, no new frames.
    std::promise<void> closed;
    asio::post(main, [this, &closed] {
        std::error_code ec;
        m_Acceptor->close(ec);
        m_Signals->cancel(ec);
        m_NewsTimer->cancel();
        m_RetryTimer->cancel();
        closed.set_value();
    });
    closed.get_future().wait();
    // Every session has handled what it read before its reading stops, so its
    // last jobs are queued before the queues close.
    std::vector<std::shared_ptr<CSession>> sessions = Sessions();
    auto left = std::make_shared<std::atomic<size_t>>(sessions.size());
    auto allStopped = std::make_shared<std::promise<void>>();
    if (sessions.empty()) allStopped->set_value();
    for (auto& s : sessions)
        asio::post(s->Executor(), [s, left, allStopped] {
            s->StopReading();
            if (--*left == 0) allStopped->set_value();
        });
    allStopped->get_future().wait_for(std::chrono::seconds(2));
    sessions.clear();
    // 2. Finish what is queued: hashes, then the database (its answers are posted to the sessions).
    m_HashPool.join();
    m_Worker->Stop();
    // 3. Every client gets the last answers and a notice, then its connection closes.
    ForEachSession([](CSession& s) { s.Shutdown(); });
    {
        std::unique_lock<std::mutex> lock(m_SessionsMutex);
        if (!m_SessionsGone.wait_for(lock, CLOSE_GRACE, [this] { return m_Sessions.empty(); }))
            LogWarning(std::to_string(m_Sessions.size()) + " connections did not close in time");
    }
    ForEachSession([](CSession& s) { s.Abort(); });
    {
        std::unique_lock<std::mutex> lock(m_SessionsMutex);
        m_SessionsGone.wait_for(lock, std::chrono::seconds(1), [this] { return m_Sessions.empty(); });
    }
    // 4. The loops end; the database closes (its WAL is checkpointed).
    for (auto& work : m_Work) work.reset();
    for (auto& context : m_Contexts) context->stop();
    for (auto& thread : m_Threads) thread.join();
    m_Db.Close();
    LogInfo("stopped");
}
