// One frame's drawing: every camera's scene, the GUI and the debug views, then
// present.
#include "engine/core/RenderFrame.h"

#include "engine/core/Camera.h"
#include "engine/core/CollisionObject.h"
#include "engine/core/DebugText.h"
#include "engine/core/DebugVolumes.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameInterface.h"
#include "engine/core/QuadCache.h"
#include "engine/core/ShaderConstants.h"
#include "engine/core/StillFrame.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/HighlightDecals.h"
#include "engine/scene/OverheadBar.h"
#include "engine/scene/PostProcess.h"
#include "engine/scene/ShadowMap.h"
#include "engine/scene/SkyDome.h"
#include "platform/Window.h"

int32_t WireframeMode = 0;

void RenderShadowMapPass(CCamera* c) {
    // Only while shadows are in use and the map exists (never in this game).
    if (!AreShadowsEnabled() || !ShadowMapTexture || !ShadowMapDepthSurface) return;
    IGfxSurface* target = nullptr;
    IGfxSurface* depth = nullptr;
    if (FAILED(ShadowMapTexture->GetSurfaceLevel(0, &target))) return;
    Device->GetDepthStencilSurface(&depth);
    // The map is a texture stage of the scene's draws: never bound while drawn into.
    SetTextureCached(7, nullptr);
    Device->SetRenderTarget(0, target);
    Device->SetDepthStencilSurface(ShadowMapDepthSurface);
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
    c->ComputeShadowBox(ShadowMapFrustumRadius);
    for (int i = 0; i < c->m_OpaqueCount; ++i) c->m_Opaque[i].object->RenderToShadowMap(c);
    CallEngineHook(HOOK_AFTER_SHADOW_MAP);
    Device->SetDepthStencilSurface(depth);
    if (depth) depth->Release();
    target->Release();
}

void RenderFrame() {
    if (!Device) return;
    Device->BeginScene();
    BeginStillFrame();
    for (CCamera* c = CCamera::s_FirstCamera; c; c = c->m_CameraNext) {
        RenderShadowMapPass(c);
        CPostProcess::SetRenderTargets(c);
        if (CachedTexture(7) != ShadowMapTexture) SetTextureCached(7, ShadowMapTexture);
        // The colour is left to the game layer's cache when it covers the target.
        const uint32_t colour = DeferQuadCacheClear() ? 0 : uint32_t(D3DCLEAR_TARGET);
        Device->Clear(0, nullptr, colour | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
        NoteQuadCacheClear();
        CGameObject::SetRenderState(WireframeMode ? D3DFILL_WIREFRAME : D3DFILL_SOLID, D3DRS_FILLMODE);
        SetCameraConstants(c);
        for (int i = 0; i < c->m_OpaqueCount; ++i) c->m_Opaque[i].object->Render(c);
        CallEngineHook(HOOK_AFTER_OPAQUE_CHAIN);
        DrawSkyDome(c);
        DrawHighlightDecals(c);
        c->SortTransparentChain();
        for (int i = 0; i < c->m_TransparentCount; ++i)
            if (c->m_Transparent[i].object->m_Active)
                c->m_Transparent[i].object->RenderTransparent(c, c->m_Transparent[i].value);
        c->m_TransparentCount = 0;
        CGameObject::SetRenderState(D3DFILL_SOLID, D3DRS_FILLMODE);
        DrawBoundingSpheres(c);
        CallEngineHook(HOOK_BEFORE_GAME_LAYER);
        CPostProcess::BeginScreenLayer(c);
        DrawGameLayer(c);
        ClearPendingQuadCacheTarget();
        CPostProcess::Render(c);
        // The post chain may hold back its clear of an empty scene (StillFrame.h):
        // it is sent before anything else draws.
        if (c->m_CameraNext || COverheadBarObject::s_First) SendHeldFrameClear();
        DrawOverheadBars(c);
        SetTextureCached(7, nullptr);
    }
    // PORT: with no camera yet (before the level's camera is made) the frame is
    // still cleared, so the GUI never draws over the last frame's image.
    if (!CCamera::s_FirstCamera)
        HoldFrameClear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    // A frame that would draw what the back buffer holds is presented as it is.
    if (!FrameIsStill()) {
        DrawGUI();
        DrawShadowMapDebug();
        DrawDebugTexts();
        if (DebugDrawMode == 1) DrawCollisionObjects();
    }
    Device->EndScene();
    // The present's result is not examined: a lost device shows at the next test.
    Device->Present();
    EndStillFrame();
    ShowWindow(MainWindow, SW_SHOW);
    LastFrameRenderStats = RenderStats;
    RenderStats = SRenderStats{};
}
