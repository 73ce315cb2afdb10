// The movie screens on the real device: a movie whose top is red and bottom
// blue shows upright, full width and centred; the intro leaves the scene
// around it, the story outro covers it in black. Whole frames of the intro
// through RenderFrame: those that show no new picture are presented without
// drawing and keep the pixels a drawn frame has. Frames in build/screenshots/.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Registry.h"
#include "engine/core/RenderFrame.h"
#include "engine/core/StillFrame.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/MovieSurfacePlayer.h"
#include "engine/scene/PostProcess.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUIIntro.h"
#include "game/frontend/GUIStoryOutro.h"
#include "platform/Time.h"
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

TEST_F(MovieScreensGfx, OneTexelAPixelTheFrameIsCopiedWithTheQuadsPixels) {
    struct {
        int movieWidth;
        float fade;
        bool copied;
    } const cases[] = {{128, 1.0f, true}, {128, 0.5f, false}, {100, 1.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.movieWidth << " " << c.fade);
        std::filesystem::remove("Movies/Intro.avi");
        ASSERT_TRUE(WriteMovie("Movies/Intro.avi", c.movieWidth, c.movieWidth / 2, 2, 30));
        std::vector<uint32_t> frames[2];
        uint64_t copies[2] = {};
        for (bool copying : {false, true}) {
            CGUIMovieScreen::CopiesOneToOne = copying;
            CGUIIntro::Create();
            ASSERT_NE(IntroScreen, nullptr);
            RHWEffect->SetFloat("fColorFactor", c.fade);
            const uint64_t before = Device->GetStats().copies;
            DrawScreen(IntroScreen);
            copies[copying] = Device->GetStats().copies - before;
            frames[copying] = Pixels();
            delete IntroScreen;
        }
        CGUIMovieScreen::CopiesOneToOne = true;
        EXPECT_EQ(copies[1], c.copied ? 1u : 0u);
        EXPECT_EQ(copies[0], 0u);
        ASSERT_EQ(frames[0].size(), frames[1].size());
        int differ = 0;
        for (size_t i = 0; i < frames[0].size(); ++i) differ += frames[0][i] != frames[1][i];
        EXPECT_EQ(differ, 0);
    }
    RHWEffect->SetFloat("fColorFactor", 1.0f);
}

// A GUI object that draws a green square and does not say what it draws.
class CSquare : public CGUIBase {
public:
    CSquare() : CGUIBase(0, GUIRoot) {}
    void Draw() override {
        DrawQuad(FRECT{8, 8, 40, 40}, FRECT{0, 0, 1, 1}, static_cast<IGfxTexture*>(nullptr),
                 SColor{0, 1, 0, 1}, TECHNIQUE_DEFAULT_WITH_FADE);
    }
};

