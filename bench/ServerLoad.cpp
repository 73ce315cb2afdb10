// Load on the real game server: build/vortizen-server as a child process on
// loopback, driven by connections of this process spread over many 127.x.y.z
// addresses (each address may hold at most 64 connections). The load comes
// from a few epoll threads; the one real player is a blocking client.
//
// Scenarios (--scenario NAME, default all of them in turn):
//   pings     --connections connections, version checked; --scorers of them logged
//             in (four to an account) and sending a score every fifth request. A paced
//             phase (--rate pings a second over all) and a flat-out phase; at the end
//             every score the server answered must be in its database.
//   idle      --idle connections that never send a byte, first from one address (the
//             attack as it was found), then spread over --idle-addresses addresses;
//             meanwhile one real player connects, logs in and pings.
//   accounts  --creations account creations sent at once, and the real player's login
//             right behind them.
//   slow      --slow connections that pipeline pings and never read an answer, while the
//             paced phase of `pings` runs on the others; the server's memory before and after.
//
// --server runs another build of the server (a comparison with an older one).
//
//   ServerLoad [--scenario pings|idle|accounts|slow] [--server PATH] [--connections N] [--rate PINGS_PER_S]
//              [--seconds S] [--threads T] [--server-threads T] [--scorers N] [--idle N]
//              [--idle-addresses N] [--creations N] [--slow N]

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/online/Protocol.h"
#include "server/ServerDatabase.h"
#include "support/ProtocolClient.h"
#include "support/TestServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// The defaults hold for whatever the command line leaves out. ParseOptions overwrites them and
// main caps Scorers; after that the scenarios only read them.
struct SOptions {
    std::string Scenario;  // empty: all
    std::string Server;    // empty: the server of this build
    int Connections = 1000;
    double Rate = 60000;
    double Seconds = 10;
    int Threads = 4;
    unsigned ServerThreads = 8;
    int Scorers = 200;
    int Idle = 19000;
    int IdleAddresses = 300;
    int Creations = 200;
    int Slow = 200;
};

// Connections from one address at most, below the server's default of 64.
constexpr int PER_ADDRESS = 50;
// The real player's address; the load comes from 127.B.x.y with B of its own per scenario.
const char* const PLAYER_ADDRESS = "127.0.0.2";

// What a connection is waiting for. Under load it has one request open at a time: a ping goes from
// None to Ping and back, while a score goes through Rank and then Row, because two frames answer
// it.
enum class EWait { None, Login, Ping, Rank, Row };

// One client connection with its request state. During a phase exactly one load thread works on
// it, so its fields need no lock. The assembler keeps partial frames between reads and must stay
// with its socket.
struct SConnection {
    int Fd = -1;
    CFrameAssembler Assembler;
    EWait Waiting = EWait::None;
    Clock::time_point SentAt;
    // The time the next request is due in a paced phase. It moves along a fixed schedule and does
    // not depend on when the answer came.
    Clock::time_point NextAt;
    bool Scorer = false;
    int Requests = 0;
};

// The tallies of one load thread. Each thread fills its own, and RunPhase merges them after the
// join, so nothing is shared while the load runs.
struct SPhaseResult {
    std::vector<double> PingMs;
    std::vector<double> ScoreMs;
    uint64_t ScoresSent = 0;
    uint64_t ScoresAnswered = 0;
    uint64_t Errors = 0;
};

// A single send may take only part of the bytes, so this repeats from where the last one stopped.
// False means that the connection failed, possibly after part of the data had gone out.
bool SendAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Loopback address number `index` of block `block`: 127.block.x.y.
std::string SourceAddress(int block, int index) {
    return "127." + std::to_string(block) + "." + std::to_string(index / 250) + "." + std::to_string(index % 250 + 1);
}

// A blocking connect from `from`; -1 on failure.
int ConnectFrom(uint16_t port, const std::string& from) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    // The port is chosen at connect, for this destination: choosing it at bind
    // would search every port in use from that address, which grows with each one.
    int one = 1;
    setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof(one));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof(source)) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    // Without this, a small request could be held back until earlier data is acknowledged, and
    // that delay would show up in the measured round trips.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

