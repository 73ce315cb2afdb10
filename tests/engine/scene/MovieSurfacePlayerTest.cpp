#include "engine/scene/MovieSurfacePlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/Boxes.h"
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

// A movie that cannot be played (no frames, or less than one frame a second in
// whole numbers) fails to open with the loading box, and no player is made.
TEST_F(MoviePosition, MoviesWithoutLengthOrRateFailWithTheLoadingBox) {
    ASSERT_TRUE(WriteMovie("Movies/Empty.avi", 8, 6, 0, 15));
    ASSERT_TRUE(WriteMovie("Movies/Slow.avi", 8, 6, 4, "1/2"));
    SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
    for (const char* name : {"Empty.avi", "Slow.avi"}) {
        ClearBoxRecord();
        EXPECT_EQ(CreateMovie(nullptr, name, 1), nullptr) << name;
        Pump();  // the failed player's deferred delete
        auto boxes = GetBoxRecord();
        ASSERT_EQ(boxes.size(), 1u) << name;
        EXPECT_EQ(boxes[0].caption, "ERROR Loading .avi file");
        EXPECT_EQ(boxes[0].text,
                  std::string("Movies\\") + name + " failed in CMovieSurfacePlayer::AVIFileGetStreamVideo()");
        EXPECT_EQ(boxes[0].type, uint32_t(MB_ICONWARNING));
    }
    SetBoxPolicy({});
}
