/*
 * Turns the terrain settings and a scene's patch elements into patches with map textures, tile
 * meshes and a height grid. Load builds the map paths, the constructor links the patch into the
 * shared static list, and Rebuild does the real work; device restore and the changed-file handler
 * go through Rebuild too, with different masks. Rebuild reads the global settings as they stand,
 * so they must be loaded before the first patch is made, and changing them later leaves existing
 * tiles as they are until the next rebuild. Height queries walk the same list and ask the height
 * field child, not the texture.
 */
#include "engine/editor/TerrainPatch.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "engine/core/LinkedList.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/XMLDocument.h"
#include "engine/editor/TerrainTile.h"
#include "engine/editor/WorldHook.h"
#include "platform/Strings.h"

STerrainSettings TerrainSettings;
CWorldHook* WorldHookObject = nullptr;
CTerrainPatch* CTerrainPatch::s_First = nullptr;
CTerrainPatch* CTerrainPatch::s_Last = nullptr;
// The order must match the map enum: Load and SaveToXML take the attribute name of map i from
// entry i.
const char* const CTerrainPatch::MapNames[MAP_COUNT] = {"HeightMap", "ControlMap",  "BaseMap",
                                                        "NormalMap", "LayerOneMap", "LayerTwoMap"};

namespace {

using PatchList = LinkedList<CTerrainPatch, &CTerrainPatch::m_PatchPrev, &CTerrainPatch::m_PatchNext>;

constexpr const char* TERRAIN_SECTION = "Terrain";
constexpr int HEIGHT_GRID = 128;         // samples per side handed to the world hook
constexpr int32_t REBUILD_TILES = 0x80;  // Rebuild: tiles and height grid, maps kept

float ReadFloatSetting(const char* name, float current) {
    // Stored as whole numbers and read back unsigned.
    return float(uint32_t(ReadProfileInt(TERRAIN_SECTION, name, int32_t(uint32_t(current)))));
}

// The fraction is dropped, so 62.5 is stored as 62 and comes back as 62.
void WriteFloatSetting(const char* name, float value) {
    WriteProfileInt(int32_t(uint32_t(int64_t(value))), TERRAIN_SECTION, name);
}

// The value arrives as a copy, so the message can still show the refused number although the field
// is overwritten here.
void RefuseSetting(const char* name, int64_t value, int32_t* field, int32_t def) {
    char text[XML_TEXT_BUFFER];
    std::snprintf(text, sizeof text, "Terrain setting %s %lld is out of range; %d is used instead.", name,
                  (long long)value, def);
    LogMessage(text, LOG_ERROR);
    *field = def;
}

}  // namespace

void LoadTerrainSettings() {
    STerrainSettings& s = TerrainSettings;
    s.worldUnitsPerTileX = ReadFloatSetting("WorldUnitsPerTileX", s.worldUnitsPerTileX);
    s.worldUnitsPerTileZ = ReadFloatSetting("WorldUnitsPerTileZ", s.worldUnitsPerTileZ);
    s.tilesPerPatchX = ReadProfileInt(TERRAIN_SECTION, "TilesPerPatchX", s.tilesPerPatchX);
    s.tilesPerPatchZ = ReadProfileInt(TERRAIN_SECTION, "TilesPerPatchZ", s.tilesPerPatchZ);
    s.columnsPerTile = ReadProfileInt(TERRAIN_SECTION, "ColumnsPerTile", s.columnsPerTile);
    s.rowsPerTile = ReadProfileInt(TERRAIN_SECTION, "RowsPerTile", s.rowsPerTile);
    s.patchesPerSystemX = ReadProfileInt(TERRAIN_SECTION, "PatchesPerSystemX", s.patchesPerSystemX);
    s.patchesPerSystemZ = ReadProfileInt(TERRAIN_SECTION, "PatchesPerSystemZ", s.patchesPerSystemZ);
    s.maxHeight = ReadFloatSetting("MaxHeight", s.maxHeight);
    // Checked only after all nine reads, because the vertex limits are products of several fields.
    ValidateTerrainSettings(s);
}

