#include "engine/gui/GUISlider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/InputTypes.h"
#include "engine/core/Tool.h"
#include "engine/core/UserControls.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/GUIThumb.h"
#include "engine/gui/ToolGUI.h"
#include "support/AssetWorld.h"
#include "support/MouseEvents.h"
#include "support/ObjectWorld.h"
#include "support/RecordingPanel.h"

namespace {

class SliderArithmetic : public ObjectWorld {};

// Slider arithmetic: ranges both ways round, clamping, value and fraction.
TEST_F(SliderArithmetic, FractionAndValueBothWaysRound) {
    struct Case {
        const char* name;
        float minimum, maximum;
        char op;  // f SetFraction, v SetValue, = the value as stored
        float argument;
        float value, fraction;
    } cases[] = {
        {"fraction past the end", 0, 100, 'f', 1.5f, 100, 1},
        {"fraction below 0", 0, 100, 'f', -0.5f, 0, 0},
        {"value below the range", 0, 100, 'v', -3, 0, 0},
        {"value above the range", 0, 100, 'v', 250, 100, 1},
        {"value inside", 0, 100, 'v', 25, 25, 0.25f},
        {"reversed, fraction", 100, 0, 'f', 0.25f, 75, 0.25f},
        {"reversed, value clamps to the larger end", 100, 0, 'v', 130, 100, 0},
        {"reversed, value clamps to the smaller end", 100, 0, 'v', -5, 0, 1},
        {"gamma, left end is the minimum", 5.0f, 0.25f, 'f', 0, 5.0f, 0},
        {"gamma, right end", 5.0f, 0.25f, 'f', 1, 0.25f, 1},
        {"empty range", 3, 3, '=', 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGUISlider slider(nullptr, c.minimum, c.maximum, c.op == '=' ? c.argument : 0, 1);
        if (c.op == 'f') slider.SetFraction(c.argument);
        if (c.op == 'v') slider.SetValue(c.argument);
        EXPECT_FLOAT_EQ(slider.value, c.value);
        EXPECT_FLOAT_EQ(slider.GetFraction(), c.fraction);
        // And back: the fraction read gives the value again.
        slider.SetFraction(slider.GetFraction());
        EXPECT_FLOAT_EQ(slider.value, c.value);
    }
}

// A tool newer than the GUI's that takes every mouse button event.
class CGreedyTool : public CTool {
public:
    CGreedyTool() { AddBinding(1, INPUT_CODE_MOUSE_LEFT, 0); }
    int HandleAction(int32_t, const SInputEvent&) override { return 1; }
};

class ThumbTest : public AssetWorld {
protected:
    void SetUp() override {
        AssetWorld::SetUp();
        CreateGUIRoot();
        savedPrimary = KeyMap[KEY_PRIMARY_SELECT_KM];
        KeyMap[KEY_PRIMARY_SELECT_KM] = INPUT_CODE_MOUSE_LEFT;
        new CToolGUI();
        screen = new CRecordingPanel(GUIRoot);
        slider = new CGUISlider(screen, 0, 10, 5, 4);
        thumb = new CGUIThumb(slider, "SliderHThumb.png", true);
        thumb->m_Id = 9;
        thumb->rect = FRECT{10, 10, 30, 30};
        HoverObject = nullptr;
    }
    void TearDown() override {
        KeyMap[KEY_PRIMARY_SELECT_KM] = savedPrimary;
        AssetWorld::TearDown();
    }
    // Presses on the thumb through the input dispatch, as the mouse does.
    void PressThumb() {
        UpdateMouseOverAt(POINT{20, 20});
        ASSERT_EQ(HoverObject, thumb);
        DispatchInput(LeftButton(INPUT_KIND_DOWN));
    }

    int32_t savedPrimary = 0;
    CRecordingPanel* screen = nullptr;
    CGUISlider* slider = nullptr;
    CGUIThumb* thumb = nullptr;
};

// The thumb's report goes to its parent; a recording screen stands in for the
// slider so the messages can be read.
TEST_F(ThumbTest, DragReportsEveryFrameUntilTheReleaseWherever) {
    auto* panelThumb = new CGUIThumb(screen, "SliderHThumb.png", false);
    panelThumb->m_Id = 6;
    panelThumb->FrameMove();
    EXPECT_TRUE(screen->heard.empty());                                   // not dragging: silent
    panelThumb->OnMessage(GUI_MSG_SECONDARY, LeftButton(INPUT_KIND_DOWN), 6);  // any message's press
    EXPECT_EQ(panelThumb->dragging, 1);
    EXPECT_EQ(GetGUIReferenceTarget(MouseCapture), panelThumb);
    panelThumb->FrameMove();
    panelThumb->FrameMove();
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"112#6", "112#6"}));
    // The release lands on nothing of the GUI: the drag ends all the same.
    UpdateMouseOverAt(POINT{900, 900});
    DispatchInput(LeftButton(INPUT_KIND_UP));
    EXPECT_EQ(panelThumb->dragging, 0);
    EXPECT_EQ(MouseCapture, nullptr);
    screen->heard.clear();
    panelThumb->FrameMove();
    EXPECT_TRUE(screen->heard.empty());
}

TEST_F(ThumbTest, ADisabledThumbDoesNotDrag) {
    thumb->guiFlags &= ~GUI_FLAG_ENABLED;
    PressThumb();
    EXPECT_EQ(thumb->dragging, 0);
    EXPECT_EQ(MouseCapture, nullptr);
}

// A newer tool that consumes the release (the GUI never hears it) must not
// leave the thumb following the bare mouse.
TEST_F(ThumbTest, AReleaseTakenByANewerToolStillEndsTheDrag) {
    PressThumb();
    ASSERT_EQ(thumb->dragging, 1);
    new CGreedyTool();
    EXPECT_EQ(DispatchInput(LeftButton(INPUT_KIND_UP)), 1);
    EXPECT_EQ(thumb->dragging, 0);
    EXPECT_EQ(MouseCapture, nullptr);
    // Other keys' releases leave a drag alone.
    thumb->BeginDrag();
    SInputEvent key;
    key.code = 'A';
    key.kind = INPUT_KIND_UP;
    DispatchInput(key);
    EXPECT_EQ(thumb->dragging, 1);
}

}  // namespace
