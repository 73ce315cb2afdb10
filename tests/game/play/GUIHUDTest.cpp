// The HUD's rules: points with extra lives and the cap, levels with extra
// bombs and the cap, the new-game reset and the rolling score.
#include <gtest/gtest.h>

#include "engine/core/SpriteSequencer.h"
#include "support/PlayWorld.h"

namespace {

class GUIHUDTest : public PlayWorld {
protected:
    void SetUp() override {
        PlayWorld::SetUp();
        NewGame();
    }
};

// The steps build on one another, so their order matters. 99999 + 1 reaches 100000 for life four;
// adding 250000 passes both 200000 and 300000 but gives one life and moves the threshold only to
// 300000. The next call, for 10 points, pays out the other life.
TEST_F(GUIHUDTest, ExtraLifeEveryThresholdAtMostOnePerCall) {
    struct Step {
        uint32_t points;
        uint32_t score;
        uint16_t lives;
        uint32_t next;
    } steps[] = {
        {99999, 99999, 3, 100000},  {1, 100000, 4, 200000},     // exactly at the threshold
        {250000, 350000, 5, 300000},                            // two thresholds: one life now
        {10, 350010, 6, 400000},                                // the second at the next call
        {0, 350010, 6, 400000},                                 // nothing more is pending
    };
    for (const Step& s : steps) {
        CGUIHUD::AddScore(s.points);
        EXPECT_EQ(Hud->Score, s.score) << s.points;
        EXPECT_EQ(Hud->Lives, s.lives) << s.points;
        EXPECT_EQ(Hud->NextExtraLifeScore, s.next) << s.points;
    }
    EXPECT_TRUE(Playing(Hud, HUD_SOUND_GAIN_LIFE));
    // The last three calls end at 350000, 350010 and 350010, all past the mark, and even the one
    // adding 0 points counts. The first two end below it.
    EXPECT_EQ(Count(ACHIEVEMENT_GAINED_SCORE), 3) << "318008 and more earns it on every call";
}

// Reaching the cap below level 30 also earns the cheater award: level 29 gets it and level 30 does
// not, in Arcade and Story alike. Story goes to the outro and its end award instead of game over.
TEST_F(GUIHUDTest, ScoreCapEndsTheGameInEachMode) {
    struct Case {
        int32_t mode;
        uint16_t level;
        bool gameOver;  // else the story outro
        int cheater, storyEnd;
    } cases[] = {
        {GAME_MODE_ARCADE, 29, true, 1, 0},   {GAME_MODE_ARCADE, 30, true, 0, 0},
        {GAME_MODE_PRACTICE, 5, true, 1, 0},  {GAME_MODE_STORY, 29, false, 1, 1},
        {GAME_MODE_STORY, 30, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level);
        GameMode = c.mode;
        // The mode is set before the new game starts. The outro flag and the awards are then
        // cleared, so that the checks see only what this case's own calls cause.
        NewGame();
        OutroPending = 0;
        awards.clear();
        // Set after NewGame(), which chooses its own starting level.
        Hud->Level = c.level;
        // Stays 9 points short of the 999999 cap, so play goes on. The next 50 would make 1000040,
        // which is cut to the cap and ends the game.
        CGUIHUD::AddScore(999990);
        EXPECT_FALSE(GamePlayStopped());
        CGUIHUD::AddScore(50);
        EXPECT_EQ(Hud->Score, 999999u);
        EXPECT_TRUE(GamePlayStopped());
        EXPECT_EQ(OutroPending != 0, !c.gameOver);
        EXPECT_EQ(Count(ACHIEVEMENT_CHEATER), c.cheater);
        EXPECT_EQ(Count(ACHIEVEMENT_STORY_END), c.storyEnd);
        // Later points change nothing but may still bring a pending life.
        uint16_t lives = Hud->Lives;
        // Each call so far gave at most one life although the score passed many thresholds, so
        // lives are still owed and the count may rise here.
        CGUIHUD::AddScore(1000);
        EXPECT_EQ(Hud->Score, 999999u);
        EXPECT_EQ(Count(ACHIEVEMENT_CHEATER), c.cheater) << "the cap ends the game once";
        EXPECT_GE(Hud->Lives, lives);
    }
}

// The level reached decides, not the one left: 9 to 10 and 19 to 20 give a bomb, while 10 to 11
// gives none.
TEST_F(GUIHUDTest, LevelUpsGiveBombsEveryTenthLevel) {
    struct Step {
        uint16_t from;
        uint16_t bombs;  // after the level-up, from 3
        bool bombSound;
    } steps[] = {{1, 3, false}, {9, 4, true}, {10, 3, false}, {19, 4, true}, {98, 3, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.from);
        Hud->Level = s.from;
        Hud->Bombs = 3;
        // A bomb sound from an earlier step could still be playing and would be mistaken for a new
        // one.
        StopSound(Hud, HUD_SOUND_GAIN_BOMB);
        CGUIHUD::LevelUp();
        EXPECT_EQ(Hud->Level, s.from + 1);
        EXPECT_EQ(Hud->Bombs, s.bombs);
        EXPECT_EQ(Playing(Hud, HUD_SOUND_GAIN_BOMB), s.bombSound);
        EXPECT_FALSE(GamePlayStopped());
    }
    // Of the levels reached, 2, 10, 11, 20 and 99, only the last is past 80.
    EXPECT_EQ(Count(ACHIEVEMENT_GET_TO_LEVEL), 1) << "level 99 is past 80";
}

TEST_F(GUIHUDTest, LevelCapEndsTheGameOnceAndGivesItsRewardsOnce) {
    Hud->Level = 99;
    Hud->Bombs = 3;
    CGUIHUD::LevelUp();
    EXPECT_EQ(Hud->Level, 100);
    EXPECT_EQ(Hud->Bombs, 4) << "level 100 is a tenth level";
    EXPECT_TRUE(GamePlayStopped());
    // Repeated calls at the cap must neither raise the level nor count level 100 as newly reached,
    // which would give another bomb.
    for (int i = 0; i < 3; ++i) CGUIHUD::LevelUp();
    EXPECT_EQ(Hud->Level, 100);
    EXPECT_EQ(Hud->Bombs, 4) << "level-ups past the cap give no bomb";

    // Story: the outro and achievement 13.
    GameMode = GAME_MODE_STORY;
    // Starts over after the Arcade run has stopped play. Clearing the awards leaves only those of
    // the Story run to count.
    NewGame();
    awards.clear();
    Hud->Level = 99;
    CGUIHUD::LevelUp();
    EXPECT_NE(OutroPending, 0);
    EXPECT_EQ(Count(ACHIEVEMENT_STORY_END), 1);
    CGUIHUD::LevelUp();
    EXPECT_EQ(Count(ACHIEVEMENT_STORY_END), 1);
}

TEST_F(GUIHUDTest, ResetGameStartsAtThePracticeLevelInPractice) {
    struct Case {
        int32_t mode;
        uint16_t level;
    } cases[] = {{GAME_MODE_ARCADE, 1}, {GAME_MODE_STORY, 1}, {GAME_MODE_PRACTICE, 40}};
    // Set for all three cases, so Arcade and Story prove that they ignore it and start at level 1.
    PracticeStartLevel = 40;
    for (const Case& c : cases) {
        GameMode = c.mode;
        // Values a new game does not have, so the checks below would fail if the reset left them
        // alone.
        Hud->Lives = 0;
        Hud->Score = Hud->BankedScore = Hud->DisplayedScore = 5;
        CGUIHUD::ResetGame();
        EXPECT_EQ(Hud->Level, c.level);
        EXPECT_EQ(Hud->Lives, 3);
        EXPECT_EQ(Hud->Bombs, 3);
        EXPECT_EQ(Hud->Score + Hud->BankedScore + Hud->DisplayedScore, 0u);
        EXPECT_EQ(Hud->NextExtraLifeScore, 100000u);
    }
}

// Each frame adds a share of the remaining gap, so the steps shrink as the shown score nears its
// target, but by at least one point so that it arrives.
TEST_F(GUIHUDTest, ShownScoreRollsTowardTheBankedScore) {
    const float dt = 1 / 60.0f;
    uint32_t shown = RollDisplayedScore(0, 300, dt);
    EXPECT_EQ(shown, 25u);
    uint32_t step = 25;
    int frames = 1;
    while (shown < 300) {
        uint32_t next = RollDisplayedScore(shown, 300, dt);
        ASSERT_GE(next - shown, 1u);
        // Both bounds work on unsigned differences: a roll backwards would wrap to a huge number
        // and fail here.
        ASSERT_LE(next - shown, step);
        step = next - shown;
        shown = next;
        // Keeps the loop from running on without end if the score never arrives.
        ASSERT_LT(++frames, 400);
    }
    EXPECT_EQ(shown, 300u);
    EXPECT_EQ(RollDisplayedScore(300, 300, dt), 300u);
    EXPECT_EQ(RollDisplayedScore(400, 300, dt), 400u) << "it never rolls down";
    EXPECT_EQ(RollDisplayedScore(0, 300, 0), 0u) << "a paused clock holds the shown score";
    // The time is tiny and the gap is one point, yet the score still moves by a whole point
    // instead of rounding down to none.
    EXPECT_EQ(RollDisplayedScore(0, 1, 0.001f), 1u);

    // The HUD rolls while its clock runs, and stands still while it is stopped.
    Hud->BankedScore = 300;
    Frame();
    EXPECT_GT(Hud->DisplayedScore, 0u);
    uint32_t held = Hud->DisplayedScore;
    // Stopping the HUD's clock must freeze the shown score although frames go on. Starting it
    // again lets the roll finish at exactly 300.
    FindTimer(GUI_TIMER)->Stop();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Hud->DisplayedScore, held);
    FindTimer(GUI_TIMER)->Start();
    RunFor(3);
    EXPECT_EQ(Hud->DisplayedScore, 300u);
}