void SaveTerrainSettings() {
    const STerrainSettings& s = TerrainSettings;
    WriteFloatSetting("WorldUnitsPerTileX", s.worldUnitsPerTileX);
    WriteFloatSetting("WorldUnitsPerTileZ", s.worldUnitsPerTileZ);
    WriteProfileInt(s.tilesPerPatchX, TERRAIN_SECTION, "TilesPerPatchX");
    WriteProfileInt(s.tilesPerPatchZ, TERRAIN_SECTION, "TilesPerPatchZ");
    WriteProfileInt(s.columnsPerTile, TERRAIN_SECTION, "ColumnsPerTile");
    WriteProfileInt(s.rowsPerTile, TERRAIN_SECTION, "RowsPerTile");
    WriteProfileInt(s.patchesPerSystemX, TERRAIN_SECTION, "PatchesPerSystemX");
    WriteProfileInt(s.patchesPerSystemZ, TERRAIN_SECTION, "PatchesPerSystemZ");
    WriteFloatSetting("MaxHeight", s.maxHeight);
}

int ValidateTerrainSettings(STerrainSettings& s) {
    // Mended: the Windows build took any stored value, so a tile of fewer than two
    // columns divided by zero, one of more than 65536 vertices wrapped its 16-bit
    // indices, and a huge patch exhausted memory.
    const STerrainSettings defaults;
    int refused = 0;
    // A value equal to the minimum passes. With ColumnsPerTile 1 the field becomes 5 and the count
    // goes up by one.
    auto atLeast = [&](const char* name, int32_t* field, int32_t minimum, int32_t def) {
        if (*field >= minimum) return;
        RefuseSetting(name, *field, field, def);
        ++refused;
    };
    atLeast("ColumnsPerTile", &s.columnsPerTile, 2, defaults.columnsPerTile);
    atLeast("RowsPerTile", &s.rowsPerTile, 2, defaults.rowsPerTile);
    atLeast("TilesPerPatchX", &s.tilesPerPatchX, 1, defaults.tilesPerPatchX);
    atLeast("TilesPerPatchZ", &s.tilesPerPatchZ, 1, defaults.tilesPerPatchZ);
    // The product is taken in 64 bits. 256 x 256 gives 65536 and passes, since its highest index
    // is 65535; 257 x 256 gives 65792 and puts both fields back to 5, as neither alone can be
    // blamed.
    int64_t tileVertices = int64_t(s.columnsPerTile) * s.rowsPerTile;
    if (tileVertices > 65536) {
        RefuseSetting("ColumnsPerTile", s.columnsPerTile, &s.columnsPerTile, defaults.columnsPerTile);
        RefuseSetting("RowsPerTile", s.rowsPerTile, &s.rowsPerTile, defaults.rowsPerTile);
        refused += 2;
        // The patch check below needs the count of the tile now in force, 25 after a reset.
        tileVertices = int64_t(s.columnsPerTile) * s.rowsPerTile;
    }
    // With 256 x 256 vertices per tile, 8 x 8 tiles reach the limit of 4194304 exactly and pass,
    // while 9 x 8 are refused. No further check is needed after the reset: the largest permitted
    // tile times the default 4 x 4 is 1048576.
    if (tileVertices * s.tilesPerPatchX * s.tilesPerPatchZ > MAX_PATCH_VERTICES) {
        RefuseSetting("TilesPerPatchX", s.tilesPerPatchX, &s.tilesPerPatchX, defaults.tilesPerPatchX);
        RefuseSetting("TilesPerPatchZ", s.tilesPerPatchZ, &s.tilesPerPatchZ, defaults.tilesPerPatchZ);
        refused += 2;
    }
    return refused;
}

// ---------------------------------------------------------------------------------
// Patches

CTerrainPatch::CTerrainPatch(int32_t indexX, int32_t indexZ, const std::string paths[MAP_COUNT])
    : CGameObject(0), m_IndexX(indexX), m_IndexZ(indexZ) {
    // From here on the patch is found by the list walks, in creation order, which decides who
    // answers a height query on a shared border.
    PatchList::Append(s_First, s_Last, this);
    for (int i = 0; i < MAP_COUNT; ++i) m_MapPaths[i] = paths[i];
    m_Maps.assign(MAP_COUNT, nullptr);
    Rebuild(-1);
}

// The class name in the call fixes which version runs. Unlinking first keeps the list free of a
// patch whose maps are gone.
CTerrainPatch::~CTerrainPatch() {
    PatchList::Unlink(s_First, s_Last, this);
    CTerrainPatch::DeleteDeviceObjects();
}

// The size test also covers the time after a device delete, when the list is empty and each index
// gives null.
CTextureContainer* CTerrainPatch::Map(int index) const {
    return index >= 0 && index < int(m_Maps.size()) ? m_Maps[index] : nullptr;
}

