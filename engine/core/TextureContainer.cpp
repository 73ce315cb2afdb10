/*
 * Hands out shared textures from one linked list of entries and replaces reduced companions with
 * full textures in the background. Load searches the list and falls to Create, which links a new
 * entry, works out its size and reads the file or its companion. UpdateTextureThread then walks
 * the list, starts one thread for the first entry still marked reduced, and joins it on a later
 * call so that FinishLoad can swap the result in. The thread passes that result through
 * g_loadedTexture and g_loaderDone under TextureCacheLock.
 */
#include "engine/core/TextureContainer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Timer.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/TextureFile.h"

CTextureContainer* CTextureContainer::s_First = nullptr;
CTextureContainer* CTextureContainer::s_Last = nullptr;
CTextureContainer* DefaultTextureEntry = nullptr;
int32_t TextureMemory = 0;
uint16_t PendingReducedTextures = 0;
std::recursive_mutex TextureCacheLock;

namespace {

IGfxDevice* g_device = nullptr;
bool g_needsPowerOfTwo = false;
std::thread g_loader;
// True from the launch until the thread is joined or WaitForTextureThread takes its handle;
// g_loaderDone is set by the thread itself once its result is stored.
bool g_loaderStarted = false;
std::atomic<bool> g_loaderDone{false};
CTextureContainer* g_loadingEntry = nullptr;  // the entry the loader thread works for
IGfxTexture* g_loadedTexture = nullptr;       // its full texture, until the join hands it over

std::string Format(const char* fmt, ...) {
    va_list args, copy;
    va_start(args, fmt);
    // The measuring pass uses up the list it is given, so it works on a copy and the writing pass
    // still has its arguments.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    va_end(args);
    return out;
}

void LogLoadFailure(const std::string& path) {
    LogMessage(Format("ERROR: Failed to load the texture %s from file", path.c_str()).c_str(), LOG_ERROR);
}

void ReleaseTexture(IGfxTexture*& texture) {
    if (texture) texture->Release();
    texture = nullptr;
}

}  // namespace

// Unlinks and frees an entry (TextureCacheLock held).
void DestroyTextureContainer(CTextureContainer* e) {
    (e->m_Prev ? e->m_Prev->m_Next : CTextureContainer::s_First) = e->m_Next;
    (e->m_Next ? e->m_Next->m_Prev : CTextureContainer::s_Last) = e->m_Prev;
    // Takes back what Create and Reload added, so a change of m_Width or m_Height must adjust
    // TextureMemory too. A 256 x 128 entry counts 131072 bytes.
    TextureMemory -= e->m_Width * e->m_Height * 4;
    if (e->m_Reduced) --PendingReducedTextures;
    // Otherwise Load would go on handing out the freed entry for missing files.
    if (DefaultTextureEntry == e) DefaultTextureEntry = nullptr;
    delete e;
}

namespace {

uint32_t LevelsFor(int flags) {
    return (flags & TEXTURE_MIPMAPS) ? 0u : 1u;
}

}  // namespace

CTextureContainer::~CTextureContainer() {
    ReleaseTexture(m_Texture);
    ReleaseTexture(m_PrevTexture);
}

void SetTextureDevice(IGfxDevice* device, bool needsPowerOfTwo) {
    g_device = device;
    g_needsPowerOfTwo = needsPowerOfTwo;
}

IGfxDevice* GetTextureDevice() {
    return g_device ? g_device : Device;
}

int NearestPowerOfTwo(int side) {
    if (side > 24576) return side;
    int best = 2;
    // The strict comparison lets the smaller power win a tie: 96 is 32 away from both 64 and 128
    // and gives 64. A side of 0 gives 2.
    for (int p = 2; p <= 16384; p *= 2)
        if (std::abs(p - side) < std::abs(best - side)) best = p;
    return best;
}

std::string ReducedTexturePath(const char* path) {
    std::string p = path ? path : "";
    // Counts characters and does not look for the dot, so it fits extensions of three letters.
    size_t cut = p.size() >= 4 ? p.size() - 4 : 0;
    return p.substr(0, cut) + "Reduced" + p.substr(cut);
}

