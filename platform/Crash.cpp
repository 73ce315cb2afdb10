/*
 * Turns a fatal signal or a caught exception into a text dump in the working folder. On a signal,
 * OnCrash claims the crash for its thread, names the file from the clock, writes the dump, may
 * start a second process for the box, and exits. WriteCrashDumpFile sends an exception's reason
 * through the same writer and returns to its caller. InstallCrashHandlers does ahead of time what
 * the handler cannot do: it finds the executable, maps the alternate stack and loads the unwinder.
 */
#include "platform/Crash.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

// Everything on the signal path writes through plain buffers and system calls:
// no allocation, no stdio, since the crashed code may hold their locks.

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kAltStackSize = 1 << 18;

// The box process's command line, prepared outside any handler.
char g_executable[4096];
char g_boxSwitch[64];
std::atomic<bool> g_boxWanted{false};
// Kernel id of the first thread to crash, 0 while none has; it is never reset, because the process
// ends after the claim.
std::atomic<long> g_crashingThread{0};
bool g_installed = false;
void* g_altStack = nullptr;

// A fixed buffer written to a file descriptor.
struct Out {
    int fd;
    char buf[2048];
    size_t n = 0;

    explicit Out(int f) : fd(f) {}
    ~Out() { Flush(); }
    // A single write may take only part of the buffer, so the loop resumes at done. After an
    // error, or with a negative descriptor, the remaining bytes are dropped.
    void Flush() {
        size_t done = 0;
        while (fd >= 0 && done < n) {
            ssize_t w = ::write(fd, buf + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
        n = 0;
    }
    void Char(char c) {
        if (n == sizeof buf) Flush();
        buf[n++] = c;
    }
    void Str(const char* s) {
        while (s && *s) Char(*s++);
    }
    void Dec(int64_t v, int width = 0) {
        char t[24];
        int i = 0;
        bool neg = v < 0;
        // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude no
        // int64_t can hold.
        uint64_t u = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        // Digits are gathered lowest first and printed backwards: Dec(7, 2) stores '7' then '0'
        // and prints 07. The width must stay within the 24 bytes of t.
        do {
            t[i++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        while (i < width) t[i++] = '0';
        if (neg) Char('-');
        while (i) Char(t[--i]);
    }
    void Hex(uint64_t v) {
        Str("0x");
        for (int s = 60; s >= 0; s -= 4) Char("0123456789abcdef"[(v >> s) & 0xF]);
    }
};

// UTC calendar fields of a moment, without the C library's (locking) time zone code.
struct Civil {
    int64_t year;
    int month, day, hour, minute, second;
};

// Counts days from 1 March of year 0, which puts the leap day at the end of a year. For t = 0, z
// is 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, which gives 1 January 1970.
Civil ToCivil(int64_t t) {
    int64_t days = t / 86400, secs = t % 86400;
    // Division truncates towards zero, so t = -1 gives day 0 and -1 seconds; this makes it day -1
    // and 86399 seconds.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    Civil c;
    c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so their calendar year is one higher.
    c.year = yoe + era * 400 + (c.month <= 2 ? 1 : 0);
    c.hour = static_cast<int>(secs / 3600);
    c.minute = static_cast<int>(secs / 60 % 60);
    c.second = static_cast<int>(secs % 60);
    return c;
}

// "CrashDump MM-DD-YYYY HH-MM-SS.dmp" into a buffer of at least 64 bytes.
void FormatName(int64_t t, char* name) {
    Civil c = ToCivil(t);
    // Reuses Out's formatting for memory: text gathers in buf and reaches name only when m is
    // destroyed at the end. It has to fit in buf, since a Flush with descriptor -1 discards it.
    struct Mem : Out {
        char* dst;
        explicit Mem(char* d) : Out(-1), dst(d) {}
        ~Mem() {
            std::memcpy(dst, buf, n);
            dst[n] = 0;
            n = 0;
        }
    } m(name);
    m.Str("CrashDump ");
    m.Dec(c.month, 2);
    m.Char('-');
    m.Dec(c.day, 2);
    m.Char('-');
    m.Dec(c.year, 4);
    m.Char(' ');
    m.Dec(c.hour, 2);
    m.Char('-');
    m.Dec(c.minute, 2);
    m.Char('-');
    m.Dec(c.second, 2);
    m.Str(".dmp");
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
    }
}

void WriteRegisters(Out& o, const ucontext_t* uc) {
    o.Str("Registers:\n");
    if (!uc) {
        o.Str("  (none)\n");
        return;
    }
#if defined(__x86_64__)
    // Listed in the order of glibc's gregs indices, so a name's position selects its value.
    static const char* const names[] = {"r8",  "r9",  "r10",    "r11", "r12",    "r13",     "r14", "r15",
                                        "rdi", "rsi", "rbp",    "rbx", "rdx",    "rax",     "rcx", "rsp",
                                        "rip", "efl", "csgsfs", "err", "trapno", "oldmask", "cr2"};
    for (int i = 0; i < NGREG && i < static_cast<int>(sizeof names / sizeof names[0]); ++i) {
        o.Str("  ");
        o.Str(names[i]);
        o.Str(" = ");
        o.Hex(static_cast<uint64_t>(uc->uc_mcontext.gregs[i]));
        o.Char('\n');
    }
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i) {
        o.Str("  x");
        o.Dec(i);
        o.Str(" = ");
        o.Hex(uc->uc_mcontext.regs[i]);
        o.Char('\n');
    }
    o.Str("  sp = ");
    o.Hex(uc->uc_mcontext.sp);
    o.Str("\n  pc = ");
    o.Hex(uc->uc_mcontext.pc);
    o.Char('\n');
#else
    o.Str("  (not recorded on this machine)\n");
#endif
}

void CopyMemoryMap(Out& o) {
    o.Str("Memory map:\n");
    o.Flush();
    int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) return;
    char chunk[4096];
    ssize_t r;
    while ((r = ::read(maps, chunk, sizeof chunk)) > 0) {
        ssize_t done = 0;
        while (done < r) {
            ssize_t w = ::write(o.fd, chunk + done, static_cast<size_t>(r - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += w;
        }
    }
    ::close(maps);
}

// The dump itself. sig 0: a caught exception with its reason.
bool WriteDump(const char* name, int sig, const siginfo_t* info, const ucontext_t* uc, const char* reason) {
    int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    {
        // The inner block destroys o, and with it flushes any rest, before the descriptor is
        // synced and closed.
        Out o(fd);
        o.Str("Vortizen crash dump\n");
        if (sig) {
            o.Str("Signal: ");
            o.Dec(sig);
            o.Str(" (");
            o.Str(SignalName(sig));
            o.Str(")");
            if (info) {
                o.Str(" code ");
                o.Dec(info->si_code);
                o.Str(" address ");
                o.Hex(reinterpret_cast<uintptr_t>(info->si_addr));
                // si_pid means something only for signals sent by a process; a fault uses the same
                // storage for its address.
                if (info->si_code == SI_USER || info->si_code == SI_TKILL) {
                    o.Str(" sent by process ");
                    o.Dec(info->si_pid);
                }
            }
            o.Char('\n');
        } else {
            o.Str("Exception: ");
            o.Str(reason ? reason : "unknown");
            o.Char('\n');
        }
        o.Str("Process: ");
        o.Dec(::getpid());
        o.Str("  Thread: ");
        o.Dec(::syscall(SYS_gettid));
        o.Char('\n');
        WriteRegisters(o, uc);
        o.Str("Backtrace:\n");
        // backtrace_symbols_fd writes to fd itself, so the buffered text has to go out first;
        // unlike backtrace_symbols it does not allocate.
        o.Flush();
        void* frames[64];
        int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        CopyMemoryMap(o);
    }
    ::fsync(fd);
    ::close(fd);
    return true;
}

// Starts "<executable> <switch> <dump name>" with what async-signal-safe calls allow:
// _Fork runs no fork handlers (which take the heap's lock), the child clears the
// blocked signals the handler runs with and executes at once.
void StartBoxProcess(char* dumpName) {
    if (!g_boxWanted.load() || !g_executable[0]) return;
    pid_t child = ::_Fork();
    if (child != 0) return;
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Before execve, a fault in the child would otherwise enter OnCrash, find the parent's thread
    // id in g_crashingThread and pause forever.
    struct sigaction dflt {};
    dflt.sa_handler = SIG_DFL;
    for (int s : kSignals) ::sigaction(s, &dflt, nullptr);
    char* argv[] = {g_executable, g_boxSwitch, dumpName, nullptr};
    ::execve(g_executable, argv, environ);
    ::_exit(1);
}

void OnCrash(int sig, siginfo_t* info, void* context) {
    long self = ::syscall(SYS_gettid);
    long expected = 0;
    // On failure the exchange stores the claiming thread's id in expected, which tells a nested
    // crash from one on another thread.
    if (!g_crashingThread.compare_exchange_strong(expected, self)) {
        // A crash inside the handler (or the box) ends it; another thread crashing
        // meanwhile waits for the first one to finish.
        if (expected == self) ::_exit(1);
        for (;;) ::pause();
    }
    char name[64];
    FormatName(static_cast<int64_t>(::time(nullptr)), name);
    WriteDump(name, sig, info, static_cast<const ucontext_t*>(context), nullptr);
    StartBoxProcess(name);
    ::_exit(1);
}

}  // namespace

std::string CrashDumpName(int64_t unixSeconds) {
    char name[64];
    FormatName(unixSeconds, name);
    return name;
}

std::string WriteCrashDumpFile(const char* reason) {
    char name[64];
    FormatName(static_cast<int64_t>(::time(nullptr)), name);
    ucontext_t uc;
    bool haveContext = ::getcontext(&uc) == 0;
    if (!WriteDump(name, 0, nullptr, haveContext ? &uc : nullptr, reason ? reason : "unknown exception"))
        return {};
    return name;
}

void InstallCrashHandlers(const char* boxSwitch) {
    // The switch and its terminator must fit in 64 bytes; a longer one counts as no box.
    bool wanted = boxSwitch && *boxSwitch && std::strlen(boxSwitch) < sizeof g_boxSwitch;
    // Off while the strings change, so a crash in between starts no process with a half-written
    // command line.
    g_boxWanted = false;
    if (wanted) {
        std::memcpy(g_boxSwitch, boxSwitch, std::strlen(boxSwitch) + 1);
        if (!g_executable[0]) {
            ssize_t n = ::readlink("/proc/self/exe", g_executable, sizeof g_executable - 1);
            // readlink adds no terminator; on failure the string stays empty, which keeps the box
            // off.
            g_executable[n > 0 ? n : 0] = 0;
        }
        g_boxWanted = g_executable[0] != 0;
    }
    if (g_installed) return;
    // Loads the unwinder now, outside any signal handler.
    void* warm[4];
    ::backtrace(warm, 4);
    // The mapping survives RemoveCrashHandlers and is reused by a later install.
    if (!g_altStack) {
        void* p = ::mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) g_altStack = p;
    }
    if (g_altStack) {
        stack_t ss{};
        ss.ss_sp = g_altStack;
        ss.ss_size = kAltStackSize;
        ::sigaltstack(&ss, nullptr);
    }
    struct sigaction sa {};
    sa.sa_sigaction = OnCrash;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Other signals can still arrive during the handler; a second crash there is ended by
    // OnCrash's thread id test.
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals) ::sigaction(s, &sa, nullptr);
    g_installed = true;
}

void RemoveCrashHandlers() {
    if (!g_installed) return;
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    for (int s : kSignals) ::sigaction(s, &sa, nullptr);
    g_installed = false;
}
