/*
 * Brings the server up in a fixed order, deals accepted sockets round robin to event loops with
 * one thread each, and takes everything down again in stages. The acceptor, signal set and retry
 * timer live on the first loop, so the accept state needs no lock. Sessions are kept as weak
 * pointers under m_SessionsMutex, and calls into them are posted to their own executors. The same
 * mutex guards the drain set, and m_SessionsChanged wakes the shut-down as sessions drain or
 * unregister. Start must have succeeded before RunUntilStopped, because Shutdown uses the loops
 * and the worker made there.
 */
#include "server/GameServer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <future>

#include "server/PasswordHash.h"
#include "server/Session.h"

namespace {
// How long the shut-down waits for sessions to handle what they had read, and
// then for clients to take their last bytes.
constexpr auto DRAIN_LIMIT = std::chrono::seconds(10);
// Sessions still registered after this are aborted.
constexpr auto CLOSE_GRACE = std::chrono::seconds(3);
// How often the news file and the push folder are looked at.
constexpr auto WATCH_PERIOD = std::chrono::seconds(2);
// Descriptors kept free for the database, the log, the news and pushed files,
// and each network thread's event loop.
constexpr size_t RESERVED_FILES = 64;
constexpr size_t FILES_PER_THREAD = 4;

const char* const TEXT_SERVER_FULL = "The server is full. Please try again later.";
const char* const TEXT_ADDRESS_FULL = "Too many connections from your address. Please close some.";

// An unknown core count (0) gives one thread, 4 cores give two, and 8 or more give four, so
// hashing holds at most 256 MiB at once.
unsigned HashThreads() {
    // Each hash takes 64 MiB for a moment: a few threads are plenty.
    unsigned n = std::thread::hardware_concurrency();
    return n < 2 ? 1 : n < 8 ? 2 : 4;
}

// Raises the soft open-file limit to the hard one; the limit in force.
size_t RaiseFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // If raising fails, `limit` keeps the old soft value, which is then still the one in
        // force.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    // The ceiling of 16,777,216 also stands in for "unlimited", so Start can calculate with an
    // ordinary number.
    return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > (1u << 24) ? (1u << 24)
                                                                           : static_cast<size_t>(limit.rlim_cur);
}

// Tells a refused client why in one frame (a try: the socket is not waited for), then closes it.
void Refuse(asio::ip::tcp::socket& socket, const char* text) {
    // This runs on the accept loop, so the write must not block. Its error is ignored because the
    // socket is closed either way.
    std::vector<uint8_t> frame = SPacketNotification(text).Encode();
    std::error_code ec;
    socket.non_blocking(true, ec);
    socket.write_some(asio::buffer(frame), ec);
    socket.close(ec);
}

}  // namespace

// m_Config is declared before the other members set here, so they read the stored copy and not the
// moved-from parameter.
CGameServer::CGameServer(SServerConfig config)
    : m_Config(std::move(config)),
      m_Hashes(HashThreads(), m_Config.HashQueue),
      m_News(m_Config.NewsPath),
      m_Push(m_Config.PushFolder) {}

// After a failed Start no threads are running, so Shutdown is skipped. After RunUntilStopped it
// has already been done.
CGameServer::~CGameServer() {
    if (m_Started && !m_ShutDown) Shutdown();
    m_Hashes.Stop();
    if (m_SpareFd >= 0) close(m_SpareFd);
}

// Counts registered connections, from accept until Unregister, whether or not they have logged in.
uint32_t CGameServer::PlayersOnline() {
    std::lock_guard<std::mutex> lock(m_SessionsMutex);
    return static_cast<uint32_t>(m_Sessions.size());
}

void CGameServer::LoggedIn(int64_t account, uint64_t id) {
    // Session ids start at 1, so 0 can mean that nobody has to go.
    uint64_t oldest = m_Limits->LoggedIn(account, id);
    if (!oldest) return;
    std::shared_ptr<CSession> evicted;
    {
        std::lock_guard<std::mutex> lock(m_SessionsMutex);
        auto it = m_Sessions.find(oldest);
        if (it != m_Sessions.end()) evicted = it->second.lock();
    }
    // Posted after the mutex is released. The captured pointer keeps the session alive until Evict
    // has run on its own executor.
    if (evicted) asio::post(evicted->Executor(), [evicted] { evicted->Evict(); });
}

void CGameServer::LoggedOut(int64_t account, uint64_t id) {
    m_Limits->LoggedOut(account, id);
}

void CGameServer::Unregister(uint64_t id, const std::string& address, int64_t account) {
    m_Limits->Release(address);
    if (account) m_Limits->LoggedOut(account, id);
    std::lock_guard<std::mutex> lock(m_SessionsMutex);
    m_Sessions.erase(id);
    // A session that closes while draining leaves this set too, or the shut-down would wait for it
    // until DRAIN_LIMIT.
    m_Undrained.erase(id);
    m_SessionsChanged.notify_all();
}

