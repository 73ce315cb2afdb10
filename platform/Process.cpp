/*
 * Starts child programs with posix_spawn, passing an argument array instead of a shell line, and
 * looks up paths and settings from the system. RunProcess reads the child's output through a pipe
 * until it closes, then waits for the exit, with one deadline covering both phases. StartProcess
 * returns at once and leaves the waiting to a detached thread.
 */
#include "platform/Process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

std::string ExecutableFolder() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return "";
    // readlink does not terminate the buffer, so the length it returned is used.
    std::string path(buf, (size_t)n);
    size_t slash = path.rfind('/');
    // The slash is kept: "/opt/game/run" gives "/opt/game/".
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

int RunProcess(const std::string& program, const std::vector<std::string>& args, std::string* output,
               int timeoutMs) {
    // The entries point into the caller's strings, which outlive the spawn call; the closing null
    // marks the end of the list.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output && pipe(fds) == 0) {
        // Output and error share one pipe, so their text arrives mixed in the order written. The
        // child then closes its original pipe ends.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
    }
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the read loop would never see the end of the output.
    if (fds[1] >= 0) close(fds[1]);
    if (rc != 0) {
        if (fds[0] >= 0) close(fds[0]);
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto msLeft = [&] {
        if (timeoutMs <= 0) return -1;  // poll's "no limit"
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        // Clamped at 0 because poll takes a negative time as no limit: 3 ms past the deadline
        // gives 0, not -3.
        return (int)std::max<long long>(0, left.count());
    };
    bool late = false;
    if (fds[0] >= 0) {
        char buf[4096];
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            int ready = poll(&p, 1, msLeft());
            if (ready == 0) {
                late = true;
                break;
            }
            if (ready < 0 && errno == EINTR) continue;
            ssize_t n = ready > 0 ? read(fds[0], buf, sizeof buf) : -1;
            if (n <= 0) break;
            // Past 1 MiB the text is read but dropped, so the child does not block on a full pipe.
            // The size is tested before appending, so the result can exceed the limit by up to
            // 4095 bytes.
            if (output->size() < (1u << 20)) output->append(buf, (size_t)n);
        }
        close(fds[0]);
    }
    int status = 0;
    for (;;) {
        // Closed output does not mean the child has ended, so its exit is awaited separately:
        // blocking without a limit, otherwise by polling every 5 ms.
        pid_t done = late ? 0 : waitpid(pid, &status, timeoutMs > 0 ? WNOHANG : 0);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return -1;
        if (late || (timeoutMs > 0 && msLeft() == 0)) {
            kill(pid, SIGKILL);
            // A killed child still has to be reaped, or it would remain as a zombie.
            waitpid(pid, &status, 0);
            return PROCESS_TIMED_OUT;
        }
        if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal has no exit code. Real codes are 0 to 255, so they cannot collide
    // with the negative results.
    if (!WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool StartProcess(const std::string& program, const std::vector<std::string>& args) {
    if (program.empty()) return false;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The opener may outlive the call (a browser): a thread of its own waits for it.
    std::thread([pid] {
        int status = 0;
        // Reaps the child when it ends; pid is captured by value because the caller's frame is
        // gone by then.
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

std::string DesktopBrowserCommand() {
    const char* value = std::getenv("BROWSER");
    if (!value) return "";
    std::string command = value;
    // "one:two" gives "one"; without a colon the whole value is returned.
    return command.substr(0, command.find(':'));
}
