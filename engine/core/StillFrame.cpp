#include "engine/core/StillFrame.h"

#include "engine/core/DebugText.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/ShadowMap.h"

namespace {

struct SHeldClear {
    bool held = false;
    uint32_t count = 0;
    RECT rect{};
    uint32_t flags = 0;
    D3DCOLOR color = 0;
    float z = 1;
    uint32_t stencil = 0;
};

struct SStill {
    bool enabled = true;
    bool known = false;     // the back buffer holds the frame `last` describes
    uint64_t work = ~0ull;  // the device's draws, clears, copies and presents right after that frame
    CFrameKey last, current;
    bool currentComplete = false;
    bool deciding = false;  // between BeginStillFrame and FrameIsStill
    SHeldClear clear;
    uint64_t presented = 0;
} g_still;

uint64_t DeviceWork() {
    const SGfxStats& s = Device->GetStats();
    return s.drawCalls + s.clears + s.copies + s.presents;
}

bool BackBufferBound() {
    IGfxSurface *target = nullptr, *back = nullptr;
    Device->GetRenderTarget(0, &target);
    Device->GetBackBuffer(&back);
    const bool bound = target && target == back;
    if (target) target->Release();
    if (back) back->Release();
    return bound;
}

// The device's states the GUI's drawing starts from: it sets the rest itself.
void AddDeviceStates(CFrameKey& key) {
    for (uint32_t s = 0; s < D3DRS_COUNT; ++s) key.Add(Device->GetRenderState(s));
    for (uint32_t stage = 0; stage < 8; ++stage) {
        for (uint32_t t = 0; t < D3DSAMP_COUNT; ++t) key.Add(Device->GetSamplerState(stage, t));
        IGfxTexture* texture = Device->GetTexture(stage);
        key.Add(texture);
        key.Add(texture ? texture->GetContentId() : 0);
    }
    D3DVIEWPORT9 viewport{};
    Device->GetViewport(&viewport);
    key.Add(viewport);
}

bool BuildKey(CFrameKey& key) {
    key.Clear();
    const SHeldClear& c = g_still.clear;
    if (!c.held || DeviceWork() != g_still.work) return false;
    key.Add(c.flags);
    key.Add(c.color);
    key.Add(c.z);
    key.Add(c.stencil);
    key.Add(BackBufferDesc.Width);
    key.Add(BackBufferDesc.Height);
    key.Add(RHWEffect);
    key.Add(RHWEffectFloat("fColorFactor", -1));
    key.Add(RHWEffectFloat("fSepiaFactor", -1));
    AddDeviceStates(key);
    if (ShowShadowMapDebug || CDebugText::s_Last || DebugDrawMode == 1) return false;
    return AddGUIDrawKeys(key);
}

}  // namespace

void BeginStillFrame() {
    g_still.clear = SHeldClear{};
    g_still.currentComplete = false;
    g_still.deciding = true;
}

void HoldFrameClear(uint32_t count, const RECT* rects, uint32_t flags, D3DCOLOR color, float z,
                    uint32_t stencil) {
    SendHeldFrameClear();
    D3DVIEWPORT9 vp{};
    Device->GetViewport(&vp);
    const uint32_t w = BackBufferDesc.Width, h = BackBufferDesc.Height;
    const bool whole = vp.X == 0 && vp.Y == 0 && vp.Width >= w && vp.Height >= h &&
                       (!count || !rects ||
                        (count == 1 && rects[0].left <= 0 && rects[0].top <= 0 &&
                         rects[0].right >= int32_t(w) && rects[0].bottom >= int32_t(h)));
    if (!g_still.enabled || !g_still.deciding || !whole || DeviceWork() != g_still.work ||
        !BackBufferBound()) {
        Device->Clear(count, rects, flags, color, z, stencil);
        return;
    }
    // Whole: the same as a clear of the viewport, which holds the back buffer.
    g_still.clear = {true, 0, RECT{}, flags, color, z, stencil};
}

void SendHeldFrameClear() {
    SHeldClear& c = g_still.clear;
    if (!c.held) return;
    c.held = false;
    // Nothing that changes the target or the viewport comes between the hold and here.
    Device->Clear(0, nullptr, c.flags, c.color, c.z, c.stencil);
}

bool FrameIsStill() {
    g_still.deciding = false;
    g_still.currentComplete = g_still.enabled && BuildKey(g_still.current);
    const bool still = g_still.currentComplete && g_still.known && g_still.current == g_still.last;
    if (!still) SendHeldFrameClear();
    g_still.clear.held = false;
    if (still) ++g_still.presented;
    return still;
}

void EndStillFrame() {
    if (!Device) return;
    g_still.known = g_still.currentComplete;
    if (g_still.known) std::swap(g_still.last, g_still.current);
    g_still.work = DeviceWork();
}

void ForgetStillFrame() {
    g_still.known = false;
    g_still.work = ~0ull;
}

void SetStillFramesEnabled(bool enabled) {
    g_still.enabled = enabled;
    if (!enabled) ForgetStillFrame();
}

uint64_t StillFramesPresented() {
    return g_still.presented;
}
