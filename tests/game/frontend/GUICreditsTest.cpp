// The credits roll on a stepped clock: the stop, achievement 11, the hold, the
// fade and the end; the skip before and after the stop; the file's rows.
#include "game/frontend/GUICredits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Effect.h"
#include "engine/core/Log.h"
#include "engine/core/Ramp.h"
#include "engine/core/XMLDocument.h"
#include "engine/core/XRef.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUICreditsNode.h"
#include "game/frontend/MusicManager.h"
#include "game/play/GameHooks.h"
#include "game/play/GameLinks.h"
#include "support/MenuScreenWorld.h"

namespace {

// Both arguments go in unescaped, so callers supply their own quotes. Empty attributes give a bare
// Credits element, which rolls at the default rate, hold and course.
std::string CreditsFile(const std::string& attributes, const std::string& rows) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Credits " + attributes + ">" + rows + "</Credits>";
}

// The tests work on the global Credits, which turns null once the roll has faded out. RunToEnd
// relies on that to see the end, so a pointer got from Roll must not be used after it.
class GUICreditsTest : public MenuScreenWorld {
protected:
    void SetUp() override {
        MenuScreenWorld::SetUp();
        // Needs the base world first. Fade() casts whatever ScreenFade refers to, so the ramp has
        // to exist before a test touches it.
        CreateFadeRamp();
    }
    // The file must be written before ShowCredits, which reads it while making the screen. The
    // result is the global, so callers assert that it is not null.
    CGUICredits* Roll(const std::string& file) {
        data->Write(CREDITS_FILE, file);
        ShowCredits();
        return Credits;
    }
    static CRamp* Fade() { return static_cast<CRamp*>(XRefTarget(ScreenFade)); }
    // Hides the base's one-argument Earned, so the call has to be qualified to find it.
    static bool Earned() { return MenuScreenWorld::Earned(ACHIEVEMENT_CREDITS); }
    // Frames of 0.05 s until the credits are gone; the seconds it took (-1: never within limit).
    double RunToEnd(double limit) {
        // The slack of 1e-9 absorbs the rounding that repeated 0.05 steps gather, so the last
        // frame is not lost: a limit of 2 allows 40 frames.
        for (double t = 0.05; t <= limit + 1e-9; t += 0.05) {
            Frame(0.05);
            if (!Credits) return t;
        }
        return -1;
    }
};

