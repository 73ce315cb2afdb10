// The OBJ and MTL readers on fixtures (axes, winding, indices, materials, line
// breaks), the mesh cache on files through the recording device, and meshes
// written by another program (the assimp command-line tool).
#include "engine/scene/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/VertexBuffer.h"
#include "engine/scene/ModelInstance.h"
#include "platform/Boxes.h"
#include "platform/Process.h"
#include "support/AssetWorld.h"

namespace {

SObjParse Parse(const std::string& text) {
    return ParseObjText(text.data(), text.size());
}

std::vector<SObjMaterial> ParseMtl(const std::string& text) {
    return ParseMtlText(text.data(), text.size());
}

// Position, normal and texture coordinate of one vertex.
struct SV {
    float x, y, z, nx, ny, nz, u, v;
};

// The sizes are compared with ASSERT because the loop indexes both lists; a mismatch leaves this
// helper but not the test that called it. The marker has no place in SV and isn't compared here.
void ExpectVertices(const std::vector<SMeshVertex>& got, const std::vector<SV>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const SMeshVertex& g = got[i];
        const SV& w = want[i];
        EXPECT_FLOAT_EQ(g.x, w.x);
        EXPECT_FLOAT_EQ(g.y, w.y);
        EXPECT_FLOAT_EQ(g.z, w.z);
        EXPECT_FLOAT_EQ(g.nx, w.nx);
        EXPECT_FLOAT_EQ(g.ny, w.ny);
        EXPECT_FLOAT_EQ(g.nz, w.nz);
        EXPECT_FLOAT_EQ(g.u, w.u);
        EXPECT_FLOAT_EQ(g.v, w.v);
    }
}

// Three positions, texture coordinates and normals without a face, so a test can append its own
// face lines. The entries differ from one another, so a corner that takes the wrong index shows up
// in the comparison.
const char* const TRIANGLE_LISTS =
    "v 1 2 3\nv 4 5 6\nv 7 8 9\nvt 0.25 0.75 0\nvt 0.5 0.5 0\nvt 1 0 0\nvn 0 0 1\nvn 0 1 0\nvn 1 0 0\n";
// A (1, 2, -3), B (4, 5, -6), C (7, 8, -9) as the engine sees them.
const SV A = {1, 2, -3, 0, 0, -1, 0.25f, -0.75f};
// The reader negates v as well as z: vt 0.5 0.5 is expected as (0.5, -0.5). Where the file holds
// 0, a negated zero still compares equal to 0 in EXPECT_FLOAT_EQ.
const SV B = {4, 5, -6, 0, 1, 0, 0.5f, -0.5f};
const SV C = {7, 8, -9, 1, 0, 0, 1, 0};