// Blocking read of one whole frame (set-up only).
std::vector<uint8_t> ReadFrame(SConnection& c) {
    // Frames already buffered are handed out before the socket is read again, so two answers
    // arriving in one read come out in two calls. An empty result means that the connection closed
    // or failed. The frame is copied, so it does not depend on the assembler's storage.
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
    // The index is stored with the event rather than the descriptor, so an event leads straight to
    // its connection. The starting times are staggered: 250 connections with an interval of 16 ms
    // start 64 microseconds apart instead of all together.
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
    // Call this only when the connection waits for nothing, since it overwrites Waiting and
    // SentAt. On a scorer, requests 5, 10, 15 and so on are scores and the others are pings.
    auto sendNext = [&](SConnection& c, Clock::time_point now) {
        ++c.Requests;
        if (c.Scorer && c.Requests % 5 == 0) {
            SPacketScoreFromClient score(
                static_cast<uint32_t>(Clock::now().time_since_epoch().count() % 1000000),
                static_cast<uint16_t>(1 + c.Requests % 90), "load", 61.5f, static_cast<uint16_t>(c.Requests % 3));
            // One row is asked for, which matches the state machine: it expects one rank and then
            // one row.
            score.RowsWanted = 1;
            if (!SendAll(c.Fd, score.Encode())) ++result.Errors;
            c.Waiting = EWait::Rank;
            ++result.ScoresSent;
        } else {
            if (!SendAll(c.Fd, ping)) ++result.Errors;
            c.Waiting = EWait::Ping;
        }
        // The caller's time is used, and that was taken before the sweep over the connections.
        // Time spent on earlier sends of the same sweep is therefore part of the measured round
        // trip.
        c.SentAt = now;
        // Adding to the due time and not to the present keeps the average rate. With a 16 ms
        // interval, a request due at 100 and sent at 103 is followed by one due at 116. If it is
        // sent only at 190, then 116 lies before 190 - 64 = 126, and the schedule starts again at
        // 190.
        c.NextAt += interval;
        if (c.NextAt < now - interval * 4) c.NextAt = now;  // fell far behind: do not burst
    };
    std::vector<epoll_event> events(256);
    bool draining = false;
    // Answers still on their way at the end get up to ten seconds, so that late ones count as
    // answered and a lost one cannot hold the thread forever.
    auto drainEnd = end + std::chrono::seconds(10);
    while (true) {
        Clock::time_point now = Clock::now();
        if (!draining && now >= end) draining = true;
        // While draining, nothing new is sent; the loop goes on only to collect answers, until no
        // connection waits or the time is up.
        if (draining) {
            bool any = false;
            for (SConnection* c : connections) any = any || c->Waiting != EWait::None;
            if (!any || now >= drainEnd) break;
        } else {
            // This sweep sends the paced requests. In a flat-out phase it also sends the first
            // request of each connection, which is due at once because the interval is zero.
            for (SConnection* c : connections)
                if (c->Waiting == EWait::None && now >= c->NextAt) sendNext(*c, now);
        }
        // The wait is at most 1 ms, so that requests falling due are sent even when no answer
        // comes in to wake the thread.
        int n = epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 1);
        now = Clock::now();
        for (int i = 0; i < n; ++i) {
            SConnection& c = *connections[events[i].data.u64];
            uint8_t buffer[4096];
            // The sockets are blocking, so the flag keeps one of them from stalling the whole
            // thread. One read per event is enough: epoll is level-triggered here and reports a
            // socket again while data is left.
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
            // One read may hold several frames or only part of one. A rank and its row often
            // belong to the same request, so all complete frames are handled before anything new
            // is sent.
            while (c.Assembler.Next(frame, size)) {
                double ms = std::chrono::duration<double, std::milli>(now - c.SentAt).count();
                uint8_t type = frame[0];
                // An answer counts only if it fits what the connection waits for; a frame of
                // another type, or one that nobody asked for, is an error.
                if (c.Waiting == EWait::Ping && type == PACKET_PING_REPLY) {
                    result.PingMs.push_back(ms);
                    c.Waiting = EWait::None;
                } else if (c.Waiting == EWait::Rank && type == PACKET_SCORE_RANK) {
                    // No time is recorded at the rank. SentAt stays as it was, so the score's time
                    // runs until its row arrives.
                    c.Waiting = EWait::Row;
                } else if (c.Waiting == EWait::Row && type == PACKET_HIGH_SCORE_ROW) {
                    result.ScoreMs.push_back(ms);
                    ++result.ScoresAnswered;
                    c.Waiting = EWait::None;
                } else {
                    ++result.Errors;
                }
            }
            // Flat out, the answer itself triggers the next request, so each connection keeps one
            // request open. Paced connections wait for the sweep instead.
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
    // The rate is for all connections together, so each one sends every connections / rate
    // seconds: 1000 connections at 60000 a second give about 16.7 ms. A rate of zero leaves the
    // interval at zero, which RunLoad takes as flat out.
    Clock::duration interval = Clock::duration::zero();
    if (rate > 0)
        interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(connections.size()) / rate));
    // Sized once before any thread starts, because the threads hold references to the elements and
    // growing the vector would move them.
    std::vector<SPhaseResult> results(static_cast<size_t>(options.Threads));
    std::vector<std::thread> threads;
    auto start = Clock::now();
    auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.Seconds));
    for (int t = 0; t < options.Threads; ++t) {
        std::vector<SConnection*> share;
        // Connections are dealt out in turn: with four threads, thread 1 gets 1, 5, 9 and so on.
        // The scorers are the first connections in the list, so this spreads them evenly instead
        // of giving them all to one thread.
        for (size_t i = static_cast<size_t>(t); i < connections.size();
             i += static_cast<size_t>(options.Threads))
            share.push_back(&connections[i]);
        threads.emplace_back(RunLoad, share, end, interval, std::ref(results[static_cast<size_t>(t)]));
    }
    for (auto& t : threads) t.join();
    // Measured after the join, so it includes the time spent draining and can be longer than the
    // requested length.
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

