/*
 * Builds effects from a parsed description and runs their passes on a device. Create makes one
 * value slot and one handle per parameter, links the programs and notes where each parameter lives
 * in each program. Setters go through a handle to the slot and raise its version when the value
 * changes; Upload compares that version with the one each program last got and sends the
 * difference. A draw needs Begin, then BeginPass; setters called inside a pass reach the program
 * only through CommitChanges or the next BeginPass.
 */
#include "platform/gfx/GfxEffect.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/Files.h"

namespace {
// One observer for all effects in the process; setting another replaces it, and null turns the
// reports off.
EffectStateObserver g_stateObserver = nullptr;
}

void CGfxEffect::SetStateObserver(EffectStateObserver observer) {
    g_stateObserver = observer;
}

// Texts are appended to errors, so earlier messages stay. The device is kept as a plain pointer
// without a reference and must outlive the use of the effect.
HRESULT CGfxEffect::Create(IGfxDevice* device, const SEffectDesc& desc, CGfxEffect** effect,
                           std::string* errors) {
    if (!device || !effect) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    // GetCurrentTechnique and Begin index the techniques without a check, which holds because an
    // effect has at least one and starts at 0.
    if (desc.techniques.empty()) {
        if (errors) *errors += "effect has no technique\n";
        return E_FAIL;
    }
    auto* e = new CGfxEffect();
    e->m_device = device;
    e->m_desc = desc;
    for (uint32_t i = 0; i < desc.params.size(); ++i) {
        const SEffectParam& d = desc.params[i];
        SParam p;
        p.components = EffectTypeComponents(d.type);
        // An arraySize of 0 means "not an array" and still gets one element. A four-component
        // array of 8 holds 32 values.
        p.elements = std::max(1u, d.arraySize);
        p.isInt = EffectTypeIsInt(d.type);
        if (p.isInt)
            p.i.assign((size_t)p.components * p.elements, 0);
        else
            p.f.assign((size_t)p.components * p.elements, 0.0f);
        // A sampler's value is its texture stage. Write refuses samplers, so it stays as set here.
        if (d.type == GFXU_SAMPLER2D) p.i[0] = d.stage;
        e->m_params.push_back(std::move(p));
        e->m_handles.push_back({i, 0, std::max(1u, d.arraySize)});
        // Parameter i gets handle i. Handles for single array elements are added later, behind
        // these.
        e->m_names[d.name] = (FXHANDLE)i;
    }
    // One program per pair of shaders, shared by the passes that use it.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> programs;
    for (auto& t : e->m_desc.techniques) {
        std::vector<SPassRef> refs;
        for (auto& pass : t.passes) {
            // Passes using shaders (0,1), (0,1) and (2,1) make two programs, with indices 0, 0 and
            // 1.
            auto key = std::make_pair(pass.vertexShader, pass.fragmentShader);
            auto it = programs.find(key);
            if (it == programs.end()) {
                SProgram prog{nullptr, pass.vertexShader, pass.fragmentShader, {}};
                std::string log;
                if (FAILED(device->CreateProgram(desc.shaders[pass.vertexShader].glsl,
                                                 desc.shaders[pass.fragmentShader].glsl, &prog.program,
                                                 &log))) {
                    if (errors)
                        *errors += "technique " + t.name + ", pass " + pass.name + " (" +
                                   desc.shaders[pass.vertexShader].name + ", " +
                                   desc.shaders[pass.fragmentShader].name + "): " + log + "\n";
                    // The programs linked so far are already in m_programs, where the destructor
                    // releases them; the failed one was never added.
                    e->Release();
                    return E_FAIL;
                }
                for (uint32_t i = 0; i < desc.params.size(); ++i) {
                    int loc = prog.program->GetUniformLocation(desc.params[i].name.c_str());
                    // A negative location means the program does not use the parameter. Versions
                    // start at 1 and sent at 0, so the first upload sends each bound value, zeros
                    // included.
                    if (loc >= 0) prog.bindings.push_back({i, loc, 0});
                }
                // The size before push_back is the index the new program is about to get.
                it = programs.emplace(key, (uint32_t)e->m_programs.size()).first;
                e->m_programs.push_back(std::move(prog));
            }
            // The program is kept by index because m_programs may still move as it grows. The pass
            // pointer leads into the effect's own copy of the description, not the caller's, so
            // m_desc must not change afterwards.
            refs.push_back({it->second, &pass});
        }
        e->m_passes.push_back(std::move(refs));
    }
    *effect = e;
    return D3D_OK;
}