TEST(ObjReader, FixtureTable) {
    struct SCase {
        const char* name;
        std::string text;
        std::vector<SV> vertices;  // of the only group
        int skipped;
    };
    const SV An = {1, 2, -3, 0, 1, 0, 0, 0};
    const SV Bn = {4, 5, -6, 0, 1, 0, 0, 0};
    const SV Cn = {7, 8, -9, 0, 1, 0, 0, 0};
    // Unless ReverseWinding 0 is given, a triangle comes out in the order 1, 3, 2. The quad 1 2 3
    // 4 splits into 1 2 3 and 1 3 4, which come out as 1, 3, 2 and 1, 4, 3. In the skip case the
    // five bad faces fail on position 4 of 3, index 0, only two corners, normal 9 of 3 and the
    // unreadable x; the good face after them must still be read. A skipped position line takes no
    // index, so f 1 2 3 there means the three lines after it.
    const SCase cases[] = {
        {"triangle: z negated, winding reversed", std::string(TRIANGLE_LISTS) + "f 1/1/1 2/2/2 3/3/3\n", {A, C, B},
         0},
        {"after ReverseWinding 0 the order and normals stay",
         std::string("ReverseWinding 0\n") + TRIANGLE_LISTS + "f 1/1/1 2/2/2 3/3/3\n",
         {{1, 2, -3, 0, 0, 1, 0.25f, -0.75f}, {4, 5, -6, 0, 1, 0, 0.5f, -0.5f}, {7, 8, -9, 1, 0, 0, 1, 0}},
         0},
        {"a quad is two triangles", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n",
         {{0, 0, 0, 0, 1, 0, 0, 0}, {1, 1, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0},
          {0, 0, 0, 0, 1, 0, 0, 0}, {0, 1, 0, 0, 1, 0, 0, 0}, {1, 1, 0, 0, 1, 0, 0, 0}},
         0},
        {"negative indices count back from the lists read so far",
         std::string(TRIANGLE_LISTS) + "f -3/-3/-3 -2/-2/-2 -1/-1/-1\n", {A, C, B}, 0},
        {"v and v//vn corners; no normals at all gives (0, 1, 0)", std::string(TRIANGLE_LISTS) + "f 1 2 3\n",
         {{1, 2, -3, 0, 1, 0, 0, 0}, {7, 8, -9, 0, 1, 0, 0, 0}, {4, 5, -6, 0, 1, 0, 0, 0}}, 0},
        {"v//vn corner", std::string(TRIANGLE_LISTS) + "f 1//3 2//3 3//3\n",
         {{1, 2, -3, 1, 0, 0, 0, 0}, {7, 8, -9, 1, 0, 0, 0, 0}, {4, 5, -6, 1, 0, 0, 0, 0}}, 0},
        {"out of range, zero, missing and unread indices skip the face",
         std::string(TRIANGLE_LISTS) +
             "f 1/1/1 2/2/2 4/1/1\nf 0/1/1 2/2/2 3/3/3\nf 1/1/1 2/2/2\nf 1/1/9 2/2/2 3/3/3\nf 1/x/1 2 3\n"
             "f 1/1/1 2/2/2 3/3/3\n",
         {A, C, B}, 5},
        {"a face may only use what was read before it", "v 1 2 3\nv 4 5 6\nf 1 2 3\nv 7 8 9\n", {}, 1},
        {"a position line with a comment is skipped", "v 1 2 3 # first\nv 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3\n",
         {An, Cn, Bn}, 0},
        {"missing numbers read as 0", "v 1\nv 4 5\nv 7 8 9\nf 1 2 3\n",
         {{1, 0, 0, 0, 1, 0, 0, 0}, {7, 8, -9, 0, 1, 0, 0, 0}, {4, 5, 0, 0, 1, 0, 0, 0}}, 0},
        {"CR LF lines and tabs", "v 1\t2 3\r\nv 4 5 6\r\nv 7 8 9\r\nf  1 2 3\r\n", {An, Cn, Bn}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SObjParse p = Parse(c.text);
        EXPECT_EQ(p.skippedFaces, c.skipped);
        EXPECT_EQ(p.errors.size(), size_t(c.skipped));
        // With no vertices expected, the reader may leave out the group or return it empty;
        // groups[0] is looked at only when there is one.
        if (c.vertices.empty()) {
            EXPECT_TRUE(p.groups.empty() || p.groups[0].vertices.empty());
            continue;
        }
        ASSERT_EQ(p.groups.size(), 1u);
        EXPECT_EQ(p.groups[0].material, "");
        ExpectVertices(p.groups[0].vertices, c.vertices);
    }
}

TEST(ObjReader, GroupsLibrariesBoundsAndMarkers) {
    // The CR LF endings check that names are cut before the CR: a leftover one would make Rock.mtl
    // or Stone fail the comparisons below.
    SObjParse p = Parse(std::string("mtllib Rock.mtl\r\n") + TRIANGLE_LISTS +
                        "usemtl Stone\r\nf 1/1/1 2/2/2 3/3/3\r\nusemtl Moss\r\nf 3/3/3 2/2/2 1/1/1\r\n");
    EXPECT_EQ(p.libraries, std::vector<std::string>{"Rock.mtl"});
    ASSERT_EQ(p.groups.size(), 2u);
    EXPECT_EQ(p.groups[0].material, "Stone");
    EXPECT_EQ(p.groups[1].material, "Moss");
    // The largest distance of a used position, and the box around them.
    EXPECT_FLOAT_EQ(p.radius, std::sqrt(49.0f + 64 + 81));
    // The box is taken after z is negated: file z 3 to 9 becomes -9 to -3, so C gives the smallest
    // z and A the largest. The extra parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(p.boxMin, (Vector3{1, 2, -9}));
    EXPECT_EQ(p.boxMax, (Vector3{7, 8, -3}));
    // Markers: corner k marks its own position with k before the swapped corner's
    // data (and the number that corner's position then holds) is taken.
    const std::vector<SMeshVertex>& v = p.groups[0].vertices;
    EXPECT_FLOAT_EQ(v[0].marker, 0);
    EXPECT_FLOAT_EQ(v[1].marker, 0);  // C, not marked yet
    EXPECT_FLOAT_EQ(v[2].marker, 1);  // B, marked by corner 1
}

TEST(ObjReader, LongLinesAreReadInPiecesOf259) {
    // A 300-character face line: its first 259 characters are one line, the rest
    // another, as a 260-character line buffer reads them.
    std::string face = "f 1 2 3";
    // Seven characters of face and 293 spaces. The first piece holds the whole face and 252
    // spaces, the second the other 41, which must add no vertices.
    face += std::string(300 - face.size(), ' ');
    SObjParse p = Parse("v 0 0 0\nv 1 0 0\nv 0 1 0\n" + face + "\n");
    ASSERT_EQ(p.groups.size(), 1u);
    EXPECT_EQ(p.groups[0].vertices.size(), 3u);
}

TEST(MtlReader, MaterialsMapsAndBreaks) {
    std::vector<SObjMaterial> m = ParseMtl(
        "map_Kd early.png\n"
        "newmtl Rock\r\n"
        "Kd 1 1 1\r\n"
        "map_Kd C:\\Art\\Rock.png\r\n"
        "bump rock_n.png -bm 0.5\r\n"
        "newmtl Leaf\n"
        "\tmap_Kd textures/leaf.png\n"
        "newmtl Bare\n");
    ASSERT_EQ(m.size(), 4u);
    // The map read before the first newmtl goes into a material with this name, which moves Rock
    // to index 1.
    EXPECT_EQ(m[0].name, "Bad Data");
    EXPECT_EQ(m[0].diffuseMap, "Meshes\\early.png");
    EXPECT_EQ(m[1].name, "Rock");
    // Only the last part of the path is kept and put under Meshes: C:\Art\Rock.png becomes
    // Meshes\Rock.png, and textures/leaf.png with its forward slash is cut the same way.
    EXPECT_EQ(m[1].diffuseMap, "Meshes\\Rock.png");
    // The text from the option -bm on is dropped, but the space before it stays in the name.
    EXPECT_EQ(m[1].bumpMap, "Meshes\\rock_n.png ");
    EXPECT_EQ(m[2].name, "Leaf");
    EXPECT_EQ(m[2].diffuseMap, "Meshes\\leaf.png");
    EXPECT_EQ(m[3].name, "Bare");
    EXPECT_EQ(m[3].diffuseMap, "");
}

// The cache and the files, on the recording device.
class MeshFiles : public AssetWorld {
protected:
    // The base goes first because it provides the device that the global Device is pointed at.
    // DefaultTexture.png must exist, as it's what a primitive gets when its material or map can't
    // be used.
    void SetUp() override {
        AssetWorld::SetUp();
        Device = device;
        WriteSolidPng("Textures/DefaultTexture.png", 4, 4, 0x808080FF);
        WriteSolidPng("Meshes/Rock.png", 4, 4, 0xFF0000FF);
        WriteFile("Meshes/Rock.mtl", "newmtl Stone\r\nmap_Kd Rock.png\r\nnewmtl stone_lower\r\n");
    }
    // The list is checked before the base is torn down, so a test has to release each mesh it
    // loaded before it ends.
    void TearDown() override {
        EXPECT_EQ(SMesh::s_First, nullptr) << "a mesh was not released";
        AssetWorld::TearDown();
        Device = nullptr;
    }
    static std::vector<std::string> Textures(const SMesh* mesh) {
        std::vector<std::string> out;
        for (const CPrimitive* p : mesh->m_Primitives)
            for (const CPrimitiveTexture* t : p->m_Textures) out.push_back(t->m_Name);
        return out;
    }
    // Caption and text are joined by a colon and a space, which is why the expected strings have
    // ".:" after the caption's own full stop.
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> out;
        for (const SBoxRecord& b : GetBoxRecord()) out.push_back(b.caption + ": " + b.text);
        return out;
    }
};

