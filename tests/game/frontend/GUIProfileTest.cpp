// The profile panel on the front end's world, reached through the real
// dispatcher: the tabs' requests on the wire, the server's rows as texts and
// places, the awards' pictures and scrolling, the rank line, the level select.
#include "game/frontend/GUIProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Ramp.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/XRef.h"
#include "engine/scene/ScreenFade.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/Text.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUITextList.h"
#include "game/frontend/GUILevelSelect.h"
#include "game/frontend/GUIProfileAwards.h"
#include "game/frontend/GUIProfileBests.h"
#include "game/frontend/GUISliders.h"
#include "game/play/GameSettings.h"
#include "support/FrontEndWorld.h"

namespace {

// Drives the profile panel and the level select dialog as the running game does: a test opens the
// screen, sends it messages, keys or server packets, lets frames run, then reads the texts,
// rectangles and flags of the child objects. Much of the state is global (ProfileScreen,
// LevelSelect, AchievementList, EarnedAchievements, PracticeStartLevel), so a value a screen
// starts from has to be set before that screen is opened. Layout and sliding advance with frames,
// so rectangles and closing panels are checked after Frame or RunFor.
class ProfileTest : public FrontEndWorld {
protected:
    void SetUp() override {
        FrontEndWorld::SetUp();
        // Starting from an empty list makes the sixteen entries that the awards test requires come
        // from this load alone.
        AchievementList.clear();
        LoadAchievements();
    }
    void TearDown() override {
        // The base class tears down first, while the achievement entries still exist; the list is
        // emptied afterwards.
        FrontEndWorld::TearDown();
        AchievementList.clear();
    }
    // Returns the global rather than a result of ShowProfile, so after a second call it yields the
    // newer panel even if an older one is still sliding shut.
    static CGUIProfile* OpenProfile() {
        ShowProfile();
        return ProfileScreen;
    }
    // The tab list's choice of item `tab`, as a click on the item delivers it.
    static void ChooseTab(int tab) {
        CGUITextList* tabs = ProfileScreen->Tabs();
        // The message below carries the list's id but no item index, so the item has to be
        // selected before it is sent.
        tabs->SelectItem(tab);
        ProfileScreen->OnMessage(GUI_MSG_LIST_ITEM, SInputEvent{}, PROFILE_ID_TABS);
    }
    static std::string Bytes(const SPacketBase& p) {
        std::vector<uint8_t> b = p.Encode();
        return std::string(b.begin(), b.end());
    }
    // The row and its text child must exist, as neither lookup is checked; callers first assert
    // the row count.
    static std::string RowText(CGUIBestsBar* bar, uint32_t id) {
        return static_cast<CText*>(CGameObject::FindChild(bar, id, TEXT))->m_String;
    }
    // A row's object id is its index in the packet, counted from zero, while the place shown in
    // text 0 counts from one. Needs an open panel.
    static CGUIBestsBar* Row(int index) {
        return static_cast<CGUIBestsBar*>(CGameObject::FindChild(ProfileScreen->Bests(), uint32_t(index), GUI_BESTS_BAR));
    }
};

TEST_F(ProfileTest, LeaderBoardTabsAskTheServerAndShowItsRows) {
    ConnectToPeer();
    LoginUserName = "pilot";
    CGUIProfile* profile = OpenProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->Awards()->m_Active);
    EXPECT_FALSE(profile->Bests()->m_Active);
    EXPECT_TRUE(peer.Quiet(100));  // the Awards tab asks nothing

