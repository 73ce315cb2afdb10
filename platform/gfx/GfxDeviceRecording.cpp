// A device with no window and no OpenGL: keeps states and bindings and counts
// what reached it, so the caches above the device can be tested without a display.
#include <cstring>
#include <map>
#include <string>

#include "platform/gfx/GfxDevice.h"

namespace {

// Holds a description and no pixels. The back buffer is one too, and the device's Reset writes a
// new size straight into m_desc.
class CRecSurface final : public IGfxSurface {
public:
    explicit CRecSurface(D3DSURFACE_DESC d) : m_desc(d) {}
    void GetDesc(D3DSURFACE_DESC* desc) const override { *desc = m_desc; }
    D3DSURFACE_DESC m_desc;
};

// One level whatever was asked for, kept in memory at 16 bytes a texel for every format, so a
// caller can lock and fill it.
class CRecTexture final : public IGfxTexture {
public:
    // The cast widens the product before it can wrap: 16384 x 16384 x 16 is 2^32, one more than 32
    // bits hold.
    CRecTexture(uint32_t w, uint32_t h, uint32_t usage, D3DFORMAT f, D3DPOOL pool)
        : m_desc{f, usage, pool, w, h}, m_data((size_t)w * h * 16) {}
    uint32_t GetLevelCount() const override { return 1; }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const override {
        if (level) return D3DERR_INVALIDCALL;
        *desc = m_desc;
        return D3D_OK;
    }
    // Makes a new surface at each call, so two calls for level 0 give different pointers. The
    // texture keeps none of them; the caller has to release each.
    HRESULT GetSurfaceLevel(uint32_t level, IGfxSurface** s) override {
        if (level) return D3DERR_INVALIDCALL;
        *s = new CRecSurface(m_desc);
        return D3D_OK;
    }
    // Render targets refuse the lock. The pitch follows the storage and not the format: a texture
    // 64 wide has rows of 1024 bytes.
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* l, const RECT*, uint32_t) override {
        if (level || (m_desc.Usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
        l->Pitch = (int32_t)m_desc.Width * 16;
        l->pBits = m_data.data();
        return D3D_OK;
    }
    HRESULT UnlockRect(uint32_t) override {
        // Renewed at each unlock, whether or not bytes were written, since nothing here compares
        // them.
        RenewContentId();
        return D3D_OK;
    }
    D3DSURFACE_DESC m_desc;
    std::vector<uint8_t> m_data;
};

// The storage is sized once and not resized by any method, so a pointer from Lock stays good as
// long as the buffer lives.
class CRecBuffer final : public IGfxVertexBuffer {
public:
    explicit CRecBuffer(uint32_t n) : m_data(n) {}
    uint32_t GetSize() const override { return (uint32_t)m_data.size(); }
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t) override {
        // Compares with the room left instead of adding offset and size, which could wrap in 32
        // bits. With 100 bytes, offset 60 and size 50 fail because only 40 remain; size 0 skips
        // that half of the test.
        if (offset > m_data.size() || (size && size > m_data.size() - offset)) return D3DERR_INVALIDCALL;
        *data = m_data.data() + offset;
        return D3D_OK;
    }
    HRESULT Unlock() override { return D3D_OK; }
    std::vector<uint8_t> m_data;
};

// The size n is in bytes, not in indices.
class CRecIndexBuffer final : public IGfxIndexBuffer {
public:
    CRecIndexBuffer(uint32_t n, D3DFORMAT f) : m_data(n), m_format(f) {}
    uint32_t GetSize() const override { return (uint32_t)m_data.size(); }
    D3DFORMAT GetFormat() const override { return m_format; }
    HRESULT Lock(uint32_t offset, uint32_t, void** data, uint32_t) override {
        if (offset > m_data.size()) return D3DERR_INVALIDCALL;
        *data = m_data.data() + offset;
        return D3D_OK;
    }
    HRESULT Unlock() override { return D3D_OK; }
    std::vector<uint8_t> m_data;
    D3DFORMAT m_format;
};

class CRecDecl final : public IGfxVertexDeclaration {
public:
    explicit CRecDecl(std::vector<D3DVERTEXELEMENT9> e) : m_elements(std::move(e)) {}
    const std::vector<D3DVERTEXELEMENT9>& GetElements() const override { return m_elements; }
    std::vector<D3DVERTEXELEMENT9> m_elements;
};

class CRecProgram final : public IGfxProgram {
public:
    // Numbers names in the order they are first asked for: "a" gives 0, "b" gives 1, "a" again
    // gives 0. No name is unknown, so an effect on this device binds each of its parameters in
    // each of its programs.
    int GetUniformLocation(const char* name) override {
        auto it = m_locations.find(name);
        if (it != m_locations.end()) return it->second;
        // Read before the insertion, so the first name gets 0.
        int loc = (int)m_locations.size();
        m_locations[name] = loc;
        return loc;
    }
    std::map<std::string, int> m_locations;
};

// Holds references on the back buffer and the bound textures only. The stream, indices,
// declaration and program are bare pointers, stored or compared but not followed.
class CRecordingDevice final : public IGfxDevice {
public:
    CRecordingDevice(uint32_t w, uint32_t h)
        : m_back(new CRecSurface({D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, w, h})) {
        Defaults();
    }
    ~CRecordingDevice() override {
        for (auto* t : m_textures)
            if (t) t->Release();
        m_back->Release();
    }
    // Shared by the constructor and Reset. It writes the arrays directly, so the defaults do not
    // show up in the counters, and the clearing has to come before the values that are not zero.
    void Defaults() {
        std::memset(m_rs, 0, sizeof(m_rs));
        m_rs[D3DRS_ZENABLE] = 1;
        m_rs[D3DRS_ZWRITEENABLE] = 1;
        m_rs[D3DRS_CULLMODE] = D3DCULL_CCW;
        m_rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
        m_rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
        m_rs[D3DRS_COLORWRITEENABLE] = 0xF;
        m_rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
        std::memset(m_samp, 0, sizeof(m_samp));
        std::memset(m_tss, 0, sizeof(m_tss));
    }