CGfxEffect::~CGfxEffect() {
    // An effect destroyed between Begin and End takes its program off the device before releasing
    // it.
    if (m_begun && m_device) m_device->UseProgram(nullptr);
    for (auto& p : m_programs)
        if (p.program) p.program->Release();
    for (auto& p : m_params)
        if (p.texture) p.texture->Release();
}

const char* CGfxEffect::GetTechniqueName(uint32_t index) const {
    return index < m_desc.techniques.size() ? m_desc.techniques[index].name.c_str() : nullptr;
}

const char* CGfxEffect::GetCurrentTechnique() const {
    return m_desc.techniques[m_technique].name.c_str();
}

HRESULT CGfxEffect::SetTechnique(const char* name) {
    if (!name) return D3DERR_INVALIDCALL;
    for (size_t i = 0; i < m_desc.techniques.size(); ++i)
        if (m_desc.techniques[i].name == name) {
            m_technique = (int)i;
            return D3D_OK;
        }
    return D3DERR_INVALIDCALL;
}

// The flags are ignored and no state is saved: what a pass sets on the device stays set after End.
HRESULT CGfxEffect::Begin(uint32_t* passes, uint32_t /*flags*/) {
    if (m_begun) return D3DERR_INVALIDCALL;
    m_begun = true;
    if (passes) *passes = (uint32_t)m_passes[m_technique].size();
    return D3D_OK;
}

HRESULT CGfxEffect::BeginPass(uint32_t pass) {
    // Passes do not nest: EndPass must come before the next BeginPass, and the index must be
    // within the current technique.
    if (!m_begun || m_activePass >= 0 || pass >= m_passes[m_technique].size()) return D3DERR_INVALIDCALL;
    m_activePass = (int)pass;
    const SPassRef& ref = m_passes[m_technique][pass];
    for (auto& st : ref.pass->states) {
        m_device->SetRenderState(st.first, st.second);
        // Reported for each state, also when the device already had the value.
        if (g_stateObserver) g_stateObserver(st.first, st.second);
    }
    m_device->UseProgram(m_programs[ref.program].program);
    Upload(m_programs[ref.program]);
    return D3D_OK;
}

// Sends what changed since BeginPass without setting the render states or the program again.
HRESULT CGfxEffect::CommitChanges() {
    if (m_activePass < 0) return D3DERR_INVALIDCALL;
    Upload(m_programs[m_passes[m_technique][m_activePass].program]);
    return D3D_OK;
}

HRESULT CGfxEffect::EndPass() {
    if (m_activePass < 0) return D3DERR_INVALIDCALL;
    m_activePass = -1;
    return D3D_OK;
}

// Also closes a pass left open, so a missing EndPass does not block the next Begin.
HRESULT CGfxEffect::End() {
    if (!m_begun) return D3DERR_INVALIDCALL;
    m_activePass = -1;
    m_begun = false;
    return D3D_OK;
}

void CGfxEffect::Upload(SProgram& prog) {
    for (auto& b : prog.bindings) {
        SParam& p = m_params[b.param];
        // Done before the version test, so the texture is bound at each upload even if another
        // effect has used the stage since. With no texture set, the stage keeps what it has.
        if (p.texture) {
            int32_t stage = m_desc.params[b.param].stage;
            if (stage >= 0) m_device->SetTexture((uint32_t)stage, p.texture);
        }
        // The sent version belongs to one program's binding, so a parameter shared by two programs
        // is sent to each once per change.
        if (b.sent == p.version) continue;
        b.sent = p.version;
        m_device->SetUniform(prog.program, b.location, m_desc.params[b.param].type, p.elements,
                             p.isInt ? (const void*)p.i.data() : (const void*)p.f.data());
    }
}

