// The debug volumes: the developer's bounding-sphere view and its textures.
// PORT: the volumes draw with the device's one white texture (made in code, so
// untextured quads never depend on a file) rather than a "WhiteTexture.png" entry.
#include "engine/core/DebugVolumes.h"

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/XRef.h"
#include "engine/scene/ModelInstance.h"

#include <utility>

namespace {
CTextureContainer* g_groundEntry = nullptr;
CXRef* g_sphere = nullptr;
CXRef* g_cube = nullptr;
}  // namespace

void EnsureDebugVolumes(const Matrix& matrix) {
    for (auto [slot, mesh] : {std::pair{&g_sphere, "Sphere.obj"}, std::pair{&g_cube, "Cube.obj"}}) {
        if (XRefTarget(*slot)) continue;
        // Not saved with a scene: the volumes are the developer view's, not the scene's.
        auto* instance = new CModelInstance(OBJECT_FRAME_MOVE | OBJECT_RENDER, matrix, mesh, 1, 1, 1, 0);
        SetXRef(slot, instance);
        instance->SetActive(false);
    }
}

CModelInstance* DebugSphere() {
    return static_cast<CModelInstance*>(XRefTarget(g_sphere));
}

void ReleaseDebugVolumeTextures() {
    if (g_groundEntry) CTextureContainer::Release(g_groundEntry);
    g_groundEntry = nullptr;
}

int DrawDebugVolume(CCamera* camera, const Matrix& matrix, const SMaterial& material, float radius) {
    EnsureDebugVolumes(matrix);
    if (!CCamera::IsSphereInFrustum(Vec3FromTranslation(matrix), camera, radius)) return 0;
    SetTextureCached(0, WhiteTexture);
    CModelInstance* sphere = DebugSphere();
    if (!sphere) return 0;
    sphere->m_World = matrix;
    sphere->m_DrawMatrix = Matrix::Identity();
    sphere->m_Material = material;
    sphere->RenderTransparent(camera, 0);
    return 1;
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
        ScaleMatrixAxes(&m, o->GetBoundingRadius());
        DrawBoundingSphere({1, 1, 1, 0.5f}, camera, m, o->GetBoundingRadius());
    }
}

void LoadDebugVolumeTextures() {
    if (!g_groundEntry) g_groundEntry = CTextureContainer::Load("Textures\\GroundPlane.png", 3);
}
