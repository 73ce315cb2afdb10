// The statistics overlay on the real device: its blue frame, grey inner area
// and white lines, with the adapter's name first.
#include "engine/gui/GUIStats.h"

#include <gtest/gtest.h>

#include "engine/core/Device.h"
#include "engine/core/Text.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIRoot.h"
#include "platform/Time.h"
#include "support/DeviceWorld.h"

namespace {

class StatsDraw : public DeviceWorld {
protected:
    StatsDraw() : DeviceWorld(800, 600, {"GUITextures"}) {}
    void SetUp() override {
        SetPerformanceCounterSource(&counter, 1000);
        DeviceWorld::SetUp();
        StartMasterTimer();
        CreateGUIRoot();
    }
    void TearDown() override {
        DeviceWorld::TearDown();
        SetPerformanceCounterSource(nullptr, 0);
    }
    int64_t counter = 1000000;
};

TEST_F(StatsDraw, FrameInnerAreaAndLines) {
    ToggleGUIStats();
    ASSERT_NE(GUIStats, nullptr);
    counter += 16;
    UpdateAllTimers();
    GUIStats->FrameMove();
    auto* first = static_cast<CText*>(CGameObject::FindChild(GUIStats, 0, TEXT));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_String, AdapterIdentifier.Description);
    EXPECT_FALSE(first->m_String.empty());
    Clear(0xFF000000);
    DrawGUI();
    SaveScreenshot("StatisticsOverlay");

    const FRECT r = GUIStats->rect;
    ASSERT_GT(r.right, 200);
    ASSERT_LT(r.bottom, 600);
    // The frame: blue at 0.6 over black; the inner area: grey at 0.7 over that.
    ExpectColor(1, int(r.bottom) - 1, 0, 0, 107, 4);
    ExpectColor(int(r.right) - 4, int(r.bottom) - 4, 125, 125, 157, 5);
    int ink = 0;
    for (uint32_t c : Pixels()) ink += Red(c) > 230 && Green(c) > 230 && Blue(c) > 230;
    EXPECT_GT(ink, 500) << "white lines";
    ExpectColor(int(r.right) + 10, int(r.bottom) + 10, 0, 0, 0, 2);
}

}  // namespace
