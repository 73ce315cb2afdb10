/*
 * Turns OBJ and MTL text into drawable meshes and shares them by name through a reference-counted
 * list. LoadMesh searches the list first and calls ParseObjFile only for a new name. ParseObjFile
 * reads the bytes, has ParseObjText collect face corners per material and expand them into plain
 * triangle vertices, looks up each group's texture in the ParseMtlText results, and makes one
 * CPrimitive per group. The mesh owns these primitives, and the draw and device calls just pass
 * through to them. Each LoadMesh needs one ReleaseMesh; the last one destroys the mesh.
 */
#include "engine/scene/Mesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/Device.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Log.h"
#include "engine/core/XMLDocument.h"
#include "platform/Files.h"
#include "platform/Time.h"

SMesh* SMesh::s_First = nullptr;
SMesh* SMesh::s_Last = nullptr;

namespace {

constexpr size_t LINE_LIMIT = 259;  // a line buffer of 260 characters
constexpr const char* DEFAULT_TEXTURE = "Textures\\DefaultTexture.png";
constexpr int TECHNIQUE_DEFAULT_WITH_SPRITE = 18;
constexpr int TECHNIQUE_SHADOW_MAP = 21;

// Calls fn for each line as a 260-character line buffer reads them: at most 259
// characters, the line break kept.
template <typename Fn>
void ForEachLine(const char* text, size_t size, Fn fn) {
    // An overlong line comes out in pieces: 600 characters without a break give 259, 259 and 82.
    // Each piece gets its own number, so the numbers reported for later lines run ahead of the
    // file's real ones.
    size_t i = 0;
    int number = 0;
    while (i < size) {
        size_t n = 0;
        while (i + n < size && n < LINE_LIMIT) {
            if (text[i + n++] == '\n') break;
        }
        fn(std::string_view(text + i, n), ++number);
        i += n;
    }
}

// The text after a keyword found at pos, without its line break.
std::string RestAfter(std::string_view line, size_t pos) {
    // substr throws when pos is past the end, so that case gives an empty text instead.
    std::string_view rest = pos <= line.size() ? line.substr(pos) : std::string_view();
    size_t end = rest.find_first_of("\r\n");
    // PORT: CR as well as LF goes, so files with CR LF breaks name their
    // materials, libraries and maps the same as files with LF alone.
    return std::string(end == std::string_view::npos ? rest : rest.substr(0, end));
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Up to count numbers after the keyword, blank-separated; missing or malformed
// ones (and infinities or NaN) read as 0.
void ReadNumbers(std::string_view line, size_t pos, float* out, int count) {
    // Zeroed first, so returning early on a short line leaves the remaining numbers at 0.
    for (int k = 0; k < count; ++k) out[k] = 0;
    const char* p = line.data() + std::min(pos, line.size());
    const char* end = line.data() + line.size();
    for (int k = 0; k < count; ++k) {
        while (p < end && IsBlank(*p)) ++p;
        if (p >= end) return;
        const char* start = p;
        while (p < end && !IsBlank(*p)) ++p;
        float v = 0;
        const char* s = start;
        // from_chars does not accept a leading plus sign, so it is stepped over.
        if (s < p && *s == '+') ++s;
        auto [ptr, ec] = std::from_chars(s, p, v);
        // The number must fill the whole token, and a bad token still uses up its place: "1 abc 3"
        // gives 1, 0, 3.
        if (ec == std::errc() && ptr == p && std::isfinite(v)) out[k] = v;
    }
}

// One face corner: 0-based indices, -1 for an absent vt or vn.
struct SCorner {
    int v = -1, vt = -1, vn = -1;
};

// An OBJ index (1-based, or negative from the end of the list) as 0-based; -1
// when it is 0, not a number or outside the list's count.
int ResolveIndex(std::string_view text, int count) {
    int i = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
    if (ec != std::errc() || ptr != text.data() + text.size()) return -1;
    // With a count of 8, "3" becomes 2 and "-1" becomes 7, while "9" and "-9" fall outside and
    // give -1.
    int resolved = i > 0 ? i - 1 : count + i;
    return i != 0 && resolved >= 0 && resolved < count ? resolved : -1;
}

// The corners of a face line; false when the face must be skipped.
bool ReadCorners(std::string_view line, size_t pos, int positions, int texcoords, int normals,
                 std::vector<SCorner>* corners) {
    // The caller reuses one vector for all faces, so the corners of the previous face must go
    // first.
    corners->clear();
    size_t i = pos;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && !IsBlank(line[j])) ++j;
        std::string_view token = line.substr(i, j - i);
        i = j;
        std::string_view parts[3];
        int count = 0;
        size_t start = 0;
        // Runs one step past the last character so that the final part is closed too. "5//2"
        // splits into "5", "" and "2", and the empty middle leaves vt at -1. Anything after a
        // third part is ignored.
        for (size_t k = 0; k <= token.size() && count < 3; ++k) {
            if (k == token.size() || token[k] == '/') {
                parts[count++] = token.substr(start, k - start);
                start = k + 1;
            }
        }
        SCorner c;
        c.v = ResolveIndex(parts[0], positions);
        // One bad index rejects the whole face, so later code can index the position, texture and
        // normal lists without checking again.
        if (c.v < 0) return false;
        if (count > 1 && !parts[1].empty() && (c.vt = ResolveIndex(parts[1], texcoords)) < 0) return false;
        if (count > 2 && !parts[2].empty() && (c.vn = ResolveIndex(parts[2], normals)) < 0) return false;
        corners->push_back(c);
    }
    return corners->size() >= 3;
}