void CGameServer::Drained(uint64_t id) {
    std::lock_guard<std::mutex> lock(m_SessionsMutex);
    // Outside a shut-down this does nothing, and a repeated report erases nothing and wakes
    // nobody.
    if (m_Draining && m_Undrained.erase(id)) m_SessionsChanged.notify_all();
}

// Takes strong references under the lock so that callers can use them without it. Sessions already
// destroyed are skipped.
std::vector<std::shared_ptr<CSession>> CGameServer::Sessions() {
    std::vector<std::shared_ptr<CSession>> sessions;
    std::lock_guard<std::mutex> lock(m_SessionsMutex);
    for (auto& [id, weak] : m_Sessions)
        if (auto s = weak.lock()) sessions.push_back(std::move(s));
    return sessions;
}

// Returns before `f` has run. Each post carries its own copy of `f` and a reference to the
// session, so `f` must not capture the caller's locals by reference.
template <class F>
void CGameServer::ForEachSession(F&& f) {
    for (auto& s : Sessions()) asio::post(s->Executor(), [s, f] { f(*s); });
}

// Every failure returns before the first thread starts and leaves m_Started false. Threads come
// last, so what they share is already set up.
bool CGameServer::Start(std::string& error) {
    if (!InitPasswordHashing()) {
        error = "libsodium cannot start";
        return false;
    }
    m_DummyHash = DummyPasswordHash();
    if (m_DummyHash.empty()) {
        error = "cannot hash passwords (out of memory?)";
        return false;
    }
    if (!m_News.Load(error)) return false;
    m_Push.Scan();

    unsigned threads =
        m_Config.NetworkThreads ? m_Config.NetworkThreads : std::thread::hardware_concurrency();
    // hardware_concurrency may return 0, but the acceptor needs at least one loop.
    if (threads == 0) threads = 1;
    size_t files = RaiseFileLimit();
    size_t reserved = RESERVED_FILES + FILES_PER_THREAD * threads;
    // With 8 threads, 64 + 4 * 8 = 96 descriptors are reserved. A limit of 1024 leaves 928
    // connections; a limit of 128 is not above 192, so half of it, 64, is used.
    size_t cap = files > 2 * reserved ? files - reserved : files / 2;
    // A setting above the cap is logged and the cap stays. A setting of 0 takes the cap without a
    // warning.
    if (m_Config.MaxConnections > cap)
        LogWarning("--max-connections " + std::to_string(m_Config.MaxConnections) + " is more than the " +
                   std::to_string(files) + " open files allowed leave room for: " + std::to_string(cap));
    else if (m_Config.MaxConnections)
        cap = m_Config.MaxConnections;
    m_Limits = std::make_unique<CConnectionLimits>(cap, m_Config.MaxPerAddress);
    m_SpareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Made while descriptors are still free: out of them, nothing that may need
    // one (the sanitizer builds' type checks do) runs on the refusal path.
    m_ServerFullFrame = SPacketNotification(TEXT_SERVER_FULL).Encode();

    std::string dbPath = m_Config.DatabasePath.empty() ? DefaultDatabasePath() : m_Config.DatabasePath;
    if (!m_Db.Open(dbPath, error)) return false;
    // The counter continues from the stored scores, so the database must be open first.
    m_Games = static_cast<uint32_t>(m_Db.CountScores());
    m_Worker = std::make_unique<CDatabaseWorker>(m_Db);

    for (unsigned i = 0; i < threads; ++i) {
        m_Contexts.push_back(std::make_unique<asio::io_context>(1));
        // The guard keeps run() from returning while a loop has nothing to do.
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
    // Lets a restarted server bind while old connections on the port are still in TIME_WAIT. Each
    // step is skipped after an error, so the first error is the one reported.
    if (!ec) m_Acceptor->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) m_Acceptor->bind(endpoint, ec);
    if (!ec) m_Acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + m_Config.Address + ":" + std::to_string(m_Config.Port) + ": " +
                ec.message();
        return false;
    }
    // Asked of the socket, since a configured port of 0 lets the system choose one.
    m_Port = m_Acceptor->local_endpoint().port();

    m_Signals = std::make_unique<asio::signal_set>(main, SIGINT, SIGTERM);
    // The handler only raises the stop flag. Shutdown joins the loop threads, so it cannot run on
    // one of them.
    m_Signals->async_wait([this](std::error_code e, int signal) {
        if (e) return;
        LogInfo(std::string("signal ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + ": shutting down");
        RequestStop();
    });
    m_RetryTimer = std::make_unique<asio::steady_timer>(main);

    m_Worker->Start();
    m_Hashes.Start();
    for (auto& context : m_Contexts) m_Threads.emplace_back([c = context.get()] { c->run(); });
    m_Watcher = std::thread([this] { WatchFiles(); });
    m_Started = true;
    // Posted, not called, so that m_NextContext and the acceptor are used on the first loop's
    // thread from here on.
    asio::post(main, [this] { Accept(); });
    LogInfo("database " + dbPath + " (" + std::to_string(m_Games.load()) + " games)");
    LogInfo("at most " + std::to_string(cap) + " connections, " + std::to_string(m_Config.MaxPerAddress) +
            " from one address");
    LogInfo("listening on " + m_Config.Address + ":" + std::to_string(m_Port) + " with " +
            std::to_string(threads) + " network threads");
    return true;
}

// With three loops the sockets go to 0, 1, 2, 0 and so on. The new socket belongs to the chosen
// loop, while the handler runs on the acceptor's. Each handler starts the next accept, directly or
// through AcceptFailed, unless the acceptor has closed.
void CGameServer::Accept() {
    asio::io_context& context = *m_Contexts[m_NextContext];
    m_NextContext = (m_NextContext + 1) % m_Contexts.size();
    m_Acceptor->async_accept(context, [this](std::error_code ec, asio::ip::tcp::socket socket) {
        // The is_open test catches an accept that had completed but whose handler was still queued
        // when Shutdown closed the acceptor.
        if (ec == asio::error::operation_aborted || !m_Acceptor->is_open()) return;
        if (ec) {
            AcceptFailed(ec);
            return;
        }
        std::error_code e;
        asio::ip::tcp::endpoint remote = socket.remote_endpoint(e);
        if (e) {  // gone already
            socket.close(e);
            Accept();
            return;
        }
        std::string address = remote.address().to_string();
        // A refused connection gets no session, so no Unregister and no Release follow for it.
        EAdmit admit = m_Limits->Admit(address);
        if (admit == EAdmit::Full) {
            m_RefusedLog.Warning("connection from " + address + " refused: " +
                                 std::to_string(m_Limits->MaxConnections()) + " connections already");
            Refuse(socket, TEXT_SERVER_FULL);
        } else if (admit == EAdmit::AddressFull) {
            m_RefusedLog.Warning("connection from " + address + " refused: " +
                                 std::to_string(m_Limits->MaxPerAddress()) + " connections from there already");
            Refuse(socket, TEXT_ADDRESS_FULL);
        } else {
            uint64_t id = m_NextSessionId++;
            auto session = std::make_shared<CSession>(*this, std::move(socket), id, address);
            {
                std::lock_guard<std::mutex> lock(m_SessionsMutex);
                // Registered before Start is posted, so a session that ends at once finds its
                // entry to remove. The map does not own it: the posted handler keeps it alive
                // until Start runs.
                m_Sessions[id] = session;
            }
            asio::post(session->Executor(), [session] { session->Start(); });
        }
        Accept();
    });
}

void CGameServer::AcceptFailed(const std::error_code& ec) {
    // The client gave up before it was taken. Nothing has run short, so the next accept can start
    // at once.
    if (ec == asio::error::connection_aborted) {
        Accept();
        return;
    }
    // no_descriptors is the limit of this process; ENFILE is the table of the whole system.
    bool outOfFiles = ec == asio::error::no_descriptors || ec.value() == ENFILE;
    if (!outOfFiles || m_SpareFd < 0) {
        m_RefusedLog.Warning("accept failed: " + ec.message());
        RetryAccept();
        return;
    }
    // Out of descriptors, accept fails at once whether a connection waits or not.
    // A waiting one is taken with the spare descriptor, told and closed; then the
    // server waits for the next one instead of trying again at once.
    close(m_SpareFd);
    // Gives -1 when no connection waits or another thread has taken the freed descriptor; then
    // nobody is told.
    int fd = accept4(m_Acceptor->native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
        // The flags keep a slow client from blocking the accept loop and a vanished one from
        // raising SIGPIPE.
        ssize_t ignored =
            send(fd, m_ServerFullFrame.data(), m_ServerFullFrame.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        (void)ignored;
        close(fd);
        m_RefusedLog.Warning("connection refused: out of file descriptors (" + ec.message() + ")");
    }
    m_SpareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Another thread may have used the descriptor in between. The retry timer then tries to get a
    // spare back.
    if (m_SpareFd < 0) {
        RetryAccept();
        return;
    }
    // Completes when a connection is waiting, so the loop does not spin while descriptors are
    // short.
    m_Acceptor->async_wait(asio::socket_base::wait_read, [this](std::error_code e) {
        if (!e && m_Acceptor->is_open()) Accept();
    });
}

// Pauses 100 ms, so a lasting error costs about ten tries a second. Shutdown cancels the timer,
// which ends the chain.
void CGameServer::RetryAccept() {
    m_RetryTimer->expires_after(std::chrono::milliseconds(100));
    m_RetryTimer->async_wait([this](std::error_code e) {
        if (e) return;
        if (m_SpareFd < 0) m_SpareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        Accept();
    });
}

void CGameServer::WatchFiles() {
    std::unique_lock<std::mutex> lock(m_WatchMutex);
    while (!m_WatchWake.wait_for(lock, WATCH_PERIOD, [this] { return m_WatchStop; })) {
        // The files are read without the lock, so Shutdown can set m_WatchStop meanwhile; its join
        // still waits for the round to finish.
        lock.unlock();
        if (m_News.Poll()) {
            LogInfo("news changed: telling the clients that have not logged in");
            ForEachSession([](CSession& s) { s.NotifyNewsAvailable(); });
        }
        if (m_Push.Scan()) {
            PushFileList files = m_Push.Files();
            size_t bytes = 0;
            for (const SPushFile& f : *files) bytes += f.Data->size();
            LogInfo("push folder changed: " + std::to_string(files->size()) + " files, " + std::to_string(bytes) +
                    " bytes, pushed at each login from now on");
        }
        lock.lock();
    }
}

void CGameServer::RequestStop() {
    std::lock_guard<std::mutex> lock(m_StopMutex);
    // The flag outlasts the notification, so a stop requested before RunUntilStopped starts
    // waiting is not lost.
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

// Must run on a thread that is not one of the server's own, since it joins them. m_ShutDown has no
// lock, so calls must not overlap.
void CGameServer::Shutdown() {
    if (m_ShutDown) return;
    m_ShutDown = true;
    asio::io_context& main = *m_Contexts.front();
    // 1. No new connections, no new frames, no more file watching.
    std::promise<void> closed;
    // These objects belong to the first loop and are closed there. Waiting for the promise keeps
    // `closed` alive for the handler and ensures that no session is added to m_Sessions
    // afterwards.
    asio::post(main, [this, &closed] {
        std::error_code ec;
        m_Acceptor->close(ec);
        m_Signals->cancel(ec);
        m_RetryTimer->cancel();
        closed.set_value();
    });
    closed.get_future().wait();
    {
        std::lock_guard<std::mutex> lock(m_WatchMutex);
        // Set under the mutex so that it cannot fall between the watcher's check and its sleep,
        // which would cost a whole WATCH_PERIOD.
        m_WatchStop = true;
    }
    m_WatchWake.notify_all();
    if (m_Watcher.joinable()) m_Watcher.join();
    // 2. Every session handles what it has read, one job after another (a score
    //    queued behind a login goes through once the login is answered).
    {
        std::unique_lock<std::mutex> lock(m_SessionsMutex);
        // The set is filled before StopReading is posted, so each resulting Drained report finds
        // its id there.
        m_Draining = true;
        for (auto& [id, weak] : m_Sessions) m_Undrained.insert(id);
    }
    ForEachSession([](CSession& s) { s.StopReading(); });
    {
        std::unique_lock<std::mutex> lock(m_SessionsMutex);
        if (!m_SessionsChanged.wait_for(lock, DRAIN_LIMIT, [this] { return m_Undrained.empty(); }))
            LogWarning(std::to_string(m_Undrained.size()) + " connections still had work after " +
                       std::to_string(DRAIN_LIMIT.count()) + " s");
    }
    // 3. Finish what is queued: hashes, then the database (its answers are posted
    //    to the sessions); whatever comes after is refused with an answer.
    m_Hashes.Stop();
    // Stopped after the hashes, so a database job posted by the last hash job is still accepted
    // and run.
    m_Worker->Stop();
    // 4. Every client gets the last answers and a notice, then its connection closes.
    ForEachSession([](CSession& s) { s.Shutdown(); });
    {
        std::unique_lock<std::mutex> lock(m_SessionsMutex);
        if (!m_SessionsChanged.wait_for(lock, CLOSE_GRACE, [this] { return m_Sessions.empty(); }))
            LogWarning(std::to_string(m_Sessions.size()) + " connections did not close in time");
    }
    ForEachSession([](CSession& s) { s.Abort(); });
    {
        std::unique_lock<std::mutex> lock(m_SessionsMutex);
        // The result is not checked: the shut-down goes on even if a session is still registered.
        m_SessionsChanged.wait_for(lock, std::chrono::seconds(1), [this] { return m_Sessions.empty(); });
    }
    // 5. The loops end; the database closes (its WAL is checkpointed).
    for (auto& work : m_Work) work.reset();
    // stop() makes run() return without waiting for pending operations, so a connection that never
    // closed cannot hold up the joins.
    for (auto& context : m_Contexts) context->stop();
    for (auto& thread : m_Threads) thread.join();
    // The worker and the loops have ended by now, so no job can still be using the database.
    m_Db.Close();
    LogInfo("stopped");
}
