// The front end's widgets on the real device (llvmpipe, 1024 x 768): the space
// background drawn by the game's draw pass, an open sliding panel holding menu
// items, check boxes, both sliders (one thumb with its label box) and an open
// drop-down list, drawn by the GUI walk from the data set's pictures. The frame
// is written to build/screenshots/Widgets.png for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/InputTypes.h"
#include "engine/core/Text.h"
#include "engine/core/TextureObject.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/GUITextList.h"
#include "game/frontend/GUIAnimatedMenu.h"
#include "game/frontend/GUIBackground.h"
#include "game/frontend/GUICheckBox.h"
#include "game/frontend/GUIMenuItem.h"
#include "game/frontend/GUISliders.h"
#include "game/play/GameHooks.h"
#include "support/MouseEvents.h"
#include "support/PlayScreenWorld.h"

namespace {

// The panel of the picture: it lays its widgets out in its content rectangle
// and draws their captions, as the options screen does.
class CShowcasePanel : public CGUIAnimatedMenu {
public:
    CShowcasePanel() {
        SColor white{1, 1, 1, 1};
        caption = new CText(this, 0, 0, &white, "", 0, 2, 0);
        title = new CGUIMenuItem(this, "Options", 1, TECHNIQUE_TEXT_WITH_FADE);
        back = new CGUIMenuItem(this, "Back", 2, TECHNIQUE_TEXT_WITH_FADE);
        profile = new CGUIMenuItem(this, "Profile", 3, TECHNIQUE_TEXT_WITH_FADE);
        profile->guiFlags &= ~GUI_FLAG_ENABLED;
        effects = new CGUISliderH(this, 0, 100, 75, 4);
        music = new CGUISliderH(this, 0, 100, 40, 5);
        volume = new CGUISliderV(this, 0, 1, 0.3f);
        fullScreen = new CGUICheckBox(this, 6, true);
        postEffects = new CGUICheckBox(this, 7, false);
        resolution = new CGUITextList({"640 x 480", "800 x 600", "1024 x 768"}, this, 8);
    }
    void FrameMove() override {
        CGUIAnimatedMenu::FrameMove();
        const FRECT& c = contentRect;
        Place(title, 0.3f, 0.02f, 0.7f, 0.13f);
        Place(effects, 0.38f, 0.2f, 0.84f, 0.3f);
        Place(music, 0.38f, 0.33f, 0.84f, 0.43f);
        float side = 0.07f * (c.bottom - c.top);
        FRECT box = Rect(0.38f, 0.48f, 0.38f, 0.48f);
        fullScreen->SetRect(FRECT{box.left, box.top, box.left + side, box.top + side});
        box = Rect(0.38f, 0.58f, 0.38f, 0.58f);
        postEffects->SetRect(FRECT{box.left, box.top, box.left + side, box.top + side});
        resolution->SetRect(Rect(0.38f, 0.68f, 0.7f, 0.76f));
        Place(volume, 0.9f, 0.2f, 0.97f, 0.92f);
        Place(back, 0.04f, 0.8f, 0.3f, 0.89f);
        Place(profile, 0.04f, 0.9f, 0.3f, 0.99f);
    }
    void Draw() override {
        CGUIAnimatedMenu::Draw();
        const char* const labels[] = {"Sound Effects", "Music", "Full Screen", "Post Effects", "Resolution"};
        const float rows[] = {0.2f, 0.33f, 0.48f, 0.58f, 0.68f};
        for (int i = 0; i < 5; ++i) {
            float top = rows[i] + (i < 2 ? 0.015f : 0.0f);
            CText::FitToRect(2, labels[i], caption, 0, &GUITextColor, Rect(0.04f, top, 0.34f, top + 0.07f),
                             TECHNIQUE_TEXT_WITH_FADE);
        }
    }
    FRECT Rect(float l, float t, float r, float b) const {
        const FRECT& c = contentRect;
        float w = c.right - c.left, h = c.bottom - c.top;
        return FRECT{c.left + l * w, c.top + t * h, c.left + r * w, c.top + b * h};
    }
    void Place(CGUIBase* o, float l, float t, float r, float b) { o->SetRect(Rect(l, t, r, b)); }

    CText* caption;
    CGUIMenuItem *title, *back, *profile;
    CGUISliderH *effects, *music;
    CGUISliderV* volume;
    CGUICheckBox *fullScreen, *postEffects;
    CGUITextList* resolution;
};

class WidgetsGfx : public PlayScreenWorld {
protected:
    void SetUp() override {
        PlayScreenWorld::SetUp();
        GUIFrameColor = SColor{177 / 255.0f, 204 / 255.0f, 244 / 255.0f, 1};
        GUITextColor = GUIFrameColor;
        CreateGUIRoot();
    }
    void TearDown() override {
        GUIFrameColor = GUITextColor = SColor{1, 1, 1, 1};
        PlayScreenWorld::TearDown();
    }
    // A frame as the program draws it: the game's draw pass, then the GUI.
    std::vector<uint32_t> Draw() {
        Clear(0xFF000000);
        RHWEffect->SetFloat("fColorFactor", 1.0f);
        DrawGameLayer(nullptr);
        DrawGUI();
        EndOpenEffect();
        return Pixels();
    }
    void Frame() { Run(0.02, false); }
    void ClickAt(int x, int y) {
        UpdateMouseOverAt(POINT{x, y});
        DispatchGUIMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_DOWN));
        Frame();
        DispatchGUIMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_UP));
        Frame();
    }
    static int Sum(uint32_t c) { return Red(c) + Green(c) + Blue(c); }
    uint32_t At(const std::vector<uint32_t>& px, float x, float y) const {
        return px[size_t(y) * size_t(width) + size_t(x)];
    }
    // Pixels of a rectangle whose channel sum passes `above`.
    int CountBright(const std::vector<uint32_t>& px, const FRECT& r, int above) const {
        int n = 0;
        for (int y = int(r.top); y < int(r.bottom); ++y)
            for (int x = int(r.left); x < int(r.right); ++x) n += Sum(At(px, float(x), float(y))) > above;
        return n;
    }
    double MeanSum(const std::vector<uint32_t>& px, const FRECT& r) const {
        double total = 0;
        int n = 0;
        for (int y = int(r.top); y < int(r.bottom); ++y)
            for (int x = int(r.left); x < int(r.right); ++x, ++n) total += Sum(At(px, float(x), float(y)));
        return n ? total / n : 0;
    }
};

