// Device resources of the OpenGL backend: textures, surfaces, buffers. Each keeps
// a CPU copy where it can be locked, so any thread may fill it and the main
// thread uploads what changed when the resource is next bound.
#include <algorithm>
#include <cstring>

#include "platform/gfx/GfxGLPrivate.h"

namespace gfxgl {

// Deletes at once on the main thread; queues the name for it from any other.
void SShared::Delete(GLuint name, std::vector<GLuint>& queue, void (*del)(GLuint)) {
    // Zero is OpenGL's "no object", so a resource that was never prepared has nothing to delete.
    if (!name) return;
    std::lock_guard lock(mutex);
    // The names died with their context, and the same numbers may since belong to objects of a
    // newer one, so they are dropped rather than queued.
    if (!contextAlive) return;
    // An empty contextCurrent counts as current. A main thread whose context is not current queues
    // too, because a GL delete needs its context.
    if (OnMainThread() && (!contextCurrent || contextCurrent()))
        del(name);
    else
        queue.push_back(name);
}
void SShared::DeleteTexture(GLuint name) {
    Delete(name, textures, [](GLuint n) { glDeleteTextures(1, &n); });
}
void SShared::DeleteBuffer(GLuint name) {
    Delete(name, buffers, [](GLuint n) { glDeleteBuffers(1, &n); });
}
// Renderbuffers have a queue of their own because GL numbers each kind of object separately:
// texture 5 and renderbuffer 5 can both exist.
void SShared::DeleteRenderbuffer(GLuint name) {
    Delete(name, renderbuffers, [](GLuint n) { glDeleteRenderbuffers(1, &n); });
}
void SShared::DeleteProgram(GLuint name) {
    Delete(name, programs, [](GLuint n) { glDeleteProgram(n); });
}
namespace {
std::mutex g_liveMutex;
// Weak, so that this global does not keep the shared state of a closed device in memory.
std::weak_ptr<SShared> g_live;
}  // namespace

void SetLiveShared(const std::shared_ptr<SShared>& shared) {
    std::lock_guard lock(g_liveMutex);
    g_live = shared;
}

// Gives the live device's shared state when the given one is dead, and null when nothing has to
// change: its own context still lives, or no other live one is registered. Both Prepare methods
// call it first, and a non-null result tells them their GL name is worthless.
std::shared_ptr<SShared> ReplacementShared(const std::shared_ptr<SShared>& shared) {
    if (shared->Alive()) return nullptr;
    std::shared_ptr<SShared> live;
    {
        // The lock covers only the copy of the pointer; Alive is asked after it is released.
        std::lock_guard lock(g_liveMutex);
        live = g_live.lock();
    }
    return live && live != shared && live->Alive() ? live : nullptr;
}

// Deletes the names that Delete had to queue. When the context is not current the queues stay as
// they are for a later call.
void SShared::Flush() {
    std::lock_guard lock(mutex);
    if (!contextAlive || (contextCurrent && !contextCurrent())) return;
    if (!textures.empty()) glDeleteTextures((GLsizei)textures.size(), textures.data());
    if (!buffers.empty()) glDeleteBuffers((GLsizei)buffers.size(), buffers.data());
    if (!renderbuffers.empty()) glDeleteRenderbuffers((GLsizei)renderbuffers.size(), renderbuffers.data());
    for (GLuint p : programs) glDeleteProgram(p);
    // Cleared under the same lock as the deletes, so a name queued by another thread meanwhile is
    // neither lost nor deleted twice.
    textures.clear();
    buffers.clear();
    renderbuffers.clear();
    programs.clear();
}

// Direct3D's A8R8G8B8 is the dword 0xAARRGGBB, in memory B, G, R, A: OpenGL's BGRA.
// Swizzles give the channels Direct3D samples for the smaller formats.
static const SFormatInfo g_formats[] = {
    {D3DFMT_A8R8G8B8, 4, kBgra8Internal, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_X8R8G8B8, 4, kBgra8Internal, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {D3DFMT_A8, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}},
    {D3DFMT_L8, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}},
    {D3DFMT_A8L8, 2, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}},
    {D3DFMT_R32F, 4, GL_R32F, GL_RED, GL_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}},
    {D3DFMT_A16B16G16R16F, 8, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_A32B32G32R32F, 16, GL_RGBA32F, GL_RGBA, GL_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
};

// The result points into the static table, so it stays valid and textures can keep it without
// owning it. Formats outside the table, the depth formats among them, give null.
const SFormatInfo* FindFormat(D3DFORMAT format) {
    for (auto& f : g_formats)
        if (f.format == format) return &f;
    return nullptr;
}

