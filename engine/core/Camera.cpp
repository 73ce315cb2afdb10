// Cameras: projection, view, frustum tests, render chains, picking and the
// shadow box.
#include "engine/core/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/CollisionObject.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/LightingGlobals.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/ObjectTypes.h"
#include "engine/core/Registry.h"
#include "engine/core/XMLDocument.h"
#include "engine/editor/CameraController.h"
#include "engine/scene/ShadowMap.h"
#include "platform/Window.h"

// In radians. The constructor copies it, so a later change reaches only cameras made afterwards.
float GlobalFieldOfView = 0.8726646f;
CCamera* CCamera::s_FirstCamera = nullptr;
CCamera* CCamera::s_LastCamera = nullptr;

// Links the camera at the tail of the list. RestoreDeviceObjects comes last because it computes
// the projection and view from the matrix, factors and field of view set before it.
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

// Unlinks from both ends: a missing neighbour means the head or tail pointer itself has to move.
CCamera::~CCamera() {
    (m_CameraPrev ? m_CameraPrev->m_CameraNext : s_FirstCamera) = m_CameraNext;
    (m_CameraNext ? m_CameraNext->m_CameraPrev : s_LastCamera) = m_CameraPrev;
    if (m_RenderTarget) m_RenderTarget->Release();
    delete[] m_Opaque;
    delete[] m_Transparent;
}

void CCamera::DeleteDeviceObjects() {
    if (m_RenderTarget) m_RenderTarget->Release();
    // Cleared so that RestoreDeviceObjects makes a new texture and the destructor does not release
    // the old one twice.
    m_RenderTarget = nullptr;
}

void CCamera::InvalidateDeviceObjects() {
    DeleteDeviceObjects();
}

void CCamera::RestoreDeviceObjects() {
    // Runs even without a device or with a texture already there, since the back buffer's aspect
    // may have changed.
    UpdateProjection();
    // An existing texture keeps its size, so it must be invalidated first to follow a resized back
    // buffer.
    if (m_RenderTarget || !Device) return;
    // A factor of 0.5 on a 1280 pixel wide back buffer gives 640; the floor of 1 avoids a texture
    // of no size.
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
    // Only the main camera is written; for the others the call does nothing.
    if (this != s_FirstCamera) return;
    XMLNode e = CXMLDocument::AddElement(parent, "Camera", nullptr);
    // Mended: written in the file's handedness, as the scene loader reads it back
    // (the Windows build wrote the engine's matrix, so a saved camera came back mirrored).
    Matrix m = m_World;
    MirrorMatrix(&m);
    CXMLDocument::SetFloats(e, "Matrix", 16, &m.m[0][0]);
}

