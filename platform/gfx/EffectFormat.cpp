// Parser, checker and compiled form of the effect format (see EffectFormat.h).
#include "platform/gfx/EffectFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace {

// Links a type's spelling in the source to its enum value and its number of scalars. ParseUniform
// looks rows up by name, Assemble goes back from the enum value to the name, so the spelling must
// also be a valid GLSL type.
struct STypeName {
    const char* name;
    EGfxUniformType type;
    uint32_t components;
};
// A sampler counts as one component because its uniform holds a single texture unit number.
const STypeName kTypes[] = {
    {"bool", GFXU_BOOL, 1},   {"int", GFXU_INT, 1},     {"ivec2", GFXU_IVEC2, 2},
    {"ivec3", GFXU_IVEC3, 3}, {"ivec4", GFXU_IVEC4, 4}, {"float", GFXU_FLOAT, 1},
    {"vec2", GFXU_VEC2, 2},   {"vec3", GFXU_VEC3, 3},   {"vec4", GFXU_VEC4, 4},
    {"mat3", GFXU_MAT3, 9},   {"mat4", GFXU_MAT4, 16},  {"sampler2D", GFXU_SAMPLER2D, 1},
};

// A keyword and the number stored for it. ParsePass matches keywords without regard to case.
struct SValueName {
    const char* name;
    uint32_t value;
};
const SValueName kBools[] = {{"false", 0}, {"true", 1}};
const SValueName kCull[] = {{"None", 1}, {"CW", 2}, {"CCW", 3}};
const SValueName kFill[] = {{"Point", 1}, {"Wireframe", 2}, {"Solid", 3}};
const SValueName kShade[] = {{"Flat", 1}, {"Gouraud", 2}};
// The numbers jump from 11 to 14: 12 and 13 have no keyword here, though ParsePass still takes
// them as plain digits.
const SValueName kBlend[] = {
    {"Zero", 1},         {"One", 2},          {"SrcColor", 3},       {"InvSrcColor", 4}, {"SrcAlpha", 5},
    {"InvSrcAlpha", 6},  {"DestAlpha", 7},    {"InvDestAlpha", 8},   {"DestColor", 9},   {"InvDestColor", 10},
    {"SrcAlphaSat", 11}, {"BlendFactor", 14}, {"InvBlendFactor", 15}};
const SValueName kBlendOp[] = {{"Add", 1}, {"Subtract", 2}, {"RevSubtract", 3}, {"Min", 4}, {"Max", 5}};
// Assemble's alpha test compares vz_AlphaFunc with these same numbers, so the two must stay in
// step.
const SValueName kCmp[] = {{"Never", 1},   {"Less", 2},     {"Equal", 3},        {"LessEqual", 4},
                           {"Greater", 5}, {"NotEqual", 6}, {"GreaterEqual", 7}, {"Always", 8}};
const SValueName kStencilOp[] = {{"Keep", 1},    {"Zero", 2},   {"Replace", 3}, {"IncrSat", 4},
                                 {"DecrSat", 5}, {"Invert", 6}, {"Incr", 7},    {"Decr", 8}};

// A render state with the keywords it accepts. A null table with count 0 means that the state has
// no keywords and takes a number.
struct SStateName {
    const char* name;
    uint32_t state;
    const SValueName* values;
    size_t valueCount;
};
// Expands to two initialisers, the table and its length. It needs a real array: with a pointer the
// sizeof division would give a wrong count.
#define VALUES(t) t, sizeof(t) / sizeof(t[0])
// The numbers are Direct3D's render state indices and go unchanged into the compiled file.
// ReadCompiledEffect refuses an index of D3DRS_COUNT or more, so a new row has to stay below that.
const SStateName kStates[] = {
    {"ZEnable", 7, VALUES(kBools)},
    {"FillMode", 8, VALUES(kFill)},
    {"ShadeMode", 9, VALUES(kShade)},
    {"ZWriteEnable", 14, VALUES(kBools)},
    {"AlphaTestEnable", 15, VALUES(kBools)},
    {"SrcBlend", 19, VALUES(kBlend)},
    {"DestBlend", 20, VALUES(kBlend)},
    {"CullMode", 22, VALUES(kCull)},
    {"ZFunc", 23, VALUES(kCmp)},
    {"AlphaRef", 24, nullptr, 0},
    {"AlphaFunc", 25, VALUES(kCmp)},
    {"AlphaBlendEnable", 27, VALUES(kBools)},
    {"StencilEnable", 52, VALUES(kBools)},
    {"StencilFail", 53, VALUES(kStencilOp)},
    {"StencilZFail", 54, VALUES(kStencilOp)},
    {"StencilPass", 55, VALUES(kStencilOp)},
    {"StencilFunc", 56, VALUES(kCmp)},
    {"StencilRef", 57, nullptr, 0},
    {"StencilMask", 58, nullptr, 0},
    {"StencilWriteMask", 59, nullptr, 0},
    {"ColorWriteEnable", 168, nullptr, 0},
    {"BlendOp", 171, VALUES(kBlendOp)},
    {"ScissorTestEnable", 174, VALUES(kBools)},
    {"SeparateAlphaBlendEnable", 206, VALUES(kBools)},
    {"SrcBlendAlpha", 207, VALUES(kBlend)},
    {"DestBlendAlpha", 208, VALUES(kBlend)},
    {"BlendOpAlpha", 209, VALUES(kBlendOp)},
};
#undef VALUES

