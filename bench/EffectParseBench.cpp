// The effect parser on sources full of errors (duplicate techniques with unknown
// shaders), from 50 KB to 400 KB: the time per byte stays flat.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/gfx/EffectFormat.h"

namespace {

void BadSource(benchmark::State& state) {
    std::string text;
    for (int i = 0; text.size() < (size_t)state.range(0); ++i)
        text +=
            "technique T" + std::to_string(i % 500) + " { pass P { VertexShader = X; PixelShader = Y; } }\n";
    for (auto _ : state) {
        SEffectDesc desc;
        std::string errors;
        benchmark::DoNotOptimize(ParseEffectSource(text, "bad.fx", false, desc, errors));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BadSource)->RangeMultiplier(2)->Range(50 << 10, 400 << 10)->Unit(benchmark::kMillisecond);

}  // namespace
