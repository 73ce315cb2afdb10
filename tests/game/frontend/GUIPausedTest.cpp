// The pause menu on stepped timers, over the play pieces the loader builds: the
// freeze, each item, the pause tool, the Quit fade and the board's hook.
#include "game/frontend/GUIPaused.h"

#include <gtest/gtest.h>

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Ramp.h"
#include "engine/core/Registry.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUIMenuItem.h"
#include "game/frontend/GUIOptions.h"
#include "game/frontend/MenuTools.h"
#include "game/frontend/MusicManager.h"
#include "engine/core/XMLDocument.h"
#include "platform/Media.h"
#include "game/online/Connection.h"
#include "game/online/Network.h"
#include "game/play/GUIGameBoard.h"
#include "game/play/GameLinks.h"
#include "platform/Boxes.h"
#include "platform/VirtualKeys.h"
#include "support/LoopbackPeer.h"
#include "support/PlayWorld.h"

namespace {

// Builds the GUI tool, the screen's fade ramp, the options panel and a hidden pause menu over the
// play world, in that order. Tests pause through PauseGame or the Escape key and read the result
// from timers, tools and the fade.
class PausedTest : public PlayWorld {
protected:
    void SetUp() override {
        PlayWorld::SetUp();
        // There is no back buffer to measure, so its size is given by hand; the layout test counts
        // on 1024 x 768.
        BackBufferDesc.Width = 1024;
        BackBufferDesc.Height = 768;
        // Made before the pause menu, so the menu's own tool is the newer one and hears input
        // first while the menu is shown. While it is hidden, this tool answers Escape.
        CreateTool(SToolRequest{TOOL_GUI, nullptr});
        CreateFadeRamp();
        savedRenderFlags = RenderFlags;
        RenderFlags = 1;  // no device here to hold the post effects' targets
        CGUIOptions::Create();
        CGUIPaused::Create(frame);
        ASSERT_NE(PauseMenu, nullptr);
        LoggedIn = false;
        Frame();
    }
    void TearDown() override {
        LoggedIn = false;
        PlayWorld::TearDown();
        RenderFlags = savedRenderFlags;
    }
    int32_t savedRenderFlags = 0;
    static CRamp* Fade() { return static_cast<CRamp*>(XRefTarget(ScreenFade)); }
    static bool Logged(const std::string& text) {
        for (const SLogEntry& e : GetLogEntries())
            if (e.text == text && e.category == LOG_ERROR) return true;
        return false;
    }
    static size_t CountBoxes() {
        // Reports each recorded box as a failure with its caption and text, so a count other than
        // 0 also says what was shown.
        for (const SBoxRecord& b : GetBoxRecord()) ADD_FAILURE() << b.caption << ": " << b.text;
        return GetBoxRecord().size();
    }
    static bool Stopped(uint32_t timer) { return FindTimer(timer)->IsStopped() != 0; }
    static bool ShipInput() { return FindTool(TOOL_SHIP)->m_Active != 0; }
    // A click on an item, as the GUI delivers it (press and release on it).
    static void Click(uint16_t id) {
        // Looks the menu up at each click, as one test deletes it and has another built.
        HoverObject = PauseMenu->Item(id);
        SInputEvent e;
        e.kind = INPUT_KIND_DOWN;
        ClickHoverObject(e);
        e.kind = INPUT_KIND_UP;
        ClickHoverObject(e);
    }
    // Sends a lone release through the whole chain of tools and returns 1 if one of them handled
    // it. No press is needed, since a key's or the pad's release counts alone.
    static int Release(uint32_t code) {
        SInputEvent e;
        e.code = code;
        e.kind = INPUT_KIND_UP;
        e.flags = INPUT_FLAG_RELEASE;
        return DispatchInput(e);
    }
};

TEST_F(PausedTest, PausingFreezesPlayWhileTheMenuAnimates) {
    EXPECT_FALSE(PauseMenu->m_Active);
    EXPECT_EQ(GameLinks.pauseMenu(), PauseMenu);
    ASSERT_EQ(Release(VK_ESCAPE), 1);  // the engine's GUI tool: TogglePause
    ASSERT_TRUE(PauseMenu->m_Active);
    // At a rate of 2 per second the screen goes from full brightness to half in a quarter of a
    // second.
    EXPECT_FLOAT_EQ(Fade()->GetTarget(), 0.5f);
    EXPECT_FLOAT_EQ(Fade()->m_Rate, 2.0f);
    EXPECT_FALSE(ShipInput());
    EXPECT_TRUE(Stopped(GUI_TIMER));
    EXPECT_TRUE(Stopped(GAME_PLAY_TIMER));
    EXPECT_EQ(HoverObject, PauseMenu->Item(PAUSED_ID_RESUME));

    // Read once play is frozen: the GUI timer must stand still from here while the menu items'
    // timer runs on, which is what lets the menu animate.
    const float gui = FindTimer(GUI_TIMER)->GetRunningTime(), items = FindTimer(MENU_ITEM_TIMER)->GetRunningTime();
    RunFor(0.5);
    EXPECT_FLOAT_EQ(FindTimer(GUI_TIMER)->GetRunningTime(), gui);
    EXPECT_NEAR(FindTimer(MENU_ITEM_TIMER)->GetRunningTime(), items + 0.5f, 1e-3f);
    // Growing by 0.25 takes about a sixteenth of a second, so half a second is ample to reach the
    // limit.
    EXPECT_FLOAT_EQ(PauseMenu->Item(PAUSED_ID_RESUME)->scale, CGUIMenuItem::MAX_SCALE);  // the selection swells
    EXPECT_NEAR(Fade()->GetValue(), 0.5f, 1e-3f);  // a quarter of a second to half brightness
    EXPECT_TRUE(Playing(PauseMenu, 1));            // "PausedMenuOpen.wav"

    PauseGame();  // shown already: nothing more is stopped
    // One resume undoes two pauses: both timers run again, so the second pause cannot have left an
    // extra stop behind.
    ResumeGame();
    EXPECT_FALSE(PauseMenu->m_Active);
    EXPECT_FLOAT_EQ(Fade()->GetTarget(), 1.0f);
    EXPECT_TRUE(ShipInput());
    EXPECT_FALSE(Stopped(GUI_TIMER));
    EXPECT_FALSE(Stopped(GAME_PLAY_TIMER));
    ResumeGame();  // hidden: nothing is started twice
    EXPECT_EQ(CountBoxes(), 0u);
}

TEST_F(PausedTest, EachItemDoesWhatItSays) {
    // What is expected right after the click: whether the menu is still shown and whether play
    // still stands. Options hides the menu without resuming play, and Quit keeps both until the
    // screen is black.
    struct SCase {
        uint16_t item;
        bool shown, paused;
    } cases[] = {
        {PAUSED_ID_RESUME, false, false},
        {PAUSED_ID_OPTIONS, false, true},
        {PAUSED_ID_NEW_GAME, false, false},
        {PAUSED_ID_QUIT, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.item);
        // Gives every case a score above 0, so that only New Game, which clears it, can leave it
        // at 0.
        CGUIHUD::AddScore(500);
        PauseGame();
        Click(c.item);
        EXPECT_EQ(PauseMenu->m_Active != 0, c.shown);
        EXPECT_EQ(Stopped(GAME_PLAY_TIMER), c.paused);
        EXPECT_EQ(Hud->Score == 0, c.item == PAUSED_ID_NEW_GAME);
        if (c.item == PAUSED_ID_OPTIONS) {
            // Widening is the first phase of the slide, so the panel has just begun to open.
            EXPECT_EQ(OptionsScreen->slideState, CGUIAnimatedMenu::SLIDE_WIDENING);
            EXPECT_EQ(OptionsScreen->technique, uint32_t(TECHNIQUE_DEFAULT_RHW));
            RunFor(1.0);  // the panel slides open on its own timer while play stands
            EXPECT_EQ(OptionsScreen->slideState, CGUIAnimatedMenu::SLIDE_IDLE);
            OptionsScreen->Cancel();
            RunFor(1.0);
            EXPECT_FALSE(OptionsScreen->m_Active);
            EXPECT_TRUE(PauseMenu->m_Active);  // back to the pause menu, still paused
            EXPECT_TRUE(Stopped(GAME_PLAY_TIMER));
            // Ends the pause that Cancel came back to. The resume after the cases then finds the
            // menu hidden and does nothing.
            ResumeGame();
        }
        if (c.item == PAUSED_ID_QUIT) {
            // No frame has run since the pause, so the fade starts from full brightness and at 1
            // per second needs a whole second: not black after 0.9 s, black by 1.1 s.
            EXPECT_FLOAT_EQ(Fade()->GetTarget(), 0.0f);
            EXPECT_FLOAT_EQ(Fade()->m_Rate, 1.0f);
            // The menu and its texts change to techniques that fade with the screen, or they would
            // stay bright on it. Leaving for the menu puts the first one back.
            EXPECT_EQ(PauseMenu->technique, uint32_t(TECHNIQUE_DEFAULT_WITH_FADE));
            EXPECT_EQ(PauseMenu->Item(PAUSED_ID_RESUME)->textTechnique, uint32_t(TECHNIQUE_TEXT_WITH_FADE));
            RunFor(0.9);
            EXPECT_TRUE(frame->m_Active);  // not black yet
            RunFor(0.2);
            EXPECT_FALSE(frame->m_Active);  // left for the menu once black
            EXPECT_FALSE(PauseMenu->m_Active);
            EXPECT_FALSE(Stopped(GAME_PLAY_TIMER));
            EXPECT_FALSE(Stopped(GUI_TIMER));
            EXPECT_EQ(PauseMenu->technique, uint32_t(TECHNIQUE_DEFAULT_RHW));
        }
        ResumeGame();
        // The Quit case times its fade from full brightness, so each case has to give the screen
        // time to recover.
        RunFor(0.6);  // the screen back at full brightness
    }
    EXPECT_EQ(CountBoxes(), 0u);
}

TEST_F(PausedTest, ThePauseActionDuringTheQuitFadeResumes) {
    PauseGame();
    Click(PAUSED_ID_QUIT);
    // Halfway through the one-second fade, so the quit is under way but not yet done.
    RunFor(0.5);
    ASSERT_EQ(Release(VK_ESCAPE), 1);  // the pause tool, newest, hears it first
    EXPECT_FALSE(PauseMenu->m_Active);
    EXPECT_FLOAT_EQ(Fade()->GetTarget(), 1.0f);
    // Much longer than the fade had left, so a quit that was only delayed would show here.
    RunFor(2.0);
    EXPECT_TRUE(frame->m_Active);  // the quit did not happen
    EXPECT_NEAR(Fade()->GetValue(), 1.0f, 1e-3f);
    EXPECT_EQ(PauseMenu->technique, uint32_t(TECHNIQUE_DEFAULT_RHW));
}

TEST_F(PausedTest, QuitFadesToTheMenuMusicAndAResumeGivesTheGameplayMusicBack) {
    // One menu track and two gameplay tracks, the fewest that can show whether the right gameplay
    // track comes back.
    const std::string xml =
        "<MusicManager><Track Type=\"Menu\" FileTitle=\"MenuTheme.mp3\"/>"
        "<Track Type=\"Gameplay\" FileTitle=\"Neon Cascade.mp3\"/><Track Type=\"Gameplay\" "
        "FileTitle=\"Event Horizon.mp3\"/></MusicManager>";
    CXMLDocument document;
    ASSERT_EQ(document.LoadBuffer(xml.data(), xml.size(), "test"), XML_OK);
    CreateMusicManager(CXMLDocument::GetRootElement(document.GetDocument()));
    ASSERT_NE(MusicManager, nullptr);
    CMusicManager::SetTrackTarget(MUSIC_MENU, 0, 2);
    // The second gameplay track is made the playing one, so a resume that simply took the first
    // would fail.
    CMusicManager::SetTrackTarget(MUSIC_FIRST_GAMEPLAY + 1, 1, 0.5f);  // the track playing
    auto ramp = [](uint32_t id) {
        return static_cast<CRampTarget*>(CGameObject::FindChild(MusicManager, id, RAMP_TARGET));
    };
    PauseGame();
    Click(PAUSED_ID_QUIT);
    EXPECT_FLOAT_EQ(ramp(MUSIC_MENU)->GetTarget(), 1);
    EXPECT_FLOAT_EQ(ramp(MUSIC_MENU)->m_Rate, 2);
    // Quit fades out both gameplay tracks, the silent one too, at the same rate as the menu track
    // comes in.
    for (uint32_t id : {uint32_t(MUSIC_FIRST_GAMEPLAY), uint32_t(MUSIC_FIRST_GAMEPLAY + 1)}) {
        EXPECT_FLOAT_EQ(ramp(id)->GetTarget(), 0) << id;
        EXPECT_FLOAT_EQ(ramp(id)->m_Rate, 2) << id;
    }
    RunFor(0.3);
    ResumeGame();  // the pause action during the fade
    EXPECT_FLOAT_EQ(ramp(MUSIC_MENU)->GetTarget(), 0);
    EXPECT_FLOAT_EQ(ramp(MUSIC_FIRST_GAMEPLAY)->GetTarget(), 0);
    // Both had a target of 0 during the fade, so the menu must have remembered which one was
    // playing.
    EXPECT_FLOAT_EQ(ramp(MUSIC_FIRST_GAMEPLAY + 1)->GetTarget(), 1);

    // A quit that ends goes to the menu with the menu music.
    PauseGame();
    Click(PAUSED_ID_QUIT);
    // The fade takes one second at most, so the quit has happened by now.
    RunFor(1.5);
    EXPECT_FALSE(frame->m_Active);
    EXPECT_FLOAT_EQ(ramp(MUSIC_MENU)->GetTarget(), 1);
    delete MusicManager;
    MediaCloseAll();
}

TEST_F(PausedTest, AMenuShownOnABlackScreenQuitsAtItsNextFrame) {
    Fade()->SetValue(0);
    Fade()->SetTarget(0, 0);
    PauseGame();
    EXPECT_TRUE(frame->m_Active);
    // Pausing gave the fade a new target of half brightness, so it is set to black again. No Quit
    // was clicked: the menu leaves because its frame finds the screen black, so that check must
    // not run on a black screen by accident.
    Fade()->SetValue(0);
    Fade()->SetTarget(0, 0);
    Frame();
    EXPECT_FALSE(frame->m_Active);
    EXPECT_FALSE(Stopped(GAME_PLAY_TIMER));
}

TEST_F(PausedTest, ReconnectShowsOnlyToALoggedInPlayerWithoutAConnection) {
    // Listens on this machine, and the connection settings are pointed at its port, so Reconnect
    // has something to reach.
    CLoopbackPeer peer;
    ServerHostName = "localhost";
    ServerPort = peer.Port();
    ASSERT_TRUE(InitNetworking());
    PauseGame();
    Frame();
    EXPECT_FALSE(PauseMenu->Item(PAUSED_ID_RECONNECT)->m_Active);
    // Four items share the column, and the third band, index 2, is New Game's. With Reconnect
    // shown that band becomes its own, New Game moves down one and Quit ends the fifth.
    const SPausedLayout four = PausedLayout(1024, 768, 4);
    EXPECT_EQ(PauseMenu->Item(PAUSED_ID_NEW_GAME)->rect.top, four.bands[2].top);

    LoggedIn = true;
    LoginUserName = "pilot";
    LoginPassword = "secret";
    // The item appears and the column is laid out in the menu's frame, so logging in shows only
    // after one has run.
    Frame();
    ASSERT_TRUE(PauseMenu->Item(PAUSED_ID_RECONNECT)->m_Active);
    const SPausedLayout five = PausedLayout(1024, 768, 5);
    EXPECT_EQ(PauseMenu->Item(PAUSED_ID_RECONNECT)->rect.top, five.bands[2].top);
    EXPECT_EQ(PauseMenu->Item(PAUSED_ID_QUIT)->rect.bottom, five.bands[4].bottom);
    // Each band is 2 * 0.035 * 768 = 53.76 pixels high, so five make 268.8.
    EXPECT_NEAR(five.rect.bottom - five.rect.top, 2 * 0.035f * 768 * 5, 1e-3f);

    Click(PAUSED_ID_RECONNECT);
    EXPECT_FALSE(PauseMenu->m_Active);  // resumed either way
    ASSERT_TRUE(peer.Accept());
    SPacketReconnect expected(LoginUserName, LoginPassword);
    // The peer must receive exactly what the same name and password encode to, byte for byte.
    std::vector<uint8_t> bytes = expected.Encode();
    EXPECT_EQ(peer.Receive(bytes.size()), std::string(bytes.begin(), bytes.end()));
    PauseGame();
    Frame();
    EXPECT_FALSE(PauseMenu->Item(PAUSED_ID_RECONNECT)->m_Active);  // connected: the column closes up
    EXPECT_EQ(PauseMenu->Item(PAUSED_ID_NEW_GAME)->rect.top, four.bands[2].top);
    ResumeGame();
    StopNetworking();
}

TEST_F(PausedTest, ThePauseToolClicksTheSelectionAndAnswersOnlyForItsMenu) {
    PauseGame();
    HoverObject = PauseMenu->Item(PAUSED_ID_NEW_GAME);
    // The pad's fire button clicks the selected item without a press or a pointer.
    ASSERT_EQ(Release(KeyMap[KEY_FPS_PRIMARY_FIRE_PAD]), 1);
    EXPECT_FALSE(PauseMenu->m_Active);  // New Game resumed play

    PauseGame();
    CTool* tool = FindTool(TOOL_PAUSED);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->m_Parent, PauseMenu);
    SInputEvent hat;
    hat.code = 0x90000;
    hat.kind = INPUT_KIND_HAT;
    // 18000 is straight down and 0 straight up. From Resume one step down selects Options; two
    // steps up go to Resume and then round to Quit, skipping the hidden Reconnect.
    hat.hatValue = 18000;
    HoverObject = PauseMenu->Item(PAUSED_ID_RESUME);
    DispatchInput(hat);
    EXPECT_EQ(HoverObject, PauseMenu->Item(PAUSED_ID_OPTIONS));
    hat.hatValue = 0;
    DispatchInput(hat);
    DispatchInput(hat);
    EXPECT_EQ(HoverObject, PauseMenu->Item(PAUSED_ID_QUIT));  // wrapped

