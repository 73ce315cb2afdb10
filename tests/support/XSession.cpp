/*
 * Drives programs on a private X display and reads its pixels back. The constructor starts Xvfb
 * and learns the display number through a pipe; after that the input, window search and capture
 * methods all go through Run, which starts one tool as a child, gathers its output and waits for
 * it. ReadUntil and Reap bound those waits with a steady-clock deadline. When Xvfb did not come
 * up, Run returns -1, so the methods built on it report failure too. The image methods work on the
 * captured copy alone.
 */
#include "support/XSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Reads what the descriptor gives until it closes or the deadline passes.
void ReadUntil(int fd, std::string& out, Clock::time_point deadline, bool stopAtNewline) {
    char buffer[65536];
    for (;;) {
        // The time left is worked out afresh on each pass, so output that trickles in cannot
        // stretch the wait. The check below also keeps a negative value from poll, which would
        // take it as no limit.
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0) return;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, left) <= 0) return;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        out.append(buffer, size_t(n));
        // Xvfb keeps its descriptor open while it runs, so waiting for the end of the stream would
        // use up the whole deadline; the newline marks the number as complete.
        if (stopAtNewline && out.find('\n') != std::string::npos) return;
    }
}

// Waits for the child, killing it at the deadline; its exit code or -1.
int Reap(pid_t pid, Clock::time_point deadline) {
    for (;;) {
        int status;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0) return -1;
        if (Clock::now() > deadline) {
            // SIGKILL cannot be caught, so the blocking wait that follows is short, and it leaves
            // no zombie behind.
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The pointers borrow the strings' own storage: argv must stay alive and unchanged until exec. The
// closing null is what exec needs to find the end of the list.
std::vector<char*> Raw(std::vector<std::string>& argv) {
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    return raw;
}

}  // namespace

int SXImage::Brightest(int left, int top, int right, int bottom) const {
    int best = 0;
    // Only the part of the rectangle inside the image is visited, which keeps At within the
    // buffer; a rectangle wholly outside gives 0.
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
            const uint8_t* p = At(x, y);
            best = std::max({best, int(p[0]), int(p[1]), int(p[2])});
        }
    return best;
}

int SXImage::CountBrighter(int left, int top, int right, int bottom, int level) const {
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
            const uint8_t* p = At(x, y);
            // A pixel counts once however many channels pass, and a channel equal to level does
            // not pass.
            count += std::max({p[0], p[1], p[2]}) > level;
        }
    return count;
}

double SXImage::Changed(const SXImage& other, int left, int top, int right, int bottom, int tolerance) const {
    // Images of different sizes cannot be compared pixel by pixel, so they count as wholly
    // changed.
    if (other.width != width || other.height != height) return 1.0;
    size_t changed = 0, all = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
            const uint8_t *a = At(x, y), *b = other.At(x, y);
            ++all;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a[c]) - int(b[c])) > tolerance) {
                    ++changed;
                    break;
                }
        }
    // The share is of the pixels visited, not of the rectangle asked for: if clamping leaves 50
    // pixels and 5 differ, the result is 0.1. An empty area gives 0 instead of a division by zero.
    return all ? double(changed) / double(all) : 0.0;
}

CXDisplay::CXDisplay(int width, int height) : m_Width(width), m_Height(height) {
    int fds[2];
    // Close-on-exec keeps the pipe out of programs started later. The child hands Xvfb a copy made
    // by dup, which does not inherit that flag and so survives exec.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (pid == 0) {
        // Xvfb writes the display number it took to the descriptor it is given.
        int fd = dup(fds[1]);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(fd), "-screen", "0",
                                         std::to_string(width) + "x" + std::to_string(height) + "x24",
                                         "-nolisten", "tcp", "-noreset"};
        std::vector<char*> raw = Raw(argv);
        execvp(raw[0], raw.data());
        _exit(127);
    }
    // With the parent's write end closed, the read ends as soon as a failing Xvfb exits; left
    // open, it would hold the pipe open until the deadline.
    close(fds[1]);
    m_Pid = pid;
    std::string number;
    ReadUntil(fds[0], number, Clock::now() + std::chrono::seconds(20), true);
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    // Nothing but digits is accepted as a display number. Otherwise the child is killed and
    // reaped, and m_Pid goes back to -1 so that Ok is false and the destructor has nothing to
    // stop.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        kill(m_Pid, SIGKILL);
        waitpid(m_Pid, nullptr, 0);
        m_Pid = -1;
        return;
    }
    m_Name = ":" + number;
}

