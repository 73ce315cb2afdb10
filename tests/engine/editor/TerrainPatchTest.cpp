// Terrain patches: the settings read, refused and written back, the patch and
// tile layout, the heights taken from the height map, the scene element read and
// written, the rebuild, and the height query with and without a world hook.
#include "engine/editor/TerrainPatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/XMLDocument.h"
#include "engine/editor/TerrainTile.h"
#include "engine/editor/WorldHook.h"
#include "engine/scene/Primitive.h"
#include "support/AssetWorld.h"
#include "support/TerrainFixture.h"

namespace {

const STerrainVertex* Vertices(CTerrainTile* tile) {
    return reinterpret_cast<const STerrainVertex*>(tile->m_Primitive->m_Vertices.data());
}

class Terrain : public AssetWorld {
protected:
    void SetUp() override {
        AssetWorld::SetUp();
        Device = device;
        saved = TerrainSettings;
        WriteSolidPng("Textures/DefaultTexture.png", 4, 4, 0x808080FF);
        LoadDefaultTexture();
    }
    void TearDown() override {
        AssetWorld::TearDown();
        TerrainSettings = saved;
        WorldHookObject = nullptr;
        Device = nullptr;
    }
    STerrainSettings saved;
};

TEST_F(Terrain, DefaultPatchIsSixteenTilesOfFiveByFiveVertices) {
    WriteSolidPng("Terrain/Flat.png", 8, 8, 0x000000FF);
    CTerrainPatch* patch = LoadTerrainPatchElement("HeightMap=\"Flat.png\" IndexX=\"0\" IndexZ=\"2\"");
    // Patches of a 3 x 3 system centre at -200, 0 and 200 along each axis.
    EXPECT_EQ(patch->Centre(), (Vector3{-200, 0, 200}));
    std::vector<CTerrainTile*> tiles = TerrainTiles(patch);
    ASSERT_EQ(tiles.size(), 16u);
    for (CTerrainTile* t : tiles) {
        ASSERT_NE(t->m_Primitive, nullptr);
        EXPECT_EQ(t->m_Primitive->m_VertexCount, 25u);
        EXPECT_EQ(t->m_Primitive->m_Indices.size(), 96u);  // 16 quads, 32 triangles
        EXPECT_NEAR(t->GetRadius(), 70.7106781f, 1e-4f);   // |(wx, 0, wz)|, the corners are nearer
        EXPECT_EQ(t->GetRadius(), t->GetBoundingRadius());
    }
    // Rows outer, row 0 along the patch's +z edge, columns from its -x edge.
    EXPECT_EQ(Vec3FromTranslation(tiles[0]->m_World), (Vector3{-275, 0, 275}));
    EXPECT_EQ(Vec3FromTranslation(tiles[1]->m_World), (Vector3{-225, 0, 275}));
    EXPECT_EQ(Vec3FromTranslation(tiles[4]->m_World), (Vector3{-275, 0, 225}));
    EXPECT_EQ(tiles[4]->m_Row, 1);
    EXPECT_EQ(tiles[4]->m_Column, 0);
    // The tiles draw the other five maps in order.
    ASSERT_EQ(tiles[0]->m_Primitive->m_Textures.size(), 5u);
    EXPECT_EQ(tiles[0]->m_Primitive->m_Textures[0]->m_Name, "Terrain\\ControlMap");
    EXPECT_EQ(tiles[0]->m_Primitive->m_Textures[4]->m_Name, "Terrain\\LayerTwoMap");
}

TEST_F(Terrain, HeightsAndMapCoordinatesOfASmallPatch) {
    TerrainSettings = STerrainSettings{};
    TerrainSettings.tilesPerPatchX = 2;
    TerrainSettings.tilesPerPatchZ = 1;
    TerrainSettings.columnsPerTile = 3;
    TerrainSettings.rowsPerTile = 2;
    TerrainSettings.worldUnitsPerTileX = 10;
    TerrainSettings.worldUnitsPerTileZ = 10;
    TerrainSettings.maxHeight = 20;
    TerrainSettings.patchesPerSystemX = 1;
    TerrainSettings.patchesPerSystemZ = 1;
    // 4 x 2 texels, red 0, 51, 102, 153 on the top row and 204, 255, 0, 0 below.
    std::vector<uint8_t> rgba;
    for (int red : {0, 51, 102, 153, 204, 255, 0, 0}) rgba.insert(rgba.end(), {uint8_t(red), 9, 9, 255});
    WriteTestPng("Terrain/Steps.png", 4, 2, rgba);
    CTerrainPatch* patch = LoadTerrainPatchElement("HeightMap=\"Steps.png\"");
    EXPECT_EQ(patch->Centre(), (Vector3{0, 0, 0}));
    std::vector<CTerrainTile*> tiles = TerrainTiles(patch);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(Vec3FromTranslation(tiles[0]->m_World), (Vector3{-5, 0, 0}));
    EXPECT_EQ(Vec3FromTranslation(tiles[1]->m_World), (Vector3{5, 0, 0}));

    struct {
        int tile, vertex;
        STerrainVertex want;
    } const cases[] = {
        // u over the tile's half of the map, v over the whole patch; the texel at
        // column min(u x 4, 3), row min(v x 2, 1).
        {0, 0, {-5, 0, 5, 0, 0, 0}},     {0, 1, {0, 4, 5, 1, 0.25f, 0}},   {0, 2, {5, 8, 5, 2, 0.5f, 0}},
        {0, 3, {-5, 16, -5, 3, 0, 1}},   {0, 4, {0, 20, -5, 4, 0.25f, 1}}, {0, 5, {5, 0, -5, 5, 0.5f, 1}},
        {1, 0, {-5, 8, 5, 0, 0.5f, 0}},  {1, 2, {5, 12, 5, 2, 1, 0}},  // u = 1 clamps to the last column
        {1, 4, {0, 0, -5, 4, 0.75f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile * 10 + c.vertex);
        const STerrainVertex& v = Vertices(tiles[c.tile])[c.vertex];
        EXPECT_FLOAT_EQ(v.x, c.want.x);
        EXPECT_NEAR(v.y, c.want.y, 1e-5f);
        EXPECT_FLOAT_EQ(v.z, c.want.z);
        EXPECT_FLOAT_EQ(v.w, c.want.w);
        EXPECT_FLOAT_EQ(v.u, c.want.u);
        EXPECT_FLOAT_EQ(v.v, c.want.v);
    }
    // Two triangles per quad, quads row by row: (a, a + 1, b + 1), (a, b + 1, b).
    EXPECT_EQ(tiles[0]->m_Primitive->m_Indices, (std::vector<uint16_t>{0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4}));
    // The radius grows from |(wx, 0, wz)| to the farthest vertex: (0, 20, -5).
    EXPECT_NEAR(tiles[0]->GetRadius(), std::sqrt(400.0f + 25), 1e-4f);
    EXPECT_NEAR(tiles[1]->GetRadius(), std::sqrt(200.0f), 1e-4f);
}

TEST_F(Terrain, ElementWithoutAttributesNamesEachMapAfterItsAttribute) {
    CTerrainPatch* patch = LoadTerrainPatchElement("");
    const char* const want[] = {"Terrain\\HeightMap", "Terrain\\ControlMap",  "Terrain\\BaseMap",
                                "Terrain\\NormalMap", "Terrain\\LayerOneMap", "Terrain\\LayerTwoMap"};
    for (int i = 0; i < CTerrainPatch::MAP_COUNT; ++i) EXPECT_EQ(patch->m_MapPaths[i], want[i]);
    EXPECT_EQ(patch->m_IndexX, 0);
    EXPECT_EQ(patch->m_IndexZ, 0);
    // None of them exists here: the texture cache gives the default texture, whose
    // pixels still make the tiles.
    EXPECT_TRUE(Logged("ERROR: Failed to load the texture Terrain\\HeightMap from file", LOG_ERROR));
    EXPECT_EQ(TerrainTiles(patch).size(), 16u);
}

TEST_F(Terrain, SavedElementReadsBackTheSamePatch) {
    WriteSolidPng("Terrain/A.png", 2, 2, 0x000000FF);
    CTerrainPatch* patch =
        LoadTerrainPatchElement("HeightMap=\"A.png\" BaseMap=\"Rock.png\" IndexX=\"-1\" IndexZ=\"2\"");
    patch->m_MapPaths[CTerrainPatch::MAP_LAYER_TWO] = "NoFolder.png";  // no backslash: not written
    CXMLDocument doc;
    XMLNode root = CXMLDocument::AddElement(doc.GetDocument(), "Instances", nullptr);
    patch->SaveToXML(&doc, root);
    XMLNode e = CXMLDocument::FindChild("TerrainPatch", root);
    EXPECT_EQ(CXMLDocument::GetString(e, "HeightMap", ""), "A.png");
    EXPECT_EQ(CXMLDocument::GetString(e, "BaseMap", ""), "Rock.png");
    EXPECT_EQ(CXMLDocument::GetString(e, "ControlMap", ""), "ControlMap");
    EXPECT_FALSE(CXMLDocument::HasAttribute(e, "LayerTwoMap"));
    EXPECT_EQ(CXMLDocument::GetString(e, "IndexX", ""), "-1");
    EXPECT_EQ(CXMLDocument::GetString(e, "IndexZ", ""), "2");
    CTerrainPatch* again = CTerrainPatch::Load(e);
    EXPECT_EQ(again->Centre(), patch->Centre());
    EXPECT_EQ(again->m_MapPaths[CTerrainPatch::MAP_BASE], "Terrain\\Rock.png");
}

TEST_F(Terrain, RebuildOfTheTilesKeepsTheMapsAndUsesTheNewLayout) {
    WriteSolidPng("Terrain/A.png", 2, 2, 0x000000FF);
    CTerrainPatch* patch = LoadTerrainPatchElement("HeightMap=\"A.png\"");
    CTextureContainer* heightMap = patch->Map(CTerrainPatch::MAP_HEIGHT);
    TerrainSettings.tilesPerPatchX = 8;
    patch->Rebuild(128);
    EXPECT_EQ(patch->Map(CTerrainPatch::MAP_HEIGHT), heightMap);
    EXPECT_EQ(TerrainTiles(patch).size(), 32u);
    EXPECT_EQ(TerrainTiles(patch, true).size(), 48u);  // the old ones go at the next pump
    Pump();
    EXPECT_EQ(TerrainTiles(patch, true).size(), 32u);
    // A map reload alone leaves the tiles.
    patch->Rebuild(1 << CTerrainPatch::MAP_BASE);
    EXPECT_EQ(TerrainTiles(patch, true).size(), 32u);
    // A device delete empties the map list; the restore builds everything again.
    patch->DeleteDeviceObjects();
    EXPECT_TRUE(patch->m_Maps.empty());
    patch->RestoreDeviceObjects();
    EXPECT_EQ(patch->m_Maps.size(), 6u);
    EXPECT_EQ(TerrainTiles(patch).size(), 32u);
}

// A world hook that makes height fields answering a plane through the patch.
class PlaneShape : public CHeightFieldShape {
public:
    float HeightAt(float fromPlusZEdge, float fromMinusXEdge) override {
        return fromPlusZEdge * 1000 + fromMinusXEdge;
    }
};
class PlaneField : public CGameObject {
public:
    PlaneField() : CGameObject(0) { AddToChildChain(new PlaneShape, this); }
    uint32_t GetClassFlags() override { return CLASS_PHYSICS_ACTOR; }
    void OnParentDeleted(CGameObject*) override { delete this; }
};
class PlaneHook : public CWorldHook {
public:
    CGameObject* CreateHeightField(const Vector3& o, const Vector3& e, int c, int r,
                                   const float* h) override {
        origin = o, extent = e, columns = c, rows = r;
        firstHeight = h[0];
        return new PlaneField;
    }
    int Forward(const Matrix&, const Vector3[4], int) override { return 0; }
    Vector3 origin, extent;
    int columns = 0, rows = 0;
    float firstHeight = -1;
};

TEST_F(Terrain, HeightQueryAsksTheFirstPatchHoldingThePoint) {
    WriteSolidPng("Terrain/Grey.png", 2, 2, 0x808080FF);
    CTerrainPatch* patch = LoadTerrainPatchElement("HeightMap=\"Grey.png\" IndexX=\"1\" IndexZ=\"1\"");
    // As the program runs: no world hook, so 0 also over the patch.
    EXPECT_EQ(GetTerrainHeight(0, 0), 0);
    EXPECT_EQ(GetTerrainHeight(50, -20), 0);

    PlaneHook hook;
    WorldHookObject = &hook;
    patch->Rebuild(128);
    EXPECT_EQ(hook.origin, (Vector3{-100, 0, 100}));
    EXPECT_EQ(hook.extent, (Vector3{200, 20, 200}));
    EXPECT_EQ(hook.columns, 128);
    EXPECT_EQ(hook.rows, 128);
    EXPECT_NEAR(hook.firstHeight, 128 / 255.0f * 20, 1e-4f);
    // (50, -20): 120 from the +z edge, 150 from the -x edge.
    EXPECT_FLOAT_EQ(GetTerrainHeight(50, -20), 120 * 1000 + 150);
    EXPECT_FLOAT_EQ(GetTerrainHeight(100, 100), 0 + 200);  // the edges belong to the patch
    EXPECT_EQ(GetTerrainHeight(101, 0), 0);                // outside every patch
}

TEST_F(Terrain, MissingHeightPixelsLeaveThePatchWithoutTiles) {
    ReleaseDefaultTexture();  // no default texture either: no pixels at all
    CTerrainPatch* patch = LoadTerrainPatchElement("HeightMap=\"None.png\"");
    EXPECT_EQ(patch->Map(CTerrainPatch::MAP_HEIGHT), nullptr);
    EXPECT_TRUE(TerrainTiles(patch).empty());
}

// ---------------------------------------------------------------------------------
// Settings

TEST(TerrainSettingsCheck, OutOfRangeValuesTakeTheirDefaults) {
    struct {
        const char* what;
        int32_t tx, tz, c, r;
        int32_t wantTx, wantTz, wantC, wantR;
        int refused;
    } const cases[] = {
        {"defaults", 4, 4, 5, 5, 4, 4, 5, 5, 0},
        {"dialog maxima", 32, 32, 32, 32, 32, 32, 32, 32, 0},
        {"one column", 4, 4, 1, 5, 4, 4, 5, 5, 1},
        {"no rows", 4, 4, 5, 0, 4, 4, 5, 5, 1},
        {"negative tiles", -3, 0, 5, 5, 4, 4, 5, 5, 2},
        {"a DWORD of all ones", 4, 4, -1, 5, 4, 4, 5, 5, 1},
        {"exactly 65536 vertices", 1, 1, 256, 256, 1, 1, 256, 256, 0},
        {"65537 vertices overflow 16-bit indices", 1, 1, 65537, 1, 1, 1, 5, 5, 3},
        {"huge tile", 1, 1, 70000, 70000, 1, 1, 5, 5, 2},
        {"patch beyond the memory limit", 64, 64, 256, 256, 4, 4, 256, 256, 2},
        {"huge patch of small tiles", 100000, 100000, 2, 2, 4, 4, 2, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLog();
        STerrainSettings s;
        s.tilesPerPatchX = c.tx, s.tilesPerPatchZ = c.tz, s.columnsPerTile = c.c, s.rowsPerTile = c.r;
        EXPECT_EQ(ValidateTerrainSettings(s), c.refused);
        EXPECT_EQ(s.tilesPerPatchX, c.wantTx);
        EXPECT_EQ(s.tilesPerPatchZ, c.wantTz);
        EXPECT_EQ(s.columnsPerTile, c.wantC);
        EXPECT_EQ(s.rowsPerTile, c.wantR);
        int errors = 0;
        for (const SLogEntry& e : GetLogEntries()) errors += e.category == LOG_ERROR;
        EXPECT_EQ(errors > 0, c.refused > 0);
    }
}

TEST(TerrainSettingsCheck, ReadAtStartAndWrittenAtExit) {
    TempHome home;
    STerrainSettings saved = TerrainSettings;
    TerrainSettings = STerrainSettings{};
    // Nothing stored: the defaults stay.
    LoadTerrainSettings();
    EXPECT_EQ(TerrainSettings.worldUnitsPerTileX, 50);
    EXPECT_EQ(TerrainSettings.columnsPerTile, 5);

    WriteProfileInt(12, "Terrain", "WorldUnitsPerTileZ");
    WriteProfileInt(1, "Terrain", "RowsPerTile");  // refused: 5
    WriteProfileInt(-1, "Terrain", "MaxHeight");   // read back unsigned
    WriteProfileInt(7, "Terrain", "PatchesPerSystemX");
    ClearLog();
    LoadTerrainSettings();
    EXPECT_EQ(TerrainSettings.worldUnitsPerTileZ, 12);
    EXPECT_EQ(TerrainSettings.rowsPerTile, 5);
    EXPECT_EQ(TerrainSettings.maxHeight, 4294967295.0f);
    EXPECT_EQ(TerrainSettings.patchesPerSystemX, 7);
    EXPECT_FALSE(GetLogEntries().empty());

    TerrainSettings.worldUnitsPerTileX = 37.9f;  // written truncated
    TerrainSettings.maxHeight = 20;
    TerrainSettings.tilesPerPatchZ = 9;
    SaveTerrainSettings();
    EXPECT_EQ(ReadProfileInt("Terrain", "WorldUnitsPerTileX", 0), 37);
    EXPECT_EQ(ReadProfileInt("Terrain", "MaxHeight", 0), 20);
    EXPECT_EQ(ReadProfileInt("Terrain", "TilesPerPatchZ", 0), 9);
    EXPECT_EQ(ReadProfileInt("Terrain", "RowsPerTile", 0), 5);
    TerrainSettings = saved;
}

}  // namespace
