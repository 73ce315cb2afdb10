// The graphics device on OpenGL 3.3 core through SDL2 and libepoxy.
//
// Sections: context and window; back buffer and present (the window itself, or a
// texture blitted through the gamma ramp; pacing); render states; draw
// preparation (targets, textures, vertex layout); resources; read-back.
//
// Direct3D's conventions hold above this file. Vertex shaders are wrapped so that
// clip z 0..1 becomes OpenGL's -1..1 and, for texture targets, clip y is negated:
// every texture then stores row 0 at the top, so texture coordinates and read-back
// use Direct3D's top-left pixel coordinates unchanged; the flip mirrors winding, so
// counter-clockwise culling is OpenGL's back-face culling.
//
// The back buffer is the window's own framebuffer while the gamma ramp is linear
// (always in a window): frames are drawn straight into it, unflipped, with
// viewports and scissors turned to OpenGL's bottom-up rows and the front face
// turned with them, and present is one swap. With a ramp that changes colours the
// back buffer is a texture, and present blits it through the ramp.
#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/SDLHintsPrivate.h"
#include "platform/WindowPrivate.h"
#include "platform/gfx/EffectFormat.h"
#include "platform/gfx/GfxGLPrivate.h"

using namespace gfxgl;

// One set of hooks, made at the first call and handed out by reference, so a test changes it in
// place. The device reads it again in TestCooperativeLevel, Reset, GetDeviceCaps and at creation,
// so a change takes effect at the next such call.
SGfxTestHooks& GfxTestHooks() {
    static SGfxTestHooks hooks;
    return hooks;
}

namespace {

// Set once SDL_InitSubSystem has succeeded, so a failed start is tried again by the next caller.
bool g_videoStarted = false;

// The hints go first because SDL reads video hints while the subsystem starts. Later calls return
// at once, which lets GfxInitialise, CreateGfxDevice and CreateGfxWindow each call it without an
// agreed order.
bool StartVideo() {
    if (g_videoStarted) return true;
    SetSDLHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    g_videoStarted = true;
    return true;
}

// SDL keeps these attributes for windows and contexts made afterwards. The pixel format is picked
// with the window, so CreateGfxWindow calls this before SDL_CreateWindow, and CreateGfxDevice
// calls it again before it makes the context.
void SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The window's framebuffer is the back buffer (see above), with its depth-stencil.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // SDL takes the sizes as minimums. They match the GL_DEPTH24_STENCIL8 of
    // CreateDepthStencilSurface, and the depth bias scale in ApplyRenderState counts on 24 bits of
    // depth.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

// GL_ZERO is 0, the same number the function returns for an unknown factor. A caller that must
// tell the two apart tests for D3DBLEND_ZERO itself, as ValidRenderState does.
GLenum BlendFactor(uint32_t v) {
    switch (v) {
        case D3DBLEND_ZERO:
            return GL_ZERO;
        case D3DBLEND_ONE:
            return GL_ONE;
        case D3DBLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA:
            return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT:
            return GL_SRC_ALPHA_SATURATE;
        case D3DBLEND_BLENDFACTOR:
            return GL_CONSTANT_COLOR;
        case D3DBLEND_INVBLENDFACTOR:
            return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    return 0;
}
// None of OpenGL's blend equations is 0, so 0 marks an unknown operation and ValidRenderState can
// refuse it by that.
GLenum BlendOp(uint32_t v) {
    switch (v) {
        case D3DBLENDOP_ADD:
            return GL_FUNC_ADD;
        case D3DBLENDOP_SUBTRACT:
            return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT:
            return GL_FUNC_REVERSE_SUBTRACT;
        case D3DBLENDOP_MIN:
            return GL_MIN;
        case D3DBLENDOP_MAX:
            return GL_MAX;
    }
    return 0;
}
// Both APIs number the eight comparisons in a row, Direct3D from 1 and OpenGL from GL_NEVER
// (0x200). D3DCMP_LESSEQUAL is 4, so it becomes GL_NEVER + 3, which is GL_LEQUAL. A result of 0
// means the value was out of range.
GLenum CompareFunc(uint32_t v) {
    if (v < D3DCMP_NEVER || v > D3DCMP_ALWAYS) return 0;
    return GL_NEVER + (v - D3DCMP_NEVER);  // same order in both APIs
}
// The table is indexed by the Direct3D operation less 1. OpenGL's GL_INCR and GL_DECR stop at the
// ends of the range, so they stand for the saturating operations 4 and 5, and the wrapping pair
// stands for 7 and 8.
GLenum StencilOp(uint32_t v) {
    static const GLenum ops[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                 GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return (v >= 1 && v <= 8) ? ops[v - 1] : 0;
}
// No OpenGL wrap mode is 0, so 0 marks an unknown address mode, and SetSamplerState refuses the
// value by it.
GLint AddressMode(uint32_t v) {
    switch (v) {
        case D3DTADDRESS_WRAP:
            return GL_REPEAT;
        case D3DTADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP:
            return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER:
            return GL_CLAMP_TO_BORDER;
        case D3DTADDRESS_MIRRORONCE:
            return GL_MIRRORED_REPEAT;
    }
    return 0;
}

// Direct3D passes float states as the bits of the float in a 32-bit number: 0x3F800000 is 1.0,
// where a plain conversion would give 1065353216. Copying the bytes keeps the bits without
// breaking the aliasing rules.
float BitsFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// One triangle that covers the whole target, made from gl_VertexID without a vertex buffer.
// Vertices 0, 1 and 2 get p = (0,0), (2,0) and (0,2), hence the positions (-1,-1), (3,-1) and
// (-1,3). Inside the visible square uv then runs from 0 to 1.
const char* kBlitVS =
    "#version 330 core\n"
    "out vec2 uv;\n"
    "void main() {\n"
    "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
    "  uv = p;\n"
    "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";
// The back buffer holds row 0 at the top; the window's row 0 is at the bottom.
const char* kBlitFS =
    "#version 330 core\n"
    "in vec2 uv;\n"
    "out vec4 color;\n"
    "uniform sampler2D image;\n"
    "uniform sampler2D ramp;\n"
    "uniform int useRamp;\n"
    "void main() {\n"
    "  vec3 c = texture(image, vec2(uv.x, 1.0 - uv.y)).rgb;\n"
    "  if (useRamp != 0) {\n"
    "    vec3 i = (floor(clamp(c, 0.0, 1.0) * 255.0 + 0.5) + 0.5) / 256.0;\n"
    "    c = vec3(texture(ramp, vec2(i.r, 0.5)).r, texture(ramp, vec2(i.g, 0.5)).g, texture(ramp, vec2(i.b, "
    "0.5)).b);\n"
    "  }\n"
    "  color = vec4(c, 1.0);\n"
    "}\n";

// Returns the shader's name, or 0 after a failure, when the shader is already deleted and the
// driver's log has been appended to errors. The caller owns a shader it gets and deletes it after
// linking.
GLuint CompileShader(GLenum kind, const char* const* sources, int count, std::string* errors) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, count, sources, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // OpenGL's length counts the ending zero byte, which the c_str() below cuts off again. At
        // least one byte is kept, so the buffer is usable when the driver reports an empty log.
        std::string log(len > 0 ? len : 1, '\0');
        glGetShaderInfoLog(s, (GLsizei)log.size(), nullptr, log.data());
        if (errors)
            *errors += (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
                       std::string(log.c_str());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Links two compiled shaders and returns the program, or 0 with the log appended to errors. With
// bindAttributes the vertex inputs get fixed locations from their Direct3D usage. PrepareLayout
// can then work out a location from the vertex declaration alone, and one layout serves different
// programs.
GLuint LinkProgram(GLuint vs, GLuint fs, std::string* errors, bool bindAttributes) {
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    if (bindAttributes) {
        static const struct {
            const char* name;
            uint8_t usage, index;
        } names[] = {{"inPosition", D3DDECLUSAGE_POSITION, 0},
                     {"inBlendWeight", D3DDECLUSAGE_BLENDWEIGHT, 0},
                     {"inBlendIndices", D3DDECLUSAGE_BLENDINDICES, 0},
                     {"inNormal", D3DDECLUSAGE_NORMAL, 0},
                     {"inPointSize", D3DDECLUSAGE_PSIZE, 0},
                     {"inTexCoord", D3DDECLUSAGE_TEXCOORD, 0},
                     {"inTexCoord1", D3DDECLUSAGE_TEXCOORD, 1},
                     {"inTexCoord2", D3DDECLUSAGE_TEXCOORD, 2},
                     {"inTexCoord3", D3DDECLUSAGE_TEXCOORD, 3},
                     {"inTangent", D3DDECLUSAGE_TANGENT, 0},
                     {"inBinormal", D3DDECLUSAGE_BINORMAL, 0},
                     {"inColor", D3DDECLUSAGE_COLOR, 0},
                     {"inColor1", D3DDECLUSAGE_COLOR, 1}};
        // Locations take effect at the next link, so this stands before glLinkProgram. Names the
        // shader does not have do no harm: OpenGL ignores them.
        for (auto& n : names) glBindAttribLocation(p, (GLuint)AttributeLocation(n.usage, n.index), n.name);
    }
    glLinkProgram(p);
    // A shader marked for deletion lives on while it is attached. Detaching here lets the callers'
    // glDeleteShader free it at once.
    glDetachShader(p, vs);
    glDetachShader(p, fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string log(len > 0 ? len : 1, '\0');
        glGetProgramInfoLog(p, (GLsizei)log.size(), nullptr, log.data());
        if (errors) *errors += "link: " + std::string(log.c_str());
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Compiles and links a program's two texts into `out`; false (errors appended)
// when either fails.
bool LinkTexts(const std::string& vsText, const std::string& fsText, SLinkedProgram& out, std::string* errors) {
    const char* vsrc = vsText.c_str();
    const char* fsrc = fsText.c_str();
    GLuint vs = CompileShader(GL_VERTEX_SHADER, &vsrc, 1, errors);
    // The fragment shader is not compiled once the vertex shader has failed, so errors then holds
    // the vertex log alone.
    GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, &fsrc, 1, errors) : 0;
    GLuint p = (vs && fs) ? LinkProgram(vs, fs, errors, true) : 0;
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!p) return false;
    // Reached after a successful link, so a failure leaves out as it was. TestedProgram counts on
    // this: m_tested.name stays 0 when its link fails. The fresh value also drops uniform values
    // cached for an earlier program.
    out = SLinkedProgram{};
    out.name = p;
    // A location is -1 when the linked text has no such active uniform. PrepareDraw tests the two
    // alpha locations for that before it sets them.
    out.alphaFuncLoc = glGetUniformLocation(p, "vz_AlphaFunc");
    out.alphaRefLoc = glGetUniformLocation(p, "vz_AlphaRef");
    out.toWindowLoc = glGetUniformLocation(p, "vz_ToWindow");
    return true;
}

// The fragment text with its alpha test compiled out (the macro defined after
// its #version line); empty when it has no test to compile out.
std::string WithoutAlphaTest(const std::string& fsText) {
    const size_t line = fsText.find('\n');
    if (fsText.rfind("#version ", 0) != 0 || line == std::string::npos ||
        fsText.find(std::string("#ifndef ") + kNoAlphaTestMacro + "\n") == std::string::npos)
        return {};
    // GLSL wants #version ahead of everything else but comments and blank space, so the macro goes
    // in as the second line: "#version 330 core", then "#define VZ_NO_ALPHA_TEST", then the rest
    // unchanged.
    return fsText.substr(0, line + 1) + "#define " + kNoAlphaTestMacro + "\n" + fsText.substr(line + 1);
}

// Direct3D's alpha test with this function and reference keeps every fragment
// (the shader's alpha is a whole number 0..255).
bool AlphaTestKeepsAll(int func, float ref) {
    // GREATEREQUAL with reference 0 and LESSEQUAL with 255 pass the whole range 0..255. GREATER
    // with 0 is left out because it drops alpha 0, and LESS with 255 because it drops alpha 255.
    // PrepareDraw uses the answer to choose the cheaper program without a test.
    return func == D3DCMP_ALWAYS || (func == D3DCMP_GREATEREQUAL && ref <= 0) ||
           (func == D3DCMP_LESSEQUAL && ref >= 255) || ((func == D3DCMP_LESS || func == D3DCMP_NOTEQUAL) && ref > 255);
}

// Sets n elements at a location of the program that is bound now, so the right program has to be
// bound first. data is read as 32-bit ints for bool, int and sampler types and as tightly packed
// floats for the others: 9 for each mat3, 16 for each mat4.
void UploadUniform(GLint location, EGfxUniformType type, GLsizei n, const void* data) {
    auto* f = static_cast<const float*>(data);
    auto* i = static_cast<const GLint*>(data);
    switch (type) {
        case GFXU_BOOL:
        case GFXU_INT:
        case GFXU_SAMPLER2D:
            glUniform1iv(location, n, i);
            break;
        case GFXU_IVEC2:
            glUniform2iv(location, n, i);
            break;
        case GFXU_IVEC3:
            glUniform3iv(location, n, i);
            break;
        case GFXU_IVEC4:
            glUniform4iv(location, n, i);
            break;
        case GFXU_FLOAT:
            glUniform1fv(location, n, f);
            break;
        case GFXU_VEC2:
            glUniform2fv(location, n, f);
            break;
        case GFXU_VEC3:
            glUniform3fv(location, n, f);
            break;
        case GFXU_VEC4:
            glUniform4fv(location, n, f);
            break;
        case GFXU_MAT3:
            glUniformMatrix3fv(location, n, GL_FALSE, f);
            break;
        // Row-major rows become GLSL columns: shaders write M * v for Direct3D's v * M.
        case GFXU_MAT4:
            glUniformMatrix4fv(location, n, GL_FALSE, f);
            break;
    }
}

// Sets a uniform of the bound program at `to` to the value of `from` in program
// `source`, both of the GLSL type `type` (one element).
void CopyUniformValue(GLuint source, GLint from, GLint to, GLenum type) {
    // Pairs an OpenGL type with the type UploadUniform takes and with the getter that reads it.
    // Booleans and samplers go through the int path, since OpenGL takes them as ints.
    struct SKind {
        GLenum gl;
        EGfxUniformType type;
        bool integer;
    };
    static const SKind kKinds[] = {
        {GL_FLOAT, GFXU_FLOAT, false},      {GL_FLOAT_VEC2, GFXU_VEC2, false}, {GL_FLOAT_VEC3, GFXU_VEC3, false},
        {GL_FLOAT_VEC4, GFXU_VEC4, false},  {GL_FLOAT_MAT3, GFXU_MAT3, false}, {GL_FLOAT_MAT4, GFXU_MAT4, false},
        {GL_INT, GFXU_INT, true},           {GL_BOOL, GFXU_INT, true},         {GL_SAMPLER_2D, GFXU_INT, true},
        {GL_INT_VEC2, GFXU_IVEC2, true},    {GL_INT_VEC3, GFXU_IVEC3, true},   {GL_INT_VEC4, GFXU_IVEC4, true},
        {GL_BOOL_VEC2, GFXU_IVEC2, true},   {GL_BOOL_VEC3, GFXU_IVEC3, true},  {GL_BOOL_VEC4, GFXU_IVEC4, true},
    };
    // A type that is not in the table is passed over, and the uniform in the target program keeps
    // the value it has.
    for (const SKind& k : kKinds) {
        if (k.gl != type) continue;
        // Sixteen numbers hold the largest listed type, a mat4. The union lets one buffer serve
        // both getters.
        union {
            GLfloat f[16];
            GLint i[16];
        } value{};
        if (k.integer)
            glGetUniformiv(source, from, value.i);
        else
            glGetUniformfv(source, from, value.f);
        // Read as OpenGL holds them (matrices column by column), as the upload takes them.
        UploadUniform(to, k.type, 1, &value);
        return;
    }
}

// Default values of every render state Direct3D documents a default for.
void DefaultRenderStates(uint32_t* rs) {
    // States not named below start at 0. That leaves blending, the alpha, scissor and stencil
    // tests off, and gives both depth biases the bits of 0.0.
    std::memset(rs, 0, sizeof(uint32_t) * D3DRS_COUNT);
    rs[D3DRS_ZENABLE] = D3DZB_TRUE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_LASTPIXEL] = 1;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = 1;
    rs[D3DRS_LIGHTING] = 1;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
}

// Is the value one the state accepts? Refused values are not stored.
bool ValidRenderState(uint32_t state, uint32_t v) {
    // Enumerated states are held to the values this backend can translate. SetRenderState calls it
    // before storing, so the translations in ApplyRenderState get values that passed here.
    switch (state) {
        case D3DRS_ZENABLE:
            return v <= 2;
        case D3DRS_FILLMODE:
            return v >= 1 && v <= 3;
        case D3DRS_SHADEMODE:
            return v >= 1 && v <= 3;
        case D3DRS_CULLMODE:
            return v >= 1 && v <= 3;
        case D3DRS_SRCBLEND:
        case D3DRS_DESTBLEND:
        case D3DRS_SRCBLENDALPHA:
        case D3DRS_DESTBLENDALPHA:
            // Mended: D3DBLEND_ZERO is OpenGL's GL_ZERO, which is 0 too.
            return v == D3DBLEND_ZERO || BlendFactor(v) != 0;
        case D3DRS_BLENDOP:
        case D3DRS_BLENDOPALPHA:
            return BlendOp(v) != 0;
        case D3DRS_ZFUNC:
        case D3DRS_ALPHAFUNC:
        case D3DRS_STENCILFUNC:
            return CompareFunc(v) != 0;
        case D3DRS_STENCILFAIL:
        case D3DRS_STENCILZFAIL:
        case D3DRS_STENCILPASS:
            return StencilOp(v) != 0;
        // PrepareDraw hands the reference to the shader on the scale 0..255, so a larger value
        // would have no meaning there.
        case D3DRS_ALPHAREF:
            return v <= 255;
    }
    // Switches, masks and plain numbers take any value, as long as the state's number lies inside
    // the arrays.
    return state < D3DRS_COUNT;
}

}  // namespace

// ===================================================================================
class CGLDevice final : public IGfxDevice {
public:
    CGLDevice(SDL_Window* window, SDL_GLContext context, const D3DPRESENT_PARAMETERS& params);
    ~CGLDevice() override;
    // Makes the OpenGL objects and the back buffer, and sets the default states. CreateGfxDevice
    // calls it once with the context current, before anything else is called. After false the
    // device is fit only for release.
    bool Init();

    HRESULT TestCooperativeLevel() override { return GfxTestHooks().cooperativeLevel; }
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present() override;
    HRESULT BeginScene() override { return D3D_OK; }
    HRESULT EndScene() override { return D3D_OK; }
    void GetDeviceCaps(D3DCAPS9* caps) const override;
    void GetBackBufferDesc(D3DSURFACE_DESC* desc) const override { m_backBuffer->GetDesc(desc); }
    HRESULT Clear(uint32_t count, const RECT* rects, uint32_t flags, D3DCOLOR color, float z,
                  uint32_t stencil) override;

    HRESULT SetRenderState(uint32_t state, uint32_t value) override;
    // Gives the state as it was set, even when the change still waits for FlushRenderStates.
    uint32_t GetRenderState(uint32_t state) const override { return state < D3DRS_COUNT ? m_rs[state] : 0; }
    HRESULT SetSamplerState(uint32_t stage, uint32_t type, uint32_t value) override;
    uint32_t GetSamplerState(uint32_t stage, uint32_t type) const override {
        return (stage < 8 && type < D3DSAMP_COUNT) ? m_samp[stage][type] : 0;
    }
    HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override {
        if (stage >= 8 || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
        m_tss[stage][type] = value;
        return D3D_OK;
    }
    uint32_t GetTextureStageState(uint32_t stage, uint32_t type) const override {
        return (stage < 8 && type < D3DTSS_COUNT) ? m_tss[stage][type] : 0;
    }
    // Copies the 64 bytes of a 4x4 matrix under the state's number, so the caller's array need not
    // live on. The matrix is kept for GetTransform; nothing in the device's draw path reads it.
    HRESULT SetTransform(uint32_t state, const float* m) override {
        if (!m) return D3DERR_INVALIDCALL;
        std::memcpy(m_transforms[state].data(), m, 64);
        return D3D_OK;
    }
    // A transform that has not been set reads as the identity, Direct3D's default, without adding
    // an entry to the map.
    HRESULT GetTransform(uint32_t state, float* m) const override {
        auto it = m_transforms.find(state);
        static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(m, it == m_transforms.end() ? identity : it->second.data(), 64);
        return D3D_OK;
    }

    HRESULT SetTexture(uint32_t stage, IGfxTexture* texture) override;
    IGfxTexture* GetTexture(uint32_t stage) const override { return stage < 8 ? m_textures[stage] : nullptr; }
    HRESULT SetStreamSource(uint32_t stream, IGfxVertexBuffer* buffer, uint32_t offset,
                            uint32_t stride) override;
    HRESULT SetIndices(IGfxIndexBuffer* buffer) override;
    HRESULT SetVertexDeclaration(IGfxVertexDeclaration* decl) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t count) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex,
                                 uint32_t numVertices, uint32_t startIndex, uint32_t count) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t count, const void* vertices,
                            uint32_t stride) override;

    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                          D3DPOOL pool, IGfxTexture** texture) override;
    HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                               IGfxVertexBuffer** buffer) override;
    HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                              IGfxIndexBuffer** buffer) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IGfxVertexDeclaration** decl) override;
    HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                      IGfxSurface** surface) override;
    HRESULT CreateProgram(const std::string& vs, const std::string& fs, IGfxProgram** program,
                          std::string* errors) override;
    void UseProgram(IGfxProgram* program) override;
    void BindProgram(GLuint name);
    // The program's variant with the alpha test, linked when first asked for.
    SLinkedProgram& TestedProgram(CProgram& program);
    static GLint TestedLocation(const CProgram& program, GLint location);
    void SetUniform(IGfxProgram* program, int location, EGfxUniformType type, uint32_t count,
                    const void* data) override;

    // The caller gets a reference of its own and has to release it. A reference still held at a
    // Reset keeps the old surface alive, though the device no longer uses it.
    HRESULT GetBackBuffer(IGfxSurface** surface) override {
        m_backBuffer->AddRef();
        *surface = m_backBuffer;
        return D3D_OK;
    }
    HRESULT SetRenderTarget(uint32_t index, IGfxSurface* surface) override;
    HRESULT GetRenderTarget(uint32_t index, IGfxSurface** surface) override {
        if (index > 1 || !surface) return D3DERR_INVALIDCALL;
        // Index 1 may be empty. The caller then gets a null surface together with
        // D3DERR_INVALIDCALL.
        CSurface* s = index == 0 ? m_renderTarget : m_renderTarget1;
        if (s) s->AddRef();
        *surface = s;
        return s ? D3D_OK : D3DERR_INVALIDCALL;
    }
    HRESULT SetDepthStencilSurface(IGfxSurface* surface) override;
    HRESULT GetDepthStencilSurface(IGfxSurface** surface) override {
        if (!surface) return D3DERR_INVALIDCALL;
        *surface = m_depth;
        // The null pointer is stored before this test, so the caller's variable is set on the
        // failing path too.
        if (!m_depth) return D3DERR_NOTAVAILABLE;
        m_depth->AddRef();
        return D3D_OK;
    }
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) const override {
        *viewport = m_viewport;
        return D3D_OK;
    }
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT StretchRect(IGfxSurface* source, const RECT* sourceRect, IGfxSurface* dest, const RECT* destRect,
                        uint32_t filter) override;
    void SetGammaRamp(uint32_t flags, const D3DGAMMARAMP* ramp) override;
    void GetGammaRamp(D3DGAMMARAMP* ramp) const override { *ramp = m_gamma; }
    HRESULT ReadPixels(IGfxSurface* surface, std::vector<uint32_t>& pixels, uint32_t* width,
                       uint32_t* height) override;
    HRESULT ReadPresentedPixels(std::vector<uint32_t>& pixels, uint32_t* width, uint32_t* height) override;
    const SGfxStats& GetStats() const override { return m_stats; }
    void FlushPendingReleases() override { m_shared->Flush(); }