CXDisplay::~CXDisplay() {
    if (m_Pid <= 0) return;
    kill(m_Pid, SIGTERM);
    if (Reap(m_Pid, Clock::now() + std::chrono::seconds(5)) == -1) waitpid(m_Pid, nullptr, WNOHANG);
}

int CXDisplay::Run(const std::vector<std::string>& args, std::string* output, int timeoutMs) const {
    if (!Ok() || args.empty()) return -1;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        // The copy on descriptor 1 lacks the close-on-exec flag, so the program keeps it as
        // standard output while the original pipe ends close.
        dup2(fds[1], 1);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        setenv("DISPLAY", m_Name.c_str(), 1);
        std::vector<std::string> argv = args;
        std::vector<char*> raw = Raw(argv);
        execvp(raw[0], raw.data());
        _exit(127);
    }
    close(fds[1]);
    // One deadline covers both reading and exit. A program that closes its output early but runs
    // on is still killed by Reap when the time is up, and what it wrote is handed over even then.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string out;
    ReadUntil(fds[0], out, deadline, false);
    close(fds[0]);
    int code = Reap(pid, deadline);
    if (output) *output = std::move(out);
    return code;
}

unsigned long CXDisplay::WaitForWindow(const std::string& name, int timeoutMs) const {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        std::string out;
        // xdotool takes the name as a regular expression; the anchors keep a longer title that
        // merely contains it from matching.
        if (Run({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}, &out, 5000) == 0) {
            // The output has one window number per line, and strtoul stops at the first newline,
            // so the first match is taken. Zero means no number was read, and the search goes on.
            unsigned long id = std::strtoul(out.c_str(), nullptr, 10);
            if (id) return id;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

bool CXDisplay::Focus(unsigned long window) const {
    return Run({"xdotool", "windowfocus", "--sync", std::to_string(window)}) == 0;
}

bool CXDisplay::Key(const std::string& keysym, int holdMs) const {
    // Held like a person's key press: the game reads the keyboard's state once a
    // frame, and a press shorter than a frame (a busy machine's frames are long)
    // would fall between two readings. Shorter than the X server's key repeat.
    if (Run({"xdotool", "keydown", keysym}) != 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    return Run({"xdotool", "keyup", keysym}) == 0;
}

bool CXDisplay::Type(const std::string& text, int delayMs) const {
    return Run({"xdotool", "type", "--delay", std::to_string(delayMs), text}) == 0;
}

bool CXDisplay::MoveMouse(int x, int y) const {
    // --sync waits for the pointer to move, which it never does when it is
    // there already (xdotool then hangs for seconds): a second click at one place.
    std::string where;
    // The position 0 makes rfind test only the start of the output. For (10, 2) that start must be
    // "X=10", newline, "Y=2", newline; the last newline keeps Y=2 from matching Y=20.
    if (Run({"xdotool", "getmouselocation", "--shell"}, &where) == 0 &&
        where.rfind("X=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\n", 0) == 0)
        return true;
    return Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}) == 0;
}

bool CXDisplay::Click(int x, int y, int button, int holdMs) const {
    if (!MoveMouse(x, y)) return false;
    // A person's click: the pointer rests a moment, the button goes down, then up.
    // The game reads the buttons' state once a frame, as it reads the keys'.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    if (Run({"xdotool", "mousedown", std::to_string(button)}) != 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    return Run({"xdotool", "mouseup", std::to_string(button)}) == 0;
}

SXImage CXDisplay::Capture() const {
    SXImage image;
    std::string bytes;
    if (Run({"import", "-window", "root", "-depth", "8", "rgb:-"}, &bytes) != 0) return image;
    // Raw RGB has three bytes a pixel, so 1024 x 768 needs exactly 2359296 bytes. Any other size
    // gives an empty image, as At relies on width and height agreeing with the buffer.
    if (bytes.size() != size_t(m_Width) * m_Height * 3) return image;
    image.width = m_Width;
    image.height = m_Height;
    image.rgb.assign(bytes.begin(), bytes.end());
    return image;
}

bool CXDisplay::Screenshot(const std::string& name) const {
    std::filesystem::path folder = std::filesystem::path(VORTIZEN_BUILD_DIR) / "screenshots";
    std::error_code ec;
    // An error here is not reported by itself; import then cannot write the file, and its exit
    // code makes the result false.
    std::filesystem::create_directories(folder, ec);
    return Run({"import", "-window", "root", (folder / (name + ".png")).string()}) == 0;
}