// ---------------------------------------------------------------------------
// The server process

// Resident memory of a process in MiB (VmRSS), and its peak (VmHWM).
std::pair<double, double> MemoryMiB(pid_t pid) {
    // The kernel gives these values in kB, so 51200 becomes 50 MiB. If the process is gone, the
    // file does not open and both values stay 0.
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    double rss = 0, peak = 0;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) rss = std::atof(line.c_str() + 6) / 1024.0;
        if (line.rfind("VmHWM:", 0) == 0) peak = std::atof(line.c_str() + 6) / 1024.0;
    }
    return {rss, peak};
}

// CPU seconds a process has used so far (user and system).
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field is the command name in parentheses, which may itself hold spaces or
    // parentheses, so the split starts after the last one. Skipping ") " makes the first field
    // read number 3, which is why the loop below counts from 3 up to 14 and 15.
    size_t end = text.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    // Both fields count clock ticks. At 100 ticks a second, 250 user and 50 system ticks make 3
    // seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The caller's arguments come first and the thread count is added after them. On failure the
// server's log is printed, so callers only need to give up.
bool StartServer(CTestServer& server, const SOptions& options, std::vector<std::string> extra = {}) {
    if (!options.Server.empty()) server.Executable = options.Server;
    extra.push_back("--threads");
    extra.push_back(std::to_string(options.ServerThreads));
    if (server.Start(extra)) return true;
    std::fprintf(stderr, "the server does not start:\n%s", server.Log().c_str());
    return false;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Sends `packet` on every connection, then reads each one's first answer; true
// when every answer has type `expected`. In waves, so that the hashing queue never fills.
bool AskAll(std::vector<SConnection*> connections, const std::function<std::vector<uint8_t>(size_t)>& packet,
            uint8_t expected, size_t wave = 32) {
    // Each wave is sent whole and then read whole, so at most `wave` requests are open at a time;
    // 100 connections go as 32, 32, 32 and 4. `packet` gets the index in the full list, not in the
    // wave. No connection may have an unread frame on entry, since the first frame read is taken
    // as the answer. A failure returns at once and leaves later answers unread.
    for (size_t start = 0; start < connections.size(); start += wave) {
        size_t end = std::min(connections.size(), start + wave);
        for (size_t i = start; i < end; ++i) SendAll(connections[i]->Fd, packet(i));
        for (size_t i = start; i < end; ++i) {
            std::vector<uint8_t> frame = ReadFrame(*connections[i]);
            if (frame.empty() || frame[0] != expected) return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// The real player: connects from its own address, checks its version, logs in, pings.

struct SPlayer {
    // Set only after the last ping is answered. Until then Error names the step that failed, and
    // the times of later steps stay 0.
    bool Ok = false;
    std::string Error;
    double ConnectMs = 0, VersionMs = 0, LoginMs = 0;
    std::vector<double> PingMs;
};

const char* const PLAYER_NAME = "RealPlayer";
const char* const PLAYER_PASSWORD = "player-pw";

// Must succeed before PlayAsPlayer runs, which logs in with the same name and password. The idle
// and accounts scenarios call it before they put on load, so that creating the account is not part
// of what they measure.
bool CreatePlayer(uint16_t port) {
    CProtocolClient client;
    return client.Connect(port, PLAYER_ADDRESS) &&
           client.Send(SPacketCreateAccount("player@example.org", PLAYER_NAME, PLAYER_PASSWORD)) &&
           client.Expect<SPacketAccountCreated>(10000).has_value();
}

// Times each step on its own, from just before the request to its last expected answer. The first
// failure ends the run with Ok still false, so a stalled server shows up as a failed player and
// not as a missing number.
SPlayer PlayAsPlayer(uint16_t port, int pings) {
    SPlayer p;
    CProtocolClient client;
    Clock::time_point t = Clock::now();
    if (!client.Connect(port, PLAYER_ADDRESS)) {
        p.Error = "cannot connect";
        return p;
    }
    p.ConnectMs = Ms(Clock::now() - t);
    t = Clock::now();
    client.Send(SPacketVersionCheck());
    // The version check has two answers, the status and then the news. Both are read here, so the
    // login's wait starts with nothing left over.
    if (!client.Expect<SPacketServerStatus>(10000) || !client.Expect<SPacketNews>(10000)) {
        p.Error = "version check: " + client.error;
        return p;
    }
    p.VersionMs = Ms(Clock::now() - t);
    t = Clock::now();
    client.Send(SPacketLoginFromClient(PLAYER_NAME, PLAYER_PASSWORD));
    if (!client.Expect<SPacketLoginAccepted>(30000)) {
        p.Error = "login: " + client.error;
        return p;
    }
    p.LoginMs = Ms(Clock::now() - t);
    for (int i = 0; i < pings; ++i) {
        t = Clock::now();
        client.Send(SPacketPingRequest());
        if (!client.Expect<SPacketPingReply>(10000)) {
            p.Error = "ping: " + client.error;
            return p;
        }
        p.PingMs.push_back(Ms(Clock::now() - t));
    }
    p.Ok = true;
    return p;
}

void PrintPlayer(const SPlayer& p) {
    if (!p.Ok) {
        std::printf("  real player: FAILED (%s)\n", p.Error.c_str());
        return;
    }
    // A copy, because Percentile reorders its input and the player is passed as const.
    std::vector<double> pings = p.PingMs;
    std::printf("  real player: connect %.2f ms, version check %.2f ms, login %.1f ms; %zu pings p50 %.3f ms, "
                "p99 %.3f ms, max %.3f ms\n",
                p.ConnectMs, p.VersionMs, p.LoginMs, pings.size(), Percentile(pings, 0.5), Percentile(pings, 0.99),
                Percentile(pings, 1.0));
}

// ---------------------------------------------------------------------------
// Scenarios

// Connections of block `block`, `PER_ADDRESS` to an address, version checked.
bool OpenChecked(std::vector<SConnection>& connections, uint16_t port, int block) {
    // Connection numbers 0 to 49 come from the block's first address, 50 to 99 from the second, so
    // 1000 connections use 20 addresses. All are opened before the first version check is sent.
    for (size_t i = 0; i < connections.size(); ++i) {
        SConnection& c = connections[i];
        c.Assembler = CFrameAssembler();
        c.Fd = ConnectFrom(port, SourceAddress(block, static_cast<int>(i) / PER_ADDRESS));
        if (c.Fd < 0) {
            std::fprintf(stderr, "cannot connect (%s)\n", std::strerror(errno));
            return false;
        }
    }
    std::vector<SConnection*> all;
    // The pointers stay valid only as long as the vector is not resized.
    for (SConnection& c : connections) all.push_back(&c);
    const std::vector<uint8_t> check = SPacketVersionCheck().Encode();
    if (!AskAll(all, [&](size_t) { return check; }, PACKET_SERVER_STATUS, 256)) return false;
    // AskAll read only the status. The news has to be taken off each connection too, or it would
    // be mistaken for the answer to the next request.
    for (SConnection* c : all)
        if (ReadFrame(*c).empty()) return false;  // the news
    return true;
}

// Logs the first `scorers` connections in, four to an account.
bool LogInScorers(std::vector<SConnection>& connections, int scorers) {
    // Rounds up: 200 scorers need 50 accounts and 201 need 51. With no scorers one account is
    // still created, on the first connection.
    int accounts = std::max(1, (scorers + 3) / 4);
    std::vector<SConnection*> creators, players;
    for (int i = 0; i < accounts; ++i) creators.push_back(&connections[static_cast<size_t>(i)]);
    for (int i = 0; i < scorers; ++i) {
        connections[static_cast<size_t>(i)].Scorer = true;
        players.push_back(&connections[static_cast<size_t>(i)]);
    }
    // The accounts are created first, and the logins start only if that worked. Players 0 to 3 use
    // the account load0, 4 to 7 use load1, and so on, which matches the names the creators made.
    return AskAll(creators,
                  [](size_t i) {
                      return SPacketCreateAccount("load@example.org", AccountName(static_cast<int>(i)), "load-pw")
                          .Encode();
                  },
                  PACKET_ACCOUNT_CREATED) &&
           AskAll(players,
                  [](size_t i) {
                      return SPacketLoginFromClient(AccountName(static_cast<int>(i / 4)), "load-pw").Encode();
                  },
                  PACKET_LOGIN_ACCEPTED);
}

bool ScenarioPings(const SOptions& options) {
    std::printf("== pings: %d connections, %d logged in\n", options.Connections, options.Scorers);
    CTestServer server;
    if (!StartServer(server, options)) return false;
    std::vector<SConnection> connections(static_cast<size_t>(options.Connections));
    auto setupStart = Clock::now();
    if (!OpenChecked(connections, server.Port(), 10) || !LogInScorers(connections, options.Scorers)) {
        std::fprintf(stderr, "set-up failed\n");
        return false;
    }
    std::printf("set-up: %.1f s\n", std::chrono::duration<double>(Clock::now() - setupStart).count());
    // Read after the set-up, so the account creations and logins are not charged to the paced
    // phase.
    double cpu = CpuSeconds(server.Pid());
    SPhaseResult paced = RunPhase("paced", connections, options, options.Rate);
    double pacedCpu = CpuSeconds(server.Pid()) - cpu;
    SPhaseResult flat = RunPhase("flat out", connections, options, 0);
    std::printf("  server CPU in the paced phase: %.2f s (%.0f %% of one core)\n", pacedCpu,
                100 * pacedCpu / options.Seconds);
    for (SConnection& c : connections) close(c.Fd);
    // The server is stopped before its database is opened, so the count is taken when it can no
    // longer change.
    server.Stop();

    CServerDatabase db;
    std::string error;
    uint64_t stored = 0;
    // If the database does not open, stored stays 0, and any answered score is then reported as
    // lost.
    if (db.Open(server.Path("server.db"), error)) stored = db.CountScores();
    db.Close();
    uint64_t answered = paced.ScoresAnswered + flat.ScoresAnswered;
    uint64_t sent = paced.ScoresSent + flat.ScoresSent;
    std::printf("scores: %llu sent, %llu answered, %llu in the database after shut-down: %llu lost\n",
                static_cast<unsigned long long>(sent), static_cast<unsigned long long>(answered),
                static_cast<unsigned long long>(stored),
                static_cast<unsigned long long>(answered > stored ? answered - stored : 0));
    // Every score sent must have been answered, and the database must hold at least as many as
    // were answered. The speeds are printed but do not decide the result.
    return answered == sent && stored >= answered;
}

// How many of the connections the server has closed (EOF, after an optional notice).
int ClosedByServer(const std::vector<int>& fds) {
    // Reads away any notice until the end of the stream, an error, or nothing more to read; only
    // the first two count as closed. A closed socket gives the same result on a later call, so the
    // number is a running total and callers subtract the earlier one.
    int closed = 0;
    for (int fd : fds) {
        uint8_t buffer[512];
        while (true) {
            ssize_t n = recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                ++closed;
                break;
            }
            if (n < 0) break;
        }
    }
    return closed;
}

bool ScenarioIdle(const SOptions& options) {
    bool ok = true;
    // Two rounds, each with a new server, so nothing left from the single-address round affects
    // the spread one.
    for (int addresses : {1, options.IdleAddresses}) {
        // Rounded up so that the addresses are enough: 19000 connections over 300 addresses give
        // 64 each, and over one address all 19000.
        int perAddress = (options.Idle + addresses - 1) / addresses;
        std::printf("== idle: %d connections that never send a byte, from %d address%s (%d each)\n", options.Idle,
                    addresses, addresses == 1 ? "" : "es", perAddress);
        CTestServer server;
        if (!StartServer(server, options) || !CreatePlayer(server.Port())) return false;
        double cpu = CpuSeconds(server.Pid());
        std::vector<int> fds;
        int failed = 0;
        Clock::time_point start = Clock::now();
        for (int i = 0; i < options.Idle; ++i) {
            int fd = ConnectFrom(server.Port(), SourceAddress(20, i / perAddress));
            if (fd < 0)
                ++failed;
            else
                fds.push_back(fd);
        }
        Clock::time_point opened = Clock::now();
        std::printf("  opened %zu in %.2f s (%d connects failed)\n", fds.size(),
                    std::chrono::duration<double>(opened - start).count(), failed);
        // The idle connections are still held open here, so this shows what a player gets while
        // they take up the server.
        SPlayer player = PlayAsPlayer(server.Port(), 200);
        PrintPlayer(player);
        // Connecting, version check and login together must stay under one second. The pings must
        // be answered, but their times are only printed. A failure in either round fails the
        // scenario, though the second round still runs.
        ok = ok && player.Ok && player.ConnectMs + player.VersionMs + player.LoginMs < 1000;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        int refused = ClosedByServer(fds);
        auto [rss, peak] = MemoryMiB(server.Pid());
        std::printf("  refused at once: %d; held: %zu; server memory %.0f MiB (peak %.0f MiB)\n", refused,
                    fds.size() - static_cast<size_t>(refused), rss, peak);
        if (fds.size() > static_cast<size_t>(refused)) {
            // The rest go with the handshake time-out (10 s after they opened).
            std::this_thread::sleep_until(opened + std::chrono::seconds(11));
            // ClosedByServer counts the refused ones again, so they are taken off to leave those
            // closed since.
            int closed = ClosedByServer(fds) - refused;
            std::printf("  closed by the handshake time-out: %d of %zu held\n", closed,
                        fds.size() - static_cast<size_t>(refused));
        }
        std::printf("  server CPU: %.2f s; log lines about refusals: %zu\n", CpuSeconds(server.Pid()) - cpu,
                    [&] {
                        std::string log = server.Log();
                        size_t n = 0;
                        for (size_t at = log.find(" refused: "); at != std::string::npos;
                             at = log.find(" refused: ", at + 1))
                            ++n;
                        return n;
                    }());
        for (int fd : fds) close(fd);
        server.Stop();
    }
    return ok;
}

bool ScenarioAccounts(const SOptions& options) {
    std::printf("== accounts: %d account creations at once, and one real login behind them\n", options.Creations);
    CTestServer server;
    if (!StartServer(server, options) || !CreatePlayer(server.Port())) return false;
    std::vector<SConnection> creators(static_cast<size_t>(options.Creations));
    // All sockets are connected before the clock starts, so the measured time covers the requests
    // and answers and not the connecting.
    for (size_t i = 0; i < creators.size(); ++i) {
        creators[i].Fd = ConnectFrom(server.Port(), SourceAddress(30, static_cast<int>(i) / PER_ADDRESS));
        if (creators[i].Fd < 0) return false;
    }
    Clock::time_point start = Clock::now();
    // Nothing is read between the sends, so the requests reach the server as one crowd. The
    // answers wait in the socket buffers until the player is done.
    for (size_t i = 0; i < creators.size(); ++i)
        SendAll(creators[i].Fd,
                SPacketCreateAccount("crowd@example.org", "crowd" + std::to_string(i), "crowd-pw").Encode());
    SPlayer player = PlayAsPlayer(server.Port(), 20);
    int created = 0, busy = 0, other = 0;
    // Each read blocks until that connection has an answer or is closed, so the time after the
    // loop covers the slowest creation, whatever the order of the answers.
    for (SConnection& c : creators) {
        std::vector<uint8_t> frame = ReadFrame(c);
        if (!frame.empty() && frame[0] == PACKET_ACCOUNT_CREATED)
            ++created;
        else if (!frame.empty() && frame[0] == PACKET_ACCOUNT_CREATION_FAILURE)
            ++busy;
        else
            ++other;
        close(c.Fd);
    }
    double all = std::chrono::duration<double>(Clock::now() - start).count();
    PrintPlayer(player);
    std::printf("  creations: %d created, %d refused as busy, %d other; all answered after %.2f s\n", created, busy,
                other, all);
    server.Stop();
    // A creation refused as busy is an acceptable answer under this load. A closed connection or
    // any other type is not, and the player must still get in within a second.
    return player.Ok && player.ConnectMs + player.VersionMs + player.LoginMs < 1000 && other == 0;
}

bool ScenarioSlow(const SOptions& options) {
    std::printf("== slow: %d connections that never read, %d active ones\n", options.Slow, options.Connections);
    CTestServer server;
    if (!StartServer(server, options)) return false;
    std::vector<SConnection> active(static_cast<size_t>(options.Connections));
    std::vector<SConnection> slow(static_cast<size_t>(options.Slow));
    // The two groups use different address blocks, 10 and 40, so they never count towards the same
    // address's connection limit.
    if (!OpenChecked(active, server.Port(), 10) || !OpenChecked(slow, server.Port(), 40)) return false;
    // Taken once all connections are open and checked, so the growth measured later comes from the
    // pings and not from the connections themselves.
    auto before = MemoryMiB(server.Pid());
    // Pipelined pings until neither side takes more: the answers fill the slow
    // readers' buffers, then the server's, then it stops reading them.
    const std::vector<uint8_t> pings = [] {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 1024; ++i) SPacketPingRequest().AppendTo(bytes);
        return bytes;
    }();
    uint64_t sent = 0;
    Clock::time_point until = Clock::now() + std::chrono::seconds(3);
    // Each send returns at once even if a socket is full, so one stuck connection does not hold up
    // the others. When no socket takes anything, the loop pauses briefly instead of spinning, and
    // tries again until the three seconds are over.
    while (Clock::now() < until) {
        bool any = false;
        for (SConnection& c : slow) {
            ssize_t n = send(c.Fd, pings.data(), pings.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<uint64_t>(n);
                any = true;
            }
        }
        if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    auto after = MemoryMiB(server.Pid());
    std::printf("  %llu ping bytes taken from the slow readers (%.0f KiB each); server memory %.0f MiB before, "
                "%.0f MiB after (%.0f KiB per slow reader)\n",
                static_cast<unsigned long long>(sent), static_cast<double>(sent) / 1024.0 / options.Slow,
                before.first, after.first, (after.first - before.first) * 1024.0 / options.Slow);
    double cpu = CpuSeconds(server.Pid());
    // The slow readers stay connected with their answers unread during this phase, so it shows
    // whether they hold up the active connections.
    SPhaseResult paced = RunPhase("paced, beside the slow readers", active, options, options.Rate);
    std::printf("  server CPU in the paced phase: %.2f s (%.0f %% of one core)\n", CpuSeconds(server.Pid()) - cpu,
                100 * (CpuSeconds(server.Pid()) - cpu) / options.Seconds);
    for (SConnection& c : active) close(c.Fd);
    for (SConnection& c : slow) close(c.Fd);
    server.Stop();
    // Only errors on the active connections decide the result; the memory figures are for the
    // reader to judge.
    return paced.Errors == 0;
}

bool ParseOptions(int argc, char** argv, SOptions& o) {
    // Options are read as name and value pairs. A last name without a value is not seen by this
    // loop and is caught by the argument count below.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        // Text that is not a number becomes 0, which the checks at the end refuse for most
        // options. A rate of 0 is let through and makes the paced phase run flat out.
        double v = std::atof(argv[i + 1]);
        if (name == "--scenario")
            o.Scenario = argv[i + 1];
        else if (name == "--server")
            o.Server = argv[i + 1];
        else if (name == "--connections")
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
        else if (name == "--idle")
            o.Idle = static_cast<int>(v);
        else if (name == "--idle-addresses")
            o.IdleAddresses = static_cast<int>(v);
        else if (name == "--creations")
            o.Creations = static_cast<int>(v);
        else if (name == "--slow")
            o.Slow = static_cast<int>(v);
        else
            return false;
    }
    bool known = o.Scenario.empty() || o.Scenario == "pings" || o.Scenario == "idle" || o.Scenario == "accounts" ||
                 o.Scenario == "slow";
    // The program name plus whole pairs gives an odd count: one option makes argc 3. These counts
    // must be positive because the scenarios divide by several of them and index the first
    // connection.
    return (argc % 2) == 1 && known && o.Connections > 0 && o.Threads > 0 && o.Seconds > 0 && o.ServerThreads > 0 &&
           o.Idle > 0 && o.IdleAddresses > 0 && o.Creations > 0 && o.Slow > 0;
}

}  // namespace

int main(int argc, char** argv) {
    SOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: ServerLoad [--scenario pings|idle|accounts|slow] [--server PATH] [--connections N] [--rate PINGS_PER_S] "
                     "[--seconds S] [--threads T] [--server-threads T] [--scorers N] [--idle N] "
                     "[--idle-addresses N] [--creations N] [--slow N]\n");
        return 2;
    }
    // LogInScorers uses scorer numbers as indexes into the connections, so there must not be more
    // scorers than connections.
    options.Scorers = std::min(options.Scorers, options.Connections);
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        // Raises the soft limit on open files to the hard one, since the idle scenario alone holds
        // 19000 sockets by default. It comes before the servers are started, and child processes
        // inherit it.
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    struct SScenario {
        const char* Name;
        bool (*Run)(const SOptions&);
    };
    const SScenario scenarios[] = {
        {"pings", ScenarioPings}, {"idle", ScenarioIdle}, {"accounts", ScenarioAccounts}, {"slow", ScenarioSlow}};
    bool ok = true;
    // A scenario that misses its goals does not stop the later ones. The exit code is 1 if any of
    // them missed and 2 for wrong arguments.
    for (const SScenario& s : scenarios) {
        if (!options.Scenario.empty() && options.Scenario != s.Name) continue;
        bool passed = s.Run(options);
        std::printf("%s: %s\n\n", s.Name, passed ? "goals met" : "GOALS MISSED");
        ok = ok && passed;
    }
    return ok ? 0 : 1;
}
