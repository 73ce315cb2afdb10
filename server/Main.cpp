// vortizen-server: the game server's command line.

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "server/GameServer.h"
#include "server/ServerConfig.h"
#include "server/ServerLog.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    SServerConfig config;
    std::string error;
    if (!ParseServerArguments(args, config, error)) {
        std::fprintf(stderr, "vortizen-server: %s\n", error.c_str());
        return 2;
    }
    if (config.Help) {
        std::fputs(ServerUsage().c_str(), stdout);
        return 0;
    }
    // The database holds password hashes and e-mail addresses: for the owner only.
    umask(077);
    std::signal(SIGPIPE, SIG_IGN);
    CGameServer server(config);
    if (!server.Start(error)) {
        LogError(error);
        return 1;
    }
    server.RunUntilStopped();
    return 0;
}