private:
    void MakeBackBuffer(uint32_t width, uint32_t height);
    void ReleaseBackBuffer();
    void ApplyAllStates();
    void ApplyRenderState(uint32_t state);
    void FlushRenderStates();
    void ApplySamplerState(uint32_t stage, uint32_t type);
    void BindTarget();
    // What a whole-area clear left in a surface (a texture target's level 0 or a
    // depth surface), or null for surfaces not tracked (the window, other levels).
    static SClearedTo* ClearedState(CSurface* s);
    // A draw wrote the bound texture targets and depth surface.
    void ForgetClearsOfBound();
    bool PrepareDraw();
    void PrepareLayout(GLuint buffer, uint32_t offset, uint32_t stride);
    void ApplyViewport();
    void Blit(GLuint targetFbo, int width, int height);
    // Finds whether a swap keeps the back buffer's pixels (a single-buffered or
    // copying driver) or leaves them undefined; then reads after a present and
    // repaints take the shown frame instead.
    void ProbeSwap();
    // The back buffer is the window while the ramp is linear and the window is the
    // back buffer's size (a full-screen window over a larger display scales it).
    void UpdateDirect();
    // Switches the back buffer between the window and the texture, keeping its pixels.
    void SetDirect(bool direct);
    // Rows of the bound target in OpenGL's order: the window counts from the bottom.
    GLint TargetY(int32_t top, int32_t height) const {
        // In a window 600 rows high, a rectangle with top 0 and height 100 starts at OpenGL's row
        // 500. The answer depends on m_windowBound, which BindTarget brings up to date; for a
        // texture target the top is returned as it is.
        return m_windowBound ? (GLint)m_backBuffer->m_desc.Height - top - height : top;
    }
    // Reads w x h pixels of the window's back buffer (or, right after a present, of
    // what it shows) top row first.
    void ReadWindow(std::vector<uint32_t>& pixels, uint32_t w, uint32_t h);
    void Pace();
    void ReleaseBindings();

    // The window belongs to the caller and must outlive the device's use of it. The context
    // belongs to the device, whose destructor deletes it.
    SDL_Window* m_window;
    SDL_GLContext m_context;
    D3DPRESENT_PARAMETERS m_params;
    // Shared with the resources, which may outlive the device. Through it they learn whether the
    // context is still there, and Flush deletes the OpenGL objects they left behind.
    std::shared_ptr<SShared> m_shared;
    SGfxStats m_stats;
    // True while the swap itself is taken to wait for the display. Pace clears it for good, until
    // a Reset, once the swaps prove not to wait.
    bool m_hasRetrace = false;
    int m_unpacedSwaps = 0;  // swaps in a row that returned at once
    std::chrono::steady_clock::time_point m_lastSwap;
    // The moment the next frame may end when Pace does the waiting itself.
    std::chrono::steady_clock::time_point m_nextTick;

    // Render states as set (m_rs) and as last given to OpenGL (m_applied); a set
    // only records the state, and the draws and clears send what differs. Screen
    // quads switch depth and blending off and on around every draw, so most sets
    // cancel out before anything is drawn.
    uint32_t m_rs[D3DRS_COUNT];
    uint32_t m_applied[D3DRS_COUNT];
    // Marks the states that are in m_dirtyStates, so that a state set many times between two draws
    // is listed once.
    bool m_stateDirty[D3DRS_COUNT] = {};
    std::vector<uint32_t> m_dirtyStates;
    // Sampler states by stage. Unlike render states these go to OpenGL as soon as they are set.
    uint32_t m_samp[8][D3DSAMP_COUNT];
    // Fixed-function stage states, kept so that they can be read back. The draws here run on
    // shaders and do not look at them.
    uint32_t m_tss[8][D3DTSS_COUNT];
    std::map<uint32_t, std::array<float, 16>> m_transforms;

    // The back buffer: colour texture and depth-stencil renderbuffer.
    CSurface* m_backBuffer = nullptr;
    // The depth surface made along with the back buffer when the parameters ask for one. This
    // pointer and m_depth each hold a reference, so binding another depth surface does not destroy
    // it.
    CSurface* m_autoDepth = nullptr;
    // Not null between MakeBackBuffer and the next Reset or the destructor, since SetRenderTarget
    // refuses null for index 0. Other methods read it without a test.
    CSurface* m_renderTarget = nullptr;
    CSurface* m_renderTarget1 = nullptr;  // the second colour target (a texture level), or none
    // While the window is the bound target this surface is not attached, as the window has its own
    // depth. A null here still keeps Clear from clearing the window's depth and stencil.
    CSurface* m_depth = nullptr;
    GLuint m_fbo = 0;  // render target and depth attached as set
    GLuint m_copyFbos[2] = {};  // StretchRect's source and destination
    // Set whenever the framebuffer binding, its attachments or the back buffer's place may have
    // changed. BindTarget returns at once while it is clear, so code that binds a framebuffer of
    // its own must set it.
    bool m_targetDirty = true;
    bool m_direct = true;              // the back buffer is the window (linear gamma ramp)
    bool m_windowBound = false;        // the window's framebuffer is the bound target
    bool m_backSurvivesSwap = false;   // a swap leaves the back buffer's pixels (see ProbeSwap)
    bool m_drawnSincePresent = false;  // the window's back buffer holds a new frame
    SClearedTo m_windowDepth;          // what a clear left in the window's depth-stencil
    // Viewport and scissor are kept in Direct3D's top-down rows. They are turned for OpenGL when
    // applied, because the same rectangle needs other rows in the window than in a texture.
    D3DVIEWPORT9 m_viewport;
    RECT m_scissor;

    // The textures as set, each with a reference held. They reach OpenGL in PrepareDraw, not in
    // SetTexture.
    IGfxTexture* m_textures[8] = {};
    // The texture name last bound to each unit. 0xFFFFFFFF stands for "unknown" and forces a new
    // binding at the next draw; code that binds a texture for its own use stores it here.
    GLuint m_boundTextures[8] = {};
    // Sampler i stays bound to unit i, apart from a moment in Blit. Filtering and wrapping so
    // belong to the stage and not to the texture, as in Direct3D.
    GLuint m_samplers[8] = {};
    // Holding a reference keeps the buffer's address from being reused, which makes the pointer
    // comparison in SetStreamSource reliable.
    IGfxVertexBuffer* m_stream = nullptr;
    uint32_t m_streamOffset = 0, m_streamStride = 0;
    IGfxIndexBuffer* m_indices = nullptr;
    IGfxVertexDeclaration* m_decl = nullptr;
    // The attribute pointers no longer match the stream, its offset or stride, or the declaration.
    // PrepareDraw then sets them again.
    bool m_layoutDirty = true;
    // The OpenGL buffer the attribute pointers were set for. PrepareDraw compares it with the name
    // the vertex buffer now has, so a buffer with a new name gets its pointers set again.
    GLuint m_layoutBuffer = 0;
    // One bit for each attribute location that is enabled in m_vao. PrepareLayout uses it to send
    // the differences alone.
    uint32_t m_enabledAttributes = 0;
    // The program chosen with UseProgram. The one bound in OpenGL may be its variant with the
    // alpha test, or another program whose uniforms were set last; m_boundProgram tells.
    CProgram* m_program = nullptr;
    GLuint m_boundProgram = 0;
    // The one vertex array used for drawing. Core OpenGL refuses to draw without one, and the
    // attribute pointers and the index buffer binding are kept in it.
    GLuint m_vao = 0;
    // Holds the vertices of DrawPrimitiveUP. It is made at the first such draw, and m_upSize grows
    // with the largest draw so far.
    GLuint m_upBuffer = 0;
    uint32_t m_upSize = 0;

    // What Blit needs, together with the target ReadPresentedPixels draws into. The blit has a
    // vertex array without attributes, so it leaves the draw layout in m_vao alone.
    GLuint m_blitProgram = 0, m_blitVao = 0, m_rampTexture = 0, m_presentFbo = 0, m_presentTexture = 0;
    GLint m_blitUseRamp = -1;
    D3DGAMMARAMP m_gamma;
    // True when the ramp changes no colour that an 8-bit display could show. UpdateDirect lets the
    // window be the back buffer only then.
    bool m_gammaIdentity = true;
};

