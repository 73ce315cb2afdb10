/*
 * Drapes one shared grid mesh over the terrain for each object in HighlightDecals. The vertex
 * buffer stays the same for all of them: it holds point numbers, while the real positions are
 * computed on the CPU per object and sent as an effect array just before its draw call.
 * DrawHighlightDecals creates the buffers and texture when first needed, and
 * ReleaseHighlightDecalResources gives them back. The list owns its weak references but not the
 * objects behind them.
 */
#include "engine/scene/HighlightDecals.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/VertexBuffer.h"
#include "engine/core/XRef.h"
#include "engine/editor/TerrainPatch.h"
#include "engine/scene/Primitive.h"

std::vector<SHighlightDecal> HighlightDecals;

namespace {

constexpr int GRID = 9;  // points per side
constexpr int POINTS = GRID * GRID;
// 8 x 8 cells of two triangles give 128 triangles, or 384 indices. The highest index is 80, so 16
// bits are enough.
constexpr int TRIANGLES = (GRID - 1) * (GRID - 1) * 2;
constexpr int TECHNIQUE_HIGHLIGHT = 20;
constexpr int HIGHLIGHT_DECLARATION = 2;
constexpr float RAISE = 0.25f;  // above the ground, so the grid does not fight with it

SVertexBuffer* g_vertices = nullptr;
SIndexBuffer* g_indices = nullptr;
CTextureContainer* g_texture = nullptr;

// The grid's vertices hold only their point's number (in w) and a texture
// coordinate that repeats the cell picture once per grid cell.
bool EnsureResources() {
    if (!Device) return false;
    if (!g_vertices) {
        g_vertices = CreateVertexBuffer("Highlight", POINTS * sizeof(SMeshVertex));
        void* data = nullptr;
        if (g_vertices && LockVertexBuffer(g_vertices, &data)) {
            auto* v = static_cast<SMeshVertex*>(data);
            for (int i = 0; i < GRID; ++i)
                for (int j = 0; j < GRID; ++j) {
                    SMeshVertex& p = v[i * GRID + j];
                    p = SMeshVertex{};
                    // Row 2, column 3 gets number 21. ComputeHighlightPoints fills its array in
                    // the same row-by-row order, and the two must stay alike or the grid would be
                    // scrambled.
                    p.marker = float(i * GRID + j);
                    p.ny = 1;
                    p.u = float(j);
                    p.v = float(i);
                }
            UnlockVertexBuffer(g_vertices);
        }
    }
    if (!g_indices) {
        g_indices = CreateIndexBuffer("Highlight", TRIANGLES * 3 * sizeof(uint16_t));
        void* data = nullptr;
        if (g_indices && SUCCEEDED(g_indices->m_Buffer->Lock(0, 0, &data, 0))) {
            auto* out = static_cast<uint16_t*>(data);
            for (int i = 0; i < GRID - 1; ++i)
                for (int j = 0; j < GRID - 1; ++j) {
                    // a and b are the same column in neighbouring rows. The first cell has a = 0
                    // and b = 9, giving the triangles 0, 9, 10 and 0, 10, 1.
                    uint16_t a = uint16_t(i * GRID + j), b = uint16_t(a + GRID);
                    // Clockwise seen from above: the grid's rows run toward +z.
                    const uint16_t quad[6] = {a, b, uint16_t(b + 1), a, uint16_t(b + 1), uint16_t(a + 1)};
                    std::memcpy(out, quad, sizeof quad);
                    out += 6;
                }
            g_indices->m_Buffer->Unlock();
        }
    }
    if (!g_texture) g_texture = CTextureContainer::Load("Textures\\Highlight.png", 0);
    // The texture is not required: a failed load still lets the grid draw with no texture bound,
    // and is tried again at the next draw.
    return g_vertices && g_indices;
}

}  // namespace

void AddHighlightDecal(CGameObject* object) {
    // There is no check for duplicates, so an object added twice gets two entries and is drawn
    // twice.
    if (!object) return;
    SHighlightDecal entry;
    SetXRef(&entry.object, object);
    HighlightDecals.push_back(entry);
    // A reference clears the slot it was made for, and growing the list moves the
    // slots: point every reference at its entry's place.
    for (SHighlightDecal& e : HighlightDecals)
        if (e.object) e.object->m_Holder = &e.object;
}

