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

// A movie without frames fails to open with the loading box, and no player is made.
TEST_F(MoviePosition, AMovieWithoutFramesFailsWithTheLoadingBox) {
    ASSERT_TRUE(WriteMovie("Movies/Empty.avi", 8, 6, 0, 15));
    SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
    ClearBoxRecord();
    EXPECT_EQ(CreateMovie(nullptr, "Empty.avi", 1), nullptr);
    Pump();  // the failed player's deferred delete
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ERROR Loading .avi file");
    EXPECT_EQ(boxes[0].text, "Movies\\Empty.avi failed in CMovieSurfacePlayer::AVIFileGetStreamVideo()");
    EXPECT_EQ(boxes[0].type, uint32_t(MB_ICONWARNING));
    SetBoxPolicy({});
}

// Rates that are no whole number play at their own pace: 29.97 frames a second
// as 29.97, one frame every two seconds as half a frame a second.
TEST_F(MoviePosition, RatesPlayAsRealNumbers) {
    struct {
        const char* rate;
        int frames;
        float perSecond;
    } cases[] = {{"30000/1001", 70, 29.97003f}, {"1/2", 4, 0.5f}};
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteMovie("Movies/Rate.avi", 8, 6, c.frames, c.rate));
        CMovieSurfacePlayer* player = CreateMovie(nullptr, "Rate.avi", 0);
        ASSERT_NE(player, nullptr) << c.rate;
        EXPECT_NEAR(player->m_FramesPerSecond, c.perSecond, 1e-4) << c.rate;
        for (int i = 0; i < 20; ++i) {
            Advance(0.1);
            player->FrameMove();
        }
        EXPECT_NEAR(player->m_Position, 2 * c.perSecond, 0.01f) << c.rate;
        delete player;
    }
}