bool EqualNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    // The casts matter: tolower is undefined for a negative char, which a byte above 127 can be.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

// Digits are excluded here but allowed by IsIdent, so Ident returns an empty string for "3x" while
// Word reads it whole.
bool IsIdentStart(char c) {
    return std::isalpha((unsigned char)c) || c == '_';
}
bool IsIdent(char c) {
    return std::isalnum((unsigned char)c) || c == '_';
}

// Reads the source top level; blocks of GLSL are taken whole by brace matching.
class CParser {
public:
    // Text and error string are held by reference and must outlive the parser. The newline offsets
    // are collected in ascending order, which the binary search in Line relies on.
    CParser(const std::string& text, const char* file, bool debug, std::string& errors)
        : m_text(text), m_file(file ? file : "effect"), m_debug(debug), m_errors(errors) {
        for (size_t i = 0; i < m_text.size(); ++i)
            if (m_text[i] == '\n') m_newlines.push_back(i);
    }

    bool Parse(SEffectDesc& out);

private:
    // A shader as written. Its GLSL is assembled after the whole source is read, because uniforms
    // and code blocks further down belong to it too.
    struct SRawShader {
        std::string name;
        bool fragment;
        std::string body;
        int line;
    };
    // A pass with its shaders still given by name, so that a technique may stand above the shaders
    // it uses. Parse turns the names into indices at the end.
    struct SRawPass {
        std::string name;
        std::string vs, fs;
        int line;
        std::vector<std::pair<uint32_t, uint32_t>> states;
    };
    struct SRawTechnique {
        std::string name;
        int line;
        std::vector<SRawPass> passes;
    };

