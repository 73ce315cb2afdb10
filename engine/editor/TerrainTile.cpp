/*
 * Builds the mesh of one cell of a terrain patch and draws it. The constructor does all the
 * building: it samples the patch's height map into a grid of vertices, joins them with triangles
 * and gives both to a primitive the tile owns. The patch must therefore have its maps loaded
 * before it creates tiles, and since heights are fixed in the vertices, a changed height map means
 * new tiles. Render uses the radius gathered while building to skip tiles out of view.
 */
#include "engine/editor/TerrainTile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/ShaderConstants.h"
#include "engine/core/TextureContainer.h"
#include "engine/editor/TerrainPatch.h"
#include "engine/scene/Primitive.h"

namespace {
constexpr int TECHNIQUE_SPRITE_ON_MESH = 18;
}

CTerrainTile::CTerrainTile(CGameObject* patch, const Matrix& matrix, int32_t column, int32_t row)
    : CGameObject(OBJECT_RENDER), m_Column(column), m_Row(row) {
    const STerrainSettings& s = TerrainSettings;
    AddToChildChain(this, patch);
    m_World = matrix;
    // Starts from the full diagonal, 70.7 for a 50 x 50 tile, twice what the flat tile needs. The
    // vertex loop widens it only for tall ground, here for heights above about 61.
    m_Radius = Length(Vector3{s.worldUnitsPerTileX, 0, s.worldUnitsPerTileZ});
    if (!patch || patch->GetObjectType() != TERRAIN_PATCH) return;
    auto* owner = static_cast<CTerrainPatch*>(patch);

    // The height map is left out, as its content goes into the vertices.
    std::vector<std::string> textures;
    for (int i = CTerrainPatch::MAP_CONTROL; i < CTerrainPatch::MAP_COUNT; ++i)
        textures.push_back(owner->m_MapPaths[i]);
    CTextureContainer* heightMap = owner->Map(CTerrainPatch::MAP_HEIGHT);
    const float* texels = heightMap ? heightMap->GetFloatPixels() : nullptr;
    if (!texels) return;
    const int mapWidth = heightMap->m_Width, mapHeight = heightMap->m_Height;

    const int columns = s.columnsPerTile, rows = s.rowsPerTile;
    // Texture coordinates span the whole patch, not the tile: column 1 of 4 runs from 0.25 to 0.5,
    // so neighbouring tiles sample the same place along their shared edge.
    const float uStart = float(column) / float(s.tilesPerPatchX),
                uEnd = float(column + 1) / float(s.tilesPerPatchX);
    const float vStart = float(row) / float(s.tilesPerPatchZ),
                vEnd = float(row + 1) / float(s.tilesPerPatchZ);
    std::vector<STerrainVertex> vertices(size_t(columns) * rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            STerrainVertex& v = vertices[size_t(r) * columns + c];
            // Dividing by columns - 1 puts the last vertex on the tile's edge, and relies on the
            // settings check for at least two columns and rows.
            v.u = uStart + float(c) * (uEnd - uStart) / float(columns - 1);
            v.v = vStart + float(r) * (vEnd - vStart) / float(rows - 1);
            // At the patch's far edge u is 1, which would give texel 256 of a map 256 wide; the
            // clamp takes 255.
            int tx = std::min(int(v.u * float(mapWidth)), mapWidth - 1);
            int ty = std::min(int(v.v * float(mapHeight)), mapHeight - 1);
            v.x = float(c) / float(columns - 1) * s.worldUnitsPerTileX - s.worldUnitsPerTileX / 2;
            v.y = texels[(size_t(std::max(ty, 0)) * mapWidth + std::max(tx, 0)) * 4] * s.maxHeight;
            // Positions are relative to the tile's centre. z falls as r grows, from 25 to -25 for
            // a depth of 50, in step with v.
            v.z = s.worldUnitsPerTileZ / 2 - float(r) / float(rows - 1) * s.worldUnitsPerTileZ;
            v.w = float(r * columns + c);
            m_Radius = std::max(m_Radius, Length(Vector3{v.x, v.y, v.z}));
        }
    std::vector<uint16_t> indices;
    indices.reserve(size_t(rows - 1) * (columns - 1) * 6);
    for (int q = 0; q < rows - 1; ++q)
        for (int i = 0; i < columns - 1; ++i) {
            // Two triangles per cell, wound the same way. With 5 columns the first cell has a = 0
            // and b = 5, giving 0, 1, 6 and 0, 6, 5.
            uint16_t a = uint16_t(q * columns + i), b = uint16_t(a + columns);
            indices.insert(indices.end(), {a, uint16_t(a + 1), uint16_t(b + 1), a, uint16_t(b + 1), b});
        }
    m_Primitive = new CPrimitive(textures, vertices.data(), uint32_t(vertices.size()), sizeof(STerrainVertex),
                                 indices.data(), uint32_t(indices.size()), TERRAIN_VERTEX_DECLARATION);
}

CTerrainTile::~CTerrainTile() {
    delete m_Primitive;
}

void CTerrainTile::DeleteDeviceObjects() {
    if (m_Primitive) m_Primitive->DeleteDeviceObjects();
}

void CTerrainTile::OnParentDeleted(CGameObject*) {
    // Requires tiles to be made with new; no member may be touched after this.
    delete this;
}

void CTerrainTile::Render(CCamera* camera) {
    const Vector3 centre = Vec3FromTranslation(m_World);
    if (!m_Primitive || !CCamera::IsSphereInFrustum(centre, camera, m_Radius)) return;
    const Matrix scale;  // tiles are drawn at their own size
    if (AreShadowsEnabled() && LightsEffect) {
        Matrix m = scale * m_World * camera->GetLightViewProj();
        if (FAILED(LightsEffect->SetMatrix("matLightWorldViewProj", &m.m[0][0])))
            CGameObject::SetMatrix("matLightWorldViewProj", E_FAIL);
    }
    SetTransformConstants(scale, camera, m_Material, m_World);
    int technique = TECHNIQUE_TERRAIN_JUST_ONE_TEXTURE;
    // Only mode 0 picks the lights reaching the tile's sphere. Modes other than 0 and 1 keep the
    // single-texture technique.
    if (ShaderMode == 0) {
        SelectLights(centre, m_Radius);
        technique = TECHNIQUE_TERRAIN;
    } else if (ShaderMode == 1) {
        technique = TECHNIQUE_TERRAIN_LOW_QUALITY;
    }
    m_Primitive->Draw(LightsEffect, technique, TECHNIQUE_SPRITE_ON_MESH, false);
}
