// The game flow: a new game, level-ups, lost ships, game over and the story
// outro in each mode, and the game manager.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Text.h"
#include "engine/core/Tool.h"
#include "engine/gui/GUIMessageBox.h"
#include "game/frontend/GUIHighScores.h"
#include "game/online/OnlineScreens.h"
#include "game/play/GameLinks.h"
#include "game/play/GUIBoardTile.h"
#include "support/PlayWorld.h"

namespace {

// No frame is run after NewGame here, so a test can look at the state just as the reset leaves it.
// Tests that need the loaded sphere call Frame themselves.
class GameFlowTest : public PlayWorld {
protected:
    void SetUp() override {
        PlayWorld::SetUp();
        NewGame();
    }
    // Walks the list that links the spheres, so a sphere left over from an earlier game is counted
    // even if no board tile leads to it.
    int CountSpheres() {
        int n = 0;
        for (CGUISphere* s = CGUISphere::s_First; s; s = s->m_NextSphere) ++n;
        return n;
    }
};

TEST_F(GameFlowTest, NewGameResetsTheBoardTheShipAndTheHud) {
    // A game in progress: points, a level, shots, a dead ship, the clock stopped.
    CGUIHUD::AddScore(1234);
    // The values set from here on differ from what a new game must produce, so a field that the
    // reset forgets shows up in the checks below.
    Hud->Level = 17;
    Hud->Lives = 0;
    ShotCount = 40;
    new CGUISphere(AttachingToGrid, BoardTiles[2][3], 4);
    Ship->ShipAngle = 1;
    RunFor(Tuning.PlayerShip.InvulnerablePeriod + 0.1);
    ASSERT_TRUE(CGUIShip::Die(Ship));
    GameOver();
    ASSERT_TRUE(GamePlayStopped());
    // An ordinary respawn goes back to this angle. The check for -pi/2 below proves that a new
    // game sets its own start angle instead.
    ShipRespawnAngle = 2;
    Eye->CentreState = 0;

    NewGame();
    EXPECT_TRUE(Ship->m_Active);
    // No frame has run since the reset, so the angle is still the raw -pi/2. Stepping the ship
    // would wrap it to about 4.71.
    EXPECT_FLOAT_EQ(Ship->ShipAngle, -1.5707964f) << "a new game starts at the top";
    EXPECT_EQ(Hud->Score, 0u);
    EXPECT_EQ(Hud->Level, 1);
    EXPECT_EQ(Hud->Lives, 3);
    EXPECT_EQ(ShotCount, 0);
    // Counted before the frame that loads the ship's sphere, so that one cannot be in the number.
    EXPECT_EQ(CountSpheres(), Tuning.Board.InitialSpheres) << "only the initial spheres";
    EXPECT_EQ(Eye->CentreState, 2);
    EXPECT_FALSE(GamePlayStopped());
    Frame();
    EXPECT_NE(LoadedSphere(), nullptr);
    Vector2 c = {(Ship->rect.left + Ship->rect.right) / 2, (Ship->rect.top + Ship->rect.bottom) / 2};
    EXPECT_NEAR(c.x, 500, 0.5f);
    EXPECT_LT(c.y, 500) << "the ship is at the top of the board";
}

TEST_F(GameFlowTest, ShipLostByModeAndLives) {
    struct Case {
        int32_t mode;
        uint16_t lives;
        uint16_t level;
        bool respawned, ended, outro;
        // A last ship lost on level 1 earns the epic fail, on level 2 it does not. Story adds the
        // outro and its own award. The row with mode 7 shows that an unknown mode neither respawns
        // the ship nor ends the game.
        int epicFail, storyEnd;
    } cases[] = {
        {GAME_MODE_ARCADE, 2, 1, true, false, false, 0, 0},
        {GAME_MODE_ARCADE, 0, 1, false, true, false, 1, 0},
        {GAME_MODE_ARCADE, 0, 2, false, true, false, 0, 0},
        {GAME_MODE_PRACTICE, 0, 1, false, true, false, 1, 0},
        {GAME_MODE_STORY, 1, 1, true, false, false, 0, 0},
        {GAME_MODE_STORY, 0, 1, false, true, true, 1, 1},
        {7, 0, 1, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " lives " << c.lives << " level " << c.level);
        GameMode = c.mode;
        // Cleared by hand, since the row before may have left an outro pending.
        OutroPending = 0;
        NewGame();
        // The order matters: NewGame puts lives back to 3 and the level to 1, so the row's values
        // go in after it, and the awards are emptied so that those counted below come from the
        // loss alone.
        awards.clear();
        Hud->Lives = c.lives;
        Hud->Level = c.level;
        RunFor(Tuning.PlayerShip.InvulnerablePeriod + 0.1);
        ASSERT_TRUE(CGUIShip::Die(Ship));
        // Die only takes the ship out of play. Spending a life or ending the game is decided here.
        ShipLost();
        EXPECT_EQ(Ship->m_Active != 0, c.respawned);
        // With 0 lives the count must stay 0; taking one off the unsigned value would wrap it to
        // 65535.
        EXPECT_EQ(Hud->Lives, c.respawned ? c.lives - 1 : c.lives) << "a life is spent only on a respawn";
        EXPECT_EQ(GamePlayStopped(), c.ended);
        EXPECT_EQ(OutroPending != 0, c.outro);
        EXPECT_EQ(Count(ACHIEVEMENT_EPIC_FAIL), c.epicFail);
        EXPECT_EQ(Count(ACHIEVEMENT_STORY_END), c.storyEnd);
    }
}

TEST_F(GameFlowTest, ShipLostAfterTheCapNeitherRespawnsNorEndsTheGameAgain) {
    // The score cap ends the game with the ship still flying.
    CGUIHUD::AddScore(999999);
    ASSERT_TRUE(GamePlayStopped());
    float endTime = GameEndTime;
    // Besides ending the invulnerability this moves the clock on, so a second end of the game
    // would leave a different GameEndTime.
    RunFor(Tuning.PlayerShip.InvulnerablePeriod + 0.1);
    uint16_t lives = Hud->Lives;
    ASSERT_TRUE(CGUIShip::Die(Ship));
    ShipLost();
    EXPECT_FALSE(Ship->m_Active) << "not respawned";
    EXPECT_EQ(Hud->Lives, lives) << "no life spent";

    // With no lives left a later loss does not end the game a second time.
    CGUIShip::Respawn(Ship);
    // A direct Respawn works even though the game is over. It is needed because Die refuses a ship
    // that is already inactive.
    Hud->Lives = 0;
    RunFor(Tuning.PlayerShip.InvulnerablePeriod + 0.1);
    ASSERT_TRUE(CGUIShip::Die(Ship));
    awards.clear();
    ShipLost();
    EXPECT_FLOAT_EQ(GameEndTime, endTime);
    // On level 1 a last loss that counted would have brought the epic fail award, as the table of
    // modes shows.
    EXPECT_TRUE(awards.empty());
    GameOver();
    EXPECT_FLOAT_EQ(GameEndTime, endTime) << "one game over a game";
}

// The board's hook makes the table, and the last lost ship ends the game on it;
// offline it offers only a new game, which starts one with the ship back.
TEST_F(GameFlowTest, TheLastShipLostEndsTheGameOnTheHighScoreTable) {
    ASSERT_NE(BoardHooks.createHighScores, nullptr);
    BoardHooks.createHighScores(frame);
    ASSERT_NE(HighScores, nullptr);
    EXPECT_EQ(GameLinks.highScoreTable(), HighScores);
    Hud->Lives = 0;
    RunFor(Tuning.PlayerShip.InvulnerablePeriod + 0.1);
    ASSERT_TRUE(CGUIShip::Die(Ship));
    ShipLost();
    EXPECT_TRUE(HighScores->m_Active) << "game over shows the table";
    EXPECT_TRUE(GamePlayStopped());
    // The box is checked after a frame has passed since the table was shown.
    Frame();
    ASSERT_TRUE(HighScores->MessageBox()->m_Active) << "offline: the box";
    // Sends the button message straight to the table, as its box would. The lives go from 0 to 3
    // because this starts a new game.
    HighScores->OnMessage(GUI_MSG_BUTTON, SInputEvent{}, MSGBOX_ID_OK);
    EXPECT_FALSE(HighScores->m_Active);
    EXPECT_TRUE(Ship->m_Active);
    EXPECT_EQ(Hud->Lives, 3);
    EXPECT_FALSE(GamePlayStopped());
}

TEST_F(GameFlowTest, LevelUpRaisesTheLevelAndTheSpherePeriodAndTheStoryBest) {
    float period = Eye->SpherePeriod;
    LevelUp();
    EXPECT_EQ(Hud->Level, 2);
    EXPECT_LT(Eye->SpherePeriod, period);
    EXPECT_EQ(HighestStoryLevel, 0) << "only Story keeps the best level";

    GameMode = GAME_MODE_STORY;
    NewGame();
    struct Step {
        uint16_t level;  // before the level-up
        uint16_t highest;
        uint16_t after;
        // The rank uses whole division on the new level: 39 goes up to 40, and 40 / 20 + 1 = 3
        // earns the award, while 10 goes to 11 and rank 1. Level 2 going to 3 leaves a best of 5
        // alone. The step from 40 to 41 is awarded again, as the list is emptied for each step.
        bool paladin;
    } steps[] = {{39, 39, 40, true}, {10, 40, 40, false}, {40, 40, 41, true}, {2, 5, 5, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.level);
        awards.clear();
        Hud->Level = s.level;
        HighestStoryLevel = s.highest;
        LevelUp();
        EXPECT_EQ(HighestStoryLevel, s.after);
        EXPECT_EQ(Count(ACHIEVEMENT_PALADIN), s.paladin ? 1 : 0) << "rank = level / 20 + 1 against 3";
    }
}

TEST_F(GameFlowTest, TheGaugeRaisesTheLevelThroughTheBoardHooks) {
    ASSERT_NE(BoardHooks.levelUp, nullptr);
    // Drains three times what the gauge holds, yet the level goes from 1 to 2 and no further, so
    // the surplus is not carried into more levels.
    DrainGauge(3 * Eye->Gauge);
    EXPECT_EQ(Hud->Level, 2);
    ASSERT_NE(BoardHooks.addScore, nullptr);
    BoardHooks.addScore(300);
    EXPECT_EQ(Hud->Score, 300u);
    EXPECT_EQ(BoardHooks.getLevel(), 2);
}

TEST_F(GameFlowTest, StoryOutroStartsOnceAndBeginsAtTheNextFrameWithoutAFade) {
    GameMode = GAME_MODE_STORY;
    NewGame();
    RunFor(1);
    StartStoryOutro();
    EXPECT_NE(OutroPending, 0);
    EXPECT_EQ(OutroMovie, "StoryOutro.avi");
    EXPECT_TRUE(GamePlayStopped());
    float endTime = GameEndTime;
    // This second does two things: the pending outro gets the frames it needs to begin, and the
    // clock moves, so a second end would change GameEndTime.
    RunFor(1);
    StartStoryOutro();
    EXPECT_FLOAT_EQ(GameEndTime, endTime) << "a second outro does nothing";
    // No fade ramp exists in this world: the pending outro has started.
    EXPECT_EQ(OutroPending, 0);
    LeaveGameForMenu();
    EXPECT_EQ(OutroPending, 0);
    EXPECT_EQ(CountSpheres(), 0);
    EXPECT_FALSE(frame->m_Active);
}

TEST_F(GameFlowTest, TheMessageBoxButtonGivesTheShipToolBack) {
    CTool* tool = FindTool(TOOL_SHIP);
    ASSERT_NE(tool, nullptr);
    tool->SetActive(false);
    SInputEvent e;
    // The return value is the same for 102 and 103, so it tells the caller nothing about whether
    // the button did something. Only the tool's state shows that.
    EXPECT_EQ(GameManager->OnMessage(GUI_MSG_BUTTON, e, 102), 1) << "every message is taken";
    EXPECT_FALSE(tool->m_Active) << "only the OK button";
    EXPECT_EQ(GameManager->OnMessage(GUI_MSG_BUTTON, e, 103), 1);
    EXPECT_TRUE(tool->m_Active);
    // Not while the ship is dead.
    tool->SetActive(false);
    RunFor(Tuning.PlayerShip.InvulnerablePeriod + 0.1);
    ASSERT_TRUE(CGUIShip::Die(Ship));
    // The same OK message that worked above must now leave the tool off, because it would hand
    // steering to a ship that is out of play.
    GameManager->OnMessage(GUI_MSG_BUTTON, e, 103);
    EXPECT_FALSE(tool->m_Active);
}

// The network's notice through the screens' table: the game manager's own box
// shows with both lines and the button's caption, holds the ship's steering, and
// its OK (here the confirm key, as a player presses it) hides it again.
TEST_F(GameFlowTest, ConnectionNoticesShowTheGameManagersBox) {
    ASSERT_FALSE(CGUIGameManager::IsMessageShown());
    OnlineScreens.ShowGameManagerMessage("Connection Error", "No server answered", "Play Offline");
    ASSERT_TRUE(CGUIGameManager::IsMessageShown());
    CGUIMessageBox* box = GameManager->MessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->layer, 2);
    auto line = [&](uint32_t id) { return static_cast<CText*>(CGameObject::FindChild(box, id, TEXT))->m_String; };
    EXPECT_EQ(line(0), "Connection Error");
    EXPECT_EQ(line(1), "No server answered");
    std::vector<std::string> captions;
    // Texts already marked for deletion are passed over, as they can still hang under the button
    // until they are really deleted. Comparing the whole list then shows that one live caption is
    // left.
    for (CGameObject* c = box->FirstButton()->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == TEXT && !c->m_DeletePending) captions.push_back(static_cast<CText*>(c)->m_String);
    EXPECT_EQ(captions, std::vector<std::string>{"Play Offline"});
    // The steering is found switched off once a frame has run with the box showing. Closing the
    // box further down gives it back without another frame.
    Frame();
    CTool* ship = FindTool(TOOL_SHIP);
    ASSERT_NE(ship, nullptr);
    EXPECT_FALSE(ship->m_Active);

