// The main menu: its layout, the items' fade-in and the Profile item's rule, the
// connect button's three roles, the pad's moves, Exit's fade and close, and the
// screens the other items open.
#include "game/frontend/GUIMainMenu.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Effect.h"
#include "engine/core/Ramp.h"
#include "engine/core/Text.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIButton.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUICredits.h"
#include "game/frontend/GUIGameManual.h"
#include "game/frontend/GUILevelSelect.h"
#include "game/frontend/GUIMenuItem.h"
#include "game/frontend/GUIOptions.h"
#include "game/frontend/GUIProfile.h"
#include "game/frontend/GUISliders.h"
#include "game/frontend/GUIStoryIntro.h"
#include "game/frontend/GUIThreadedLoader.h"
#include "game/frontend/ScreenTools.h"
#include "game/play/GameFlow.h"
#include "game/play/GameSettings.h"
#include "support/FrontEndWorld.h"

namespace {

int g_closes = 0;

class MainMenuTest : public FrontEndWorld {
protected:
    void SetUp() override {
        FrontEndWorld::SetUp();
        DestroyMessageWindow(window);
        MainWindow = window = CreateMessageWindow(&MainMenuTest::CountCloses);
        g_closes = 0;
        SetFade(1, 1);
        Fade()->SetValue(1);
        CGUIMainMenu::Create();
        ASSERT_NE(MainMenu, nullptr);
    }
    static LRESULT CountCloses(HWND w, uint32_t message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CLOSE) ++g_closes;
        return FrontEndProc(w, message, wParam, lParam);
    }
    static CRamp* Fade() { return static_cast<CRamp*>(XRefTarget(ScreenFade)); }
    static CGUIMenuItem* Item(uint16_t id) { return static_cast<CGUIMenuItem*>(MainMenu->Item(id)); }
    static CGUIBase* Button() { return MainMenu->ConnectButton(); }
    static std::string Caption() {
        auto* t = static_cast<CText*>(CGameObject::FindChild(Button(), 0, TEXT));
        return t ? t->m_String : "<none>";
    }
    static void Hat(int value) {
        SInputEvent e = Event(0x90000, INPUT_KIND_HAT, 0);
        e.hatValue = value;
        DispatchInput(e);
    }
};

TEST(MainMenuLines, TheCountsLineSaysUserAndGameBelowTwo) {
    struct SCase {
        uint32_t players, games;
        const char* line;
    };
    const SCase cases[] = {{0, 1, "0 User/1 Game"},
                           {1, 0, "1 User/0 Game"},
                           {2, 2, "2 Users/2 Games"},
                           {1234, 56, "1234 Users/56 Games"}};
    for (const SCase& c : cases) EXPECT_EQ(MainMenuCountsLine(c.players, c.games), c.line);
}

TEST(MainMenuLines, TheLayoutFollowsTheScreen) {
    SMainMenuLayout l = MainMenuLayout(1024, 768, 2.5f, 0.5f);
    EXPECT_FLOAT_EQ(l.board.right, 384);
    EXPECT_FLOAT_EQ((l.logo.left + l.logo.right) / 2, 0.63f * 1024);
    EXPECT_FLOAT_EQ(l.logo.right - l.logo.left, 0.675f * 1024);
    EXPECT_FLOAT_EQ(l.logo.bottom - l.logo.top, 0.675f * 1024 / 2.5f);
    EXPECT_FLOAT_EQ(l.items.right - l.items.left, 0.2f * 768);
    EXPECT_FLOAT_EQ((l.items.top + l.items.bottom) / 2, l.logo.bottom + (768 - l.logo.bottom) / 2.5f);
    for (int i = 0; i < MENU_ITEM_COUNT; ++i) EXPECT_NEAR(l.Item(i).bottom - l.Item(i).top, 0.4f * 768 / 8, 1e-3);
    EXPECT_FLOAT_EQ(l.Item(7).bottom, l.items.bottom);
    EXPECT_FLOAT_EQ(l.connect.right, 1024 - 10.24f);
}

TEST_F(MainMenuTest, ItemsStartHiddenAndFadeInOverASecondWithTheButton) {
    Frame();
    for (uint16_t i = 0; i < MENU_ITEM_COUNT; ++i) EXPECT_FALSE(Item(i)->m_Active) << i;
    EXPECT_FALSE(Button()->m_Active) << "the button shows only with the items";
    CGUIMainMenu::Show(true);
    EXPECT_EQ(HoverObject, Item(MENU_ARCADE));
    Frame(0.5);
    EXPECT_NEAR(Item(MENU_EXIT)->color.a, 0.5f, 0.03f);
    EXPECT_TRUE(Button()->m_Active);
    Frame(0.6);
    EXPECT_FLOAT_EQ(Item(MENU_EXIT)->color.a, 1.0f);
    CGUIMainMenu::Show(false);
    Frame();
    EXPECT_FALSE(Item(MENU_ARCADE)->m_Active);
    EXPECT_FALSE(Button()->m_Active);
    EXPECT_EQ(MainMenu->m_ShowTime, 0.0f);
}

