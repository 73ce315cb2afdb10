#pragma once
// CQuadCache: keeps the picture of a section of screen quads that is drawn each
// frame onto a freshly cleared target, so that while the quads stay the same a
// frame copies them from a texture instead of shading them again.
//
// Between Begin and End the screen quads (DrawQuad and its kin, which reach
// SubmitQuad) are recorded with everything their drawing depends on (corners,
// colour, technique, textures and their content, the render and sampler states,
// the screen fade) instead of drawn. End draws them: the quads the cache holds are
// copied from its texture, the others are drawn over the copy in their order.
// Each pixel ends as if every quad had been drawn in order: a quad the cache does
// not hold (new or changed since the frame before) is drawn after the cached
// ones, so the cache holds no quad that comes after it and overlaps it.
//
// The cache is drawn anew when it holds a quad that changed or went, from the
// quads that were the same in the frame before; it is not used (the quads are all
// drawn as recorded) when the section does not start on a target cleared by
// RenderFrame, on a texture target of another size, or when a draw the cache does
// not record happens inside the section (QuadCacheBarrier ends the recording there).
// Quads whose techniques read other parameters (time, meters, pulses) or textures
// that are render targets are always drawn.
//
// A target keeps its pixels from frame to frame (a texture, or the window when
// the device keeps the back buffer across a present): when the cache copied into
// it whole, every later draw into it that frame was a screen quad or a text whose
// box is known (NoteQuadCacheDraw), and nothing else wrote it since (its write
// stamp), the next frame puts back from the texture only those boxes and the areas
// drawn anew in the texture, and RenderFrame's clear of its colour is left out
// (DeferQuadCacheClear). When every quad drawn over the copy is known from its
// record, this frame's and the last frame's are matched in order and only the
// areas where they differ (with those drawn after the section, and the texture's
// new areas) are put back and drawn, each quad clipped to them and to the part of
// its box where its texels are not clear (a sprite's clear margins leave the
// pixels as they are where it is blended and its filtering does not wrap round). Anything else
// falls back to the clear and a whole copy.
//
// Main thread. The texture is a render target in the default pool: ReleaseAll
// (device objects invalidated or deleted) drops every cache's texture.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/CoreTypes.h"
#include "platform/WinTypes.h"

class IGfxSurface;
class IGfxTexture;
struct SKeptTarget;
struct SQuadRecord;

class CQuadCache {
public:
    CQuadCache();
    ~CQuadCache();
    CQuadCache(const CQuadCache&) = delete;
    CQuadCache& operator=(const CQuadCache&) = delete;

    // Starts recording the screen quads (ends a recording still open elsewhere).
    void Begin();
    // Draws the recorded quads (see above) and stops recording.
    void End();
    // Drops the texture and what it held (the next frames draw it again).
    void Release();
    // Off: Begin records nothing, so every quad is drawn as it comes (on at first).
    void SetEnabled(bool enabled);

    // What the last End did, for tests and the benchmark.
    struct SFrameStats {
        int recorded = 0;  // quads recorded
        int cached = 0;    // of them drawn by the copy
        bool redrawn = false;  // the cache was drawn anew this frame
        uint32_t redrawnPixels = 0;  // of its texture, all or the areas that changed
        bool used = false;     // the cache texture was copied
        bool restored = false;  // only where the target was drawn over since the last frame
        uint32_t copiedPixels = 0;  // of the target, copied from the texture
        int drawnOver = 0;  // quads drawn over the copy (once per area they were clipped to)
        uint32_t drawnPixels = 0;  // of the boxes they were drawn in, clipped
    };
    const SFrameStats& LastFrame() const { return m_last; }

    static void ReleaseAll();

private:
    friend bool RecordQuad(const Vector4 corners[6], const SColor& color, int technique, const Vector4* mask);
    friend void QuadCacheBarrier();
    friend bool DeferQuadCacheClear();
    void Record(const Vector4 corners[6], const SColor& color, int technique, const Vector4* mask);
    // Draws what is recorded so far as recorded, and records nothing more this frame.
    void Flush();
    bool TargetFits();
    // Draws the texture anew with the recorded quads `held` (in order): where they
    // give other pixels than the quads it holds, or whole.
    bool Redraw(const std::vector<int>& held);
    // Sets the picture QuadCachePicture tells of, from the quads recorded (none
    // known unless `usable`).
    void NotePicture(bool usable);
    // Keeps this frame's records as the last frame's (and records none).
    void KeepAsPrevious();
    // The last frame's record of the same quad on a target of the same size, if any.
    const SQuadRecord* Previous(const SQuadRecord& r) const;
    // Copies the texture into the target: whole, or only the areas where the
    // target differs from it when it still holds the last frame's copy.
    // `over`: the quads to be drawn over the copy; `only` is set to the areas they
    // are to be drawn in when the target needs nothing outside them (else empty).
    bool Copy(IGfxSurface* target, const SKeptTarget& kept, const std::vector<int>& over, std::vector<RECT>& only);

