#pragma once
// Private to the OpenGL backend: resource classes, format table and the state
// they share with the device. Nothing outside platform/gfx includes this.

#include <epoxy/gl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/GfxDevice.h"

namespace gfxgl {

// Outlives the device: resources released after it (or on other threads) queue
// their OpenGL names here, and the main thread deletes them.
struct SShared {
    std::mutex mutex;
    std::thread::id mainThread;
    bool contextAlive = true;
    std::vector<GLuint> textures, buffers, renderbuffers, programs;
    SGfxStats* stats = nullptr;
    // False once the window is gone (it takes the current context with it).
    bool (*contextCurrent)() = nullptr;

    bool OnMainThread() const { return std::this_thread::get_id() == mainThread; }
    // Set once the device's context is gone; read without the lock on every bind.
    std::atomic<bool> dead{false};
    bool Alive() const { return !dead.load(std::memory_order_acquire); }
    void DeleteTexture(GLuint name);
    void DeleteBuffer(GLuint name);
    void DeleteRenderbuffer(GLuint name);
    void DeleteProgram(GLuint name);
    void Flush();

private:
    void Delete(GLuint name, std::vector<GLuint>& queue, void (*del)(GLuint));
};

// The state of the newest device: a resource whose own device (and context) is
// gone makes its OpenGL object again in this one's, from its CPU copy.
void SetLiveShared(const std::shared_ptr<SShared>& shared);
// The newest device's state when `shared` is dead and a live one exists; else null.
std::shared_ptr<SShared> ReplacementShared(const std::shared_ptr<SShared>& shared);

// The internal format of the 8-bit BGRA formats. Unsized, so that with BGRA bytes
// the driver may keep the texels in that order, the window's own: then a copy
// between such a texture and the window (or an upload of BGRA pixels) is a copy
// of memory, where a sized GL_RGBA8 may be stored RGBA and copied through a
// drawn pass that swaps the channels.
constexpr GLenum kBgra8Internal = GL_RGBA;

struct SFormatInfo {
    D3DFORMAT format;
    uint32_t bytesPerPixel;
    GLenum internal, pixelFormat, type;
    GLint swizzle[4];
};
// Null for formats this backend does not support.
const SFormatInfo* FindFormat(D3DFORMAT format);

// What a clear of a target's whole area left in it, kept until anything else
// writes the target: the same clear again would change no pixel.
struct SClearedTo {
    bool color = false, depth = false, stencil = false;
    D3DCOLOR colorValue = 0;
    float depthValue = 0;
    uint32_t stencilValue = 0;
    void Forget() { color = depth = stencil = false; }
};

class CTexture final : public IGfxTexture {
public:
    CTexture(std::shared_ptr<SShared> shared, uint32_t width, uint32_t height, uint32_t levels,
             uint32_t usage, const SFormatInfo* format, D3DPOOL pool);
    ~CTexture() override;
    uint32_t GetLevelCount() const override { return (uint32_t)m_levels.size(); }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const override;
    HRESULT GetSurfaceLevel(uint32_t level, IGfxSurface** surface) override;
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) override;
    HRESULT UnlockRect(uint32_t level) override;
    const uint8_t* PeekLevel(uint32_t level, uint32_t* pitch) const override;

    // Main thread: creates the OpenGL texture and uploads changed levels.
    GLuint Prepare();
    // 0 while the name belongs to a device that is gone (Prepare makes it again).
    GLuint Name() const { return m_shared->Alive() ? m_name : 0; }
    bool IsRenderTarget() const { return (m_usage & D3DUSAGE_RENDERTARGET) != 0; }
    uint32_t Width(uint32_t level) const { return m_levels[level].width; }
    uint32_t Height(uint32_t level) const { return m_levels[level].height; }
    D3DFORMAT Format() const { return m_format->format; }
    bool Dirty() const { return m_dirty.load(std::memory_order_acquire) != 0; }

    SClearedTo m_cleared;  // level 0 of a render target; forgotten when made anew
    uint64_t m_written = IGfxSurface::NextWriteStamp();  // level 0's (IGfxSurface::GetWriteStamp)

private:
    struct SLevel {
        uint32_t width, height;
        std::vector<uint8_t> data;
    };
    std::shared_ptr<SShared> m_shared;
    const SFormatInfo* m_format;
    uint32_t m_usage;
    D3DPOOL m_pool;
    std::vector<SLevel> m_levels;
    std::atomic<uint32_t> m_dirty{0};  // bit per level
    int m_lockedLevel = -1;
    GLuint m_name = 0;
};

// A render-target or depth surface: a texture level, the back buffer's colour,
// or a depth renderbuffer.
class CSurface final : public IGfxSurface {
public:
    enum EKind { TEXTURE_LEVEL, BACK_BUFFER, DEPTH };
    CSurface(EKind kind, std::shared_ptr<SShared> shared) : m_kind(kind), m_shared(std::move(shared)) {}
    ~CSurface() override;
    void GetDesc(D3DSURFACE_DESC* desc) const override { *desc = m_desc; }
    uint64_t GetWriteStamp() const override;
    const void* GetPixelsId() const override {
        return m_kind == TEXTURE_LEVEL && m_level == 0 ? static_cast<const void*>(m_texture) : this;
    }
    // Its pixels may have changed (see GetWriteStamp).
    void Written();