// Fills the shared block and the gamma ramp without an OpenGL call; Init does the rest. The thread
// that runs this is recorded as the one OpenGL calls belong to.
CGLDevice::CGLDevice(SDL_Window* window, SDL_GLContext context, const D3DPRESENT_PARAMETERS& params)
    : m_window(window), m_context(context), m_params(params), m_shared(std::make_shared<SShared>()) {
    m_shared->mainThread = std::this_thread::get_id();
    m_shared->stats = &m_stats;
    m_shared->contextCurrent = [] { return SDL_GL_GetCurrentContext() != nullptr; };
    SetLiveShared(m_shared);
    for (int i = 0; i < 256; ++i) {
        // Spreads 0..255 over 0..65535: 128 becomes 0x8080 and 255 becomes 0xFFFF. The high byte
        // is the level itself, which makes this a linear ramp for SetGammaRamp's test as well.
        uint16_t v = (uint16_t)((i << 8) | i);
        m_gamma.red[i] = m_gamma.green[i] = m_gamma.blue[i] = v;
    }
}

bool CGLDevice::Init() {
    const char* driver = SDL_GetCurrentVideoDriver();
    bool offscreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    bool immediate = m_params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE;
    int swapResult = SDL_GL_SetSwapInterval(immediate ? 0 : 1);
    // SDL's drivers without a screen have no retrace to wait for, whatever they answer to the swap
    // interval, so Pace times their frames itself.
    m_hasRetrace = !immediate && !offscreen && swapResult == 0;
    m_nextTick = std::chrono::steady_clock::now();

    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenVertexArrays(1, &m_blitVao);
    glGenFramebuffers(1, &m_fbo);
    glGenFramebuffers(1, &m_presentFbo);
    glGenFramebuffers(2, m_copyFbos);
    glGenSamplers(8, m_samplers);
    // Sampler objects override the parameters of the texture bound to the same unit. Bound once
    // here, they need not be touched when the textures change.
    for (GLuint i = 0; i < 8; ++i) glBindSampler(i, m_samplers[i]);

    std::string errors;
    GLuint vs = CompileShader(GL_VERTEX_SHADER, &kBlitVS, 1, &errors);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, &kBlitFS, 1, &errors);
    if (!vs || !fs) return false;
    m_blitProgram = LinkProgram(vs, fs, &errors, false);
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!m_blitProgram) return false;
    glUseProgram(m_blitProgram);
    // Sampler uniforms are kept in the program, so the units 0 and 1 that Blit binds to are set
    // once and for all.
    glUniform1i(glGetUniformLocation(m_blitProgram, "image"), 0);
    glUniform1i(glGetUniformLocation(m_blitProgram, "ramp"), 1);
    m_blitUseRamp = glGetUniformLocation(m_blitProgram, "useRamp");
    glUseProgram(0);
    glGenTextures(1, &m_rampTexture);
    glBindTexture(GL_TEXTURE_2D, m_rampTexture);
    // The ramp has no contents yet. Blit reads it only when m_gammaIdentity is false, and
    // SetGammaRamp, which makes it so, fills the texture first.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // Without this limit OpenGL would expect a full chain of smaller levels, and the texture would
    // be incomplete under a filter that uses them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);

    // The probe paints and swaps the window, so it comes before the first clear, which replaces
    // its test colour.
    ProbeSwap();
    MakeBackBuffer(m_params.BackBufferWidth, m_params.BackBufferHeight);
    // Follows MakeBackBuffer, which changes write masks and the scissor test behind the state
    // cache. This sends every state again and makes cache and OpenGL agree.
    ApplyAllStates();
    Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    // An OpenGL error left by any step above makes the creation fail; CreateGfxDevice then
    // releases the device.
    return glGetError() == GL_NO_ERROR;
}

CGLDevice::~CGLDevice() {
    // The window may be gone already (shut-down destroys it first): then the
    // OpenGL objects go with the context.
    bool current = SDL_GL_GetCurrentContext() == m_context || SDL_GL_MakeCurrent(m_window, m_context) == 0;
    // The flags are set before the releases below, so that these do not reach for a context that
    // cannot be made current.
    if (!current) {
        std::lock_guard lock(m_shared->mutex);
        m_shared->contextAlive = false;
        m_shared->dead = true;
    }
    ReleaseBindings();
    if (m_renderTarget) m_renderTarget->Release();
    if (m_renderTarget1) m_renderTarget1->Release();
    if (m_depth) m_depth->Release();
    ReleaseBackBuffer();
    if (current) {
        // Deletes the objects of the resources released just above, while the context is still
        // current.
        m_shared->Flush();
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteFramebuffers(1, &m_presentFbo);
        glDeleteFramebuffers(2, m_copyFbos);
        glDeleteTextures(1, &m_presentTexture);
        glDeleteTextures(1, &m_rampTexture);
        glDeleteSamplers(8, m_samplers);
        glDeleteVertexArrays(1, &m_vao);
        glDeleteVertexArrays(1, &m_blitVao);
        glDeleteBuffers(1, &m_upBuffer);
        glDeleteProgram(m_blitProgram);
    }
    {
        // Resources still alive (held by callers) must not touch the dead context.
        std::lock_guard lock(m_shared->mutex);
        m_shared->contextAlive = false;
        m_shared->dead = true;
        // The counters are a member of this device, while resources that outlive it still hold the
        // shared block. The pointer has to go before the device's memory does.
        m_shared->stats = nullptr;
    }
    SDL_GL_DeleteContext(m_context);
}

// Drops the references held for drawing: textures, vertex stream, indices, declaration and
// program. The render targets are not included; the destructor and Reset release those themselves.
void CGLDevice::ReleaseBindings() {
    for (auto& t : m_textures)
        if (t) {
            t->Release();
            t = nullptr;
        }
    for (auto& b : m_boundTextures) b = 0;
    if (m_stream) m_stream->Release();
    if (m_indices) m_indices->Release();
    if (m_decl) m_decl->Release();
    if (m_program) m_program->Release();
    m_stream = nullptr;
    m_indices = nullptr;
    m_decl = nullptr;
    m_program = nullptr;
    // The attribute pointers may refer to a buffer that is gone now, so the next draw must set
    // them again.
    m_layoutDirty = true;
}

// ---------------------------------------------------------------------------------
// Back buffer and present

