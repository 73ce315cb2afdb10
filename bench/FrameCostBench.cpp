// FrameCost: what a frame of the real program costs, at its full 60 frames a
// second, against the floor of presenting frames at all.
//
// Every scenario is a whole process in one virtual X server (Xvfb, 1024 x 768
// windows on a 1280 x 1024 screen, software OpenGL), in a fresh home of its own
// (settings, runtime and data folders; the working folder links build/data). After
// it has settled, the benchmark reads, over the measured seconds:
//   cpu_per_s      CPU seconds (all threads, user and system) per second of wall time
//   x_floor        cpu_per_s divided by the floor's, measured in the same run
//   frames_per_s   frames presented, counted from the window's damage events
//                  (a slower frame rate is not a cheaper frame)
//   first_frame_s  from the start of the process to its window showing, which the
//                  engine does right after presenting its first frame
//   rss_MB         resident memory at the end
// FRAMECOST_SECONDS (default 10) and FRAMECOST_SETTLE (default 3) set the times.
// FRAMECOST_BASE names a second build folder (an older checkout's build/, say):
// every scenario but the floor program's and the played row then runs from it too, as
// "<name>/base", for an A/B in the same run (--benchmark_repetitions and
// --benchmark_enable_random_interleaving spread the two over the run's load).
//
// A scenario is one row of kScenarios: the program (built into the build folder),
// its arguments and the RenderFlags its settings file holds (-1: no settings file,
// so the program's defaults). The floor row comes first; every ratio is against it.
// A row marked `played` is the real game as a player reaches its play screen: on a
// virtual X server of the player's own (tests/support's CPlayerSession), offline,
// the "Connection Error" box's Play Offline, Arcade, Fire; then, while its frames
// are counted, the player steers to and fro and fires, as a person plays.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/frontend/GUIHighScores.h"
#include "support/FrontDoorSteps.h"
#include "support/PlayerSession.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct SScenario {
    const char* name;
    const char* program;  // in the build folder
    std::vector<std::string> args;
    int renderFlags;  // -1: the program's defaults
    bool floor;
    bool played = false;  // reached and played by a person (CPlayerSession)
    // The row's own settle and measured seconds (0: FRAMECOST_SETTLE, FRAMECOST_SECONDS).
    double settle = 0, seconds = 0;
};

const SScenario kScenarios[] = {
    {"Floor", "FrameFloor", {}, -1, true},
    // The floor with one movie-sized textured quad: the least the first screen costs.
    {"FloorQuad", "FrameFloor", {"--quad"}, -1, false},
    // The floor with the post effects' final pass over the window: the least the
    // menus and play with post effects on cost.
    {"FloorLook", "FrameFloor", {"--look"}, -1, false},
    // The program's first screen, with default settings (post effects on): the
    // intro movie (7 s), then the main menu.
    {"FirstScreen", "Vortizen", {}, -1, false, false, 0.5, 6},
    {"MainMenu", "Vortizen", {}, -1, false, false, 9, 0},
    // A scripted game on the play screen (bench/FramePlay.cpp), post effects on and off.
    {"Play", "FramePlay", {}, 7, false},
    {"PlayPostOff", "FramePlay", {}, 1, false},
    // The real game's play screen, an Arcade game played offline, default settings.
    {"Arcade", "Vortizen", {}, -1, false, true},
};

double EnvSeconds(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && std::atof(v) > 0 ? std::atof(v) : fallback;
}

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// One Xvfb for the whole run, on a display it picks itself.
class CVirtualDisplay {
public:
    ~CVirtualDisplay() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Name() {
        if (m_started) return m_name;
        m_started = true;
        int fds[2];
        if (pipe(fds) != 0) return m_name;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) m_name = ":" + number;
        return m_name;
    }

private:
    bool m_started = false;
    pid_t m_pid = -1;
    std::string m_name;
};

CVirtualDisplay g_display;

// User and system CPU seconds of a process, all its threads.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t end = text.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream rest(text.substr(end + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double ResidentMegabytes(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