// Maps a vertex element to its fixed attribute location, or -1 when it has none. Locations 8 and 9
// are not given out.
int AttributeLocation(uint8_t usage, uint8_t usageIndex) {
    switch (usage) {
        case D3DDECLUSAGE_POSITION:
            return usageIndex == 0 ? 0 : -1;
        case D3DDECLUSAGE_BLENDWEIGHT:
            return usageIndex == 0 ? 1 : -1;
        case D3DDECLUSAGE_BLENDINDICES:
            return usageIndex == 0 ? 2 : -1;
        case D3DDECLUSAGE_NORMAL:
            return usageIndex == 0 ? 3 : -1;
        case D3DDECLUSAGE_PSIZE:
            return usageIndex == 0 ? 4 : -1;
        case D3DDECLUSAGE_TEXCOORD:
            // Set 0 has location 5, while sets 1 to 3 follow the two colours: 11 + 1 = 12 up to
            // 14.
            return usageIndex == 0 ? 5 : (usageIndex <= 3 ? 11 + usageIndex : -1);
        case D3DDECLUSAGE_TANGENT:
            return usageIndex == 0 ? 6 : -1;
        case D3DDECLUSAGE_BINORMAL:
            return usageIndex == 0 ? 7 : -1;
        case D3DDECLUSAGE_COLOR:
            return usageIndex <= 1 ? 10 + usageIndex : -1;
    }
    return -1;
}