void CGLDevice::MakeBackBuffer(uint32_t width, uint32_t height) {
    // A zero size becomes 1, so that the texture, the viewport and the depth surface are valid
    // even for a window without an area.
    if (width == 0) width = 1;
    if (height == 0) height = 1;
    m_backBuffer = new CSurface(CSurface::BACK_BUFFER, m_shared);
    m_backBuffer->m_desc = {D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, width, height};
    // The surface deletes this texture itself, unlike a texture level's surface, whose pixels
    // belong to the texture.
    m_backBuffer->m_ownsName = true;
    glGenTextures(1, &m_backBuffer->m_glName);
    glBindTexture(GL_TEXTURE_2D, m_backBuffer->m_glName);
    glTexImage2D(GL_TEXTURE_2D, 0, kBgra8Internal, (GLsizei)width, (GLsizei)height, 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_boundTextures[0] = 0xFFFFFFFF;  // unit 0 was used; rebind at the next draw
    m_autoDepth = nullptr;
    // When the format is refused, m_autoDepth stays null and the device goes on without a depth
    // surface: Clear then leaves out the depth and stencil bits.
    if (m_params.EnableAutoDepthStencil)
        CreateDepthStencilSurface(width, height, m_params.AutoDepthStencilFormat,
                                  (IGfxSurface**)&m_autoDepth);
    if (m_renderTarget) m_renderTarget->Release();
    if (m_depth) m_depth->Release();
    // The back buffer and its depth surface become the bound targets, each with a second
    // reference. ReleaseBackBuffer alone therefore does not destroy them; the bindings have to be
    // released too.
    m_renderTarget = m_backBuffer;
    m_renderTarget->AddRef();
    m_depth = m_autoDepth;
    if (m_depth) m_depth->AddRef();
    if (m_autoDepth) {
        // Texture targets use this depth-stencil (the window has its own): it starts
        // at depth 1 and stencil 0 like a new back buffer's.
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_backBuffer->m_glName,
                               0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  m_autoDepth->m_glName);
        // A clear obeys the scissor and the write masks, so these are opened first. They are set
        // past the state cache, which is why the callers run ApplyAllStates afterwards.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    m_windowDepth.Forget();
    m_targetDirty = true;
    // Direct3D starts a new back buffer with the viewport and the scissor over all of it.
    // BindTarget sends both when the target is next bound.
    m_viewport = {0, 0, width, height, 0, 1};
    m_scissor = {0, 0, (int32_t)width, (int32_t)height};
}

void CGLDevice::ReleaseBackBuffer() {
    if (m_backBuffer) m_backBuffer->Release();
    if (m_autoDepth) m_autoDepth->Release();
    m_backBuffer = nullptr;
    m_autoDepth = nullptr;
}

// Both refusals come before anything is released, so a failed Reset leaves the device as it was.
// After that the bindings, targets and states are dropped and built anew; the gamma ramp is kept.
// Textures and buffers the caller holds live on, but have to be set again.
HRESULT CGLDevice::Reset(D3DPRESENT_PARAMETERS* params) {
    if (!params) return D3DERR_INVALIDCALL;
    if (GfxTestHooks().failReset) return D3DERR_DEVICELOST;
    m_params = *params;
    ReleaseBindings();
    if (m_renderTarget) m_renderTarget->Release();
    if (m_renderTarget1) m_renderTarget1->Release();
    if (m_depth) m_depth->Release();
    // MakeBackBuffer releases whatever these still point to, so they have to be null after the
    // releases above, or the references would be given back twice.
    m_renderTarget = m_renderTarget1 = m_depth = nullptr;
    ReleaseBackBuffer();
    // Frees the old back buffer before the new one is made, so that both need not fit in video
    // memory together.
    m_shared->Flush();
    bool immediate = m_params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE;
    const char* driver = SDL_GetCurrentVideoDriver();
    bool offscreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    m_hasRetrace = !immediate && !offscreen && SDL_GL_SetSwapInterval(immediate ? 0 : 1) == 0;
    MakeBackBuffer(m_params.BackBufferWidth, m_params.BackBufferHeight);
    ApplyAllStates();
    // A new back buffer starts black with depth 1, not with whatever memory held.
    Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    return D3D_OK;
}

// Draws the back buffer's texture over all of a framebuffer, through the ramp when it changes
// colours. Present, SetDirect and ReadPresentedPixels use it. It sets OpenGL state past the
// caches, then puts that state back or marks it stale, so a new state changed in here needs the
// same care at the end.
void CGLDevice::Blit(GLuint targetFbo, int width, int height) {
    // Pending changes go out first, so that the states put back at the end are the same ones
    // m_applied records.
    FlushRenderStates();
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glUseProgram(m_blitProgram);
    glUniform1i(m_blitUseRamp, m_gammaIdentity ? 0 : 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_backBuffer->m_glName);
    // With no sampler object on the unit the texture's own parameters count, and those are set
    // below.
    glBindSampler(0, 0);
    bool sameSize =
        (uint32_t)width == m_backBuffer->m_desc.Width && (uint32_t)height == m_backBuffer->m_desc.Height;
    // At equal size each pixel is copied exactly. Linear filtering is for a window of another
    // size, where the picture is scaled.
    GLint filter = sameSize ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_rampTexture);
    glBindSampler(1, 0);
    // The shader aims at the middle of a ramp texel: level 128 reads at 128.5 / 256. With nearest
    // filtering it gets that entry unmixed with its neighbours.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindVertexArray(m_blitVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(m_vao);
    glBindSampler(0, m_samplers[0]);
    glBindSampler(1, m_samplers[1]);
    // Units 0 and 1 now hold the blit's textures, so the cached names are wrong, and the next draw
    // has to bind again.
    m_boundTextures[0] = m_boundTextures[1] = 0xFFFFFFFF;
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(m_boundProgram);
    // The framebuffer and the viewport were changed too; BindTarget sets both again.
    m_targetDirty = true;
    // Put back the states the blit changed.
    for (uint32_t s : {D3DRS_ZENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_CULLMODE, D3DRS_STENCILENABLE,
                       D3DRS_COLORWRITEENABLE, D3DRS_FILLMODE, D3DRS_SCISSORTESTENABLE})
        ApplyRenderState(s);
}

void CGLDevice::Pace() {
    using clock = std::chrono::steady_clock;
    if (m_params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE) return;
    // A driver may accept the swap interval and still not wait (a virtual X
    // server): frames closer than 10 ms apart, many in a row, mean no retrace.
    auto swapped = clock::now();
    bool fast = swapped - m_lastSwap < std::chrono::milliseconds(10);
    m_lastSwap = swapped;
    if (m_hasRetrace) {
        // One slow swap sets the count back to 0, so a few quick frames while the driver fills its
        // queue do not count as a missing retrace. The 30th quick one in a row does.
        m_unpacedSwaps = fast ? m_unpacedSwaps + 1 : 0;
        if (m_unpacedSwaps < 30) return;
        m_hasRetrace = false;
        m_nextTick = swapped;
    }
    // No retrace to wait for: wait for the next 1/60 s tick instead.
    auto period = std::chrono::nanoseconds(16666667);
    auto now = clock::now();
    m_nextTick += period;
    // Ticks follow each other by a fixed step, so a late wake-up does not add up over frames. With
    // the last tick at 100 ms, a frame done at 110 waits until 116.7. One done at 130 is past
    // that, so counting starts afresh at 146.7 and no burst of frames makes up for the loss.
    if (m_nextTick < now) m_nextTick = now + period;
    std::this_thread::sleep_until(m_nextTick);
}

// Shows the frame in this order: delete released objects, settle where the back buffer lives, fill
// the window if need be, swap, note what the swap destroyed, then wait. In the direct case the
// frame is already in the window and the swap is all that is needed.
HRESULT CGLDevice::Present() {
    m_shared->Flush();
    // The window may have changed its size since the last frame, so this is asked anew each time.
    // A switch made here copies the picture and marks it as drawn, which skips the repaint copy
    // below.
    UpdateDirect();
    if (m_direct) {
        // Presenting again with nothing drawn (a repaint): the swap left the back
        // buffer undefined, so the shown frame is copied into it first.
        if (!m_drawnSincePresent && !m_backSurvivesSwap) {
            const GLint w = (GLint)m_backBuffer->m_desc.Width, h = (GLint)m_backBuffer->m_desc.Height;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glReadBuffer(GL_FRONT);
            glDisable(GL_SCISSOR_TEST);
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glReadBuffer(GL_BACK);
            ApplyRenderState(D3DRS_SCISSORTESTENABLE);
            m_backBuffer->Written();
            m_targetDirty = true;
        }
    } else {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(m_window, &w, &h);
        // A window without an area gets no picture, but the swap and the waiting still happen, so
        // the caller's loop keeps its pace.
        if (w > 0 && h > 0) Blit(0, w, h);
    }
    SDL_GL_SwapWindow(m_window);
    if (!m_backSurvivesSwap) {
        // The back buffer's pixels are undefined after the swap, and so its depth.
        if (m_direct) m_backBuffer->Written();
        m_windowDepth.Forget();
    }
    m_drawnSincePresent = false;
    ++m_stats.presents;
    Pace();
    return D3D_OK;
}

// Stores the ramp, decides whether it changes anything, uploads it, and then lets UpdateDirect
// move the back buffer to the window or to the texture. A null ramp changes nothing.
void CGLDevice::SetGammaRamp(uint32_t /*flags*/, const D3DGAMMARAMP* ramp) {
    if (!ramp) return;
    m_gamma = *ramp;
    // An 8-bit display shows each entry's high byte. A ramp that takes no level
    // more than one below itself counts as linear (the engine's ramp of factor 1,
    // (i / 256) x 65535, is one below from level 1 on): it costs no pass.
    m_gammaIdentity = true;
    uint8_t data[256 * 3];
    for (int i = 0; i < 256; ++i) {
        // Level 128 of the factor 1 ramp is 32767, whose high byte is 127: one below, so still
        // linear. An entry of 129 or of 126 there would send the frames through the ramp.
        data[i * 3] = (uint8_t)(ramp->red[i] >> 8);
        data[i * 3 + 1] = (uint8_t)(ramp->green[i] >> 8);
        data[i * 3 + 2] = (uint8_t)(ramp->blue[i] >> 8);
        for (int c = 0; c < 3; ++c)
            if (data[i * 3 + c] > i || data[i * 3 + c] + 1 < i) m_gammaIdentity = false;
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_rampTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGB, GL_UNSIGNED_BYTE, data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glActiveTexture(GL_TEXTURE0);
    // The ramp now sits on unit 1 in place of the stage's texture, so the next draw must bind that
    // again.
    m_boundTextures[1] = 0xFFFFFFFF;
    UpdateDirect();
}

void CGLDevice::UpdateDirect() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    // A minimised window may report a size of 0. It does not fit then, and the frames go to the
    // texture until the size matches again.
    const bool fits = (uint32_t)w == m_backBuffer->m_desc.Width && (uint32_t)h == m_backBuffer->m_desc.Height;
    SetDirect(m_gammaIdentity && fits);
}

// Paints the window's back buffer green, swaps, and looks whether the green is still there.
// Present, ReadWindow, StretchRect and SetDirect rely on the answer when they choose between the
// back and the front buffer.
void CGLDevice::ProbeSwap() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 1.0f, 0, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(m_window);
    uint8_t pixel[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    m_backSurvivesSwap = pixel[0] == 0 && pixel[1] == 255 && pixel[2] == 0;
    m_targetDirty = true;
}

// Does nothing when the back buffer is already where it should be. Otherwise the picture moves
// with it, so a change of the ramp or of the window's size in the middle of a frame loses nothing
// drawn so far; the depth is not carried over.
void CGLDevice::SetDirect(bool direct) {
    if (direct == m_direct) return;
    const GLint w = (GLint)m_backBuffer->m_desc.Width, h = (GLint)m_backBuffer->m_desc.Height;
    FlushRenderStates();
    if (direct) {
        // The texture's pixels into the window's back buffer (the ramp is linear now).
        m_gammaIdentity = true;
        Blit(0, w, h);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // Right after a present the back buffer may be undefined, and the last frame is then found
        // in the front buffer.
        glReadBuffer(m_drawnSincePresent || m_backSurvivesSwap ? GL_BACK : GL_FRONT);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_presentFbo);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               m_backBuffer->m_glName, 0);
        glDisable(GL_SCISSOR_TEST);
        // The target's rows run from h down to 0, which turns the picture over: the window has row
        // 0 at the bottom, the texture at the top.
        glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glReadBuffer(GL_BACK);
        ApplyRenderState(D3DRS_SCISSORTESTENABLE);
    }
    m_direct = direct;
    // The current picture now lies in the new back buffer. The flag makes later reads take GL_BACK
    // and keeps Present from copying the front buffer over it.
    m_drawnSincePresent = true;
    m_backBuffer->Written();
    // The window's depth-stencil may have missed clears and draws while another one was in use, so
    // a recorded clear no longer proves what it holds.
    m_windowDepth.Forget();
    m_targetDirty = true;
}

void CGLDevice::GetDeviceCaps(D3DCAPS9* caps) const {
    // One number serves both shader kinds, 3.0 unless a test asks for another.
    uint32_t v = GfxTestHooks().shaderVersion ? GfxTestHooks().shaderVersion : D3DVS_VERSION(3, 0);
    caps->VertexShaderVersion = v;
    caps->PixelShaderVersion = v;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    caps->MaxTextureWidth = caps->MaxTextureHeight = (uint32_t)size;
    caps->MaxSimultaneousTextures = 8;
}

// ---------------------------------------------------------------------------------
// Render and sampler states

