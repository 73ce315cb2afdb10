#pragma once
// CTerrainTile: one tile of a terrain patch (TerrainPatch.h), a C x R vertex grid
// of wx x wz world units whose heights are the patch's height map over the tile's
// window of it, drawn with the patch's other five maps. It joins every camera's
// opaque render chain and dies with its patch. Threads as the patch.

#include <cstdint>

#include "engine/core/GameObject.h"

class CPrimitive;

// The tile vertex (24 bytes, vertex declaration 7): a position relative to the
// tile's centre whose w is the vertex's number in the tile (row x C + column), and
// coordinates in the patch's maps (0..1 over the whole patch).
struct STerrainVertex {
    float x = 0, y = 0, z = 0, w = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(STerrainVertex) == 24);

enum : int {
    TERRAIN_VERTEX_DECLARATION = 7,
    TECHNIQUE_TERRAIN = 26,                   // shader mode 0 (with the point lights)
    TECHNIQUE_TERRAIN_LOW_QUALITY = 27,       // shader mode 1
    TECHNIQUE_TERRAIN_JUST_ONE_TEXTURE = 28,  // any other mode (the game sets 2)
};

class CTerrainTile : public CGameObject {
public:
    // Joins the parent with the given matrix; with a TERRAIN_PATCH parent whose
    // height map has pixels, builds the mesh from the current settings.
    CTerrainTile(CGameObject* patch, const Matrix& matrix, int32_t column, int32_t row);
    ~CTerrainTile() override;  // deletes the primitive

    void DeleteDeviceObjects() override;  // the primitive's buffers and textures
    float GetRadius() override { return m_Radius; }
    uint32_t GetObjectType() override { return TERRAIN_TILE; }
    float GetBoundingRadius() override { return m_Radius; }
    void OnParentDeleted(CGameObject* parent) override;  // deletes itself
    // Frustum cull, then the lit draw with the shader mode's technique.
    void Render(CCamera* camera) override;

    int32_t m_Column = 0;  // x in the patch
    int32_t m_Row = 0;     // z in the patch; row 0 along the patch's +z edge
    float m_Radius = 0;    // about the tile's centre: at least |(wx, 0, wz)|
    CPrimitive* m_Primitive = nullptr;
};
