// A button on the real device (llvmpipe): its frame, its idle, hover and disabled
// centres, and the smaller frame of a pressed button.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIRoot.h"
#include "platform/Boxes.h"

namespace fs = std::filesystem;

namespace {

// The window and the device share this size, so pixels read below must have x under 200 and y
// under 150.
constexpr int kW = 200, kH = 150;

// Runs each test in a temporary working folder with a window and device of its own. A test draws a
// button and judges it by the pixels read back.
class ButtonDraw : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::current_path();
        dir = fs::temp_directory_path() / ("vz-buttondraw-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        // Without the recursive option, fs::copy takes the files directly in each folder and
        // leaves out its subfolders.
        for (const char* folder : {"ShaderFx", "GUITextures", "Fonts"})
            fs::copy(fs::path(VORTIZEN_DATA_DIR) / folder, dir / folder);
        fs::current_path(dir);
        EffectCompilerPath = std::string(VORTIZEN_BUILD_DIR) + "/fxc";
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        ClearBoxRecord();
        MainWindow = CreateGfxWindow("button draw test", kW, kH);
        ASSERT_NE(MainWindow, nullptr);
        Windowed = 1;
        PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(CreateDevice(RECT{0, 0, kW, kH}), D3D_OK);
        CreateLevelTimers();
        CreateGUIRoot();
        // A pure green frame lets the green channel alone tell the frame from the black
        // background.
        GUIFrameColor = SColor{0, 1, 0, 1};
    }
    void TearDown() override {
        GUIFrameColor = SColor{1, 1, 1, 1};
        // Taken down from the top: objects, their device resources, the device, and last the
        // window it was made for.
        DeleteAllObjects();
        CGameObject::DeleteAllDeviceObjects();
        ReleaseDevice();
        DestroyGfxWindow(MainWindow);
        MainWindow = nullptr;
        SetBoxPolicy({});
        // The working folder must be left before it is removed, and the error_code form keeps a
        // failed removal from throwing.
        fs::current_path(home);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Clears to black, draws the button alone, reads one pixel's green.
    int GreenAt(CGUIButton* button, int x, int y) {
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        button->Draw();
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(Device->ReadPixels(nullptr, px, &w, &h), D3D_OK);
        // Row y starts at y * w, and green sits in bits 8 to 15 of each pixel.
        return (int)((px[(size_t)y * w + x] >> 8) & 255);
    }
    fs::path home, dir;
};

TEST_F(ButtonDraw, FrameCentreHighlightAndPressedInset) {
    auto* b = new CGUIButton(nullptr, nullptr, GUIRoot, nullptr, 1, nullptr, 0, nullptr, 1);
    // The button covers y 50 to 100, so y 51 falls on its top frame and y 75 on its middle line.
    b->SetRect(FRECT{0, 50, 200, 100});
    HoverObject = nullptr;
    int edge = GreenAt(b, 100, 51);
    int idle = GreenAt(b, 100, 75);
    EXPECT_GT(edge, 200);  // the frame in the frame colour
    EXPECT_LT(idle, 10);   // idle centre: black at a third
    HoverObject = b;
    int hover = GreenAt(b, 100, 75);
    EXPECT_NEAR(hover, 85, 12);  // highlighted: the frame colour at a third
    // HoverObject is still b here, so the disabled grey has to win over the highlight.
    b->guiFlags &= ~GUI_FLAG_ENABLED;
    EXPECT_NEAR(GreenAt(b, 100, 75), 89, 6);  // disabled grey whatever the hover
    b->guiFlags |= GUI_FLAG_ENABLED;
    HoverObject = nullptr;
    EXPECT_GT(GreenAt(b, 1, 75), 200);  // idle frame reaches the left edge
    // With the left edge moved in to 3.5, pixel 1 lies outside the frame and stays black, while
    // pixel 4 lies on it.
    b->buttonState |= BUTTON_PRESSED;
    EXPECT_LT(GreenAt(b, 1, 75), 10);  // pressed: 3.5 pixels in from the edge
    EXPECT_GT(GreenAt(b, 4, 75), 200);
}

TEST_F(ButtonDraw, LabelDrawsInsideTheButton) {
    SColor red{1, 0, 0, 1};
    auto* b = new CGUIButton(nullptr, &red, GUIRoot, nullptr, 1, "MMMM", 0, nullptr, 1);
    b->SetRect(FRECT{20, 40, 180, 110});
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    b->Draw();
    std::vector<uint32_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_EQ(Device->ReadPixels(nullptr, px, &w, &h), D3D_OK);
    int redPixels = 0;
    // Scans from 6 pixels inside each edge of the button, so label pixels outside that area do not
    // count. The colour limits leave out faintly blended glyph edges.
    for (uint32_t y = 46; y < 104; ++y)
        for (uint32_t x = 26; x < 174; ++x) {
            uint32_t c = px[(size_t)y * w + x];
            if (((c >> 16) & 255) > 150 && ((c >> 8) & 255) < 80) ++redPixels;
        }
    EXPECT_GT(redPixels, 50);
}

}  // namespace
