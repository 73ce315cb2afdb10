// Cameras: projection, view, frustum tests, render chains, picking, the shadow
// box, the per-camera and per-object shader constants, and the frame's render pass.
#include "engine/core/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/CollisionObject.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineStubs.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/ObjectTypes.h"
#include "engine/core/Ramp.h"
#include "engine/core/Registry.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/XMLDocument.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/PostProcess.h"
#include "platform/Window.h"

float GlobalFieldOfView = 0.8726646f;
CCamera* CCamera::s_FirstCamera = nullptr;
CCamera* CCamera::s_LastCamera = nullptr;
Matrix LightMatrix;
int32_t FogEnabled = 0;
float FogStart = 0;
SColor FogColor = {0, 0, 0, 0};
SColor SceneAmbientColor = {0.3f, 0.3f, 0.3f, 1};
SColor SceneDiffuseColor = {1, 1, 1, 1};
int32_t WireframeMode = 0;

namespace {
CTextureContainer* g_whiteEntry = nullptr;
CTextureContainer* g_groundEntry = nullptr;
}  // namespace

CCamera::CCamera(const Matrix& world, float widthFactor, float heightFactor, const Vector4& viewport)
    : CGameObject(0) {
    m_CameraPrev = s_LastCamera;
    (s_LastCamera ? s_LastCamera->m_CameraNext : s_FirstCamera) = this;
    s_LastCamera = this;
    m_World = world;
    m_WidthFactor = widthFactor;
    m_HeightFactor = heightFactor;
    m_Viewport = viewport;
    m_FieldOfView = GlobalFieldOfView;
    m_Opaque = new SRenderChainEntry[RENDER_CHAIN_SIZE];
    m_Transparent = new SRenderChainEntry[RENDER_CHAIN_SIZE];
    RestoreDeviceObjects();
}

CCamera::~CCamera() {
    (m_CameraPrev ? m_CameraPrev->m_CameraNext : s_FirstCamera) = m_CameraNext;
    (m_CameraNext ? m_CameraNext->m_CameraPrev : s_LastCamera) = m_CameraPrev;
    if (m_RenderTarget) m_RenderTarget->Release();
    delete[] m_Opaque;
    delete[] m_Transparent;
}

void CCamera::DeleteDeviceObjects() {
    if (m_RenderTarget) m_RenderTarget->Release();
    m_RenderTarget = nullptr;
}

void CCamera::InvalidateDeviceObjects() {
    DeleteDeviceObjects();
}

void CCamera::RestoreDeviceObjects() {
    UpdateProjection();
    if (m_RenderTarget || !Device) return;
    uint32_t w = (uint32_t)std::max(1.0f, m_WidthFactor * BackBufferDesc.Width);
    uint32_t h = (uint32_t)std::max(1.0f, m_HeightFactor * BackBufferDesc.Height);
    if (FAILED(Device->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     &m_RenderTarget))) {
        if (m_RenderTarget) m_RenderTarget->Release();
        m_RenderTarget = nullptr;
        ShowMessageBox(MB_OK, "Failed to create render target texture.", nullptr,
                       "CCamera::RestoreDeviceObjects()");
    }
}

void CCamera::SaveToXML(CXMLDocument*, const XMLNode& parent) {
    if (this != s_FirstCamera) return;
    XMLNode e = CXMLDocument::AddElement(parent, "Camera", nullptr);
    CXMLDocument::SetFloats(e, "Matrix", 16, &m_World.m[0][0]);
}

void CCamera::UpdateProjection() {
    float aspect = BackBufferDesc.Height ? (float)BackBufferDesc.Width / (float)BackBufferDesc.Height : 1.33f;
    m_Projection = MatrixPerspectiveFovLH(m_FieldOfView, aspect, m_Near, m_Far);
    if (Device) Device->SetTransform(D3DTS_PROJECTION, &m_Projection.m[0][0]);
    float horizontal = 2.0f * std::atan(aspect * std::tan(m_FieldOfView / 2));
    m_FarHalfWidth = std::tan(horizontal / 2) * m_Far;
    m_FarHalfHeight = std::tan(m_FieldOfView / 2) * m_Far;
    m_FarDistanceShape = m_Far;
    m_RightPlane = Normalize(Vector2{m_Far, -m_FarHalfWidth});
    m_LeftPlane = Normalize(Vector2{-m_Far, -m_FarHalfWidth});
    m_TopPlane = Normalize(Vector2{m_Far, -m_FarHalfHeight});
    m_BottomPlane = Normalize(Vector2{-m_Far, -m_FarHalfHeight});
    UpdateView();
}