class StillMovieFrames : public DeviceWorld {
protected:
    StillMovieFrames() : DeviceWorld(128, 96, {"Textures"}) {}
    void SetUp() override {
        savedFlags = RenderFlags;
        DeviceWorld::SetUp();
        std::filesystem::create_directories("Movies");
        // 25 frames at 20 a second, each of its own colours: a new picture every third frame at 60.
        ASSERT_TRUE(
            WriteMovie("Movies/Intro.avi", 128, 64, 25, "20", [](int n, int x, int y, uint8_t bgr[3]) {
                bgr[0] = uint8_t(n * 10);
                bgr[1] = uint8_t(x * 2);
                bgr[2] = uint8_t(y * 4);
            }));
        std::filesystem::copy_file("Movies/Intro.avi", "Movies/StoryOutro.avi");
        // The post chain as the game's defaults have it.
        RenderFlags = 7;
        CPostProcess::ReleaseStaticDeviceObjects();
        CPostProcess::RestoreStaticDeviceObjects();
    }
    void TearDown() override {
        SetStillFramesEnabled(true);
        DeviceWorld::TearDown();
        SetPerformanceCounterSource(nullptr, 0);
        RenderFlags = savedFlags;
    }
    // The intro over the level's camera, frame after frame at 60 a second as the
    // main loop runs them; before frame i, events[i] if there is one. Returns
    // every presented frame's pixels and whether it was presented without drawing.
    struct SRun {
        std::vector<std::vector<uint32_t>> frames;
        std::vector<bool> still;
    };
    SRun Run(bool outro, bool stills, int count, const std::map<int, std::function<void()>>& events) {
        DeleteAllObjects();
        counter = 600000;
        SetPerformanceCounterSource(&counter, 60000);
        CreateLevelTimers();
        StartMasterTimer();
        CreateGUIRoot();
        CreateFadeRamp();
        SetStillFramesEnabled(stills);
        auto* camera = new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
        CGUIBase* screen = nullptr;
        if (outro) {
            CGUIStoryOutro::Create("StoryOutro.avi");
            screen = StoryOutroScreen;
        } else {
            CGUIIntro::Create();
            screen = IntroScreen;
        }
        EXPECT_NE(screen, nullptr);
        SRun run;
        for (int i = 0; i < count; ++i) {
            if (auto e = events.find(i); e != events.end()) e->second();
            const uint64_t before = StillFramesPresented();
            counter += 1000;
            UpdateAllTimers();
            FrameMoveAllObjects();
            UpdateCameraViews();
            UpdateScreenFades();
            RenderFrame();
            run.still.push_back(StillFramesPresented() != before);
            run.frames.push_back(Pixels());
        }
        delete screen;
        delete camera;
        DeleteAllObjects();
        return run;
    }
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
        return n;
    }

    int32_t savedFlags = 1;
    int64_t counter = 0;
};

TEST_F(StillMovieFrames, FramesWithoutANewPictureKeepTheDrawnFramesPixels) {
    CSquare* square = nullptr;
    const std::map<int, std::function<void()>> events = {
        {12, [] { SetFade(0.5f, 4); }},         // a fade step each frame for 1/8 s
        {30, [&] { square = new CSquare(); }},  // a GUI object that draws
        {36, [&] { delete square; }},
        {42, [] { ASSERT_EQ(ResetDevice(), D3D_OK); }},
        {48,
         [] { Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0); }},  // drawn outside the frame
    };
    const int count = 56;
    // The intro over the scene's clear, the story outro over its own black quad.
    for (bool outro : {false, true}) {
        SCOPED_TRACE(outro ? "outro" : "intro");
        const SRun drawn = Run(outro, false, count, events);
        const SRun kept = Run(outro, true, count, events);
        ASSERT_EQ(kept.frames.size(), size_t(count));
        int stills = 0;
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(drawn.still[size_t(i)]);
            EXPECT_EQ(Differing(kept.frames[size_t(i)], drawn.frames[size_t(i)]), 0);
            stills += kept.still[size_t(i)];
        }
        // Two pictures in three are shown again; never the first frames, nor the
        // frame of any change.
        EXPECT_GT(stills, count / 3);
        for (int i : {0, 1, 13, 14, 15, 16, 30, 31, 35, 36, 42, 48}) EXPECT_FALSE(kept.still[size_t(i)]) << i;
        // Once the fade is over and after the changes, the kept frames come again.
        auto stillBetween = [&](int from, int to) {
            for (int i = from; i < to; ++i)
                if (kept.still[size_t(i)]) return true;
            return false;
        };
        EXPECT_TRUE(stillBetween(2, 12));
        EXPECT_TRUE(stillBetween(21, 30));
        EXPECT_TRUE(stillBetween(37, 42));
        EXPECT_TRUE(stillBetween(43, 48));
        EXPECT_TRUE(stillBetween(49, count));
        // The frame after the clear from outside shows the movie again, not the grey.
        EXPECT_NE(kept.frames[48][48 * 128 + 64] & 0xFFFFFF, 0x808080u);
    }
}

}  // namespace
