#include "server/ServerConfig.h"

#include <cstdlib>

namespace {

bool ParseNumber(const std::string& text, unsigned long max, unsigned long& out) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::stoul(text);
    return out <= max;
}

}  // namespace

bool ParseServerArguments(const std::vector<std::string>& args, SServerConfig& config, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        if (name == "--help" || name == "-h") {
            config.Help = true;
            return true;
        }
        size_t eq = name.find('=');
        if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        unsigned long number = 0;
        if (name == "--port") {
            if (!takeValue()) return false;
            if (!ParseNumber(value, 65535, number)) {
                error = "--port takes a number from 0 to 65535, not \"" + value + "\"";
                return false;
            }
            config.Port = static_cast<uint16_t>(number);
        } else if (name == "--address") {
            if (!takeValue()) return false;
            config.Address = value;
        } else if (name == "--db") {
            if (!takeValue()) return false;
            config.DatabasePath = value;
        } else if (name == "--news") {
            if (!takeValue()) return false;
            config.NewsPath = value;
        } else if (name == "--push-dir") {
            if (!takeValue()) return false;
            config.PushFolder = value;
        } else if (name == "--threads") {
            if (!takeValue()) return false;
            if (!ParseNumber(value, 256, number) || number == 0) {
                error = "--threads takes a number from 1 to 256, not \"" + value + "\"";
                return false;
            }
            config.NetworkThreads = static_cast<unsigned>(number);
        } else {
            error = "unknown argument \"" + args[i] + "\" (see --help)";
            return false;
        }
        if (value.empty() && name != "--news" && name != "--push-dir") {
            error = name + " needs a value";
            return false;
        }
    }
    return true;
}

std::string ServerUsage() {
    return "Usage: vortizen-server [OPTIONS]\n"
           "The Vortizen game server: accounts, scores, high-score tables, news and pushed files.\n"
           "\n"
           "  --port N         TCP port to listen on (default 1234; 0 picks a free one)\n"
           "  --address ADDR   address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)\n"
           "  --db PATH        SQLite database, created on first start\n"
           "                   (default $XDG_DATA_HOME/Quillfern/Vortizen/server.db)\n"
           "  --news FILE      text file whose lines are the news shown after connecting\n"
           "  --push-dir DIR   folder whose files are pushed to every player at login\n"
           "  --threads N      network threads (default: one per core)\n"
           "  --help           show this text\n"
           "\n"
           "Log lines go to standard error. SIGTERM or SIGINT shuts the server down cleanly.\n";
}

std::string DefaultDatabasePath() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        base = ".";
    }
    return base + "/Quillfern/Vortizen/server.db";
}
