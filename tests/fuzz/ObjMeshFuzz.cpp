// Reads arbitrary bytes as an OBJ mesh and as its MTL library, as the mesh loader
// does, and checks what the reader promises: every vertex lies inside the box it
// reports and within its radius.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/scene/Mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    ParseMtlText(text, size);
    SObjParse parse = ParseObjText(text, size);
    for (const SObjGroup& group : parse.groups) {
        for (const SMeshVertex& v : group.vertices) {
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) __builtin_trap();
            if (v.x < parse.boxMin.x || v.x > parse.boxMax.x || v.y < parse.boxMin.y || v.y > parse.boxMax.y ||
                v.z < parse.boxMin.z || v.z > parse.boxMax.z)
                __builtin_trap();
            if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) > parse.radius * 1.0001f + 1e-30f) __builtin_trap();
        }
    }
    return 0;
}
