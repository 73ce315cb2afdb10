// Load on the game server: many concurrent loopback connections sending pings,
// and scores from the logged-in ones. The server runs in this process on its own
// network threads; the load comes from a few epoll threads of its own.
//
// Two phases: a paced one (a fixed total ping rate spread over every connection,
// latency measured from each send to its reply) and a flat-out one (each
// connection sends its next request as soon as the last is answered). At the
// end every score the server answered must be in the database.
//
//   ServerLoad [--connections N] [--rate PINGS_PER_S] [--seconds S] [--threads T]
//              [--server-threads T] [--scorers N]

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/online/Protocol.h"
#include "server/ServerDatabase.h"
#include "server/GameServer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct SOptions {
    int Connections = 1000;
    double Rate = 60000;
    double Seconds = 10;
    int Threads = 4;
    unsigned ServerThreads = 8;
    int Scorers = 200;
};

enum class EWait { None, Login, Ping, Rank, Row };

struct SConnection {
    int Fd = -1;
    CFrameAssembler Assembler;
    EWait Waiting = EWait::None;
    Clock::time_point SentAt;
    Clock::time_point NextAt;
    bool Scorer = false;
    int Requests = 0;
};

struct SPhaseResult {
    std::vector<double> PingMs;
    std::vector<double> ScoreMs;
    uint64_t ScoresSent = 0;
    uint64_t ScoresAnswered = 0;
    uint64_t Errors = 0;
};

bool SendAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

