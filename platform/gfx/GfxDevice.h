#pragma once
// The graphics device in Direct3D 9's terms, on OpenGL 3.3 core (GfxDeviceGL.cpp)
// or, for tests without a window, on nothing (GfxDeviceRecording.cpp).
//
// Conventions above this layer are Direct3D's: row-vector row-major matrices,
// clip depth 0..1, texture row 0 at the top, pixel coordinates from the top left,
// counter-clockwise culling. While the gamma ramp is linear the back buffer is the
// window's own framebuffer and Present is one swap; a ramp that changes colours
// moves it to an off-screen texture of the device's size, which Present blits to
// the window through the ramp.
//
// Threads: resources may be created, locked, filled and released on any thread;
// every OpenGL call happens on the thread that created the device (uploads are
// done when a resource is next bound there). Device calls are main-thread only.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"

// Reference counted like COM objects: created with one reference, Release
// returns the references left and destroys the object at 0. Any thread.
class IGfxResource {
public:
    uint32_t AddRef() { return ++m_refs; }
    uint32_t Release() {
        uint32_t left = --m_refs;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~IGfxResource() = default;

private:
    std::atomic<uint32_t> m_refs{1};
};

class IGfxSurface : public IGfxResource {
public:
    virtual void GetDesc(D3DSURFACE_DESC* desc) const = 0;
    // A number no other write has had, renewed whenever the colour pixels may
    // change (a draw or colour clear with the surface bound, a copy into it, a
    // texture made anew, a present that does not keep the back buffer's pixels):
    // two equal stamps mean the same pixels. 0 where the backend does not tell
    // (depth surfaces, levels other than 0, the recording device). Main thread.
    virtual uint64_t GetWriteStamp() const { return 0; }
    // The same for every surface that shows these pixels (a texture level's
    // surface is made anew each time it is asked for); this surface's address
    // where the backend does not tell.
    virtual const void* GetPixelsId() const { return this; }
    // A new stamp (backends give one to every write).
    static uint64_t NextWriteStamp() {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
};

class IGfxTexture : public IGfxResource {
public:
    // A number no other texture has had, renewed whenever the pixels are unlocked
    // after a lock: two equal ids mean the same pixels. (A render target's pixels
    // change with every draw into it; its id does not tell.) Any thread.
    uint64_t GetContentId() const { return m_contentId.load(std::memory_order_acquire); }
    virtual uint32_t GetLevelCount() const = 0;
    virtual HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const = 0;
    // A surface of one level (render targets bind it); the caller releases it.
    virtual HRESULT GetSurfaceLevel(uint32_t level, IGfxSurface** surface) = 0;
    // Managed and system-memory textures only; rect null = the whole level.
    virtual HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) = 0;
    virtual HRESULT UnlockRect(uint32_t level) = 0;
    // The pixels of a level as last unlocked, for reading only (rows of *pitch
    // bytes), or null where the texture keeps none (render targets, the default
    // pool, generated levels). Valid until the next lock or the release.
    virtual const uint8_t* PeekLevel(uint32_t /*level*/, uint32_t* /*pitch*/) const { return nullptr; }

protected:
    void RenewContentId() { m_contentId.store(NextContentId(), std::memory_order_release); }

private:
    static uint64_t NextContentId() {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
    std::atomic<uint64_t> m_contentId{NextContentId()};
};

class IGfxVertexBuffer : public IGfxResource {
public:
    virtual uint32_t GetSize() const = 0;
    // size 0 = to the end of the buffer.
    virtual HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;
};

class IGfxIndexBuffer : public IGfxResource {
public:
    virtual uint32_t GetSize() const = 0;
    virtual D3DFORMAT GetFormat() const = 0;
    virtual HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;
};

class IGfxVertexDeclaration : public IGfxResource {
public:
    // The elements without the end marker.
    virtual const std::vector<D3DVERTEXELEMENT9>& GetElements() const = 0;
};

// A linked pair of shaders (one effect pass); made by the device for effects.
class IGfxProgram : public IGfxResource {
public:
    // -1 when the program has no such active uniform.
    virtual int GetUniformLocation(const char* name) = 0;
};

// Counters of the calls that reached the backend's API (tests and benchmarks).
struct SGfxStats {
    uint64_t renderStateCalls = 0;  // render states that changed OpenGL state
    uint64_t textureBinds = 0;      // texture bindings made
    uint64_t textureUploads = 0;    // texture levels uploaded
    uint64_t bufferUploads = 0;     // vertex or index buffer uploads
    uint64_t programBinds = 0;
    uint64_t uniformUploads = 0;
    uint64_t drawCalls = 0;
    uint64_t clears = 0;
    uint64_t clearsSkipped = 0;  // clears of a target that held them already
    uint64_t copies = 0;  // StretchRect calls that copied
    uint64_t presents = 0;
};

// Uniform value types of effect parameters.
enum EGfxUniformType : uint8_t {
    GFXU_BOOL,
    GFXU_INT,
    GFXU_IVEC2,
    GFXU_IVEC3,
    GFXU_IVEC4,
    GFXU_FLOAT,
    GFXU_VEC2,
    GFXU_VEC3,
    GFXU_VEC4,
    GFXU_MAT3,
    GFXU_MAT4,
    GFXU_SAMPLER2D,
};

class IGfxDevice : public IGfxResource {
public:
    // D3D_OK, D3DERR_DEVICELOST (wait) or D3DERR_DEVICENOTRESET (reset now).
    virtual HRESULT TestCooperativeLevel() = 0;
    // Resizes the back buffer to the parameters and sets every state to its default.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
    // Shows the back buffer in the window and waits for the pacing interval.
    virtual HRESULT Present() = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual void GetDeviceCaps(D3DCAPS9* caps) const = 0;
    virtual void GetBackBufferDesc(D3DSURFACE_DESC* desc) const = 0;