TEST_F(MainMenuTest, ProfileIsEnabledExactlyWhileLoggedInAndTheButtonNamesItsRole) {
    CGUIMainMenu::Show(true);
    struct SCase {
        bool connected, loggedIn;
        const char* caption;
    };
    const SCase cases[] = {{false, false, "Connect"}, {true, false, "Logout"}, {true, true, "Logout"},
                           {false, true, "Reconnect"}};
    for (const SCase& c : cases) {
        if (c.connected) ConnectToPeer();
        else CloseServerSocket();
        LoggedIn = c.loggedIn;
        Frame();
        EXPECT_EQ(Caption(), c.caption) << c.connected << c.loggedIn;
        EXPECT_EQ(bool(Item(MENU_PROFILE)->guiFlags & GUI_FLAG_ENABLED), c.loggedIn);
    }
}

TEST_F(MainMenuTest, TheButtonLogsOutConnectsOrReconnects) {
    CGUIMainMenu::Show(true);
    RunFor(1.1);
    // Connected and logged in: a logout, nothing sent.
    ConnectToPeer();
    LoggedIn = true;
    Frame();
    Click(Button());
    EXPECT_EQ(ServerSocket, NO_SOCKET);
    EXPECT_FALSE(LoggedIn);
    EXPECT_TRUE(peer.WaitClosed());

    // Offline, not logged in: the items go, the version check follows the connect.
    Frame();
    Click(Button());
    EXPECT_FALSE(Item(MENU_ARCADE)->m_Active);
    ASSERT_TRUE(peer.Accept());
    std::string check = AsBytes(SPacketVersionCheck(1, 0).Encode());
    EXPECT_EQ(peer.Receive(check.size()), check);

    // Offline after a lost connection, still logged in: a reconnect with the stored login.
    CloseServerSocket();
    LoggedIn = true;
    LoginUserName = "ace";
    LoginPassword = "pw";
    CGUIMainMenu::Show(true);
    Frame();
    Click(Button());
    ASSERT_TRUE(peer.Accept());
    std::string again = AsBytes(SPacketReconnect("ace", "pw").Encode());
    EXPECT_EQ(peer.Receive(again.size()), again);
}

TEST_F(MainMenuTest, ThePadWalksTheItemsAndCrossesToTheButton) {
    CGUIMainMenu::Show(true);
    Frame();
    struct SMove {
        int hat;
        uint16_t expected;  // MENU_CONNECT for the button
    };
    const SMove moves[] = {{0, MENU_EXIT},        {18000, MENU_ARCADE}, {18000, MENU_STORY}, {9000, MENU_CONNECT},
                           {0, MENU_EXIT},        {27000, MENU_CONNECT}, {18000, MENU_ARCADE}, {4500, MENU_ARCADE}};
    for (const SMove& m : moves) {
        Hat(m.hat);
        ASSERT_NE(HoverObject, nullptr);
        EXPECT_EQ(HoverObject->m_Id, m.expected) << m.hat;
    }
    // Without the button the sideways moves keep the item.
    CGUIMainMenu::Show(false);
    CGUIMainMenu::Show(true);
    Frame();
    Button()->SetActive(false);
    MainMenu->SetNavigation();
    Hat(9000);
    EXPECT_EQ(HoverObject, Item(MENU_ARCADE));
}

TEST_F(MainMenuTest, ExitFadesOutThenClosesTheWindowOnceAndClicksWaitForTheFade) {
    CGUIMainMenu::Show(true);
    RunFor(1.1);
    PressAndRelease(VK_ESCAPE);  // the menu tool's back action is Exit
    EXPECT_EQ(MainMenu->m_ChosenAction, MENU_EXIT);
    EXPECT_EQ(Fade()->GetTarget(), 0.0f);
    EXPECT_FLOAT_EQ(Fade()->m_Rate, 0.75f);
    // While it fades, the items do nothing.
    Click(Item(MENU_ARCADE));
    EXPECT_EQ(MainMenu->m_ChosenAction, MENU_EXIT);
    RunFor(1.0);
    EXPECT_EQ(g_closes, 0) << "not before the screen is black";
    RunFor(0.5);
    EXPECT_EQ(g_closes, 1);
    RunFor(0.5);
    EXPECT_EQ(g_closes, 1);
}

