// OBJ meshes with their MTL library and diffuse map, written in the OBJ
// convention (right-handed, faces counter-clockwise seen from outside), which
// the game's reader turns into its own axes.
//
//   <Mesh Output="Meshes\Name.obj" Generator="Lathe" Profile="r,y, r,y, ..." Segments="24"
//         Material="Name" Map="Stripes|Glow|Grid|Panel" Color="0x..." Accent="0x..." MapSize="128"/>
//   <Mesh Output="Meshes\Name.obj" Generator="Box" Half="x,y,z" ... />
// A lathe turns its profile (radius, height from the bottom point up) about the
// y axis; the texture's u runs around, v up the profile (the map's top row at the
// profile's top). A Compound lathe
// takes several profiles separated by ";" (parts stacked in one mesh, one group).

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"

namespace assetgen {
namespace {

constexpr double PI = 3.14159265358979323846;

struct SMeshBuilder {
    std::vector<double> v, vt, vn;  // x, y, z / u, v / x, y, z
    std::vector<int> faces;         // three corners each of (v, vt, vn), 1-based

    int AddVertex(double x, double y, double z, double u, double w, double nx, double ny, double nz) {
        v.insert(v.end(), {x, y, z});
        vt.insert(vt.end(), {u, w});
        double l = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (l > 0) nx /= l, ny /= l, nz /= l;
        vn.insert(vn.end(), {nx, ny, nz});
        return int(v.size() / 3);
    }
    void Triangle(int a, int b, int c) { faces.insert(faces.end(), {a, b, c}); }

    // Rings of the profile around y; each segment's quad as two triangles.
    void Lathe(const std::vector<double>& profile, int segments) {
        size_t n = profile.size() / 2;
        double length = 0;
        std::vector<double> along(n, 0);
        for (size_t i = 1; i < n; ++i) {
            double dr = profile[2 * i] - profile[2 * i - 2], dy = profile[2 * i + 1] - profile[2 * i - 1];
            along[i] = length += std::sqrt(dr * dr + dy * dy);
        }
        int base = int(v.size() / 3);
        for (size_t i = 0; i < n; ++i) {
            // The profile's normal: its tangent turned outward (toward +r).
            size_t a = i == 0 ? 0 : i - 1, b = i + 1 < n ? i + 1 : i;
            double tr = profile[2 * b] - profile[2 * a], ty = profile[2 * b + 1] - profile[2 * a + 1];
            double nr = ty, ny = -tr;
            for (int s = 0; s <= segments; ++s) {
                double angle = 2 * PI * s / segments;
                double c = std::cos(angle), sn = std::sin(angle);
                double r = profile[2 * i];
                // OBJ's v runs up the picture: the top of the profile shows the top of
                // the map (kept off the very edges, where the map wraps).
                double v = length > 0 ? 0.005 + 0.99 * along[i] / length : 0.5;
                AddVertex(r * c, profile[2 * i + 1], -r * sn, double(s) / segments, v, nr * c, ny, -nr * sn);
            }
        }
        int row = segments + 1;
        for (size_t i = 0; i + 1 < n; ++i)
            for (int s = 0; s < segments; ++s) {
                int p = base + 1 + int(i) * row + s, q = p + row;
                // Counter-clockwise seen from outside (profile running bottom to top).
                if (profile[2 * i] > 0) Triangle(p, p + 1, q + 1);
                if (profile[2 * i + 2] > 0) Triangle(p, q + 1, q);
            }
    }

    void Box(double hx, double hy, double hz) {
        struct SFace {
            double n[3], u[3], w[3];
        };
        const SFace sides[6] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
        const double h[3] = {hx, hy, hz};
        for (const SFace& f : sides) {
            int first = 0;
            const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k = 0; k < 4; ++k) {
                double p[3];
                for (int a = 0; a < 3; ++a)
                    p[a] = (f.n[a] + f.u[a] * corners[k][0] + f.w[a] * corners[k][1]) * h[a];
                int id = AddVertex(p[0], p[1], p[2], (corners[k][0] + 1) / 2, (corners[k][1] + 1) / 2, f.n[0],
                                   f.n[1], f.n[2]);
                if (k == 0) first = id;
            }
            Triangle(first, first + 1, first + 2);
            Triangle(first, first + 2, first + 3);
        }
    }