struct SGroupCorners {
    std::string material;
    std::vector<SCorner> corners;  // three per triangle
};

}  // namespace

std::vector<SObjMaterial> ParseMtlText(const char* text, size_t size) {
    std::vector<SObjMaterial> materials;
    auto current = [&]() -> SObjMaterial& {
        // A map that comes before any "newmtl" still needs an entry to go into, so a placeholder
        // is made; otherwise back() would be called on an empty vector.
        if (materials.empty()) materials.push_back({"Bad Data", "", ""});
        return materials.back();
    };
    ForEachLine(text, size, [&](std::string_view line, int) {
        if (size_t p = line.find("newmtl "); p != std::string_view::npos)
            materials.push_back({RestAfter(line, p + 7), "", ""});
        if (size_t p = line.find("map_Kd "); p != std::string_view::npos) {
            std::string rest = RestAfter(line, p + 7);
            // Only the file name counts; the map lies in the folder Meshes.
            // PORT: a forward slash ends a folder too, as exporters here write them.
            size_t slash = rest.find_last_of("\\/");
            std::string file = slash == std::string::npos ? rest : rest.substr(slash + 1);
            // "C:\art\wall.png" becomes "Meshes\wall.png". An empty name stays empty rather than
            // naming the folder, which lets ParseObjFile choose the default texture.
            current().diffuseMap = file.empty() ? "" : "Meshes\\" + file;
        }
        if (size_t p = line.find("bump "); p != std::string_view::npos) {
            std::string rest = RestAfter(line, p + 5);
            // The name ends at the first '-', or at the line's end if there is none. As the
            // keyword is found anywhere in a line, "map_bump " matches as well.
            current().bumpMap = "Meshes\\" + rest.substr(0, rest.find('-'));
        }
    });
    return materials;
}