    CGUIBase other(0, GUIRoot);
    // The tool is hung under a panel that is not the pause menu and asked directly; it must return
    // 0, leaving the action to others.
    CGameObject::RemoveFromChildChain(tool);
    CGameObject::AddToChildChain(tool, &other);
    SInputEvent esc;
    EXPECT_EQ(tool->HandleAction(MENU_ACTION_PAUSE, esc), 0);
    // Moved back before the test ends, since the other panel is a local and the tool must not be
    // left under it.
    CGameObject::RemoveFromChildChain(tool);
    CGameObject::AddToChildChain(tool, PauseMenu);
}

TEST_F(PausedTest, OneMenuMadeByTheBoardHiddenAndSilent) {
    CGUIPaused::Create(frame);
    EXPECT_TRUE(Logged("CGUIPaused::Create() Error"));
    // The fixture's menu is deleted first, so the one found afterwards can only be the board's,
    // with the board as its parent.
    delete PauseMenu;
    ShowGameBoard();  // the board's hook makes the menu
    ASSERT_NE(PauseMenu, nullptr);
    EXPECT_EQ(PauseMenu->m_Parent, GameBoard);
    EXPECT_FALSE(PauseMenu->m_Active);
    GameBoard->SetActive(false);
    // The second showing finds a menu already made and must leave it hidden; the frame after it
    // gives a wrongly started one the chance to show.
    ShowGameBoard();
    Frame();
    EXPECT_FALSE(PauseMenu->m_Active);
    EXPECT_FALSE(Playing(PauseMenu, 1));  // showing the board does not sound like a pause
}

}  // namespace
