// The real program loads its start level: the load-time line in the log, no box.
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/GameProcess.h"

namespace {

TEST(LevelLoad, StartLevelLoadsInTheRealProgram) {
    CGameHome home;
    CGameProcess game(home);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.WaitUntilRunning(20000)) << game.Errors();
    game.Signal(SIGTERM);
    ASSERT_EQ(game.Wait(20000), 0) << game.Errors();

    std::ifstream file(home.WorkFolder() / "Logs" / "Log.log", std::ios::binary);
    std::stringstream log;
    log << file.rdbuf();
    EXPECT_NE(log.str().find("Total load time for Vortizen.lvl:"), std::string::npos) << log.str();
    for (const SBoxRecord& box : home.Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
}

}  // namespace