// For an array "bones" of 4, "bones[2]" gets a handle to element 2 alone, while "bones[4]" and an
// index on a parameter that is no array give -1. The new handle is stored under the full name, so
// asking again finds it at once and m_handles does not grow.
FXHANDLE CGfxEffect::GetParameterByName(const char* name) {
    if (!name) return -1;
    auto it = m_names.find(name);
    if (it != m_names.end()) return it->second;
    // "name[i]": one element of an array parameter.
    const char* bracket = std::strchr(name, '[');
    if (!bracket) return -1;
    auto base = m_names.find(std::string(name, bracket - name));
    if (base == m_names.end()) return -1;
    char* end = nullptr;
    long index = std::strtol(bracket + 1, &end, 10);
    uint32_t param = m_handles[base->second].param;
    // Rejects an empty index and anything but a single "]" after the digits.
    if (end == bracket + 1 || std::strcmp(end, "]") != 0 || index < 0 ||
        m_desc.params[param].arraySize == 0 || (uint32_t)index >= m_desc.params[param].arraySize)
        return -1;
    FXHANDLE h = (FXHANDLE)m_handles.size();
    m_handles.push_back({param, (uint32_t)index, 1});
    m_names[name] = h;
    return h;
}

// Writes up to `elements` elements of `perElement` values each, from the handle's
// first element; a value with fewer components than the parameter fills the first ones.
HRESULT CGfxEffect::Write(FXHANDLE h, const float* f, const int32_t* iv, uint32_t perElement,
                          uint32_t elements, bool matrix) {
    if (h < 0 || (size_t)h >= m_handles.size() || (!f && !iv)) return D3DERR_INVALIDCALL;
    const SHandle& hd = m_handles[h];
    SParam& p = m_params[hd.param];
    EGfxUniformType type = m_desc.params[hd.param].type;
    if (type == GFXU_SAMPLER2D) return D3DERR_INVALIDCALL;
    bool isMatrix = type == GFXU_MAT3 || type == GFXU_MAT4;
    // Matrices and vectors do not mix, but a single value passes for either and fills the first
    // component.
    if (matrix != isMatrix && perElement > 1) return D3DERR_INVALIDCALL;
    // Extra elements are dropped: a handle to one array element takes one, however many are
    // offered.
    elements = std::min(elements, hd.count);
    uint32_t n = std::min(perElement, p.components);
    bool changed = false;
    for (uint32_t e = 0; e < elements; ++e) {
        size_t base = (size_t)(hd.first + e) * p.components;
        for (uint32_t c = 0; c < n; ++c) {
            // The source advances by perElement and the storage by components: 4-float vectors
            // written to a float array use source values 0, 4, 8 for elements 0, 1, 2.
            size_t src = (size_t)e * perElement + c;
            if (p.isInt) {
                int32_t v = iv ? iv[src] : (int32_t)f[src];
                if (type == GFXU_BOOL) v = v != 0;
                if (p.i[base + c] != v) p.i[base + c] = v, changed = true;
            } else {
                float v = f ? f[src] : (float)iv[src];
                // Compares bits, not values: 0.0 and -0.0 count as different, and a NaN written
                // again does not count as a change.
                if (std::memcmp(&p.f[base + c], &v, 4) != 0) p.f[base + c] = v, changed = true;
            }
        }
    }
    // Raised at most once per call, and only on a real change; this is what keeps Upload from
    // sending equal values again.
    if (changed) ++p.version;
    return D3D_OK;
}

