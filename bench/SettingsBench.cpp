// The settings store at start-up and shut-down, and XML documents of a scene's
// size: how long the reads and the atomic writes take.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/XMLDocument.h"
#include "platform/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// A settings folder of its own (in the given parent) for the whole run.
struct BenchHome {
    explicit BenchHome(const char* parent) {
        std::string pattern = std::string(parent) + "/vortizen-bench-XXXXXX";
        root = mkdtemp(pattern.data());
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        fs::current_path(root);
    }
    ~BenchHome() { fs::remove_all(root); }
    fs::path root;
};

void WriteAll() {
    SaveEngineSettings();
    WriteProfileString("Vortizen.lvl", "StartLevel");
    SaveWindowRect(WindowRect);
}

// range(0): 1 on disk, 0 in memory; range(1): 1 as one batch (as the shut-down
// does), 0 one atomic write per value.
void BM_ShutDownWrites(benchmark::State& state) {
    BenchHome home(state.range(0) ? "/var/tmp" : "/dev/shm");
    for (auto _ : state) {
        if (state.range(1)) BeginSettingsBatch();
        WriteAll();
        if (state.range(1)) EndSettingsBatch();
    }
    state.SetLabel(std::string(state.range(0) ? "disk" : "memory") + (state.range(1) ? ", batch" : ""));
}
BENCHMARK(BM_ShutDownWrites)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_StartUpReads(benchmark::State& state) {
    BenchHome home("/dev/shm");
    WriteAll();
    for (auto _ : state) {
        LoadEngineSettings();
        LoadWindowRect(WindowRect);
    }
}
BENCHMARK(BM_StartUpReads)->Unit(benchmark::kMicrosecond);

// A document of n elements with a matrix, a colour and a name each.
void BM_XMLSaveLoadRead(benchmark::State& state) {
    BenchHome home("/dev/shm");
    CXMLDocument doc;
    XMLNode root = CXMLDocument::AddElement(doc.GetDocument(), "Scene", nullptr);
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.5f, 2.5f, -3.25f, 1};
    for (int i = 0; i < state.range(0); ++i) {
        XMLNode e = CXMLDocument::AddElement(root, "Model", nullptr);
        CXMLDocument::SetFloats(e, "Matrix", 16, m);
        CXMLDocument::SetAttribute(e, "Color", "0xFFB5BEFF");
        CXMLDocument::SetAttribute(e, "FileTitle", "Sphere.obj");
    }
    for (auto _ : state) {
        doc.Save("Scene.xml");
        CXMLDocument back;
        back.Load("Scene.xml");
        float sum = 0;
        XMLNode r = CXMLDocument::GetRootElement(back.GetDocument());
        for (XMLNode e = r.FirstChild(); e; e = e.NextSibling())
            sum += CXMLDocument::GetMatrix(e).m[3][0] + CXMLDocument::GetSColor(e, "Color", SColor{}).g;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_XMLSaveLoadRead)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
