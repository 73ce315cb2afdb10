#include "engine/scene/MovieSurfacePlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/MovieFixture.h"
#include "support/ObjectWorld.h"
#include "support/TempHome.h"

// No device: the position still follows the timer.
class MoviePosition : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        home = std::make_unique<TempHome>();
        std::filesystem::create_directories("Movies");
        ASSERT_TRUE(WriteMovie("Movies/Clip.avi", 8, 6, 20, 15));
    }
    void TearDown() override {
        ObjectWorld::TearDown();
        home.reset();
    }
    std::unique_ptr<TempHome> home;
};

TEST_F(MoviePosition, AdvancesWithTheTimerAndWrapsOrHolds) {
    struct {
        int loop;
        double seconds;
        float position;
    } cases[] = {{1, 0.5, 7.5f}, {0, 0.5, 7.5f}, {1, 1.5, 2.5f}, {0, 1.5, 20.0f}, {0, 5.0, 20.0f}};
    for (const auto& c : cases) {
        CMovieSurfacePlayer* player = CreateMovie(nullptr, "Clip.avi", c.loop);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->m_Texture, nullptr);
        for (int i = 0; i < int(c.seconds * 10 + 0.5); ++i) {
            Advance(0.1);
            player->FrameMove();
        }
        EXPECT_NEAR(player->m_Position, c.position, 0.01f) << c.loop << " " << c.seconds;
        player->UpdateTexture();  // no texture: nothing happens
        delete player;
    }
}
