/*
 * Clicks a check box through the GUI dispatcher and checks what its parent screen hears. A click
 * is a mouse-over update followed by a left button press and release; the box flips, then reports
 * to the parent's OnMessage, which looks the box up by the reported id and records its state at
 * that moment. The recorded list therefore shows both how many reports came and whether the flip
 * preceded them.
 */
#include "game/frontend/GUICheckBox.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/InputTypes.h"
#include "engine/core/TextureObject.h"
#include "engine/gui/GUIRoot.h"
#include "support/AssetWorld.h"
#include "support/MouseEvents.h"

namespace {

// Records, at each report, which box spoke and whether it was checked then.
class CCheckScreen : public CGUIBase {
public:
    explicit CCheckScreen(CGameObject* parent) : CGUIBase(0, parent) {}
    int OnMessage(uint32_t message, const SInputEvent&, uint16_t id) override {
        auto* box = static_cast<CGUICheckBox*>(CGameObject::FindChild(this, id, GUI_CHECK_BOX));
        // The state has to be read during the report: after two clicks the box is back where it
        // began. A failed lookup records false.
        heard.push_back({message, id, box && box->IsChecked()});
        return 1;
    }
    struct SHeard {
        uint32_t message;
        uint16_t id;
        bool checked;
        // Lets EXPECT_EQ compare whole lists of reports.
        bool operator==(const SHeard&) const = default;
    };
    std::vector<SHeard> heard;
};

class CheckBoxTest : public AssetWorld {
protected:
    void SetUp() override {
        AssetWorld::SetUp();
        CreateGUIRoot();
        screen = new CCheckScreen(GUIRoot);
    }
    void Click(CGUICheckBox* box) {
        // The point 20, 20 falls inside this rectangle, so the hover update can find the box
        // before the press is sent.
        box->SetRect(FRECT{10, 10, 40, 40});
        UpdateMouseOverAt(POINT{20, 20});
        DispatchGUIMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_DOWN));
        DispatchGUIMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_UP));
    }
    CCheckScreen* screen = nullptr;
};

TEST_F(CheckBoxTest, EachClickFlipsItBeforeTheScreenHears) {
    auto* box = new CGUICheckBox(screen, 7, true);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(box->buttonState & BUTTON_TOGGLES);
    EXPECT_EQ(box->GetClassFlags() & CLASS_BUTTON, uint32_t(CLASS_BUTTON));
    auto* tick = static_cast<CTextureObject*>(CGameObject::FindChild(box, 0, TEXTURE_OBJECT));
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->m_Path, "GUITextures\\CheckBox.png");
    Click(box);
    Click(box);
    using H = CCheckScreen::SHeard;
    // The box starts checked, so the first report says false and the second true; reports sent
    // before the flip would read true, then false.
    EXPECT_EQ(screen->heard, (std::vector<H>{{GUI_MSG_BUTTON, 7, false}, {GUI_MSG_BUTTON, 7, true}}));
    EXPECT_FALSE((new CGUICheckBox(screen, 8, false))->IsChecked());
}

TEST_F(CheckBoxTest, ADisabledBoxDoesNotFlip) {
    auto* box = new CGUICheckBox(screen, 2, false);
    box->guiFlags &= ~GUI_FLAG_ENABLED;
    Click(box);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_TRUE(screen->heard.empty());
}

}  // namespace
