/*
 * Seals a string with ProtectString and opens it again with UnprotectString, using the key file in
 * the settings folder. A second TempHome stands for another user: its key differs, so text sealed
 * under the first home no longer opens.
 */
#include "platform/Protect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/SettingsStore.h"
#include "support/TempHome.h"

namespace {

TEST(Protect, SealedTextOpensOnlyWithThisUsersKey) {
    TempHome home;
    const std::string secret = "pa55 w\xC3\xB6rd";
    std::string sealed, again, clear;
    ASSERT_TRUE(ProtectString(secret, sealed));
    ASSERT_TRUE(ProtectString(secret, again));
    EXPECT_EQ(sealed.find(secret), std::string::npos);
    EXPECT_NE(sealed, again);  // a fresh nonce every time
    ASSERT_TRUE(UnprotectString(sealed, clear));
    EXPECT_EQ(clear, secret);

    struct stat st;
    ASSERT_EQ(::stat((SettingsFolder() + "/Protect.key").c_str(), &st), 0);
    // Only the owner may read or write the key file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A changed byte, a text never sealed, and another user's key all fail.
    std::string changed = sealed;
    // The new byte depends on the old one, so the text really changes even if an 'A' stood there.
    changed[changed.size() / 2] = changed[changed.size() / 2] == 'A' ? 'B' : 'A';
    for (const std::string& bad : {changed, std::string("plain"), std::string("v1:AAAA"), std::string()}) {
        // The first pass finds the secret still in clear from the earlier success, so a failing
        // call has to empty it.
        EXPECT_FALSE(UnprotectString(bad, clear)) << bad;
        EXPECT_TRUE(clear.empty());
    }
    TempHome other;
    EXPECT_FALSE(UnprotectString(sealed, clear));
    // Sealed by someone, even unopenable here, versus never sealed.
    EXPECT_TRUE(IsSealedString(sealed));
    EXPECT_TRUE(IsSealedString(changed));
    EXPECT_FALSE(IsSealedString("plain"));
    EXPECT_FALSE(IsSealedString(""));

    std::string empty;
    ASSERT_TRUE(ProtectString("", empty));
    ASSERT_TRUE(UnprotectString(empty, clear));
    EXPECT_EQ(clear, "");
}

}  // namespace