CTextureContainer* CTextureContainer::Load(const char* path, int flags) {
    std::string p = path ? path : "";
    // PORT: texture paths come from data files too; one that would leave the
    // data folder (absolute, or with "..") counts as missing.
    if (IsSafeRelativePath(p.c_str()) && PathExists(p.c_str()) && !IsFolder(p.c_str())) {
        {
            // Search and increment share one lock, so the entry cannot be freed between them. The
            // lock ends before Create, which reads files.
            std::lock_guard lock(TextureCacheLock);
            for (CTextureContainer* e = s_First; e; e = e->m_Next)
                if (e->m_Path == p) {
                    // This also revives an entry that FinishLoad left at 0 and no walk has freed
                    // yet.
                    ++e->m_RefCount;
                    return e;
                }
        }
        return Create(p.c_str(), flags);
    }
    LogLoadFailure(p);
    std::lock_guard lock(TextureCacheLock);
    if (!DefaultTextureEntry) return nullptr;
    // The caller releases this entry like any other, so it needs a reference of its own.
    ++DefaultTextureEntry->m_RefCount;
    return DefaultTextureEntry;
}

CTextureContainer* CTextureContainer::Create(const char* path, int flags) {
    auto* e = new CTextureContainer;
    e->m_Path = path ? path : "";
    e->m_Flags = flags;
    {
        std::lock_guard lock(TextureCacheLock);
        e->m_Prev = s_Last;
        (s_Last ? s_Last->m_Next : s_First) = e;
        s_Last = e;
    }

    int w = 0, h = 0;
    if (!GetImageInfoFromFile(e->m_Path.c_str(), &w, &h)) w = h = 0;
    // An unreadable image stays 0 x 0 here; the lower limit of 1 below would turn it into 1 x 1.
    // With quality 3, 1024 x 4 becomes 128 x 1.
    if ((flags & TEXTURE_REDUCE) && w > 0 && h > 0) {
        // PORT: the quality comes from the settings file; a value outside the
        // sensible range is taken as the nearest sensible one.
        int shift = std::clamp<int>(TextureQuality, 0, 30);
        w = std::max(w >> shift, 1);
        h = std::max(h >> shift, 1);
    }
    // Comes after the shrinking so that the final sides are powers of two: 600 x 300 at quality 1
    // is 300 x 150, then 256 x 128.
    if ((flags & TEXTURE_POWER_OF_TWO) && g_needsPowerOfTwo) {
        w = NearestPowerOfTwo(w);
        h = NearestPowerOfTwo(h);
    }
    // The size of the full texture even when the companion is read below; the loader thread later
    // asks for exactly this size.
    e->m_Width = w;
    e->m_Height = h;

    std::string chosen = e->m_Path;
    uint32_t createW = uint32_t(w), createH = uint32_t(h);
    std::string reduced = ReducedTexturePath(e->m_Path.c_str());
    if (PathExists(reduced.c_str())) {
        std::lock_guard lock(TextureCacheLock);
        // Flag and count change together under the lock, because UpdateTextureThread returns early
        // when the count is 0.
        e->m_Reduced = 1;
        ++PendingReducedTextures;
        chosen = reduced;
        createW = createH = 0;  // the companion's own size
    } else if ((flags & TEXTURE_REDUCE) && (w > 128 || h > 128)) {
        LogMessage(Format("No reduced texture for %s", e->m_Path.c_str()).c_str(), LOG_NO_REDUCED_TEXTURE);
    }

    auto start = std::chrono::steady_clock::now();
    IGfxTexture* tex = nullptr;
    // A failure leaves m_Texture null but keeps the entry listed, so later Loads of the path share
    // it and do not read the file again.
    if (FAILED(CreateTextureFromFile(GetTextureDevice(), chosen.c_str(), createW, createH, LevelsFor(flags),
                                     &tex))) {
        LogLoadFailure(chosen);
    } else {
        e->m_Texture = tex;
        auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        LogMessage(Format("The texture %s took %.2f seconds to load. %dX%d", chosen.c_str(),
                          ms.count() / 1000.0, w, h)
                       .c_str(),
                   (w > 512 || h > 512) ? LOG_BIG_TEXTURE : LOG_TEXTURE);
    }
    {
        std::lock_guard lock(TextureCacheLock);
        // Counts the full size at 4 bytes a texel, without mip levels, even while a companion is
        // shown or after a failed load; DestroyTextureContainer subtracts the same product.
        TextureMemory += w * h * 4;
    }
    CTimer* master = CTimer::s_First;
    while (master && master->GetId() != MASTER_TIMER) master = master->m_TimerNext;
    if (master && master->GetRunningTime() > 0)
        LogMessage(Format("The texture %s just loaded during runtime.", chosen.c_str()).c_str(), LOG_GENERIC);
    return e;
}