    // Records a message such as "name(12): error: ..." and lets parsing continue. The counter
    // decides the result of Parse, since the error string may already hold text from the caller.
    void Error(int line, const std::string& text) {
        char buf[64];
        std::snprintf(buf, sizeof(buf), "(%d): error: ", line);
        m_errors += m_file + buf + text + "\n";
        ++m_errorCount;
    }
    // Mended: a search of the newline offsets, not a count from the start, so a
    // source full of errors is read in linear time.
    int Line(size_t pos) const {
        return 1 + (int)(std::lower_bound(m_newlines.begin(), m_newlines.end(), pos) - m_newlines.begin());
    }
    void SkipSpace() {
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            if (std::isspace((unsigned char)c)) {
                ++m_pos;
            } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/') {
                while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
            } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '*') {
                size_t end = m_text.find("*/", m_pos + 2);
                m_pos = end == std::string::npos ? m_text.size() : end + 2;
            } else {
                break;
            }
        }
    }
    bool AtEnd() {
        SkipSpace();
        return m_pos >= m_text.size();
    }
    // Returns an empty string when no identifier starts here; apart from white space and comments
    // nothing is consumed then, and callers test for it.
    std::string Ident() {
        SkipSpace();
        size_t start = m_pos;
        if (m_pos < m_text.size() && IsIdentStart(m_text[m_pos]))
            while (m_pos < m_text.size() && IsIdent(m_text[m_pos])) ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    // A value token: identifier or number.
    std::string Word() {
        // Takes letters, digits, underscores and dots, so "0xFF" and "1.5" are one token each. A
        // sign is not part of it: "-1" gives an empty string.
        SkipSpace();
        size_t start = m_pos;
        while (m_pos < m_text.size() && (IsIdent(m_text[m_pos]) || m_text[m_pos] == '.')) ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    // Reports the error itself, so callers need not, but does not move past the unexpected
    // character.
    bool Expect(char c) {
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        Error(Line(m_pos), std::string("'") + c + "' expected");
        return false;
    }
    // Leaves the character in place but has skipped the space before it, so after a true answer a
    // plain ++m_pos consumes it.
    bool Peek(char c) {
        SkipSpace();
        return m_pos < m_text.size() && m_text[m_pos] == c;
    }
    // After '{': the text up to the matching '}', which is consumed.
    bool Block(std::string& body, int& line) {
        if (!Expect('{')) return false;
        size_t start = m_pos;
        line = Line(start);
        int depth = 1;
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            if (c == '/' && m_pos + 1 < m_text.size() &&
                (m_text[m_pos + 1] == '/' || m_text[m_pos + 1] == '*')) {
                // Jumps over the comment, so that braces inside it do not change the depth. The
                // comment stays in the body, which is cut from the text by offsets.
                SkipSpace();
                continue;
            }
            if (c == '{') ++depth;
            // The depth drops only at a closing brace. For "{ a { b } c }" it runs 1, 2, 1, 0, and
            // the body ends before the last brace.
            if (c == '}' && --depth == 0) {
                body = m_text.substr(start, m_pos - start);
                ++m_pos;
                return true;
            }
            ++m_pos;
        }
        Error(line, "block not closed");
        return false;
    }
    // Skips to the next ';' or '}' after an error, so later errors are found too.
    void Recover() {
        while (m_pos < m_text.size() && m_text[m_pos] != ';' && m_text[m_pos] != '}') ++m_pos;
        // Stepping over the delimiter guarantees progress; otherwise a caller's loop would meet
        // the same character again and not end.
        if (m_pos < m_text.size()) ++m_pos;
    }

    bool ParseUniform(SEffectDesc& out);
    bool ParseTechnique();
    bool ParsePass(SRawTechnique& t);
    std::string Assemble(const SRawShader& s, const SEffectDesc& desc) const;

    const std::string& m_text;
    std::string m_file;
    // Adds #line directives to the GLSL, so that the driver's messages point into the effect
    // source.
    bool m_debug;
    std::string& m_errors;
    int m_errorCount = 0;
    size_t m_pos = 0;
    std::vector<std::pair<std::string, int>> m_code;  // shared code blocks and their lines
    std::vector<SRawShader> m_shaders;
    std::vector<SRawTechnique> m_techniques;
    std::vector<size_t> m_newlines;                 // offsets of the text's line breaks
    std::map<std::string, uint32_t> m_shaderIndex;  // the first shader of each name
    std::set<std::string> m_techniqueNames;
};

// Reads what follows the word "uniform": type, name, optional [size], optional register,
// semicolon. The parameter is added to out only after the last check, so a rejected one leaves no
// trace there.
bool CParser::ParseUniform(SEffectDesc& out) {
    int line = Line(m_pos);
    std::string typeName = Ident();
    const STypeName* type = nullptr;
    for (auto& t : kTypes)
        if (typeName == t.name) type = &t;
    if (!type) {
        Error(line, "unknown parameter type '" + typeName + "'");
        Recover();
        return false;
    }
    SEffectParam p;
    p.type = type->type;
    p.name = Ident();
    if (p.name.empty()) {
        Error(line, "parameter name expected");
        Recover();
        return false;
    }
    if (Peek('[')) {
        ++m_pos;
        std::string n = Word();
        char* end = nullptr;
        long count = std::strtol(n.c_str(), &end, 10);
        // The test of *end refuses trailing characters, as in "4x". Zero is refused because an
        // arraySize of 0 stands for "not an array"; a number too big for long is clamped by strtol
        // and fails the upper bound.
        if (n.empty() || *end || count < 1 || count > 4096) {
            Error(line, "bad array size of '" + p.name + "'");
            Recover();
            return false;
        }
        p.arraySize = (uint32_t)count;
        if (!Expect(']')) return false;
    }
    if (Peek(':')) {
        ++m_pos;
        std::string reg = Ident();
        // The && stops at the first mismatch, and s then stays empty. The digit in "s3" becomes
        // stage 3 below.
        bool ok = reg == "register" && Expect('(');
        std::string s = ok ? Word() : "";
        if (!ok || s.size() != 2 || s[0] != 's' || s[1] < '0' || s[1] > '7' || !Expect(')')) {
            Error(line, "register(s0) to register(s7) expected after '" + p.name + "'");
            Recover();
            return false;
        }
        if (p.type != GFXU_SAMPLER2D) {
            Error(line, "only samplers take a register");
            Recover();
            return false;
        }
        p.stage = s[1] - '0';
    }
    // A negative stage means that no register was given. Samplers must name theirs, other types
    // were refused one above.
    if (p.type == GFXU_SAMPLER2D && (p.stage < 0 || p.arraySize)) {
        Error(line, "sampler '" + p.name + "' needs one register(sN) and no array");
        Recover();
        return false;
    }
    if (!Expect(';')) return false;
    // Names are compared exactly, since GLSL distinguishes case; a second uniform of the same name
    // would not compile.
    for (auto& q : out.params)
        if (q.name == p.name) {
            Error(line, "parameter '" + p.name + "' declared twice");
            return false;
        }
    out.params.push_back(p);
    return true;
}