void CCamera::UpdateProjection() {
    float aspect = BackBufferDesc.Height ? (float)BackBufferDesc.Width / (float)BackBufferDesc.Height : 1.33f;
    m_Projection = MatrixPerspectiveFovLH(m_FieldOfView, aspect, m_Near, m_Far);
    if (Device) Device->SetTransform(D3DTS_PROJECTION, &m_Projection.m[0][0]);
    // Widens the vertical angle to the horizontal one. At 50 degrees, aspect 16:9 and far 400, the
    // far plane's half height is about 186.5 and its half width about 331.6.
    float horizontal = 2.0f * std::atan(aspect * std::tan(m_FieldOfView / 2));
    m_FarHalfWidth = std::tan(horizontal / 2) * m_Far;
    m_FarHalfHeight = std::tan(m_FieldOfView / 2) * m_Far;
    m_FarDistanceShape = m_Far;
    // The normals point out of the frustum: a point on the right edge, (half width, far), gives 0
    // and one further right a positive value. Being of unit length, they give a distance that can
    // be compared with a sphere's radius.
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

Matrix CCamera::GetControllerMatrix() const {
    if (m_Parent && (m_Parent->GetClassFlags() & CLASS_CAMERA_CONTROLLER))
        return static_cast<CCameraController*>(m_Parent)->m_ControllerMatrix;
    return m_World;
}

// With a controller the matrix must go through it: UpdateCameraViews lets the controller fill
// m_World, so a value put there directly would be overwritten.
void CCamera::SetControllerMatrix(const Matrix& m) {
    if (m_Parent && (m_Parent->GetClassFlags() & CLASS_CAMERA_CONTROLLER))
        static_cast<CCameraController*>(m_Parent)->SetControllerMatrix(m);
    else
        m_World = m;
}

void UpdateCameraViews() {
    for (CCamera* c = CCamera::s_FirstCamera; c; c = c->m_CameraNext) {
        // A controller parent gives the camera its matrix.
        if (c->m_Parent && (c->m_Parent->GetClassFlags() & CLASS_CAMERA_CONTROLLER))
            static_cast<CCameraController*>(c->m_Parent)->ComputeMatrix(&c->m_World);
        // Must follow ComputeMatrix, because the view is built from m_World.
        c->UpdateView();
    }
}

// Works in the camera's own axes, as two flat sections (sideways and depth, up and depth), and
// relies on the rows of m_World having unit length. A sphere just outside a corner can still pass,
// as each plane is tested alone.
int CCamera::IsSphereInFrustum(const Vector3& centre, CCamera* c, float radius) {
    ++RenderStats.frustumTests;
    Vector3 d = centre - Vec3FromTranslation(c->m_World);
    // Positive in front of the camera, which looks along minus its third row.
    float depth = -Dot(d, Vec3FromRow2(c->m_World));
    if (c->m_Near - radius > depth || c->m_Far + radius < depth) return 0;
    Vector2 px = {Dot(d, Vec3FromRow0(c->m_World)), depth};
    Vector2 py = {Dot(d, Vec3FromRow1(c->m_World)), depth};
    if (Dot(c->m_RightPlane, px) > radius || Dot(c->m_LeftPlane, px) > radius) return 0;
    if (Dot(c->m_TopPlane, py) > radius || Dot(c->m_BottomPlane, py) > radius) return 0;
    ++RenderStats.frustumPasses;
    return 1;
}

// Compares the centre's offset along each light axis with the box from ComputeShadowBox, which
// must have run first. With a half extent of 50 and a radius of 5, an offset of 55 passes and 56
// fails.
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
            // A full chain drops the object for this camera only; the others still get it.
            continue;
        }
        c->m_Opaque[c->m_OpaqueCount++] = {object, 0, 0};
    }
}

