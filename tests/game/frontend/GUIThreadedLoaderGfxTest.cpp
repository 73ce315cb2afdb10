// The loading screen on the real device (llvmpipe, 640 x 480): the progress
// bar fills with the steps done, and the Fire prompt shows once the work is
// done. Frames are also written to build/screenshots/.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIRoot.h"
#include "game/frontend/GUIThreadedLoader.h"
#include "support/DeviceWorld.h"

namespace {

float g_now = 100;
float FixedClock() {
    return g_now;
}

class LoaderGfx : public DeviceWorld {
protected:
    LoaderGfx() : DeviceWorld(640, 480, {"GUITextures"}) {}
    void SetUp() override {
        DeviceWorld::SetUp();
        saved = LoaderClock;
        LoaderClock = FixedClock;
        CreateGUIRoot();
        CGUIThreadedLoader::Create();
        ASSERT_NE(ThreadedLoader, nullptr);
        ThreadedLoader->Alpha = 1;
    }
    void TearDown() override {
        LoaderClock = saved;
        DeviceWorld::TearDown();
    }
    void DrawOnce() {
        Clear();
        Device->BeginScene();
        ThreadedLoader->DrawFrame(false, 0);
        Device->EndScene();
    }
    float (*saved)() = nullptr;
};

TEST_F(LoaderGfx, TheBarFillsWithTheStepsDone) {
    // The bar spans 0.35 W about the centre, at 0.45 H; sample near its right end.
    int x = int(640 * (0.5 + 0.15)), y = int(480 * 0.45);
    ThreadedLoader->StepCounter = 0;
    DrawOnce();
    uint32_t empty = Pixel(x, y);
    SaveScreenshot("LoadingScreenEmpty");
    EXPECT_GT(Red(empty), 150);  // the bare bar
    ThreadedLoader->StepCounter = 12;
    DrawOnce();
    uint32_t half = Pixel(x, y), left = Pixel(int(640 * 0.35), y);
    ThreadedLoader->StepCounter = 24;
    DrawOnce();
    uint32_t full = Pixel(x, y);
    SaveScreenshot("LoadingScreenFull");
    EXPECT_GT(Red(half), 150);  // half done: the right end still bare
    EXPECT_LT(Red(left), 60);   // ... its left end filled blue
    EXPECT_GT(Blue(left), 150);
    EXPECT_LT(Red(full), 60);
    EXPECT_GT(Blue(full), 150);

    // Done a second ago: the loading elements are gone and the Fire prompt shows
    // at the top (its lower edge at 0.1 H).
    uint32_t before = Pixel(320, int(480 * 0.07));
    ThreadedLoader->DoneFlag = 1;
    ThreadedLoader->DoneTime = g_now - 1;
    DrawOnce();
    SaveScreenshot("LoadingScreenDone");
    EXPECT_NE(Pixel(320, int(480 * 0.07)), before);
}

// Every tip shows its own picture in the tip frame: white text that reads on the
// frame's dark glass (not the missing-texture checker, which holds no white).
TEST_F(LoaderGfx, EveryTipReadsInTheTipFrame) {
    // The frame: 0.85 W wide about (W / 2, 0.8 H), a quarter as high; the text
    // stands right of the round picture that fills its left quarter.
    const float w = 0.85f * 640, h = w / 4, left = 320 - w / 2, top = 0.8f * 480 - h / 2;
    const int x0 = int(left + 0.3f * w), x1 = int(left + 0.95f * w), y0 = int(top + 0.15f * h),
              y1 = int(top + 0.85f * h);
    for (uint32_t tip = 9; tip <= 19; ++tip) {
        SCOPED_TRACE(tip);
        ThreadedLoader->PreviousTip = ThreadedLoader->CurrentTip = tip;
        ThreadedLoader->TipTime = g_now - 2;
        DrawOnce();
        if (tip == 9) SaveScreenshot("LoadingScreenTip");
        const std::vector<uint32_t> pixels = Pixels();
        int white = 0, dark = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t c = pixels[size_t(y) * 640 + size_t(x)];
                white += Red(c) > 200 && Green(c) > 200 && Blue(c) > 200;
                dark += Red(c) < 60 && Green(c) < 60 && Blue(c) < 90;
            }
        EXPECT_GT(white, 400) << "the tip's text";
        EXPECT_GT(dark, (x1 - x0) * (y1 - y0) / 2) << "on a dark ground";
    }
}

}  // namespace