void CCamera::UpdateView() {
    Vector3 eye = Vec3FromTranslation(m_World);
    Vector3 at = eye - Vec3FromRow2(m_World);
    m_View = MatrixLookAtLH(eye, at, Vec3FromRow1(m_World));
    if (Device) Device->SetTransform(D3DTS_VIEW, &m_View.m[0][0]);
}

void UpdateCameraViews() {
    for (CCamera* c = CCamera::s_FirstCamera; c; c = c->m_CameraNext) {
        // A controller parent gives the camera its matrix.
        if (c->m_Parent && (c->m_Parent->GetClassFlags() & CLASS_CAMERA_CONTROLLER))
            c->m_Parent->GetWorldMatrix(&c->m_World);
        c->UpdateView();
    }
}

int CCamera::IsSphereInFrustum(const Vector3& centre, CCamera* c, float radius) {
    ++RenderStats.frustumTests;
    Vector3 d = centre - Vec3FromTranslation(c->m_World);
    float depth = -Dot(d, Vec3FromRow2(c->m_World));
    if (c->m_Near - radius > depth || c->m_Far + radius < depth) return 0;
    Vector2 px = {Dot(d, Vec3FromRow0(c->m_World)), depth};
    Vector2 py = {Dot(d, Vec3FromRow1(c->m_World)), depth};
    if (Dot(c->m_RightPlane, px) > radius || Dot(c->m_LeftPlane, px) > radius) return 0;
    if (Dot(c->m_TopPlane, py) > radius || Dot(c->m_BottomPlane, py) > radius) return 0;
    ++RenderStats.frustumPasses;
    return 1;
}

int CCamera::IsSphereInShadowFrustum(const Vector3& centre, CCamera* c, float radius) {
    ++RenderStats.shadowFrustumTests;
    Vector3 d = centre - c->m_ShadowCentre;
    const float ext[3] = {c->m_ShadowHalfExtents.x, c->m_ShadowHalfExtents.y, c->m_ShadowHalfExtents.z};
    const Vector3 axes[3] = {Vec3FromRow0(LightMatrix), Vec3FromRow1(LightMatrix), Vec3FromRow2(LightMatrix)};
    for (int i = 0; i < 3; ++i)
        if (std::fabs(Dot(d, axes[i])) > ext[i] + radius) return 0;
    ++RenderStats.shadowFrustumPasses;
    return 1;
}

void CCamera::StaticAddToRenderChains(CGameObject* object) {
    if (!s_FirstCamera)
        ShowMessageBox(MB_OK, "Trying to add to a non-existant render chain", nullptr,
                       "CCamera::StaticAddToRenderChains() Error");
    for (CCamera* c = s_FirstCamera; c; c = c->m_CameraNext) {
        if (c->m_OpaqueCount >= RENDER_CHAIN_SIZE) {
            LogMessage("Too many opaque objects.", LOG_ERROR);
            continue;
        }
        c->m_Opaque[c->m_OpaqueCount++] = {object, 0, 0};
    }
}

void CCamera::RemoveFromRenderChain(CGameObject* object, CCamera* c) {
    for (int i = 0; i < c->m_OpaqueCount; ++i) {
        if (c->m_Opaque[i].object != object) continue;
        std::copy(c->m_Opaque + i + 1, c->m_Opaque + c->m_OpaqueCount, c->m_Opaque + i);
        --c->m_OpaqueCount;
        return;
    }
    // Mended: the Windows build showed "Cannot locate the object to remove from the
    // chain." here; a camera made after the object never held it, so this is normal.
}

void CCamera::AddToTransparentChain(CGameObject* object, CCamera* c) {
    if (c->m_TransparentCount >= RENDER_CHAIN_SIZE) {
        LogMessage("Too many transparent objects.", LOG_ERROR);
        return;
    }
    Vector3 d = Vec3FromTranslation(object->m_World) - Vec3FromTranslation(c->m_World);
    c->m_Transparent[c->m_TransparentCount++] = {object, Dot(d, d), 0};
}

void CCamera::SortTransparentChain() {
    if (m_TransparentCount > 1)
        std::sort(m_Transparent, m_Transparent + m_TransparentCount,
                  [](const SRenderChainEntry& a, const SRenderChainEntry& b) {
                      return a.distanceSquared > b.distanceSquared;
                  });
}

