// The movie screens with the data set's movies and music on a stepped clock:
// the intro from the level-loaded hook to the front end, skipping, a movie
// that cannot be loaded, and the story outro's end.
#include "game/frontend/GUIIntro.h"

#include <gtest/gtest.h>

#include "engine/core/Effect.h"
#include "engine/core/Ramp.h"
#include "engine/core/XRef.h"
#include "engine/scene/Level.h"
#include "engine/scene/MovieSurfacePlayer.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUINotification.h"
#include "game/frontend/GUIStoryIntro.h"
#include "game/frontend/GUIStoryOutro.h"
#include "game/frontend/MusicManager.h"
#include "game/play/GameHooks.h"  // OnLevelLoaded
#include "support/FrontEndWorld.h"

namespace {

class MovieScreens : public FrontEndWorld {
protected:
    void SetUp() override {
        FrontEndWorld::SetUp();
        ReadLevelHeader("Vortizen.lvl");  // the music manager with the data set's tracks
        ASSERT_NE(MusicManager, nullptr);
    }
    static CRampTarget* Track(uint32_t id) {
        return static_cast<CRampTarget*>(CGameObject::FindChild(MusicManager, id, RAMP_TARGET));
    }
    static CRamp* Fade() { return static_cast<CRamp*>(XRefTarget(ScreenFade)); }
    static int Logged(const std::string& text) {
        int n = 0;
        for (const SLogEntry& e : GetLogEntries()) n += e.text == text;
        return n;
    }
    // Frames of 1/30 s until the condition holds; the seconds that took (or -1).
    template <class F>
    double RunUntil(F done, double limit) {
        for (double t = 0; t < limit; t += 1.0 / 30) {
            if (done()) return t;
            Frame(1.0 / 30);
        }
        return done() ? limit : -1;
    }
};

TEST_F(MovieScreens, TheIntroPlaysToItsEndThenBuildsTheFrontEnd) {
    OnLevelLoaded();  // the level-loaded hook: the fade in from black, the intro
    ASSERT_NE(IntroScreen, nullptr);
    CMovieSurfacePlayer* movie = IntroScreen->Movie();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->m_Length, 210);
    EXPECT_FLOAT_EQ(movie->m_FramesPerSecond, 30.0f);
    EXPECT_EQ(movie->m_Loop, 0);
    EXPECT_NE(CGameObject::FindChild(IntroScreen, 0, TOOL_INTRO), nullptr);
    EXPECT_EQ(Track(MUSIC_INTRO)->GetTarget(), 1);
    EXPECT_EQ(Track(MUSIC_INTRO)->m_Rate, 2);

    Frame(1.0 / 30);
    // Full width at the movie's own aspect ratio, centred on the 1024 x 768 screen.
    EXPECT_FLOAT_EQ(IntroScreen->rect.left, 0);
    EXPECT_FLOAT_EQ(IntroScreen->rect.right, 1024);
    EXPECT_FLOAT_EQ(IntroScreen->rect.top, (768 - 576) / 2.0f);
    EXPECT_FLOAT_EQ(IntroScreen->rect.bottom, 768 - (768 - 576) / 2.0f);

    // Its end: about 7 s of movie, then half a second of fading out.
    const double took = RunUntil([] { return IntroScreen == nullptr; }, 10);
    EXPECT_GT(took, 7.0);
    EXPECT_LT(took, 8.0);
    EXPECT_NE(Notification, nullptr) << "the front end is built";
    EXPECT_EQ(Fade()->GetTarget(), 1);
    EXPECT_EQ(Track(MUSIC_INTRO)->GetTarget(), 0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MovieScreens, SkipKeysDuringTheFadeEndTheIntroOnce) {
    OnLevelLoaded();
    RunFor(1.0);
    ASSERT_NE(IntroScreen, nullptr);
    PressAndRelease(VK_RETURN);
    EXPECT_EQ(Fade()->GetTarget(), 0);
    EXPECT_EQ(Fade()->m_Rate, 2);
    EXPECT_EQ(Track(MUSIC_INTRO)->GetTarget(), 0);
    Frame(0.1);
    PressAndRelease(VK_ESCAPE);
    PressAndRelease(VK_RETURN);
    EXPECT_GT(RunUntil([] { return IntroScreen == nullptr; }, 1.0), 0.3);
    EXPECT_NE(Notification, nullptr);
    EXPECT_EQ(Logged("CGUINotification::Create() Error"), 0) << "the end action ran twice";
    RunFor(1.0);
    EXPECT_NEAR(Fade()->GetValue(), 1, 1e-4) << "the front end fades in";
}

TEST_F(MovieScreens, AMissingMovieEndsItsScreenAtOnceAfterTheLoadingBox) {
    CreateFadeRamp();
    CGUIStoryIntro::Create();
    CGUIBase* first = StoryIntroScreen;
    CGUIStoryIntro::Create();
    EXPECT_EQ(StoryIntroScreen, first) << "one story intro";
    delete StoryIntroScreen;

    CGUIStoryOutro::Create("Missing.avi");
    ASSERT_NE(StoryOutroScreen, nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "ERROR Loading .avi file");
    EXPECT_EQ(StoryOutroScreen->Movie(), nullptr);
    Frame(1.0 / 30);
    EXPECT_EQ(Fade()->GetTarget(), 0) << "skipped on the first frame";
    EXPECT_GT(RunUntil([] { return StoryOutroScreen == nullptr; }, 1.0), 0.4);
    // The outro's end: the next gameplay track, its announcement held, and the fade in.
    EXPECT_EQ(Fade()->GetTarget(), 1);
    EXPECT_EQ(MusicManager->UnplayedTracks().size(), 2u);
    EXPECT_EQ(MusicManager->HeldAnnouncement().rfind("Music Track: ", 0), 0u);
}

}  // namespace
