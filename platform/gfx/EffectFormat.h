#pragma once
// The effect format: GLSL 3.30 code with parameter, shader, technique and pass
// blocks. A source (".fx") reads:
//
//   uniform vec4 fVertexData[6];              // a parameter: bool, int, ivec2..4,
//   uniform sampler2D texBase : register(s0); // float, vec2..4, mat3, mat4, arrays;
//                                             // samplers name their texture stage
//   code { ...GLSL shared by every shader... }
//   vertex QuadVS { in vec4 inPosition; ... void main() { gl_Position = ...; } }
//   fragment TexturedPS { ... void main() { FragColor = ...; } }
//   technique Default {
//       pass P0 { VertexShader = QuadVS; PixelShader = TexturedPS; ZEnable = false; }
//   }
//
// Vertex inputs are named inPosition, inNormal, inTexCoord, inColor, inTangent,
// inBlendWeight, inBlendIndices; fragment shaders write FragColor. Shaders work in
// Direct3D's conventions (clip z 0..1; a matrix parameter M applied as M * v is
// Direct3D's v * M); the assembled GLSL adapts them to OpenGL. Pass states use the
// effect state names (ZEnable, CullMode, SrcBlend = SrcAlpha, ...).
//
// The compiled form (".fxo") holds the parsed declarations and the assembled GLSL
// of each shader; ParseEffectSource checks syntax and declarations, and
// ReadCompiledEffect checks every count and length of a file it is given.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/GfxDevice.h"

struct SEffectParam {
    std::string name;
    EGfxUniformType type = GFXU_FLOAT;
    uint32_t arraySize = 0;  // 0: not an array
    int32_t stage = -1;      // samplers: the texture stage they read
};

// An assembled fragment shader tests alpha as Direct3D's alpha test does (the
// uniforms vz_AlphaFunc and vz_AlphaRef), unless this macro is defined after its
// #version line.
constexpr const char* kNoAlphaTestMacro = "VZ_NO_ALPHA_TEST";

struct SEffectShader {
    std::string name;
    bool fragment = false;
    std::string glsl;  // complete GLSL 3.30 source
};

struct SEffectPass {
    std::string name;
    uint32_t vertexShader = 0, fragmentShader = 0;      // indices into shaders
    std::vector<std::pair<uint32_t, uint32_t>> states;  // render state number, value
};

struct SEffectTechnique {
    std::string name;
    std::vector<SEffectPass> passes;
};

struct SEffectDesc {
    std::vector<SEffectParam> params;
    std::vector<SEffectShader> shaders;
    std::vector<SEffectTechnique> techniques;
};

// Components of one element of a parameter type (a mat4 has 16).
uint32_t EffectTypeComponents(EGfxUniformType type);
bool EffectTypeIsInt(EGfxUniformType type);

// Parses and checks a source. debug adds #line directives, so the driver's
// messages give the source's lines. Errors are lines of "file(line): error: text".
bool ParseEffectSource(const std::string& text, const char* fileName, bool debug, SEffectDesc& out,
                       std::string& errors);

void WriteCompiledEffect(const SEffectDesc& desc, std::vector<uint8_t>& out);
bool ReadCompiledEffect(const uint8_t* data, size_t size, SEffectDesc& out, std::string& errors);