void CTextureContainer::Release(CTextureContainer* entry) {
    if (!entry) return;
    std::lock_guard lock(TextureCacheLock);
    if (entry->m_RefCount <= 0)
        throw std::logic_error("CTextureContainer::Release() - Object about to be deleted twice");
    // While the loader works on an entry it holds a reference, so the last user's release leaves 1
    // and the entry outlives the thread.
    if (--entry->m_RefCount == 0) DestroyTextureContainer(entry);
}

const float* CTextureContainer::GetFloatPixels() {
    std::lock_guard lock(TextureCacheLock);  // the loader may be swapping this entry's texture
    // The pointer stays good until Reload clears the array or the entry is freed.
    if (!m_FloatPixels.empty()) return m_FloatPixels.data();
    if (!m_Texture) return nullptr;
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    if (FAILED(m_Texture->GetLevelDesc(0, &desc)) || desc.Width == 0 || desc.Height == 0) return nullptr;
    if (FAILED(m_Texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return nullptr;
    int w = m_Width > 0 ? m_Width : int(desc.Width), h = m_Height > 0 ? m_Height : int(desc.Height);
    m_FloatPixels.resize(size_t(w) * h * 4);
    // Mend: a companion smaller than the entry is read within its own level,
    // each of its texels standing for the texels of the full size it covers.
    for (int y = 0; y < h; ++y) {
        // Scales the row into the level in use: with 64 rows standing for 256, y = 10 reads row 2.
        // Rows are Pitch bytes apart, which may exceed width times 4.
        const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) +
                             size_t(uint64_t(y) * desc.Height / uint32_t(h)) * size_t(locked.Pitch);
        for (int x = 0; x < w; ++x) {
            const uint8_t* t = row + size_t(uint64_t(x) * desc.Width / uint32_t(w)) * 4;
            float* out = &m_FloatPixels[(size_t(y) * w + x) * 4];
            // Texels are stored blue, green, red, alpha, so red comes from byte 2 and blue from
            // byte 0; 255 becomes 1.0.
            out[0] = t[2] / 255.0f;
            out[1] = t[1] / 255.0f;
            out[2] = t[0] / 255.0f;
            out[3] = t[3] / 255.0f;
        }
    }
    m_Texture->UnlockRect(0);
    return m_FloatPixels.data();
}

bool CTextureContainer::Reload() {
    IGfxTexture* tex = nullptr;
    // The new texture is made before the old one is touched, so a failure changes nothing.
    if (FAILED(CreateTextureFromFile(GetTextureDevice(), m_Path.c_str(), 0, 0, LevelsFor(m_Flags), &tex)))
        return false;
    D3DSURFACE_DESC desc;
    tex->GetLevelDesc(0, &desc);
    std::lock_guard lock(TextureCacheLock);
    ReleaseTexture(m_Texture);
    m_Texture = tex;
    // Adds only the difference: 256 x 256 growing to 512 x 256 adds 262144.
    TextureMemory += (int(desc.Width) * int(desc.Height) - m_Width * m_Height) * 4;
    m_Width = int(desc.Width);
    m_Height = int(desc.Height);
    m_FloatPixels.clear();
    return true;
}

CTextureContainer* FindTextureContainer(const char* path) {
    std::string p = path ? path : "";
    auto lower = [](std::string s) {
        // tolower is undefined for negative values, which a plain char above 127 can have.
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string want = lower(p);
    std::lock_guard lock(TextureCacheLock);
    for (CTextureContainer* e = CTextureContainer::s_First; e; e = e->m_Next)
        if (lower(e->m_Path) == want) return e;
    return nullptr;
}

void ProcessChangedFile(const char* path) {
    CTextureContainer* e = FindTextureContainer(path);
    if (e && !e->Reload())
        LogMessage(Format("ProcessChangedFile() failed for %s (file still locked?)", path).c_str(),
                   LOG_GENERIC);
}

void LoadDefaultTexture() {
    // Create returns an entry even when the file cannot be read, and its first reference belongs
    // to DefaultTextureEntry.
    if (!DefaultTextureEntry)
        DefaultTextureEntry = CTextureContainer::Create("Textures\\DefaultTexture.png", 0);
}

void ReleaseDefaultTexture() {
    CTextureContainer* e = DefaultTextureEntry;
    // Cleared first so that Load stops handing the entry out; other holders may keep it alive past
    // the release.
    DefaultTextureEntry = nullptr;
    if (e) CTextureContainer::Release(e);
    WaitForTextureThread();
}

namespace {

// PORT: the loader thread's result is put in use on the main thread, after the
// join, not by the thread itself: the main thread draws with m_Texture and reads
// the reference count without the lock, so the thread must not write them.
// The full texture arrives at the loader step after the thread ends, as before.
void FinishLoad() {
    // Callers have joined the thread and hold the lock, so nothing else touches the handover
    // fields.
    CTextureContainer* entry = g_loadingEntry;
    g_loadingEntry = nullptr;
    if (!entry) return;
    --entry->m_RefCount;  // an entry left at 0 is freed by a later walk
    --PendingReducedTextures;
    ReleaseTexture(entry->m_PrevTexture);
    // The companion is parked here, and the next walk over the list releases it.
    entry->m_PrevTexture = entry->m_Texture;
    entry->m_Texture = g_loadedTexture;
    g_loadedTexture = nullptr;
    entry->m_Reduced = 0;
}

}  // namespace

void WaitForTextureThread() {
    std::thread t;
    {
        std::lock_guard lock(TextureCacheLock);
        if (!g_loaderStarted) return;
        // The handle is moved out so that the join runs without the lock. The thread needs that
        // lock to store its result, and joining while holding it would deadlock.
        t = std::move(g_loader);
        g_loaderStarted = false;
    }
    if (t.joinable()) t.join();
    std::lock_guard lock(TextureCacheLock);
    FinishLoad();
}

void TextureLoaderThread(CTextureContainer* entry) {
    IGfxTexture* tex = nullptr;
    // Runs outside the lock; the reference taken in UpdateTextureThread keeps the entry alive
    // meanwhile.
    if (FAILED(CreateTextureFromFile(GetTextureDevice(), entry->m_Path.c_str(), uint32_t(entry->m_Width),
                                     uint32_t(entry->m_Height), LevelsFor(entry->m_Flags), &tex)))
        tex = nullptr;
    std::lock_guard lock(TextureCacheLock);
    g_loadedTexture = tex;
    g_loaderDone = true;
}

void UpdateTextureThread() {
    if (HaltTextureThread) return;
    std::lock_guard lock(TextureCacheLock);
    // Mend: with nothing pending, one more walk still follows the last load, so
    // its replaced companion and an entry released while loading are freed.
    if (PendingReducedTextures == 0 && !g_loaderStarted) return;
    if (g_loaderStarted) {
        if (!g_loaderDone) return;
        // Joining under the lock cannot deadlock here: the thread sets g_loaderDone while holding
        // the lock, so it has already let go of it.
        g_loader.join();
        g_loaderStarted = false;
        FinishLoad();
    }
    CTextureContainer* e = CTextureContainer::s_First;
    while (e) {
        ReleaseTexture(e->m_PrevTexture);
        if (e->m_Reduced) {
            ++e->m_RefCount;
            // A value left true by the previous load would make the next step join a thread that
            // still needs the lock. The new thread cannot store its result before this call gives
            // the lock up.
            g_loaderDone = false;
            g_loadingEntry = e;
            g_loader = std::thread(TextureLoaderThread, e);
            g_loaderStarted = true;
            // One load at a time: later entries wait for another step, and the walk resumes from
            // the head.
            break;
        }
        // Steps on before the entry may be freed, since its m_Next goes with it.
        CTextureContainer* left = e;
        e = e->m_Next;
        if (left->m_RefCount == 0) DestroyTextureContainer(left);
    }
}
