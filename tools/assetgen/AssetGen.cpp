/*
 * Holds the shared parts of asset generation: reading a recipe's attributes, writing results under
 * an output root, and looking up generators by kind and name. An absent attribute gives the
 * caller's default or an empty list, while malformed numbers, sizes and colours end in Error,
 * which throws. Generators enter one registry through SRegistration, and the lookups return the
 * first match or null, so registration has to come before lookup.
 */
#include "tools/assetgen/AssetGen.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace assetgen {

std::string CRecipe::Str(const char* name, const std::string& def) const {
    auto it = attrs.find(name);
    return it == attrs.end() ? def : it->second;
}

double CRecipe::Num(const char* name, double def) const {
    auto it = attrs.find(name);
    if (it == attrs.end()) return def;
    const char* s = it->second.c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    // The whole text must be used up: an empty value or "12px" is refused, not read as 0 or 12.
    if (end == s || *end) Error(std::string("attribute ") + name + " is not a number");
    return v;
}

int CRecipe::Int(const char* name, int def) const {
    double v = Num(name, def);
    // 2.5 truncates to 2 and so differs, while "4.0" passes as 4.
    if (v != double(int(v))) Error(std::string("attribute ") + name + " is not a whole number");
    return int(v);
}

std::vector<double> CRecipe::Nums(const char* name) const {
    std::vector<double> out;
    auto it = attrs.find(name);
    if (it == attrs.end()) return out;
    const char* s = it->second.c_str();
    while (*s) {
        char* end = nullptr;
        double v = std::strtod(s, &end);
        if (end == s) Error(std::string("attribute ") + name + " is not a list of numbers");
        out.push_back(v);
        s = end;
        while (*s == ' ') ++s;
        // Numbers need a comma between them, with spaces allowed around it: "1 , 2" gives 1 and 2,
        // "1 2" throws. A comma at the end adds no element.
        if (*s == ',')
            ++s;
        else if (*s)
            Error(std::string("attribute ") + name + " is not a list of numbers");
    }
    return out;
}

void CRecipe::Size(const char* name, int& w, int& h, int defW, int defH) const {
    w = defW, h = defH;
    if (!Has(name)) return;
    std::vector<double> v = Nums(name);
    // A single number means a square: "64" gives 64 by 64.
    if (v.size() == 1) v.push_back(v[0]);
    if (v.size() != 2 || v[0] < 1 || v[1] < 1 || v[0] > 8192 || v[1] > 8192)
        Error(std::string("attribute ") + name + " must be W,H or N, 1 to 8192");
    w = int(v[0]), h = int(v[1]);
}

void CRecipe::Color(const char* name, float out[4], uint32_t def) const {
    uint32_t c = def;
    auto it = attrs.find(name);
    if (it != attrs.end() && it->second.rfind("0x", 0) == 0) {
        char* end = nullptr;
        c = uint32_t(std::strtoul(it->second.c_str() + 2, &end, 16));
        // Ten characters are the prefix and eight digits, so the alpha byte cannot be left out.
        // 0xFF800040 gives 1.0, 0.502, 0 and 0.251.
        if (*end || it->second.size() != 10) Error(std::string("attribute ") + name + " must be 0xRRGGBBAA");
    } else if (it != attrs.end()) {
        std::vector<double> v = Nums(name);
        if (v.size() == 3) v.push_back(1.0);
        if (v.size() != 4) Error(std::string("attribute ") + name + " must be r,g,b[,a] or 0xRRGGBBAA");
        // List values are taken as they are, neither scaled nor clamped: full strength is 1, not
        // 255.
        for (int i = 0; i < 4; ++i) out[i] = float(v[i]);
        return;
    }
    out[0] = ((c >> 24) & 255) / 255.0f;
    out[1] = ((c >> 16) & 255) / 255.0f;
    out[2] = ((c >> 8) & 255) / 255.0f;
    out[3] = (c & 255) / 255.0f;
}

// Callers rely on this not returning, since they go on to use the value right after the check.
void CRecipe::Error(const std::string& what) const {
    throw std::runtime_error(file + ": " + kind + " \"" + output + "\": " + what);
}

std::string WithExtension(const std::string& path, const char* ext) {
    size_t slash = path.find_last_of("\\/");
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: with ".png", "v1.2/tile" becomes
    // "v1.2/tile.png" and "tile.bmp" becomes "tile.png".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot) + ext;
    return path + ext;
}

void COutput::Write(const std::string& gamePath, const std::vector<uint8_t>& bytes) {
    std::string rel = gamePath;
    for (char& c : rel)
        if (c == '\\') c = '/';
    fs::path p(rel);
    if (rel.empty() || p.is_absolute())
        throw std::runtime_error("output path \"" + gamePath + "\" must be relative");
    // Whole path parts are compared, so a name such as "a..b" is still allowed.
    for (const auto& part : p)
        if (part == "..") throw std::runtime_error("output path \"" + gamePath + "\" leaves the data folder");
    fs::path full = fs::path(m_root) / p;
    fs::create_directories(full.parent_path());
    std::ifstream in(full, std::ios::binary);
    if (in) {
        std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Equal contents leave the file and its modification time alone, but the path is still
        // recorded as written.
        if (old == bytes) {
            m_written.push_back(rel);
            return;
        }
    }
    in.close();
    std::ofstream o(full, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!o) throw std::runtime_error("cannot write " + full.string());
    m_written.push_back(rel);
}

void COutput::Keep(const std::string& gamePath) { m_written.push_back(gamePath); }

namespace {
struct SEntry {
    std::string kind, name;
    GeneratorFn fn;
    // Only the pointer is stored, so the text must outlive the registry, as a string literal does.
    const char* sources;
};
std::vector<SEntry>& Registry() {
    // Built on first use, so a registration made during static initialisation finds it ready
    // whatever order the source files are initialised in.
    static std::vector<SEntry> r;
    return r;
}
}  // namespace

SRegistration::SRegistration(const char* kind, const char* name, GeneratorFn fn, const char* sources) {
    Registry().push_back({kind, name, fn, sources});
}

const char* GeneratorSources(const std::string& kind, const std::string& name) {
    for (const auto& e : Registry())
        if (e.kind == kind && e.name == name) return e.sources;
    return nullptr;
}

GeneratorFn FindGenerator(const std::string& kind, const std::string& name) {
    for (const auto& e : Registry())
        if (e.kind == kind && e.name == name) return e.fn;
    return nullptr;
}

std::vector<std::string> GeneratorNames() {
    std::vector<std::string> out;
    for (const auto& e : Registry()) out.push_back(e.kind + "/" + e.name);
    return out;
}

}  // namespace assetgen
