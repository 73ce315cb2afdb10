#pragma once
// An effect: parameters by name, techniques by name, passes with their render
// states (see EffectFormat.h for the format). Values are kept per effect and sent
// to the pass's program when the pass begins and when changes are committed; a
// value that did not change is not sent again. Main thread.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/EffectFormat.h"
#include "platform/gfx/GfxDevice.h"

// A parameter handle: a parameter, or one element of an array ("name[i]"); -1 none.
typedef int32_t FXHANDLE;

enum : uint32_t { D3DXFX_DONOTSAVESTATE = 1 };

// Told of every render state a pass sets, so a cache above the device stays true.
typedef void (*EffectStateObserver)(uint32_t state, uint32_t value);

class CGfxEffect : public IGfxResource {
public:
    // Links every pass's programs; on failure *effect is null and errors holds the
    // driver's messages.
    static HRESULT Create(IGfxDevice* device, const SEffectDesc& desc, CGfxEffect** effect,
                          std::string* errors);
    static void SetStateObserver(EffectStateObserver observer);

    uint32_t GetTechniqueCount() const { return (uint32_t)m_desc.techniques.size(); }
    const char* GetTechniqueName(uint32_t index) const;
    // D3DERR_INVALIDCALL when there is no technique of that name.
    HRESULT SetTechnique(const char* name);
    const char* GetCurrentTechnique() const;

    // Passes of the current technique in *passes.
    HRESULT Begin(uint32_t* passes, uint32_t flags);
    HRESULT BeginPass(uint32_t pass);
    HRESULT CommitChanges();
    HRESULT EndPass();
    HRESULT End();

    FXHANDLE GetParameterByName(const char* name);
    uint32_t GetParameterCount() const { return (uint32_t)m_desc.params.size(); }
    const SEffectParam& GetParameterDesc(uint32_t index) const { return m_desc.params[index]; }

    // Each returns D3DERR_INVALIDCALL for a name or handle that does not exist or
    // a value that does not fit the parameter (a matrix for a vector, ...).
    HRESULT SetBool(FXHANDLE h, bool v);
    HRESULT SetInt(FXHANDLE h, int32_t v);
    HRESULT SetIntArray(FXHANDLE h, const int32_t* v, uint32_t count);
    HRESULT SetFloat(FXHANDLE h, float v);
    HRESULT SetFloatArray(FXHANDLE h, const float* v, uint32_t count);
    HRESULT SetVector(FXHANDLE h, const float* v4);
    HRESULT SetVectorArray(FXHANDLE h, const float* v4, uint32_t count);
    HRESULT SetMatrix(FXHANDLE h, const float* m16);
    HRESULT SetMatrixArray(FXHANDLE h, const float* m16, uint32_t count);
    HRESULT SetTexture(FXHANDLE h, IGfxTexture* texture);
    HRESULT SetBool(const char* name, bool v) { return SetBool(GetParameterByName(name), v); }
    HRESULT SetInt(const char* name, int32_t v) { return SetInt(GetParameterByName(name), v); }
    HRESULT SetIntArray(const char* name, const int32_t* v, uint32_t n) {
        return SetIntArray(GetParameterByName(name), v, n);
    }
    HRESULT SetFloat(const char* name, float v) { return SetFloat(GetParameterByName(name), v); }
    HRESULT SetFloatArray(const char* name, const float* v, uint32_t n) {
        return SetFloatArray(GetParameterByName(name), v, n);
    }
    HRESULT SetVector(const char* name, const float* v) { return SetVector(GetParameterByName(name), v); }
    HRESULT SetVectorArray(const char* name, const float* v, uint32_t n) {
        return SetVectorArray(GetParameterByName(name), v, n);
    }
    HRESULT SetMatrix(const char* name, const float* m) { return SetMatrix(GetParameterByName(name), m); }
    HRESULT SetMatrixArray(const char* name, const float* m, uint32_t n) {
        return SetMatrixArray(GetParameterByName(name), m, n);
    }
    HRESULT SetTexture(const char* name, IGfxTexture* t) { return SetTexture(GetParameterByName(name), t); }

    // The values held (tests): components of the parameter's storage as floats.
    bool GetFloats(const char* name, std::vector<float>& out);

protected:
    ~CGfxEffect() override;

private:
    struct SParam {
        uint32_t components = 1, elements = 1;
        bool isInt = false;
        std::vector<float> f;
        std::vector<int32_t> i;
        uint32_t version = 1;
        IGfxTexture* texture = nullptr;
    };
    struct SHandle {
        uint32_t param, first, count;  // elements
    };
    struct SBinding {
        uint32_t param;
        int location;
        uint32_t sent;  // version last sent to this program
    };
    struct SProgram {
        IGfxProgram* program;
        uint32_t vs, fs;
        std::vector<SBinding> bindings;
    };
    struct SPassRef {
        uint32_t program;
        const SEffectPass* pass;
    };

    CGfxEffect() = default;
    HRESULT Write(FXHANDLE h, const float* f, const int32_t* iv, uint32_t perElement, uint32_t elements,
                  bool matrix);
    void Upload(SProgram& p);

    IGfxDevice* m_device = nullptr;
    SEffectDesc m_desc;
    std::vector<SParam> m_params;
    std::vector<SHandle> m_handles;
    std::unordered_map<std::string, FXHANDLE> m_names;
    std::vector<SProgram> m_programs;
    std::vector<std::vector<SPassRef>> m_passes;  // per technique
    int m_technique = 0;
    int m_activePass = -1;
    bool m_begun = false;
};

// Loads a compiled effect file (".fxo"). errors gets the reason on failure.
HRESULT LoadEffectFile(IGfxDevice* device, const char* path, CGfxEffect** effect, std::string* errors);
// Compiles a source file (".fx") in the process and creates the effect.
HRESULT CompileEffectFile(IGfxDevice* device, const char* path, CGfxEffect** effect, std::string* errors);