void CGLDevice::ApplyAllStates() {
    DefaultRenderStates(m_rs);
    for (int s = 0; s < 8; ++s) {
        std::memset(m_samp[s], 0, sizeof(m_samp[s]));
        m_samp[s][D3DSAMP_ADDRESSU] = m_samp[s][D3DSAMP_ADDRESSV] = m_samp[s][D3DSAMP_ADDRESSW] =
            D3DTADDRESS_WRAP;
        m_samp[s][D3DSAMP_MAGFILTER] = m_samp[s][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        m_samp[s][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        m_samp[s][D3DSAMP_MAXANISOTROPY] = 1;
        for (uint32_t t = 1; t < D3DSAMP_COUNT; ++t) ApplySamplerState(s, t);
        std::memset(m_tss[s], 0, sizeof(m_tss[s]));
        // In Direct3D's fixed-function defaults stage 0 combines the texture and the stages after
        // it are off.
        m_tss[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        m_tss[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        m_tss[s][D3DTSS_COLORARG1] = m_tss[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        m_tss[s][D3DTSS_COLORARG2] = m_tss[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    }
    // Works because m_rs is complete by now: several states share one OpenGL call, and each such
    // call reads its whole group from m_rs.
    for (uint32_t s = 0; s < D3DRS_COUNT; ++s) ApplyRenderState(s);
    // After this the record of what OpenGL has equals what is set, so the waiting changes are void
    // and the list can be emptied.
    std::memcpy(m_applied, m_rs, sizeof m_rs);
    for (uint32_t s : m_dirtyStates) m_stateDirty[s] = false;
    m_dirtyStates.clear();
    glFrontFace(GL_CCW);
    // Lets the vertex shader give the size of points through gl_PointSize; otherwise OpenGL would
    // use one fixed size.
    glEnable(GL_PROGRAM_POINT_SIZE);
}

// Records the value and lists the state once; OpenGL hears of it at the next FlushRenderStates. A
// refused value leaves the old one in place.
HRESULT CGLDevice::SetRenderState(uint32_t state, uint32_t value) {
    if (state >= D3DRS_COUNT || !ValidRenderState(state, value)) return D3DERR_INVALIDCALL;
    if (m_rs[state] == value) return D3D_OK;
    m_rs[state] = value;
    if (!m_stateDirty[state]) {
        m_stateDirty[state] = true;
        m_dirtyStates.push_back(state);
    }
    return D3D_OK;
}

// Sends the listed states whose value differs from what OpenGL has. When depth testing goes from
// on to off and back on between two draws, the state is listed but equals m_applied here, so it
// costs no call and is not counted.
void CGLDevice::FlushRenderStates() {
    for (uint32_t s : m_dirtyStates) {
        m_stateDirty[s] = false;
        if (m_applied[s] == m_rs[s]) continue;
        m_applied[s] = m_rs[s];
        ApplyRenderState(s);
        ++m_stats.renderStateCalls;
    }
    m_dirtyStates.clear();
}

// Turns one state into its OpenGL call, reading the values from m_rs. It neither looks at
// m_applied nor updates it, so it also serves to put back a state that other code has overridden,
// as long as no change to that state is waiting.
void CGLDevice::ApplyRenderState(uint32_t state) {
    const uint32_t* rs = m_rs;
    auto enable = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
    switch (state) {
        case D3DRS_ZENABLE:
            enable(GL_DEPTH_TEST, rs[state] != 0);
            break;
        case D3DRS_ZWRITEENABLE:
            glDepthMask(rs[state] ? GL_TRUE : GL_FALSE);
            break;
        case D3DRS_ZFUNC:
            glDepthFunc(CompareFunc(rs[state]));
            break;
        case D3DRS_FILLMODE:
            glPolygonMode(GL_FRONT_AND_BACK, rs[state] == D3DFILL_WIREFRAME ? GL_LINE
                                             : rs[state] == D3DFILL_POINT   ? GL_POINT
                                                                            : GL_FILL);
            break;
        case D3DRS_CULLMODE:
            enable(GL_CULL_FACE, rs[state] != D3DCULL_NONE);
            // Under the front face that BindTarget picks for the target, a counter-clockwise
            // triangle in Direct3D's sense is OpenGL's back face. Culling clockwise ones therefore
            // means culling the front.
            glCullFace(rs[state] == D3DCULL_CW ? GL_FRONT : GL_BACK);
            break;
        case D3DRS_ALPHABLENDENABLE:
            enable(GL_BLEND, rs[state] != 0);
            break;
        case D3DRS_SRCBLEND:
        case D3DRS_DESTBLEND:
        case D3DRS_SRCBLENDALPHA:
        case D3DRS_DESTBLENDALPHA:
        case D3DRS_SEPARATEALPHABLENDENABLE: {
            // Five states share this one call, so a change to any of them sends the group. While
            // separate alpha is off the colour factors serve alpha too, and the alpha factors stay
            // stored for when it is switched on.
            bool sep = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
            glBlendFuncSeparate(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]),
                                BlendFactor(rs[sep ? D3DRS_SRCBLENDALPHA : D3DRS_SRCBLEND]),
                                BlendFactor(rs[sep ? D3DRS_DESTBLENDALPHA : D3DRS_DESTBLEND]));
            // The alpha equation depends on the same switch, so it has to be sent again when the
            // switch changes.
            if (state == D3DRS_SEPARATEALPHABLENDENABLE) ApplyRenderState(D3DRS_BLENDOP);
            break;
        }
        case D3DRS_BLENDOP:
        case D3DRS_BLENDOPALPHA: {
            bool sep = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
            glBlendEquationSeparate(BlendOp(rs[D3DRS_BLENDOP]),
                                    BlendOp(rs[sep ? D3DRS_BLENDOPALPHA : D3DRS_BLENDOP]));
            break;
        }
        case D3DRS_BLENDFACTOR: {
            uint32_t c = rs[state];
            // Colours are packed as 0xAARRGGBB: 0xFF800000 gives red 128 / 255, green and blue 0,
            // and alpha 1.
            glBlendColor(((c >> 16) & 255) / 255.f, ((c >> 8) & 255) / 255.f, (c & 255) / 255.f,
                         (c >> 24) / 255.f);
            break;
        }
        case D3DRS_COLORWRITEENABLE: {
            uint32_t m = rs[state];
            // The bits are red 1, green 2, blue 4 and alpha 8: a value of 7 writes the colour and
            // keeps the alpha.
            glColorMask(m & 1, (m >> 1) & 1, (m >> 2) & 1, (m >> 3) & 1);
            break;
        }
        case D3DRS_SCISSORTESTENABLE:
            enable(GL_SCISSOR_TEST, rs[state] != 0);
            break;
        case D3DRS_STENCILENABLE:
            enable(GL_STENCIL_TEST, rs[state] != 0);
            break;
        case D3DRS_STENCILFUNC:
        case D3DRS_STENCILREF:
        case D3DRS_STENCILMASK:
            // Function, reference and read mask are one call in OpenGL, so setting any of the
            // three sends them together.
            glStencilFunc(CompareFunc(rs[D3DRS_STENCILFUNC]), (GLint)rs[D3DRS_STENCILREF],
                          rs[D3DRS_STENCILMASK]);
            break;
        case D3DRS_STENCILFAIL:
        case D3DRS_STENCILZFAIL:
        case D3DRS_STENCILPASS:
            glStencilOp(StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                        StencilOp(rs[D3DRS_STENCILPASS]));
            break;
        case D3DRS_STENCILWRITEMASK:
            glStencilMask(rs[state]);
            break;
        case D3DRS_DEPTHBIAS:
        case D3DRS_SLOPESCALEDEPTHBIAS: {
            float bias = BitsFloat(rs[D3DRS_DEPTHBIAS]), slope = BitsFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
            enable(GL_POLYGON_OFFSET_FILL, bias != 0 || slope != 0);
            // Direct3D's bias is in depth units; OpenGL's in steps of a 24-bit buffer.
            glPolygonOffset(slope, bias * 16777215.0f);
            break;
        }
        default:
            break;  // alpha test: per draw, in the shader; the rest: fixed function, kept only
    }
}

// Checks and stores the value, then sends it at once, so there is nothing to flush before a draw.
// An address mode OpenGL has no match for is refused and the old one stays.
HRESULT CGLDevice::SetSamplerState(uint32_t stage, uint32_t type, uint32_t value) {
    if (stage >= 8 || type >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
    if ((type == D3DSAMP_ADDRESSU || type == D3DSAMP_ADDRESSV || type == D3DSAMP_ADDRESSW) &&
        !AddressMode(value))
        return D3DERR_INVALIDCALL;
    if (m_samp[stage][type] == value) return D3D_OK;
    m_samp[stage][type] = value;
    ApplySamplerState(stage, type);
    return D3D_OK;
}

void CGLDevice::ApplySamplerState(uint32_t stage, uint32_t type) {
    GLuint s = m_samplers[stage];
    const uint32_t* v = m_samp[stage];
    switch (type) {
        case D3DSAMP_ADDRESSU:
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, AddressMode(v[type]));
            break;
        case D3DSAMP_ADDRESSV:
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, AddressMode(v[type]));
            break;
        case D3DSAMP_ADDRESSW:
            glSamplerParameteri(s, GL_TEXTURE_WRAP_R, AddressMode(v[type]));
            break;
        case D3DSAMP_BORDERCOLOR: {
            uint32_t c = v[type];
            float f[4] = {((c >> 16) & 255) / 255.f, ((c >> 8) & 255) / 255.f, (c & 255) / 255.f,
                          (c >> 24) / 255.f};
            glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, f);
            break;
        }
        case D3DSAMP_MAGFILTER:
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, v[type] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
            break;
        case D3DSAMP_MINFILTER:
        case D3DSAMP_MIPFILTER: {
            // OpenGL joins the minification and the mip filter in one setting, so either state
            // rebuilds it from both. Linear minification with point mip filtering gives
            // GL_LINEAR_MIPMAP_NEAREST; with no mip filter the largest level alone is read.
            bool linear = v[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
            uint32_t mip = v[D3DSAMP_MIPFILTER];
            GLint f = mip == D3DTEXF_NONE    ? (linear ? GL_LINEAR : GL_NEAREST)
                      : mip == D3DTEXF_POINT ? (linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                                             : (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
            glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, f);
            break;
        }
        case D3DSAMP_MIPMAPLODBIAS:
            glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, BitsFloat(v[type]));
            break;
        case D3DSAMP_MAXMIPLEVEL:
            // Direct3D's "maximum level" is the most detailed one that may be used, which is the
            // lower limit of OpenGL's level of detail: 2 keeps levels 0 and 1 from being read.
            glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, (float)v[type]);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------
// Bindings and draws

HRESULT CGLDevice::SetTexture(uint32_t stage, IGfxTexture* texture) {
    if (stage >= 8) return D3DERR_INVALIDCALL;
    if (m_textures[stage] == texture) return D3D_OK;
    if (texture) texture->AddRef();
    if (m_textures[stage]) m_textures[stage]->Release();
    m_textures[stage] = texture;
    return D3D_OK;
}

HRESULT CGLDevice::SetStreamSource(uint32_t stream, IGfxVertexBuffer* buffer, uint32_t offset,
                                   uint32_t stride) {
    // The layout reads stream 0 alone, so the other streams are refused.
    if (stream != 0) return D3DERR_INVALIDCALL;
    if (buffer == m_stream && offset == m_streamOffset && stride == m_streamStride) return D3D_OK;
    if (buffer) buffer->AddRef();
    if (m_stream) m_stream->Release();
    m_stream = buffer;
    m_streamOffset = offset;
    m_streamStride = stride;
    // The attribute pointers contain buffer, offset and stride, so a change to any of the three
    // makes them stale.
    m_layoutDirty = true;
    return D3D_OK;
}

// A buffer given here is bound by DrawIndexedPrimitive, after its waiting data has been uploaded.
// Null is unbound at once, so that the vertex array does not go on referring to the old buffer.
HRESULT CGLDevice::SetIndices(IGfxIndexBuffer* buffer) {
    if (buffer == m_indices) return D3D_OK;
    if (buffer) buffer->AddRef();
    if (m_indices) m_indices->Release();
    m_indices = buffer;
    if (!buffer) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return D3D_OK;
}

HRESULT CGLDevice::SetVertexDeclaration(IGfxVertexDeclaration* decl) {
    if (decl == m_decl) return D3D_OK;
    if (decl) decl->AddRef();
    if (m_decl) m_decl->Release();
    m_decl = decl;
    m_layoutDirty = true;
    return D3D_OK;
}

// Stores the target and leaves the framebuffer work to BindTarget, so switching back and forth
// without a draw costs nothing. Index 0 must have a colour surface; index 1 may be null.
HRESULT CGLDevice::SetRenderTarget(uint32_t index, IGfxSurface* surface) {
    auto* s = static_cast<CSurface*>(surface);
    if (index == 1) {
        // A second target is a texture level (the window has one colour buffer); null unbinds it.
        if (s && s->m_kind != CSurface::TEXTURE_LEVEL) return D3DERR_INVALIDCALL;
        if (s) s->AddRef();
        if (m_renderTarget1) m_renderTarget1->Release();
        m_renderTarget1 = s;
        m_targetDirty = true;
        return D3D_OK;
    }
    if (index != 0 || !surface) return D3DERR_INVALIDCALL;
    if (s->m_kind == CSurface::DEPTH) return D3DERR_INVALIDCALL;
    s->AddRef();
    m_renderTarget->Release();
    m_renderTarget = s;
    m_targetDirty = true;
    // As in Direct3D: a new target resets the viewport to all of it.
    m_viewport = {0, 0, s->m_desc.Width, s->m_desc.Height, 0, 1};
    return D3D_OK;
}

// Null is allowed and means drawing without depth. Like a colour target, the surface is attached
// by BindTarget.
HRESULT CGLDevice::SetDepthStencilSurface(IGfxSurface* surface) {
    auto* s = static_cast<CSurface*>(surface);
    if (s && s->m_kind != CSurface::DEPTH) return D3DERR_INVALIDCALL;
    if (s == m_depth) return D3D_OK;
    if (s) s->AddRef();
    if (m_depth) m_depth->Release();
    m_depth = s;
    m_targetDirty = true;
    return D3D_OK;
}

HRESULT CGLDevice::SetViewport(const D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    m_viewport = *viewport;
    // While the target is dirty m_windowBound may still describe the old one, and the rows would
    // be turned wrongly. BindTarget sends the viewport after it has settled that.
    if (!m_targetDirty) ApplyViewport();
    return D3D_OK;
}

void CGLDevice::ApplyViewport() {
    glViewport((GLint)m_viewport.X, TargetY((int32_t)m_viewport.Y, (int32_t)m_viewport.Height),
               (GLsizei)m_viewport.Width, (GLsizei)m_viewport.Height);
    glDepthRange(m_viewport.MinZ, m_viewport.MaxZ);
}

HRESULT CGLDevice::SetScissorRect(const RECT* rect) {
    if (!rect) return D3DERR_INVALIDCALL;
    m_scissor = *rect;
    const int32_t h = std::max(0, rect->bottom - rect->top);
    // OpenGL reports an error for a negative width or height, so an inverted rectangle is sent as
    // an empty one. If the target is dirty, BindTarget sends the scissor again with the right
    // rows.
    glScissor(rect->left, TargetY(rect->top, h), std::max(0, rect->right - rect->left), h);
    return D3D_OK;
}

HRESULT CGLDevice::StretchRect(IGfxSurface* source, const RECT* sourceRect, IGfxSurface* dest,
                               const RECT* destRect, uint32_t filter) {
    auto* src = static_cast<CSurface*>(source);
    auto* dst = static_cast<CSurface*>(dest);
    if (!src || !dst || src->m_kind == CSurface::DEPTH || dst->m_kind == CSurface::DEPTH) return D3DERR_INVALIDCALL;
    auto whole = [](const CSurface* s) {
        return RECT{0, 0, (int32_t)s->m_desc.Width, (int32_t)s->m_desc.Height};
    };
    const RECT sr = sourceRect ? *sourceRect : whole(src), dr = destRect ? *destRect : whole(dst);
    // A rectangle has to be non-empty and lie wholly in its surface. This also rules out inverted
    // rectangles, which OpenGL would copy mirrored.
    auto inside = [](const RECT& r, const CSurface* s) {
        return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
               r.right <= (int32_t)s->m_desc.Width && r.bottom <= (int32_t)s->m_desc.Height;
    };
    if (!inside(sr, src) || !inside(dr, dst)) return D3DERR_INVALIDCALL;
    // Pending changes go out first, so that the two states put back at the end match what
    // m_applied says.
    FlushRenderStates();
    // The target no longer holds just a clear colour, so a later clear of it must not be skipped.
    // The new stamp tells others that its pixels have changed.
    if (SClearedTo* c = ClearedState(dst)) c->Forget();
    dst->Written();
    // Each surface's framebuffer, and the OpenGL rows of the rectangle's top and
    // bottom edges: textures keep row 0 first, the window counts from the bottom.
    struct SEnds {
        GLint top, bottom;
    };
    auto attach = [&](CSurface* s, GLenum binding, GLuint fbo, const RECT& r) -> SEnds {
        if (s->m_kind == CSurface::BACK_BUFFER && m_direct) {
            glBindFramebuffer(binding, 0);
            const GLint h = (GLint)s->m_desc.Height;
            // In a window 600 rows high a rectangle from row 0 to 100 gives top 600 and bottom
            // 500. A texture gives 0 and 100, so a blit between the two runs in opposite
            // directions and turns the picture the right way up.
            return {h - r.top, h - r.bottom};
        }
        GLuint name = s->m_glName;
        GLint level = 0;
        if (s->m_kind == CSurface::TEXTURE_LEVEL) {
            name = s->m_texture->Prepare();
            level = (GLint)s->m_level;
            m_boundTextures[0] = 0xFFFFFFFF;  // Prepare may have used unit 0
        }
        // The source and the target have framebuffers of their own, so the attachments BindTarget
        // made in m_fbo are not disturbed.
        glBindFramebuffer(binding, fbo);
        glFramebufferTexture2D(binding, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, level);
        return {r.top, r.bottom};
    };
    const SEnds from = attach(src, GL_READ_FRAMEBUFFER, m_copyFbos[0], sr);
    const SEnds to = attach(dst, GL_DRAW_FRAMEBUFFER, m_copyFbos[1], dr);
    const bool readsWindow = src->m_kind == CSurface::BACK_BUFFER && m_direct;
    if (readsWindow) glReadBuffer(m_drawnSincePresent || m_backSurvivesSwap ? GL_BACK : GL_FRONT);
    // A blit obeys the scissor test, which Direct3D's copy does not.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const bool scaled = sr.right - sr.left != dr.right - dr.left || sr.bottom - sr.top != dr.bottom - dr.top;
    glBlitFramebuffer(sr.left, from.top, sr.right, from.bottom, dr.left, to.top, dr.right, to.bottom,
                      GL_COLOR_BUFFER_BIT, scaled && filter != D3DTEXF_POINT ? GL_LINEAR : GL_NEAREST);
    if (readsWindow) glReadBuffer(GL_BACK);
    // Comes after the source has been read: set earlier, the flag would have made a copy out of
    // the window take the back buffer instead of the shown frame.
    if (dst->m_kind == CSurface::BACK_BUFFER && m_direct) m_drawnSincePresent = true;
    ApplyRenderState(D3DRS_SCISSORTESTENABLE);
    ApplyRenderState(D3DRS_COLORWRITEENABLE);
    m_targetDirty = true;
    ++m_stats.copies;
    return D3D_OK;
}

// Brings the framebuffer, its attachments, the front face, the viewport and the scissor in line
// with what was set, if anything changed. Draws and clears call it before they rely on
// m_windowBound.
void CGLDevice::BindTarget() {
    if (!m_targetDirty) return;
    m_targetDirty = false;
    // Comes first, because TargetY and with it the viewport and the scissor below depend on it.
    m_windowBound = m_direct && m_renderTarget->m_kind == CSurface::BACK_BUFFER;
    // Unflipped rows keep the winding as Direct3D sees it (see the top of the file).
    glFrontFace(m_windowBound ? GL_CW : GL_CCW);
    if (m_windowBound) {
        // PORT: the window's own depth-stencil serves the back buffer.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ApplyViewport();
        const int32_t h = std::max(0, m_scissor.bottom - m_scissor.top);
        glScissor(m_scissor.left, TargetY(m_scissor.top, h), std::max(0, m_scissor.right - m_scissor.left),
                  h);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    GLuint color = m_renderTarget->m_kind == CSurface::BACK_BUFFER ? m_renderTarget->m_glName : 0;
    GLint level = 0;
    if (m_renderTarget->m_kind == CSurface::TEXTURE_LEVEL) {
        // Prepare comes before the attachment, since a texture made on another thread has no
        // OpenGL name until then.
        color = m_renderTarget->m_texture->Prepare();
        level = (GLint)m_renderTarget->m_level;
        m_boundTextures[0] = 0xFFFFFFFF;  // Prepare may have used unit 0
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, level);
    GLuint second = 0;
    if (m_renderTarget1) {
        second = m_renderTarget1->m_texture->Prepare();
        m_boundTextures[0] = 0xFFFFFFFF;
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, second,
                           second ? (GLint)m_renderTarget1->m_level : 0);
    static const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // A framebuffer remembers its draw buffers, so the number is set each time; otherwise a second
    // output would stay on after its target had gone.
    glDrawBuffers(second ? 2 : 1, buffers);
    // Name 0 detaches the depth surface of an earlier target, which may have another size.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              m_depth ? m_depth->m_glName : 0);
    ApplyViewport();
    glScissor(m_scissor.left, m_scissor.top, std::max(0, m_scissor.right - m_scissor.left),
              std::max(0, m_scissor.bottom - m_scissor.top));
}

// The record for a texture lives in the texture, because its level surfaces are made anew at each
// request and would forget it. The pointer belongs to the surface or its texture and is not to be
// kept.
SClearedTo* CGLDevice::ClearedState(CSurface* s) {
    if (!s) return nullptr;
    if (s->m_kind == CSurface::DEPTH) return &s->m_cleared;
    if (s->m_kind == CSurface::TEXTURE_LEVEL && s->m_level == 0) return &s->m_texture->m_cleared;
    return nullptr;
}

// PrepareDraw calls this before each draw, after BindTarget has settled m_windowBound. Colour
// counts as changed by any draw, while depth and stencil do so only if the states let them be
// written.
void CGLDevice::ForgetClearsOfBound() {
    for (CSurface* s : {m_renderTarget, m_renderTarget1})
        if (s) s->Written();
    // The depth-stencil (the window's own, or the one bound with a texture target)
    // is written only where the depth or stencil test is on: a screen quad's draw
    // leaves it as cleared.
    if (SClearedTo* depth = m_windowBound ? &m_windowDepth : ClearedState(m_depth)) {
        if (m_rs[D3DRS_ZENABLE] != D3DZB_FALSE && m_rs[D3DRS_ZWRITEENABLE]) depth->depth = false;
        if (m_rs[D3DRS_STENCILENABLE]) depth->stencil = false;
    }
    // The window's colour has no record, and the surface in m_renderTarget1 is not attached while
    // the window is bound.
    if (m_windowBound) return;
    for (CSurface* s : {m_renderTarget, m_renderTarget1})
        if (SClearedTo* c = ClearedState(s)) c->Forget();
}

// Works in three steps: drop the parts whose surfaces already hold this clear, record what the
// remaining parts will leave behind, then clear within the viewport. The masks and the scissor are
// overridden for that and put back.
HRESULT CGLDevice::Clear(uint32_t count, const RECT* rects, uint32_t flags, D3DCOLOR color, float z,
                         uint32_t stencil) {
    FlushRenderStates();
    BindTarget();
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) bits |= GL_COLOR_BUFFER_BIT;
    if ((flags & D3DCLEAR_ZBUFFER) && m_depth) bits |= GL_DEPTH_BUFFER_BIT;
    if ((flags & D3DCLEAR_STENCIL) && m_depth) bits |= GL_STENCIL_BUFFER_BIT;
    // Asking for nothing succeeds. Asking only for depth or stencil with no depth surface bound is
    // an error, but together with the colour those bits are just left out.
    if (!bits) return flags ? D3DERR_INVALIDCALL : D3D_OK;
    // A texture target or depth surface that holds this very clear, untouched since,
    // is not cleared again (a scene cleared every frame with nothing drawn into it).
    // The colour bit clears every bound colour target, so each must hold it.
    auto covers = [&](const CSurface* s) {
        // Only a clear of the whole surface may be remembered. With rectangles, or with a viewport
        // smaller than the surface, some pixels keep their old contents and the record has to say
        // "not cleared".
        return !(count && rects) && m_viewport.X == 0 && m_viewport.Y == 0 &&
               m_viewport.Width >= s->m_desc.Width && m_viewport.Height >= s->m_desc.Height;
    };
    // The window's framebuffer has its own depth-stencil (the window's size) and no
    // second target; its colour is not tracked.
    SClearedTo* colors[2] = {m_windowBound ? nullptr : ClearedState(m_renderTarget),
                             m_windowBound ? nullptr : ClearedState(m_renderTarget1)};
    SClearedTo* depth = m_windowBound ? &m_windowDepth : ClearedState(m_depth);
    CSurface* depthSurface = m_windowBound ? m_backBuffer : m_depth;
    const bool colorsTracked = colors[0] && (!m_renderTarget1 || colors[1]);
    auto holds = [&](SClearedTo* c) { return !c || (c->color && c->colorValue == color); };
    // Each part is judged alone. If the colour still holds but something was drawn with depth, the
    // call clears the depth and leaves the colour.
    if ((bits & GL_COLOR_BUFFER_BIT) && colorsTracked && holds(colors[0]) && holds(colors[1]))
        bits &= ~GL_COLOR_BUFFER_BIT;
    if ((bits & GL_DEPTH_BUFFER_BIT) && depth && depth->depth && depth->depthValue == z)
        bits &= ~GL_DEPTH_BUFFER_BIT;
    if ((bits & GL_STENCIL_BUFFER_BIT) && depth && depth->stencil && depth->stencilValue == stencil)
        bits &= ~GL_STENCIL_BUFFER_BIT;
    if (!bits) {
        ++m_stats.clearsSkipped;
        return D3D_OK;
    }
    if (bits & GL_COLOR_BUFFER_BIT)
        for (int i = 0; i < 2; ++i) {
            CSurface* target = i == 0 ? m_renderTarget : m_renderTarget1;
            if (!colors[i]) continue;
            // A partial clear stores false here, so the next clear with the same colour is carried
            // out and not skipped.
            colors[i]->color = covers(target);
            colors[i]->colorValue = color;
        }
    if (depth && (bits & GL_DEPTH_BUFFER_BIT)) {
        // Depth and stencil have records of their own, so a clear of one does not vouch for the
        // other.
        depth->depth = covers(depthSurface);
        depth->depthValue = z;
    }
    if (depth && (bits & GL_STENCIL_BUFFER_BIT)) {
        depth->stencil = covers(depthSurface);
        depth->stencilValue = stencil;
    }
    if (bits & GL_COLOR_BUFFER_BIT)
        for (CSurface* target : {m_renderTarget, m_renderTarget1})
            if (target) target->Written();
    if (m_windowBound) m_drawnSincePresent = true;
    // Direct3D clears ignore the write masks and the scissor, but keep to the viewport.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(((color >> 16) & 255) / 255.f, ((color >> 8) & 255) / 255.f, (color & 255) / 255.f,
                 (color >> 24) / 255.f);
    glClearDepth(z);
    glClearStencil((GLint)stencil);
    // OpenGL's clear ignores the viewport, so the scissor box stands in for it.
    glEnable(GL_SCISSOR_TEST);
    RECT vp = {(int32_t)m_viewport.X, (int32_t)m_viewport.Y, (int32_t)(m_viewport.X + m_viewport.Width),
               (int32_t)(m_viewport.Y + m_viewport.Height)};
    auto clearRect = [&](const RECT& r) {
        // Each rectangle is cut to the viewport: 0..100 across with a viewport that starts at 50
        // leaves 50..100. One that lies wholly outside is passed over.
        int l = std::max(r.left, vp.left), t = std::max(r.top, vp.top);
        int rr = std::min(r.right, vp.right), b = std::min(r.bottom, vp.bottom);
        if (rr <= l || b <= t) return;
        glScissor(l, TargetY(t, b - t), rr - l, b - t);
        glClear(bits);
    };
    if (count && rects)
        for (uint32_t i = 0; i < count; ++i) clearRect(rects[i]);
    else
        clearRect(vp);
    ++m_stats.clears;
    const int32_t scissorHeight = std::max(0, m_scissor.bottom - m_scissor.top);
    // The scissor box served the clear, so the caller's own box is set again, with its rows turned
    // for the window if that is bound.
    glScissor(m_scissor.left, TargetY(m_scissor.top, scissorHeight),
              std::max(0, m_scissor.right - m_scissor.left), scissorHeight);
    for (uint32_t s :
         {D3DRS_COLORWRITEENABLE, D3DRS_ZWRITEENABLE, D3DRS_STENCILWRITEMASK, D3DRS_SCISSORTESTENABLE})
        ApplyRenderState(s);
    return D3D_OK;
}

// Brings OpenGL in line with all that was set since the last draw: states, target, program,
// textures, vertex layout. False means that there is no program or declaration, and the draw must
// not go ahead. DrawPrimitiveUP calls it with no stream and sets the layout itself.
bool CGLDevice::PrepareDraw() {
    if (!m_program || !m_decl) return false;
    FlushRenderStates();
    // Comes before the program's uniforms, since vz_ToWindow depends on m_windowBound, which is
    // settled here.
    BindTarget();
    if (m_windowBound) m_drawnSincePresent = true;
    ForgetClearsOfBound();
    // Alpha test, which core OpenGL leaves to the fragment shader: the program
    // without it while it keeps every fragment.
    const int func = m_rs[D3DRS_ALPHATESTENABLE] ? (int)m_rs[D3DRS_ALPHAFUNC] : (int)D3DCMP_ALWAYS;
    const float ref = (float)m_rs[D3DRS_ALPHAREF];
    SLinkedProgram& linked = AlphaTestKeepsAll(func, ref) ? m_program->m_plain : TestedProgram(*m_program);
    BindProgram(linked.name);
    // OpenGL keeps uniform values in each program, so the last value sent is remembered per linked
    // program, and going back to a program does not send it again. The program has to be bound
    // before this.
    if (linked.toWindow != (int)m_windowBound) {
        glUniform1i(linked.toWindowLoc, (int)m_windowBound);
        linked.toWindow = (int)m_windowBound;
    }
    if (linked.alphaFuncLoc >= 0 && linked.alphaFunc != func) {
        glUniform1i(linked.alphaFuncLoc, func);
        linked.alphaFunc = func;
    }
    if (linked.alphaRefLoc >= 0 && linked.alphaRef != ref) {
        glUniform1f(linked.alphaRefLoc, ref);
        linked.alphaRef = ref;
    }
    for (uint32_t stage = 0; stage < 8; ++stage) {
        auto* tex = static_cast<CTexture*>(m_textures[stage]);
        GLuint name = tex ? tex->Name() : 0;
        // A texture without a name has not been made in OpenGL yet, and a dirty one has new pixels
        // to upload. Prepare does both on this stage's own unit and leaves its binding unknown, so
        // the texture is bound again below.
        if (tex && (name == 0 || tex->Dirty())) {
            glActiveTexture(GL_TEXTURE0 + stage);
            name = tex->Prepare();
            m_boundTextures[stage] = 0xFFFFFFFF;
        }
        if (m_boundTextures[stage] != name) {
            glActiveTexture(GL_TEXTURE0 + stage);
            glBindTexture(GL_TEXTURE_2D, name);
            m_boundTextures[stage] = name;
            ++m_stats.textureBinds;
        }
    }
    // Unit 0 is left active between calls. Code elsewhere, such as MakeBackBuffer and BindTarget,
    // binds without choosing a unit and then marks unit 0 as changed.
    glActiveTexture(GL_TEXTURE0);
    if (m_stream) {
        GLuint vbName = static_cast<CVertexBuffer*>(m_stream)->m_buffer.Prepare(GL_ARRAY_BUFFER);
        // Binding the buffer is not enough: attribute pointers remember the buffer they were set
        // with, so a new buffer name needs new pointers.
        if (m_layoutDirty || vbName != m_layoutBuffer) PrepareLayout(vbName, m_streamOffset, m_streamStride);
    }
    return true;
}

// Points the attributes at a buffer according to the current declaration, which must not be null.
// The draws use it for the stream, and DrawPrimitiveUP for its own buffer.
void CGLDevice::PrepareLayout(GLuint buffer, uint32_t streamOffset, uint32_t streamStride) {
    m_layoutDirty = false;
    m_layoutBuffer = buffer;
    // glVertexAttribPointer takes the buffer that is bound at this moment, so the binding has to
    // come before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    uint32_t enabled = 0;
    for (const auto& e : m_decl->GetElements()) {
        int loc = AttributeLocation(e.Usage, e.UsageIndex);
        // Elements with a usage that has no shader input, and elements of other streams, are
        // passed over.
        if (loc < 0 || e.Stream != 0) continue;
        const void* offset = (const void*)(uintptr_t)(streamOffset + e.Offset);
        GLsizei stride = (GLsizei)streamStride;
        switch (e.Type) {
            case D3DDECLTYPE_FLOAT1:
            case D3DDECLTYPE_FLOAT2:
            case D3DDECLTYPE_FLOAT3:
            case D3DDECLTYPE_FLOAT4:
                // The float types are numbered from 0, so the type plus 1 is the number of
                // components: FLOAT3 is 2 and gives 3.
                glVertexAttribPointer((GLuint)loc, e.Type + 1, GL_FLOAT, GL_FALSE, stride, offset);
                break;
            case D3DDECLTYPE_D3DCOLOR:
                // A D3DCOLOR lies in memory as blue, green, red, alpha. GL_BGRA puts the channels
                // right, and OpenGL demands normalised bytes with it, so the shader sees 0..1.
                glVertexAttribPointer((GLuint)loc, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
                break;
            case D3DDECLTYPE_UBYTE4:
                // Not normalised: the shader reads 0..255 as floats, which suits indices such as
                // inBlendIndices. The N type below gives 0..1.
                glVertexAttribPointer((GLuint)loc, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, offset);
                break;
            case D3DDECLTYPE_UBYTE4N:
                glVertexAttribPointer((GLuint)loc, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
                break;
            default:
                // Goes on with the next element, so the attribute is not marked as enabled and its
                // array stays off.
                continue;
        }
        enabled |= 1u << loc;
    }
    for (GLuint loc = 0; loc < 16; ++loc) {
        // Only differences are sent. An array left on from an earlier declaration could be read
        // past the end of the new buffer, so switching off matters as much as switching on.
        bool want = enabled & (1u << loc), have = m_enabledAttributes & (1u << loc);
        if (want && !have) glEnableVertexAttribArray(loc);
        if (!want && have) glDisableVertexAttribArray(loc);
    }
    m_enabledAttributes = enabled;
}

// Direct3D counts primitives and OpenGL vertices. Ten triangles are 30 vertices as a list, and 12
// as a strip or a fan, where the first takes three and each further one adds one.
static GLenum PrimitiveMode(D3DPRIMITIVETYPE type, uint32_t count, GLsizei* vertices) {
    switch (type) {
        case D3DPT_POINTLIST:
            *vertices = (GLsizei)count;
            return GL_POINTS;
        case D3DPT_LINELIST:
            *vertices = (GLsizei)count * 2;
            return GL_LINES;
        case D3DPT_LINESTRIP:
            *vertices = (GLsizei)count + 1;
            return GL_LINE_STRIP;
        case D3DPT_TRIANGLELIST:
            *vertices = (GLsizei)count * 3;
            return GL_TRIANGLES;
        case D3DPT_TRIANGLESTRIP:
            *vertices = (GLsizei)count + 2;
            return GL_TRIANGLE_STRIP;
        case D3DPT_TRIANGLEFAN:
            *vertices = (GLsizei)count + 2;
            return GL_TRIANGLE_FAN;
    }
    *vertices = 0;
    return 0;
}

// The simple checks come first, so a refused call changes no OpenGL state. startVertex counts from
// the stream's offset, which the attribute pointers already contain.
HRESULT CGLDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t count) {
    GLsizei n;
    GLenum mode = PrimitiveMode(type, count, &n);
    if (!mode || !m_stream) return D3DERR_INVALIDCALL;
    if (!PrepareDraw()) return D3DERR_INVALIDCALL;
    glDrawArrays(mode, (GLint)startVertex, n);
    ++m_stats.drawCalls;
    return D3D_OK;
}

// The two range hints are not needed by OpenGL's call. baseVertex is added to each index after it
// is read, so one index list can serve several meshes in a buffer.
HRESULT CGLDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t /*minIndex*/,
                                        uint32_t /*numVertices*/, uint32_t startIndex, uint32_t count) {
    GLsizei n;
    GLenum mode = PrimitiveMode(type, count, &n);
    if (!mode || !m_stream || !m_indices) return D3DERR_INVALIDCALL;
    if (!PrepareDraw()) return D3DERR_INVALIDCALL;
    auto* ib = static_cast<CIndexBuffer*>(m_indices);
    // Binds the index buffer and uploads its waiting data. The binding is stored in the vertex
    // array, so m_vao must be the bound one, as Blit leaves it.
    ib->m_buffer.Prepare(GL_ELEMENT_ARRAY_BUFFER);
    bool wide = ib->m_format == D3DFMT_INDEX32;
    glDrawElementsBaseVertex(mode, n, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             (const void*)(uintptr_t)(startIndex * (wide ? 4 : 2)), baseVertex);
    ++m_stats.drawCalls;
    return D3D_OK;
}

// Copies the vertices into the device's own buffer and draws from there, so the caller's memory is
// free again on return. Core OpenGL cannot draw straight from it.
HRESULT CGLDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t count, const void* vertices,
                                   uint32_t stride) {
    GLsizei n;
    GLenum mode = PrimitiveMode(type, count, &n);
    if (!mode || !vertices || !stride) return D3DERR_INVALIDCALL;
    // As in Direct3D, drawing from memory leaves stream 0 unset.
    SetStreamSource(0, nullptr, 0, 0);
    if (!PrepareDraw()) return D3DERR_INVALIDCALL;
    uint32_t bytes = (uint32_t)n * stride;
    if (!m_upBuffer) glGenBuffers(1, &m_upBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_upBuffer);
    // The buffer starts at 64 KB or more and does not shrink, so small draws of different sizes
    // keep the same allocation size.
    if (bytes > m_upSize) m_upSize = std::max(bytes, 65536u);
    glBufferData(GL_ARRAY_BUFFER, m_upSize, nullptr, GL_STREAM_DRAW);  // orphan the last draw's data
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices);
    ++m_stats.bufferUploads;
    PrepareLayout(m_upBuffer, 0, stride);
    // The pointers now refer to this buffer with its own stride. The next draw from a stream has
    // to set them again.
    m_layoutDirty = true;
    glDrawArrays(mode, 0, n);
    ++m_stats.drawCalls;
    return D3D_OK;
}

// ---------------------------------------------------------------------------------
// Resources

HRESULT CGLDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                 D3DFORMAT format, D3DPOOL pool, IGfxTexture** texture) {
    if (!texture || width == 0 || height == 0 || width > 16384 || height > 16384) return D3DERR_INVALIDCALL;
    const SFormatInfo* f = FindFormat(format);
    if (!f) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    *texture = new CTexture(m_shared, width, height, levels, usage, f, pool);
    return D3D_OK;
}

