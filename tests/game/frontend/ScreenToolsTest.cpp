// The screens' input tools: the stick's repeat, the owner checks, and the
// movie screens' skip keys.
#include "game/frontend/ScreenTools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Effect.h"
#include "engine/core/Ramp.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUINavigation.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUIIntro.h"
#include "game/frontend/GUILogin.h"
#include "game/frontend/GUINews.h"
#include "game/frontend/GUIStoryIntro.h"
#include "game/frontend/GUIStoryOutro.h"
#include "support/FrontEndWorld.h"

namespace {

// Both helpers lean on the base fixture: Axis starts from its Event, and LoginButton searches
// under LoginScreen, so a test has to bring that screen up first.
class ScreenToolsTest : public FrontEndWorld {
protected:
    // An axis event carries no press or release flag; axisValue alone tells how far and which way
    // the stick is pushed.
    static SInputEvent Axis(uint32_t code, float value) {
        SInputEvent e = Event(code, INPUT_KIND_AXIS, 0);
        e.axisValue = value;
        return e;
    }
    static CGUIBase* LoginButton(uint16_t id) {
        return static_cast<CGUIBase*>(CGameObject::FindChild(LoginScreen, id, GUI_BUTTON));
    }
};

TEST_F(ScreenToolsTest, TheStickRepeatsItsMoveEverySixthOfASecondUntilReleased) {
    Serve(SPacketNews(""));  // the login screen, Login selected
    ASSERT_EQ(HoverObject, LoginButton(LOGIN_ID_LOGIN));
    // Both X-axis bindings reach "left"; the value gives the direction.
    EXPECT_EQ(DispatchInput(Axis(0x10000, 1.0f)), 1);
    std::vector<int> moveFrames;
    CGUIBase* last = HoverObject;
    // The stick event is sent once, before the loop, so each later change of HoverObject comes
    // from the repeat, not from new input.
    for (int frame = 0; frame < 50; ++frame) {  // 1 s in 20 ms frames
        Frame();
        if (HoverObject != last) moveFrames.push_back(frame);
        last = HoverObject;
    }
    // At 20 ms a frame, 8 frames make 160 ms, short of 0.166 s, and 9 make 180 ms, hence the gap
    // of 9. With a first move at frame 8 the rest fall at 17, 26, 35 and 44, five in the 50
    // frames.
    ASSERT_GE(moveFrames.size(), 5u);
    for (size_t i = 1; i < moveFrames.size(); ++i)
        EXPECT_EQ(moveFrames[i] - moveFrames[i - 1], 9) << "a move each first frame past 0.166 s";
    DispatchInput(Axis(0x10000, 0.0f));
    CGUIBase* stopped = HoverObject;
    RunFor(0.5);
    EXPECT_EQ(HoverObject, stopped) << "a centred stick stops";
    // A stick short of 0.9 moves nothing; up and down on the Y axis keep the row.
    CGUIBase* before = HoverObject;
    DispatchInput(Axis(0x10000, -0.85f));
    RunFor(0.5);
    EXPECT_EQ(HoverObject, before);
    // The X axis is centred before Y is pushed, so that only the Y axis could account for a move.
    DispatchInput(Axis(0x10000, 0));
    DispatchInput(Axis(0x20000, -1.0f));
    RunFor(0.5);
    EXPECT_EQ(HoverObject, before);
}

TEST_F(ScreenToolsTest, ANavigationToolAnswersOnlyForItsOwnScreen) {
    Serve(SPacketNews("News\\n"));
    auto* news = static_cast<CTool*>(FindTool(TOOL_NEWS));
    auto* login = static_cast<CTool*>(FindTool(TOOL_LOGIN));
    ASSERT_NE(news, nullptr);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(news->m_Parent, NewsScreen);
    EXPECT_EQ(login->m_Parent, LoginScreen);
    // With a null parent the tool has no screen to match, so it must return 0, not handled, for
    // each action.
    CToolLogin orphan(nullptr);
    for (int32_t action : {SCREEN_ACTION_ACTIVATE, SCREEN_ACTION_BACK, SCREEN_ACTION_LEFT, SCREEN_ACTION_DPAD})
        EXPECT_EQ(orphan.HandleAction(action, SInputEvent{}), 0) << action;
    EXPECT_EQ(news->HandleAction(SCREEN_ACTION_SKIP, SInputEvent{}), 0);
    EXPECT_EQ(news->HandleAction(SCREEN_ACTION_DPAD, SInputEvent{}), 1) << "handled, moving nothing";
    // The screen's tool dies with it.
    delete NewsScreen;
    EXPECT_EQ(FindTool(TOOL_NEWS), nullptr);
}

TEST_F(ScreenToolsTest, TheMovieScreensSkipOnTheirKeysReleases) {
    // The real screens with the data set's movies; a skip turns the fade toward black.
    auto fadeTarget = [] { return static_cast<CRamp*>(XRefTarget(ScreenFade))->GetTarget(); };
    CreateFadeRamp();
    CGUIIntro::Create();
    ASSERT_NE(IntroScreen, nullptr);
    // Two of the keys are read from KeyMap, so the test follows the current bindings; Escape and
    // Return are fixed.
    const uint32_t keys[] = {uint32_t(KeyMap[KEY_FPS_SECONDARY_FIRE_KM]), uint32_t(KeyMap[KEY_FPS_START_PAD]),
                             VK_ESCAPE, VK_RETURN};
    for (uint32_t key : keys) {
        // Each round sets the target back to 1, since the skip before it left 0 and would make the
        // next check pass by itself.
        SetFade(1, 1);
        EXPECT_EQ(DispatchInput(Event(key, INPUT_KIND_DOWN, INPUT_FLAG_PRESS)), 0) << key << ": a press is not a skip";
        EXPECT_EQ(fadeTarget(), 1) << key;
        EXPECT_EQ(DispatchInput(Event(key, INPUT_KIND_UP, INPUT_FLAG_RELEASE)), 1) << key;
        EXPECT_EQ(fadeTarget(), 0) << key;
    }
    SetFade(1, 1);
    DispatchInput(Event('A', INPUT_KIND_UP, INPUT_FLAG_RELEASE));
    EXPECT_EQ(fadeTarget(), 1);
    delete IntroScreen;

    // The fade target is still 1 here from the 'A' check, so a 0 after Escape comes from this
    // screen.
    CGUIStoryIntro::Create();
    PressAndRelease(VK_ESCAPE);
    EXPECT_EQ(fadeTarget(), 0);
    delete StoryIntroScreen;
    SetFade(1, 1);
    CGUIStoryOutro::Create("StoryOutro.avi");
    PressAndRelease(VK_ESCAPE);
    EXPECT_EQ(fadeTarget(), 0);
    delete StoryOutroScreen;

    // Under anything but a movie screen the tool stands aside.
    SetFade(1, 1);
    auto* other = new CGUIBase(0, GUIRoot);
    CToolIntro tool(other);
    EXPECT_EQ(tool.HandleAction(SCREEN_ACTION_SKIP, SInputEvent{}), 0);
    EXPECT_EQ(fadeTarget(), 1);
    // The tool lives on the stack but hangs under other, and deleting a screen takes its tools
    // along, as with NewsScreen above. It is unlinked first so that the delete doesn't reach it.
    CGameObject::RemoveFromChildChain(&tool);
    delete other;
}

}  // namespace
