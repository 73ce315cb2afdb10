// The effect format: what the parser accepts and reports, the compiled form's
// round trip and its checks, and parameter values held by an effect.
#include <gtest/gtest.h>

#include "platform/gfx/EffectFormat.h"
#include "platform/gfx/GfxEffect.h"

namespace {

// A valid source shared by three tests. It has an array, a sampler with a register, a helper in a
// code block and states given as names, as a boolean and as a hexadecimal number.
const char* kGood = R"(
uniform vec4 vecColor;
uniform mat4 matTransform[3];
uniform int nLights;
uniform sampler2D texMask : register(s1);
code { float Half(float x) { return x * 0.5; } }
vertex V { in vec4 inPosition; void main() { gl_Position = matTransform[2] * inPosition; } }
fragment F { void main() { FragColor = vecColor * Half(2.0); } }
technique Glow { pass P0 { VertexShader = V; PixelShader = F; AlphaBlendEnable = true; SrcBlend = SrcAlpha;
                           DestBlend = One; CullMode = None; AlphaRef = 0x10; } }
)";

TEST(EffectFormat, ParsesDeclarationsAndPassStates) {
    SEffectDesc d;
    std::string errors;
    ASSERT_TRUE(ParseEffectSource(kGood, "good.fx", false, d, errors)) << errors;
    // An array counts as one parameter, so the four uniform lines give four entries in the order
    // of the source: matTransform is entry 1 and texMask entry 3.
    ASSERT_EQ(d.params.size(), 4u);
    EXPECT_EQ(d.params[1].name, "matTransform");
    EXPECT_EQ(d.params[1].type, GFXU_MAT4);
    EXPECT_EQ(d.params[1].arraySize, 3u);
    // The stage is the number in the register: s1 gives 1.
    EXPECT_EQ(d.params[3].stage, 1);
    ASSERT_EQ(d.techniques.size(), 1u);
    const auto& states = d.techniques[0].passes[0].states;
    // Comparing whole vectors checks the order and the count as well as the values. The two shader
    // assignments of the pass are not among its states, and 0x10 arrives as 16.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{D3DRS_ALPHABLENDENABLE, 1},
                                                                 {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                                                                 {D3DRS_DESTBLEND, D3DBLEND_ONE},
                                                                 {D3DRS_CULLMODE, D3DCULL_NONE},
                                                                 {D3DRS_ALPHAREF, 16}};
    EXPECT_EQ(states, expected);
    // The sampler's register is not part of the GLSL.
    EXPECT_EQ(d.shaders[1].glsl.find("register"), std::string::npos);
}

TEST(EffectFormat, ReportsEachErrorWithItsLine) {
    struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"uniform float4 x;", "(1): error: unknown parameter type 'float4'"},
        {"uniform vec4 a;\nuniform vec4 a;", "(2): error: parameter 'a' declared twice"},
        {"uniform sampler2D t;", "needs one register(sN)"},
        {"vertex V { void main() { } }", "never writes gl_Position"},
        {"fragment F { void main() { FragColor = vec4(1.0); } }\ntechnique T { pass P { VertexShader = X; "
         "PixelShader = F; } }",
         "(2): error: shader 'X' is not declared"},
        {"vertex V { void main() { gl_Position = vec4(0.0); } }\nfragment F { void main() { FragColor = "
         "vec4(1.0); } }\n"
         "technique T { pass P { VertexShader = V; PixelShader = F; ZFunc = Sometimes; } }",
         "(3): error: bad value 'Sometimes' for ZFunc"},
        {"vertex V { void main() { gl_Position = vec4(0.0); } }\nfragment F { void main() { FragColor = "
         "vec4(1.0); } }\n"
         "technique T { pass P { VertexShader = V; PixelShader = F; Wobble = true; } }",
         "error: unknown state 'Wobble'"},
        {"vertex V { void main() { gl_Position = vec4(0.0); }", "block not closed"},
        {"", "no technique"},
    };
    for (auto& c : cases) {
        SEffectDesc d;
        std::string errors;
        EXPECT_FALSE(ParseEffectSource(c.source, "bad.fx", false, d, errors)) << c.source;
        // The message may stand anywhere in the text, so other errors reported for the same source
        // do not fail the case.
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        // Searching backwards from position 0 can match only at the start, so this requires the
        // report to begin with the file name.
        EXPECT_EQ(errors.rfind("bad.fx", 0), 0u) << errors;
    }
}

TEST(EffectFormat, CompiledFormRoundTripsAndRefusesDamagedFiles) {
    SEffectDesc d, back;
    std::string errors;
    ASSERT_TRUE(ParseEffectSource(kGood, "good.fx", true, d, errors));
    std::vector<uint8_t> bytes, again;
    WriteCompiledEffect(d, bytes);
    ASSERT_TRUE(ReadCompiledEffect(bytes.data(), bytes.size(), back, errors)) << errors;
    // The two descriptions are compared through their written form: a field lost or changed in
    // reading would make the second output differ from the first.
    WriteCompiledEffect(back, again);
    EXPECT_EQ(bytes, again);
    // Every cut of the file is refused, never read past.
    for (size_t n = 0; n < bytes.size(); n += 7) {
        std::string e;
        // The lengths start at 0 and grow by 7, so empty input is among them and the full length
        // is not.
        EXPECT_FALSE(ReadCompiledEffect(bytes.data(), n, back, e)) << n;
    }
    // The damage is done to a copy of full length, so this refusal comes from the changed first
    // byte and not from a missing end.
    std::vector<uint8_t> other = bytes;
    other[0] = 'X';
    std::string e;
    EXPECT_FALSE(ReadCompiledEffect(other.data(), other.size(), back, e));
    EXPECT_NE(e.find("not a compiled effect file"), std::string::npos);
}