// A player's machine for one run: settings, runtime and data folders, and a
// working folder of links to build/data (so what the program writes stays here).
fs::path MakeHome(int renderFlags, const fs::path& build) {
    char pattern[] = "/tmp/framecost-XXXXXX";
    fs::path home = mkdtemp(pattern);
    for (const char* d : {"config", "runtime", "data", "work"}) fs::create_directories(home / d);
    chmod((home / "runtime").c_str(), 0700);
    for (const auto& entry : fs::directory_iterator(build / "data"))
        fs::create_symlink(entry.path(), home / "work" / entry.path().filename());
    if (renderFlags >= 0) {
        fs::path folder = home / "config" / "Quillfern" / "Vortizen";
        fs::create_directories(folder);
        char dword[16];
        std::snprintf(dword, sizeof dword, "%08x", renderFlags);
        std::ofstream(folder / "Settings.ini")
            << "[Global Settings]\n\"RenderFlags\"=dword:" << dword << "\n";
    }
    return home;
}

pid_t Spawn(const SScenario& s, const fs::path& build, const fs::path& home, const std::string& display) {
    const std::string program = (build / s.program).string();
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir((home / "work").c_str()) != 0) _exit(127);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : s.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(50000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

struct SResult {
    std::string error;
    double cpuPerSecond = 0, framesPerSecond = 0, firstFrameSeconds = 0, residentMegabytes = 0;
};

// A person at the game, for a `played` row: the game started offline on a
// display of its own and brought to Arcade play. Null, with the reason in
// `error`, when a step fails.
std::unique_ptr<CPlayerSession> ReachArcadePlay(std::string& error, double& windowSeconds) {
    auto session = std::make_unique<CPlayerSession>();
    const auto start = Clock::now();
    if (!session->Start(false)) error = session->Why();
    windowSeconds = Since(start);
    if (error.empty() && !PlayOfflineToMainMenu(*session)) error = "no main menu after Play Offline";
    if (error.empty() && !StartArcadeGame(*session)) error = "no Arcade game after Fire";
    if (!error.empty()) return nullptr;
    return session;
}

// Still in play: the offline table's box (the last ship lost) does not show.
bool StillPlaying(CPlayerSession& session) {
    const FRECT box = HighScoresLayout(CPlayerSession::WIDTH, CPlayerSession::HEIGHT).messageBox;
    SXImage frame = session.Display().Capture();
    return !frame.Empty() && !FramedBoxShown(frame, box, SCREEN_THEME);
}

SResult RunScenario(const SScenario& s, const fs::path& build, double settle, double seconds) {
    SResult r;
    std::unique_ptr<CPlayerSession> player;
    double windowSeconds = 0;  // a player's game: its window came before play was reached
    if (s.played && !(player = ReachArcadePlay(r.error, windowSeconds))) return r;
    const std::string& display = player ? player->Display().Name() : g_display.Name();
    if (display.empty()) return {"no virtual X server (Xvfb) could be started"};
    // The measured window goes away with its program; what X then reports is moot.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return {"cannot open " + display};
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(x, &damageEvent, &damageError)) {
        XCloseDisplay(x);
        return {"the X server has no damage extension"};
    }
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, False);

    fs::path home = MakeHome(s.renderFlags, build);
    const auto start = Clock::now();
    pid_t pid = player ? player->Game().Pid() : Spawn(s, build, home, display);
    Damage damage =
        player ? XDamageCreate(x, player->Display().WaitForWindow("Vortizen"), XDamageReportNonEmpty) : 0;
    std::atomic<bool> playing{bool(player)};
    std::thread person;
    if (player)
        person = std::thread([&] {
            for (int turn = 0; playing; ++turn) {
                if (turn % 3 == 0) player->Key(turn % 6 == 0 ? "Left" : "Right");
                player->Key("space");
            }
        });
    long frames = 0;
    bool counting = false;
    double cpuAtStart = 0;
    Clock::time_point measureStart;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            r.error = std::string(s.program) + " ended early";
            pid = -1;
            break;
        }
        while (XPending(x)) {
            XEvent e;
            XNextEvent(x, &e);
            if (e.type == MapNotify && !damage) {
                r.firstFrameSeconds = Since(start);
                damage = XDamageCreate(x, e.xmap.window, XDamageReportNonEmpty);
            } else if (e.type == damageEvent + XDamageNotify) {
                if (counting) ++frames;
                XDamageSubtract(x, reinterpret_cast<XDamageNotifyEvent*>(&e)->damage, None, None);
            }
        }
        const double elapsed = Since(start);
        if (!damage && elapsed > 30) {
            r.error = std::string(s.program) + " showed no window in 30 s";
            break;
        }
        if (damage && !counting && elapsed >= r.firstFrameSeconds + settle) {
            counting = true;
            measureStart = Clock::now();
            cpuAtStart = ProcessCpuSeconds(pid);
        }
        if (counting && Since(measureStart) >= seconds) {
            const double wall = Since(measureStart);
            r.cpuPerSecond = (ProcessCpuSeconds(pid) - cpuAtStart) / wall;
            r.framesPerSecond = double(frames) / wall;
            r.residentMegabytes = ResidentMegabytes(pid);
            break;
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(x), &fds);
        timeval wait{0, 5000};
        select(ConnectionNumber(x) + 1, &fds, nullptr, nullptr, &wait);
    }
    if (player) {
        playing = false;
        person.join();
        if (r.error.empty() && !StillPlaying(*player)) r.error = "the game ended before the measurement did";
        r.firstFrameSeconds = windowSeconds;
    } else if (pid > 0) {
        Stop(pid);
    }
    XCloseDisplay(x);  // frees the damage object, unless the window took it along
    std::error_code ec;
    fs::remove_all(home, ec);
    return r;
}