// Works in two passes: the first gathers positions, normals, texture coordinates and triangulated
// corners, the second writes out one vertex per corner. Nothing is indexed, so a position shared
// by several triangles is repeated.
SObjParse ParseObjText(const char* text, size_t size) {
    SObjParse out;
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> texcoords;
    std::vector<SGroupCorners> groups;
    bool reverseWinding = true;
    std::vector<SCorner> corners;
    // The winding switch of each group's triangles, as it was when each was read.
    std::vector<std::vector<bool>> windings;

    ForEachLine(text, size, [&](std::string_view line, int number) {
        // A '#' anywhere drops the whole line, not just the text after it.
        if (line.find('#') != std::string_view::npos) return;
        // Keywords are searched for anywhere in the line, so the order of these tests matters:
        // "usemtl leaf 2" also contains "f " and must be taken here before the face test sees it.
        if (size_t p = line.find("usemtl "); p != std::string_view::npos) {
            groups.push_back({RestAfter(line, p + 7), {}});
            // windings runs parallel to groups, so the two must always grow together.
            windings.emplace_back();
        } else if (size_t p = line.find("ReverseWinding "); p != std::string_view::npos) {
            std::string value = RestAfter(line, p + 15);
            // The switch can only be turned off. It affects normals and triangles read from here
            // on, which is why it is stored with each triangle.
            if (value == "0") reverseWinding = false;
        } else if (size_t p = line.find("mtllib "); p != std::string_view::npos) {
            out.libraries.push_back(RestAfter(line, p + 7));
        } else if (size_t p = line.find("v "); p != std::string_view::npos) {
            float n[3];
            ReadNumbers(line, p + 2, n, 3);
            // Negating z changes the handedness of the positions; this happens whatever the
            // winding switch says.
            positions.push_back({n[0], n[1], -n[2]});
        } else if (size_t p = line.find("vt "); p != std::string_view::npos) {
            float n[3];
            ReadNumbers(line, p + 3, n, 3);
            // OBJ counts v upwards and Direct3D downwards. With wrapping textures, -0.25 samples
            // the same place as 0.75.
            texcoords.push_back({n[0], -n[1]});
        } else if (size_t p = line.find("vn "); p != std::string_view::npos) {
            float n[3];
            ReadNumbers(line, p + 3, n, 3);
            normals.push_back(reverseWinding ? Vector3{n[0], n[1], -n[2]} : Vector3{n[0], n[1], n[2]});
        } else if (size_t p = line.find("f "); p != std::string_view::npos) {
            // The counts are those reached so far, so negative indices count back from this line
            // and a face cannot use data that appears later in the file.
            if (!ReadCorners(line, p + 2, int(positions.size()), int(texcoords.size()), int(normals.size()),
                             &corners)) {
                ++out.skippedFaces;
                out.errors.push_back("line " + std::to_string(number));
                return;
            }
            // Faces before the first "usemtl" go into a group with an empty material name.
            if (groups.empty()) {
                groups.push_back({"", {}});
                windings.emplace_back();
            }
            // PORT: a polygon of more than three corners is a fan of triangles;
            // the Windows build kept only its first triangle.
            for (size_t k = 1; k + 1 < corners.size(); ++k) {
                // Corners 0 1 2 3 give the triangles 0 1 2 and 0 2 3.
                for (size_t c : {size_t(0), k, k + 1}) groups.back().corners.push_back(corners[c]);
                windings.back().push_back(reverseWinding);
            }
        }
    });

    // The vertices: each position remembers the last corner number written for it.
    std::vector<float> remembered(positions.size(), 0.0f);
    float radiusSquared = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        SObjGroup group;
        group.material = groups[g].material;
        const std::vector<SCorner>& list = groups[g].corners;
        group.vertices.reserve(list.size());
        for (size_t k = 0; k < list.size(); ++k) {
            // Written before the swap below, so the order shows in the markers: a reversed first
            // triangle with three distinct positions gets 0, 0, 1, because its second vertex is
            // the third corner, whose number is not yet stored. The values carry over from one
            // group to the next.
            remembered[size_t(list[k].v)] = float(k);
            size_t source = k;
            // Swapping the second and third corners turns the triangle round: 3 4 5 is emitted as
            // 3 5 4. The list holds whole triangles, so k + 1 stays inside it.
            if (windings[g][k / 3]) {
                if (k % 3 == 1) source = k + 1;
                if (k % 3 == 2) source = k - 1;
            }
            const SCorner& c = list[source];
            const Vector3& p = positions[size_t(c.v)];
            SMeshVertex v;
            v.x = p.x, v.y = p.y, v.z = p.z;
            v.marker = remembered[size_t(c.v)];
            // A corner without a normal points straight up.
            Vector3 n = c.vn >= 0 ? normals[size_t(c.vn)] : Vector3{0, 1, 0};
            v.nx = n.x, v.ny = n.y, v.nz = n.z;
            if (c.vt >= 0) v.u = texcoords[size_t(c.vt)].x, v.v = texcoords[size_t(c.vt)].y;
            group.vertices.push_back(v);
            out.boxMin = {std::min(out.boxMin.x, p.x), std::min(out.boxMin.y, p.y), std::min(out.boxMin.z, p.z)};
            out.boxMax = {std::max(out.boxMax.x, p.x), std::max(out.boxMax.y, p.y), std::max(out.boxMax.z, p.z)};
            // Measured from the model's origin, not from the middle of its box: (3, 4, 0) gives
            // 25, hence radius 5. Positions that no face uses do not count.
            radiusSquared = std::max(radiusSquared, Dot(p, p));
        }
        out.groups.push_back(std::move(group));
    }
    out.radius = std::sqrt(radiusSquared);
    return out;
}

