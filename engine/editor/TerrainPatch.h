#pragma once
// Height-mapped ground: square patches on a regular grid around the world origin,
// each named by a scene's "TerrainPatch" element with its grid indices and six
// maps ("Terrain\" + name). A patch cuts itself into TX x TZ tiles (CTerrainTile),
// small meshes whose heights come from the height map and whose textures are the
// other five maps. The grid dimensions are the "Terrain" settings.
//
// Threads: patches are made on the level loader while the main thread waits;
// everything else runs on the main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

class CTextureContainer;
class CXMLDocument;
class XMLNode;

// The settings of the registry section "Terrain". The float values are stored as
// whole numbers (truncated when written, read back as unsigned numbers).
struct STerrainSettings {
    float worldUnitsPerTileX = 50;  // wx: tile width along x
    float worldUnitsPerTileZ = 50;  // wz: tile depth along z
    int32_t tilesPerPatchX = 4;     // TX
    int32_t tilesPerPatchZ = 4;     // TZ
    int32_t columnsPerTile = 5;     // C: vertices per tile row
    int32_t rowsPerTile = 5;        // R: vertex rows per tile
    int32_t patchesPerSystemX = 3;  // PX
    int32_t patchesPerSystemZ = 3;  // PZ
    float maxHeight = 20;           // height of a full-intensity height-map texel

    float PatchWidth() const { return float(tilesPerPatchX) * worldUnitsPerTileX; }  // W
    float PatchDepth() const { return float(tilesPerPatchZ) * worldUnitsPerTileZ; }  // D
};
extern STerrainSettings TerrainSettings;

// The largest vertex count of one patch (about 100 MB of tile vertices): larger
// settings are refused.
constexpr int64_t MAX_PATCH_VERTICES = int64_t(1) << 22;

// Reads the nine values in the registry's order, each defaulting to its current
// value, then ValidateTerrainSettings.
void LoadTerrainSettings();
// Writes them in the same order.
void SaveTerrainSettings();
// Settings are outside input: fewer than 2 columns or rows per tile, fewer than 1
// tile per patch, a tile whose vertices 16-bit indices cannot number, or a patch
// beyond MAX_PATCH_VERTICES each log an error and take their defaults. Returns
// the number of values replaced.
int ValidateTerrainSettings(STerrainSettings& settings);

class CTerrainPatch : public CGameObject {
public:
    // The maps, in their fixed order (also the bits of Rebuild's mask).
    enum : int {
        MAP_HEIGHT = 0,
        MAP_CONTROL,
        MAP_BASE,
        MAP_NORMAL,
        MAP_LAYER_ONE,
        MAP_LAYER_TWO,
        MAP_COUNT,
    };
    static const char* const MapNames[MAP_COUNT];  // "HeightMap", ... (attribute names)

    // Joins the patch list and builds everything (Rebuild with mask -1).
    CTerrainPatch(int32_t indexX, int32_t indexZ, const std::string paths[MAP_COUNT]);
    // Leaves the list and releases the maps; the tiles delete themselves.
    ~CTerrainPatch() override;
    // Releases every map and empties the map list.
    void DeleteDeviceObjects() override;
    uint32_t GetObjectType() override { return TERRAIN_PATCH; }
    // Only after DeleteDeviceObjects (an empty map list): everything again.
    void RestoreDeviceObjects() override;
    // "TerrainPatch" with the map names after their last backslash, "IndexX", "IndexZ".
    void SaveToXML(CXMLDocument* document, const XMLNode& parent) override;

    // A patch from a scene element: each map's attribute (its own name when
    // missing) under "Terrain\", "IndexZ" and "IndexX" (default 0).
    static CTerrainPatch* Load(const XMLNode& element);
    // Reloads the maps whose bits (0..5) are set; bit 0 or bit 7 also replaces the
    // tiles and the height grid; -1 does everything.
    void Rebuild(int32_t mask);
    // Changed-file handler: every map of every patch whose path equals this one
    // ignoring case is reloaded.
    static void ReloadChangedMap(const char* path);

    // The patch's centre (its world translation) and its map of that index, or null.
    Vector3 Centre() const { return Vector3{m_World.m[3][0], m_World.m[3][1], m_World.m[3][2]}; }
    CTextureContainer* Map(int index) const;

    std::string m_MapPaths[MAP_COUNT];
    std::vector<CTextureContainer*> m_Maps;  // MAP_COUNT entries, or none after a device delete
    int32_t m_IndexX = 0;
    int32_t m_IndexZ = 0;

    CTerrainPatch* m_PatchPrev = nullptr;
    CTerrainPatch* m_PatchNext = nullptr;
    static CTerrainPatch* s_First;  // oldest
    static CTerrainPatch* s_Last;
};

// The terrain's height at world (x, z): the first patch, oldest first, holding the
// point and a height field answers; 0 elsewhere (always, while no world hook
// builds height fields).
float GetTerrainHeight(float x, float z);

// The scene element "TerrainPatch".
void LoadTerrainPatch(const XMLNode& element);
