/*
 * Builds a complete drawing environment for each test and reads the results back from the device.
 * SetUp moves the process into its own data folder before the engine starts, then creates the
 * window, the device and what depends on the device; TearDown takes these down from the objects
 * back to the folder. The pixel checks and screenshots go through Pixels(w, h), which reads the
 * back buffer anew at each call, while PresentedFrameHash reads what was presented.
 */
#include "DeviceWorld.h"

#include <filesystem>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/Timer.h"
#include "platform/Boxes.h"
#include "support/TestImages.h"

namespace fs = std::filesystem;

DeviceWorld::DeviceWorld(int w, int h, std::initializer_list<const char*> dataFolders)
    : width(w), height(h), folders_(dataFolders.begin(), dataFolders.end()) {}

void DeviceWorld::SetUp() {
    // Taken before the working folder changes, since TearDown returns to it.
    home = fs::current_path();
    // The random number keeps test processes that run at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("vz-device-world-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    // The effects and the fonts: the device's restore pass loads both.
    for (const char* sub : {"ShaderFx", "Fonts"}) fs::copy(fs::path(VORTIZEN_DATA_DIR) / sub, dir / sub);
    // Copied with their subfolders, unlike the two above, of which just the files directly inside
    // are taken.
    for (const std::string& sub : folders_)
        fs::copy(fs::path(VORTIZEN_DATA_DIR) / sub, dir / sub, fs::copy_options::recursive);
    fs::current_path(dir);
    EffectCompilerPath = std::string(VORTIZEN_BUILD_DIR) + "/fxc";
    ClearBoxRecord();
    ClearLog();
    // Draws another test made outside a frame would count in this one's first frame.
    RenderStats = LastFrameRenderStats = SRenderStats{};
    MainWindow = CreateGfxWindow("device world", width, height);
    ASSERT_NE(MainWindow, nullptr);
    // The window mode and present interval must be set before CreateDevice. The immediate interval
    // keeps a present from waiting for the display's refresh.
    Windowed = 1;
    PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(CreateDevice(RECT{0, 0, width, height}), D3D_OK);
    SetTextureDevice(Device);
    CreateLevelTimers();
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
}

// Objects go while the device still exists, the texture cache lets go of the device before its
// release, and the window outlives the device that draws to it.
void DeviceWorld::TearDown() {
    DeleteAllObjects();
    CGameObject::DeleteAllDeviceObjects();
    SetTextureDevice(nullptr);
    ReleaseDevice();
    DestroyGfxWindow(MainWindow);
    MainWindow = nullptr;
    // The process leaves the folder before it is deleted. The error code keeps a failed removal
    // from throwing.
    fs::current_path(home);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

std::vector<uint32_t> DeviceWorld::Pixels() {
    int w = 0, h = 0;
    return Pixels(w, h);
}

// The caller owns the returned reference and must Release it.
IGfxTexture* DeviceWorld::MakeTexture(int w, int h, uint32_t (*texel)(int x, int y)) {
    IGfxTexture* texture = nullptr;
    if (Device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture) != D3D_OK) return nullptr;
    D3DLOCKED_RECT locked{};
    if (texture->LockRect(0, &locked, nullptr, 0) != D3D_OK) {
        texture->Release();
        return nullptr;
    }
    // Pitch is in bytes and may exceed w * 4, so the row offset is added to a byte pointer before
    // the cast to texels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = texel(x, y);
    texture->UnlockRect(0);
    return texture;
}

uint64_t DeviceWorld::PresentedFrameHash() {
    std::vector<uint32_t> px;
    uint32_t w = 0, h = 0;
    EXPECT_EQ(Device->ReadPresentedPixels(px, &w, &h), D3D_OK);
    uint64_t hash = 1469598103934665603ull;
    // Each step multiplies what came before, so the order of the pixels counts as well as their
    // values. Alpha is hashed too; the frame's width and height are not.
    for (uint32_t p : px) hash = (hash ^ p) * 1099511628211ull;
    return hash;
}

std::vector<uint32_t> DeviceWorld::Pixels(int& w, int& h) {
    std::vector<uint32_t> px;
    uint32_t rw = 0, rh = 0;
    EXPECT_EQ(Device->ReadPixels(nullptr, px, &rw, &rh), D3D_OK);
    EXPECT_EQ(px.size(), size_t(rw) * rh);
    // A size that does not match the pixel count becomes an empty 0 x 0 picture, so callers that
    // index by w and h stay inside the vector.
    if (px.size() != size_t(rw) * rh) {
        px.clear();
        rw = rh = 0;
    }
    w = int(rw);
    h = int(rh);
    return px;
}

uint32_t DeviceWorld::Pixel(int x, int y) {
    int w = 0, h = 0;
    std::vector<uint32_t> px = Pixels(w, h);
    // Checked against the size just read, not the width and height given to the constructor. The 0
    // returned after the failure is also a valid pixel value.
    if (x < 0 || x >= w || y < 0 || y >= h) {
        ADD_FAILURE() << x << "," << y << " is outside the " << w << " x " << h << " back buffer";
        return 0;
    }
    return px[size_t(y) * size_t(w) + size_t(x)];
}

void DeviceWorld::SaveScreenshot(const std::string& name) {
    int w = 0, h = 0;
    std::vector<uint32_t> px = Pixels(w, h);
    if (px.empty()) return;
    std::vector<uint8_t> rgba(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        // From 0xAARRGGBB to bytes R, G, B, A: 0x80FF4020 becomes FF 40 20 FF. Alpha is forced to
        // opaque so that the back buffer's own alpha cannot make the picture see-through.
        rgba[i * 4 + 0] = uint8_t(px[i] >> 16);
        rgba[i * 4 + 1] = uint8_t(px[i] >> 8);
        rgba[i * 4 + 2] = uint8_t(px[i]);
        rgba[i * 4 + 3] = 255;
    }
    std::filesystem::path out = std::filesystem::path(VORTIZEN_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(out);
    WriteTestPng((out / (name + ".png")).string(), w, h, rgba);
}

void DeviceWorld::Clear(uint32_t argb) { Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, argb, 1.0f, 0); }

void DeviceWorld::ExpectColor(int x, int y, int r, int g, int b, int tolerance) {
    // One read serves all three channels; alpha is not compared.
    uint32_t c = Pixel(x, y);
    EXPECT_NEAR(int((c >> 16) & 255), r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(int((c >> 8) & 255), g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(int(c & 255), b, tolerance) << "at " << x << "," << y;
}

Matrix DeviceWorld::Looking(const Vector3& eye, const Vector3& target) {
    Vector3 f = Normalize(target - eye);
    // The view direction must not be straight up or down, where this cross product has no length.
    // From (0, 0, 5) to the origin f is (0, 0, -1), x is (-1, 0, 0), y is (0, 1, 0) and row 2 is
    // (0, 0, 1).
    Vector3 x = Normalize(Cross({0, 1, 0}, f));
    Vector3 y = Cross(f, x);
    Matrix m;
    const Vector3 rows[4] = {x, y, -f, eye};
    for (int i = 0; i < 4; ++i) m.m[i][0] = rows[i].x, m.m[i][1] = rows[i].y, m.m[i][2] = rows[i].z;
    return m;
}
