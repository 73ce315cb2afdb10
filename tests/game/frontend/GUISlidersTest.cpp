#include "game/frontend/GUISliders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/InputTypes.h"
#include "engine/core/TextureObject.h"
#include "engine/gui/GUIRoot.h"
#include "support/AssetWorld.h"
#include "support/MouseEvents.h"

namespace {

// Records each report with the value of the slider that made it at that moment.
class CSliderScreen : public CGUIBase {
public:
    explicit CSliderScreen(CGameObject* parent) : CGUIBase(0, parent) {}
    int OnMessage(uint32_t message, const SInputEvent&, uint16_t id) override {
        float value = -1;
        for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
            if ((c->GetClassFlags() & CLASS_SLIDER) && c->m_Id == id)
                value = static_cast<CGUISlider*>(c)->value;
        heard.push_back(std::to_string(message) + "#" + std::to_string(id) + "=" +
                        std::to_string(int(value)));
        return 1;
    }
    std::vector<std::string> heard;
};

class SlidersTest : public AssetWorld {
protected:
    void SetUp() override {
        AssetWorld::SetUp();
        CreateGUIRoot();
        screen = new CSliderScreen(GUIRoot);
        HoverObject = nullptr;
    }
    // A press on the slider with the pointer at (x, y), then one frame.
    void PressAt(CGUISlider* slider, int x, int y) {
        GUIMousePoint = POINT{x, y};
        slider->OnMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_DOWN), uint16_t(slider->m_Id));
        Frame();
    }
    void Frame() { FrameMoveAllObjects(); }
    CSliderScreen* screen = nullptr;
};

// (100, 200)-(500, 240): the thumb is a 20 x 20 block in the lower half, its
// centre from x 110 (minimum) to 490 (maximum).
TEST_F(SlidersTest, HorizontalPressSetsTheValueAndTheThumbFollowsThePointer) {
    auto* slider = new CGUISliderH(screen, 0, 100, 25, 2);
    slider->SetRect(FRECT{100, 200, 500, 240});
    CGUIThumb* thumb = slider->Thumb();
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->GetObjectType(), uint32_t(GUI_H_THUMB));
    EXPECT_NE(CGameObject::FindChild(thumb, 0, TEXT), nullptr);  // carries a label text
    EXPECT_EQ(static_cast<CTextureObject*>(CGameObject::FindChild(thumb, 0, TEXTURE_OBJECT))->m_Path,
              "GUITextures\\SliderHThumb.png");
    Frame();
    EXPECT_FLOAT_EQ(thumb->rect.left, 195);  // 110 + 0.25 x 380 - 10
    EXPECT_FLOAT_EQ(thumb->rect.top, 220);
    EXPECT_FLOAT_EQ(thumb->rect.right, 215);
    EXPECT_FLOAT_EQ(thumb->rect.bottom, 240);
    EXPECT_TRUE(screen->heard.empty());

    struct Press {
        int x;
        float value;
    } presses[] = {
        {100, 0},               // the left end: the minimum
        {104, 1},               // left of the drawn track, still from the pointer
        {300, 50}, {700, 100},  // past the right end: clamped
        {20, 0},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.x);
        PressAt(slider, p.x, 220);
        EXPECT_FLOAT_EQ(slider->value, p.value);
        EXPECT_EQ(thumb->dragging, 1);
        EXPECT_EQ(GetGUIReferenceTarget(MouseCapture), thumb);
    }
    // Dragging: each frame the value follows the pointer and the screen hears
    // the value the thumb shows.
    screen->heard.clear();
    GUIMousePoint = POINT{290, 230};
    Frame();
    EXPECT_FLOAT_EQ(slider->value, 47.5f);
    EXPECT_FLOAT_EQ((thumb->rect.left + thumb->rect.right) / 2, 110 + 0.475f * 380);
    EXPECT_EQ(screen->heard, std::vector<std::string>{"112#2=47"});
    ReleaseMouseCapture();
    GUIMousePoint = POINT{400, 230};
    Frame();
    EXPECT_FLOAT_EQ(slider->value, 47.5f);
    EXPECT_EQ(screen->heard.size(), 1u);
}

