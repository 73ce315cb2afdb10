/*
 * Checks the two parts of the connection limits without a socket: admission, capped in all and per
 * address, and the connections an account holds, where a fifth login returns the id of the oldest
 * one, to be evicted.
 */
#include "server/ConnectionLimits.h"

#include <gtest/gtest.h>

TEST(ConnectionLimits, CapsInAllAndPerAddress) {
    CConnectionLimits limits(4, 2);
    EXPECT_EQ(limits.Admit("a"), EAdmit::Admitted);
    EXPECT_EQ(limits.Admit("a"), EAdmit::Admitted);
    EXPECT_EQ(limits.Admit("a"), EAdmit::AddressFull);
    EXPECT_EQ(limits.Admit("b"), EAdmit::Admitted);
    EXPECT_EQ(limits.Admit("c"), EAdmit::Admitted);
    EXPECT_EQ(limits.Admit("d"), EAdmit::Full);
    EXPECT_EQ(limits.Connections(), 4u);
    limits.Release("a");
    EXPECT_EQ(limits.Admit("d"), EAdmit::Admitted);
    // The total is back at 4, so "a" meets the overall cap although it holds only 1 of its 2
    // places.
    EXPECT_EQ(limits.Admit("a"), EAdmit::Full);
    limits.Release("b");
    EXPECT_EQ(limits.Admit("a"), EAdmit::Admitted);
    limits.Release("c");
    EXPECT_EQ(limits.Admit("a"), EAdmit::AddressFull);
    // A release for an address never admitted changes nothing.
    limits.Release("zzz");
    EXPECT_EQ(limits.Connections(), 3u);
}

TEST(ConnectionLimits, AnAccountKeepsItsNewestFourConnections) {
    CConnectionLimits limits(100, 100);
    for (uint64_t id = 1; id <= 4; ++id) EXPECT_EQ(limits.LoggedIn(7, id), 0u);
    EXPECT_EQ(limits.LoggedIn(8, 50), 0u);  // another account counts apart
    EXPECT_EQ(limits.LoggedIn(7, 5), 1u);
    EXPECT_EQ(limits.LoggedIn(7, 6), 2u);
    // Account 7 holds 3, 4, 5 and 6. Without 4 there is room for 7, and then 8 evicts 3.
    limits.LoggedOut(7, 4);
    EXPECT_EQ(limits.LoggedIn(7, 7), 0u);
    EXPECT_EQ(limits.LoggedIn(7, 8), 3u);
    // The evicted one closing later changes nothing.
    limits.LoggedOut(7, 1);
    EXPECT_EQ(limits.LoggedIn(7, 9), 5u);
}
