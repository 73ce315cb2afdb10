// The odds overlay on the real device: the translucent white panel, the red
// inner area, eight rows of white text and the close button in the corner.
#include "game/play/GUIDebug.h"

#include <gtest/gtest.h>

#include "engine/core/Device.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardRules.h"
#include "game/play/Tuning.h"
#include "support/DeviceWorld.h"

namespace {

class OddsOverlayDraw : public DeviceWorld {
protected:
    OddsOverlayDraw() : DeviceWorld(1024, 768, {"GUITextures"}) {}
    void SetUp() override {
        DeviceWorld::SetUp();
        Tuning = STuningValues{};
        ClearMatchRecords();
        CreateGUIRoot();
    }
};

TEST_F(OddsOverlayDraw, PanelRowsAndCloseButton) {
    ShowDebugOverlay();
    ASSERT_NE(DebugOverlay, nullptr);
    DebugOverlay->FrameMove();
    Clear(0xFF000000);
    DrawGUI();
    SaveScreenshot("OddsOverlay");

    // The margin: white at half over black; the inner area: red at half over that.
    ExpectColor(1, 100, 128, 128, 128, 4);
    ExpectColor(505, 186, 192, 64, 64, 4);
    // Each of the 20.75-pixel rows but the empty fifth holds white ink at its left.
    auto inkInRow = [&](int row) {
        std::vector<uint32_t> px = Pixels();
        int ink = 0;
        const int top = 23 + int(row * 20.75f), bottom = 23 + int((row + 1) * 20.75f);
        for (int y = top; y < bottom; ++y)
            for (int x = 3; x < 300; ++x) {
                uint32_t c = px[size_t(y) * width + x];
                ink += Green(c) > 200 && Blue(c) > 200;
            }
        return ink;
    };
    for (int row : {0, 1, 2, 3, 5, 6, 7}) EXPECT_GT(inkInRow(row), 30) << row;
    EXPECT_EQ(inkInRow(4), 0);
    // Below the panel nothing is drawn.
    ExpectColor(100, 200, 0, 0, 0, 2);
}

}  // namespace
