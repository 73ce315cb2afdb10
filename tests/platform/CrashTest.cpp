#include "platform/Crash.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> Dumps(const fs::path& folder) {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("CrashDump ", 0) == 0) found.push_back(e.path());
    return found;
}

TEST(Crash, DumpNamesUseUtcMonthDayYear) {
    EXPECT_EQ(CrashDumpName(1236434709), "CrashDump 03-07-2009 14-05-09.dmp");
    EXPECT_EQ(CrashDumpName(946684799), "CrashDump 12-31-1999 23-59-59.dmp");
    EXPECT_EQ(CrashDumpName(1709164800), "CrashDump 02-29-2024 00-00-00.dmp");
}

TEST(Crash, ExceptionDumpHoldsReasonRegistersBacktraceAndMap) {
    TempHome home;
    std::string name = WriteCrashDumpFile("std::bad_alloc");
    ASSERT_FALSE(name.empty());
    std::string dump = home.Read("work/" + name);
    for (const char* part : {"Exception: std::bad_alloc\n", "Registers:\n", "Backtrace:\n", "Memory map:\n"})
        EXPECT_NE(dump.find(part), std::string::npos) << part;
    EXPECT_NE(dump.find("[stack]"), std::string::npos);
}

// The whole signal path in a child process: one dump, exit code 1 at once, and no
// heap memory (a secret the program held) in the file. The box comes from a fresh
// process of the game (LogE2ETest), so nothing runs after the dump here.
TEST(CrashDeathTest, SignalWritesOneDumpAndExitsWithOne) {
    TempHome home;
    auto crash = [] {
        auto* secret = new std::string("Hunter2-Password-On-The-Heap-0123456789");
        InstallCrashHandlers(nullptr);
        volatile int* nowhere = nullptr;
        *nowhere = secret->size();
    };
    EXPECT_EXIT(crash(), ::testing::ExitedWithCode(1), "");
    auto dumps = Dumps(home.Root() / "work");
    ASSERT_EQ(dumps.size(), 1u);
    std::string dump = home.Read("work/" + dumps[0].filename().string());
    EXPECT_NE(dump.find("Signal: 11 (SIGSEGV)"), std::string::npos);
    EXPECT_NE(dump.find("rip = 0x"), std::string::npos);
    EXPECT_EQ(dump.find("Hunter2-Password"), std::string::npos);
    EXPECT_FALSE(fs::exists(home.Root() / "work/Logs"));
}

TEST(CrashDeathTest, AbortEndsWithOne) {
    TempHome home;
    EXPECT_EXIT(
        {
            InstallCrashHandlers(nullptr);
            std::abort();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(Dumps(home.Root() / "work").size(), 1u);
}

}  // namespace