TEST_F(SlidersTest, AReversedRangeStartsAtTheLeftAndMovesTowardTheMaximum) {
    auto* gamma = new CGUISliderH(screen, 5.0f, 0.25f, 5.0f, 3);
    gamma->SetRect(FRECT{100, 200, 500, 240});
    Frame();
    CGUIThumb* thumb = gamma->Thumb();
    EXPECT_FLOAT_EQ((thumb->rect.left + thumb->rect.right) / 2, 110);
    PressAt(gamma, 300, 220);
    EXPECT_FLOAT_EQ(gamma->value, 5.0f - 0.5f * 4.75f);
    GUIMousePoint = POINT{500, 220};
    Frame();
    EXPECT_FLOAT_EQ(gamma->value, 0.25f);
    EXPECT_FLOAT_EQ((thumb->rect.left + thumb->rect.right) / 2, 490);
}

TEST_F(SlidersTest, ADisabledSliderIgnoresPresses) {
    auto* slider = new CGUISliderH(screen, 0, 10, 5, 1);
    slider->SetRect(FRECT{0, 0, 100, 20});
    slider->guiFlags &= ~GUI_FLAG_ENABLED;
    PressAt(slider, 90, 10);
    EXPECT_EQ(slider->value, 5);
    EXPECT_EQ(slider->Thumb()->dragging, 0);
}

// (100, 100)-(140, 400): the track is the left fifth, the thumb a 28 x 20 block
// beside it, its centre from y 110 to 390.
TEST_F(SlidersTest, VerticalSliderRunsTopToBottom) {
    auto* slider = new CGUISliderV(screen, 0, 10, 0);
    EXPECT_EQ(slider->m_Id, 0u);
    slider->SetRect(FRECT{100, 100, 140, 400});
    CGUIThumb* thumb = slider->Thumb();
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->GetObjectType(), uint32_t(GUI_V_THUMB));
    EXPECT_EQ(CGameObject::FindChild(thumb, 0, TEXT), nullptr);  // no label
    Frame();
    EXPECT_FLOAT_EQ(thumb->rect.left, 108);
    EXPECT_FLOAT_EQ(thumb->rect.right, 136);
    EXPECT_FLOAT_EQ(thumb->rect.top, 100);
    EXPECT_FLOAT_EQ(thumb->rect.bottom, 120);
    PressAt(slider, 120, 250);
    EXPECT_FLOAT_EQ(slider->value, 5);
    EXPECT_FLOAT_EQ((thumb->rect.top + thumb->rect.bottom) / 2, 250);
    EXPECT_EQ(screen->heard, std::vector<std::string>{"112#0=5"});
}

// The whole way of a drag through the GUI: press on the slider, the thumb
// follows, the release anywhere ends it.
TEST_F(SlidersTest, ADragThroughTheGUIEndsAtTheRelease) {
    auto* slider = new CGUISliderH(screen, 0, 100, 0, 5);
    slider->SetRect(FRECT{100, 200, 500, 240});
    Frame();
    UpdateMouseOverAt(POINT{300, 205});  // above the thumb: the slider itself
    ASSERT_EQ(HoverObject, slider);
    DispatchGUIMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_DOWN));
    Frame();
    UpdateMouseOverAt(POINT{400, 600});  // far off the slider
    Frame();
    EXPECT_FLOAT_EQ(slider->value, 75);
    DispatchGUIMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_UP));
    EXPECT_EQ(slider->Thumb()->dragging, 0);
    UpdateMouseOverAt(POINT{150, 600});
    Frame();
    EXPECT_FLOAT_EQ(slider->value, 75);
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"112#5=50", "112#5=75"}));
}

TEST(SliderColours, SelectedRedFrameColourAndDimmedWhenDisabled) {
    GUIFrameColor = SColor{0.6f, 0.8f, 1.0f, 0.5f};
    EXPECT_EQ(SliderColor(true, true), (SColor{1, 0, 0, 1}));
    EXPECT_EQ(SliderColor(true, false), GUIFrameColor);
    EXPECT_EQ(SliderColor(false, true), (SColor{0.25f, 0, 0, 1}));
    EXPECT_EQ(SliderColor(false, false), (SColor{0.3f, 0.4f, 0.5f, 0.5f}));
    GUIFrameColor = SColor{1, 1, 1, 1};
}

}  // namespace