// The spine's names for the chain calls of the object model.
void AddToCameraRenderChains(CGameObject* object) {
    CCamera::StaticAddToRenderChains(object);
}
void RemoveFromCameraRenderChains(CGameObject* object) {
    for (CCamera* c = CCamera::s_FirstCamera; c; c = c->m_CameraNext)
        CCamera::RemoveFromRenderChain(object, c);
}

void CCamera::ComputeShadowBox(float r) {
    m_ShadowHalfExtents = {r, r, 2 * r};
    if (m_Parent && (m_Parent->GetClassFlags() & CLASS_CAMERA_CONTROLLER) && m_Parent->m_Parent)
        m_ShadowCentre = Vec3FromTranslation(m_Parent->m_Parent->m_World);
    else
        m_ShadowCentre = Vec3FromTranslation(m_World) - Vec3FromRow2(m_World) * (0.8f * r);
    Vector3 eye = m_ShadowCentre - Vec3FromRow2(LightMatrix) * (2 * r);
    Matrix view = MatrixLookAtLH(eye, m_ShadowCentre, Vec3FromRow1(LightMatrix));
    Matrix proj = MatrixOrthoLH(2 * r, 2 * r, 4 * r / 500, 4 * r);
    m_LightViewProj = view * proj;
}

void CCamera::ProjectToScreen(CCamera* c, Vector3* out, const Vector3& point, const Matrix& world) {
    SViewport vp;
    vp.x = c->m_Viewport.x * BackBufferDesc.Width;
    vp.y = c->m_Viewport.y * BackBufferDesc.Height;
    vp.width = (c->m_Viewport.z - c->m_Viewport.x) * BackBufferDesc.Width;
    vp.height = (c->m_Viewport.w - c->m_Viewport.y) * BackBufferDesc.Height;
    *out = Vec3Project(point, vp, c->m_Projection, c->m_View, world);
}

Vector2 CCamera::GetPixelScale(CCamera* c, const RECT& rect) {
    float w = (float)std::max(1, rect.right - rect.left), h = (float)std::max(1, rect.bottom - rect.top);
    float aspect = BackBufferDesc.Height ? (float)BackBufferDesc.Width / (float)BackBufferDesc.Height : 1.33f;
    float ph = 2.0f * std::tan(c->m_FieldOfView / 2) / h;
    return {ph * (h * aspect) / w, ph};
}

CGameObject* CCamera::PickObject(CCamera* c) {
    POINT p;
    RECT client = ClientRect;
    if (!MainWindow || !GetCursorPos(&p) || !ScreenToClient(MainWindow, &p)) return nullptr;
    GetClientRect(MainWindow, &client);
    Vector2 scale = GetPixelScale(c, client);
    float cx = (client.left + client.right) * 0.5f, cy = (client.top + client.bottom) * 0.5f;
    Vector3 dir = Normalize(Vector3{(p.x - cx) * scale.x, (cy - p.y) * scale.y, -1});
    dir = Normalize(Vec3TransformNormal(dir, c->m_World));
    Vector3 origin = Vec3FromTranslation(c->m_World);
    CGameObject* best = nullptr;
    float bestDistance = NO_HIT_DISTANCE;
    for (CGameObject* o = s_First; o; o = o->m_Next) {
        if (!o->m_Active) continue;
        float d = o->IntersectRay(origin, dir);
        if (d < bestDistance) bestDistance = d, best = o;
    }
    return best;
}

void CCamera::SetCameraMode(CCamera* c, CGameObject*, int mode, CGameObject*, CGameObject*) {
    if (c->m_Parent && !c->m_Parent->m_DeletePending) c->m_Parent->Delete();
    RemoveFromChildChain(c);
    switch (mode) {
        case -1:
            return;
        // The controllers of these modes belong to the camera-controller tools.
        case 18:
        case 19:
        case 30:
        case 54:
        case 79:
        case 90:
            return;
    }
    ShowMessageBox(MB_OK, mode >= 0 && mode <= 249 ? GetObjectTypeName((uint32_t)mode) : "", nullptr,
                   "Error: Unrecognized Camera Mode");
}

int AreShadowsEnabled() {
    return ShadowMode != 3 ? 1 : 0;
}

// ---------------------------------------------------------------------------------
// Shader constants

