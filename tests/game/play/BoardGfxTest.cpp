// The board drawn on the real device (llvmpipe): tiles, the eye and spheres from
// the data set's sprites, read back at known pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardHooks.h"
#include "game/play/GameHooks.h"
#include "game/play/BoardSprites.h"
#include "game/play/GUIBoardTile.h"
#include "game/play/GUIEye.h"
#include "game/play/GUISpawn.h"
#include "game/play/GUISphere.h"
#include "game/play/PlayBoard.h"
#include "game/play/Tuning.h"
#include "platform/Boxes.h"
#include "platform/Messages.h"
#include "platform/Time.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 400, kH = 400;

// Minimal parent for the board's objects: it covers the window, reports the game board's type and
// registers itself as BoardFrame.
class Frame : public CGUIBase {
public:
    explicit Frame(CGUIBase* root) : CGUIBase(0, root) {
        rect = {0, 0, float(kW), float(kH)};
        BoardFrame = this;
    }
    ~Frame() override {
        // Clears the pointer only if it still refers to this frame, so destroying an old frame
        // cannot unregister a newer one.
        if (BoardFrame == this) BoardFrame = nullptr;
    }
    uint32_t GetObjectType() override { return GUI_GAME_BOARD; }
};

// Builds a board on a real device inside a temporary copy of the data, with a clock that moves
// only when Step is called. Device, timers, hooks and sprites are set up before the objects that
// draw with them.
class BoardGfx : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::current_path();
        // The random suffix keeps test runs that overlap from sharing a directory.
        dir = fs::temp_directory_path() / ("vz-board-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        for (const char* sub : {"ShaderFx", "Sprites", "Textures", "Fonts"})
            fs::copy(fs::path(VORTIZEN_DATA_DIR) / sub, dir / sub, fs::copy_options::recursive);
        fs::current_path(dir);
        EffectCompilerPath = std::string(VORTIZEN_BUILD_DIR) + "/fxc";
        ClearBoxRecord();
        ClearLog();
        ClearMessageQueue();
        // At 1000 ticks per second the counter is in milliseconds. The timers read it through this
        // pointer, so it must stay alive until TearDown removes the source.
        SetPerformanceCounterSource(&counter, 1000);
        MainWindow = CreateGfxWindow("board test", kW, kH);
        ASSERT_NE(MainWindow, nullptr);
        Windowed = 1;
        PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(CreateDevice(RECT{0, 0, kW, kH}), D3D_OK);
        SetTextureDevice(Device);
        CreateLevelTimers();
        StartMasterTimer();
        BoardHooks = SBoardHooks{};
        InstallBoardHooks();  // as the game's start-up does; the test's own fakes follow
        CreateTileSprites();
        LoadSphereResources();
        FillSpawnCache();
        CreateGUIRoot();
        frame = new Frame(GUIRoot);
        CGUIEye::Create(frame);
        // A period this long cannot run out during the second or so that the test steps through.
        Eye->SpherePeriod = 1e9f;
    }
    void TearDown() override {
        // Goes from users to owners: objects first, then sprites and device objects, and the
        // device and window last, since resources must be let go while their device still exists.
        DeleteAllObjects();
        CSpriteDefinition::DestroyAll();
        CGameObject::DeleteAllDeviceObjects();
        SetTextureDevice(nullptr);
        ReleaseDevice();
        DestroyGfxWindow(MainWindow);
        MainWindow = nullptr;
        // The counter is a member of this fixture, so the source must be dropped before the
        // fixture is destroyed or the pointer would dangle.
        SetPerformanceCounterSource(nullptr, 0);
        BoardHooks = SBoardHooks{};
        // Leaves the temporary directory before removing it; the error code keeps a failed removal
        // from throwing.
        fs::current_path(home);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Advances the clock, then the timers, then the objects, so that objects see the new time. The
    // cast drops fractions: a step of 1/60 second adds 16 ticks, and 60 steps add 960 ms.
    void Step(double seconds) {
        counter += static_cast<int64_t>(seconds * 1000);
        UpdateAllTimers();
        FrameMoveAllObjects();
    }
    // Reads the whole picture back and picks one pixel from its rows, dropping the fractions of p.
    // The point must lie inside the picture, as the index is not checked.
    uint32_t Pixel(Vector2 p) {
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(Device->ReadPixels(nullptr, px, &w, &h), D3D_OK);
        return px[size_t(p.y) * w + size_t(p.x)];
    }
    // Scales one colour byte to 0 to 1; shift 16 is red, 8 green and 0 blue.
    static float Channel(uint32_t c, int shift) { return float((c >> shift) & 255) / 255.0f; }

    int64_t counter = 1000000;
    fs::path home, dir;
    Frame* frame = nullptr;
};

}  // namespace

TEST_F(BoardGfx, SpheresAndTilesShowOnTheBoard) {
    while (CGUISphere::s_First) delete CGUISphere::s_First;
    // A blue sphere resting on an anchor, an empty Open tile beside it.
    CGUIBoardTile* anchor = BoardTiles[6][9];
    auto* s = new CGUISphere(AttachingToGrid, anchor, 5);
    // Gives the sphere time to finish attaching; the colour check needs it at rest on the anchor's
    // centre.
    for (int i = 0; i < 60; ++i) Step(1 / 60.0);
    ASSERT_EQ(s->m_Motion.state, OnGrid);
    // Starts from opaque black, so the brightness of an unlit tile can be compared with almost
    // zero.
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    RHWEffect->SetFloat("fColorFactor", 1.0f);
    // Spheres are drawn last so that the anchor's centre shows the sphere and not the tile beneath
    // it.
    DrawBoardTiles();
    DrawEye();
    CGUISphere::DrawAll();

    // The sphere's body is blue.
    uint32_t c = Pixel(anchor->GetCentre());
    SColor blue = GetSphereColor(5);
    EXPECT_GT(Channel(c, 0), Channel(c, 16) + 0.2f) << std::hex << c;
    EXPECT_GT(blue.b, blue.r);
    // The Open tile above it is lit (its hexagon at 0.35), a far tile stays dark.
    uint32_t lit = Pixel(BoardTiles[5][9]->GetCentre());
    // The three channels are summed, so the range is 0 to 3 and the check does not depend on the
    // tile's hue.
    EXPECT_GT(Channel(lit, 16) + Channel(lit, 8) + Channel(lit, 0), 0.1f) << std::hex << lit;
    uint32_t dark = Pixel(BoardTiles[12][3]->GetCentre());
    EXPECT_LT(Channel(dark, 16) + Channel(dark, 8) + Channel(dark, 0), 0.02f) << std::hex << dark;
    EXPECT_TRUE(GetBoxRecord().empty());
}