void CTerrainPatch::DeleteDeviceObjects() {
    for (CTextureContainer* map : m_Maps)
        if (map) CTextureContainer::Release(map);
    // The empty list is the sign RestoreDeviceObjects looks for, and it keeps a second call from
    // releasing the maps again.
    m_Maps.clear();
}

void CTerrainPatch::RestoreDeviceObjects() {
    if (!m_Maps.empty()) return;  // a reset keeps the patch as it is
    m_Maps.assign(MAP_COUNT, nullptr);
    Rebuild(-1);
}

CTerrainPatch* CTerrainPatch::Load(const XMLNode& element) {
    std::string paths[MAP_COUNT];
    for (int i = 0; i < MAP_COUNT; ++i) {
        char path[XML_TEXT_BUFFER];
        // The map's own name serves as attribute and as fallback, so a missing "HeightMap" gives
        // the path "Terrain\HeightMap".
        std::string value = CXMLDocument::GetString(element, MapNames[i], MapNames[i]);
        std::snprintf(path, sizeof path, "Terrain\\%s", value.c_str());
        paths[i] = path;
    }
    int32_t indexZ = CXMLDocument::GetInt(element, "IndexZ", 0);
    int32_t indexX = CXMLDocument::GetInt(element, "IndexX", 0);
    return new CTerrainPatch(indexX, indexZ, paths);
}

void LoadTerrainPatch(const XMLNode& element) {
    // The returned pointer can be dropped because the patch list already holds the new patch.
    CTerrainPatch::Load(element);
}

void CTerrainPatch::Rebuild(int32_t mask) {
    const STerrainSettings& s = TerrainSettings;
    const float w = s.PatchWidth(), d = s.PatchDepth();
    // Centres the whole grid on the origin. With 3 patches of width 200, indices 0, 1 and 2 land
    // at x = -200, 0 and 200; with 4 patches, index 0 lands at -300.
    m_World = MatrixTranslation((float(m_IndexX) - float(s.patchesPerSystemX - 1) * 0.5f) * w, 0,
                                (float(m_IndexZ) - float(s.patchesPerSystemZ - 1) * 0.5f) * d);
    if (m_Maps.size() != MAP_COUNT) m_Maps.assign(MAP_COUNT, nullptr);
    for (int i = 0; i < MAP_COUNT; ++i) {
        if (!(mask & (1 << i))) continue;
        if (m_Maps[i]) CTextureContainer::Release(m_Maps[i]);
        m_Maps[i] = CTextureContainer::Load(m_MapPaths[i].c_str(), 0);
    }
    // A change to one of the other five maps ends here, with the tiles and height field untouched.
    // The mask -1 has all bits set and goes on; 0x80 lies above the six map bits, so it reaches
    // this point without loading a map.
    if (!(mask & (1 << MAP_HEIGHT)) && !(mask & REBUILD_TILES)) return;

    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetClassFlags() & CLASS_PHYSICS_ACTOR) {
            if (!c->m_DeletePending) c->Delete();
            break;
        }
    // Old tiles are removed before the height map is looked at, so a map that cannot be read
    // leaves the patch bare instead of showing outdated ground. Children already marked for
    // deletion are passed over, as they may still be in the chain.
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == TERRAIN_TILE && !c->m_DeletePending) c->Delete();

    CTextureContainer* heightMap = m_Maps[MAP_HEIGHT];
    const float* texels = heightMap ? heightMap->GetFloatPixels() : nullptr;
    if (!texels) return;  // no readable height map: no tiles, no height grid

    const Vector3 centre = Centre();
    for (int row = 0; row < s.tilesPerPatchZ; ++row)
        for (int column = 0; column < s.tilesPerPatchX; ++column) {
            // Row 0 lies at the +z edge and rows run towards -z, matching the height map from its
            // first row. For a 200 x 200 patch at the origin with tiles of 50, column 0, row 0 is
            // centred at x = -75, z = 75.
            Matrix tile = m_World;
            tile.m[3][0] = centre.x - w / 2 + (float(column) + 0.5f) * s.worldUnitsPerTileX;
            tile.m[3][2] = centre.z + d / 2 - (float(row) + 0.5f) * s.worldUnitsPerTileZ;
            // The tile hooks itself into this patch's child chain, so no pointer is kept here.
            new CTerrainTile(this, tile, column, row);
        }

    // The allocation returns null instead of throwing, so a failure costs only the height field;
    // the tiles made above stay.
    std::unique_ptr<float[]> grid(new (std::nothrow) float[HEIGHT_GRID * HEIGHT_GRID]);
    if (!grid) {
        ShowMessageBox(MB_OK, "Cannot allocate memory for physics actor", nullptr, "Terrain Error");
        return;
    }
    const int mapWidth = heightMap->m_Width, mapHeight = heightMap->m_Height;
    for (int r = 0; r < HEIGHT_GRID; ++r)
        for (int c = 0; c < HEIGHT_GRID; ++c) {
            // Picks the nearest lower texel without blending: with a map 256 wide, c = 1 reads
            // column 2 and c = 127 reads column 254. Texels are four floats each, and the first
            // one is the height as a fraction of maxHeight.
            int tx = std::min(int(float(c) / HEIGHT_GRID * float(mapWidth)), mapWidth - 1);
            int ty = std::min(int(float(r) / HEIGHT_GRID * float(mapHeight)), mapHeight - 1);
            grid[r * HEIGHT_GRID + c] = texels[(size_t(ty) * mapWidth + tx) * 4] * s.maxHeight;
        }
    if (WorldHookObject) {
        // The position is the patch's -x, +z corner, where sample row 0, column 0 lies. Once in
        // the child chain, the field is found again by its class flag, both here on the next
        // rebuild and in GetTerrainHeight.
        CGameObject* field = WorldHookObject->CreateHeightField(
            Vector3{centre.x - w / 2, centre.y, centre.z + d / 2}, Vector3{w, s.maxHeight, d}, HEIGHT_GRID,
            HEIGHT_GRID, grid.get());
        if (field) AddToChildChain(field, this);
    }
}