    SInputEvent escape;  // Escape answers the box's only button
    escape.code = 0x1B;
    // The box is answered by the release of the key, so the event is a key going up with the
    // release flag set.
    escape.kind = INPUT_KIND_UP;
    escape.flags = INPUT_FLAG_RELEASE;
    EXPECT_EQ(DispatchInput(escape), 1);
    EXPECT_FALSE(CGUIGameManager::IsMessageShown());
    EXPECT_TRUE(ship->m_Active);
}

TEST_F(GameFlowTest, GameManagerExistsOnceAndStampsTheGame) {
    CGUIGameManager* first = GameManager;
    // A second Create must leave the first manager in place and report itself in the log as an
    // error.
    CGUIGameManager::Create();
    EXPECT_EQ(GameManager, first);
    bool logged = false;
    for (const auto& e : GetLogEntries())
        logged |= e.text == "CGUIGameManager::Create() Error" && e.category == LOG_ERROR;
    EXPECT_TRUE(logged);
    // Moves the clock away from the manager's creation, so that the start time can match Now()
    // only if NewGame stamps it.
    RunFor(2);
    NewGame();
    EXPECT_FLOAT_EQ(GameStartTime, GameManager->Now());
    RunFor(1);
    GameOver();
    EXPECT_NEAR(GameEndTime - GameStartTime, 1.0f, 0.001f);
    EXPECT_FALSE(CGUIGameManager::IsMessageShown());
    // With the manager gone, showing a message must do nothing, and asking whether one is shown
    // must still answer false.
    delete GameManager;
    CGUIGameManager::ShowMessage("Title", "Text", "OK");  // nothing without the game manager
    EXPECT_FALSE(CGUIGameManager::IsMessageShown());
}

}  // namespace