// The pool and the vertex format code are not used: the declaration describes the layout. The
// caller gets the one reference.
HRESULT CGLDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t, D3DPOOL,
                                      IGfxVertexBuffer** buffer) {
    if (!buffer || length == 0) return D3DERR_INVALIDCALL;
    *buffer = new CVertexBuffer(m_shared, length, usage);
    return D3D_OK;
}

// Indices of 16 or 32 bits are accepted, the two sizes DrawIndexedPrimitive can tell OpenGL about.
HRESULT CGLDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL,
                                     IGfxIndexBuffer** buffer) {
    if (!buffer || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *buffer = new CIndexBuffer(m_shared, length, usage, format);
    return D3D_OK;
}

HRESULT CGLDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IGfxVertexDeclaration** decl) {
    if (!elements || !decl) return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> list;
    // Reads up to the end marker, whose stream is 0xFF. The limit of 16 elements also stops a list
    // without a marker from being read on and on.
    for (; elements->Stream != 0xFF; ++elements) {
        if (list.size() >= 16) return D3DERR_INVALIDCALL;
        if (elements->Type > D3DDECLTYPE_UBYTE4N && elements->Type != D3DDECLTYPE_UNUSED)
            return D3DERR_INVALIDCALL;
        list.push_back(*elements);
    }
    *decl = new CVertexDeclaration(std::move(list));
    return D3D_OK;
}

