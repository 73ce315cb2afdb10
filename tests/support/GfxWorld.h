#pragma once
// A real device (llvmpipe, offscreen) in a fresh working folder holding the
// data folders a test names, with the timers made and the boxes recorded; and
// pixel reading. Everything is released again at the end.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Timer.h"
#include "platform/Boxes.h"

class GfxWorld : public ::testing::Test {
protected:
    // The data folders copied from the build's data set; ShaderFx always.
    explicit GfxWorld(std::initializer_list<const char*> folders, int width = 200, int height = 150)
        : m_folders(folders), m_width(width), m_height(height) {}

    void SetUp() override {
        namespace fs = std::filesystem;
        m_home = fs::current_path();
        m_dir = fs::temp_directory_path() / ("vz-gfx-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
        fs::copy(fs::path(VORTIZEN_DATA_DIR) / "ShaderFx", m_dir / "ShaderFx");
        for (const char* f : m_folders)
            fs::copy(fs::path(VORTIZEN_DATA_DIR) / f, m_dir / f, fs::copy_options::recursive);
        fs::current_path(m_dir);
        EffectCompilerPath = std::string(VORTIZEN_BUILD_DIR) + "/fxc";
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        ClearBoxRecord();
        ClearLog();
        MainWindow = CreateGfxWindow("gfx test", m_width, m_height);
        ASSERT_NE(MainWindow, nullptr);
        Windowed = 1;
        PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(CreateDevice(RECT{0, 0, m_width, m_height}), D3D_OK);
        CreateLevelTimers();
        Clear();
    }
    void TearDown() override {
        DeleteAllObjects();
        CGameObject::DeleteAllDeviceObjects();
        ReleaseDevice();
        DestroyGfxWindow(MainWindow);
        MainWindow = nullptr;
        SetBoxPolicy({});
        std::filesystem::current_path(m_home);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    void Clear(uint32_t argb = 0xFF000000) {
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, argb, 1.0f, 0);
    }
    // The back buffer as 0xAARRGGBB, row 0 at the top.
    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(Device->ReadPixels(nullptr, px, &w, &h), D3D_OK);
        EXPECT_EQ(w, uint32_t(m_width));
        return px;
    }
    static int Red(uint32_t c) { return int((c >> 16) & 255); }
    static int Green(uint32_t c) { return int((c >> 8) & 255); }
    static int Blue(uint32_t c) { return int(c & 255); }

    std::vector<const char*> m_folders;
    int m_width, m_height;
    std::filesystem::path m_home, m_dir;
};
