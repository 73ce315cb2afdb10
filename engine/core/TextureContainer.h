#pragma once
// The texture cache: one CTextureContainer per file path (compared exactly),
// shared by reference count. A texture may be shrunk by the user's quality
// setting, brought to power-of-two sides and given a mip chain. A file with a
// companion "NAMEReduced.ext" shows the companion at once; the full file is then
// loaded by a background thread, one texture at a time, and swapped in.
//
// Threads: loads, releases and loader steps on the main thread; the one loader
// thread only creates the full texture and hands it over under TextureCacheLock.
// The main thread puts it in use (dropping the loader's reference, swapping the
// textures) at the loader step after the thread has ended, or when it waits for
// the thread. The lock guards every reference change, the cache walk, the
// pending count and the thread handle. File loading runs outside the lock.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class IGfxTexture;
class IGfxDevice;

// Load flags.
enum : int {
    TEXTURE_REDUCE = 0x1,        // shrink by TextureQuality
    TEXTURE_MIPMAPS = 0x2,       // full mip chain (else one level)
    TEXTURE_POWER_OF_TWO = 0x4,  // power-of-two sides where the device needs them
};

class CTextureContainer {
public:
    // An entry for the path: the existing one (one more reference; its flags stay
    // those of the first request) or a new one. A path with no file, or one that
    // leaves the data folder, logs "ERROR: Failed to load the texture %s from file"
    // and gives the default texture's entry with one more reference (null when
    // there is no default texture).
    static CTextureContainer* Load(const char* path, int flags);
    // Drops one reference; the last one frees the entry and its textures. Releasing
    // an entry whose count is already 0 throws std::logic_error ("...deleted twice").
    static void Release(CTextureContainer* entry);
    // Builds a new entry and appends it as the newest (no lookup, no existence test).
    static CTextureContainer* Create(const char* path, int flags);

    // Level 0 as red, green, blue, alpha floats per texel over Width x Height, row
    // by row; built on the first call, then the same array. Null without texture.
    // While a smaller companion is in use, its texels are spread over the full size.
    const float* GetFloatPixels();
    // Re-creates the texture from the file at the file's own size (changed-file
    // handler). False, old texture kept, when the texture cannot be created.
    bool Reload();

    CTextureContainer* m_Prev = nullptr;
    CTextureContainer* m_Next = nullptr;
    int m_RefCount = 1;
    std::string m_Path;
    int m_Width = 0;  // size of the full texture after reduction and power-of-two
    int m_Height = 0;
    int m_MipLevels = 0;  // 0: all levels
    int m_Flags = 0;
    std::vector<float> m_FloatPixels;      // empty until GetFloatPixels
    IGfxTexture* m_Texture = nullptr;      // in use
    IGfxTexture* m_PrevTexture = nullptr;  // the companion just replaced; released by the next loader step
    int m_Reduced = 0;  // 1 while the companion is in use and the full texture still to come

    static CTextureContainer* s_First;
    static CTextureContainer* s_Last;

private:
    CTextureContainer() = default;
    ~CTextureContainer();
    friend void DestroyTextureContainer(CTextureContainer* entry);
};

extern CTextureContainer* DefaultTextureEntry;
extern int32_t TextureMemory;            // sum of width x height x 4 over the entries
extern uint16_t PendingReducedTextures;  // entries whose reduced flag is set
extern std::recursive_mutex TextureCacheLock;

// The device textures are created on: the one set here, else the program's
// device (Device). needsPowerOfTwo: its capabilities ask for power-of-two sides
// (bit 2 of the flags then applies); OpenGL 3.3 devices need none.
void SetTextureDevice(IGfxDevice* device, bool needsPowerOfTwo = false);
IGfxDevice* GetTextureDevice();

// Device restore: the default entry from "Textures\DefaultTexture.png" (flags 0)
// if there is none. Device delete: releases it, then waits for a started loader.
void LoadDefaultTexture();
void ReleaseDefaultTexture();
// One step of the background loader (main loop, once per frame).
void UpdateTextureThread();
// The loader's work for one entry (on its own thread): creates the full texture
// and hands it to the main thread, which puts it in use (see above).
void TextureLoaderThread(CTextureContainer* entry);
// Waits until a started loader thread has ended (shut-down, device release).
void WaitForTextureThread();

// The entry for a path compared without regard to case; null if none.
CTextureContainer* FindTextureContainer(const char* path);
// Changed-file handler: reloads the entry of the path, if any.
void ProcessChangedFile(const char* path);

// The nearest power of two from 2 to 16384 (a tie goes to the smaller); a side
// above 24576 keeps its value.
int NearestPowerOfTwo(int side);
// "Textures\Rock.png" -> "Textures\RockReduced.png": "Reduced" before the last
// four characters. Paths shorter than four characters get it at the front.
std::string ReducedTexturePath(const char* path);