// ---------------------------------------------------------------------------------
CTexture::CTexture(std::shared_ptr<SShared> shared, uint32_t width, uint32_t height, uint32_t levels,
                   uint32_t usage, const SFormatInfo* format, D3DPOOL pool)
    : m_shared(std::move(shared)), m_format(format), m_usage(usage), m_pool(pool) {
    // Counts the full mipmap chain down to 1x1: 256x64 halves eight times along its longer side,
    // so full is 9. The shorter side stays at 1 once it gets there.
    uint32_t full = 1;
    for (uint32_t w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++full;
    if (levels == 0 || levels > full) levels = full;
    if (usage & D3DUSAGE_AUTOGENMIPMAP) levels = full;
    // Only these textures get a CPU copy. For the others the level data stays empty, which
    // LockRect, PeekLevel and Prepare take as "cannot be locked or uploaded".
    bool cpu = pool != D3DPOOL_DEFAULT && !(usage & D3DUSAGE_RENDERTARGET);
    uint32_t w = width, h = height;
    for (uint32_t i = 0; i < levels; ++i) {
        SLevel lv{w, h, {}};
        // With mipmaps generated only level 0 is kept on the CPU side.
        if (cpu && (i == 0 || !(usage & D3DUSAGE_AUTOGENMIPMAP)))
            lv.data.assign((size_t)w * h * format->bytesPerPixel, 0);
        m_levels.push_back(std::move(lv));
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    m_dirty = cpu ? 1u : 0u;  // a first upload of level 0 (zeros) at least
    // One bit per level: 9 levels give 0x1FF. Shifting a 32-bit value by 32 is undefined, hence
    // the separate case.
    if (cpu && !(usage & D3DUSAGE_AUTOGENMIPMAP)) m_dirty = (levels >= 32) ? ~0u : ((1u << levels) - 1);
}

CTexture::~CTexture() {
    // The last release may come on any thread; DeleteTexture queues the name where it cannot
    // delete it.
    m_shared->DeleteTexture(m_name);
}

HRESULT CTexture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const {
    if (level >= m_levels.size() || !desc) return D3DERR_INVALIDCALL;
    desc->Format = m_format->format;
    desc->Usage = m_usage;
    desc->Pool = m_pool;
    desc->Width = m_levels[level].width;
    desc->Height = m_levels[level].height;
    return D3D_OK;
}

HRESULT CTexture::GetSurfaceLevel(uint32_t level, IGfxSurface** surface) {
    if (level >= m_levels.size() || !surface) return D3DERR_INVALIDCALL;
    auto* s = new CSurface(CSurface::TEXTURE_LEVEL, m_shared);
    GetLevelDesc(level, &s->m_desc);
    s->m_texture = this;
    s->m_level = level;
    // The surface holds a reference to its texture, given back in ~CSurface, so the texture
    // outlives each of its level surfaces.
    AddRef();
    *surface = s;
    return D3D_OK;
}

// Hands out a pointer straight into the CPU copy. One level at a time can be locked for the whole
// texture, and the lock flags have no effect.
HRESULT CTexture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t /*flags*/) {
    if (level >= m_levels.size() || !locked || m_lockedLevel >= 0) return D3DERR_INVALIDCALL;
    SLevel& lv = m_levels[level];
    if (lv.data.empty()) return D3DERR_INVALIDCALL;  // render targets and generated levels
    uint32_t pitch = lv.width * m_format->bytesPerPixel;
    size_t offset = 0;
    if (rect) {
        // Empty and inverted rectangles are refused as well as those reaching outside the level.
        if (rect->left < 0 || rect->top < 0 || rect->right > (int32_t)lv.width ||
            rect->bottom > (int32_t)lv.height || rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        // In a 64 pixel wide A8R8G8B8 level the pitch is 256, so a rectangle at left 8, top 2
        // starts at 2 * 256 + 8 * 4 = 544. The pitch stays that of the whole level.
        offset = (size_t)rect->top * pitch + (size_t)rect->left * m_format->bytesPerPixel;
    }
    locked->Pitch = (int32_t)pitch;
    locked->pBits = lv.data.data() + offset;
    m_lockedLevel = (int)level;
    return D3D_OK;
}

// Reads the CPU copy without a lock or a dirty mark. Null when the level has no copy or is locked
// at the moment, since its bytes may be half written.
const uint8_t* CTexture::PeekLevel(uint32_t level, uint32_t* pitch) const {
    if (level >= m_levels.size() || m_levels[level].data.empty() || m_lockedLevel == (int)level) return nullptr;
    if (pitch) *pitch = m_levels[level].width * m_format->bytesPerPixel;
    return m_levels[level].data.data();
}

HRESULT CTexture::UnlockRect(uint32_t level) {
    if ((int)level != m_lockedLevel) return D3DERR_INVALIDCALL;
    m_lockedLevel = -1;
    // The whole level is marked, even if only a rectangle was locked. The release order pairs with
    // the exchange in Prepare: whoever sees the bit also sees the bytes written before it.
    m_dirty.fetch_or(1u << std::min(level, 31u), std::memory_order_release);
    RenewContentId();
    return D3D_OK;
}

// Brings the GL texture up to date and returns its name. It needs the context current, and binds
// the texture only when it creates or uploads something, so callers cannot count on the binding.
GLuint CTexture::Prepare() {
    // Made by a device that is gone (the device was made again): the name belonged
    // to its context, so the texture is made anew here from its CPU copy (a render
    // target comes back empty, as after a reset).
    if (auto live = ReplacementShared(m_shared)) {
        m_shared = std::move(live);
        m_name = 0;
        uint32_t levels = 0;
        for (uint32_t i = 0; i < m_levels.size() && i < 32; ++i)
            if (!m_levels[i].data.empty()) levels |= 1u << i;
        m_dirty.fetch_or(levels, std::memory_order_acq_rel);
    }
    bool created = false;
    if (!m_name) {
        glGenTextures(1, &m_name);
        glBindTexture(GL_TEXTURE_2D, m_name);
        // Null data only reserves storage for each level; the contents come from the dirty levels
        // below.
        for (uint32_t i = 0; i < m_levels.size(); ++i)
            glTexImage2D(GL_TEXTURE_2D, (GLint)i, (GLint)m_format->internal, (GLsizei)m_levels[i].width,
                         (GLsizei)m_levels[i].height, 0, m_format->pixelFormat, m_format->type, nullptr);
        // GL expects a chain down to 1x1 by default. Without this limit a texture with fewer
        // levels would be incomplete under a mipmap filter.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, (GLint)m_levels.size() - 1);
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, m_format->swizzle);
        m_cleared.Forget();  // a new texture holds nothing known
        m_written = IGfxSurface::NextWriteStamp();
        created = true;
    }
    // The mask is taken and cleared before the copies are read, so an unlock during the upload
    // sets its bit again and is served by the next Prepare.
    uint32_t dirty = m_dirty.exchange(0, std::memory_order_acq_rel);
    if (dirty) {
        if (!created) glBindTexture(GL_TEXTURE_2D, m_name);
        // Rows are packed without padding. A 3 pixel wide L8 row is 3 bytes, and GL's default
        // alignment of 4 would read each following row from the wrong place.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (uint32_t i = 0; i < m_levels.size() && i < 32; ++i) {
            if (!(dirty & (1u << i)) || m_levels[i].data.empty()) continue;
            glTexSubImage2D(GL_TEXTURE_2D, (GLint)i, 0, 0, (GLsizei)m_levels[i].width,
                            (GLsizei)m_levels[i].height, m_format->pixelFormat, m_format->type,
                            m_levels[i].data.data());
            if (m_shared->stats) ++m_shared->stats->textureUploads;
            // Surfaces report the write stamp for level 0 alone, so uploads of smaller levels
            // leave it unchanged.
            if (i == 0) m_written = IGfxSurface::NextWriteStamp();
        }
        // Must follow the upload, since the smaller levels are computed from level 0.
        if (m_usage & D3DUSAGE_AUTOGENMIPMAP) glGenerateMipmap(GL_TEXTURE_2D);
    }
    return m_name;
}

