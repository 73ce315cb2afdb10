/*
 * Turns the command line into an SServerConfig and supplies the help text and the default database
 * path. ParseServerArguments goes through the arguments once, from left to right, and stores each
 * value as soon as it is accepted. A repeated option therefore overwrites the earlier one, and
 * after an error `config` may already hold some of the new values. Plain limits come from the
 * LIMITS table, while options with rules of their own have their own branches.
 */
#include "server/ServerConfig.h"

#include <cstdlib>

namespace {

// Digits only: the signs and spaces that std::stoul would accept are refused first. Ten digits at
// most keep the conversion within a 64-bit unsigned long. `out` is written even when the number
// exceeds `max`, so use it only after true.
bool ParseNumber(const std::string& text, unsigned long max, unsigned long& out) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::stoul(text);
    return out <= max;
}

// The numeric limits, each with its range and where it goes.
struct SLimit {
    const char* Name;
    unsigned long Min, Max;
    // Called after the range check, so the narrowing casts in the table lose nothing.
    void (*Store)(SServerConfig&, unsigned long);
};

// A new numeric option needs a row here and a line in ServerUsage. The minimum of 1 keeps out 0,
// which MaxConnections uses as its sign for an automatic value.
const SLimit LIMITS[] = {
    {"--max-connections", 1, 1000000, [](SServerConfig& c, unsigned long v) { c.MaxConnections = v; }},
    {"--max-per-address", 1, 1000000, [](SServerConfig& c, unsigned long v) { c.MaxPerAddress = v; }},
    {"--handshake-timeout", 1, 3600,
     [](SServerConfig& c, unsigned long v) { c.HandshakeSeconds = static_cast<unsigned>(v); }},
    {"--idle-timeout", 1, 86400,
     [](SServerConfig& c, unsigned long v) { c.IdleSeconds = static_cast<unsigned>(v); }},
    {"--hash-queue", 1, 100000, [](SServerConfig& c, unsigned long v) { c.HashQueue = v; }},
};

const SLimit* FindLimit(const std::string& name) {
    for (const SLimit& limit : LIMITS)
        if (name == limit.Name) return &limit;
    return nullptr;
}

}  // namespace

bool ParseServerArguments(const std::vector<std::string>& args, SServerConfig& config, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        // Returns at once: later arguments are not examined, but a bad one before --help has
        // already been reported.
        if (name == "--help" || name == "-h") {
            config.Help = true;
            return true;
        }
        // Split at the first '=', so "--db=a=b" gives the name "--db" and the value "a=b".
        size_t eq = name.find('=');
        if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        // Gives the value after '=' or else consumes the next argument by moving `i` on, so a
        // branch calls it once. The next argument is taken as it stands, even if it begins with
        // dashes.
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
            // Zero is refused although NetworkThreads uses it: leaving the option out is the way
            // to get one thread per core.
            if (!ParseNumber(value, 256, number) || number == 0) {
                error = "--threads takes a number from 1 to 256, not \"" + value + "\"";
                return false;
            }
            config.NetworkThreads = static_cast<unsigned>(number);
        } else if (const SLimit* limit = FindLimit(name)) {
            if (!takeValue()) return false;
            // For --idle-timeout the range is 1 to 86400, so "0" and "86401" both end in the error
            // below.
            if (!ParseNumber(value, limit->Max, number) || number < limit->Min) {
                error = name + " takes a number from " + std::to_string(limit->Min) + " to " +
                        std::to_string(limit->Max) + ", not \"" + value + "\"";
                return false;
            }
            limit->Store(config, number);
        } else {
            error = "unknown argument \"" + args[i] + "\" (see --help)";
            return false;
        }
        // Catches "--address=" and "--db=". An empty --news or --push-dir is allowed and selects
        // the built-in news or no pushed files.
        if (value.empty() && name != "--news" && name != "--push-dir") {
            error = name + " needs a value";
            return false;
        }
    }
    return true;
}

// Defaults and limits are written out here as plain text, so a change in SServerConfig has to be
// repeated here.
std::string ServerUsage() {
    return "Usage: vortizen-server [OPTIONS]\n"
           "The Vortizen game server: accounts, scores, high-score tables, news and pushed files.\n"
           "\n"
           "  --port N               TCP port to listen on (default 1234; 0 picks a free one)\n"
           "  --address ADDR         address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)\n"
           "  --db PATH              SQLite database, created on first start\n"
           "                         (default $XDG_DATA_HOME/Quillfern/Vortizen/server.db)\n"
           "  --news FILE            text file whose lines are the news shown after connecting\n"
           "                         (at most 8 lines; a longer one is refused)\n"
           "  --push-dir DIR         folder whose files are pushed to every player at login\n"
           "  --threads N            network threads (default: one per core)\n"
           "  --max-connections N    connections at once (default: what the open-file limit allows)\n"
           "  --max-per-address N    connections from one address at once (default 64)\n"
           "  --handshake-timeout S  close a connection without a version check after S seconds (default 10)\n"
           "  --idle-timeout S       close one that has not logged in after S silent seconds (default 600)\n"
           "  --hash-queue N         logins and new accounts that may wait for a hashing thread (default 64)\n"
           "  --help                 show this text\n"
           "\n"
           "Log lines go to standard error. SIGTERM or SIGINT shuts the server down cleanly.\n";
}

std::string DefaultDatabasePath() {
    std::string base;
    // A relative XDG_DATA_HOME is ignored, as the XDG convention asks, and HOME is tried next.
    // With HOME=/home/u the result is /home/u/.local/share/Quillfern/Vortizen/server.db; with
    // neither variable the path starts in the working folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        base = ".";
    }
    return base + "/Quillfern/Vortizen/server.db";
}