int ConnectLoopback(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

// Blocking read of one whole frame (set-up only).
std::vector<uint8_t> ReadFrame(SConnection& c) {
    while (true) {
        const uint8_t* frame;
        size_t size;
        if (c.Assembler.Next(frame, size)) return std::vector<uint8_t>(frame, frame + size);
        uint8_t buffer[4096];
        ssize_t n = recv(c.Fd, buffer, sizeof(buffer), 0);
        if (n <= 0) return {};
        c.Assembler.Push(buffer, static_cast<size_t>(n));
    }
}

std::string AccountName(int i) {
    return "load" + std::to_string(i);
}

// One load thread: its share of the connections, until `end`. `interval` zero: flat out.
void RunLoad(std::vector<SConnection*> connections, Clock::time_point end, Clock::duration interval,
             SPhaseResult& result) {
    int epoll = epoll_create1(EPOLL_CLOEXEC);
    for (size_t i = 0; i < connections.size(); ++i) {
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.u64 = i;
        epoll_ctl(epoll, EPOLL_CTL_ADD, connections[i]->Fd, &e);
        // Spread the first sends over one interval.
        connections[i]->NextAt =
            Clock::now() + (interval * static_cast<long>(i)) / static_cast<long>(connections.size());
    }
    const std::vector<uint8_t> ping = SPacketPingRequest().Encode();
    auto sendNext = [&](SConnection& c, Clock::time_point now) {
        ++c.Requests;
        if (c.Scorer && c.Requests % 5 == 0) {
            SPacketScoreFromClient score(
                static_cast<uint32_t>(Clock::now().time_since_epoch().count() % 1000000),
                static_cast<uint16_t>(c.Requests % 90), "load", 61.5f, static_cast<uint16_t>(c.Requests % 3));
            score.RowsWanted = 1;
            if (!SendAll(c.Fd, score.Encode())) ++result.Errors;
            c.Waiting = EWait::Rank;
            ++result.ScoresSent;
        } else {
            if (!SendAll(c.Fd, ping)) ++result.Errors;
            c.Waiting = EWait::Ping;
        }
        c.SentAt = now;
        c.NextAt += interval;
        if (c.NextAt < now - interval * 4) c.NextAt = now;  // fell far behind: do not burst
    };
    std::vector<epoll_event> events(256);
    bool draining = false;
    auto drainEnd = end + std::chrono::seconds(10);
    while (true) {
        Clock::time_point now = Clock::now();
        if (!draining && now >= end) draining = true;
        if (draining) {
            bool any = false;
            for (SConnection* c : connections) any = any || c->Waiting != EWait::None;
            if (!any || now >= drainEnd) break;
        } else {
            for (SConnection* c : connections)
                if (c->Waiting == EWait::None && now >= c->NextAt) sendNext(*c, now);
        }
        int n = epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 1);
        now = Clock::now();
        for (int i = 0; i < n; ++i) {
            SConnection& c = *connections[events[i].data.u64];
            uint8_t buffer[4096];
            ssize_t got = recv(c.Fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (got <= 0) {
                if (got == 0) {
                    ++result.Errors;
                    epoll_ctl(epoll, EPOLL_CTL_DEL, c.Fd, nullptr);
                    c.Waiting = EWait::None;
                }
                continue;
            }
            c.Assembler.Push(buffer, static_cast<size_t>(got));
            const uint8_t* frame;
            size_t size;
            while (c.Assembler.Next(frame, size)) {
                double ms = std::chrono::duration<double, std::milli>(now - c.SentAt).count();
                uint8_t type = frame[0];
                if (c.Waiting == EWait::Ping && type == PACKET_PING_REPLY) {
                    result.PingMs.push_back(ms);
                    c.Waiting = EWait::None;
                } else if (c.Waiting == EWait::Rank && type == PACKET_SCORE_RANK) {
                    c.Waiting = EWait::Row;
                } else if (c.Waiting == EWait::Row && type == PACKET_HIGH_SCORE_ROW) {
                    result.ScoreMs.push_back(ms);
                    ++result.ScoresAnswered;
                    c.Waiting = EWait::None;
                } else {
                    ++result.Errors;
                }
            }
            if (interval == Clock::duration::zero() && c.Waiting == EWait::None && !draining)
                sendNext(c, now);
        }
    }
    close(epoll);
}

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    size_t k = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

SPhaseResult RunPhase(const char* name, std::vector<SConnection>& connections, const SOptions& options,
                      double rate) {
    Clock::duration interval = Clock::duration::zero();
    if (rate > 0)
        interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(connections.size()) / rate));
    std::vector<SPhaseResult> results(static_cast<size_t>(options.Threads));
    std::vector<std::thread> threads;
    auto start = Clock::now();
    auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.Seconds));
    for (int t = 0; t < options.Threads; ++t) {
        std::vector<SConnection*> share;
        for (size_t i = static_cast<size_t>(t); i < connections.size();
             i += static_cast<size_t>(options.Threads))
            share.push_back(&connections[i]);
        threads.emplace_back(RunLoad, share, end, interval, std::ref(results[static_cast<size_t>(t)]));
    }
    for (auto& t : threads) t.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    SPhaseResult all;
    for (SPhaseResult& r : results) {
        all.PingMs.insert(all.PingMs.end(), r.PingMs.begin(), r.PingMs.end());
        all.ScoreMs.insert(all.ScoreMs.end(), r.ScoreMs.begin(), r.ScoreMs.end());
        all.ScoresSent += r.ScoresSent;
        all.ScoresAnswered += r.ScoresAnswered;
        all.Errors += r.Errors;
    }
    size_t pings = all.PingMs.size();
    std::printf("%s: %zu connections, %.1f s\n", name, connections.size(), seconds);
    std::printf(
        "  pings: %zu round trips, %.0f per second; p50 %.3f ms, p99 %.3f ms, p99.9 %.3f ms, max %.3f ms\n",
        pings, static_cast<double>(pings) / options.Seconds, Percentile(all.PingMs, 0.5),
        Percentile(all.PingMs, 0.99), Percentile(all.PingMs, 0.999), Percentile(all.PingMs, 1.0));
    std::printf(
        "  scores: %llu sent, %llu answered (rank and row), %.0f per second; p50 %.3f ms, p99 %.3f ms\n",
        static_cast<unsigned long long>(all.ScoresSent), static_cast<unsigned long long>(all.ScoresAnswered),
        static_cast<double>(all.ScoresAnswered) / options.Seconds, Percentile(all.ScoreMs, 0.5),
        Percentile(all.ScoreMs, 0.99));
    std::printf("  errors: %llu\n", static_cast<unsigned long long>(all.Errors));
    return all;
}