    EKind m_kind;
    std::shared_ptr<SShared> m_shared;
    D3DSURFACE_DESC m_desc;
    CTexture* m_texture = nullptr;  // TEXTURE_LEVEL: holds a reference
    uint32_t m_level = 0;
    GLuint m_glName = 0;  // BACK_BUFFER: the colour texture; DEPTH: the renderbuffer
    bool m_ownsName = false;
    SClearedTo m_cleared;  // DEPTH
    uint64_t m_written = NextWriteStamp();  // BACK_BUFFER
};

class CBuffer {
public:
    CBuffer(std::shared_ptr<SShared> shared, uint32_t size, uint32_t usage)
        : m_shared(std::move(shared)), m_data(size), m_usage(usage) {}
    ~CBuffer();
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    HRESULT Unlock();
    // Main thread: creates the OpenGL buffer and uploads the changed range.
    GLuint Prepare(GLenum target);
    uint32_t Size() const { return (uint32_t)m_data.size(); }
    bool Dirty() const { return m_dirtyEnd.load(std::memory_order_acquire) > 0; }

private:
    std::shared_ptr<SShared> m_shared;
    std::vector<uint8_t> m_data;
    uint32_t m_usage;
    std::mutex m_rangeMutex;
    uint32_t m_dirtyBegin = 0;
    std::atomic<uint32_t> m_dirtyEnd{0};
    uint32_t m_lockBegin = 0, m_lockEnd = 0;
    bool m_locked = false;
    GLuint m_name = 0;
};

class CVertexBuffer final : public IGfxVertexBuffer {
public:
    CVertexBuffer(std::shared_ptr<SShared> shared, uint32_t size, uint32_t usage)
        : m_buffer(std::move(shared), size, usage) {}
    uint32_t GetSize() const override { return m_buffer.Size(); }
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        return m_buffer.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return m_buffer.Unlock(); }
    CBuffer m_buffer;
};

class CIndexBuffer final : public IGfxIndexBuffer {
public:
    CIndexBuffer(std::shared_ptr<SShared> shared, uint32_t size, uint32_t usage, D3DFORMAT format)
        : m_buffer(std::move(shared), size, usage), m_format(format) {}
    uint32_t GetSize() const override { return m_buffer.Size(); }
    D3DFORMAT GetFormat() const override { return m_format; }
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        return m_buffer.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return m_buffer.Unlock(); }
    CBuffer m_buffer;
    D3DFORMAT m_format;
};

class CVertexDeclaration final : public IGfxVertexDeclaration {
public:
    explicit CVertexDeclaration(std::vector<D3DVERTEXELEMENT9> elements) : m_elements(std::move(elements)) {}
    const std::vector<D3DVERTEXELEMENT9>& GetElements() const override { return m_elements; }
    std::vector<D3DVERTEXELEMENT9> m_elements;
};

// One program linked from GLSL text.
struct SLinkedProgram {
    GLuint name = 0;
    GLint alphaFuncLoc = -1, alphaRefLoc = -1, toWindowLoc = -1;
    int alphaFunc = -1;
    int toWindow = 0;  // the value of vz_ToWindow (0 when linked)
    float alphaRef = -1;
};

// A pass's program. Its fragment shader's alpha test costs every fragment even
// when it passes them all, so draws whose test keeps every fragment use
// `m_plain`, linked with the test compiled out; the others use `m_tested`, linked
// from the text as given when first needed and given `m_plain`'s uniform values
// then (read back from it); from there on every value is set in both. Locations
// are `m_plain`'s.
class CProgram final : public IGfxProgram {
public:
    CProgram(std::shared_ptr<SShared> shared, const SLinkedProgram& plain)
        : m_shared(std::move(shared)), m_plain(plain) {}
    ~CProgram() override {
        m_shared->DeleteProgram(m_plain.name);
        if (m_tested.name) m_shared->DeleteProgram(m_tested.name);
    }
    int GetUniformLocation(const char* name) override { return glGetUniformLocation(m_plain.name, name); }

    std::shared_ptr<SShared> m_shared;
    SLinkedProgram m_plain, m_tested;
    // The texts `m_tested` is linked from; empty when the fragment text has no
    // alpha test to compile out (then `m_plain` serves every draw).
    std::string m_vertexText, m_fragmentText;
    bool m_testedFailed = false;
    std::vector<std::pair<GLint, GLint>> m_testedLocations;  // m_plain's location, m_tested's
};
// Attribute location of a declaration usage; the effect loader binds the same
// names ("inPosition", ...) to these locations. -1 for unsupported usages.
int AttributeLocation(uint8_t usage, uint8_t usageIndex);

}  // namespace gfxgl
