// The rollover window on the real device: a dark framed box below the hovered
// button with its lines in their own colours; the help overlay's buttons along
// the top with the hovered one's lines under it.
#include "engine/gui/GUIRollover.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Device.h"
#include "engine/core/XMLDocument.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIHelp.h"
#include "engine/gui/GUIRoot.h"
#include "support/DeviceWorld.h"

namespace {

class RolloverDraw : public DeviceWorld {
protected:
    RolloverDraw() : DeviceWorld(640, 480, {"GUITextures"}) {}
    void SetUp() override {
        DeviceWorld::SetUp();
        CreateGUIRoot();
        CreateRolloverWindow(SColor{0, 0, 0, 0.75f}, SColor{0.4f, 0.7f, 1, 1});
        window = FindRolloverWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        HoverObject = nullptr;
        DeviceWorld::TearDown();
    }
    // The pixels of rows [top, bottom) inside columns [left, right) that are
    // mostly red, and mostly green.
    void CountInk(const FRECT& r, int* red, int* green) {
        std::vector<uint32_t> px = Pixels();
        *red = *green = 0;
        for (int y = int(r.top); y < int(r.bottom); ++y)
            for (int x = int(r.left); x < int(r.right); ++x) {
                uint32_t c = px[size_t(y) * width + x];
                if (Red(c) > 150 && Green(c) < 90) ++*red;
                if (Green(c) > 150 && Red(c) < 90) ++*green;
            }
    }
    CGUIRollover* window = nullptr;
};

TEST_F(RolloverDraw, DarkBoxBelowTheHoveredButtonWithColouredLines) {
    const SColor white{1, 1, 1, 1};
    auto* button = new CGUIButton(nullptr, &white, GUIRoot, "Button.png", 1, "Options", 2, nullptr, 1);
    button->SetRect(FRECT{250, 100, 390, 150});
    SetRolloverText(button, {"Red warning line", "Green hint line"}, SColor{1, 0.1f, 0.1f, 1},
                    ROLLOVER_BELOW);
    button->rolloverLines[1].color = SColor{0.1f, 1, 0.1f, 1};
    button->rolloverAnchor = Vector2{320, 150};
    UpdateMouseOverAt(POINT{320, 125});
    ASSERT_EQ(HoverObject, button);
    window->FrameMove();
    Clear(0xFF808080);
    DrawGUI();
    SaveScreenshot("RolloverBelowButton");

    ASSERT_FLOAT_EQ(window->textRect.top, 156);
    int red = 0, green = 0;
    const FRECT& t = window->textRect;
    CountInk(FRECT{t.left, t.top, t.right, t.top + 25}, &red, &green);
    EXPECT_GT(red, 40);
    EXPECT_EQ(green, 0);
    CountInk(FRECT{t.left, t.top + 25, t.right, t.top + 50}, &red, &green);
    EXPECT_GT(green, 40);
    EXPECT_EQ(red, 0);
    // The centre: three quarters black over the grey; the edge in the edge colour.
    const uint32_t centre = Pixel(int(window->innerRect.left) + 1, int(t.top + 12));
    EXPECT_NEAR(Red(centre), 32, 8);
    const uint32_t edge = Pixel(int(window->rect.left) + 1, int(t.top + 12));
    EXPECT_GT(Blue(edge), 200);
    // Below the box the grey is untouched.
    EXPECT_NEAR(Red(Pixel(320, int(window->rect.bottom) + 4)), 128, 3);
}

TEST_F(RolloverDraw, HelpOverlayShowsTheHoveredButtonsLines) {
    const char* xml =
        "<GUIHelp><Page ButtonLabel=\"Keys\"><Line Text=\"Arrows steer\" Color=\"0.1,1,0.1,1\"/></Page>"
        "<Page ButtonLabel=\"Board\"><Line Text=\"Three of a colour pop\" "
        "Color=\"1,0.1,0.1,1\"/></Page></GUIHelp>";
    CXMLDocument document;
    ASSERT_EQ(document.LoadBuffer(xml, std::strlen(xml), "help"), XML_OK);
    CreateGUIHelp(CXMLDocument::GetRootElement(document.GetDocument()));
    ASSERT_NE(GUIHelp, nullptr);
    GUIHelp->SetActive(true);
    GUIHelp->FrameMove();
    auto* board = static_cast<CGUIBase*>(CGameObject::FindChild(GUIHelp, 1, GUI_BUTTON));
    ASSERT_NE(board, nullptr);
    const FRECT r = board->rect;  // 0.065 x 640 = 41.6 pixels square from x = 57.6
    UpdateMouseOverAt(POINT{int((r.left + r.right) / 2), int((r.top + r.bottom) / 2)});
    ASSERT_EQ(HoverObject, board);
    window->FrameMove();
    Clear(0xFF303030);
    DrawGUI();
    SaveScreenshot("HelpOverlay");

    EXPECT_FLOAT_EQ(window->textRect.top, r.bottom + 6);
    int red = 0, green = 0;
    CountInk(window->textRect, &red, &green);
    EXPECT_GT(red, 40);
    EXPECT_EQ(green, 0);
}

}  // namespace
