#include "game/frontend/GUIAnimatedMenu.h"

#include <gtest/gtest.h>

#include "engine/core/Device.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIRoot.h"
#include "support/ObjectWorld.h"

namespace {

// A panel that counts its closes and may delete itself on hearing one.
class CTestPanel : public CGUIAnimatedMenu {
public:
    void OnClosed() override {
        ++closed;
        if (deleteOnClose) delete this;
    }
    int closed = 0;
    bool deleteOnClose = false;
};

// A 1000 x 500 back buffer; frames stepped on the 1000 Hz counter.
class AnimatedMenuTest : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        saved = BackBufferDesc;
        BackBufferDesc.Width = 1000;
        BackBufferDesc.Height = 500;
        CreateGUIRoot();
        panel = new CTestPanel();
        child = new CGUIBase(0, panel);
    }
    void TearDown() override {
        BackBufferDesc = saved;
        ObjectWorld::TearDown();
    }
    // One frame of `seconds`: the timers, then the panel's frame move.
    void Frame(double seconds) {
        Advance(seconds);
        if (panel->m_Active) panel->FrameMove();
    }

    D3DSURFACE_DESC saved{};
    CTestPanel* panel = nullptr;
    CGUIBase* child = nullptr;
};

TEST_F(AnimatedMenuTest, OpensWidthThenHeightOnTheMenuPanelTimer) {
    EXPECT_EQ(panel->m_Timer, FindTimer(MENU_PANEL_TIMER));
    EXPECT_EQ(panel->slideState, CGUIAnimatedMenu::SLIDE_IDLE);
    EXPECT_EQ(panel->technique, uint32_t(TECHNIQUE_DEFAULT_RHW));
    ASSERT_EQ(panel->Open(TECHNIQUE_DEFAULT_WITH_FADE), 1);
    EXPECT_EQ(panel->technique, uint32_t(TECHNIQUE_DEFAULT_WITH_FADE));
    // 1.5 x 0.1 s a frame: 0.15 of the half width per frame.
    struct Step {
        float width, height;
        int state;
    } steps[] = {
        {0.15f, 0.005f, CGUIAnimatedMenu::SLIDE_WIDENING},
        {0.3f, 0.005f, CGUIAnimatedMenu::SLIDE_HEIGHTENING},
        {0.3f, 0.155f, CGUIAnimatedMenu::SLIDE_HEIGHTENING},
        {0.3f, 0.3f, CGUIAnimatedMenu::SLIDE_IDLE},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(panel->Close(), 0);  // refused while opening
        EXPECT_EQ(panel->Open(TECHNIQUE_DEFAULT_RHW), 0);
        Frame(0.1);
        EXPECT_NEAR(panel->widthFraction, s.width, 1e-5f);
        EXPECT_NEAR(panel->heightFraction, s.height, 1e-5f);
        EXPECT_EQ(panel->slideState, s.state);
    }
    // Fully open: the middle 60 % of the screen, its content inside the frame.
    EXPECT_NEAR(panel->rect.left, 200, 1e-3f);
    EXPECT_NEAR(panel->rect.right, 800, 1e-3f);
    EXPECT_NEAR(panel->rect.top, 100, 1e-3f);
    EXPECT_NEAR(panel->rect.bottom, 400, 1e-3f);
    EXPECT_NEAR(panel->innerRect.left, 203, 1e-3f);
    EXPECT_NEAR(panel->contentRect.bottom, 397, 1e-3f);
    EXPECT_EQ(panel->layer, 1);
    EXPECT_EQ(child->layer, 1);
}

TEST_F(AnimatedMenuTest, ClosesHeightThenWidthThenTellsThePanel) {
    panel->Open(TECHNIQUE_DEFAULT_RHW);
    Frame(0.5);  // a long frame: full width at once
    EXPECT_EQ(panel->widthFraction, 0.3f);
    EXPECT_EQ(panel->slideState, CGUIAnimatedMenu::SLIDE_HEIGHTENING);
    Frame(0.5);
    ASSERT_EQ(panel->slideState, CGUIAnimatedMenu::SLIDE_IDLE);

    ASSERT_EQ(panel->Close(), 1);
    EXPECT_EQ(panel->Open(TECHNIQUE_DEFAULT_RHW), 0);  // refused mid-slide
    Frame(0.1);
    EXPECT_NEAR(panel->heightFraction, 0.15f, 1e-5f);
    EXPECT_TRUE(panel->m_Active);  // still shown while it slides
    Frame(0.1);
    EXPECT_EQ(panel->heightFraction, CGUIAnimatedMenu::LINE_FRACTION);
    EXPECT_EQ(panel->slideState, CGUIAnimatedMenu::SLIDE_NARROWING);
    Frame(0.1);
    EXPECT_EQ(panel->closed, 0);
    Frame(0.1);
    EXPECT_EQ(panel->widthFraction, 0);
    EXPECT_EQ(panel->slideState, CGUIAnimatedMenu::SLIDE_IDLE);
    EXPECT_FALSE(panel->m_Active);
    EXPECT_EQ(panel->closed, 1);
    Frame(0.1);
    EXPECT_EQ(panel->closed, 1);  // once
    // Closed, it opens again.
    EXPECT_EQ(panel->Open(TECHNIQUE_DEFAULT_RHW), 1);
    EXPECT_TRUE(panel->m_Active);
}

TEST_F(AnimatedMenuTest, OnlyItsOwnTimerStopsASlide) {
    panel->Open(TECHNIQUE_DEFAULT_RHW);
    FindTimer(MENU_PANEL_TIMER)->Stop();
    Frame(0.1);
    EXPECT_EQ(panel->widthFraction, 0);  // frozen
    FindTimer(MENU_PANEL_TIMER)->Start();
    FindTimer(GUI_TIMER)->Stop();  // the pause menu stops play's timers
    FindTimer(GAME_PLAY_TIMER)->Stop();
    Frame(0.1);
    EXPECT_NEAR(panel->widthFraction, 0.15f, 1e-5f);
}

// The panel may delete itself when it hears of the close.
TEST_F(AnimatedMenuTest, APanelDeletedOnCloseIsNotTouchedAgain) {
    panel->Open(TECHNIQUE_DEFAULT_RHW);
    Frame(0.5);
    Frame(0.5);
    panel->Close();
    panel->deleteOnClose = true;
    Frame(0.5);
    Frame(0.5);  // ends the close: the panel and its child are gone
    panel = nullptr;
    EXPECT_EQ(GUIRoot->m_FirstChild, nullptr);
}

}  // namespace