// Reads one pass after the word "pass". It returns false when the name or opening brace is missing
// or the text ends, which also ends the technique and Parse; a bad state is reported and reading
// goes on.
bool CParser::ParsePass(SRawTechnique& t) {
    SRawPass pass;
    pass.line = Line(m_pos);
    pass.name = Ident();
    if (pass.name.empty()) {
        Error(pass.line, "pass name expected");
        return false;
    }
    if (!Expect('{')) return false;
    while (!Peek('}')) {
        // Peek is false at the end of the text as well, so without this test the loop would not
        // end on an unclosed pass.
        if (AtEnd()) {
            Error(pass.line, "pass not closed");
            return false;
        }
        int line = Line(m_pos);
        std::string key = Ident();
        if (key.empty() || !Expect('=')) {
            Error(line, "state name expected");
            Recover();
            continue;
        }
        std::string value = Word();
        if (!Expect(';')) {
            Recover();
            continue;
        }
        if (EqualNoCase(key, "VertexShader")) {
            // Just the name is kept, and a later assignment replaces an earlier one. Whether such
            // a shader exists is checked in Parse.
            pass.vs = value;
            continue;
        }
        if (EqualNoCase(key, "PixelShader") || EqualNoCase(key, "FragmentShader")) {
            pass.fs = value;
            continue;
        }
        const SStateName* st = nullptr;
        for (auto& s : kStates)
            if (EqualNoCase(key, s.name)) st = &s;
        if (!st) {
            Error(line, "unknown state '" + key + "'");
            continue;
        }
        bool found = false;
        uint32_t v = 0;
        // Keywords are tried first, then numbers: for SrcBlend both "One" and "2" store 2.
        for (size_t i = 0; i < st->valueCount; ++i)
            if (EqualNoCase(value, st->values[i].name)) {
                v = st->values[i].value;
                found = true;
            }
        if (!found && !value.empty() && std::isdigit((unsigned char)value[0])) {
            char* end = nullptr;
            // Base 0 accepts "0x0F" as 15 and reads a leading zero as octal, so "010" is 8.
            unsigned long n = std::strtoul(value.c_str(), &end, 0);
            // The first test refuses "1.5" and "12abc". The second matters where unsigned long has
            // 64 bits: the cast would otherwise cut off the upper half.
            if (!*end && n <= 0xFFFFFFFFul) {
                v = (uint32_t)n;
                found = true;
            }
        }
        if (!found) {
            Error(line, "bad value '" + value + "' for " + st->name);
            continue;
        }
        // States keep their source order, and a repeated state is stored again rather than
        // replaced.
        pass.states.emplace_back(st->state, v);
    }
    ++m_pos;
    // The incomplete pass is still added, so its other shader name gets checked too. Parse stays
    // silent about the empty name, which avoids a second message.
    if (pass.vs.empty() || pass.fs.empty())
        Error(pass.line, "pass '" + pass.name + "' needs VertexShader and PixelShader");
    t.passes.push_back(std::move(pass));
    return true;
}

bool CParser::ParseTechnique() {
    SRawTechnique t;
    t.line = Line(m_pos);
    t.name = Ident();
    if (t.name.empty()) {
        Error(t.line, "technique name expected");
        Recover();
        return false;
    }
    if (!Expect('{')) return false;
    while (!Peek('}')) {
        if (AtEnd()) {
            Error(t.line, "technique not closed");
            return false;
        }
        int line = Line(m_pos);
        std::string word = Ident();
        if (word != "pass") {
            Error(line, "'pass' expected in technique '" + t.name + "'");
            Recover();
            continue;
        }
        // A pass that lost its braces leaves no reliable place to resume, so the technique is
        // given up.
        if (!ParsePass(t)) return false;
    }
    ++m_pos;
    if (t.passes.empty()) Error(t.line, "technique '" + t.name + "' has no pass");
    // The repeated technique is still stored, but the counted error makes Parse fail.
    if (!m_techniqueNames.insert(t.name).second) Error(t.line, "technique '" + t.name + "' declared twice");
    m_techniques.push_back(std::move(t));
    return true;
}

