// The movie screens on the real device: a movie whose top is red and bottom
// blue shows upright, full width and centred; the intro leaves the scene
// around it, the story outro covers it in black. Frames in build/screenshots/.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/MovieSurfacePlayer.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUIIntro.h"
#include "game/frontend/GUIStoryOutro.h"
#include "support/DeviceWorld.h"
#include "support/MovieFixture.h"

namespace {

class MovieScreensGfx : public DeviceWorld {
protected:
    MovieScreensGfx() : DeviceWorld(128, 96, {}) {}
    void SetUp() override {
        DeviceWorld::SetUp();
        std::filesystem::create_directories("Movies");
        // 128 x 64: the top 32 rows red, the bottom 32 blue.
        ASSERT_TRUE(WriteMovie("Movies/Intro.avi", 128, 64, 2, "30", [](int, int, int y, uint8_t bgr[3]) {
            bgr[0] = y < 32 ? 0 : 255;
            bgr[1] = 0;
            bgr[2] = y < 32 ? 255 : 0;
        }));
        std::filesystem::copy_file("Movies/Intro.avi", "Movies/StoryOutro.avi");
        CreateGUIRoot();
        CreateFadeRamp();
        UpdateScreenFades();
    }
    // One frame of the screen (its rectangle and texture), drawn over grey.
    void DrawScreen(CGUIBase* screen) {
        auto* movie = static_cast<CMovieSurfacePlayer*>(CGameObject::FindChild(screen, 0, MOVIE_SURFACE_PLAYER));
        ASSERT_NE(movie, nullptr);
        movie->m_LastUploadTime = -1;  // past the frame period
        screen->FrameMove();
        Clear(0xFF404040);
        Device->BeginScene();
        BeginQuadStates();
        screen->Draw();
        EndQuadStates();
        Device->EndScene();
    }
};

TEST_F(MovieScreensGfx, MoviesShowUprightAcrossTheWidth) {
    CGUIIntro::Create();
    ASSERT_NE(IntroScreen, nullptr);
    DrawScreen(IntroScreen);
    SaveScreenshot("MovieScreenIntroUpright");
    // The movie spans rows 16 to 80: red above its middle, blue below.
    ExpectColor(64, 20, 255, 0, 0, 8);
    ExpectColor(4, 44, 255, 0, 0, 8);
    ExpectColor(64, 76, 0, 0, 255, 8);
    ExpectColor(123, 52, 0, 0, 255, 8);
    // Above and below, the scene (here the grey clear) shows.
    ExpectColor(64, 6, 64, 64, 64);
    ExpectColor(64, 90, 64, 64, 64);
    delete IntroScreen;

    CGUIStoryOutro::Create("StoryOutro.avi");
    ASSERT_NE(StoryOutroScreen, nullptr);
    DrawScreen(StoryOutroScreen);
    SaveScreenshot("MovieScreenOutroBars");
    ExpectColor(64, 20, 255, 0, 0, 8);
    ExpectColor(64, 76, 0, 0, 255, 8);
    ExpectColor(64, 6, 0, 0, 0);  // black bars
    ExpectColor(64, 90, 0, 0, 0);
}

}  // namespace
