// The story with the data set's movies and music on a stepped clock and fixed
// draws: the story intro, skipped, starts the game; a story game ends by game
// over or at the level cap, the screen turns black, the outro plays to its end,
// and its end brings the high-score table, the next gameplay track (its
// announcement held for the server's answer) and the fade back in.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "engine/core/Effect.h"
#include "engine/core/Ramp.h"
#include "engine/core/Tool.h"
#include "engine/core/XRef.h"
#include "engine/scene/Level.h"
#include "engine/scene/MovieSurfacePlayer.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUIStoryIntro.h"
#include "game/frontend/GUIHighScores.h"
#include "game/frontend/GUIStoryOutro.h"
#include "game/frontend/GUIThreadedLoader.h"
#include "game/frontend/MusicManager.h"
#include "platform/VirtualKeys.h"
#include "support/PlayWorld.h"

namespace {

class StoryPath : public PlayWorld {
protected:
    void SetUp() override {
        PlayWorld::SetUp();
        ReadLevelHeader("Vortizen.lvl");
        ASSERT_NE(MusicManager, nullptr);
        CreateFadeRamp();
        CGUIHighScores::Create(frame);  // as the game board builds it
        ASSERT_NE(HighScores, nullptr);
    }
    static CRampTarget* Track(uint32_t id) {
        return static_cast<CRampTarget*>(CGameObject::FindChild(MusicManager, id, RAMP_TARGET));
    }
    static CRamp* Fade() { return static_cast<CRamp*>(XRefTarget(ScreenFade)); }
    // The gameplay track rising, or 0.
    static uint32_t Rising() {
        for (uint32_t id = MUSIC_FIRST_GAMEPLAY; id < MUSIC_FIRST_GAMEPLAY + MusicManager->GameplayTrackCount(); ++id)
            if (Track(id)->GetTarget() == 1) return id;
        return 0;
    }
    static void PressAndRelease(uint32_t key) {
        SInputEvent e;
        e.code = key;
        e.kind = INPUT_KIND_DOWN;
        e.flags = INPUT_FLAG_PRESS;
        DispatchInput(e);
        e.kind = INPUT_KIND_UP;
        e.flags = INPUT_FLAG_RELEASE;
        DispatchInput(e);
    }
    template <class F>
    double RunUntil(F done, double limit) {
        for (double t = 0; t < limit; t += 0.025) {
            if (done()) return t;
            Frame(0.025);
        }
        return done() ? limit : -1;
    }
};

TEST_F(StoryPath, TheStoryIntroSkippedStartsTheGame) {
    // The loader as from a second game start: its pieces are built (the world
    // made them), so it neither builds nor waits for the continue key.
    LoaderStep saved[CGUIThreadedLoader::STEP_COUNT];
    std::copy(std::begin(LoaderSteps), std::end(LoaderSteps), saved);
    for (LoaderStep& step : LoaderSteps) step = [] {};
    CGUIThreadedLoader::Create();
    ThreadedLoader->ContinueFlag = 1;
    Hud->Score = 1234;

    GameMode = GAME_MODE_STORY;  // the main menu's Story item
    CGUIStoryIntro::Create();
    ASSERT_NE(StoryIntroScreen, nullptr);
    ASSERT_NE(StoryIntroScreen->Movie(), nullptr);
    EXPECT_NEAR(StoryIntroScreen->Movie()->m_FramesPerSecond, 29.97f, 1e-3);
    EXPECT_EQ(Track(MUSIC_STORY_INTRO)->GetTarget(), 1);
    RunFor(2);
    EXPECT_EQ(Rising(), 0u) << "no play music before the game";
    PressAndRelease(VK_RETURN);
    EXPECT_EQ(Track(MUSIC_STORY_INTRO)->GetTarget(), 0);
    EXPECT_GT(RunUntil([] { return StoryIntroScreen == nullptr; }, 1.0), 0.4);

    // StartGame ran: the loader ended with a new game, the play music rises.
    EXPECT_EQ(Hud->Score, 0u);
    EXPECT_EQ(GameMode, GAME_MODE_STORY);
    EXPECT_NE(Rising(), 0u);
    EXPECT_EQ(Fade()->GetTarget(), 1);
    std::copy(std::begin(saved), std::end(saved), LoaderSteps);
}

TEST_F(StoryPath, GameOverAndTheLevelCapEndInTheOutroAndItsEndBringsThePlayMusicBack) {
    struct {
        const char* name;
        void (*end)();
    } cases[] = {
        {"game over", [] {
             Hud->Lives = 0;
             ShipLost();
         }},
        {"level cap", [] {
             Hud->Level = uint16_t(Tuning.Rules.MaxLevel - 1);
             LevelUp();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameMode = GAME_MODE_STORY;
        SetRandState(1);
        NewGame();
        CMusicManager::NextGameplayTrack();  // as StartGame does
        const uint32_t playing = Rising();
        ASSERT_NE(playing, 0u);
        RunFor(1);

        HighScores->SetActive(false);
        c.end();
        EXPECT_EQ(OutroPending, 1);
        EXPECT_FALSE(HighScores->m_Active) << "the table waits for the outro's end";
        EXPECT_EQ(Rising(), 0u) << "the play music fades out";
        EXPECT_EQ(Track(playing)->m_Rate, 0.5f);
        EXPECT_EQ(Fade()->GetTarget(), 0);

        // Black after half a second: the game manager starts the outro.
        EXPECT_GT(RunUntil([] { return StoryOutroScreen != nullptr; }, 1.0), 0.4);
        EXPECT_EQ(OutroPending, 0);
        ASSERT_NE(StoryOutroScreen->Movie(), nullptr);
        EXPECT_EQ(StoryOutroScreen->Movie()->m_Length, 546);  // 18.2 s at 30
        EXPECT_EQ(Track(MUSIC_STORY_OUTRO)->GetTarget(), 1);
        EXPECT_EQ(Fade()->GetTarget(), 1);

        EXPECT_TRUE(GetBoxRecord().empty());
        // The movie to its end, then half a second of fade.
        const double took = RunUntil([] { return StoryOutroScreen == nullptr; }, 25);
        EXPECT_GT(took, 18.0);
        EXPECT_LT(took, 19.0);
        EXPECT_EQ(Track(MUSIC_STORY_OUTRO)->GetTarget(), 0);
        EXPECT_EQ(Fade()->GetTarget(), 1);
        EXPECT_NE(Rising(), 0u) << "the next gameplay track";
        EXPECT_EQ(MusicManager->HeldAnnouncement().rfind("Music Track: ", 0), 0u);
        // The story's score goes to the high-score table, which the outro's end shows.
        EXPECT_TRUE(HighScores->m_Active);
        // Hidden again, with the boxes of its one layout dropped: its rectangles
        // want a screen larger than this world's 64 x 64 back buffer.
        HighScores->SetActive(false);
        ClearBoxRecord();
        RunFor(3);
    }
    EXPECT_TRUE(GetBoxRecord().empty());
}

}  // namespace
