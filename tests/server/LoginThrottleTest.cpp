#include "server/LoginThrottle.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Clock = CLoginThrottle::Clock;

TEST(LoginThrottle, DelaysGrowAfterFiveFailuresWithinAMinute) {
    CLoginThrottle throttle;
    Clock::time_point t0 = Clock::now();
    // Failures (all within the minute) -> delay of the next try.
    const Clock::duration expected[] = {0s, 0s, 0s, 0s, 0s, 1s, 2s, 4s, 8s, 16s, 30s, 30s};
    for (size_t failures = 0; failures < std::size(expected); ++failures) {
        EXPECT_EQ(throttle.Delay("Victim", "10.0.0.1", t0 + 1s), expected[failures]) << failures << " failures";
        throttle.Failed("Victim", "10.0.0.1", t0);
    }
    // The name counts without regard to case, from any address; the address for any name.
    EXPECT_EQ(throttle.Delay("VICTIM", "10.0.0.2", t0 + 1s), 30s);
    EXPECT_EQ(throttle.Delay("Other", "10.0.0.1", t0 + 1s), 30s);
    EXPECT_EQ(throttle.Delay("Other", "10.0.0.2", t0 + 1s), 0s);
    // A minute later they are forgotten.
    EXPECT_EQ(throttle.Delay("Victim", "10.0.0.1", t0 + 60s), 0s);
}

TEST(LoginThrottle, TheRightPasswordForgivesTheNameNotTheAddress) {
    CLoginThrottle throttle;
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < 5; ++i) throttle.Failed("Player", "10.0.0.1", t0 + std::chrono::seconds(i * 10));
    // The window slides: at 61 s the first failure has left it.
    EXPECT_EQ(throttle.Delay("Player", "10.0.0.9", t0 + 45s), 1s);
    EXPECT_EQ(throttle.Delay("Player", "10.0.0.9", t0 + 61s), 0s);
    throttle.Succeeded("player");
    EXPECT_EQ(throttle.Delay("Player", "10.0.0.9", t0 + 45s), 0s);
    EXPECT_EQ(throttle.Delay("Anyone", "10.0.0.1", t0 + 45s), 1s);
}