    // rects: count rectangles in pixels of the render target, or null for all of it.
    virtual HRESULT Clear(uint32_t count, const RECT* rects, uint32_t flags, D3DCOLOR color, float z,
                          uint32_t stencil) = 0;

    virtual HRESULT SetRenderState(uint32_t state, uint32_t value) = 0;
    virtual uint32_t GetRenderState(uint32_t state) const = 0;
    virtual HRESULT SetSamplerState(uint32_t stage, uint32_t type, uint32_t value) = 0;
    virtual uint32_t GetSamplerState(uint32_t stage, uint32_t type) const = 0;
    virtual HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) = 0;
    virtual uint32_t GetTextureStageState(uint32_t stage, uint32_t type) const = 0;
    virtual HRESULT SetTransform(uint32_t state, const float* matrix16) = 0;
    virtual HRESULT GetTransform(uint32_t state, float* matrix16) const = 0;

    virtual HRESULT SetTexture(uint32_t stage, IGfxTexture* texture) = 0;
    virtual IGfxTexture* GetTexture(uint32_t stage) const = 0;  // no reference added
    virtual HRESULT SetStreamSource(uint32_t stream, IGfxVertexBuffer* buffer, uint32_t offset,
                                    uint32_t stride) = 0;
    virtual HRESULT SetIndices(IGfxIndexBuffer* buffer) = 0;
    virtual HRESULT SetVertexDeclaration(IGfxVertexDeclaration* decl) = 0;

    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex,
                                         uint32_t numVertices, uint32_t startIndex,
                                         uint32_t primitiveCount) = 0;
    // Vertices from memory (debug lines and the like); stream 0 is unset afterwards.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                                    uint32_t stride) = 0;