// Only Stone has an exact match in Rock.mtl. The name stone differs in case and Missing has no
// entry, so both get the default texture, yet the three groups still become three primitives.
TEST_F(MeshFiles, MaterialsPickTheirMapsByExactName) {
    WriteFile("Meshes/Rock.obj", std::string("mtllib Rock.mtl\r\n") + TRIANGLE_LISTS +
                                     "usemtl Stone\r\nf 1/1/1 2/2/2 3/3/3\r\n"
                                     "usemtl stone\r\nf 1/1/1 2/2/2 3/3/3\r\n"
                                     "usemtl Missing\r\nf 1/1/1 2/2/2 3/3/3\r\n");
    SMesh* mesh = LoadMesh("Rock.obj");
    EXPECT_EQ(Textures(mesh), (std::vector<std::string>{"Meshes\\Rock.png", "Textures\\DefaultTexture.png",
                                                         "Textures\\DefaultTexture.png"}));
    ASSERT_EQ(mesh->m_Primitives.size(), 3u);
    CPrimitive* first = mesh->m_Primitives[0];
    EXPECT_EQ(first->m_VertexCount, 3u);
    // Nine floats of four bytes: position, normal, texture coordinate and the marker.
    EXPECT_EQ(first->m_VertexSize, 36u);
    EXPECT_EQ(first->m_Declaration, 2);
    ASSERT_NE(first->m_VB, nullptr);
    EXPECT_EQ(first->m_VB->m_Name, "Primitive");
    ASSERT_NE(first->m_Textures[0]->m_Texture, nullptr);
    EXPECT_EQ(first->m_Textures[0]->m_Texture->m_Path, "Meshes\\Rock.png");
    EXPECT_TRUE(BoxTexts().empty());
    // The seconds vary from run to run, so the text is checked as a prefix and a later part around
    // them. Three groups of one triangle give the 9 vertices.
    bool logged = false;
    for (const SLogEntry& e : GetLogEntries())
        logged |= e.category == LOG_OBJ_MESH && e.text.rfind("The mesh Rock.obj took ", 0) == 0 &&
                  e.text.find(" seconds to parse. 3 Subsets. 9 Vertices.") != std::string::npos;
    EXPECT_TRUE(logged);
    // A reset: the buffers go and come back from the copies.
    mesh->DeleteDeviceObjects();
    // The primitive and its slots outlive the device objects, so first stays usable across the
    // reset; the buffer and the texture pointer go null.
    EXPECT_EQ(first->m_VB, nullptr);
    EXPECT_EQ(first->m_Textures[0]->m_Texture, nullptr);
    mesh->RestoreDeviceObjects();
    EXPECT_NE(first->m_VB, nullptr);
    ReleaseMesh(mesh);
}