TEST_F(MainMenuTest, ArcadeFadesOutAndThePadsFireClicksTheSelection) {
    CGUIMainMenu::Show(true);
    RunFor(1.1);
    HoverObject = Item(MENU_ARCADE);
    PressAndRelease(uint32_t(KeyMap[KEY_FPS_PRIMARY_FIRE_PAD]));
    EXPECT_EQ(MainMenu->m_ChosenAction, MENU_ARCADE);
    EXPECT_EQ(Fade()->GetTarget(), 0.0f);
    EXPECT_FLOAT_EQ(Fade()->m_Rate, 2.0f);
}

TEST_F(MainMenuTest, AMenuMadeWhileTheScreenIsBlackStartsNothing) {
    delete MainMenu;
    SetFade(0, 0);
    Fade()->SetValue(0);
    CGUIMainMenu::Create();  // as the credits' end makes it
    RunFor(0.2);
    EXPECT_EQ(ThreadedLoader, nullptr);
    EXPECT_FALSE(MainMenu->m_DeletePending);
    EXPECT_EQ(g_closes, 0);
}

// The menu shown again (as the credits' end shows it) selects Arcade for the keys
// and the pad; a click that comes before the next hover walk acts on what the
// pointer shows, and a release whose press came before the menu is no click.
TEST_F(MainMenuTest, AClickAsTheMenuComesBackActsOnWhatThePointerShows) {
    CGUIMainMenu::Show(true);
    RunFor(1.1);
    const uint32_t left = uint32_t(KeyMap[KEY_PRIMARY_SELECT_KM]);
    auto pointAt = [](uint16_t id) {
        const FRECT& r = Item(id)->rect;
        return POINT{int32_t((r.left + r.right) / 2), int32_t((r.top + r.bottom) / 2)};
    };
    CGUIMainMenu::Show(false);
    UpdateMouseOverAt(pointAt(MENU_ARCADE));
    DispatchInput(Event(left, INPUT_KIND_DOWN, INPUT_FLAG_PRESS));  // on the screen before
    CGUIMainMenu::Show(true);
    EXPECT_EQ(HoverObject, Item(MENU_ARCADE));
    DispatchInput(Event(left, INPUT_KIND_UP, INPUT_FLAG_RELEASE));
    EXPECT_EQ(MainMenu->m_ChosenAction, -1) << "a release without its press";

    CGUIMainMenu::Show(false);
    UpdateMouseOverAt(pointAt(MENU_EXIT));
    CGUIMainMenu::Show(true);
    ASSERT_EQ(HoverObject, Item(MENU_ARCADE));
    DispatchInput(Event(left, INPUT_KIND_DOWN, INPUT_FLAG_PRESS));
    DispatchInput(Event(left, INPUT_KIND_UP, INPUT_FLAG_RELEASE));
    EXPECT_EQ(MainMenu->m_ChosenAction, MENU_EXIT) << "the click on Exit, not the selected Arcade";
    EXPECT_EQ(Fade()->GetTarget(), 0.0f);
}

// Options, Game Manual, Profile and Practice cover the menu with its items hidden;
// Escape goes to the covering screen (not to the menu's Exit), and its close gives
// the items back. The second round is a menu made again, as after a game, whose
// tool is newer than the options panel's.
TEST_F(MainMenuTest, CoveringScreensHideTheItemsAndEscapeGivesThemBack) {
    CGUIOptions::Create();
    struct SCase {
        uint16_t item;
        CGUIBase* (*screen)();
    } cases[] = {
        {MENU_OPTIONS, [] { return static_cast<CGUIBase*>(OptionsScreen); }},
        {MENU_GAME_MANUAL, [] { return static_cast<CGUIBase*>(GameManual); }},
        {MENU_PROFILE, [] { return static_cast<CGUIBase*>(ProfileScreen); }},
        {MENU_PRACTICE, [] { return static_cast<CGUIBase*>(LevelSelect); }},
    };
    for (const char* round : {"first menu", "menu made again"}) {
        SCOPED_TRACE(round);
        CGUIMainMenu::Show(true);
        RunFor(1.1);
        LoggedIn = true;
        Frame();
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.item);
            Click(Item(c.item));
            RunFor(1.0);
            ASSERT_TRUE(Shown(c.screen()));
            EXPECT_FALSE(Item(MENU_ARCADE)->m_Active);
            EXPECT_FALSE(Button()->m_Active);
            EXPECT_EQ(Fade()->GetTarget(), 1.0f);
            PressAndRelease(VK_ESCAPE);
            RunFor(1.0);
            EXPECT_FALSE(Shown(c.screen()));
            EXPECT_TRUE(Item(MENU_ARCADE)->m_Active);
            EXPECT_EQ(HoverObject, Item(MENU_ARCADE));
            EXPECT_EQ(Fade()->GetTarget(), 1.0f) << "Escape reached the menu's Exit";
        }
        delete MainMenu;
        Frame();
        CGUIMainMenu::Create();
    }
    EXPECT_EQ(g_closes, 0);
}