// The renderbuffer is made here and not at the first use, so the context has to be current on the
// calling thread.
HRESULT CGLDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                             IGfxSurface** surface) {
    if (!surface || width == 0 || height == 0) return D3DERR_INVALIDCALL;
    if (format != D3DFMT_D24S8 && format != D3DFMT_D24X8 && format != D3DFMT_D16 && format != D3DFMT_D32)
        return D3DERR_INVALIDCALL;
    auto* s = new CSurface(CSurface::DEPTH, m_shared);
    s->m_desc = {format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, width, height};
    s->m_ownsName = true;
    glGenRenderbuffers(1, &s->m_glName);
    glBindRenderbuffer(GL_RENDERBUFFER, s->m_glName);
    // Each accepted format gets the same storage of 24-bit depth with stencil, so BindTarget can
    // attach it at one combined point. The description keeps the format that was asked for.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, (GLsizei)width, (GLsizei)height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    *surface = s;
    return D3D_OK;
}

// Links the text without the alpha test first, as many draws need no test. When the fragment text
// has a test, both texts are kept, and TestedProgram links the other variant from them at the
// first draw that wants it.
HRESULT CGLDevice::CreateProgram(const std::string& vsText, const std::string& fsText, IGfxProgram** program,
                                 std::string* errors) {
    if (!program) return D3DERR_INVALIDCALL;
    const std::string plain = WithoutAlphaTest(fsText);
    SLinkedProgram linked;
    // Without a test to compile out, the text is linked as it is. The program then keeps no texts,
    // by which TestedProgram knows that there is no variant to make.
    const bool ok = LinkTexts(vsText, plain.empty() ? fsText : plain, linked, errors);
    glUseProgram(m_boundProgram);
    if (!ok) return E_FAIL;
    auto* prog = new CProgram(m_shared, linked);
    if (!plain.empty()) {
        prog->m_vertexText = vsText;
        prog->m_fragmentText = fsText;
    }
    *program = prog;
    return D3D_OK;
}

