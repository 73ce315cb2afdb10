#pragma once
// OBJ meshes: "Meshes\NAME" with its MTL material library beside it. LoadMesh
// keeps one parsed copy per name (ignoring case), shared by reference count;
// each material group becomes one CPrimitive of unindexed triangles, converted
// to the engine's left-handed axes (z negated, winding reversed unless the file
// says "ReverseWinding 0"), textured with the group's diffuse map, an animated
// sprite (a ".spr" map) or "Textures\DefaultTexture.png".
//
// The reader is split from the device: ParseObjText and ParseMtlText turn bytes
// into plain groups and materials, so they can be tested and fuzzed alone.
//
// Threads: loaded on the main thread or on the level loader while the main
// thread waits (the cache has no lock); drawn on the main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CoreTypes.h"
#include "engine/scene/Primitive.h"

class CGfxEffect;

// ---- The reader ----

struct SObjMaterial {
    std::string name;
    std::string diffuseMap;  // "Meshes\FILE" or empty
    std::string bumpMap;     // kept, used by nothing
};

// Reads an MTL library: "newmtl", "map_Kd" (only the file name counts: the map
// lies in the folder Meshes) and "bump"; a map before any "newmtl" makes a
// material "Bad Data". Names lose their line breaks.
std::vector<SObjMaterial> ParseMtlText(const char* text, size_t size);

struct SObjGroup {
    std::string material;  // the "usemtl" name ("" before any)
    std::vector<SMeshVertex> vertices;
};

struct SObjParse {
    std::vector<SObjGroup> groups;
    std::vector<std::string> libraries;  // "mtllib" names, in order
    float radius = 0;                    // largest distance of a used position from the origin
    Vector3 boxMin{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    Vector3 boxMax{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    int skippedFaces = 0;
    std::vector<std::string> errors;  // one line per skipped face
};

// Reads an OBJ file's text (lines of at most 259 characters; "#" anywhere skips
// the line). Faces are fans of v, v/vt, v//vn or v/vt/vn corners; negative indices
// count back from the end of the lists read so far. A face with fewer than three
// corners or an index outside the lists is skipped with one error line. Missing
// numbers of a "v", "vt" or "vn" line read as 0. Names lose their line breaks.
SObjParse ParseObjText(const char* text, size_t size);

// ---- Cached meshes ----

struct SMesh {
    SMesh* m_Prev = nullptr;
    SMesh* m_Next = nullptr;
    std::vector<CPrimitive*> m_Primitives;
    std::string m_Name;
    int m_RefCount = 1;
    float m_Radius = 0;
    Vector3 m_BoxMin{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    Vector3 m_BoxMax{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};

    // Every primitive through the Lights effect (sprite technique 18).
    void Draw(int technique, bool blend);
    // Shadow-map depth: technique 21, no blending.
    void DrawDepth();
    void RestoreDeviceObjects();
    void DeleteDeviceObjects();

    static SMesh* s_First;
    static SMesh* s_Last;
};

// The cached mesh of that name (ignoring case) with one more reference, or a new
// one parsed from "Meshes\NAME". A file that does not open, or a name that would
// leave the data folder, shows "Can't find the file: '%s'" captioned "ERROR in
// .obj file creation.", logs it as an error and gives an empty mesh (cached too).
SMesh* LoadMesh(const char* name);
// Drops one reference; at zero the mesh is unlinked and its primitives destroyed.
void ReleaseMesh(SMesh* mesh);
// Builds a new mesh from the file (no cache lookup); the caller links it.
SMesh* ParseObjFile(const char* name);
void DestroyMesh(SMesh* mesh);
