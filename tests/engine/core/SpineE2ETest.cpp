// The real program, headless: it runs until it is told to close, refuses a second
// start, and closes for "/upgrade".
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

// Caption and text must both match exactly, and within one box, so a box with the right caption
// but other wording does not count.
bool HasBox(const CGameHome& home, const char* caption, const char* text) {
    for (const SBoxRecord& box : home.Boxes())
        if (box.caption == caption && box.text == text) return true;
    return false;
}

// A normal shut-down wrote the settings and the log.
void ExpectNormalShutDown(const CGameHome& home) {
    // These checks make sense only once the process has ended: settings and log must be there,
    // while the socket in the runtime folder must be gone.
    EXPECT_TRUE(fs::exists(home.Path("config/Quillfern/Vortizen/Settings.ini")));
    EXPECT_TRUE(fs::exists(home.WorkFolder() / "Logs" / "Log.log"));
    EXPECT_FALSE(fs::exists(home.RuntimeFolder() / "VORTIZEN_WIN.sock"));
}

TEST(Spine, HeadlessGameRunsUntilTerminated) {
    // Each signal gets its own home and process, so the files checked at the end come from that
    // run alone.
    for (int signal : {SIGTERM, SIGINT}) {
        CGameHome home;
        CGameProcess game(home);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.WaitUntilRunning(20000)) << game.Errors();
        // Staying up for a further second catches a start that reports running and then ends by
        // itself, before any signal is sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        ASSERT_TRUE(game.Running()) << game.Errors();
        game.Signal(signal);
        EXPECT_EQ(game.Wait(20000), 0) << game.Errors();
        ExpectNormalShutDown(home);
        EXPECT_TRUE(home.Boxes().empty());
    }
}

TEST(Spine, SecondStartIsRefusedWithTheBox) {
    CGameHome home;
    CGameProcess first(home);
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(first.WaitUntilRunning(20000)) << first.Errors();
    // Both processes use the same home, and the first is known to be running by now, so the
    // refusal does not depend on which one starts faster.
    CGameProcess second(home);
    ASSERT_TRUE(second.Start());
    EXPECT_EQ(second.Wait(20000), 0);
    EXPECT_TRUE(HasBox(home, "Multiple Instances Error", "The application is already running"))
        << second.Errors();
    EXPECT_TRUE(first.Running());
    // A switch needs no lock: "/install" ends at once beside the running game.
    CGameProcess install(home);
    ASSERT_TRUE(install.Start({"/install"}));
    EXPECT_EQ(install.Wait(5000), 0);
    EXPECT_TRUE(first.Running());
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(20000), 0);
    // Still one box after everything has ended: neither the "/install" run nor the first game's
    // shut-down added another.
    EXPECT_EQ(home.Boxes().size(), 1u);
}

TEST(Spine, UpgradeClosesTheRunningGame) {
    CGameHome home;
    CGameProcess alone(home);
    ASSERT_TRUE(alone.Start({"/upgrade"}));  // nothing runs: ends at once
    EXPECT_EQ(alone.Wait(5000), 0);

    CGameProcess game(home);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.WaitUntilRunning(20000)) << game.Errors();
    CGameProcess upgrade(home);
    ASSERT_TRUE(upgrade.Start({"/upgrade"}));
    EXPECT_EQ(upgrade.Wait(15000), 0);
    // No signal is sent in this test, so the game's exit with 0 comes from the "/upgrade" run.
    EXPECT_EQ(game.Wait(20000), 0) << game.Errors();
    ExpectNormalShutDown(home);
    EXPECT_TRUE(home.Boxes().empty());
}

}  // namespace
