// assetgen: makes the generated part of the game's data folder from recipes.
//
//   assetgen --recipes assets/recipes --out build/data [--manifest build/assetgen.manifest]
//            [--sources tools/assetgen]
//
// The build runs it on every build (target `assetgen_data`, a dependency of
// `data`); when nothing it reads has changed it stops at once ("up to date").
//
// Recipes. Every *.xml file under the recipes folder (sorted by path, read
// recursively) holds one root element whose child elements are recipes:
//
//   <Recipes>
//     <Texture Output="Textures\Noise.png" Generator="Noise" Size="256" Seed="7"/>
//     <Font Output="Fonts\Courier" Generator="BitmapFont" Face="/usr/share/..."/>
//   </Recipes>
//
// The element name is the kind (Texture, Font, Sprite, Sound, Music, Movie,
// Mesh, ...), "Generator" names the C++ function that makes it and "Output" is
// the file (or, for generators that write several, the stem) as the game names
// it, with backslashes. All other attributes are the generator's parameters,
// read through CRecipe's typed getters; the element's text is available too.
// Two recipes may not write the same file. Recipe files carry no comments.
//
// Adding things:
// - A new file of a known kind: add an element to a recipe file (or a new
//   recipe file of your own, e.g. assets/recipes/Sounds.xml, so that helpers
//   working in parallel do not edit the same file).
// - A new generator: add tools/assetgen/GenNAME.cpp (the folder is globbed)
//   with a function `void Fn(const CRecipe&, COutput&)` and register it with
//   ASSETGEN_GENERATOR("Kind", "Name", Fn). Write every file through
//   COutput::Write, never directly: it keeps the manifest, skips unchanged
//   bytes and removes files that no recipe makes any more. Shared helpers:
//   Canvas.h (pictures: shapes, gradients, noise, PNG; WritePicture, which also
//   makes the "Reduced" companion a texture recipe asks for), WithExtension.
// - Threads: recipes run on worker threads, several at once, so a generator
//   keeps no state between calls and shares nothing it writes (a static table
//   built once and only read is fine).
// - Determinism: the same recipes must give the same bytes on every machine.
//   Use no clock, no random generator and no unordered iteration; noise comes
//   from the lattice Hash in Canvas.h. Inputs outside the recipes (a font face,
//   a source file) are named by attribute: any attribute naming an existing
//   file (absolute, or relative to the recipe's folder) counts as an input
//   for the up-to-date check.
// - Slow generators (music, movies) register with ASSETGEN_CACHED_GENERATOR and
//   the source files that make them. Each of their recipes keeps a key (the
//   recipe, those sources as found under --sources, the input files it names)
//   in the cache folder beside the manifest, and runs again only when its key
//   changes or a file it wrote is gone. Without --sources they always run.
// - Errors: call recipe.Error("...") (it names the recipe file and output);
//   assetgen then stops with exit code 1 and the build fails.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "tools/assetgen/AssetGen.h"

namespace fs = std::filesystem;

namespace {

uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

struct SManifest {
    std::string key;
    std::vector<std::string> files;
};

// The key of one recipe of a cached generator: the recipe itself, the
// generator's source files and every input file the recipe names. Empty when a
// source file cannot be read (the recipe then always runs).
std::string RecipeKey(const assetgen::CRecipe& r, const fs::path& sources, const char* files) {
    if (sources.empty() || !files) return "";
    uint64_t key = 14695981039346656037ull;
    auto add = [&](const std::string& s) {
        key = Fnv(key, s.data(), s.size());
        key = Fnv(key, "\0", 1);
    };
    add(r.kind);
    add(r.output);
    add(r.text);
    std::string bytes;
    for (const auto& [name, value] : r.attrs) {
        add(name);
        add(value);
        if (value.empty() || value.size() > 4096) continue;
        fs::path p = fs::path(value).is_absolute() ? fs::path(value) : fs::path(r.file).parent_path() / value;
        std::error_code ec;
        if (fs::is_regular_file(p, ec) && ReadFile(p, bytes)) add(bytes);
    }
    std::string list = files;
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find(' ', at);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(at, end - at);
        at = end + 1;
        if (name.empty()) continue;
        if (!ReadFile(sources / name, bytes)) return "";
        add(name);
        add(bytes);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(key));
    return text;
}

SManifest ReadManifest(const fs::path& path) {
    SManifest m;
    std::ifstream in(path);
    std::string line;
    if (std::getline(in, line)) m.key = line;
    while (std::getline(in, line))
        if (!line.empty()) m.files.push_back(line);
    return m;
}