void CCamera::RemoveFromRenderChain(CGameObject* object, CCamera* c) {
    for (int i = 0; i < c->m_OpaqueCount; ++i) {
        if (c->m_Opaque[i].object != object) continue;
        // Closes the gap by moving the tail down one place: A B C without B becomes A C. Only the
        // first match goes, so an object added twice stays once.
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
    // The distance is fixed at insertion; moving the object or camera afterwards does not change
    // its place. Squares keep the order without a root: 3 and 5 become 9 and 25.
    Vector3 d = Vec3FromTranslation(object->m_World) - Vec3FromTranslation(c->m_World);
    c->m_Transparent[c->m_TransparentCount++] = {object, Dot(d, d), 0};
}

// Entries at equal distance may come out in either order.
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

// Builds a box along the light's axes, r to each side and 2r each way in depth. It is centred on
// the object the controller hangs from, or else 0.8r ahead of the camera.
void CCamera::ComputeShadowBox(float r) {
    m_ShadowHalfExtents = {r, r, 2 * r};
    if (m_Parent && (m_Parent->GetClassFlags() & CLASS_CAMERA_CONTROLLER) && m_Parent->m_Parent)
        m_ShadowCentre = Vec3FromTranslation(m_Parent->m_Parent->m_World);
    else
        m_ShadowCentre = Vec3FromTranslation(m_World) - Vec3FromRow2(m_World) * (0.8f * r);
    // Stepping back 2r puts the whole depth of the box in front of the eye: for r = 50 the eye is
    // 100 from the centre and the projection covers 0.4 to 200.
    Vector3 eye = m_ShadowCentre - Vec3FromRow2(LightMatrix) * (2 * r);
    Matrix view = MatrixLookAtLH(eye, m_ShadowCentre, Vec3FromRow1(LightMatrix));
    Matrix proj = MatrixOrthoLH(2 * r, 2 * r, 4 * r / 500, 4 * r);
    m_LightViewProj = view * proj;
}

void CCamera::ProjectToScreen(CCamera* c, Vector3* out, const Vector3& point, const Matrix& world) {
    // Turns the fractions into pixels: left 0.5 and right 1 on a width of 1280 give x 640 and
    // width 640.
    SViewport vp;
    vp.x = c->m_Viewport.x * BackBufferDesc.Width;
    vp.y = c->m_Viewport.y * BackBufferDesc.Height;
    vp.width = (c->m_Viewport.z - c->m_Viewport.x) * BackBufferDesc.Width;
    vp.height = (c->m_Viewport.w - c->m_Viewport.y) * BackBufferDesc.Height;
    *out = Vec3Project(point, vp, c->m_Projection, c->m_View, world);
}

Vector2 CCamera::GetPixelScale(CCamera* c, const RECT& rect) {
    // At least one pixel each way, so an empty rectangle does not divide by zero.
    float w = (float)std::max(1, rect.right - rect.left), h = (float)std::max(1, rect.bottom - rect.top);
    float aspect = BackBufferDesc.Height ? (float)BackBufferDesc.Width / (float)BackBufferDesc.Height : 1.33f;
    float ph = 2.0f * std::tan(c->m_FieldOfView / 2) / h;
    // The plane lies at distance 1 and takes its width from the back buffer's aspect, not the
    // rectangle's, so x and y differ when the rectangle has another shape.
    return {ph * (h * aspect) / w, ph};
}

// Casts a ray from the camera through the cursor and returns the nearest active object hit, or
// null when there is no window, cursor position or hit.
CGameObject* CCamera::PickObject(CCamera* c) {
    POINT p;
    RECT client = ClientRect;
    if (!MainWindow || !GetCursorPos(&p) || !ScreenToClient(MainWindow, &p)) return nullptr;
    GetClientRect(MainWindow, &client);
    Vector2 scale = GetPixelScale(c, client);
    float cx = (client.left + client.right) * 0.5f, cy = (client.top + client.bottom) * 0.5f;
    // Screen y grows downwards, so it is flipped; -1 points along the camera's view direction.
    Vector3 dir = Normalize(Vector3{(p.x - cx) * scale.x, (cy - p.y) * scale.y, -1});
    dir = Normalize(Vec3TransformNormal(dir, c->m_World));
    Vector3 origin = Vec3FromTranslation(c->m_World);
    CGameObject* best = nullptr;
    float bestDistance = NO_HIT_DISTANCE;
    for (CGameObject* o = s_First; o; o = o->m_Next) {
        if (!o->m_Active) continue;
        float d = o->IntersectRay(origin, dir);
        // Strictly less, so of two equal distances the earlier object in the list wins, and a
        // result of NO_HIT_DISTANCE is never picked.
        if (d < bestDistance) bestDistance = d, best = o;
    }
    return best;
}

void CCamera::SetCameraMode(CCamera* c, CGameObject* target, int mode, CGameObject* a, CGameObject* b) {
    // Must come before the detaching, while the camera still knows its parent. A controller
    // already waiting for deletion is not deleted again.
    if (c->m_Parent && !c->m_Parent->m_DeletePending) c->m_Parent->Delete();
    RemoveFromChildChain(c);
    // Mode -1 stops here and leaves the camera without a controller, steered by its own matrix.
    if (mode == -1 || CreateCameraController(c, target, mode, a, b)) return;
    // Names are looked up only for 0 to 249; any other mode shows an empty text.
    ShowMessageBox(MB_OK, mode >= 0 && mode <= 249 ? GetObjectTypeName((uint32_t)mode) : "", nullptr,
                   "Error: Unrecognized Camera Mode");
}

int AreShadowsEnabled() {
    return ShadowMode != 3 && !SceneDisablesShadows ? 1 : 0;
}