SLinkedProgram& CGLDevice::TestedProgram(CProgram& p) {
    // Returns at once in three cases: the variant exists, there are no texts to make it from, or
    // it has failed before. The last keeps a failing link from being tried and reported at every
    // draw.
    if (p.m_tested.name || p.m_fragmentText.empty() || p.m_testedFailed) return p.m_tested.name ? p.m_tested : p.m_plain;
    std::string errors;
    if (!LinkTexts(p.m_vertexText, p.m_fragmentText, p.m_tested, &errors)) {
        // Cannot happen while the text without the test links; then draws go untested.
        std::fprintf(stderr, "gfx: the alpha test's program failed to link: %s\n", errors.c_str());
        p.m_testedFailed = true;
        glUseProgram(m_boundProgram);
        return p.m_plain;
    }
    // Every uniform's locations in both, and its value as the plain program holds
    // it (the device's own vz_ uniforms are set per program by PrepareDraw).
    glUseProgram(p.m_tested.name);
    m_boundProgram = p.m_tested.name;
    GLint count = 0, longest = 0;
    glGetProgramiv(p.m_plain.name, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(p.m_plain.name, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<char> name((size_t)std::max(longest, 1) + 1);
    for (GLint u = 0; u < count; ++u) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p.m_plain.name, (GLuint)u, (GLsizei)name.size(), nullptr, &size, &type, name.data());
        std::string base = name.data();
        if (base.rfind("vz_", 0) == 0) continue;
        // OpenGL names an array after its first element: a vec4 array of 6 comes as
        // "fVertexData[0]" with size 6. The ending is cut off so that the loop below can put each
        // index in its place.
        if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0) base.resize(base.size() - 3);
        // Each element has its own location and can be read only one at a time, so each gets a
        // pair in the list and its own copy of the value.
        for (GLint e = 0; e < size; ++e) {
            const std::string element = size > 1 ? base + "[" + std::to_string(e) + "]" : base;
            const GLint from = glGetUniformLocation(p.m_plain.name, element.c_str());
            const GLint to = glGetUniformLocation(p.m_tested.name, element.c_str());
            if (from < 0 || to < 0) continue;
            p.m_testedLocations.emplace_back(from, to);
            CopyUniformValue(p.m_plain.name, from, to, type);
        }
    }
    return p.m_tested;
}

// Finds the variant's location for one of the plain program, since the linker may number the two
// differently. It is -1 when the variant has no such uniform.
GLint CGLDevice::TestedLocation(const CProgram& p, GLint location) {
    for (const auto& [from, to] : p.m_testedLocations)
        if (from == location) return to;
    return -1;
}

// Binds the plain program at once; PrepareDraw changes to the variant if the alpha test needs it.
// The reference keeps the program alive while it is set, even if its effect lets go of it.
void CGLDevice::UseProgram(IGfxProgram* program) {
    auto* p = static_cast<CProgram*>(program);
    if (p == m_program) return;
    if (p) p->AddRef();
    if (m_program) m_program->Release();
    m_program = p;
    BindProgram(p ? p->m_plain.name : 0);
}

// The program changes made through here are compared with m_boundProgram, so binding the same one
// again costs nothing. Code that calls glUseProgram directly has to keep that field true or
// restore the old program.
void CGLDevice::BindProgram(GLuint name) {
    if (name == m_boundProgram) return;
    glUseProgram(name);
    m_boundProgram = name;
    ++m_stats.programBinds;
}

// The location is one of the plain program, as effects know no other. The program need not be the
// current one: it is bound for the upload and may stay bound, and PrepareDraw binds the right one
// again.
void CGLDevice::SetUniform(IGfxProgram* program, int location, EGfxUniformType type, uint32_t count,
                           const void* data) {
    if (location < 0 || !program) return;
    auto* p = static_cast<CProgram*>(program);
    BindProgram(p->m_plain.name);
    UploadUniform(location, type, (GLsizei)count, data);
    ++m_stats.uniformUploads;
    // The variant holds its own copy of each uniform, so both are kept alike. Before it exists
    // nothing is needed here, as TestedProgram copies the values when it links.
    if (p->m_tested.name) {
        if (const GLint to = TestedLocation(*p, location); to >= 0) {
            BindProgram(p->m_tested.name);
            UploadUniform(to, type, (GLsizei)count, data);
        }
    }
}

// ---------------------------------------------------------------------------------
// Read-back

HRESULT CGLDevice::ReadPixels(IGfxSurface* surface, std::vector<uint32_t>& pixels, uint32_t* width,
                              uint32_t* height) {
    auto* s = static_cast<CSurface*>(surface ? surface : m_backBuffer);
    if (s->m_kind == CSurface::DEPTH) return D3DERR_INVALIDCALL;
    if (s == m_backBuffer && m_direct) {
        ReadWindow(pixels, s->m_desc.Width, s->m_desc.Height);
        if (width) *width = s->m_desc.Width;
        if (height) *height = s->m_desc.Height;
        return D3D_OK;
    }
    GLuint fbo;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    GLuint color = s->m_glName;
    GLint level = 0;
    if (s->m_kind == CSurface::TEXTURE_LEVEL) {
        color = s->m_texture->Prepare();
        level = (GLint)s->m_level;
        m_boundTextures[0] = 0xFFFFFFFF;
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, level);
    uint32_t w = s->m_desc.Width, h = s->m_desc.Height;
    pixels.assign((size_t)w * h, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The four bytes blue, green, red, alpha form 0xAARRGGBB as one number on a little-endian
    // machine.
    glReadPixels(0, 0, (GLsizei)w, (GLsizei)h, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glDeleteFramebuffers(1, &fbo);
    // Another framebuffer was bound for reading, so the next draw has to bind its target again.
    m_targetDirty = true;
    if (width) *width = w;
    if (height) *height = h;
    return D3D_OK;
}

void CGLDevice::ReadWindow(std::vector<uint32_t>& pixels, uint32_t w, uint32_t h) {
    FlushRenderStates();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Just after a present the back buffer may be undefined, so the shown frame is read from the
    // front buffer unless the driver keeps the pixels.
    glReadBuffer(m_drawnSincePresent || m_backSurvivesSwap ? GL_BACK : GL_FRONT);
    std::vector<uint32_t> raw((size_t)w * h);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, (GLsizei)w, (GLsizei)h, GL_BGRA, GL_UNSIGNED_BYTE, raw.data());
    glReadBuffer(GL_BACK);
    // The window's row 0 is at the bottom: turn it to top-down.
    pixels.resize(raw.size());
    for (uint32_t y = 0; y < h; ++y)
        std::memcpy(&pixels[(size_t)y * w], &raw[(size_t)(h - 1 - y) * w], (size_t)w * 4);
    m_targetDirty = true;
}

// Gives the picture as the window shows it, in the window's size and with the ramp applied. In the
// direct case the window itself is read; otherwise the blit of Present is repeated into a texture,
// since the window's contents cannot be counted on after a swap.
HRESULT CGLDevice::ReadPresentedPixels(std::vector<uint32_t>& pixels, uint32_t* width, uint32_t* height) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    if (w <= 0 || h <= 0) return D3DERR_INVALIDCALL;
    if (m_direct) {
        ReadWindow(pixels, (uint32_t)w, (uint32_t)h);
        if (width) *width = (uint32_t)w;
        if (height) *height = (uint32_t)h;
        return D3D_OK;
    }
    if (!m_presentTexture) glGenTextures(1, &m_presentTexture);
    glBindTexture(GL_TEXTURE_2D, m_presentTexture);
    // Allocated at each call, because the window's size may have changed since the last one.
    glTexImage2D(GL_TEXTURE_2D, 0, kBgra8Internal, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    m_boundTextures[0] = 0xFFFFFFFF;
    glBindFramebuffer(GL_FRAMEBUFFER, m_presentFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_presentTexture, 0);
    // The blit lays the rows out as for the window, bottom row first, which is why the copy below
    // turns them over.
    Blit(m_presentFbo, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, m_presentFbo);
    std::vector<uint32_t> raw((size_t)w * h);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, raw.data());
    // The window image has row 0 at the bottom: turn it to top-down.
    pixels.resize(raw.size());
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels[(size_t)y * w], &raw[(size_t)(h - 1 - y) * w], (size_t)w * 4);
    m_targetDirty = true;
    if (width) *width = (uint32_t)w;
    if (height) *height = (uint32_t)h;
    return D3D_OK;
}

// ===================================================================================

bool GfxInitialise(D3DADAPTER_IDENTIFIER9* identifier) {
    // Starts the video system and fills the two texts if a place for them is given. The context is
    // first made, and its version tested, in CreateGfxDevice.
    if (!StartVideo()) return false;
    if (identifier) {
        std::snprintf(identifier->Driver, sizeof(identifier->Driver), "OpenGL 3.3 core (%s)",
                      SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
        std::snprintf(identifier->Description, sizeof(identifier->Description), "Display adapter 0");
    }
    return true;
}

// Steps that fail after the context was made delete it again, and the caller's pointer stays null,
// so a failed creation can be repeated on the same window.
HRESULT CreateGfxDevice(HWND hwnd, const D3DPRESENT_PARAMETERS& params, IGfxDevice** device) {
    if (!device || !hwnd || !hwnd->sdl) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (GfxTestHooks().failCreateCount > 0) {
        // Counts down with each refused creation: with 2, the next two calls fail and the third
        // goes on.
        --GfxTestHooks().failCreateCount;
        return D3DERR_NOTAVAILABLE;
    }
    if (GfxTestHooks().failCreate || !StartVideo()) return D3DERR_NOTAVAILABLE;
    SDL_Window* window = hwnd->sdl;
    SetContextAttributes();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return D3DERR_NOTAVAILABLE;
    KeepDriverLoaded();
    SDL_GL_MakeCurrent(window, context);
    // epoxy reads the version from the current context, so this comes after SDL_GL_MakeCurrent. It
    // gives 33 for OpenGL 3.3.
    if (epoxy_gl_version() < 33) {
        SDL_GL_DeleteContext(context);
        return D3DERR_NOTAVAILABLE;
    }
    auto* d = new CGLDevice(window, context, params);
    if (!d->Init()) {
        // The one reference goes, and the destructor frees what Init had made and deletes the
        // context. From the constructor on the device owns it, so it is not deleted here as above.
        d->Release();
        return D3DERR_NOTAVAILABLE;
    }
    *device = d;
    return D3D_OK;
}

// The handle wraps an SDL window without entering it in the window layer. Null means that the
// video system or the window could not be made; DestroyGfxWindow frees both the window and the
// handle.
HWND CreateGfxWindow(const char* title, int width, int height) {
    if (!StartVideo()) return nullptr;
    SetContextAttributes();
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!sdl) return nullptr;
    KeepDriverLoaded();
    HWND w = new SWindow();
    w->sdl = sdl;
    return w;
}

// Null is accepted, so the result of a failed CreateGfxWindow can be passed straight on.
void DestroyGfxWindow(HWND window) {
    if (!window) return;
    if (window->sdl) SDL_DestroyWindow(window->sdl);
    delete window;
}