    std::vector<SQuadRecord> m_records;
    std::vector<SQuadRecord> m_held;  // the quads the texture shows, in order
    std::vector<SQuadRecord> m_previous;                          // the last frame's records
    std::vector<std::pair<uint64_t, uint32_t>> m_previousByHash;  // their hashes and places, sorted
    std::unordered_map<uint64_t, int> m_ages, m_nextAges;  // frames each quad has been the same
    IGfxTexture* m_texture = nullptr;
    uint32_t m_width = 0, m_height = 0;  // the section's target
    uint32_t m_textureWidth = 0, m_textureHeight = 0;
    float m_colorFactor = 1, m_sepiaFactor = 0;
    bool m_onCleared = false;
    bool m_flushed = false;
    bool m_enabled = true;
    uint64_t m_deviceWork = 0;  // the device's draws, clears and copies when recording began
    int m_framesSinceRedraw = 1000;
    std::vector<RECT> m_redrawnAreas;  // this frame's, of the texture (all of it: m_redrawnWhole)
    bool m_redrawnWhole = false;
    SFrameStats m_last;
    // The picture of the last End (0: unknown) and its quads.
    uint64_t m_pictureId = 0;
    std::vector<SQuadRecord> m_pictureRecords;
    CQuadCache* m_nextCache = nullptr;
};

// Whether a screen quad of the technique shows no more than its colour, corners,
// textures and the screen fade (no time, meters or pulses).
bool QuadTechniqueIsRepeatable(int technique);
// The box a screen quad's six corners span, in pixels.
FRECT CornersBox(const Vector4 corners[6]);
// Called by SubmitQuad: true when a cache is recording (it took the quad).
bool RecordQuad(const Vector4 corners[6], const SColor& color, int technique, const Vector4* mask);
// Called before every draw that does not go through SubmitQuad: a recording cache
// draws what it has and records nothing more until its End.
void QuadCacheBarrier();
// Called by RenderFrame right after it cleared a camera's target to 0: a section
// that begins before anything else is drawn starts on that clear.
void NoteQuadCacheClear();
// The picture the last section ended with on the target bound now, while nothing
// has reached the device since its End: an id of everything its pixels came from
// (two frames with the same id have the same pixels there). 0 when not known: the
// section did not start on RenderFrame's clear or was not recorded whole, the fade
// changed inside it, or a quad's pixels depend on more than its record (a render
// target's texture, depth, stencil or scissor tests).
uint64_t QuadCachePicture();
// How many sections have ended with their target showing the cache's copy: one
// that put back nothing (the target held the frame already) reached the device
// with no draw or copy, yet its target is drawn.
uint64_t QuadCacheSectionsCopied();
// For that picture: the picture the same section ended with the time before (an
// id of the target's size too), and the areas (target pixels) outside which the
// two have the same pixels. False when not known.
bool QuadCachePictureChanges(uint64_t& previous, std::vector<RECT>& areas);
// Called by RenderFrame before a camera's clear: true when the colour is not to be
// cleared, since a cache copied into this very target in the last frame (see
// above). The clear is then pending until the cache covers the target with its
// copy; any draw before that (a barrier, a screen quad not recorded), a section
// that does not copy, or ClearPendingQuadCacheTarget makes it first.
bool DeferQuadCacheClear();
// Makes a pending clear (RenderFrame calls it after the game layer).
void ClearPendingQuadCacheTarget();
// For draws outside a section whose pixels are within a box (screen quads, texts):
// the bound target's write stamp before the draw, and after it the box drawn.
uint64_t QuadCacheTargetStamp();
void NoteQuadCacheDraw(const FRECT& box, uint64_t stampBefore);
