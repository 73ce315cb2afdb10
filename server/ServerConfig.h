#pragma once
// The game server's settings, from its command line.

#include <cstdint>
#include <string>
#include <vector>

struct SServerConfig {
    std::string Address = "127.0.0.1";  // the address to listen on
    uint16_t Port = 1234;               // 0: any free port (the log line names it)
    std::string DatabasePath;           // empty: DefaultDatabasePath()
    std::string NewsPath;               // empty: the built-in news
    std::string PushFolder;             // empty: no files are pushed
    unsigned NetworkThreads = 0;        // 0: one per core
    size_t MaxConnections = 0;          // 0: as many as the open-file limit leaves room for
    size_t MaxPerAddress = 64;          // connections from one address at once
    unsigned HandshakeSeconds = 10;     // a connection without a version check is closed then
    unsigned IdleSeconds = 600;         // one that has not logged in, after this much silence
    size_t HashQueue = 64;              // logins and account creations waiting for their hash
    bool Help = false;
};

// Reads the arguments after the program name. False with `error` set on a bad
// argument; --help sets Help and stops reading.
bool ParseServerArguments(const std::vector<std::string>& args, SServerConfig& config, std::string& error);

// The text --help prints.
std::string ServerUsage();

// $XDG_DATA_HOME/Quillfern/Vortizen/server.db, or under ~/.local/share when it is unset.
std::string DefaultDatabasePath();