// Both instances hold the same cached mesh and count one reference each. Deleting the first must
// leave the mesh for the second; deleting the second takes it off the list.
TEST_F(MeshFiles, NamesShareOneMeshIgnoringCase) {
    WriteFile("Meshes/Rock.obj", std::string(TRIANGLE_LISTS) + "f 1/1/1 2/2/2 3/3/3\n");
    auto* a = new CModelInstance(OBJECT_RENDER, Matrix{}, "Rock.obj", 1, 1, 1, 1);
    auto* b = new CModelInstance(OBJECT_RENDER, Matrix{}, "ROCK.OBJ", 1, 1, 1, 1);
    EXPECT_EQ(a->m_Mesh, b->m_Mesh);
    EXPECT_EQ(a->m_Mesh->m_RefCount, 2);
    EXPECT_EQ(SMesh::s_First, SMesh::s_Last);
    delete a;
    ASSERT_NE(SMesh::s_First, nullptr);
    EXPECT_EQ(SMesh::s_First->m_RefCount, 1);
    delete b;
    EXPECT_EQ(SMesh::s_First, nullptr);
}

// A missing or refused .obj gives an empty mesh, while a missing library or map costs only the
// texture: the geometry stays as one primitive with the default. Either way LoadMesh returns a
// mesh, which the caller must release.
TEST_F(MeshFiles, MissingAndForbiddenNamesGiveTheBoxAndAnEmptyMesh) {
    WriteFile("Meshes/NoLibrary.obj", std::string("mtllib Gone.mtl\n") + TRIANGLE_LISTS + "f 1 2 3\n");
    WriteFile("Meshes/BadMap.obj", std::string("mtllib Bad.mtl\n") + TRIANGLE_LISTS + "usemtl X\nf 1 2 3\n");
    // C:Rock.png has a drive letter but no slash, so cutting the path leaves it whole and it's
    // refused as Meshes\C:Rock.png, although Meshes\Rock.png exists.
    WriteFile("Meshes/Bad.mtl", "newmtl X\nmap_Kd C:Rock.png\n");
    // This file does exist one level above Meshes, so the ../ case fails because of its name and
    // not because nothing is there.
    WriteFile("Outside.obj", std::string(TRIANGLE_LISTS) + "f 1 2 3\n");
    struct SCase {
        const char* name;
        std::vector<std::string> boxes;
        size_t primitives;
    } const cases[] = {
        {"Nowhere.obj", {"ERROR in .obj file creation.: Can't find the file: 'Meshes\\Nowhere.obj'"}, 0},
        {"../Outside.obj", {"ERROR in .obj file creation.: Can't find the file: 'Meshes\\../Outside.obj'"}, 0},
        {"C:\\Outside.obj", {"ERROR in .obj file creation.: Can't find the file: 'Meshes\\C:\\Outside.obj'"}, 0},
        {"", {"ERROR in .obj file creation.: Can't find the file: 'Meshes\\'"}, 0},
        {"NoLibrary.obj", {"ERROR in .obj file creation.: Can't find the file: 'Meshes\\Gone.mtl'"}, 1},
        {"BadMap.obj", {"ERROR in .obj file creation.: Can't find the file: 'Meshes\\C:Rock.png'"}, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearBoxRecord();
        ClearLog();
        SMesh* mesh = LoadMesh(c.name);
        EXPECT_EQ(BoxTexts(), c.boxes);
        ASSERT_EQ(mesh->m_Primitives.size(), c.primitives);
        if (c.primitives) {
            EXPECT_EQ(Textures(mesh)[0], "Textures\\DefaultTexture.png");
        }
        EXPECT_TRUE(Logged(c.boxes[0].substr(c.boxes[0].find("Can't")), LOG_ERROR));
        // The empty mesh is cached like any other: asked again, no second box.
        ClearBoxRecord();
        SMesh* again = LoadMesh(c.name);
        EXPECT_EQ(again, mesh);
        EXPECT_TRUE(BoxTexts().empty());
        // Two loads took two references, so two releases are needed before the mesh leaves the
        // list.
        ReleaseMesh(again);
        ReleaseMesh(mesh);
    }
}

// The folder is cut from Art\Flame.spr as from an image map, so the slot is named
// Meshes\Flame.spr, but the sequencer's definition goes by Flame.spr, written here under Sprites.
TEST_F(MeshFiles, SpriteMapPlaysALoopingSequencer) {
    WriteSolidPng("Sprites/Flame.png", 64, 16, 0xFFFFFFFF);
    WriteFile("Sprites/Flame.spr", "<Sprite Columns=\"4\" Rows=\"1\" TextureFilename=\"Flame.png\"/>");
    WriteFile("Meshes/Torch.mtl", "newmtl Fire\nmap_Kd Art\\Flame.spr\n");
    WriteFile("Meshes/Torch.obj", std::string("mtllib Torch.mtl\n") + TRIANGLE_LISTS + "usemtl Fire\nf 1 2 3\n");
    const int objects = CGameObject::s_Count;
    SMesh* mesh = LoadMesh("Torch.obj");
    ASSERT_EQ(mesh->m_Primitives.size(), 1u);
    CPrimitiveTexture* slot = mesh->m_Primitives[0]->m_Textures[0];
    EXPECT_EQ(slot->m_Name, "Meshes\\Flame.spr");
    EXPECT_EQ(slot->m_Texture, nullptr);  // never loaded as a texture
    CSpriteSequencer* s = slot->Sequencer();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_Definition->m_Name, "Flame.spr");
    EXPECT_EQ(s->m_Loop, 1);
    // Without a parent, no owner object deletes the sequencer, so releasing the mesh has to.
    EXPECT_EQ(s->m_Parent, nullptr);
    ReleaseMesh(mesh);
    EXPECT_EQ(CGameObject::s_Count, objects);  // the sequencer and its reference went with the mesh
}