std::vector<assetgen::CRecipe> ParseRecipes(const fs::path& file, const std::string& bytes) {
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(bytes.data(), bytes.size());
    if (!res)
        throw std::runtime_error(file.string() + ": " + res.description() + " at byte " +
                                 std::to_string(res.offset));
    std::vector<assetgen::CRecipe> out;
    for (pugi::xml_node n : doc.document_element().children()) {
        if (n.type() != pugi::node_element) continue;
        assetgen::CRecipe r;
        r.kind = n.name();
        r.file = file.string();
        for (pugi::xml_attribute a : n.attributes()) r.attrs[a.name()] = a.value();
        r.generator = r.Str("Generator");
        r.output = r.Str("Output");
        r.text = n.text().get();
        if (r.generator.empty() || r.output.empty()) r.Error("needs Generator and Output");
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path recipes, out, manifestPath, sources;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--recipes")
            recipes = argv[i + 1];
        else if (opt == "--out")
            out = argv[i + 1];
        else if (opt == "--manifest")
            manifestPath = argv[i + 1];
        else if (opt == "--sources")
            sources = argv[i + 1];
    }
    if (recipes.empty() || out.empty()) {
        std::fprintf(stderr, "usage: assetgen --recipes DIR --out DIR [--manifest FILE]\n");
        return 2;
    }
    if (manifestPath.empty()) manifestPath = out / ".assetgen-manifest";

    try {
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(recipes))
            if (e.is_regular_file() && e.path().extension() == ".xml") files.push_back(e.path());
        std::sort(files.begin(), files.end());

        // The up-to-date key: this program, the recipes and every file they name.
        uint64_t key = 14695981039346656037ull;
        std::string bytes;
        if (ReadFile("/proc/self/exe", bytes)) key = Fnv(key, bytes.data(), bytes.size());
        std::vector<assetgen::CRecipe> all;
        for (const fs::path& f : files) {
            if (!ReadFile(f, bytes)) throw std::runtime_error("cannot read " + f.string());
            std::string rel = fs::relative(f, recipes).string();
            key = Fnv(key, rel.data(), rel.size());
            key = Fnv(key, bytes.data(), bytes.size());
            for (auto& r : ParseRecipes(f, bytes)) all.push_back(std::move(r));
        }
        for (const auto& r : all)
            for (const auto& [name, value] : r.attrs) {
                if (value.empty() || value.size() > 4096) continue;
                fs::path p =
                    fs::path(value).is_absolute() ? fs::path(value) : fs::path(r.file).parent_path() / value;
                std::error_code ec;
                if (fs::is_regular_file(p, ec) && ReadFile(p, bytes))
                    key = Fnv(key, bytes.data(), bytes.size());
            }
        char keyText[32];
        std::snprintf(keyText, sizeof keyText, "%016llx", static_cast<unsigned long long>(key));

        SManifest old = ReadManifest(manifestPath);
        bool complete = old.key == keyText;
        for (const auto& f : old.files)
            if (!fs::exists(out / f)) complete = false;
        if (complete) {
            std::printf("assetgen: up to date (%zu files)\n", old.files.size());
            return 0;
        }

        assetgen::COutput output(out.string());
        std::set<std::string> outputs;
        const fs::path cacheDir = fs::absolute(manifestPath).parent_path() / "assetgen-cache";
        size_t kept = 0;
        // Every recipe that must run goes to the worker threads, each with an output
        // of its own (generators are pure functions of their recipe); the slow,
        // cached ones first, so they start at once.
        struct STask {
            const assetgen::CRecipe* recipe;
            assetgen::GeneratorFn fn;
            std::string key;
            fs::path entry;
            assetgen::COutput output;
            std::string error;
        };
        std::vector<std::unique_ptr<STask>> tasks, quick;
        for (const auto& r : all) {
            if (!outputs.insert(r.output).second) r.Error("another recipe has the same Output");
            assetgen::GeneratorFn fn = assetgen::FindGenerator(r.kind, r.generator);
            if (!fn) r.Error("no generator " + r.kind + " \"" + r.generator + "\"");
            std::string recipeKey = RecipeKey(r, sources, assetgen::GeneratorSources(r.kind, r.generator));
            if (recipeKey.empty()) {
                quick.push_back(std::unique_ptr<STask>(new STask{&r, fn, "", {}, assetgen::COutput(out.string()), ""}));
                continue;
            }
            char name[32];
            std::snprintf(name, sizeof name, "%016llx",
                          static_cast<unsigned long long>(Fnv(14695981039346656037ull, r.output.data(), r.output.size())));
            const fs::path entry = cacheDir / name;
            SManifest cached = ReadManifest(entry);
            bool fresh = cached.key == recipeKey && !cached.files.empty();
            for (const auto& f : cached.files)
                if (!fs::exists(out / f)) fresh = false;
            if (fresh) {
                for (const auto& f : cached.files) output.Keep(f);
                ++kept;
                continue;
            }
            tasks.push_back(std::unique_ptr<STask>(new STask{&r, fn, std::move(recipeKey), entry, assetgen::COutput(out.string()), ""}));
        }
        for (auto& t : quick) tasks.push_back(std::move(t));
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t i; (i = next++) < tasks.size();) {
                STask& t = *tasks[i];
                try {
                    t.fn(*t.recipe, t.output);
                } catch (const std::exception& e) {
                    t.error = e.what();
                }
            }
        };
        std::vector<std::thread> workers;
        const size_t threads = std::min<size_t>(tasks.size(), std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
        for (size_t i = 0; i < threads; ++i) workers.emplace_back(work);
        for (std::thread& w : workers) w.join();
        for (const auto& t : tasks) {
            if (!t->error.empty()) throw std::runtime_error(t->error);
            if (t->key.empty()) {
                for (const auto& f : t->output.Written()) output.Keep(f);
                continue;
            }
            fs::create_directories(cacheDir);
            std::ofstream e(t->entry, std::ios::trunc);
            e << t->key << "\n";
            for (const auto& f : t->output.Written()) {
                e << f << "\n";
                output.Keep(f);
            }
        }

        // Files that no recipe makes any more leave the data folder.
        std::set<std::string> now(output.Written().begin(), output.Written().end());
        for (const auto& f : old.files)
            if (!now.count(f)) {
                std::error_code ec;
                fs::remove(out / f, ec);
            }
        fs::create_directories(fs::absolute(manifestPath).parent_path());
        std::ofstream m(manifestPath, std::ios::trunc);
        m << keyText << "\n";
        for (const auto& f : now) m << f << "\n";
        if (!m) throw std::runtime_error("cannot write " + manifestPath.string());
        std::printf("assetgen: %zu recipes (%zu kept from the cache), %zu files\n", all.size(), kept, now.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
