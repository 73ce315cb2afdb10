// The debug volumes: the developer's bounding-sphere view and its textures.
// PORT: the volumes draw with the device's one white texture (made in code, so
// untextured quads never depend on a file) rather than a "WhiteTexture.png" entry.
#include "engine/core/DebugVolumes.h"

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/EngineStubs.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/TextureContainer.h"

namespace {
CTextureContainer* g_groundEntry = nullptr;
}  // namespace

void ReleaseDebugVolumeTextures() {
    if (g_groundEntry) CTextureContainer::Release(g_groundEntry);
    g_groundEntry = nullptr;
}

int DrawDebugVolume(CCamera* camera, const Matrix& matrix, const SMaterial&, float radius) {
    if (!CCamera::IsSphereInFrustum(Vec3FromTranslation(matrix), camera, radius)) return 0;
    SetTextureCached(0, WhiteTexture);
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
    if (!g_groundEntry) g_groundEntry = CTextureContainer::Load("Textures\\GroundPlane.png", 3);
}