// Meshes written by the assimp command-line tool: one of ours passed through it
// (shared indices, "g" lines, its own material library) and an STL it turned
// into OBJ (no texture coordinates: "v//vn" corners).
TEST_F(MeshFiles, FilesWrittenByAnotherProgram) {
    namespace fs = std::filesystem;
    fs::create_directories("Meshes");
    // The source cube is put outside Meshes, so the cube loaded below can only be the exported
    // copy. Its image goes straight into Meshes because the exported material's map is looked up
    // there.
    fs::copy_file(fs::path(VORTIZEN_DATA_DIR) / "Meshes" / "Cube.obj", "Cube.obj");
    fs::copy_file(fs::path(VORTIZEN_DATA_DIR) / "Meshes" / "Cube.mtl", "Cube.mtl");
    fs::copy_file(fs::path(VORTIZEN_DATA_DIR) / "Meshes" / "Cube.png", "Meshes/Cube.png");
    WriteFile("Wedge.stl",
              "solid wedge\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 2 0 0\nvertex 0 3 0\nendloop\n"
              "endfacet\nfacet normal 0 -1 0\nouter loop\nvertex 0 0 0\nvertex 0 0 4\nvertex 2 0 0\nendloop\n"
              "endfacet\nendsolid wedge\n");
    std::string output;
    ASSERT_EQ(RunProcess("/usr/bin/assimp", {"export", "Cube.obj", "Meshes/Exported.obj"}, &output), 0)
        << output << "\nassimp (Debian's assimp-utils) is needed; scripts/setup installs it";
    ASSERT_EQ(RunProcess("/usr/bin/assimp", {"export", "Wedge.stl", "Meshes/Wedge.obj"}, &output), 0) << output;

    SMesh* cube = LoadMesh("Exported.obj");
    EXPECT_TRUE(BoxTexts().empty());
    // Summed over the primitives, so the check holds however the exporter splits the cube into
    // groups.
    size_t vertices = 0;
    for (CPrimitive* p : cube->m_Primitives) vertices += p->m_VertexCount;
    EXPECT_EQ(vertices, 36u);  // 12 triangles
    EXPECT_FLOAT_EQ(cube->m_Radius, std::sqrt(3.0f));
    EXPECT_EQ(cube->m_BoxMin, (Vector3{-1, -1, -1}));
    EXPECT_EQ(cube->m_BoxMax, (Vector3{1, 1, 1}));
    EXPECT_NE(std::find(Textures(cube).begin(), Textures(cube).end(), "Meshes\\Cube.png"), Textures(cube).end());

    SMesh* wedge = LoadMesh("Wedge.obj");
    ASSERT_EQ(wedge->m_Primitives.size(), 1u);
    CPrimitive* w = wedge->m_Primitives[0];
    ASSERT_EQ(w->m_VertexCount, 6u);
    const auto* v = reinterpret_cast<const SMeshVertex*>(w->m_Vertices.data());
    // First triangle A, C, B: (0, 0, 0), (0, 3, 0), (2, 0, 0) with the normal z negated.
    EXPECT_FLOAT_EQ(v[1].y, 3);
    EXPECT_FLOAT_EQ(v[2].x, 2);
    EXPECT_FLOAT_EQ(v[0].nz, -1);
    EXPECT_FLOAT_EQ(v[5].z, -4);  // the second facet's middle corner (0, 0, 4), last after the swap
    EXPECT_FLOAT_EQ(wedge->m_Radius, 4);
    ReleaseMesh(cube);
    ReleaseMesh(wedge);
}

}  // namespace