void CTerrainPatch::ReloadChangedMap(const char* path) {
    if (!path) return;
    // A file used for several maps is reloaded once for each of them. If it is a height map, the
    // patch's tiles and height field are replaced as well.
    for (CTerrainPatch* p = s_First; p; p = p->m_PatchNext)
        for (int i = 0; i < MAP_COUNT; ++i)
            if (CompareNoCase(p->m_MapPaths[i].c_str(), path) == 0) p->Rebuild(1 << i);
}

void CTerrainPatch::SaveToXML(CXMLDocument*, const XMLNode& parent) {
    XMLNode e = CXMLDocument::AddElement(parent, "TerrainPatch", nullptr);
    for (int i = 0; i < MAP_COUNT; ++i) {
        // The folder is cut off because Load puts "Terrain\" in front again. A path without a
        // backslash writes no attribute, and Load then falls back to the map's name.
        size_t slash = m_MapPaths[i].find_last_of('\\');
        if (slash == std::string::npos) continue;
        CXMLDocument::SetAttribute(e, MapNames[i], m_MapPaths[i].substr(slash + 1).c_str());
    }
    char number[32];
    std::snprintf(number, sizeof number, "%d", m_IndexX);
    CXMLDocument::SetAttribute(e, "IndexX", number);
    std::snprintf(number, sizeof number, "%d", m_IndexZ);
    CXMLDocument::SetAttribute(e, "IndexZ", number);
}

float GetTerrainHeight(float x, float z) {
    const float w = TerrainSettings.PatchWidth(), d = TerrainSettings.PatchDepth();
    for (CTerrainPatch* p = CTerrainPatch::s_First; p; p = p->m_PatchNext) {
        Vector3 c = p->Centre();
        // Borders count as inside, so a point on the edge between two patches goes to the older
        // one. A patch that holds the point but has no height field lets the search go on.
        if (x < c.x - w / 2 || x > c.x + w / 2 || z < c.z - d / 2 || z > c.z + d / 2) continue;
        for (CGameObject* field = p->m_FirstChild; field; field = field->m_NextSibling) {
            if (!(field->GetClassFlags() & CLASS_PHYSICS_ACTOR)) continue;
            for (CGameObject* shape = field->m_FirstChild; shape; shape = shape->m_NextSibling)
                if (shape->GetClassFlags() & CLASS_HEIGHT_FIELD_SHAPE)
                    return static_cast<CHeightFieldShape*>(shape)->HeightAt(d / 2 - (z - c.z),
                                                                            x - c.x + w / 2);
        }
    }
    return 0.0f;
}