static float RampValue(CXRef* ref) {
    CGameObject* target = ref ? ref->GetTarget() : nullptr;
    return target ? static_cast<CRamp*>(target)->GetValue() : 0.0f;
}

void SetCameraConstants(CCamera* c) {
    if (RHWEffect) {
        const float size[4] = {(float)BackBufferDesc.Width, (float)BackBufferDesc.Height, 0, 0};
        if (FAILED(RHWEffect->SetVector("vecScreenSize", size)))
            CGameObject::SetVector("vecScreenSize", E_FAIL);
        if (FAILED(RHWEffect->SetFloat("fColorFactor", RampValue(ScreenFade))))
            CGameObject::SetFloat("fColorFactor", E_FAIL);
        if (FAILED(RHWEffect->SetFloat("fSepiaFactor", RampValue(SepiaFade))))
            CGameObject::SetFloat("fSepiaFactor", E_FAIL);
    }
    Matrix viewProj = c->GetViewProj();
    Vector3 dir = Vec3FromRow2(LightMatrix);
    const Vector4 light0 = {dir.x, dir.y, dir.z, 0};
    float f = c->m_Far > 0 ? FogStart / c->m_Far : 0;
    const Vector4 fog1 = FogEnabled ? Vector4{c->m_Far, 1.0f / (1.0f - f), f, 0} : Vector4{c->m_Far, 0, 0, 0};
    const Vector4 fog2 = {FogColor.r, FogColor.g, FogColor.b, 0};
    Matrix billboard = c->m_World;
    billboard.m[3][0] = -billboard.m[3][0];
    billboard.m[3][1] = -billboard.m[3][1];
    billboard.m[3][2] = -billboard.m[3][2];
    auto set4 = [](CGfxEffect* e, const char* name, const Vector4& v) {
        if (FAILED(e->SetVector(name, &v.x))) CGameObject::SetVector(name, E_FAIL);
    };
    auto setM = [](CGfxEffect* e, const char* name, const Matrix& m) {
        if (FAILED(e->SetMatrix(name, &m.m[0][0]))) CGameObject::SetMatrix(name, E_FAIL);
    };
    for (CGfxEffect* e : {EMotionFXEffect, LightsEffect}) {
        if (!e) continue;
        setM(e, "matViewProj", viewProj);
        set4(e, "vecLightAndFog[0]", light0);
        set4(e, "vecLightAndFog[1]", fog1);
        set4(e, "vecLightAndFog[2]", fog2);
        int shadows = AreShadowsEnabled();
        if (FAILED(e->SetBool("bShadowMapping", shadows != 0))) CGameObject::SetInt("bShadowMapping", E_FAIL);
        if (shadows) {
            set4(e, "vecShadowCenter", {c->m_ShadowCentre.x, c->m_ShadowCentre.y, c->m_ShadowCentre.z, 1});
            e->SetFloat("fShadowMapFarClip", 2 * c->m_ShadowHalfExtents.z);
            setM(e, "matLightViewProj", c->m_LightViewProj);
        }
    }
    if (LightsEffect) setM(LightsEffect, "matCameraBillboard", billboard);
    if (ParticleEffect) {
        set4(ParticleEffect, "vecLightAndFog[1]", fog1);
        set4(ParticleEffect, "vecLightAndFog[2]", fog2);
        setM(ParticleEffect, "matViewProj", viewProj);
        setM(ParticleEffect, "matCameraBillboard", billboard);
    }
    // ShaderMode 0 only: the light arrays and the eye point. The scene's light list
    // joins here when it exists; the eye point is the camera's.
    if (ShaderMode == 0) {
        Vector3 eye = Vec3FromTranslation(c->m_World);
        const Vector4 eyePoint = {eye.x, eye.y, eye.z, 1.0f};
        for (CGfxEffect* e : {EMotionFXEffect, LightsEffect, ShaderBaseEffect})
            if (e) set4(e, "vecEyePointAndSpecularPower", eyePoint);
    }
}

