#pragma once
// The recipe interface of assetgen: what a generator receives and how it writes
// its files. See Main.cpp for how recipes and generators fit together.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

// One recipe element: <Kind Output="Folder\File.ext" Generator="Name" .../>.
// Every attribute is kept as text; the typed getters take a default for a
// missing attribute and fail the recipe (Error()) for a malformed one.
class CRecipe {
public:
    std::string kind;       // element name: Texture, Font, Sprite, Sound, Music, Movie, Mesh...
    std::string generator;  // the "Generator" attribute
    std::string output;     // the "Output" attribute, backslashes as in the game's data
    std::string file;       // recipe file it came from, for messages
    std::map<std::string, std::string> attrs;
    std::string text;  // the element's text, if any (e.g. a sprite file's body)

    bool Has(const char* name) const { return attrs.count(name) != 0; }
    std::string Str(const char* name, const std::string& def = "") const;
    int Int(const char* name, int def) const;
    double Num(const char* name, double def) const;
    // "W,H" or a single "N" for a square.
    void Size(const char* name, int& w, int& h, int defW, int defH) const;
    // Colour as "0xRRGGBBAA" or "r,g,b[,a]" in 0..1; components in 0..1.
    void Color(const char* name, float out[4], uint32_t def) const;
    std::vector<double> Nums(const char* name) const;

    // Throws the recipe error with the recipe's place in front.
    [[noreturn]] void Error(const std::string& what) const;
};

// Where a generator writes. Every file goes through Write so that the manifest
// lists it and unchanged bytes leave the file (and its time stamp) alone.
class COutput {
public:
    explicit COutput(std::string root) : m_root(std::move(root)) {}
    // Path as the game names it ("Fonts\Courier.png"); folders are made on demand.
    void Write(const std::string& gamePath, const std::vector<uint8_t>& bytes);
    // Counts a file an earlier run wrote, unchanged, as written by this one.
    void Keep(const std::string& gamePath);
    const std::vector<std::string>& Written() const { return m_written; }
    const std::string& Root() const { return m_root; }

private:
    std::string m_root;
    std::vector<std::string> m_written;
};

using GeneratorFn = void (*)(const CRecipe&, COutput&);

// Registers a generator for a recipe kind; done from a static object in each
// generator file (ASSETGEN_GENERATOR below), so a new file needs no other edit.
// A cached generator (ASSETGEN_CACHED_GENERATOR) names the source files, beside
// this one, that make it: its recipes are remade only when the recipe, one of
// those files or an input file the recipe names has changed, so slow
// generators (music, movies) do not run again when another recipe changes.
struct SRegistration {
    SRegistration(const char* kind, const char* name, GeneratorFn fn, const char* sources = nullptr);
};
GeneratorFn FindGenerator(const std::string& kind, const std::string& name);
// The source files of a cached generator, separated by spaces; null for others.
const char* GeneratorSources(const std::string& kind, const std::string& name);
std::vector<std::string> GeneratorNames();

#define ASSETGEN_CONCAT2(a, b) a##b
#define ASSETGEN_CONCAT(a, b) ASSETGEN_CONCAT2(a, b)
#define ASSETGEN_GENERATOR(kind, name, fn) \
    static const ::assetgen::SRegistration ASSETGEN_CONCAT(s_reg_, __LINE__)(kind, name, fn)
#define ASSETGEN_CACHED_GENERATOR(kind, name, fn, sources) \
    static const ::assetgen::SRegistration ASSETGEN_CONCAT(s_reg_, __LINE__)(kind, name, fn, sources)

// Output path with a changed extension: "Fonts\Courier" + ".png".
std::string WithExtension(const std::string& path, const char* ext);

}  // namespace assetgen