// Builds one complete GLSL source: version line, outputs, uniforms, shared code, the shader's
// body, then a generated main that calls the author's. The version line has to come first in GLSL.
// The generated vertex main maps depth from 0..w to OpenGL's -w..w: z = 0 becomes -w and z = w
// stays w.
std::string CParser::Assemble(const SRawShader& s, const SEffectDesc& desc) const {
    std::string g = "#version 330 core\n";
    if (s.fragment) {
        // A second target (the depth map) receives the fragment's depth, 0 at the near plane.
        g += "layout(location = 0) out vec4 FragColor;\nlayout(location = 1) out vec4 vz_Depth;\n"
             "uniform int vz_AlphaFunc;\nuniform float vz_AlphaRef;\n";
    }
    // Declares the effect's whole parameter list in each shader, used or not, so shared code may
    // refer to any parameter.
    for (auto& p : desc.params) {
        const char* type = "float";
        for (auto& t : kTypes)
            if (t.type == p.type) type = t.name;
        g += std::string("uniform ") + type + " " + p.name;
        if (p.arraySize) g += "[" + std::to_string(p.arraySize) + "]";
        g += ";\n";
    }
    // Renames the author's main, which frees that name for the generated one. It must precede the
    // shared code and the body, and be undone before the generated main, or that would be renamed
    // as well.
    g += "#define main vz_user_main\n";
    for (auto& c : m_code) {
        if (m_debug) g += "#line " + std::to_string(c.second) + " 0\n";
        g += c.first + "\n";
    }
    if (m_debug) g += "#line " + std::to_string(s.line) + " 0\n";
    // The line break before #undef is needed because a directive must stand on its own line and a
    // body may end without one.
    g += s.body + "\n#undef main\n";
    // Alpha is rounded to a whole step before the comparison: 0.5 gives floor(127.5 + 0.5) = 128.
    // With reference 128, function 7 (GreaterEqual) keeps the fragment and 5 (Greater) discards
    // it. Numbers outside 1..7 keep it. Defining the macro removes the test.
    if (s.fragment) {
        // Direct3D's alpha test, with the reference in 0..255.
        g += std::string("void main() {\n"
                         "  vz_user_main();\n"
                         "#ifndef ") +
             kNoAlphaTestMacro +
             "\n"
             "  float a = floor(clamp(FragColor.a, 0.0, 1.0) * 255.0 + 0.5);\n"
             "  bool keep = true;\n"
             "  if (vz_AlphaFunc == 1) keep = false;\n"
             "  else if (vz_AlphaFunc == 2) keep = a < vz_AlphaRef;\n"
             "  else if (vz_AlphaFunc == 3) keep = a == vz_AlphaRef;\n"
             "  else if (vz_AlphaFunc == 4) keep = a <= vz_AlphaRef;\n"
             "  else if (vz_AlphaFunc == 5) keep = a > vz_AlphaRef;\n"
             "  else if (vz_AlphaFunc == 6) keep = a != vz_AlphaRef;\n"
             "  else if (vz_AlphaFunc == 7) keep = a >= vz_AlphaRef;\n"
             "  if (!keep) discard;\n"
             "#endif\n"
             "  vz_Depth = vec4(vec3(gl_FragCoord.z), FragColor.a);\n"
             "}\n";
    } else {
        // Clip space from Direct3D's (y towards the top of the image, z 0..1) to
        // OpenGL's; texture targets store rows top first, the window bottom first
        // (the device sets vz_ToWindow).
        g += "uniform int vz_ToWindow;\n"
             "void main() {\n"
             "  vz_user_main();\n"
             "  if (vz_ToWindow == 0) gl_Position.y = -gl_Position.y;\n"
             "  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
             "}\n";
    }
    return g;
}

