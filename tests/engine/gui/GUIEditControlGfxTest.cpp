// An edit control on the real device: its box, a password drawn as stars in the
// GUI text colour, and the caret just after the shown string.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Font.h"
#include "engine/gui/GUIEditControl.h"
#include "engine/gui/GUIRoot.h"
#include "support/DeviceWorld.h"

namespace {

class EditControlDraw : public DeviceWorld {
protected:
    EditControlDraw() : DeviceWorld(240, 80, {"GUITextures"}) {}
    void SetUp() override {
        DeviceWorld::SetUp();
        CreateGUIRoot();
        savedText = GUITextColor;
        GUITextColor = SColor{0, 1, 0, 1};
    }
    void TearDown() override {
        GUITextColor = savedText;
        FocusObject = nullptr;
        DeviceWorld::TearDown();
    }
    // Green pixels per column inside the text rectangle.
    std::vector<int> GreenColumns(const FRECT& r) {
        std::vector<uint32_t> px = Pixels();
        std::vector<int> columns(size_t(width), 0);
        for (int y = int(r.top); y < int(r.bottom); ++y)
            for (int x = int(r.left); x < int(r.right); ++x) {
                uint32_t c = px[size_t(y) * width + x];
                if (Green(c) > 160 && Red(c) < 60) ++columns[size_t(x)];
            }
        return columns;
    }
    std::vector<int> DrawControl(const char* text, int password, bool focused) {
        Clear();
        auto* edit = new CGUIEditControl(GUIRoot, 1, 0, text, password);
        edit->SetRect(FRECT{10, 10, 230, 70});
        FocusObject = focused ? edit : nullptr;
        edit->FrameMove();
        edit->Draw();
        rect = edit->m_TextRect;
        std::vector<int> columns = GreenColumns(rect);
        delete edit;
        return columns;
    }
    SColor savedText{};
    FRECT rect{};
};

TEST_F(EditControlDraw, PasswordShowsStarsAndTheCaretFollowsThem) {
    std::vector<int> stars = DrawControl("****", 0, false);
    std::vector<int> password = DrawControl("abcd", 1, false);
    std::vector<int> plain = DrawControl("abcd", 0, false);
    EXPECT_EQ(password, stars);
    EXPECT_NE(plain, stars);
    int ink = 0;
    for (int c : stars) ink += c;
    EXPECT_GT(ink, 20);

    // Focused at GUI time 0: the caret stands 2 pixels wide after the four stars.
    std::vector<int> focused = DrawControl("abcd", 1, true);
    const float h = rect.bottom - rect.top;
    const int x = int(rect.left + GetTextWidth(0, "****", h) + 0.5f);
    EXPECT_GE(focused[size_t(x)], int(h * 0.8f));
    EXPECT_GE(focused[size_t(x + 1)], int(h * 0.8f));
    EXPECT_EQ(focused[size_t(x + 3)], 0);
    EXPECT_LT(stars[size_t(x)], int(h * 0.8f));
    SaveScreenshot("EditControlPassword");
}

}  // namespace