TEST_F(MainMenuTest, PracticeOkFadesOutWithTheChosenLevel) {
    PracticeStartLevel = 1;
    delete MainMenu;
    CGUIMainMenu::Create();  // the slider reads the stored level when made
    CGUIMainMenu::Show(true);
    RunFor(1.1);
    Click(Item(MENU_PRACTICE));
    ASSERT_TRUE(Shown(LevelSelect));
    EXPECT_EQ(LevelSelect->m_Parent, MainMenu);
    const FRECT r = LevelSelectRect(1024, 768);
    Frame();
    EXPECT_FLOAT_EQ(LevelSelect->rect.left, r.left);
    EXPECT_FLOAT_EQ(LevelSelect->rect.bottom, r.bottom);
    LevelSelect->Slider()->SetValue(12.6f);
    Click(static_cast<CGUIBase*>(CGameObject::FindChild(LevelSelect, LEVEL_SELECT_ID_OK, GUI_BUTTON)));
    EXPECT_EQ(PracticeStartLevel, 12);
    EXPECT_EQ(MainMenu->m_ChosenAction, MENU_PRACTICE);
    EXPECT_EQ(Fade()->GetTarget(), 0.0f);
    EXPECT_FLOAT_EQ(Fade()->m_Rate, 2.0f);
    PracticeStartLevel = 1;
}

// Story and Credits fade out at their rates; once the screen is black the menu
// makes their screen, fades back in and is gone.
TEST_F(MainMenuTest, StoryAndCreditsStartTheirScreenAtBlackAndTheMenuGoes) {
    struct SCase {
        uint16_t item;
        float rate;
        CGUIBase* (*screen)();
    } cases[] = {
        {MENU_STORY, 2.0f, [] { return static_cast<CGUIBase*>(StoryIntroScreen); }},
        {MENU_CREDITS, 0.75f, [] { return static_cast<CGUIBase*>(Credits); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.item);
        GameMode = GAME_MODE_ARCADE;
        CGUIMainMenu::Create();
        CGUIMainMenu::Show(true);
        RunFor(1.1);
        Click(Item(c.item));
        PressAndRelease(VK_ESCAPE);  // the menu's Exit, ignored during the fade
        EXPECT_EQ(MainMenu->m_ChosenAction, c.item);
        EXPECT_EQ(Fade()->GetTarget(), 0.0f);
        EXPECT_FLOAT_EQ(Fade()->m_Rate, c.rate);
        RunFor(0.9 / c.rate);
        EXPECT_EQ(c.screen(), nullptr) << "not before the screen is black";
        RunFor(0.3 / c.rate);
        ASSERT_NE(c.screen(), nullptr);
        EXPECT_EQ(MainMenu, nullptr);
        EXPECT_EQ(Fade()->GetTarget(), 1.0f);
        EXPECT_EQ(GameMode, c.item == MENU_STORY ? GAME_MODE_STORY : GAME_MODE_ARCADE);
        EXPECT_EQ(ThreadedLoader, nullptr) << "the story intro starts the game, not the menu";
        delete c.screen();
        Fade()->SetValue(1);
    }
    EXPECT_EQ(g_closes, 0);
}

// The credits' end makes the menu again with its items shown.
TEST_F(MainMenuTest, TheCreditsEndOnTheMenu) {
    CGUIMainMenu::Show(true);
    RunFor(1.1);
    Click(Item(MENU_CREDITS));
    RunFor(1.5);
    ASSERT_NE(Credits, nullptr);
    RunFor(1.0);
    PressAndRelease(VK_ESCAPE);  // the credits' tool: skip
    for (int i = 0; i < 200 && Credits; ++i) Frame();
    EXPECT_EQ(Credits, nullptr);
    ASSERT_NE(MainMenu, nullptr);
    EXPECT_TRUE(Item(MENU_ARCADE)->m_Active);
    EXPECT_EQ(MainMenu->m_ChosenAction, -1);
    RunFor(1.5);
    EXPECT_NE(MainMenu, nullptr) << "the new menu starts nothing at the black";
    EXPECT_EQ(g_closes, 0);
}

}  // namespace