bool ParseOptions(int argc, char** argv, SOptions& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        double v = std::atof(argv[i + 1]);
        if (name == "--connections")
            o.Connections = static_cast<int>(v);
        else if (name == "--rate")
            o.Rate = v;
        else if (name == "--seconds")
            o.Seconds = v;
        else if (name == "--threads")
            o.Threads = static_cast<int>(v);
        else if (name == "--server-threads")
            o.ServerThreads = static_cast<unsigned>(v);
        else if (name == "--scorers")
            o.Scorers = static_cast<int>(v);
        else
            return false;
    }
    return (argc % 2) == 1 && o.Connections > 0 && o.Threads > 0 && o.Seconds > 0 && o.ServerThreads > 0;
}

}  // namespace

int main(int argc, char** argv) {
    SOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: ServerLoad [--connections N] [--rate PINGS_PER_S] [--seconds S] [--threads T] "
                     "[--server-threads T] [--scorers N]\n");
        return 2;
    }
    options.Scorers = std::min(options.Scorers, options.Connections);
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vortizen-load-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    SServerConfig config;
    config.Port = 0;
    config.DatabasePath = (folder / "server.db").string();
    config.NetworkThreads = options.ServerThreads;
    auto server = std::make_unique<CGameServer>(config);
    std::string error;
    if (!server->Start(error)) {
        std::fprintf(stderr, "server: %s\n", error.c_str());
        return 1;
    }
    std::thread serverThread([&] { server->RunUntilStopped(); });
    uint16_t port = server->Port();

    // Set-up: a few accounts (hashing is slow on purpose), the scorers logged in, the rest only connected.
    const int accounts = std::max(1, std::min(options.Scorers, 20));
    std::vector<SConnection> connections(static_cast<size_t>(options.Connections));
    for (SConnection& c : connections) {
        c.Assembler = CFrameAssembler();
        c.Fd = ConnectLoopback(port);
        if (c.Fd < 0) {
            std::fprintf(stderr, "cannot connect (%s)\n", std::strerror(errno));
            return 1;
        }
    }
    auto setupStart = Clock::now();
    for (int a = 0; a < accounts; ++a) {
        SendAll(connections[0].Fd,
                SPacketCreateAccount("load@example.org", AccountName(a), "load-pw").Encode());
        if (ReadFrame(connections[0]).empty()) return 1;
    }
    for (int i = 0; i < options.Scorers; ++i) {
        SConnection& c = connections[static_cast<size_t>(i)];
        c.Scorer = true;
        SendAll(c.Fd, SPacketLoginFromClient(AccountName(i % accounts), "load-pw").Encode());
    }
    for (int i = 0; i < options.Scorers; ++i) {
        std::vector<uint8_t> frame = ReadFrame(connections[static_cast<size_t>(i)]);
        if (frame.empty() || frame[0] != PACKET_LOGIN_ACCEPTED) {
            std::fprintf(stderr, "login %d failed\n", i);
            return 1;
        }
    }
    std::printf("set-up: %d connections, %d accounts, %d logged in, %.1f s\n", options.Connections, accounts,
                options.Scorers, std::chrono::duration<double>(Clock::now() - setupStart).count());

    SPhaseResult paced = RunPhase("paced", connections, options, options.Rate);
    SPhaseResult flat = RunPhase("flat out", connections, options, 0);

    for (SConnection& c : connections) close(c.Fd);
    server->RequestStop();
    serverThread.join();
    server.reset();

    CServerDatabase db;
    uint64_t stored = 0;
    if (db.Open(config.DatabasePath, error)) stored = db.CountScores();
    db.Close();
    uint64_t answered = paced.ScoresAnswered + flat.ScoresAnswered;
    uint64_t sent = paced.ScoresSent + flat.ScoresSent;
    std::printf("scores: %llu sent, %llu answered, %llu in the database after shut-down: %llu lost\n",
                static_cast<unsigned long long>(sent), static_cast<unsigned long long>(answered),
                static_cast<unsigned long long>(stored),
                static_cast<unsigned long long>(answered > stored ? answered - stored : 0));
    std::filesystem::remove_all(folder);
    return answered == sent && stored >= answered ? 0 : 1;
}
