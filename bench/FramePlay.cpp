// The play screen for the FrameCost benchmark: the engine's window, device and
// frame (RunFrame) at 1024 x 768 from the data folder (the working folder), and a
// scripted game on it until the process is ended: the game loader's steps, a new
// game, the ship circling and firing every 0.35 s, a trap of each kind opening in
// turn, a bomb every 8 s, the board filling from the eye's portals. The ship does
// not die, so the game never ends; SIGTERM ends the process. Settings come from the settings file as the
// game reads them (RenderFlags among them).
#include <csignal>
#include <cstdio>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/Timer.h"
#include "engine/core/XMLDocument.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUIThreadedLoader.h"
#include "game/play/EyeRules.h"
#include "game/play/GUIEye.h"
#include "game/play/GUIHUD.h"
#include "game/play/GUIShip.h"
#include "game/play/GUISphere.h"
#include "game/play/GameFlow.h"
#include "game/play/GameSettings.h"
#include "game/play/Trap.h"
#include "game/play/TrapScripts.h"
#include "platform/Messages.h"
#include "platform/Random.h"
#include "platform/Window.h"
#include "platform/gfx/GfxDevice.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

CGUISphere* LoadedSphere() {
    for (CGameObject* c = Ship ? Ship->m_FirstChild : nullptr; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_SPHERE) return static_cast<CGUISphere*>(c);
    return nullptr;
}

}  // namespace

int main() {
    LoadEngineSettings();
    LoadGameSettings();
    Windowed = 1;
    MainWindow = CreateGfxWindow("FramePlay", 1024, 768);
    if (!MainWindow) {
        std::fprintf(stderr, "FramePlay: no window\n");
        return 1;
    }
    InitDirectSound();
    if (CreateDevice(RECT{0, 0, 1024, 768}) != D3D_OK) {
        std::fprintf(stderr, "FramePlay: no device\n");
        return 1;
    }
    CreateLevelTimers();
    StartMasterTimer();
    CreateFadeRamp();
    CreateSecondFadeRamp();
    new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
    CreateGUIRoot();
    SeedRand(1);
    CXMLDocument scripts;
    if (scripts.Load("TrapScripts.xml") == XML_OK) ReadTrapScripts(scripts, "TrapScripts.xml");
    for (LoaderStep step : LoaderSteps) step();
    NewGame();
    // Ended by SIGTERM or SIGINT (in place of the video layer's own handlers).
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    std::signal(SIGINT, [](int) { g_stop = 1; });

    int (*const traps[])() = {StartTrapSpike, StartTrapOrb, StartTrapTenticle, StartTrapBeam};
    CTimer* clock = FindTimer(SIMULATION_TIMER);
    float nextShot = 0, nextTrap = 1, nextBomb = 4;
    int trap = 0;
    while (!g_stop) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_DELETE_OBJECT && msg.wParam)
                delete reinterpret_cast<CGameObject*>(msg.wParam);
        const float now = clock ? clock->GetRunningTime() : 0;
        if (Ship) {
            Ship->RespawnTime = 1e9f;  // never hit
            CGUIShip::Steer(Ship, 0.6f);
            if (now >= nextShot) {
                if (CGUISphere* s = LoadedSphere()) {
                    s->m_Motion.colour = uint16_t(Rand() % 7);
                    CGUIShip::FireSphere(Ship);
                }
                nextShot = now + 0.35f;
            }
            if (now >= nextBomb) {
                if (Hud && Hud->Bombs == 0) Hud->Bombs = 3;
                CGUIShip::FireBomb(Ship);
                nextBomb = now + 8;
            }
        }
        if (Eye && now >= nextTrap && Eye->CentreState == CENTRE_CLOSED && traps[trap % 4]() == 1) {
            Eye->CentreState = CENTRE_OPENING;
            Eye->CentreStartTime = Eye->m_Timer->GetRunningTime();
            ++trap;
            nextTrap = now + 6;
        }
        RunFrame();
    }
    return 0;
}
