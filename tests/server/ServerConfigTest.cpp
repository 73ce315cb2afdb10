/*
 * Tests the parsing of the server's command line and the choice of the default database path.
 * ParseServerArguments writes into an SServerConfig that holds the defaults, so an option left out
 * keeps its value; on bad input it returns false and sets the error text. The path test changes
 * the environment of the whole process and has to put it back for the tests after it.
 */
#include "server/ServerConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ServerConfig, ReadsTheCommandLine) {
    SServerConfig config;
    std::string error;
    // A value may be the next argument or follow an equals sign; both forms can be mixed.
    ASSERT_TRUE(ParseServerArguments({"--port", "4321", "--db", "/tmp/x.db", "--news=/tmp/news.txt",
                                      "--push-dir", "push", "--threads", "3", "--address", "0.0.0.0"},
                                     config, error))
        << error;
    EXPECT_EQ(config.Port, 4321);
    EXPECT_EQ(config.DatabasePath, "/tmp/x.db");
    EXPECT_EQ(config.NewsPath, "/tmp/news.txt");
    EXPECT_EQ(config.PushFolder, "push");
    EXPECT_EQ(config.NetworkThreads, 3u);
    EXPECT_EQ(config.Address, "0.0.0.0");

    SServerConfig limits;
    ASSERT_TRUE(ParseServerArguments({"--max-connections", "500", "--max-per-address=8", "--handshake-timeout",
                                      "2", "--idle-timeout", "30", "--hash-queue", "5"},
                                     limits, error))
        << error;
    EXPECT_EQ(limits.MaxConnections, 500u);
    EXPECT_EQ(limits.MaxPerAddress, 8u);
    EXPECT_EQ(limits.HandshakeSeconds, 2u);
    EXPECT_EQ(limits.IdleSeconds, 30u);
    EXPECT_EQ(limits.HashQueue, 5u);

    SServerConfig defaults;
    ASSERT_TRUE(ParseServerArguments({}, defaults, error));
    EXPECT_EQ(defaults.Port, 1234);
    EXPECT_EQ(defaults.Address, "127.0.0.1");
    EXPECT_EQ(defaults.MaxConnections, 0u);
    EXPECT_EQ(defaults.MaxPerAddress, 64u);
    EXPECT_EQ(defaults.HandshakeSeconds, 10u);
    EXPECT_EQ(defaults.IdleSeconds, 600u);
    EXPECT_FALSE(defaults.Help);

    SServerConfig help;
    // The unknown option behind --help does not make the parse fail.
    ASSERT_TRUE(ParseServerArguments({"--help", "--bogus"}, help, error));
    EXPECT_TRUE(help.Help);
    EXPECT_NE(ServerUsage().find("--push-dir"), std::string::npos);
}

TEST(ServerConfig, BadArgumentsAreClearErrors) {
    // 65536 is one past the highest port and 86401 one past the seconds of a day. 12ab and 1s show
    // that a number with text behind it is refused, not cut short.
    const std::vector<std::vector<std::string>> cases = {
        {"--port"},         {"--port", "65536"}, {"--port", "-1"}, {"--port", "12ab"}, {"--db"},
        {"--threads", "0"}, {"--frobnicate"},    {"extra"},        {"--db="},
        {"--max-per-address", "0"}, {"--idle-timeout", "86401"}, {"--hash-queue"}, {"--handshake-timeout", "1s"},
    };
    for (const auto& args : cases) {
        SServerConfig config;
        std::string error;
        EXPECT_FALSE(ParseServerArguments(args, config, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(ServerConfig, DefaultDatabaseUnderTheUsersDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the pointer from getenv. After that, old only
    // tells whether the variable was set at all.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(DefaultDatabasePath(), "/data/home/Quillfern/Vortizen/server.db");
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
    // Only the end of the path is compared, since the home folder before it differs between users.
    EXPECT_NE(DefaultDatabasePath().find("/.local/share/Quillfern/Vortizen/server.db"), std::string::npos);
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