double g_floorCpu = 0;

void FrameCost(benchmark::State& state, const SScenario* s, const fs::path& build) {
    const double settle = s->settle > 0 ? s->settle : EnvSeconds("FRAMECOST_SETTLE", 3);
    const double seconds = s->seconds > 0 ? s->seconds : EnvSeconds("FRAMECOST_SECONDS", 10);
    if (!s->floor && g_floorCpu <= 0)
        g_floorCpu = RunScenario(kScenarios[0], VORTIZEN_BUILD_DIR, EnvSeconds("FRAMECOST_SETTLE", 3),
                                 EnvSeconds("FRAMECOST_SECONDS", 10))
                         .cpuPerSecond;
    SResult r;
    for (auto _ : state) {
        r = RunScenario(*s, build, settle, seconds);
        state.SetIterationTime(seconds);
    }
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    if (s->floor) g_floorCpu = r.cpuPerSecond;
    state.counters["cpu_per_s"] = r.cpuPerSecond;
    if (g_floorCpu > 0) state.counters["x_floor"] = r.cpuPerSecond / g_floorCpu;
    state.counters["frames_per_s"] = r.framesPerSecond;
    state.counters["first_frame_s"] = r.firstFrameSeconds;
    state.counters["rss_MB"] = r.residentMegabytes;
}

const int g_registered = [] {
    const char* base = std::getenv("FRAMECOST_BASE");
    for (const SScenario& s : kScenarios)
        for (bool fromBase : {false, true}) {
            // A played row plays this build's game only (the player starts build/Vortizen);
            // the floor program's rows measure the machine, not the build.
            if (fromBase && (!base || !*base || s.played || std::string(s.program) == "FrameFloor")) continue;
            const fs::path build = fromBase ? fs::path(base) : fs::path(VORTIZEN_BUILD_DIR);
            const std::string name = std::string("FrameCost/") + s.name + (fromBase ? "/base" : "");
            benchmark::RegisterBenchmark(name.c_str(), FrameCost, &s, build)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
        }
    return 0;
}();

}  // namespace