    virtual HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  D3DFORMAT format, D3DPOOL pool, IGfxTexture** texture) = 0;
    virtual HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                       IGfxVertexBuffer** buffer) = 0;
    virtual HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                      IGfxIndexBuffer** buffer) = 0;
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            IGfxVertexDeclaration** decl) = 0;
    virtual HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                              IGfxSurface** surface) = 0;
    // Compiles and links the GLSL pair of an effect pass; errors gets the driver's log.
    virtual HRESULT CreateProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                  IGfxProgram** program, std::string* errors) = 0;
    // Binds the program (null: none) and its uniform values come from the effect.
    virtual void UseProgram(IGfxProgram* program) = 0;
    virtual void SetUniform(IGfxProgram* program, int location, EGfxUniformType type, uint32_t count,
                            const void* data) = 0;

    // The back buffer's surface (add-ref'd); render target 0 only.
    virtual HRESULT GetBackBuffer(IGfxSurface** surface) = 0;
    virtual HRESULT SetRenderTarget(uint32_t index, IGfxSurface* surface) = 0;
    virtual HRESULT GetRenderTarget(uint32_t index, IGfxSurface** surface) = 0;
    virtual HRESULT SetDepthStencilSurface(IGfxSurface* surface) = 0;
    virtual HRESULT GetDepthStencilSurface(IGfxSurface** surface) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) const = 0;
    virtual HRESULT SetScissorRect(const RECT* rect) = 0;
    // Copies a rectangle of one render-target surface (a texture level or the back
    // buffer) into another, scaled with the filter (D3DTEXF_POINT or D3DTEXF_LINEAR);
    // null rectangles are the whole surfaces. As in Direct3D, the copy ignores the
    // viewport, the scissor, blending and every write mask.
    virtual HRESULT StretchRect(IGfxSurface* source, const RECT* sourceRect, IGfxSurface* dest,
                                const RECT* destRect, uint32_t filter) = 0;

    // Flags D3DSGR_*; the ramp is applied when the back buffer is blitted.
    virtual void SetGammaRamp(uint32_t flags, const D3DGAMMARAMP* ramp) = 0;
    virtual void GetGammaRamp(D3DGAMMARAMP* ramp) const = 0;

    // Pixels of a render-target surface (null: the back buffer) as 0xAARRGGBB,
    // row 0 at the top. The presented window image has the gamma ramp applied.
    virtual HRESULT ReadPixels(IGfxSurface* surface, std::vector<uint32_t>& pixels, uint32_t* width,
                               uint32_t* height) = 0;
    virtual HRESULT ReadPresentedPixels(std::vector<uint32_t>& pixels, uint32_t* width, uint32_t* height) = 0;
    virtual const SGfxStats& GetStats() const = 0;

    // Main thread: releases the OpenGL objects of resources released on other threads.
    virtual void FlushPendingReleases() = 0;
};

// Test hooks: a lost device, a failing reset, lower shader capabilities.
struct SGfxTestHooks {
    HRESULT cooperativeLevel = D3D_OK;  // reported by TestCooperativeLevel
    bool failReset = false;
    bool failCreate = false;     // CreateGfxDevice fails
    int failCreateCount = 0;     // so many next creations fail
    uint32_t shaderVersion = 0;  // 0: report 3.0
};
SGfxTestHooks& GfxTestHooks();

// Checks that the display can give an OpenGL 3.3 core context (the "Direct3D
// object"); fills the adapter identifier. False when it cannot.
bool GfxInitialise(D3DADAPTER_IDENTIFIER9* identifier);

// Creates the device on a window of the platform window layer (made with OpenGL
// support, as every window of the layer is). On success *device holds one reference.
HRESULT CreateGfxDevice(HWND window, const D3DPRESENT_PARAMETERS& params, IGfxDevice** device);

// A device with no window and no OpenGL: every call is recorded in the stats and
// the states are kept, so the caches above it can be tested anywhere.
IGfxDevice* CreateRecordingDevice(uint32_t width, uint32_t height);

// A hidden window of the given client size, outside the window layer's message
// handling, for tests and tools. Destroy it after the device.
HWND CreateGfxWindow(const char* title, int width, int height);
void DestroyGfxWindow(HWND window);
