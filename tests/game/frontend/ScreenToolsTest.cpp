// The screens' input tools: the stick's repeat, the owner checks, and the
// movie screens' skip keys.
#include "game/frontend/ScreenTools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUINavigation.h"
#include "game/frontend/GUILogin.h"
#include "game/frontend/GUIMovieScreen.h"
#include "game/frontend/GUINews.h"
#include "support/FrontEndWorld.h"

namespace {

// A movie screen of the given type that counts its skips.
class CTestMovieScreen final : public CGUIMovieScreen {
public:
    CTestMovieScreen(uint32_t type) : CGUIMovieScreen(OBJECT_FRAME_MOVE, GUIRoot), m_Type(type) {
        CreateTool(SToolRequest{TOOL_INTRO, this});
    }
    void FrameMove() override {}
    uint32_t GetObjectType() override { return m_Type; }
    void Skip() override { ++skips; }
    int skips = 0;

private:
    uint32_t m_Type;
};

class ScreenToolsTest : public FrontEndWorld {
protected:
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
    for (int frame = 0; frame < 50; ++frame) {  // 1 s in 20 ms frames
        Frame();
        if (HoverObject != last) moveFrames.push_back(frame);
        last = HoverObject;
    }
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
    auto* intro = new CTestMovieScreen(GUI_INTRO);
    const uint32_t keys[] = {uint32_t(KeyMap[KEY_FPS_SECONDARY_FIRE_KM]), uint32_t(KeyMap[KEY_FPS_START_PAD]),
                             VK_ESCAPE, VK_RETURN};
    int expected = 0;
    for (uint32_t key : keys) {
        EXPECT_EQ(DispatchInput(Event(key, INPUT_KIND_DOWN, INPUT_FLAG_PRESS)), 0) << key << ": a press is not a skip";
        EXPECT_EQ(DispatchInput(Event(key, INPUT_KIND_UP, INPUT_FLAG_RELEASE)), 1) << key;
        EXPECT_EQ(intro->skips, ++expected) << key;
    }
    DispatchInput(Event('A', INPUT_KIND_UP, INPUT_FLAG_RELEASE));
    EXPECT_EQ(intro->skips, expected);
    delete intro;

    for (uint32_t type : {uint32_t(GUI_STORY_INTRO), uint32_t(GUI_STORY_OUTRO)}) {
        auto* movie = new CTestMovieScreen(type);
        PressAndRelease(VK_ESCAPE);
        EXPECT_EQ(movie->skips, 1) << type;
        delete movie;
    }
    auto* other = new CTestMovieScreen(GUI_NEWS);  // not a movie: the tool stands aside
    EXPECT_EQ(static_cast<CTool*>(FindTool(TOOL_INTRO))->HandleAction(SCREEN_ACTION_SKIP, SInputEvent{}), 0);
    EXPECT_EQ(other->skips, 0);
    delete other;
}

}  // namespace
