/*
 * Lays out a throwaway home folder and runs the built game inside it as a forked child. Start
 * points the child's environment, working folder and standard error into the home, so the boxes
 * and errors can be read back from files there. m_Pid is above zero from a successful Start until
 * Wait, Running or the destructor has reaped the child; Wait and Running then keep its result in
 * m_Status. WaitUntilRunning finds out that the game is up by connecting to a socket in the
 * runtime folder.
 */
#include "support/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

}  // namespace

CGameHome::CGameHome() {
    std::random_device random;
    m_Folder = fs::temp_directory_path() /
               ("vortizen-game-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    fs::create_directories(WorkFolder());
    fs::create_directories(m_Folder / "config");
    fs::create_directories(m_Folder / "data");
    fs::create_directories(RuntimeFolder());
    // Owner-only access (0700), which the XDG convention demands of a runtime folder.
    fs::permissions(RuntimeFolder(), fs::perms::owner_all);
    std::error_code ec;
    // What the game writes (the log) goes to folders of its own here.
    for (const auto& entry : fs::directory_iterator(VORTIZEN_DATA_DIR, ec))
        if (entry.path().filename() != "Logs")
            fs::create_symlink(entry.path(), WorkFolder() / entry.path().filename(), ec);
}

CGameHome::~CGameHome() {
    std::error_code ec;
    // Removes the links in the working folder, not the data files they point to.
    fs::remove_all(m_Folder, ec);
}

std::vector<SBoxRecord> CGameHome::Boxes() const {
    std::vector<SBoxRecord> boxes;
    std::ifstream in(m_Folder / "boxes.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::string fields[4];
        std::istringstream parts(line);
        // The split comes before the unescaping, so a tab written as \t inside a text does not end
        // its field. Missing fields stay empty and read as 0 or as empty text.
        for (std::string& f : fields) std::getline(parts, f, '\t');
        SBoxRecord box;
        box.answer = std::atoi(fields[0].c_str());
        box.type = static_cast<uint32_t>(std::strtoul(fields[1].c_str(), nullptr, 0));
        box.caption = Unescape(fields[2]);
        box.text = Unescape(fields[3]);
        boxes.push_back(box);
    }
    return boxes;
}

void CGameHome::UseServerPort(uint16_t port) const {
    fs::path folder = m_Folder / "config" / "Quillfern" / "Vortizen";
    fs::create_directories(folder);
    char line[64];
    // The port as eight hex digits: 8080 becomes dword:00001f90.
    std::snprintf(line, sizeof(line), "\"ServerPort\"=dword:%08x\n", port);
    std::ofstream(folder / "Settings.ini") << "[Global Settings]\n" << line;
}

void CGameProcess::SetEnvironment(const std::string& name, const std::string& value) {
    m_Environment.emplace_back(name, value);
}

CGameProcess::~CGameProcess() {
    if (m_Pid > 0) {
        kill(m_Pid, SIGKILL);
        // Reaps the killed child, so it has ended before the home folder can be removed.
        waitpid(m_Pid, nullptr, 0);
    }
}

bool CGameProcess::Start(const std::vector<std::string>& args) {
    if (m_Pid > 0) return false;
    // Gives each start in this test process an error file of its own.
    static int serial = 0;
    m_ErrorsPath =
        m_Home.Path("stderr-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".txt");
    std::vector<std::string> argv = {VORTIZEN_BUILD_DIR "/Vortizen"};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        int fd = open(m_ErrorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, 2);
        // _exit leaves without running the exit handlers or flushing the stdio buffers copied from
        // the test. Wait reports 126 for a failed chdir and 127 for a failed exec.
        if (chdir(m_Home.WorkFolder().c_str()) != 0) _exit(126);
        setenv("XDG_CONFIG_HOME", m_Home.Path("config").c_str(), 1);
        setenv("XDG_DATA_HOME", m_Home.Path("data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", m_Home.RuntimeFolder().c_str(), 1);
        setenv("VORTIZEN_BOX_RECORD", m_Home.Path("boxes.txt").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Set last, so a test's own values replace the defaults above.
        for (const auto& [name, value] : m_Environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    m_Pid = pid;
    return true;
}

int CGameProcess::Wait(int timeoutMs) {
    if (m_Pid <= 0) return m_Status;
    // Polls every 10 ms, and at least once even with a time-out of 0. On a time-out m_Pid stays
    // set, so the game can still be waited for or signalled.
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        int status;
        if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
            // The system may reuse a reaped id, so it is dropped here to keep Signal and the
            // destructor off another process.
            m_Pid = -1;
            m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return m_Status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

bool CGameProcess::Running() {
    if (m_Pid <= 0) return false;
    int status;
    if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
        m_Pid = -1;
        // Kept because the child can be reaped only once; a later Wait returns this value.
        m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    return true;
}

void CGameProcess::Signal(int signal) {
    if (m_Pid > 0) kill(m_Pid, signal);
}

bool CGameProcess::WaitUntilRunning(int timeoutMs) {
    std::string path = (m_Home.RuntimeFolder() / "VORTIZEN_WIN.sock").string();
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        // Gives up at once when the game has ended, instead of using up the time-out.
        if (!Running()) return false;
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (up) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string CGameProcess::Errors() const {
    std::ifstream in(m_ErrorsPath);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