// What the compiled form's reader refuses is refused when compiling, with the
// reason, so no compiled file is written that the game would call damaged; what
// it accepts at the very edge compiles and reads back.
TEST(EffectFormat, SourcesBeyondTheReadersLimitsAreRefused) {
    // Builds an effect that is valid apart from the one thing a case stretches: the parameter
    // name, the technique name or the number of passes.
    auto source = [](const std::string& param, const std::string& technique, int passes) {
        std::string s = "uniform vec4 " + param +
                        ";\n"
                        "vertex V { void main() { gl_Position = vec4(0.0); } }\n"
                        "fragment F { void main() { FragColor = vec4(1.0); } }\n"
                        "technique " +
                        technique + " {";
        // The passes are numbered from P0, so their names differ and a refusal cannot come from a
        // repeated name.
        for (int i = 0; i < passes; ++i)
            s += " pass P" + std::to_string(i) + " { VertexShader = V; PixelShader = F; }";
        return s + " }\n";
    };
    // The cases stand on both sides of a limit: a parameter name of 256 characters passes and one
    // of 257 does not, and 64 passes are accepted where 65 are refused.
    struct Case {
        std::string text;
        const char* error;  // null: compiles and reads back
    } const cases[] = {
        {source(std::string(256, 'a'), "T", 1), nullptr},
        {source(std::string(257, 'a'), "T", 1), "parameter name 'aaaa"},
        {source("p", std::string(300, 't'), 1), "technique name 'tttt"},
        {source("p", "T", 64), nullptr},
        {source("p", "T", 65), "technique 'T' has more than 64 passes"},
    };
    for (const Case& c : cases) {
        SEffectDesc d;
        std::string errors;
        const bool ok = ParseEffectSource(c.text, "limits.fx", false, d, errors);
        // A source that is accepted must also survive the reader; parsing alone would not show
        // that the two agree on the limit.
        if (!c.error) {
            ASSERT_TRUE(ok) << errors;
            std::vector<uint8_t> bytes;
            WriteCompiledEffect(d, bytes);
            SEffectDesc back;
            EXPECT_TRUE(ReadCompiledEffect(bytes.data(), bytes.size(), back, errors)) << errors;
        } else {
            EXPECT_FALSE(ok) << c.error;
            // These errors carry the file name but no line number. The expected text holds just
            // the first letters of the long names.
            EXPECT_NE(errors.find(std::string("limits.fx: error: ") + c.error), std::string::npos) << errors;
            // A refused source leaves no techniques behind in the description.
            EXPECT_TRUE(d.techniques.empty());
        }
    }
}

TEST(EffectParameters, NamesElementsAndConversionsAndUnchangedValuesAreNotResent) {
    // The recording device counts uniform uploads in its statistics, which the second half of the
    // test reads.
    IGfxDevice* device = CreateRecordingDevice(16, 16);
    SEffectDesc d;
    std::string errors;
    ASSERT_TRUE(ParseEffectSource(kGood, "good.fx", false, d, errors));
    CGfxEffect* e = nullptr;
    ASSERT_EQ(CGfxEffect::Create(device, d, &e, &errors), D3D_OK);
    // The 5, 6, 7 stand at indices 12 to 14, so reading 5 at v[12] shows that the whole matrix
    // went into the named element and that GetFloats starts at that element, not at the start of
    // the array.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    EXPECT_EQ(e->SetMatrix("matTransform[2]", m), D3D_OK);
    std::vector<float> v;
    ASSERT_TRUE(e->GetFloats("matTransform[2]", v));
    EXPECT_EQ(v[12], 5);
    // A negative result means no such parameter. The array has 3 elements, so [2] is the last, and
    // a parameter that is not an array takes no index, not even [0].
    EXPECT_LT(e->GetParameterByName("matTransform[3]"), 0);
    EXPECT_LT(e->GetParameterByName("vecColor[0]"), 0);
    EXPECT_EQ(e->SetFloat("fMissing", 1), D3DERR_INVALIDCALL);
    // A matrix does not fit a vec4 and is refused, while a float given to an int parameter is
    // converted.
    EXPECT_EQ(e->SetMatrix("vecColor", m), D3DERR_INVALIDCALL);
    EXPECT_EQ(e->SetFloat("nLights", 3.0f), D3D_OK);  // converted to the int
    ASSERT_TRUE(e->GetFloats("nLights", v));
    EXPECT_EQ(v[0], 3);

    uint32_t passes = 0;
    e->Begin(&passes, D3DXFX_DONOTSAVESTATE);
    EXPECT_EQ(passes, 1u);
    e->BeginPass(0);
    // Read after BeginPass, so uploads made when the pass starts are not counted below.
    uint64_t sent = device->GetStats().uniformUploads;
    const float color[4] = {1, 0, 0, 1};
    e->SetVector("vecColor", color);
    // Inside a pass, a changed parameter is handed to the device by CommitChanges, so each
    // SetVector is followed by one before the counter is read.
    e->CommitChanges();
    EXPECT_EQ(device->GetStats().uniformUploads, sent + 1);
    e->SetVector("vecColor", color);  // same value: nothing to send
    e->CommitChanges();
    EXPECT_EQ(device->GetStats().uniformUploads, sent + 1);
    e->EndPass();
    e->End();
    EXPECT_EQ(e->SetTechnique("Nope"), D3DERR_INVALIDCALL);
    // The effect was created on the device, so it is released first.
    e->Release();
    device->Release();
}

}  // namespace