    const char* const tabs[3] = {"\x1B\x08\x00\x00\x0B\x00\x00\x00", "\x1B\x08\x01\x00\x0B\x00\x00\x00",
                                 "\x1B\x08\x02\x00\x0B\x00\x00\x00"};
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        // On the first pass the Awards tab is still chosen, so this row is dropped. On the next
        // two it enters the list, and the count of zero after ChooseTab proves that the change of
        // tab clears it.
        Serve(SPacketBestsRow(0, 420, 7, 3725.9f, "pilot"));  // a leftover of the tab before
        ChooseTab(PROFILE_TAB_ARCADE + mode);
        EXPECT_EQ(profile->Bests()->RowCount(), 0);  // gone at once
        // The length is given because the requests contain zero bytes, at which a plain C string
        // would end.
        EXPECT_EQ(peer.Receive(8), std::string(tabs[mode], 8));
        EXPECT_FALSE(profile->Awards()->m_Active);
        EXPECT_FALSE(profile->ScrollBar()->m_Active);
    }
    // The number 1234567 keeps its last six digits, 120 is held at 99, and 3725.9 seconds lose
    // their fraction: 3600 + 2 x 60 + 5 gives 1:02:05. Names fill sixteen places: a short one is
    // padded with spaces, one of seventeen keeps fifteen characters and ends in a dash.
    Serve(SPacketBestsRow(0, 1234567, 120, 3725.9f, "pilot"));
    Serve(SPacketBestsRow(1, 420, 7, 59.0f, "a_name_of_17_char"));
    ASSERT_EQ(profile->Bests()->RowCount(), 2);
    EXPECT_EQ(RowText(Row(0), 0), "1");
    EXPECT_EQ(RowText(Row(0), 1), "pilot           ");
    EXPECT_EQ(RowText(Row(0), 2), "234567");
    EXPECT_EQ(RowText(Row(0), 3), "99");
    EXPECT_EQ(RowText(Row(0), 4), "1:02:05");
    EXPECT_EQ(RowText(Row(1), 1), "a_name_of_17_ch-");
    EXPECT_EQ(RowText(Row(1), 2), "000420");
    EXPECT_EQ(RowText(Row(1), 3), "07");
    EXPECT_EQ(RowText(Row(1), 4), "0:00:59");

    // Laid out only after half a second: the turning picture until then.
    Frame();
    EXPECT_EQ(Row(0)->rect.bottom, 0);
    RunFor(0.5);
    const FRECT& in = profile->innerListRect;
    // The top tenth stays free of rows and the rest is split into eleven equal heights. For an
    // inner list from 0 to 220, top is 22 and r is 18, so row 1 starts at 40.
    const float top = in.top + 0.1f * (in.bottom - in.top), r = (in.bottom - top) / 11;
    EXPECT_NEAR(Row(1)->rect.top, top + r, 1e-3f);
    EXPECT_NEAR(Row(1)->rect.right, in.right, 1e-3f);
}

TEST_F(ProfileTest, ServerRowsAreClampedCappedAndDroppedOffTheirTab) {
    struct SCase {
        float seconds;
        const char* shown;
    } times[] = {
        {std::numeric_limits<float>::quiet_NaN(), "0:00:00"},
        {-5.0f, "0:00:00"},
        {std::numeric_limits<float>::infinity(), "99:59:59"},
        {1e30f, "99:59:59"},
        {359999.9f, "99:59:59"},
        {0.99f, "0:00:00"},
    };
    // The largest time shown, 99:59:59, is 359999 seconds. NaN needs its own case because it
    // compares false with both bounds of a clamp and has no defined conversion to an integer.
    for (const SCase& c : times) EXPECT_EQ(BestsRowTexts(0, 0, 0, c.seconds, "x").texts[4], c.shown) << c.seconds;

    CGUIProfile* profile = OpenProfile();
    RunFor(1.2);
    Serve(SPacketBestsRow(0, 1, 1, 1, "x"));
    EXPECT_EQ(profile->Bests()->RowCount(), 0);  // the Awards tab is chosen
    ChooseTab(PROFILE_TAB_STORY);
    // Fourteen rows test the cap only while BESTS_MAX_ROWS is below fourteen.
    for (uint16_t i = 0; i < 14; ++i) Serve(SPacketBestsRow(i, 100u - i, 1, 1, "x"));
    EXPECT_EQ(profile->Bests()->RowCount(), BESTS_MAX_ROWS);
    // Row index 0 is what marks a new answer: the full list is emptied and this row becomes its
    // only one.
    Serve(SPacketBestsRow(0, 7, 1, 1, "later"));  // a later answer starts again
    ASSERT_EQ(profile->Bests()->RowCount(), 1);
    EXPECT_EQ(Row(0)->userName, "later");
    ChooseTab(PROFILE_TAB_AWARDS);
    Serve(SPacketBestsRow(1, 1, 1, 1, "x"));
    // Still the one row from before: choosing Awards keeps the old list, unlike choosing a leader
    // board tab, and the new row is not added.
    EXPECT_EQ(profile->Bests()->RowCount(), 1);
    // Without a panel, rows are dropped.
    profile->Close();
    // Close only starts the slide; the panel deletes itself when that ends, so the local pointer
    // must not be used after this.
    RunFor(1.5);
    EXPECT_EQ(ProfileScreen, nullptr);
    // Nothing is asserted here: the packet just has to be handled without a panel to dereference.
    Serve(SPacketBestsRow(0, 1, 1, 1, "x"));
}