// ---------------------------------------------------------------------------------
// The cache

namespace {

using MeshList = LinkedList<SMesh, &SMesh::m_Prev, &SMesh::m_Next>;

void ShowCantFind(const std::string& path) {
    char text[XML_TEXT_BUFFER];
    std::snprintf(text, sizeof text, "Can't find the file: '%s'", path.c_str());
    ShowMessageBox(MB_OK, text, nullptr, "ERROR in .obj file creation.");
    LogMessage(text, LOG_ERROR);
}

// The file's bytes; false (after the box) when it cannot be read or its name
// would lead outside the data folder.
bool ReadMeshFile(const std::string& path, std::vector<uint8_t>* bytes) {
    // The tests run left to right, so a refused name never reaches the disk.
    if (!IsSafeRelativePath(path.c_str()) || IsFolder(path.c_str()) || !ReadWholeFile(path.c_str(), *bytes)) {
        ShowCantFind(path);
        return false;
    }
    return true;
}

}  // namespace

SMesh* ParseObjFile(const char* name) {
    uint32_t start = GetTickCount();
    auto* mesh = new SMesh();
    mesh->m_Name = name ? name : "";
    std::string path = "Meshes\\" + mesh->m_Name;
    std::vector<uint8_t> bytes;
    // On failure the result is a named mesh without primitives, never null. LoadMesh caches it
    // like any other, so the error box does not come back while that mesh stays in the list.
    if (!ReadMeshFile(path, &bytes)) return mesh;
    SObjParse parse = ParseObjText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (const std::string& e : parse.errors)
        LogMessage(("Skipped a face with a missing or out-of-range index in " + path + ", " + e + ".").c_str(),
                   LOG_ERROR);

    std::vector<SObjMaterial> materials;
    for (const std::string& library : parse.libraries) {
        std::vector<uint8_t> mtl;
        // A library that cannot be read is passed over, and the others still supply their
        // materials.
        if (!ReadMeshFile("Meshes\\" + library, &mtl)) continue;
        std::vector<SObjMaterial> read = ParseMtlText(reinterpret_cast<const char*>(mtl.data()), mtl.size());
        materials.insert(materials.end(), read.begin(), read.end());
    }

    uint32_t vertexTotal = 0;
    for (const SObjGroup& group : parse.groups) {
        std::string texture;
        for (const SObjMaterial& m : materials) {
            // Names must match exactly, including case. If several libraries define the same name,
            // the first one read wins.
            if (m.name != group.material) continue;
            texture = m.diffuseMap;
            break;
        }
        // A map whose name would leave the data folder is refused like a missing one.
        if (!texture.empty() && !IsSafeRelativePath(texture.c_str())) {
            ShowCantFind(texture);
            texture.clear();
        }
        // Covers an unknown material, a material without a map and a refused map alike.
        if (texture.empty()) texture = DEFAULT_TEXTURE;
        // The vertex pointer refers to parse, which is gone once this function returns. The
        // primitive itself belongs to the mesh until DestroyMesh deletes it.
        mesh->m_Primitives.push_back(new CPrimitive({texture}, group.vertices.data(),
                                                    uint32_t(group.vertices.size()), sizeof(SMeshVertex), nullptr,
                                                    0, 2));
        vertexTotal += uint32_t(group.vertices.size());
    }
    mesh->m_Radius = parse.radius;
    mesh->m_BoxMin = parse.boxMin;
    mesh->m_BoxMax = parse.boxMax;

    char text[XML_TEXT_BUFFER];
    std::snprintf(text, sizeof text, "The mesh %s took %.2f seconds to parse. %d Subsets. %d Vertices.",
                  mesh->m_Name.c_str(), double(GetTickCount() - start) / 1000.0, int(mesh->m_Primitives.size()),
                  int(vertexTotal));
    LogMessage(text, LOG_OBJ_MESH);
    return mesh;
}