TEST_F(GUIHUDTest, SecondCreateLogsAndKeepsTheFirst) {
    CGUIHUD* first = Hud;
    // The second call must leave the existing HUD in place and report an error instead of
    // replacing it.
    CGUIHUD::Create(frame);
    EXPECT_EQ(Hud, first);
    bool logged = false;
    // Searches the entire log, since other entries may stand before or after this one.
    for (const auto& e : GetLogEntries()) logged |= e.text == "CGUIHUD::Create() Error" && e.category == LOG_ERROR;
    EXPECT_TRUE(logged);
    EXPECT_EQ(GetHudLevel(), 1);
    delete Hud;
    EXPECT_EQ(GetHudLevel(), 0);
    // These two calls have no check after them; they pass by returning normally while no HUD
    // exists.
    CGUIHUD::AddScore(10);  // nothing without a HUD
    CGUIHUD::LevelUp();
}

// A level-up starts the flash on the level bar. After running for a while it must have stopped by
// itself with its phase back at 0, not looping or resting on a later frame.
TEST_F(GUIHUDTest, BarFlashPlaysOnceAndReturnsToItsFirstFrame) {
    CGUIHUD::LevelUp();
    auto* bar = static_cast<CSpriteSequencer*>(CGameObject::FindChild(Hud, HUD_BAR_LEVEL, SPRITE_SEQUENCER));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->m_Playing);
    RunFor(2);
    EXPECT_FALSE(bar->m_Playing);
    EXPECT_FLOAT_EQ(bar->m_Phase, 0);
}

}  // namespace
