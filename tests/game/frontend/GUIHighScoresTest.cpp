// The high-score table: its rows as they read, the score sent at a game's end,
// the server's rank and rows through the real dispatcher, the buttons, the tool
// and the offline box.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Effect.h"
#include "engine/core/Log.h"
#include "engine/core/Ramp.h"
#include "engine/core/Text.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIMessageBox.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUIHighScores.h"
#include "game/online/Protocol.h"
#include "game/play/GUIHUD.h"
#include "support/FrontEndWorld.h"
#include "support/TestBoardFrame.h"

namespace {

// Each case runs one row through FormatHighScoreRow and compares its five texts; the cases sit on
// the limits of the columns.
TEST(HighScoreRow, TextsAsTheTableShowsThem) {
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase {
        // Names fill 16 characters: shorter ones are padded with blanks, while one of 17 keeps 15
        // and ends in a dash. A null name becomes Noname, but an empty one stays blank.
        const char* name;
        // Counted from 0 and shown from 1. Position 65535 must read 65536, so the addition may not
        // wrap at 16 bits.
        uint16_t position;
        // The two overflow differently: a score keeps its last six digits (1234567 shows 234567,
        // 1000000 shows 000000), a level stops at 99 (120 shows 99).
        uint32_t score, level;
        // Seconds, with the fraction dropped: 3725.4 is 1 h, 2 min and 5 s. Negative values and
        // NaN show zero, while huge ones stop at 2147483647 s, which reads 596523:14:07.
        float time;
        SHighScoreTexts texts;
    } cases[] = {
        {"ab", 0, 5, 7, 0, {"1", "ab              ", "000005", "07", "0:00:00"}},
        {"sixteen-letters!", 1, 0, 0, 59, {"2", "sixteen-letters!", "000000", "00", "0:00:59"}},
        {"seventeen-letters", 2, 999999, 99, 3600, {"3", "seventeen-lette-", "999999", "99", "1:00:00"}},
        {"", 9, 1234567, 120, 35999, {"10", "                ", "234567", "99", "9:59:59"}},
        {nullptr, 65535, 1000000, 100, 3725.4f, {"65536", "Noname          ", "000000", "99", "1:02:05"}},
        {"huge", 0, 1, 1, 1e30f, {"1", "huge            ", "000001", "01", "596523:14:07"}},
        {"inf", 0, 1, 1, inf, {"1", "inf             ", "000001", "01", "596523:14:07"}},
        {"negative", 0, 1, 1, -5, {"1", "negative        ", "000001", "01", "0:00:00"}},
        {"minus inf", 0, 1, 1, -inf, {"1", "minus inf       ", "000001", "01", "0:00:00"}},
        {"nan", 0, 1, 1, std::nanf(""), {"1", "nan             ", "000001", "01", "0:00:00"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        const SHighScoreTexts t = FormatHighScoreRow(SHighScoreRow(c.name, c.position, c.score, c.level, c.time));
        EXPECT_EQ(t.rank, c.texts.rank);
        EXPECT_EQ(t.name, c.texts.name);
        EXPECT_EQ(t.score, c.texts.score);
        EXPECT_EQ(t.level, c.texts.level);
        EXPECT_EQ(t.time, c.texts.time);
    }
}

TEST(HighScoresLayout, PanelButtonsAndBoxOnTheBackBuffer) {
    // Width and height differ so that a mix-up of the two would show. The panel takes the middle
    // 70 % each way: 150 to 850 and 120 to 680.
    const SHighScoresLayout l = HighScoresLayout(1000, 800);
    EXPECT_FLOAT_EQ(l.panel.left, 150);
    EXPECT_FLOAT_EQ(l.panel.right, 850);
    EXPECT_FLOAT_EQ(l.panel.top, 120);
    EXPECT_FLOAT_EQ(l.panel.bottom, 680);
    // The frame 3 px in: 694 x 554.
    EXPECT_FLOAT_EQ(l.table.left, 153 + 0.02f * 694);
    // 0.85 of the frame's height puts the table's end at 593.9; the buttons begin at 0.9, which is
    // 621.6.
    EXPECT_FLOAT_EQ(l.table.bottom, 123 + 0.85f * 554);
    EXPECT_FLOAT_EQ(l.newGame.left, 153 + 0.075f * 694);
    EXPECT_FLOAT_EQ(l.mainMenu.right, 153 + 0.925f * 694);
    EXPECT_FLOAT_EQ(l.mainMenu.top, 123 + 0.9f * 554);
    // The box is 320 x 160 pixels around the window's centre at 500, 400.
    EXPECT_FLOAT_EQ(l.messageBox.left, 500 - 160);
    EXPECT_FLOAT_EQ(l.messageBox.bottom, 400 + 80);
    // Bands count from 0, so band 10 is the last of eleven and has to end exactly on the table's
    // lower edge.
    const FRECT band = HighScoreRowBand(l.table, 10);
    EXPECT_FLOAT_EQ(band.bottom, l.table.bottom);
    EXPECT_NEAR(band.bottom - band.top, (l.table.bottom - l.table.top) / 11, 1e-3f);
}

class HighScoresTest : public FrontEndWorld {
protected:
    void SetUp() override {
        FrontEndWorld::SetUp();
        board = new TestBoardFrame(GUIRoot);
        CGUIHUD::Create(board);
        CGUIHighScores::Create(board);
        ASSERT_NE(HighScores, nullptr);
        GameMode = GAME_MODE_ARCADE;
        // The ramp is made only when ScreenFade refers to nothing yet, so an existing one is kept.
        if (!XRefTarget(ScreenFade)) CreateFadeRamp();
    }
    void TearDown() override {
        // GameMode is global and one test sets it to practice, so it is put back for whatever runs
        // next.
        GameMode = GAME_MODE_ARCADE;
        FrontEndWorld::TearDown();
    }
    static CRamp* Fade() { return static_cast<CRamp*>(XRefTarget(ScreenFade)); }
    // The server's answer to a score: its rank, then rows at positions first, first + 1, ...
    static void Answer(uint16_t rank, uint16_t first, int rows) {
        Serve(SPacketScoreRank(rank, 0));
        for (int i = 0; i < rows; ++i)
            Serve(SPacketHighScoreRow(uint16_t(first + i), uint32_t(9000 - i), 5, 60, "row" + std::to_string(i)));
    }
    // Counting the marked rows shows that no second row is marked, which checking the expected row
    // alone would miss.
    static size_t PlayerRows() {
        size_t n = 0;
        for (const SHighScoreRow& r : HighScores->m_Rows) n += HighScores->IsPlayerRow(r);
        return n;
    }
    TestBoardFrame* board = nullptr;
};

TEST_F(HighScoresTest, MadeHiddenAndOnlyOnce) {
    EXPECT_FALSE(HighScores->m_Active);
    EXPECT_FALSE(HighScores->MessageBox()->m_Active);
    EXPECT_EQ(HighScores->m_Parent, board);
    CGUIHighScores* first = HighScores;
    CGUIHighScores::Create(board);
    // A second Create leaves the first table in place and logs an error.
    EXPECT_EQ(HighScores, first);
    bool logged = false;
    for (const auto& e : GetLogEntries()) logged |= e.text == "CGUIHighScores::Create() Error" && e.category == LOG_ERROR;
    EXPECT_TRUE(logged);
}

TEST_F(HighScoresTest, GameEndSendsTheScoreAndTheAnswerFillsTheTable) {
    // A fatal failure inside a helper ends just the helper; this macro ends the test as well.
    ASSERT_NO_FATAL_FAILURE(ConnectToPeer());
    Hud->Score = 123456;
    Hud->Level = 12;
    LoginUserName = "ace";
    GameMode = GAME_MODE_PRACTICE;
    GameStartTime = 10;
    // The time sent is end less start: 95.5 - 10 = 85.5. All three are exact in a float, so the
    // packets can be compared byte by byte.
    GameEndTime = 95.5f;
    SubmitHighScore();
    const SPacketScoreFromClient sent(123456, 12, "ace", 85.5f, GAME_MODE_PRACTICE);
    EXPECT_EQ(peer.Receive(sent.FullLength()), AsBytes(sent.Encode()));
    EXPECT_TRUE(HighScores->m_Active);
    // Opening the table selects New Game, which gives the pad a button to press at once.
    EXPECT_EQ(HoverObject, HighScores->Button(HIGH_SCORES_ID_NEW_GAME));

    // The rank, then thirteen rows: the table keeps the eleven it draws.
    Answer(2, 0, 13);
    // Rows 0 to 12 arrive and the two past the table's eleven are dropped.
    ASSERT_EQ(HighScores->m_Rows.size(), CGUIHighScores::ROW_COUNT);
    EXPECT_EQ(HighScores->m_Rows[0].userName, "row0");
    EXPECT_EQ(HighScores->m_Rows[10].position, 10);
    // The rank counts from 0 like the positions, so rank 2 marks the row at position 2.
    EXPECT_TRUE(HighScores->IsPlayerRow(HighScores->m_Rows[2]));
    EXPECT_EQ(PlayerRows(), 1u);
    Frame();
    EXPECT_TRUE(HighScores->Button(HIGH_SCORES_ID_NEW_GAME)->m_Active);
    EXPECT_FALSE(HighScores->MessageBox()->m_Active) << "connected: no box";
}

TEST_F(HighScoresTest, TheLastGamesRankNeverMarksARowOfTheNext) {
    ASSERT_NO_FATAL_FAILURE(ConnectToPeer());
    SubmitHighScore();
    Answer(2, 0, 5);
    ASSERT_EQ(PlayerRows(), 1u);

    // The next game: rows come before (or without) a rank; none is the player's.
    SubmitHighScore();
    // A new submission empties the table and forgets the old rank.
    EXPECT_TRUE(HighScores->m_Rows.empty());
    // Positions 0 to 4 include 2, the last game's rank, so a rank left over would mark a row here.
    for (uint16_t p = 0; p < 5; ++p) Serve(SPacketHighScoreRow(p, 100, 1, 1, "guest"));
    EXPECT_EQ(HighScores->m_Rows.size(), 5u);
    EXPECT_EQ(PlayerRows(), 0u) << "no rank yet for this game";
    Serve(SPacketScoreRank(4, 0));
    // The rank may come after its row: the mark follows the current rank and is not fixed when the
    // row is added.
    EXPECT_TRUE(HighScores->IsPlayerRow(HighScores->m_Rows[4]));
    EXPECT_EQ(PlayerRows(), 1u);
}

TEST_F(HighScoresTest, RowsWithNoScoreWaitingAreDropped) {
    // Before any game, and after the table has closed.
    Serve(SPacketHighScoreRow(0, 100, 1, 1, "early"));
    Serve(SPacketScoreRank(0, 0));
    // No score has been submitted yet, so neither the row nor the rank that came before it is
    // taken.
    EXPECT_TRUE(HighScores->m_Rows.empty());
    ASSERT_NO_FATAL_FAILURE(ConnectToPeer());
    SubmitHighScore();
    Answer(0, 0, 3);
    HighScores->SetActive(false);
    Serve(SPacketHighScoreRow(3, 100, 1, 1, "late"));
    // Closing keeps the three rows already there but refuses the late one.
    EXPECT_EQ(HighScores->m_Rows.size(), 3u);
}

TEST_F(HighScoresTest, NewGameHidesTheTableAndMainMenuFadesBackToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(ConnectToPeer());
    SubmitHighScore();
    Frame();
    // -1 marks "no start seen": a new game sets a time of 0 or more, so the sign tells whether one
    // began.
    GameStartTime = -1;
    Click(HighScores->Button(HIGH_SCORES_ID_NEW_GAME));
    EXPECT_FALSE(HighScores->m_Active);
    EXPECT_GE(GameStartTime, 0) << "a new game started";

    SubmitHighScore();
    Frame();
    Click(HighScores->Button(HIGH_SCORES_ID_MAIN_MENU));
    EXPECT_TRUE(HighScores->m_Closing);
    EXPECT_EQ(Fade()->GetTarget(), 0);
    EXPECT_EQ(Fade()->m_Rate, 1);
    // New Game while the screen fades out does nothing.
    GameStartTime = -1;
    Click(HighScores->Button(HIGH_SCORES_ID_NEW_GAME));
    EXPECT_EQ(GameStartTime, -1);
    // The table stays active through the fade, and m_Closing is what makes its button inert.
    EXPECT_TRUE(HighScores->m_Active);
    // Black after a second: the play screen goes and the screen fades in again.
    RunFor(1.1);
    EXPECT_FALSE(board->m_Active);
    EXPECT_FALSE(HighScores->m_Active);
    EXPECT_EQ(Fade()->GetTarget(), 1);
}

TEST_F(HighScoresTest, EscapeAndThePadOnTheTable) {
    ASSERT_NO_FATAL_FAILURE(ConnectToPeer());
    SubmitHighScore();
    Frame();
    // The pad's primary fire presses the selected button: New Game.
    GameStartTime = -1;
    // Nothing is hovered by hand here: the press relies on the selection made when the table
    // opened. The key comes from KeyMap, so the test follows the binding.
    PressAndRelease(uint32_t(KeyMap[KEY_FPS_PRIMARY_FIRE_PAD]));
    EXPECT_FALSE(HighScores->m_Active);
    EXPECT_GE(GameStartTime, 0);

    SubmitHighScore();
    Frame();
    PressAndRelease(VK_ESCAPE);
    EXPECT_TRUE(HighScores->m_Closing);
    EXPECT_EQ(Fade()->GetTarget(), 0);
}

// No ConnectToPeer here, so the score has nowhere to go and the box takes the place of the table's
// two buttons.
TEST_F(HighScoresTest, OfflineTheBoxOffersANewGameAndEscapeStillLeaves) {
    Hud->Score = 500;
    SubmitHighScore();
    EXPECT_TRUE(peer.Quiet()) << "nothing to send to";
    Frame();
    CGUIMessageBox* box = HighScores->MessageBox();
    ASSERT_TRUE(box->m_Active);
    EXPECT_EQ(static_cast<CText*>(CGameObject::FindChild(box, 0, TEXT))->m_String, "Not connected");
    EXPECT_EQ(static_cast<CText*>(CGameObject::FindChild(box, 1, TEXT))->m_String, "Start New Game");
    EXPECT_FALSE(HighScores->Button(HIGH_SCORES_ID_NEW_GAME)->m_Active);
    EXPECT_FALSE(HighScores->Button(HIGH_SCORES_ID_MAIN_MENU)->m_Active);

    // Escape is the table's Back, not the box's OK.
    GameStartTime = -1;
    PressAndRelease(VK_ESCAPE);
    EXPECT_TRUE(HighScores->m_Closing);
    // Had Escape reached the box's OK, a game would have started and replaced the -1.
    EXPECT_EQ(GameStartTime, -1);

    // The box's OK starts a new game at once.
    SubmitHighScore();
    Frame();
    Click(box->FirstButton());
    EXPECT_FALSE(HighScores->m_Active);
    // GameStartTime still held -1 from above, so this change comes from the OK button.
    EXPECT_GE(GameStartTime, 0);
}

}  // namespace