    std::string Obj(const std::string& library, const std::string& material) const {
        std::ostringstream o;
        o.precision(6);
        o << "# Vortizen mesh\nmtllib " << library << "\n";
        for (size_t i = 0; i < v.size(); i += 3) o << "v " << v[i] << " " << v[i + 1] << " " << v[i + 2] << "\n";
        for (size_t i = 0; i < vt.size(); i += 2) o << "vt " << vt[i] << " " << vt[i + 1] << " 0\n";
        for (size_t i = 0; i < vn.size(); i += 3)
            o << "vn " << vn[i] << " " << vn[i + 1] << " " << vn[i + 2] << "\n";
        o << "usemtl " << material << "\n";
        for (size_t i = 0; i < faces.size(); i += 3) {
            o << "f";
            for (int k = 0; k < 3; ++k) o << " " << faces[i + k] << "/" << faces[i + k] << "/" << faces[i + k];
            o << "\n";
        }
        return o.str();
    }
};

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::string FileName(const std::string& gamePath) {
    size_t slash = gamePath.find_last_of("\\/");
    return slash == std::string::npos ? gamePath : gamePath.substr(slash + 1);
}

// The diffuse map: u runs around the shape; its top row shows at the shape's top.
CCanvas Map(const CRecipe& r) {
    int w, h;
    r.Size("MapSize", w, h, 128, 128);
    float base[4], accent[4];
    r.Color("Color", base, 0xB0B8C8FF);
    r.Color("Accent", accent, 0x40E0FFFF);
    SRGBA c0 = FromArray(base), c1 = FromArray(accent);
    std::string kind = r.Str("Map", "Grid");
    uint32_t seed = uint32_t(r.Int("Seed", 1));
    CCanvas img(w, h);
    img.Fill([&](float x, float y) {
        float u = x / w, v = y / h;
        float grain = 0.85f + 0.3f * PeriodicFbm(u * 8, v * 8, 8, 3, 0.5f, seed);
        SRGBA c = Scale(c0, grain);
        if (kind == "Stripes") {
            // Bands along the profile, brighter at their middle.
            float band = std::fabs(std::fmod(v * r.Num("Bands", 6), 1.0f) - 0.5f) * 2;
            c = Mix(c, c1, SmoothStep(0.75f, 0.95f, 1 - band));
        } else if (kind == "Glow") {
            // A hot core fading to the base colour toward both ends.
            float core = 1 - std::fabs(v - float(r.Num("Core", 0.35))) * 2.5f;
            c = Mix(c, c1, SmoothStep(0.0f, 1.0f, core));
        } else if (kind == "Panel") {
            float ex = std::fmin(u, 1 - u), ey = std::fmin(v, 1 - v);
            float edge = 1 - SmoothStep(0.02f, 0.08f, std::fmin(ex, ey));
            c = Mix(c, c1, edge * 0.8f);
        } else {
            float gx = std::fabs(std::fmod(u * 8, 1.0f) - 0.5f), gy = std::fabs(std::fmod(v * 8, 1.0f) - 0.5f);
            float line = SmoothStep(0.42f, 0.5f, std::fmax(gx, gy));
            c = Mix(c, c1, line * 0.7f);
        }
        c.a = 1;
        return c;
    });
    return img;
}

void WriteMesh(const CRecipe& r, COutput& out, const SMeshBuilder& mesh) {
    std::string material = r.Str("Material", FileName(WithExtension(r.output, "")));
    std::string mtlPath = WithExtension(r.output, ".mtl");
    std::string mapPath = WithExtension(r.output, ".png");
    out.Write(r.output, Bytes(mesh.Obj(FileName(mtlPath), material)));
    std::ostringstream mtl;
    mtl << "newmtl " << material << "\nKa 1 1 1\nKd 1 1 1\nKs 0.5 0.5 0.5\nNs 32\nmap_Kd " << FileName(mapPath)
        << "\n";
    out.Write(mtlPath, Bytes(mtl.str()));
    out.Write(mapPath, Map(r).EncodePNG(true));
}

void Lathe(const CRecipe& r, COutput& out) {
    SMeshBuilder mesh;
    int segments = r.Int("Segments", 24);
    if (segments < 3 || segments > 256) r.Error("Segments must be 3 to 256");
    // Parts separated by ';', each a profile of radius, height pairs.
    std::string all = r.Str("Profile");
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(';', start);
        if (end == std::string::npos) end = all.size();
        CRecipe part = r;
        part.attrs["Profile"] = all.substr(start, end - start);
        std::vector<double> profile = part.Nums("Profile");
        if (profile.size() < 4 || profile.size() % 2) r.Error("Profile needs pairs of radius, height");
        mesh.Lathe(profile, segments);
        start = end + 1;
    }
    WriteMesh(r, out, mesh);
}

// A sphere of the radius: a lathe of a half circle.
void Sphere(const CRecipe& r, COutput& out) {
    double radius = r.Num("Radius", 1.0);
    int rings = r.Int("Rings", 16);
    if (rings < 2 || rings > 128) r.Error("Rings must be 2 to 128");
    std::vector<double> profile;
    for (int i = 0; i <= rings; ++i) {
        double a = -PI / 2 + PI * i / rings;
        profile.push_back(i == 0 || i == rings ? 0.0 : radius * std::cos(a));
        profile.push_back(radius * std::sin(a));
    }
    SMeshBuilder mesh;
    mesh.Lathe(profile, r.Int("Segments", 24));
    WriteMesh(r, out, mesh);
}

void Box(const CRecipe& r, COutput& out) {
    std::vector<double> half = r.Nums("Half");
    if (half.empty()) half = {1, 1, 1};
    if (half.size() != 3) r.Error("Half must be x,y,z");
    SMeshBuilder mesh;
    mesh.Box(half[0], half[1], half[2]);
    WriteMesh(r, out, mesh);
}

}  // namespace

ASSETGEN_GENERATOR("Mesh", "Lathe", Lathe);
ASSETGEN_GENERATOR("Mesh", "Sphere", Sphere);
ASSETGEN_GENERATOR("Mesh", "Box", Box);

}  // namespace assetgen