HRESULT CGfxEffect::SetBool(FXHANDLE h, bool v) {
    int32_t i = v ? 1 : 0;
    return Write(h, nullptr, &i, 1, 1, false);
}
HRESULT CGfxEffect::SetInt(FXHANDLE h, int32_t v) {
    return Write(h, nullptr, &v, 1, 1, false);
}
HRESULT CGfxEffect::SetIntArray(FXHANDLE h, const int32_t* v, uint32_t count) {
    if (h < 0 || (size_t)h >= m_handles.size()) return D3DERR_INVALIDCALL;
    uint32_t comps = m_params[m_handles[h].param].components;
    return Write(h, nullptr, v, comps, count / std::max(1u, comps), false);
}
HRESULT CGfxEffect::SetFloat(FXHANDLE h, float v) {
    return Write(h, &v, nullptr, 1, 1, false);
}
// The count is in floats, and a rest that fills no element is dropped: 7 floats for a
// three-component array write 2 elements. Matrices have more than 4 components and are refused.
HRESULT CGfxEffect::SetFloatArray(FXHANDLE h, const float* v, uint32_t count) {
    if (h < 0 || (size_t)h >= m_handles.size()) return D3DERR_INVALIDCALL;
    uint32_t comps = m_params[m_handles[h].param].components;
    if (comps > 4) return D3DERR_INVALIDCALL;
    return Write(h, v, nullptr, comps, count / comps, false);
}
// Offers 4 floats, so v4 must hold as many; a three-component parameter takes the first 3.
HRESULT CGfxEffect::SetVector(FXHANDLE h, const float* v4) {
    return Write(h, v4, nullptr, 4, 1, false);
}
HRESULT CGfxEffect::SetVectorArray(FXHANDLE h, const float* v4, uint32_t count) {
    return Write(h, v4, nullptr, 4, count, false);
}
HRESULT CGfxEffect::SetMatrix(FXHANDLE h, const float* m16) {
    return Write(h, m16, nullptr, 16, 1, true);
}
HRESULT CGfxEffect::SetMatrixArray(FXHANDLE h, const float* m16, uint32_t count) {
    return Write(h, m16, nullptr, 16, count, true);
}

// Holds a reference until the texture is replaced or the effect destroyed. The device sees it at
// the next BeginPass or CommitChanges; the version stays, because the sampler's stage is
// unchanged.
HRESULT CGfxEffect::SetTexture(FXHANDLE h, IGfxTexture* texture) {
    if (h < 0 || (size_t)h >= m_handles.size()) return D3DERR_INVALIDCALL;
    uint32_t param = m_handles[h].param;
    if (m_desc.params[param].type != GFXU_SAMPLER2D) return D3DERR_INVALIDCALL;
    SParam& p = m_params[param];
    // Added before the old one is released, so setting the same texture again cannot destroy it.
    if (texture) texture->AddRef();
    if (p.texture) p.texture->Release();
    p.texture = texture;
    return D3D_OK;
}

// Gives an array in storage order, or one element for "name[i]"; integers are converted. An
// unknown name leaves out untouched.
bool CGfxEffect::GetFloats(const char* name, std::vector<float>& out) {
    FXHANDLE h = GetParameterByName(name);
    if (h < 0) return false;
    const SHandle& hd = m_handles[h];
    const SParam& p = m_params[hd.param];
    out.clear();
    for (uint32_t e = hd.first; e < hd.first + hd.count; ++e)
        for (uint32_t c = 0; c < p.components; ++c) {
            size_t k = (size_t)e * p.components + c;
            out.push_back(p.isInt ? (float)p.i[k] : p.f[k]);
        }
    return true;
}

// Reads the whole file, decodes it and hands the description to Create, which copies it, so the
// local one may go.
HRESULT LoadEffectFile(IGfxDevice* device, const char* path, CGfxEffect** effect, std::string* errors) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        if (errors) *errors += std::string("cannot read ") + path + "\n";
        return E_FAIL;
    }
    SEffectDesc desc;
    std::string e;
    if (!ReadCompiledEffect(bytes.data(), bytes.size(), desc, e)) {
        if (errors) *errors += std::string(path) + ": " + e;
        return E_FAIL;
    }
    return CGfxEffect::Create(device, desc, effect, errors);
}

HRESULT CompileEffectFile(IGfxDevice* device, const char* path, CGfxEffect** effect, std::string* errors) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        if (errors) *errors += std::string("cannot read ") + path + "\n";
        return E_FAIL;
    }
    SEffectDesc desc;
    std::string e;
    // The parser gets the path along with the text, and its message is passed on without a prefix.
    if (!ParseEffectSource(std::string(bytes.begin(), bytes.end()), path, true, desc, e)) {
        if (errors) *errors += e;
        return E_FAIL;
    }
    return CGfxEffect::Create(device, desc, effect, errors);
}
