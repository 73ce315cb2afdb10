#pragma once
// The real Vortizen executable as a child process, for whole-program tests. Each
// CGameHome is one player's machine: a temporary folder holding the settings
// (XDG_CONFIG_HOME), the runtime folder with the instance lock (XDG_RUNTIME_DIR),
// XDG_DATA_HOME, the box record, and a working folder that mirrors build/data
// through links, so files the game writes there (the log) stay in the test's folder.
// Games of one home see each other as running instances. Headless: the offscreen
// video driver and the dummy sound driver.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/Boxes.h"

class CGameHome {
public:
    CGameHome();
    ~CGameHome();  // removes the folder (the games must have ended)
    CGameHome(const CGameHome&) = delete;
    CGameHome& operator=(const CGameHome&) = delete;

    const std::filesystem::path& Folder() const { return m_Folder; }
    std::string Path(const std::string& relative) const { return (m_Folder / relative).string(); }
    std::filesystem::path WorkFolder() const { return m_Folder / "work"; }
    std::filesystem::path RuntimeFolder() const { return m_Folder / "runtime"; }
    // The boxes every game of this home asked for, oldest first.
    std::vector<SBoxRecord> Boxes() const;
    // The settings file with one value: the game server's port.
    void UseServerPort(uint16_t port) const;

private:
    std::filesystem::path m_Folder;
};

class CGameProcess {
public:
    explicit CGameProcess(const CGameHome& home) : m_Home(home) {}
    ~CGameProcess();  // kills a game still running
    CGameProcess(const CGameProcess&) = delete;
    CGameProcess& operator=(const CGameProcess&) = delete;

    // Starts build/Vortizen with the arguments in the home's working folder.
    bool Start(const std::vector<std::string>& args = {});
    // A variable of the game's environment, set over the headless defaults
    // (SDL_VIDEODRIVER=x11 and DISPLAY for a run on a real X display). Before Start.
    void SetEnvironment(const std::string& name, const std::string& value);
    // Waits for the end, at most timeoutMs; the exit code, or -1 on a time-out or a
    // signal. The exit code -1 of the program reads as 255.
    int Wait(int timeoutMs);
    bool Running();
    void Signal(int signal);
    // The running game's process id (-1 once it has ended or before Start).
    pid_t Pid() const { return m_Pid; }
    // Waits (at most timeoutMs) until the game's window answers close requests,
    // which it does from its message loop.
    bool WaitUntilRunning(int timeoutMs);
    // What the game wrote to standard error.
    std::string Errors() const;

private:
    const CGameHome& m_Home;
    pid_t m_Pid = -1;
    int m_Status = -1;
    std::string m_ErrorsPath;
    std::vector<std::pair<std::string, std::string>> m_Environment;
};