// Works in two stages: the loop collects raw blocks, then shaders are assembled and the names in
// passes resolved. The second stage also runs after errors, so undeclared shaders are reported in
// the same run. On false, out may be partly filled.
bool CParser::Parse(SEffectDesc& out) {
    out = SEffectDesc{};
    while (!AtEnd()) {
        int line = Line(m_pos);
        std::string word = Ident();
        if (word == "uniform") {
            // The result is not needed: a failure is already counted, and the loop goes on with
            // the next word.
            ParseUniform(out);
        } else if (word == "code") {
            std::string body;
            int l;
            if (!Block(body, l)) break;
            // Kept in source order and put before the body of each shader, including those
            // declared above it.
            m_code.emplace_back(body, l);
        } else if (word == "vertex" || word == "fragment") {
            SRawShader s;
            s.fragment = word == "fragment";
            s.name = Ident();
            if (s.name.empty()) {
                Error(line, "shader name expected");
                break;
            }
            if (!Block(s.body, s.line)) break;
            // Takes the index before the shader is added, so it equals the position about to be
            // filled. For a repeated name emplace keeps the first entry.
            if (!m_shaderIndex.emplace(s.name, (uint32_t)m_shaders.size()).second)
                Error(line, "shader '" + s.name + "' declared twice");
            // These three checks are plain text searches for the word, not an analysis of the
            // GLSL.
            if (s.body.find("main") == std::string::npos)
                Error(line, "shader '" + s.name + "' has no main()");
            if (!s.fragment && s.body.find("gl_Position") == std::string::npos)
                Error(line, "vertex shader '" + s.name + "' never writes gl_Position");
            if (s.fragment && s.body.find("FragColor") == std::string::npos)
                Error(line, "fragment shader '" + s.name + "' never writes FragColor");
            m_shaders.push_back(std::move(s));
        } else if (word == "technique") {
            if (!ParseTechnique()) break;
        } else {
            Error(line, word.empty() ? "unexpected character" : "unexpected '" + word + "'");
            Recover();
        }
    }
    // Reported when nothing else went wrong, since a missing technique may just follow from an
    // earlier error.
    if (m_techniques.empty() && !m_errorCount) Error(1, "no technique");

    // Keeps the order of m_shaders, so an index from m_shaderIndex is valid in out.shaders too.
    for (auto& s : m_shaders) out.shaders.push_back({s.name, s.fragment, Assemble(s, out)});
    // Turns a shader name into its index and checks its kind. An unknown or empty name gives 0 as
    // a filler; an error has been counted by then, so Parse returns false.
    auto find = [&](const std::string& name, bool fragment, int line) -> uint32_t {
        auto it = m_shaderIndex.find(name);
        if (it != m_shaderIndex.end()) {
            if (m_shaders[it->second].fragment != fragment)
                Error(line, "'" + name + "' is not a " + (fragment ? "fragment" : "vertex") + " shader");
            return it->second;
        }
        if (!name.empty()) Error(line, "shader '" + name + "' is not declared");
        return 0;
    };
    for (auto& t : m_techniques) {
        SEffectTechnique tech;
        tech.name = t.name;
        for (auto& p : t.passes) {
            SEffectPass pass;
            pass.name = p.name;
            pass.vertexShader = find(p.vs, false, p.line);
            pass.fragmentShader = find(p.fs, true, p.line);
            pass.states = p.states;
            tech.passes.push_back(std::move(pass));
        }
        out.techniques.push_back(std::move(tech));
    }
    return m_errorCount == 0;
}

// ---------------------------------------------------------------------------------
// Compiled form: "VZFX", version, then counted records; little-endian.

const uint32_t kMagic = 0x58465A56;  // "VZFX"
// The reader accepts exactly this number, so a change to the record layout needs a new one.
const uint32_t kVersion = 1;

// Shifting makes the byte order independent of the machine: kMagic is written as 56 5A 46 58, the
// letters V, Z, F, X.
void Put32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back((uint8_t)(v >> (8 * i)));
}
// Length in bytes, then the bytes without a terminator: "abc" takes 7 bytes.
void PutString(std::vector<uint8_t>& o, const std::string& s) {
    Put32(o, (uint32_t)s.size());
    o.insert(o.end(), s.begin(), s.end());
}

