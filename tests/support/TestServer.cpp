/*
 * Runs the server as a child process in a temporary folder that lasts as long as the object, not
 * just one run. Start forks, sends the child's standard error to a log file and polls that file
 * for the line naming the port; Stop and Kill end the run and collect the child. They share m_Pid,
 * which is -1 whenever there is no child left to reap, and m_Port, which carries over to the next
 * start.
 */
#include "TestServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

CTestServer::CTestServer() {
    std::string pattern = (fs::temp_directory_path() / "vortizen-server-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data())) m_Folder = buffer.data();
}

CTestServer::~CTestServer() {
    if (Running()) Kill();
    std::error_code ec;
    if (!m_Folder.empty()) fs::remove_all(m_Folder, ec);
}

std::string CTestServer::Log() const {
    std::ifstream in(m_Folder / "server.log", std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void CTestServer::WriteFile(const std::string& name, const std::string& bytes) const {
    fs::path path = m_Folder / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

bool CTestServer::Start(const std::vector<std::string>& extra) {
    if (Running() || m_Folder.empty()) return false;
    // The log is appended to across runs, so only text past this offset is searched; an earlier
    // run's line would otherwise report success before the new child listens.
    size_t logStart = Log().size();
    std::vector<std::string> args = {Executable, "--port", std::to_string(m_Port),
                                     "--threads", "2"};
    if (!DefaultDatabase) {
        args.push_back("--db");
        args.push_back(Path("server.db"));
    }
    std::string dataHome = Path("data");
    args.insert(args.end(), extra.begin(), extra.end());
    std::string log = Path("server.log");
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) dup2(fd, 2);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        if (FileLimitHard) {
            rlimit limit{FileLimitSoft, FileLimitHard};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and unflushed buffers
        // copied from the test process, and the wait loop below sees the exit.
        _exit(127);
    }
    m_Pid = pid;
    const std::regex listening("listening on [0-9.]+:([0-9]+)");
    for (int i = 0; i < 400; ++i) {
        std::string text = Log().substr(logStart);
        std::smatch match;
        if (std::regex_search(text, match, listening)) {
            m_Port = static_cast<uint16_t>(std::stoi(match[1].str()));
            return true;
        }
        int status;
        // A child that has exited is collected here, and m_Pid is cleared at once so that no later
        // signal goes to a reused process number.
        if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
            m_Pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Kill();
    return false;
}

int CTestServer::Stop() {
    if (!Running()) return -1;
    kill(m_Pid, SIGTERM);
    for (int i = 0; i < 400; ++i) {
        int status;
        if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
            m_Pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Kill();
    return -1;
}

void CTestServer::Kill() {
    if (!Running()) return;
    kill(m_Pid, SIGKILL);
    int status;
    waitpid(m_Pid, &status, 0);
    m_Pid = -1;
}