TEST_F(GUICreditsTest, TheDefaultRollStopsAfterThreeSecondsHoldsFiveAndFadesInHalfASecond) {
    CXMLDocument music;
    const std::string tracks =
        "<MusicManager><Track Type=\"Credits\" FileTitle=\"Credits.mp3\"/></MusicManager>";
    ASSERT_EQ(music.LoadBuffer(tracks.data(), tracks.size(), "test"), XML_OK);
    CreateMusicManager(CXMLDocument::GetRootElement(music.GetDocument()));
    auto* track = static_cast<CRampTarget*>(CGameObject::FindChild(MusicManager, MUSIC_CREDITS, RAMP_TARGET));
    ASSERT_NE(track, nullptr);
    ASSERT_NE(Roll(CreditsFile("", "<Row Text=\"Made by\"/><Row Text=\"Us\"/>")), nullptr);
    // At the default rate of one unit per second, 2.9 s leaves the position at -2.9, just short of
    // the stop at -3.
    RunFor(2.9, 0.05);
    EXPECT_FALSE(Credits->Stopped());
    EXPECT_FALSE(Earned());
    EXPECT_NEAR(Credits->m_Position, -2.9f, 1e-3f);
    EXPECT_EQ(track->GetTarget(), 1.0f);
    // The clock goes to 3.05 s, yet the position below must equal -3 exactly: the roll is clamped
    // at its stop and does not overshoot by a frame.
    RunFor(0.15, 0.05);
    EXPECT_TRUE(Credits->Stopped());
    EXPECT_EQ(Credits->m_Position, -3.0f);
    EXPECT_TRUE(Earned());
    // Brings the clock to 7.85 s. The hold runs from the stop at 3 s to 8 s, so the next 0.3 s
    // crosses its end.
    RunFor(4.8, 0.05);
    EXPECT_EQ(Fade()->GetTarget(), 1.0f);  // still holding
    RunFor(0.3, 0.05);
    EXPECT_EQ(Fade()->GetTarget(), 0.0f);
    // A rate of 2 per second takes the ramp from 1 to 0 in half a second.
    EXPECT_EQ(Fade()->m_Rate, 2.0f);
    const double fadeOut = RunToEnd(2);
    // The fade began inside the preceding RunFor, so the measured time falls short of 0.5 s; the
    // tolerance covers two frames.
    EXPECT_NEAR(fadeOut, 0.5, 0.11);
    EXPECT_EQ(Fade()->GetTarget(), 1.0f);  // the menu fades in again
    EXPECT_EQ(track->GetTarget(), 0.0f);
    EXPECT_EQ(track->m_Rate, 2.0f);
    // The roll stood at its stop for some five seconds of frames, but the award goes out once.
    EXPECT_EQ(s_AwardSends, 1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(GUICreditsTest, SkippingFadesOutAtTheNextFrameAndEarnsNothingNew) {
    const struct {
        const char* what;
        double before;  // seconds rolled before the skip
        bool earned;
    } cases[] = {
        {"while rolling", 1.0, false},
        {"after the stop", 4.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases run in one fixture. The achievements, the send counter and the ramp are put
        // back so that neither case sees what the other left.
        EarnedAchievements = 0;
        s_AwardSends = 0;
        Fade()->SetValue(1);
        Fade()->SetTarget(1, 0);
        ASSERT_NE(Roll(CreditsFile("", "<Row Text=\"A\"/>")), nullptr);
        RunFor(c.before, 0.05);
        PressAndRelease(VK_ESCAPE);
        Frame(0.05);
        EXPECT_EQ(Fade()->GetTarget(), 0.0f);
        EXPECT_NEAR(RunToEnd(2), 0.5, 0.11);
        // At 4 s the roll is inside its hold, so the achievement came at the stop and the skip
        // adds no second send.
        EXPECT_EQ(Earned(), c.earned);
        EXPECT_EQ(s_AwardSends, c.earned ? 1 : 0);
    }
}

// An end time of 0 is a valid time and must not be taken for "no end set", or the roll would go
// on.
TEST_F(GUICreditsTest, ASkipAtTheRunningTimeOfTheEndDelayStillEndsTheRoll) {
    ASSERT_NE(Roll(CreditsFile("", "<Row Text=\"A\"/>")), nullptr);
    Frame(0.05);
    // The skip's end time is the running time less the delay: exactly 0 here.
    Credits->m_EndDelay = Credits->m_Timer->GetRunningTime();
    PressAndRelease(uint32_t(KeyMap[KEY_FPS_START_PAD]));
    // Exact equality holds because no frame runs between setting the delay and the skip: the same
    // running time is subtracted from itself.
    EXPECT_EQ(Credits->m_EndTime, 0.0f);
    Frame(0.05);
    EXPECT_EQ(Fade()->GetTarget(), 0.0f);
    // RunToEnd gives -1 when the credits outlast the limit, so a positive result proves that they
    // ended.
    EXPECT_GT(RunToEnd(2), 0);
    EXPECT_FALSE(Earned());
}

// With a rate of 0 or below the roll cannot reach a stop by moving, so the hold counts from the
// start: 2 s of EndDelay and 0.5 s of fade make 2.5 s.
TEST_F(GUICreditsTest, AStillRollEndsAfterItsHold) {
    for (const char* rate : {"0", "-1"}) {
        SCOPED_TRACE(rate);
        Fade()->SetValue(1);
        Fade()->SetTarget(1, 0);
        ASSERT_NE(
            Roll(CreditsFile(std::string("ScrollRate=\"") + rate + "\" EndDelay=\"2\"", "<Row Text=\"A\"/>")),
            nullptr);
        EXPECT_NEAR(RunToEnd(4), 2.5, 0.15);
    }
}

TEST_F(GUICreditsTest, RowsStackByTheirGapsAndHeights) {
    ASSERT_NE(Roll(CreditsFile("ScrollRate=\"0.5\"",
                               "<Row Text=\"First\"/><Row Image=\"MainLogo.png\" Height=\"5\" "
                               "Gap=\"2\"/><!-- counted --><Row Image=\"..\\Out.png\"/>")),
              nullptr);
    std::vector<CGUICreditsNode*> rows;
    for (CGameObject* c = Credits->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_CREDITS_NODE) rows.push_back(static_cast<CGUICreditsNode*>(c));
    // Three Row elements give four nodes, because the XML comment between them takes a row of its
    // own.
    ASSERT_EQ(rows.size(), 4u);
    // An offset is the sum of what lies above plus the row's own gap: 1 + 2 = 3, then 3 + 5 = 8,
    // then 8 + 1 = 9 with the default height of 1.
    EXPECT_EQ(rows[1]->m_Offset, 3.0f);
    EXPECT_EQ(rows[2]->m_Offset, 8.0f);
    EXPECT_EQ(rows[3]->m_Offset, 9.0f);
    // At position 0 the first row starts at the bottom edge; the second 6 % lower.
    EXPECT_FLOAT_EQ(rows[0]->Band(1024, 768, 0).top, 768);
    // One unit of offset is 2 % of the window height, so offset 3 gives 1 + 0.06.
    EXPECT_FLOAT_EQ(rows[1]->Band(1024, 768, 0).top, 768 * 1.06f);
    // Position -1 lifts the roll by a whole window height. The row's lower edge is at unit 8,
    // hence 1 + 0.16 - 1 = 0.16.
    EXPECT_FLOAT_EQ(rows[1]->Band(1024, 768, -1).bottom, 768 * 0.16f);
    EXPECT_NE(CGameObject::FindChild(rows[0], 0, TEXT), nullptr);
    EXPECT_NE(CGameObject::FindChild(rows[1], 0, TEXTURE_OBJECT), nullptr);
    // The refused image leaves its row in place without a picture, so the stacking does not
    // change.
    EXPECT_EQ(CGameObject::FindChild(rows[3], 0, TEXTURE_OBJECT), nullptr);
    bool refused = false;
    for (const SLogEntry& e : GetLogEntries())
        refused |= e.category == LOG_ERROR && e.text.find("lies outside its folder") != std::string::npos;
    EXPECT_TRUE(refused);

    // A changed data file makes the credits anew at the same place of the roll.
    RunFor(1, 0.05);
    const float at = Credits->m_Position;
    data->Write(CREDITS_FILE, CreditsFile("ScrollRate=\"0.5\"", "<Row Text=\"Only\"/>"));
    // The name's case differs from the one in the error box, and the change must still be
    // recognised. The nodes gathered in rows belong to the old screen and are not used from here
    // on.
    OnGameFileChanged("Credits.XML");
    ASSERT_NE(Credits, nullptr);
    int now = 0;
    for (CGameObject* c = Credits->m_FirstChild; c; c = c->m_NextSibling)
        now += c->GetObjectType() == GUI_CREDITS_NODE;
    EXPECT_EQ(now, 1);
    EXPECT_EQ(Credits->m_Position, at);
    EXPECT_EQ(GameLinks.creditsScreen(), Credits);
}

// Without a file the screen is still made, with no rows: 3 s to the stop, 5 s of hold and 0.5 s of
// fade make 8.5 s, and the achievement is earned as usual.
TEST_F(GUICreditsTest, AMissingFileRollsItsEmptyCourse) {
    data->Remove(CREDITS_FILE);
    ShowCredits();
    ASSERT_NE(Credits, nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Cannot locate Credits.xml.");
    EXPECT_EQ(Boxes()[0].caption, "Credits File Error");
    EXPECT_NEAR(RunToEnd(10), 8.5, 0.15);
    EXPECT_TRUE(Earned());
}

TEST_F(GUICreditsTest, TheCreditsOfTheDataSetRollToTheirEnd) {
    data->Remove(CREDITS_FILE);
    // Destroys the old folder before the next one is constructed; a plain assignment would have
    // both alive for a moment.
    data.reset();
    data = std::make_unique<CLinkedDataFolder>();
    ShowCredits();
    ASSERT_NE(Credits, nullptr);
    EXPECT_TRUE(Boxes().empty());
    for (const SLogEntry& e : GetLogEntries()) EXPECT_NE(e.category, LOG_ERROR) << e.text;
    int rows = 0;
    for (CGameObject* c = Credits->m_FirstChild; c; c = c->m_NextSibling)
        rows += c->GetObjectType() == GUI_CREDITS_NODE;
    EXPECT_GT(rows, 20);
    // A lower bound leaves the data free to change, and the -1 of a roll that outlasts 120 s fails
    // it too.
    EXPECT_GT(RunToEnd(120), 30);
    EXPECT_TRUE(Earned());
}

}  // namespace
