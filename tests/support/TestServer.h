#pragma once
// The real vortizen-server as a child process on loopback, for whole-program
// tests: its own temporary folder (database, log, news, pushed files), any free
// port (read from its log line), stopped by SIGTERM or killed by SIGKILL.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CTestServer {
public:
    CTestServer();   // makes the folder; the server is not started yet
    ~CTestServer();  // kills a running server and removes the folder
    CTestServer(const CTestServer&) = delete;
    CTestServer& operator=(const CTestServer&) = delete;

    // Starts build/vortizen-server --port P --threads 2 --db Folder/server.db plus
    // `extra` (which may give --threads again), and
    // waits (at most 20 s) until it listens. P is the last port (0 the first time),
    // so a restarted server keeps its port. False when it does not come up.
    bool Start(const std::vector<std::string>& extra = {});
    // SIGTERM and wait (at most 20 s); the exit status (-1 on a time-out or signal).
    int Stop();
    // SIGKILL and reap.
    void Kill();

    // The program started (another build of the server, for comparisons).
    std::string Executable = VORTIZEN_BUILD_DIR "/vortizen-server";
    // When set (non-zero), the child's open-file limits (soft, hard).
    unsigned long FileLimitSoft = 0, FileLimitHard = 0;
    // When set, no --db is given: the server takes its default under XDG_DATA_HOME,
    // which the child gets as Folder/data.
    bool DefaultDatabase = false;

    uint16_t Port() const { return m_Port; }
    bool Running() const { return m_Pid > 0; }
    pid_t Pid() const { return m_Pid; }
    const std::filesystem::path& Folder() const { return m_Folder; }
    std::string Path(const std::string& name) const { return (m_Folder / name).string(); }
    // Everything the server has logged so far (all its runs).
    std::string Log() const;
    void WriteFile(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path m_Folder;
    pid_t m_Pid = -1;
    uint16_t m_Port = 0;
};
