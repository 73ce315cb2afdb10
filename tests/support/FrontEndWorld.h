#pragma once
// A world for the front-end screens: the objects and stepped timers of
// ObjectWorld, the data folder as working folder (glyphs, sprites and sounds load
// from it, textures through a recording device), a 1024 x 768 back buffer, the
// key map, the sound mixer on the dummy driver, boxes answered and recorded, the
// GUI root with the game manager, and the socket layer started with its
// notifications going to the main window. The screens are the real ones, reached
// through the real dispatcher: Serve() hands the client a server frame as if it
// had arrived; ConnectToPeer() connects the client to a scripted loopback peer.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Font.h"
#include "engine/core/Log.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/Tool.h"
#include "engine/core/UserControls.h"
#include "engine/gui/GUIBase.h"
#include "engine/gui/GUIRoot.h"
#include "game/online/Connection.h"
#include "game/online/Network.h"
#include "game/online/OnlineScreens.h"
#include "game/play/Achievements.h"
#include "game/play/GameFlow.h"
#include "platform/Boxes.h"
#include "platform/VirtualKeys.h"
#include "platform/gfx/GfxDevice.h"
#include "support/LoopbackPeer.h"
#include "support/ObjectWorld.h"
#include "support/RecordingTextures.h"

class FrontEndWorld : public ObjectWorld {
protected:
    void SetUp() override {
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(VORTIZEN_DATA_DIR);
        ObjectWorld::SetUp();
        DestroyMessageWindow(window);  // replaced by one that also hears the socket
        MainWindow = window = CreateMessageWindow(&FrontEndWorld::FrontEndProc);
        BackBufferDesc.Width = 1024;
        BackBufferDesc.Height = 768;
        device = CreateRecordingDevice(64, 64);
        SetTextureDevice(device);
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        ClearBoxRecord();
        OverrideDeviceExistsForBoxes(0);
        ClearLog();
        InitDirectSound();
        ReadGlyphFiles();
        LoadControls();
        OnlineScreens = GameOnlineScreens;
        LoggedIn = ReconnectPending = false;
        LoginUserName.clear();
        LoginPassword.clear();
        LastKeepAliveTime = LastPingRequestTime = 0;
        PingSamples.clear();
        EarnedAchievements = 0;
        HighestStoryLevel = 0;
        ServerHostName = "localhost";
        ServerPort = peer.Port();
        ASSERT_TRUE(InitNetworking());
        CreateGUIRoot();
        CreateToolGUIForTests();
        CGUIGameManager::Create();
        HoverObject = FocusObject = nullptr;
        NavigationSelectionHeld = false;
    }
    void TearDown() override {
        StopNetworking();
        ObjectWorld::TearDown();
        ShutdownDirectSound();
        EndRecordingTextures(device);
        SetBoxPolicy({});
        OverrideDeviceExistsForBoxes(-1);
        LoggedIn = ReconnectPending = false;
        LoginUserName.clear();
        LoginPassword.clear();
        std::filesystem::current_path(oldCwd);
    }

    // The engine's GUI tool, oldest of all, as level load makes it.
    static void CreateToolGUIForTests() { CreateTool(SToolRequest{TOOL_GUI, nullptr}); }

    // One frame of the main loop's object work.
    void Frame(double seconds = 0.02) {
        Advance(seconds);
        FrameMoveAllObjects();
        Pump();
    }
    void RunFor(double seconds, double step = 0.02) {
        for (double t = 0; t < seconds - 1e-9; t += step) Frame(step);
    }

    // A server message as if it had arrived on the connection.
    static void Serve(const SPacketBase& packet) {
        std::vector<uint8_t> frame = packet.Encode();
        DispatchServerFrame(frame.data(), frame.size());
    }
    // The client connected to the scripted peer, which has read nothing yet.
    void ConnectToPeer() {
        ASSERT_TRUE(ConnectToAddress("127.0.0.1"));
        ASSERT_TRUE(peer.Accept());
    }
    // Delivers window messages (socket notifications too) until the condition holds.
    template <class F>
    static bool PumpUntil(F until, int timeoutMs = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            Pump();
            if (until()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Input as the devices make it, through the tool dispatch.
    static SInputEvent Event(uint32_t code, uint32_t kind, uint32_t flags) {
        SInputEvent e;
        e.code = code;
        e.kind = kind;
        e.flags = flags;
        return e;
    }
    static int PressAndRelease(uint32_t key) {
        DispatchInput(Event(key, INPUT_KIND_DOWN, INPUT_FLAG_PRESS));
        return DispatchInput(Event(key, INPUT_KIND_UP, INPUT_FLAG_RELEASE));
    }
    static int TypeCharacter(char c) {
        SInputEvent e = Event(INPUT_CODE_CHARACTER, INPUT_KIND_DOWN, 0);
        e.character = uint8_t(c);
        return DispatchInput(e);
    }
    static void Type(const std::string& text) {
        for (char c : text) TypeCharacter(c);
    }
    // A left click on the object's centre: the hover walk, then press and release.
    static void Click(CGUIBase* object) {
        ASSERT_NE(object, nullptr);
        const FRECT& r = object->rect;
        POINT p{int32_t((r.left + r.right) / 2), int32_t((r.top + r.bottom) / 2)};
        NavigationSelectionHeld = false;
        UpdateMouseOverAt(p);
        const uint32_t left = uint32_t(KeyMap[KEY_PRIMARY_SELECT_KM]);
        DispatchInput(Event(left, INPUT_KIND_DOWN, INPUT_FLAG_PRESS));
        DispatchInput(Event(left, INPUT_KIND_UP, INPUT_FLAG_RELEASE));
    }

    static std::vector<SBoxRecord> Boxes() { return GetBoxRecord(); }
    static bool Shown(const CGUIBase* screen) { return screen && screen->m_Active; }

    static LRESULT FrontEndProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_SOCKET) OnSocketMessage(lParam);
        return ObjectWorld::Proc(window, message, wParam, lParam);
    }

    std::filesystem::path oldCwd;
    IGfxDevice* device = nullptr;
    CLoopbackPeer peer;
};