void ClearHighlightDecals() {
    // Deletes the references, not the objects. It happens while the entries still exist, because a
    // dying reference writes to its slot.
    for (SHighlightDecal& e : HighlightDecals) delete e.object;
    HighlightDecals.clear();
}

void ComputeHighlightPoints(const Matrix& m, Vector4 out[POINTS]) {
    for (int i = 0; i < GRID; ++i)
        for (int j = 0; j < GRID; ++j) {
            // The grid is a unit square around the object's origin: column 0 lies at -0.5, column
            // 4 at 0 and column 8 at 0.5, before the matrix scales, turns and moves it.
            Vector3 p = Vec3TransformCoord(Vector3{float(j) * 0.125f - 0.5f, 0, float(i) * 0.125f - 0.5f}, m);
            // The transformed height is dropped and the terrain's is used, so an object high in
            // the air still marks the ground beneath it.
            out[i * GRID + j] = Vector4{p.x, GetTerrainHeight(p.x, p.z) + RAISE, p.z, 1};
        }
}

void DrawHighlightDecals(CCamera* camera) {
    // The empty list is tested first, so nothing is created until an object is listed.
    if (HighlightDecals.empty() || !LightsEffect || !EnsureResources()) return;
    SetTextureCached(0, g_texture ? g_texture->m_Texture : nullptr);
    SetStreamSourceCached(g_vertices->m_Buffer, sizeof(SMeshVertex));
    SetIndicesCached(g_indices->m_Buffer);
    SetVertexDeclarationCached(GetVertexDeclaration(HIGHLIGHT_DECLARATION));
    SetupPass(LightsEffect, TECHNIQUE_HIGHLIGHT);
    const float green[4] = {0, 1, 0, 1};
    if (FAILED(LightsEffect->SetVector("fColor", green))) CGameObject::SetVector("fColor", E_FAIL);
    // The value comes first and the state second in these calls.
    CGameObject::SetRenderState(1, D3DRS_ALPHABLENDENABLE);
    CGameObject::SetRenderState(1, D3DRS_ALPHATESTENABLE);
    CGameObject::SetRenderState(0, D3DRS_ZWRITEENABLE);
    for (const SHighlightDecal& e : HighlightDecals) {
        // Entries of dead objects are skipped, not removed; they stay until ClearHighlightDecals.
        CGameObject* o = XRefTarget(e.object);
        if (!o) continue;
        Matrix world;
        Vector3 scale;
        o->GetWorldMatrix(&world);
        o->GetScale(&scale);
        // The sphere has half the longer ground side as its radius: a scale of (4, 1, 10) gives 5.
        // The height scale plays no part, as the grid lies on the terrain.
        if (!CCamera::IsSphereInFrustum(Vec3FromTranslation(world), camera,
                                        std::max(scale.x, scale.z) * 0.5f))
            continue;
        Vector4 points[POINTS];
        // The scale stands on the left so that it acts on the unit square before the object's
        // rotation and position.
        ComputeHighlightPoints(MatrixScaling(scale.x, scale.y, scale.z) * world, points);
        if (FAILED(LightsEffect->SetVectorArray("fHighlightPoints", &points[0].x, POINTS)))
            ShowMessageBox(MB_OK, "CGameObject::SetVectorArray(). fHighlightPoints is invalid.", nullptr,
                           "ERROR");
        // The array was changed after the pass was set up, so it must be committed; otherwise the
        // draw would use the previous points.
        LightsEffect->CommitChanges();
        RenderStats.vertices += POINTS;
        RenderStats.drawCalls += 1;
        Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, POINTS, 0, TRIANGLES);
    }
    // These are fixed values, not the states found on entry. They are reached even when every
    // entry was skipped.
    CGameObject::SetRenderState(0, D3DRS_ALPHABLENDENABLE);
    CGameObject::SetRenderState(0, D3DRS_ALPHATESTENABLE);
    CGameObject::SetRenderState(1, D3DRS_ZWRITEENABLE);
}

void ReleaseHighlightDecalResources() {
    FreeVertexBuffer(g_vertices);
    FreeIndexBuffer(g_indices);
    if (g_texture) CTextureContainer::Release(g_texture);
    // Cleared so that EnsureResources loads the texture again at a later draw instead of using a
    // released one.
    g_texture = nullptr;
}