TEST_F(ProfileTest, OfflineTheWaitingPictureTurnsAndNothingTimesOut) {
    CGUIProfile* profile = OpenProfile();
    ChooseTab(PROFILE_TAB_PRACTICE);
    auto* waiting =
        static_cast<CSpriteSequencer*>(CGameObject::FindChild(profile->Bests(), 0, SPRITE_SEQUENCER));
    ASSERT_NE(waiting, nullptr);
    // Position 0 means the name begins with this text; whatever follows it is left open.
    EXPECT_EQ(waiting->m_Definition->m_Name.find("RageGaugeLevelMax"), 0u);
    RunFor(10.0);
    EXPECT_TRUE(profile->Bests()->m_Active);
    EXPECT_EQ(profile->Bests()->RowCount(), 0);
    EXPECT_EQ(profile->Bests()->gameMode, GAME_MODE_PRACTICE);
}

TEST_F(ProfileTest, AwardsShowTheEarnedPicturesAndScrollThreeRowsAtATime) {
    ASSERT_EQ(AchievementList.size(), 16u);
    // Bit n stands for the achievement with id n.
    EarnedAchievements = 0x5;  // 0 and 2
    CGUIProfile* profile = OpenProfile();
    RunFor(1.2);
    int bars = 0;
    for (CGameObject* c = profile->Awards()->m_FirstChild; c; c = c->m_NextSibling) {
        // The cast is unchecked, so the walk relies on the awards list having achievement bars as
        // its only direct children.
        auto* bar = static_cast<CGUIAchievementBar*>(c);
        auto* sprite = static_cast<CSpriteSequencer*>(CGameObject::FindChild(bar, 0, SPRITE_SEQUENCER));
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->m_Definition, nullptr) << bar->m_Id;
        const bool earned = bar->m_Id == 0 || bar->m_Id == 2;
        const std::string& name = sprite->m_Definition->m_Name;
        // Both directions are tested: an unearned award must show the mystery picture and an
        // earned one must not. The title below is expected in either case.
        EXPECT_EQ(name.find("AchievementMystery") != std::string::npos, !earned) << name;
        auto* title = static_cast<CText*>(CGameObject::FindChild(bar, 0, TEXT));
        EXPECT_EQ(title->m_String, "\"" + AchievementList[bar->m_Id].Title + "\"");
        ++bars;
    }
    EXPECT_EQ(bars, 16);
    const FRECT& in = profile->innerListRect;
    const float r = (in.bottom - in.top) / 3;
    auto barRect = [&](uint32_t id) {
        return static_cast<CGUIBase*>(CGameObject::FindChild(profile->Awards(), id, GUI_ACHIEVEMENT_BAR))->rect;
    };
    EXPECT_NEAR(barRect(0).top, in.top, 1e-3f);
    // Sixteen bars with three in view leave thirteen rows of travel, so the value 1 brings bar 13
    // to the top and bar 15 to the bottom.
    profile->ScrollBar()->SetValue(1);
    Frame();
    EXPECT_NEAR(barRect(13).top, in.top, 1e-2f);  // 14 to 16 show at the end
    EXPECT_NEAR(barRect(15).bottom, in.bottom, 1e-2f);
    EXPECT_NEAR(barRect(15).right, in.left + 0.95f * (in.right - in.left), 1e-3f);
    (void)r;
}

