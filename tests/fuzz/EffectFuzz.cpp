// Arbitrary bytes as a compiled effect file and as an effect source: nothing may
// read outside the input, and what reads back must write back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/EffectFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SEffectDesc desc;
    std::string errors;
    if (ReadCompiledEffect(data, size, desc, errors)) {
        std::vector<uint8_t> again;
        WriteCompiledEffect(desc, again);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
    }
    SEffectDesc parsed;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (ParseEffectSource(text, "fuzz.fx", size % 2 == 0, parsed, errors)) {
        std::vector<uint8_t> compiled;
        WriteCompiledEffect(parsed, compiled);
        SEffectDesc back;
        if (!ReadCompiledEffect(compiled.data(), compiled.size(), back, errors)) __builtin_trap();
    }
    return 0;
}