// A back buffer has its own stamp, while level 0 of a texture shares the texture's, so every
// surface of that level sees the same value. Other surfaces give 0.
uint64_t CSurface::GetWriteStamp() const {
    if (m_kind == BACK_BUFFER) return m_written;
    return m_kind == TEXTURE_LEVEL && m_level == 0 ? m_texture->m_written : 0;
}

void CSurface::Written() {
    if (m_kind == BACK_BUFFER) m_written = NextWriteStamp();
    if (m_kind == TEXTURE_LEVEL && m_level == 0) m_texture->m_written = NextWriteStamp();
}

CSurface::~CSurface() {
    if (m_texture) m_texture->Release();
    if (m_ownsName) {
        if (m_kind == DEPTH)
            m_shared->DeleteRenderbuffer(m_glName);
        else
            m_shared->DeleteTexture(m_glName);
    }
}

// ---------------------------------------------------------------------------------
CBuffer::~CBuffer() {
    m_shared->DeleteBuffer(m_name);
}

// Size 0 means the rest of the buffer: offset 900 in 1000 bytes locks 100. Only one lock can be
// open at a time.
HRESULT CBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t /*flags*/) {
    if (!data || m_locked || offset > m_data.size()) return D3DERR_INVALIDCALL;
    if (size == 0) size = (uint32_t)m_data.size() - offset;
    // Subtracting is sound because offset was checked above; offset + size could wrap around in 32
    // bits.
    if (size > m_data.size() - offset) return D3DERR_INVALIDCALL;
    m_locked = true;
    m_lockBegin = offset;
    m_lockEnd = offset + size;
    *data = m_data.data() + offset;
    return D3D_OK;
}

HRESULT CBuffer::Unlock() {
    if (!m_locked) return D3DERR_INVALIDCALL;
    m_locked = false;
    // Guards the pair of range ends, which Prepare reads and resets, perhaps on another thread.
    std::lock_guard lock(m_rangeMutex);
    uint32_t end = m_dirtyEnd.load(std::memory_order_relaxed);
    // An end of 0 means nothing is waiting. Otherwise the range grows to span both locks: 0..100
    // and then 400..500 give 0..500, including the unchanged bytes between.
    if (end == 0) {
        m_dirtyBegin = m_lockBegin;
        end = m_lockEnd;
    } else {
        m_dirtyBegin = std::min(m_dirtyBegin, m_lockBegin);
        end = std::max(end, m_lockEnd);
    }
    m_dirtyEnd.store(end, std::memory_order_release);
    return D3D_OK;
}

GLuint CBuffer::Prepare(GLenum target) {
    // As for textures: a buffer of a device that is gone is made again from its copy.
    if (auto live = ReplacementShared(m_shared)) {
        m_shared = std::move(live);
        m_name = 0;
    }
    GLenum use = (m_usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    if (!m_name) {
        glGenBuffers(1, &m_name);
        glBindBuffer(target, m_name);
        glBufferData(target, (GLsizeiptr)m_data.size(), m_data.data(), use);
        // The new buffer was filled from the whole copy, so any range still waiting is covered.
        std::lock_guard lock(m_rangeMutex);
        m_dirtyEnd.store(0, std::memory_order_relaxed);
        if (m_shared->stats) ++m_shared->stats->bufferUploads;
        return m_name;
    }
    // A look without the mutex keeps the usual case, an unchanged buffer, cheap; the range itself
    // is read again under the lock.
    if (m_dirtyEnd.load(std::memory_order_acquire) > 0) {
        std::lock_guard lock(m_rangeMutex);
        uint32_t begin = m_dirtyBegin, end = m_dirtyEnd.load(std::memory_order_relaxed);
        glBindBuffer(target, m_name);
        // Replacing everything lets the driver give the buffer fresh storage instead of waiting
        // for draws that still use the old one.
        if (begin == 0 && end == m_data.size())
            glBufferData(target, (GLsizeiptr)m_data.size(), m_data.data(), use);
        else
            glBufferSubData(target, begin, end - begin, m_data.data() + begin);
        m_dirtyEnd.store(0, std::memory_order_relaxed);
        if (m_shared->stats) ++m_shared->stats->bufferUploads;
    }
    return m_name;
}

}  // namespace gfxgl