void SetTransformConstants(const Matrix& a, CCamera* c, const SMaterial& mat, const Matrix& b) {
    if (!LightsEffect) return;
    Matrix world = a * b;
    Matrix worldView = world * c->m_View;
    const Matrix transforms[3] = {world, worldView, worldView * c->m_Projection};
    if (FAILED(LightsEffect->SetMatrixArray("matTransform", &transforms[0].m[0][0], 3)))
        CGameObject::SetMatrixArray("matTransform", E_FAIL);
    SColor ambient = ShaderMode == 1 ? SColor{0.5f, 0.5f, 0.5f, 1} : SceneAmbientColor;
    const Vector4 materials[4] = {
        {mat.ambient.r * ambient.r, mat.ambient.g * ambient.g, mat.ambient.b * ambient.b, 0},
        {mat.diffuse.r * SceneDiffuseColor.r, mat.diffuse.g * SceneDiffuseColor.g,
         mat.diffuse.b * SceneDiffuseColor.b, mat.diffuse.a},
        {mat.diffuse.r, mat.diffuse.g, mat.diffuse.b, mat.diffuse.a},
        {mat.emissive.r, mat.emissive.g, mat.emissive.b, mat.emissive.a}};
    if (FAILED(LightsEffect->SetVectorArray("vecMaterials", &materials[0].x, 4)))
        CGameObject::SetVectorArray("vecMaterials", E_FAIL);
}

void SelectLights(const Vector3&, float) {
    // The scene's light list is walked here when it exists; with none, no light.
    if (!LightsEffect) return;
    if (FAILED(LightsEffect->SetInt("nLights", 0))) CGameObject::SetInt("nLights", E_FAIL);
}

// ---------------------------------------------------------------------------------
// Debug volumes

void ReleaseDebugVolumeTextures() {
    for (CTextureContainer** e : {&g_whiteEntry, &g_groundEntry}) {
        if (*e) CTextureContainer::Release(*e);
        *e = nullptr;
    }
}

int DrawDebugVolume(CCamera* camera, const Matrix& matrix, const SMaterial&, float radius) {
    if (!CCamera::IsSphereInFrustum(Vec3FromTranslation(matrix), camera, radius)) return 0;
    SetTextureCached(0, g_whiteEntry ? g_whiteEntry->m_Texture : nullptr);
    // The sphere model instance draws here once the scene's model instances exist.
    return 0;
}

void DrawBoundingSphere(const SColor& color, CCamera* camera, const Matrix& matrix, float radius) {
    SMaterial m;
    m.diffuse = m.ambient = color;
    m.specular = {1, 1, 1, 1};
    m.emissive = {0, 0, 0, 0};
    m.power = 3.2f;
    DrawDebugVolume(camera, matrix, m, radius);
}

void DrawBoundingSpheres(CCamera* camera) {
    if (DebugDrawMode != 2) return;
    for (CGameObject* o = CGameObject::s_First; o; o = o->m_Next) {
        if (!o->m_Active) continue;
        Matrix m;
        o->GetBoundingMatrix(&m);
        Vector3 centre;
        o->GetBoundingCenter(&centre);
        Vector3 p = Vec3TransformCoord(centre, m);
        m.m[3][0] = p.x, m.m[3][1] = p.y, m.m[3][2] = p.z;
        DrawBoundingSphere({1, 1, 1, 0.5f}, camera, m, o->GetBoundingRadius());
    }
}

void LoadDebugVolumeTextures() {
    if (!g_whiteEntry) g_whiteEntry = CTextureContainer::Load("Textures\\WhiteTexture.png", 3);
    if (!g_groundEntry) g_groundEntry = CTextureContainer::Load("Textures\\GroundPlane.png", 3);
}

// ---------------------------------------------------------------------------------
// The frame

void RenderFrame() {
    if (!Device) return;
    Device->BeginScene();
    for (CCamera* c = CCamera::s_FirstCamera; c; c = c->m_CameraNext) {
        // 1: the shadow-map pass needs the shadow map's texture and depth surface,
        // which exist only while shadows are on (never in this game).
        CPostProcess::SetRenderTargets(c);
        if (CachedTexture(7)) SetTextureCached(7, nullptr);
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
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
        DrawGameLayer(c);
        CPostProcess::Render(c);
        DrawOverheadBars(c);
        SetTextureCached(7, nullptr);
    }
    // PORT: with no camera yet (before the level's camera is made) the frame is
    // still cleared, so the GUI never draws over the last frame's image.
    if (!CCamera::s_FirstCamera)
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    DrawGUI();
    DrawShadowMapDebug();
    DrawDebugTexts();
    if (DebugDrawMode == 1) DrawCollisionObjects();
    Device->EndScene();
    // The present's result is not examined: a lost device shows at the next test.
    Device->Present();
    ShowWindow(MainWindow, SW_SHOW);
    LastFrameRenderStats = RenderStats;
    RenderStats = SRenderStats{};
}
