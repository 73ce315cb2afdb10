// The GUI's drawing on the real device (llvmpipe): the caption box with its
// textured corners, and the draw walk's scissor and sampler modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIBase.h"
#include "engine/gui/GUIRoot.h"
#include "platform/Boxes.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 200, kH = 150;

class GUIDraw : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::current_path();
        // The random suffix keeps test processes that run at the same time out of each other's
        // directories.
        dir = fs::temp_directory_path() / ("vz-guidraw-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        fs::copy(fs::path(VORTIZEN_DATA_DIR) / "ShaderFx", dir / "ShaderFx");
        fs::copy(fs::path(VORTIZEN_DATA_DIR) / "GUITextures", dir / "GUITextures");
        fs::copy(fs::path(VORTIZEN_DATA_DIR) / "Fonts", dir / "Fonts");  // the restore pass loads them
        // The working directory moves to the copied data before the device is created, because the
        // restore pass loads its files from there.
        fs::current_path(dir);
        EffectCompilerPath = std::string(VORTIZEN_BUILD_DIR) + "/fxc";
        ClearBoxRecord();
        ClearLog();
        MainWindow = CreateGfxWindow("gui draw test", kW, kH);
        ASSERT_NE(MainWindow, nullptr);
        Windowed = 1;
        // Presenting does not wait for the vertical blank.
        PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        // The device's restore pass loads the caption textures.
        ASSERT_EQ(CreateDevice(RECT{0, 0, kW, kH}), D3D_OK);
        CreateLevelTimers();
        CreateGUIRoot();
        // Opaque black is the background that the checks for untouched pixels compare against.
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }
    void TearDown() override {
        // Objects and their device resources are released while the device still exists, and the
        // window goes last because the device was created on it.
        DeleteAllObjects();
        CGameObject::DeleteAllDeviceObjects();
        ReleaseDevice();
        DestroyGfxWindow(MainWindow);
        MainWindow = nullptr;
        // Leaves the temporary directory before removing it. The error code overload reports a
        // failed removal without throwing.
        fs::current_path(home);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Each call reads back the full surface to return one pixel, and x and y must lie inside it
    // because the index is not checked.
    uint32_t Pixel(int x, int y) {
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(Device->ReadPixels(nullptr, px, &w, &h), D3D_OK);
        return px[(size_t)y * w + x];
    }
    // The channels are unpacked as red, green and blue from the high byte down, and each may
    // differ by 3 to allow for rounding.
    void ExpectColor(int x, int y, int r, int g, int b) {
        uint32_t c = Pixel(x, y);
        EXPECT_NEAR((int)((c >> 16) & 255), r, 3) << "at " << x << "," << y;
        EXPECT_NEAR((int)((c >> 8) & 255), g, 3) << "at " << x << "," << y;
        EXPECT_NEAR((int)(c & 255), b, 3) << "at " << x << "," << y;
    }
    fs::path home, dir;
};

TEST_F(GUIDraw, CaptionBoxHasItsCentreEdgesAndRoundedCorners) {
    // The panel is on the stack, so it is destroyed before TearDown deletes the remaining objects.
    CGUIBase panel(0, GUIRoot);
    DrawCaptionBox({20, 20, 120, 80}, {36, 36, 104, 64}, {1, 0, 0, 1}, {0, 1, 0, 1}, &panel,
                   TECHNIQUE_DEFAULT_RHW);
    ExpectColor(70, 50, 255, 0, 0);   // centre
    ExpectColor(22, 50, 0, 255, 0);   // left edge
    ExpectColor(118, 50, 0, 255, 0);  // right edge
    ExpectColor(70, 21, 0, 255, 0);   // top edge
    ExpectColor(70, 79, 0, 255, 0);   // bottom edge
    // Each corner is a quarter disc about the inner corner: solid next to it,
    // clear at the outer corner.
    ExpectColor(34, 34, 0, 255, 0);
    ExpectColor(105, 62, 0, 255, 0);
    // Right and bottom edges are exclusive, so 119 and 79 are the last column and row of a box
    // that ends at 120 and 80.
    ExpectColor(20, 20, 0, 0, 0);
    ExpectColor(119, 20, 0, 0, 0);
    ExpectColor(20, 79, 0, 0, 0);
    ExpectColor(119, 79, 0, 0, 0);
    EXPECT_TRUE(GetBoxRecord().empty());
}

// Paints the entire target, so whatever stays black was cut off by the scissor and not by the
// quad's own size.
class CFullScreenPainter : public CGUIBase {
public:
    explicit CFullScreenPainter(SColor c) : CGUIBase(0, GUIRoot), color(c) {}
    void Draw() override {
        // The sampler mode is read inside Draw because the walk puts wrapping back afterwards, as
        // the test checks.
        addressDuringDraw = Device->GetSamplerState(1, D3DSAMP_ADDRESSV);
        DrawQuad({0, 0, (float)kW, (float)kH}, uvRect, nullptr, color, TECHNIQUE_DEFAULT_RHW);
    }
    SColor color;
    uint32_t addressDuringDraw = 0;
};

TEST_F(GUIDraw, EachObjectIsScissoredByItsOwnClipRectangle) {
    CFullScreenPainter clipped({1, 1, 1, 1});
    clipped.clipRect = {50, 40, 100, 90};
    DrawGUI();
    // The clip takes in its left and top edges but not its right and bottom: columns 50 to 99 and
    // rows 40 to 89 are painted, while 49, 100 and row 90 stay black.
    ExpectColor(50, 40, 255, 255, 255);
    ExpectColor(99, 89, 255, 255, 255);
    ExpectColor(49, 60, 0, 0, 0);
    ExpectColor(100, 60, 0, 0, 0);
    ExpectColor(70, 90, 0, 0, 0);
    EXPECT_EQ(clipped.addressDuringDraw, (uint32_t)D3DTADDRESS_CLAMP);
    EXPECT_EQ(Device->GetSamplerState(0, D3DSAMP_ADDRESSU), (uint32_t)D3DTADDRESS_WRAP);
    // After the walk the scissor is off again: an unclipped object covers it all.
    clipped.m_Active = 0;
    // The target is not cleared in between, so (70, 60) must turn from white to blue and (5, 5),
    // outside the old clip, from black to blue.
    CFullScreenPainter whole({0, 0, 1, 1});
    DrawGUI();
    ExpectColor(5, 5, 0, 0, 255);
    ExpectColor(70, 60, 0, 0, 255);
}

}  // namespace