// A bounds-checked cursor over bytes it does not own. The position never passes the size, and a
// failed read clears m_ok for good, so one look at Ok() at the end covers the earlier reads.
class CReader {
public:
    CReader(const uint8_t* d, size_t n) : m_data(d), m_size(n) {}
    bool U32(uint32_t& v) {
        // Comparing the bytes left, not m_pos + 4, cannot overflow. The assignment both records
        // the failure and returns false.
        if (m_size - m_pos < 4) return m_ok = false;
        v = (uint32_t)m_data[m_pos] | ((uint32_t)m_data[m_pos + 1] << 8) |
            ((uint32_t)m_data[m_pos + 2] << 16) | ((uint32_t)m_data[m_pos + 3] << 24);
        m_pos += 4;
        return true;
    }
    bool String(std::string& s, uint32_t limit) {
        uint32_t n;
        // Limit and remaining bytes are tested before anything is copied, so a damaged length
        // causes no huge allocation.
        if (!U32(n) || n > limit || m_size - m_pos < n) return m_ok = false;
        s.assign((const char*)m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    // Bounds the loops that follow: a damaged count above the limit ends the reading at once.
    bool Count(uint32_t& n, uint32_t limit) { return U32(n) && (n <= limit || (m_ok = false)); }
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_pos == m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

}  // namespace

uint32_t EffectTypeComponents(EGfxUniformType type) {
    for (auto& t : kTypes)
        if (t.type == type) return t.components;
    return 1;
}

// Bools and samplers belong here because OpenGL sets them through its integer uniform calls.
bool EffectTypeIsInt(EGfxUniformType type) {
    return type == GFXU_BOOL || type == GFXU_INT || type == GFXU_IVEC2 || type == GFXU_IVEC3 ||
           type == GFXU_IVEC4 || type == GFXU_SAMPLER2D;
}

namespace {

// What ReadCompiledEffect accepts; a source beyond it is refused when compiled, so
// no compiled file the game would call damaged is ever written.
const uint32_t kNameLimit = 256, kSourceLimit = 1u << 20, kCountLimit = 4096, kPassLimit = 64;

// Adds a message for each limit exceeded instead of stopping at the first, and detects failure by
// the growth of the error string, which may hold earlier text. Long names are cut to 32 characters
// in messages.
bool WithinReaderLimits(const SEffectDesc& desc, const char* fileName, std::string& errors) {
    const std::string file = fileName ? fileName : "effect";
    size_t before = errors.size();
    auto fail = [&](const std::string& text) { errors += file + ": error: " + text + "\n"; };
    auto name = [&](const char* what, const std::string& n) {
        if (n.size() > kNameLimit)
            fail(std::string(what) + " name '" + n.substr(0, 32) + "...' is longer than " +
                 std::to_string(kNameLimit) + " characters");
    };
    auto count = [&](const char* what, size_t n, size_t limit) {
        if (n > limit) fail(std::string("more than ") + std::to_string(limit) + " " + what);
    };
    count("parameters", desc.params.size(), kCountLimit);
    count("shaders", desc.shaders.size(), kCountLimit);
    count("techniques", desc.techniques.size(), kCountLimit);
    for (const SEffectParam& p : desc.params) {
        name("parameter", p.name);
        if (p.arraySize > kCountLimit)
            fail("parameter '" + p.name.substr(0, 32) + "' has more than " + std::to_string(kCountLimit) +
                 " elements");
    }
    for (const SEffectShader& sh : desc.shaders) {
        name("shader", sh.name);
        // Measures the assembled GLSL, including uniforms, shared code and the generated main, so
        // a shader can exceed 1048576 bytes though its own body is shorter.
        if (sh.glsl.size() > kSourceLimit)
            fail("shader '" + sh.name.substr(0, 32) + "' is longer than " + std::to_string(kSourceLimit) +
                 " bytes");
    }
    for (const SEffectTechnique& t : desc.techniques) {
        name("technique", t.name);
        if (t.passes.size() > kPassLimit)
            fail("technique '" + t.name.substr(0, 32) + "' has more than " + std::to_string(kPassLimit) +
                 " passes");
        for (const SEffectPass& p : t.passes) name("pass", p.name);
    }
    return errors.size() == before;
}

}  // namespace

bool ParseEffectSource(const std::string& text, const char* fileName, bool debug, SEffectDesc& out,
                       std::string& errors) {
    CParser parser(text, fileName, debug, errors);
    if (!parser.Parse(out)) return false;
    if (WithinReaderLimits(out, fileName, errors)) return true;
    // A description that parsed but breaks a limit is emptied, so the caller does not go on with
    // it.
    out = SEffectDesc{};
    return false;
}

// Writes the fields in exactly the order ReadCompiledEffect takes them; a change here needs the
// same change there. Shaders precede techniques so that the reader can check shader indices as it
// meets them.
void WriteCompiledEffect(const SEffectDesc& desc, std::vector<uint8_t>& out) {
    out.clear();
    Put32(out, kMagic);
    Put32(out, kVersion);
    Put32(out, (uint32_t)desc.params.size());
    for (auto& p : desc.params) {
        PutString(out, p.name);
        Put32(out, p.type);
        Put32(out, p.arraySize);
        // A stage of -1 is stored as 0xFFFFFFFF, and the reader's cast back to int32_t restores
        // it.
        Put32(out, (uint32_t)p.stage);
    }
    Put32(out, (uint32_t)desc.shaders.size());
    for (auto& s : desc.shaders) {
        PutString(out, s.name);
        Put32(out, s.fragment ? 1 : 0);
        PutString(out, s.glsl);
    }
    Put32(out, (uint32_t)desc.techniques.size());
    for (auto& t : desc.techniques) {
        PutString(out, t.name);
        Put32(out, (uint32_t)t.passes.size());
        for (auto& p : t.passes) {
            PutString(out, p.name);
            Put32(out, p.vertexShader);
            Put32(out, p.fragmentShader);
            Put32(out, (uint32_t)p.states.size());
            for (auto& st : p.states) {
                Put32(out, st.first);
                Put32(out, st.second);
            }
        }
    }
}

// Fills out from the compiled form and empties it again if anything fails. A short file, a value
// out of range and left-over bytes all count as damage.
bool ReadCompiledEffect(const uint8_t* data, size_t size, SEffectDesc& out, std::string& errors) {
    out = SEffectDesc{};
    CReader r(data, size);
    uint32_t magic = 0, version = 0, n = 0;
    if (!r.U32(magic) || magic != kMagic) {
        errors += "not a compiled effect file\n";
        return false;
    }
    if (!r.U32(version) || version != kVersion) {
        errors += "compiled effect of another version; compile it again\n";
        return false;
    }
    // From here on ok ends each loop at the first bad record. That record may still be appended,
    // which does no harm because out is cleared at the end.
    bool ok = r.Count(n, kCountLimit);
    for (uint32_t i = 0; ok && i < n; ++i) {
        SEffectParam p;
        uint32_t type = 0, array = 0, stage = 0;
        // The reads stand in file order and stop at the first failure. Stages -1 to 7 pass, -1
        // meaning no register.
        ok = r.String(p.name, kNameLimit) && r.U32(type) && r.U32(array) && r.U32(stage) &&
             type <= GFXU_SAMPLER2D && array <= kCountLimit && ((int32_t)stage >= -1 && (int32_t)stage < 8) &&
             !p.name.empty();
        p.type = (EGfxUniformType)type;
        p.arraySize = array;
        p.stage = (int32_t)stage;
        out.params.push_back(p);
    }
    ok = ok && r.Count(n, kCountLimit);
    for (uint32_t i = 0; ok && i < n; ++i) {
        SEffectShader s;
        uint32_t fragment = 0;
        ok = r.String(s.name, kNameLimit) && r.U32(fragment) && fragment <= 1 &&
             r.String(s.glsl, kSourceLimit);
        s.fragment = fragment == 1;
        out.shaders.push_back(std::move(s));
    }
    ok = ok && r.Count(n, kCountLimit);
    for (uint32_t i = 0; ok && i < n; ++i) {
        SEffectTechnique t;
        uint32_t passes = 0;
        // A technique without a pass is refused here as it is by the parser.
        ok = r.String(t.name, kNameLimit) && r.Count(passes, kPassLimit) && passes > 0;
        for (uint32_t j = 0; ok && j < passes; ++j) {
            SEffectPass p;
            uint32_t states = 0;
            // The order matters twice: the reads follow the file, and both indices are compared
            // with the shader count before they are used to look up the shader's kind.
            ok = r.String(p.name, kNameLimit) && r.U32(p.vertexShader) && r.U32(p.fragmentShader) &&
                 p.vertexShader < out.shaders.size() && p.fragmentShader < out.shaders.size() &&
                 !out.shaders[p.vertexShader].fragment && out.shaders[p.fragmentShader].fragment &&
                 r.Count(states, D3DRS_COUNT);
            for (uint32_t k = 0; ok && k < states; ++k) {
                uint32_t s = 0, v = 0;
                // The state index is bounded, while its value may be any 32-bit number.
                ok = r.U32(s) && r.U32(v) && s < D3DRS_COUNT;
                p.states.emplace_back(s, v);
            }
            t.passes.push_back(std::move(p));
        }
        out.techniques.push_back(std::move(t));
    }
    // AtEnd catches files whose records are well formed but followed by extra bytes.
    if (!ok || !r.Ok() || !r.AtEnd()) {
        errors += "compiled effect file is damaged\n";
        out = SEffectDesc{};
        return false;
    }
    return true;
}
