// Debug text lines on the real device: added only with the simulation timer, at
// most seven, fading out after three seconds, drawn centred along the lower edge.
#include "engine/core/DebugText.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Timer.h"
#include "engine/core/XRef.h"
#include "platform/Messages.h"
#include "platform/Time.h"
#include "support/DeviceWorld.h"
#include "support/ObjectWorld.h"

namespace {

class DebugText : public DeviceWorld {
protected:
    // With no data folder at all, the address-sanitizer build's leak checker
    // crashed in its own thread tracer at exit now and then; with one it does not.
    DebugText() : DeviceWorld(640, 480, {"Textures"}) {}
    void SetUp() override {
        SetPerformanceCounterSource(&counter, 1000);
        DeviceWorld::SetUp();
        StartMasterTimer();
        // Deferred deletes go to the main window's queue: a message window here.
        gfxWindow = MainWindow;
        MainWindow = CreateMessageWindow(&ObjectWorld::Proc);
    }
    void TearDown() override {
        DestroyMessageWindow(MainWindow);
        MainWindow = gfxWindow;
        DeviceWorld::TearDown();
        SetPerformanceCounterSource(nullptr, 0);
    }
    // Moves the clock on and runs the frame's timer update and frame moves.
    void Advance(double seconds) {
        counter += int64_t(seconds * 1000);
        UpdateAllTimers();
        FrameMoveAllObjects();
    }
    static void Pump() { ObjectWorld::Pump(); }
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (CDebugText* l = CDebugText::s_First; l; l = l->m_LineNext) lines.push_back(l->m_Message);
        return lines;
    }
    // Brightest green (white ink; the red shadow has none) and the lit columns of the rows [top, bottom).
    struct SBand {
        int brightest = 0, left = 1 << 20, right = -1, red = 0;
    };
    SBand Band(int top, int bottom) {
        std::vector<uint32_t> px = Pixels();
        SBand b;
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t c = px[size_t(y) * width + x];
                int v = Green(c);
                b.brightest = std::max(b.brightest, v);
                if (Red(c) > 100 && Green(c) < 40) ++b.red;
                if (v > 60) b.left = std::min(b.left, x), b.right = std::max(b.right, x);
            }
        return b;
    }
    int64_t counter = 5000000;
    HWND gfxWindow = nullptr;
};

TEST_F(DebugText, NothingWithoutTheSimulationTimer) {
    delete FindTimer(SIMULATION_TIMER);
    EXPECT_EQ(AddDebugText("Saved"), nullptr);
    EXPECT_EQ(CDebugText::s_Count, 0);
    EXPECT_EQ(CDebugText::s_First, nullptr);
}

TEST_F(DebugText, AnEighthLineDeletesTheOldestAtTheNextPump) {
    for (const char* m : {"one", "two", "three", "four", "five", "six", "seven"}) ASSERT_NE(AddDebugText(m), nullptr);
    EXPECT_EQ(CDebugText::s_Count, 7);
    EXPECT_EQ(CDebugText::s_First->m_DeletePending, 0);
    AddDebugText("eight");
    EXPECT_EQ(CDebugText::s_First->m_DeletePending, 1);
    EXPECT_EQ(Lines().size(), 8u);  // still there until the pump
    Pump();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"two", "three", "four", "five", "six", "seven", "eight"}));
    EXPECT_EQ(CDebugText::s_Count, 7);
    // The next one passes over nothing already going and takes "two".
    AddDebugText("nine");
    AddDebugText("ten");
    Pump();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"four", "five", "six", "seven", "eight", "nine", "ten"}));
}

TEST_F(DebugText, ALineStaysThreeSecondsThenFadesAndGoes) {
    struct Case {
        double at;  // seconds after creation
        float alpha;
    } cases[] = {{0, 1}, {2.9, 1}, {3.0, 1}, {3.375, 0.5f}, {3.6, 0.2f}};
    CDebugText* line = AddDebugText("Scene saved");
    ASSERT_NE(line, nullptr);
    double now = 0;
    for (const Case& c : cases) {
        Advance(c.at - now);
        now = c.at;
        EXPECT_NEAR(line->m_Alpha, c.alpha, 1e-3) << c.at;
        EXPECT_EQ(line->m_DeletePending, 0) << c.at;
    }
    Advance(3.76 - now);  // past 3.75 s
    EXPECT_EQ(line->m_DeletePending, 1);
    Pump();
    EXPECT_EQ(CDebugText::s_First, nullptr);
    EXPECT_EQ(CDebugText::s_Count, 0);
}

TEST_F(DebugText, LinesDrawCentredNewestLowestWithARedShadow) {
    const int h = 12;  // 0.025 of the height
    Clear();
    DrawDebugTexts();  // no lines: nothing
    EXPECT_EQ(Band(0, height).brightest, 0);

    AddDebugText("WWWWWWWW OLDER");
    AddDebugText("NEWEST");
    DrawDebugTexts();
    SaveScreenshot("DebugTexts");
    const SBand newest = Band(height - h, height);
    const SBand older = Band(height - 2 * h, height - h);
    EXPECT_GT(newest.brightest, 200);
    EXPECT_GT(older.brightest, 200);
    EXPECT_LT(Band(0, height - 2 * h - 2).brightest, 20);
    EXPECT_GT(newest.red + older.red, 0);
    // Centred: the longer, older line is the wider one, both about the middle.
    EXPECT_GT(older.right - older.left, newest.right - newest.left);
    for (const SBand* b : {&newest, &older}) EXPECT_NEAR((b->left + b->right) / 2.0, width / 2.0, h);

    // Half faded: half as bright.
    Advance(3.375);
    Clear();
    DrawDebugTexts();
    const int half = Band(height - 2 * h, height).brightest;
    EXPECT_GT(half, 90);
    EXPECT_LT(half, 170);

    // A line whose text has gone is passed over, and the next one takes its row.
    CDebugText* newestLine = CDebugText::s_Last;
    delete XRefTarget(newestLine->m_Text);
    Advance(0.0);
    Clear();
    DrawDebugTexts();
    EXPECT_GT(Band(height - h, height).brightest, 90);
    EXPECT_LT(Band(height - 2 * h, height - h - 2).brightest, 20);
}

}  // namespace