    HRESULT TestCooperativeLevel() override { return GfxTestHooks().cooperativeLevel; }
    // Both refusals come before the first change, so a failed reset leaves size, states and
    // bindings as they were. The counters run on across a successful one.
    HRESULT Reset(D3DPRESENT_PARAMETERS* p) override {
        if (!p) return D3DERR_INVALIDCALL;
        if (GfxTestHooks().failReset) return D3DERR_DEVICELOST;
        m_back->m_desc.Width = p->BackBufferWidth;
        m_back->m_desc.Height = p->BackBufferHeight;
        Defaults();
        // Taken by reference so that the null reaches the array; otherwise the destructor would
        // release the same texture again.
        for (auto*& t : m_textures)
            if (t) t->Release(), t = nullptr;
        m_stream = nullptr;
        m_decl = nullptr;
        m_indices = nullptr;
        return D3D_OK;
    }
    HRESULT Present() override {
        ++m_stats.presents;
        return D3D_OK;
    }
    HRESULT BeginScene() override { return D3D_OK; }
    HRESULT EndScene() override { return D3D_OK; }
    // A version of 0 in the hooks means no override and gives 3.0. Fields not set here keep what
    // the caller had in them.
    void GetDeviceCaps(D3DCAPS9* caps) const override {
        uint32_t v = GfxTestHooks().shaderVersion ? GfxTestHooks().shaderVersion : D3DVS_VERSION(3, 0);
        caps->VertexShaderVersion = caps->PixelShaderVersion = v;
        caps->MaxTextureWidth = caps->MaxTextureHeight = 8192;
    }
    void GetBackBufferDesc(D3DSURFACE_DESC* d) const override { *d = m_back->m_desc; }
    HRESULT Clear(uint32_t, const RECT*, uint32_t, D3DCOLOR, float, uint32_t) override {
        ++m_stats.clears;
        return D3D_OK;
    }
    // Only a change is counted: just after Defaults, setting D3DRS_ZENABLE to 1 counts nothing and
    // setting it to 0 counts one. The range test must come first because the state is the array
    // index.
    HRESULT SetRenderState(uint32_t s, uint32_t v) override {
        if (s >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
        // Cull modes run from 1 (none) to 3 (counter-clockwise), so a 0 from an uninitialised
        // cache is refused and not stored.
        if (s == D3DRS_CULLMODE && (v < 1 || v > 3)) return D3DERR_INVALIDCALL;
        if (m_rs[s] == v) return D3D_OK;
        m_rs[s] = v;
        ++m_stats.renderStateCalls;
        return D3D_OK;
    }
    // An unknown state reads as 0, which cannot be told from a state that holds 0.
    uint32_t GetRenderState(uint32_t s) const override { return s < D3DRS_COUNT ? m_rs[s] : 0; }
    // Unlike render states, sampler and stage states are stored without being compared or counted.
    HRESULT SetSamplerState(uint32_t st, uint32_t t, uint32_t v) override {
        if (st >= 8 || t >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
        m_samp[st][t] = v;
        return D3D_OK;
    }
    uint32_t GetSamplerState(uint32_t st, uint32_t t) const override {
        return st < 8 && t < D3DSAMP_COUNT ? m_samp[st][t] : 0;
    }
    HRESULT SetTextureStageState(uint32_t st, uint32_t t, uint32_t v) override {
        if (st >= 8 || t >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
        m_tss[st][t] = v;
        return D3D_OK;
    }
    uint32_t GetTextureStageState(uint32_t st, uint32_t t) const override {
        return st < 8 && t < D3DTSS_COUNT ? m_tss[st][t] : 0;
    }
    // The first call for a state creates its entry; 64 bytes are the 16 floats of one matrix.
    HRESULT SetTransform(uint32_t s, const float* m) override {
        std::memcpy(m_transforms[s].m, m, 64);
        return D3D_OK;
    }
    // A transform that was never set is an error, not an identity matrix, and leaves the output
    // untouched.
    HRESULT GetTransform(uint32_t s, float* m) const override {
        auto it = m_transforms.find(s);
        if (it == m_transforms.end()) return D3DERR_INVALIDCALL;
        std::memcpy(m, it->second.m, 64);
        return D3D_OK;
    }
    HRESULT SetTexture(uint32_t stage, IGfxTexture* t) override {
        if (stage >= 8) return D3DERR_INVALIDCALL;
        // The new reference is taken before the old one is dropped, so binding the texture already
        // bound cannot destroy it.
        if (t) t->AddRef();
        if (m_textures[stage]) m_textures[stage]->Release();
        m_textures[stage] = t;
        // Each accepted call counts, also for the same texture or null, so a cache that lets
        // repeats through is seen here.
        ++m_stats.textureBinds;
        return D3D_OK;
    }
    // Adds no reference: a caller that keeps the texture beyond its binding must take its own.
    IGfxTexture* GetTexture(uint32_t stage) const override { return stage < 8 ? m_textures[stage] : nullptr; }
    HRESULT SetStreamSource(uint32_t, IGfxVertexBuffer* b, uint32_t, uint32_t) override {
        m_stream = b;
        // Counts calls, not changes; setting the same buffer twice adds two.
        ++m_streamCalls;
        return D3D_OK;
    }
    HRESULT SetIndices(IGfxIndexBuffer* b) override {
        m_indices = b;
        return D3D_OK;
    }
    HRESULT SetVertexDeclaration(IGfxVertexDeclaration* d) override {
        m_decl = d;
        ++m_declCalls;
        return D3D_OK;
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE, uint32_t, uint32_t) override {
        ++m_stats.drawCalls;
        return D3D_OK;
    }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, int32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {
        ++m_stats.drawCalls;
        return D3D_OK;
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, uint32_t, const void*, uint32_t) override {
        ++m_stats.drawCalls;
        // As in Direct3D 9, drawing from user memory leaves no stream bound, so the caller has to
        // set its vertex buffer again.
        m_stream = nullptr;
        return D3D_OK;
    }
    HRESULT CreateTexture(uint32_t w, uint32_t h, uint32_t, uint32_t usage, D3DFORMAT f, D3DPOOL pool,
                          IGfxTexture** t) override {
        // Refused before anything is allocated, and the output pointer is left alone.
        if (!w || !h || w > 16384 || h > 16384) return D3DERR_INVALIDCALL;
        *t = new CRecTexture(w, h, usage, f, pool);
        return D3D_OK;
    }
    HRESULT CreateVertexBuffer(uint32_t n, uint32_t, uint32_t, D3DPOOL, IGfxVertexBuffer** b) override {
        if (!n) return D3DERR_INVALIDCALL;
        *b = new CRecBuffer(n);
        return D3D_OK;
    }
    HRESULT CreateIndexBuffer(uint32_t n, uint32_t, D3DFORMAT f, D3DPOOL, IGfxIndexBuffer** b) override {
        if (!n) return D3DERR_INVALIDCALL;
        *b = new CRecIndexBuffer(n, f);
        return D3D_OK;
    }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* e, IGfxVertexDeclaration** d) override {
        std::vector<D3DVERTEXELEMENT9> list;
        // The end marker (stream 0xFF) stops the copy and is not stored, so the element list's
        // size is the true count. An array without the marker would be read past its end.
        for (; e->Stream != 0xFF; ++e) list.push_back(*e);
        *d = new CRecDecl(std::move(list));
        return D3D_OK;
    }
    HRESULT CreateDepthStencilSurface(uint32_t w, uint32_t h, D3DFORMAT f, IGfxSurface** s) override {
        *s = new CRecSurface({f, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, w, h});
        return D3D_OK;
    }
    // The shader texts are not looked at, so creation succeeds for any text and the log stays as
    // it was.
    HRESULT CreateProgram(const std::string&, const std::string&, IGfxProgram** p, std::string*) override {
        *p = new CRecProgram();
        return D3D_OK;
    }
    void UseProgram(IGfxProgram* p) override {
        // Counts changes only, with null as a value of its own: from a new device, A, A, null, A
        // makes three binds.
        if (p != m_program) ++m_stats.programBinds;
        m_program = p;
    }
    // One per call whatever the array length: a matrix array sent in one call counts one.
    void SetUniform(IGfxProgram*, int, EGfxUniformType, uint32_t, const void*) override {
        ++m_stats.uniformUploads;
    }
    HRESULT GetBackBuffer(IGfxSurface** s) override {
        // This reference is the caller's to release; the device keeps its own.
        m_back->AddRef();
        *s = m_back;
        return D3D_OK;
    }
    // Only checks its arguments. The target is not stored, so GetRenderTarget answers with the
    // back buffer.
    HRESULT SetRenderTarget(uint32_t i, IGfxSurface* s) override {
        return i == 0 && s ? D3D_OK : D3DERR_INVALIDCALL;
    }
    HRESULT GetRenderTarget(uint32_t, IGfxSurface** s) override { return GetBackBuffer(s); }
    HRESULT SetDepthStencilSurface(IGfxSurface*) override { return D3D_OK; }
    HRESULT GetDepthStencilSurface(IGfxSurface** s) override {
        *s = nullptr;
        return D3DERR_NOTAVAILABLE;
    }
    HRESULT SetViewport(const D3DVIEWPORT9* v) override {
        m_viewport = *v;
        return D3D_OK;
    }
    HRESULT GetViewport(D3DVIEWPORT9* v) const override {
        *v = m_viewport;
        return D3D_OK;
    }
    HRESULT SetScissorRect(const RECT*) override { return D3D_OK; }
    HRESULT StretchRect(IGfxSurface* source, const RECT*, IGfxSurface* dest, const RECT*, uint32_t) override {
        if (!source || !dest) return D3DERR_INVALIDCALL;
        ++m_stats.copies;
        return D3D_OK;
    }
    void SetGammaRamp(uint32_t, const D3DGAMMARAMP* r) override { m_gamma = *r; }
    void GetGammaRamp(D3DGAMMARAMP* r) const override { *r = m_gamma; }
    // Draws leave no pixels here, so reads fail and do not touch their outputs.
    HRESULT ReadPixels(IGfxSurface*, std::vector<uint32_t>&, uint32_t*, uint32_t*) override {
        return D3DERR_NOTAVAILABLE;
    }
    HRESULT ReadPresentedPixels(std::vector<uint32_t>&, uint32_t*, uint32_t*) override {
        return D3DERR_NOTAVAILABLE;
    }
    // A reference to the live counters: copy them before the calls to be measured, then compare.
    const SGfxStats& GetStats() const override { return m_stats; }
    void FlushPendingReleases() override {}

    // Wraps the array because a bare array cannot be a map's value.
    struct SMat {
        float m[16];
    };
    CRecSurface* m_back;
    SGfxStats m_stats;
    uint32_t m_rs[D3DRS_COUNT];
    uint32_t m_samp[8][D3DSAMP_COUNT];
    uint32_t m_tss[8][D3DTSS_COUNT];
    std::map<uint32_t, SMat> m_transforms;
    IGfxTexture* m_textures[8] = {};
    IGfxVertexBuffer* m_stream = nullptr;
    IGfxIndexBuffer* m_indices = nullptr;
    IGfxVertexDeclaration* m_decl = nullptr;
    IGfxProgram* m_program = nullptr;
    uint64_t m_streamCalls = 0, m_declCalls = 0;
    D3DVIEWPORT9 m_viewport;
    D3DGAMMARAMP m_gamma{};
};

}  // namespace

// The only way to get this device, as its class is local to this file. The size is just recorded;
// no memory is allocated for pixels.
IGfxDevice* CreateRecordingDevice(uint32_t width, uint32_t height) {
    return new CRecordingDevice(width, height);
}