TEST_F(ProfileTest, PaladinRankAndThePanelsLife) {
    struct {
        int level;
        const char* text;
    } ranks[] = {{0, "Paladin Rank: 1/6"}, {19, "Paladin Rank: 1/6"}, {45, "Paladin Rank: 3/6"},
                 {119, "Paladin Rank: 6/6"}, {120, "Paladin Rank: 7/6"}};
    // The rank goes up every twenty levels, starting at one: 45 / 20 is 2 in whole numbers, which
    // gives rank 3, and 19 still gives rank 1.
    for (const auto& r : ranks) EXPECT_EQ(PaladinRankText(r.level), r.text);

    CGUIProfile* first = OpenProfile();
    EXPECT_EQ(first->slideState, CGUIAnimatedMenu::SLIDE_WIDENING);
    EXPECT_EQ(first->technique, uint32_t(TECHNIQUE_DEFAULT_WITH_FADE));
    EXPECT_EQ(HoverObject, static_cast<CGUIBase*>(first->Tabs()->Button()));
    RunFor(1.2);
    ASSERT_EQ(PressAndRelease(VK_ESCAPE), 1);  // the profile tool: Close
    EXPECT_EQ(first->slideState, CGUIAnimatedMenu::SLIDE_FLATTENING);
    // Short enough that the first panel is still alive, which keeps the comparison of the two
    // pointers below meaningful.
    RunFor(0.1);
    CGUIProfile* second = OpenProfile();  // while the first still slides shut
    EXPECT_NE(second, first);
    EXPECT_EQ(second->slideState, CGUIAnimatedMenu::SLIDE_WIDENING);
    RunFor(1.5);
    // A closing panel resets ProfileScreen when it goes, but must leave it alone once it points to
    // a newer panel.
    EXPECT_EQ(ProfileScreen, second);  // the first has deleted itself
    int panels = 0;
    // Walks the global list of objects, adding one for each profile panel, so a panel left behind
    // would be counted even though no global points to it.
    for (CGameObject* o = CGameObject::s_First; o; o = o->m_Next) panels += o->GetObjectType() == GUI_PROFILE;
    EXPECT_EQ(panels, 1);
}

TEST_F(ProfileTest, LevelSelectStoresTheLevelAndFadesOut) {
    struct {
        int stored, shown;
    } starts[] = {{0, 1}, {37, 37}, {120, 99}};
    for (const auto& s : starts) {
        // Stored levels outside 1 to 99 are brought to the nearer end for display: 0 shows as 1
        // and 120 as 99.
        PracticeStartLevel = s.stored;
        auto* dialog = new CGUILevelSelect(GUIRoot);
        EXPECT_FALSE(dialog->m_Active);
        ShowLevelSelect(GUIRoot);
        EXPECT_TRUE(dialog->m_Active);
        dialog->SetRect(LevelSelectRect(1024, 768));
        Frame();
        EXPECT_EQ(dialog->Slider()->Thumb()->label, std::to_string(s.shown));
        // Deleting the dialog must clear the global LevelSelect, or the next round would start
        // with a stale pointer.
        delete dialog;
        EXPECT_EQ(LevelSelect, nullptr);
    }
    PracticeStartLevel = 5;
    auto* dialog = new CGUILevelSelect(GUIRoot);
    ShowLevelSelect(GUIRoot);
    // The fraction is dropped, not rounded, both in the thumb's label and in the level that OK
    // stores.
    dialog->Slider()->SetValue(37.9f);
    dialog->SetRect(LevelSelectRect(1024, 768));
    Frame();
    EXPECT_EQ(dialog->Slider()->Thumb()->label, "37");
    dialog->OnMessage(GUI_MSG_BUTTON, SInputEvent{}, LEVEL_SELECT_ID_CANCEL);
    EXPECT_FALSE(dialog->m_Active);
    EXPECT_EQ(PracticeStartLevel, 5);  // Cancel stores nothing
    // The slider is not set again, yet OK stores 37 below: showing the dialog anew keeps the
    // position from before Cancel instead of returning to the stored 5.
    ShowLevelSelect(GUIRoot);
    EXPECT_EQ(HoverObject, CGameObject::FindChild(dialog, LEVEL_SELECT_ID_OK, GUI_BUTTON));
    ASSERT_EQ(PressAndRelease(KeyMap[KEY_FPS_START_PAD]), 1);  // the tool presses OK
    EXPECT_EQ(PracticeStartLevel, 37);
    EXPECT_TRUE(dialog->m_Active);  // it stays while the screen fades
    auto* fade = static_cast<CRamp*>(XRefTarget(ScreenFade));
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->GetTarget(), 0.0f);
    EXPECT_FLOAT_EQ(fade->m_Rate, 2.0f);
    // The dialog still takes keys during the fade, so Escape can close it after OK.
    ASSERT_EQ(PressAndRelease(VK_ESCAPE), 1);  // the tool's back: Cancel
    EXPECT_FALSE(dialog->m_Active);
}

}  // namespace
