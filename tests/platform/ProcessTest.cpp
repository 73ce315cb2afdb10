// Helper programs: the exit code and the output of a program run to its end, and
// a program that overstays its time stopped.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/Process.h"

namespace {

TEST(Process, RunsToTheEndOrIsStoppedAtItsTime) {
    struct Case {
        const char* what;
        std::vector<std::string> args;  // of /bin/sh
        int timeoutMs;
        int result;
        const char* output;
    } const cases[] = {
        {"ends in time", {"-c", "echo made; exit 3"}, 5000, 3, "made\n"},
        {"no limit", {"-c", "echo made"}, 0, 0, "made\n"},
        {"hangs with output open", {"-c", "echo started; sleep 30"}, 300, PROCESS_TIMED_OUT, "started\n"},
        {"hangs with output closed", {"-c", "exec >/dev/null 2>&1; sleep 30"}, 300, PROCESS_TIMED_OUT, ""},
    };
    for (const Case& c : cases) {
        std::string output;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RunProcess("/bin/sh", c.args, &output, c.timeoutMs), c.result) << c.what;
        EXPECT_EQ(output, c.output) << c.what;
        // Stopped, not waited for: well before the 30 s the program wanted.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.what;
    }
    EXPECT_EQ(RunProcess("/no/such/program", {}, nullptr, 1000), -1);
}

}  // namespace