static bool SameNameIgnoringCase(const std::string& a, const char* b) {
    size_t n = std::char_traits<char>::length(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        // Folds only the letters A to Z, so the result does not depend on the locale.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// "Wall.obj" and "WALL.OBJ" share one mesh, and a null name counts as an empty one. A new mesh is
// returned without raising its count here, so it relies on the count SMesh starts with.
SMesh* LoadMesh(const char* name) {
    const char* n = name ? name : "";
    for (SMesh* m = SMesh::s_First; m; m = m->m_Next) {
        if (!SameNameIgnoringCase(m->m_Name, n)) continue;
        ++m->m_RefCount;
        return m;
    }
    SMesh* mesh = ParseObjFile(n);
    MeshList::Append(SMesh::s_First, SMesh::s_Last, mesh);
    return mesh;
}

// Ignores the reference count, so any other holder of the mesh is left with a dead pointer; shared
// meshes go through ReleaseMesh.
void DestroyMesh(SMesh* mesh) {
    if (!mesh) return;
    // A mesh straight from ParseObjFile was never linked and must not be unlinked. The list's
    // first mesh has no m_Prev either, hence the second test.
    if (mesh->m_Prev || SMesh::s_First == mesh) MeshList::Unlink(SMesh::s_First, SMesh::s_Last, mesh);
    for (CPrimitive* p : mesh->m_Primitives) delete p;
    delete mesh;
}

void ReleaseMesh(SMesh* mesh) {
    // The pointer must not be used after this call unless the caller holds another reference.
    if (mesh && --mesh->m_RefCount <= 0) DestroyMesh(mesh);
}

void SMesh::Draw(int technique, bool blend) {
    for (CPrimitive* p : m_Primitives) p->Draw(LightsEffect, technique, TECHNIQUE_DEFAULT_WITH_SPRITE, blend);
}

void SMesh::DrawDepth() {
    for (CPrimitive* p : m_Primitives) p->Draw(LightsEffect, TECHNIQUE_SHADOW_MAP, TECHNIQUE_SHADOW_MAP, false);
}

void SMesh::RestoreDeviceObjects() {
    // The mesh keeps its place in the list and its primitives throughout; just their device
    // objects come and go.
    for (CPrimitive* p : m_Primitives) p->RestoreDeviceObjects();
}

void SMesh::DeleteDeviceObjects() {
    for (CPrimitive* p : m_Primitives) p->DeleteDeviceObjects();
}
