// The loading screen on the real device (llvmpipe, 640 x 480): the progress
// bar fills with the steps done, the tip timer runs down, and the Fire prompt
// shows once the work is done. Frames are also written to build/screenshots/.
#include <gtest/gtest.h>

#include <algorithm>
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
    // A filled part of a bar: the blue of the fill's tint, clearly above the groove.
    static bool Filled(uint32_t c, uint32_t groove) { return Red(c) < 60 && Blue(c) > Blue(groove) + 50; }
    float (*saved)() = nullptr;
};

// The bar spans 0.35 W about the centre at 0.45 H, an eighth as high as wide.
constexpr int BAR_LEFT = 208, BAR_RIGHT = 432, BAR_TOP = 202, BAR_Y = 216;

TEST_F(LoaderGfx, TheBarFillsWithTheStepsDone) {
    const int right = BAR_LEFT + int(0.93f * (BAR_RIGHT - BAR_LEFT)), left = int(640 * 0.35);
    ThreadedLoader->StepCounter = 0;
    DrawOnce();
    const uint32_t empty = Pixel(right, BAR_Y);
    SaveScreenshot("LoadingScreenEmpty");
    // The empty bar: a dark groove in a bright rim.
    EXPECT_LT(Blue(empty), 90);
    int rim = 0;
    for (int y = BAR_TOP - 3; y < BAR_Y; ++y) rim = std::max(rim, Green(Pixel(320, y)));
    EXPECT_GT(rim, 150) << "the bar's frame";

    ThreadedLoader->StepCounter = 12;
    DrawOnce();
    const uint32_t half = Pixel(right, BAR_Y), halfLeft = Pixel(left, BAR_Y);
    EXPECT_LT(Blue(half), 90) << "half done: the right end still empty";
    EXPECT_TRUE(Filled(halfLeft, empty)) << "... its left end filled";

    ThreadedLoader->StepCounter = 24;
    DrawOnce();
    SaveScreenshot("LoadingScreenFull");
    EXPECT_TRUE(Filled(Pixel(right, BAR_Y), empty));
    // A shaded, rounded rod rather than a flat rectangle: lit above, darker
    // below, and the bar's corners clear.
    EXPECT_GT(Blue(Pixel(320, BAR_Y - 5)), Blue(Pixel(320, BAR_Y + 8)) * 13 / 10);
    EXPECT_LT(Blue(Pixel(BAR_LEFT + 2, BAR_TOP + 2)), 90);
    EXPECT_LT(Blue(Pixel(BAR_RIGHT - 3, 2 * BAR_Y - BAR_TOP - 3)), 90);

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

// The tip timer stands on the tip frame's upper edge at its left (0.175 W wide,
// an eighth as high) and runs down over the tip's 7.5 seconds.
TEST_F(LoaderGfx, TheTipTimerRunsDown) {
    const int x0 = 48, x1 = 48 + 112, y = 316 - 7;
    ThreadedLoader->TipTime = g_now;
    DrawOnce();
    const uint32_t full = Pixel(x0 + 100, y), corner = Pixel(x1 - 1, y - 6);
    ThreadedLoader->TipTime = g_now - 6;
    DrawOnce();
    const uint32_t spent = Pixel(x0 + 100, y), start = Pixel(x0 + 10, y);
    EXPECT_TRUE(Filled(full, spent)) << "a new tip: the timer full";
    EXPECT_TRUE(Filled(start, spent)) << "a fifth left: its left end still filled";
    EXPECT_LT(Blue(spent), 90) << "... the rest an empty groove";
    EXPECT_LT(Blue(corner), 90) << "the full timer's corner clear: a rounded rod";
}

}  // namespace