TEST_F(WidgetsGfx, OpenPanelOverTheSpaceBackground) {
    ShowBackground();  // the loader's step
    auto* panel = new CShowcasePanel();
    panel->effects->Thumb()->label = "75";
    ASSERT_EQ(panel->Open(TECHNIQUE_DEFAULT_WITH_FADE), 1);
    Run(1.0, false);
    ASSERT_EQ(panel->slideState, CGUIAnimatedMenu::SLIDE_IDLE);
    // Open the list with a click on its box, then point at its second item.
    const FRECT box = panel->resolution->listRect;
    ClickAt(int((box.left + box.right) / 2), int((box.top + box.bottom) / 2));
    ASSERT_EQ(panel->resolution->open, 1);
    auto* medium = static_cast<CGUIBase*>(CGameObject::FindChild(panel->resolution, 1, GUI_TEXT));
    ASSERT_NE(medium, nullptr);
    const FRECT item = medium->rect;
    UpdateMouseOverAt(POINT{int(item.left + 20), int((item.top + item.bottom) / 2)});
    Frame();
    std::vector<uint32_t> px = Draw();
    SaveScreenshot("Widgets");

    // The background: no flat colour outside the panel, but stars and gas.
    const FRECT outside{0, 0, 1024, 150};
    EXPECT_GT(CountBright(px, outside, 400), 40) << "stars";
    int coloured = 0;
    for (int y = 0; y < 150; y += 2)
        for (int x = 0; x < 1024; x += 2) {
            uint32_t c = At(px, float(x), float(y));
            coloured += (Blue(c) > Green(c) + 12 || Red(c) > Green(c) + 12) && Sum(c) > 45;
        }
    EXPECT_GT(coloured, 500) << "nebula";
    // The panel darkens what lies behind it.
    const FRECT& inner = panel->innerRect;
    EXPECT_LT(MeanSum(px, panel->Rect(0.5f, 0.45f, 0.86f, 0.62f)), MeanSum(px, outside) * 0.5);
    EXPECT_GT(Sum(At(px, inner.left - 1, (inner.top + inner.bottom) / 2)), 450);  // the frame

    // The tick in the checked box only.
    auto tick = [&](CGUICheckBox* b) {
        const FRECT& r = b->rect;
        return CountBright(px, FRECT{r.left + 6, r.top + 6, r.right - 6, r.bottom - 6}, 450);
    };
    EXPECT_GT(tick(panel->fullScreen), 20);
    EXPECT_EQ(tick(panel->postEffects), 0);
    // The open list's items hang below its box with their texts.
    const FRECT& hanging = panel->resolution->itemsArea;
    EXPECT_GT(hanging.bottom, box.bottom + 40);
    EXPECT_GT(CountBright(px, hanging, 450), 40);
    // The label box above the dragged-free thumb: dark with a bright label.
    const FRECT& t = panel->effects->Thumb()->rect;
    EXPECT_GT(CountBright(px, FRECT{t.left, t.top - 1.2f * (t.bottom - t.top), t.right, t.top - 4}, 450), 10);
    // The vertical slider's bar runs down its left fifth.
    const FRECT& v = panel->volume->rect;
    EXPECT_GT(Sum(At(px, v.left + 0.1f * (v.right - v.left), (v.top + v.bottom) / 2)), 450);
}

// DrawBackground draws nothing without a background or with a hidden one, and
// a plain white quad when its picture holds no texture.
TEST_F(WidgetsGfx, BackgroundDrawsOnlyWhenShown) {
    auto centre = [&] {
        std::vector<uint32_t> px = Draw();
        return At(px, 512, 384);
    };
    EXPECT_EQ(Sum(centre()), 0);
    ShowBackground();
    Frame();
    EXPECT_GT(Sum(centre()), 0);
    HideSpaceBackground();
    EXPECT_EQ(Sum(centre()), 0);
    ShowBackground();
    auto* picture = static_cast<CTextureObject*>(CGameObject::FindChild(SpaceBackground, 0, TEXTURE_OBJECT));
    ASSERT_NE(picture, nullptr);
    CTextureContainer* held = picture->m_Texture;
    picture->m_Texture = nullptr;
    EXPECT_EQ(Sum(centre()), 3 * 255);
    picture->m_Texture = held;
}

}  // namespace
