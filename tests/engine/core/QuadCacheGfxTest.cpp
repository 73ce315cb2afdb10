// The quad cache on the real device: over frames of screen quads, some still and
// some changing, each frame's pixels are those of drawing every quad in order,
// while the still ones come from the cache's copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/GameObject.h"
#include "engine/core/QuadCache.h"
#include "engine/core/Text.h"
#include "support/DeviceWorld.h"

namespace {

constexpr int kW = 256, kH = 192;
const FRECT kWholeTexture = {0, 0, 1, 1};

struct SQuad {
    FRECT rect;
    SColor color;
};

class QuadCacheDraw : public DeviceWorld {
protected:
    QuadCacheDraw() : DeviceWorld(kW, kH, {"Textures"}) {}

    // One frame: the target cleared as the frame's start clears it, then the
    // quads, through the cache when `cache` is given, else straight.
    std::vector<uint32_t> DrawWith(const std::vector<SQuad>& quads, CQuadCache* cache,
                                   const std::function<void(size_t)>& between = nullptr) {
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
        NoteQuadCacheClear();
        BeginQuadStates();
        if (cache) cache->Begin();
        for (size_t i = 0; i < quads.size(); ++i) {
            DrawQuad(quads[i].rect, kWholeTexture, nullptr, quads[i].color, TECHNIQUE_DEFAULT_RHW);
            if (between) between(i);
        }
        if (cache) cache->End();
        EndQuadStates();
        EndOpenEffect();
        return Pixels();
    }
    // Draws the frame through the cache and straight: the pixels must be the same.
    void ExpectSamePixels(const std::vector<SQuad>& quads, const std::function<void(size_t)>& between = nullptr,
                          CQuadCache* through = nullptr) {
        const std::vector<uint32_t> cached = DrawWith(quads, through ? through : &cache, between);
        const std::vector<uint32_t> straight = DrawWith(quads, nullptr, between);
        ASSERT_EQ(cached.size(), straight.size());
        size_t differ = 0;
        for (size_t i = 0; i < cached.size(); ++i) differ += cached[i] != straight[i];
        EXPECT_EQ(differ, 0u);
    }

    // Presents the frame and reads back what the window shows.
    static std::vector<uint32_t> PresentedPixels() {
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(Device->Present(), D3D_OK);
        EXPECT_EQ(Device->ReadPresentedPixels(px, &w, &h), D3D_OK);
        EXPECT_EQ(w * h, uint32_t(kW * kH));
        return px;
    }
    static void ExpectSameFrames(const std::vector<std::vector<uint32_t>>& frames,
                                 const std::vector<std::vector<uint32_t>>& expected) {
        ASSERT_EQ(frames.size(), expected.size());
        for (size_t f = 0; f < expected.size(); ++f) {
            ASSERT_EQ(frames[f].size(), expected[f].size());
            size_t differ = 0;
            for (size_t i = 0; i < expected[f].size(); ++i) differ += frames[f][i] != expected[f][i];
            EXPECT_EQ(differ, 0u) << "frame " << f;
        }
    }

    CQuadCache cache;
};

// Three overlapping half-transparent quads: a background, a middle one and a top one.
std::vector<SQuad> Layers(SColor middle, float middleLeft = 60) {
    return {{{0, 0, 200, 150}, {0.2f, 0.4f, 0.8f, 0.7f}},
            {{middleLeft, 40, middleLeft + 80, 120}, middle},
            {{100, 80, 240, 180}, {1, 0.5f, 0, 0.5f}}};
}

}  // namespace

TEST_F(QuadCacheDraw, StillQuadsComeFromTheCopyWithTheSamePixels) {
    const SColor middle = {0, 1, 0.3f, 0.6f};
    for (int frame = 0; frame < 20; ++frame) ExpectSamePixels(Layers(middle));
    EXPECT_TRUE(cache.LastFrame().used);
    EXPECT_EQ(cache.LastFrame().recorded, 3);
    EXPECT_EQ(cache.LastFrame().cached, 3);
    EXPECT_GT(Device->GetStats().copies, 0u);
}

TEST_F(QuadCacheDraw, ChangingQuadsAndTheQuadsOverThemAreDrawnOverTheCopy) {
    // The middle quad changes every frame (colour, then place); the top quad
    // overlaps it, so it must be drawn after it too. Only the background is kept.
    struct {
        const char* name;
        std::function<std::vector<SQuad>(int)> frame;
        int cached;
    } const cases[] = {
        {"colour", [](int f) { return Layers({0, 1, 0.01f * float(f), 0.6f}); }, 1},
        {"place", [](int f) { return Layers({0, 1, 0.3f, 0.6f}, 40 + float(f)); }, 1},
        // The top quad alone changes: the two under it stay cached.
        {"top",
         [](int f) {
             std::vector<SQuad> q = Layers({0, 1, 0.3f, 0.6f});
             q[2].color.g = 0.01f * float(f);
             return q;
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQuadCache fresh;
        for (int frame = 0; frame < 24; ++frame) ExpectSamePixels(c.frame(frame), nullptr, &fresh);
        EXPECT_TRUE(fresh.LastFrame().used);
        EXPECT_EQ(fresh.LastFrame().cached, c.cached);
    }
}

TEST_F(QuadCacheDraw, PresentedFramesOfAQuadMovingOverStillOnesKeepTheirPixels) {
    // Frame after frame presented, as the game shows them (in a real window the
    // copy reaches the window's own back buffer, which the swap may keep): the
    // middle quad moves to and fro under the top one, over the still background.
    auto presented = [](const std::vector<uint32_t>&) { return PresentedPixels(); };
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<SQuad> quads = Layers({0, 1, 0.3f, 0.6f}, 20 + float(frame % 12) * 9);
        const std::vector<uint32_t> cached = presented(DrawWith(quads, &cache));
        const std::vector<uint32_t> straight = presented(DrawWith(quads, nullptr));
        ASSERT_EQ(cached.size(), straight.size());
        size_t differ = 0;
        for (size_t i = 0; i < cached.size(); ++i) differ += cached[i] != straight[i];
        EXPECT_EQ(differ, 0u);
    }
    EXPECT_TRUE(cache.LastFrame().used);
    EXPECT_EQ(cache.LastFrame().cached, 1);
}

TEST_F(QuadCacheDraw, AHeldQuadThatChangesAfterLongStillnessKeepsThePixels) {
    for (int frame = 0; frame < 20; ++frame) ExpectSamePixels(Layers({0, 1, 0.3f, 0.6f}));
    ASSERT_EQ(cache.LastFrame().cached, 3);
    // The middle quad the cache holds changes once, then stays: the cache is
    // drawn anew from what is still, and holds all three again once it settles.
    for (int frame = 0; frame < 40; ++frame) ExpectSamePixels(Layers({1, 0, 0.3f, 0.9f}));
    EXPECT_TRUE(cache.LastFrame().used);
    EXPECT_EQ(cache.LastFrame().cached, 3);
}

// A half-transparent background and a grid of twelve half-transparent squares over it.
std::vector<SQuad> Grid() {
    std::vector<SQuad> q = {{{0, 0, float(kW), float(kH)}, {0.1f, 0.3f, 0.5f, 0.8f}}};
    for (int i = 0; i < 12; ++i) {
        const float x = 10 + 60 * float(i % 4), y = 10 + 60 * float(i / 4);
        q.push_back({{x, y, x + 40, y + 40}, {0.1f * float(i % 5), 0.8f, 0.07f * float(i), 0.6f}});
    }
    return q;
}

TEST_F(QuadCacheDraw, AChangeAmongManyStillQuadsDrawsOnlyItsAreaAnew) {
    struct {
        const char* name;
        std::function<void(std::vector<SQuad>&)> change;
        int cached;  // once settled again
    } const cases[] = {
        {"colour", [](std::vector<SQuad>& q) { q[6].color = {1, 0, 0, 0.5f}; }, 13},
        {"gone", [](std::vector<SQuad>& q) { q.erase(q.begin() + 6); }, 12},
        {"new, overlapping two",
         [](std::vector<SQuad>& q) { q.insert(q.begin() + 4, SQuad{{30, 30, 90, 60}, {1, 1, 0, 0.5f}}); },
         14},
        {"two apart",
         [](std::vector<SQuad>& q) {
             q[1].color = {0, 0, 1, 0.5f};
             q[12].rect.left += 5;
         },
         13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQuadCache fresh;
        for (int frame = 0; frame < 20; ++frame) ExpectSamePixels(Grid(), nullptr, &fresh);
        ASSERT_EQ(fresh.LastFrame().cached, 13);
        std::vector<SQuad> changed = Grid();
        c.change(changed);
        uint32_t redrawn = 0;
        for (int frame = 0; frame < 40; ++frame) {
            ExpectSamePixels(changed, nullptr, &fresh);
            if (fresh.LastFrame().redrawn) redrawn = fresh.LastFrame().redrawnPixels;
        }
        EXPECT_TRUE(fresh.LastFrame().used);
        EXPECT_EQ(fresh.LastFrame().cached, c.cached);
        // Drawn anew only around what changed, not the whole texture.
        EXPECT_GT(redrawn, 0u);
        EXPECT_LT(redrawn, uint32_t(kW * kH / 4));
    }
}

TEST_F(QuadCacheDraw, OtherDrawsInsideTheSectionOrAnUnclearedTargetAreDrawnAsRecorded) {
    for (int frame = 0; frame < 20; ++frame) ExpectSamePixels(Layers({0, 1, 0.3f, 0.6f}));
    ASSERT_TRUE(cache.LastFrame().used);
    // A draw that is not a screen quad (its own pass) after the first quad.
    ExpectSamePixels(Layers({0, 1, 0.3f, 0.6f}), [](size_t i) {
        if (i == 0) SetupPass(RHWEffect, TECHNIQUE_DEFAULT_RHW);
    });
    EXPECT_FALSE(cache.LastFrame().used);

    // A section that does not start on the frame's clear.
    Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    BeginQuadStates();
    DrawQuad({210, 10, 230, 30}, kWholeTexture, nullptr, SColor{1, 1, 1, 1}, TECHNIQUE_DEFAULT_RHW);
    cache.Begin();
    for (const SQuad& q : Layers({0, 1, 0.3f, 0.6f}))
        DrawQuad(q.rect, kWholeTexture, nullptr, q.color, TECHNIQUE_DEFAULT_RHW);
    cache.End();
    EndQuadStates();
    EndOpenEffect();
    EXPECT_FALSE(cache.LastFrame().used);
    ExpectColor(220, 20, 255, 255, 255, 0);
    ExpectColor(250, 2, 0x10, 0x20, 0x30, 0);

    // Off: nothing recorded, every quad drawn straight.
    cache.SetEnabled(false);
    ExpectSamePixels(Layers({0, 1, 0.3f, 0.6f}));
    EXPECT_EQ(cache.LastFrame().recorded, 0);
    EXPECT_FALSE(cache.LastFrame().used);
}

namespace {

// Frame f of a run: a still background and grid, a square moving every frame, one
// that comes at frame 8 and goes at 16, and a still square that changes colour at
// frame 24 (the cache holds it: drawn anew there); over the section, a moving quad
// and a text, as the GUI draws them.
struct SRunFrame {
    std::vector<SQuad> layer, over;
};
SRunFrame RunFrame(int f) {
    SRunFrame r;
    r.layer = Grid();
    const float x = 20 + float((f * 7) % 150);
    r.layer.push_back({{x, 70, x + 30, 100}, {1, 0.2f, 0.1f, 0.7f}});
    if (f >= 8 && f < 16) r.layer.push_back({{150, 20, 200, 60}, {0.9f, 0.9f, 0.2f, 0.5f}});
    if (f >= 24) r.layer[3].color = {0.2f, 0.2f, 1, 0.6f};
    r.over.push_back({{float(5 + f % 9), 150, float(45 + f % 9), 180}, {1, 1, 1, 0.4f}});
    return r;
}

}  // namespace

TEST_F(QuadCacheDraw, PresentedFramesPutBackOnlyWhatTheLastFrameDrewOverAndFallBackAfterOtherWrites) {
    // Frames as RenderFrame draws them: the colour clear left to the cache when it
    // copied into the window last frame, the section, the GUI's quad and a text
    // after it, the present. Where the window keeps its pixels, the cache puts back
    // only the areas drawn over since; anything it cannot know of before a frame
    // (a write outside its sight, a viewport that is not the whole window, a reset)
    // makes that frame clear and copy whole. Every presented frame equals the same
    // run with the cache off.
    CText text(nullptr, 120, 160, nullptr, "12345", 20, 0, 0);
    struct {
        const char* name;
        std::function<void()> before;  // before frame 20's clear
        bool present19;                // frame 19 presented
    } const cases[] = {
        {"nothing else", [] {}, true},
        {"a clear of a rectangle",
         [] {
             const RECT r = {200, 100, 240, 140};
             Device->Clear(1, &r, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
         },
         true},
        {"a quad drawn in part of the window",
         [] {
             const D3DVIEWPORT9 half = {0, 0, kW / 2, kH, 0, 1};
             Device->SetViewport(&half);
             BeginQuadStates();
             DrawQuad({10, 10, 60, 60}, kWholeTexture, nullptr, SColor{0, 1, 1, 1}, TECHNIQUE_DEFAULT_RHW);
             EndQuadStates();
             EndOpenEffect();
             const D3DVIEWPORT9 whole = {0, 0, kW, kH, 0, 1};
             Device->SetViewport(&whole);
         },
         true},
        {"a reset", [] { ASSERT_EQ(ResetDevice(), D3D_OK); }, true},
        {"a frame not presented", [] {}, false},
    };
    auto run = [&](const auto& c, bool cached, int* restored) {
        CQuadCache layer;
        layer.SetEnabled(cached);
        std::vector<std::vector<uint32_t>> frames;
        for (int f = 0; f < 32; ++f) {
            if (f == 20) c.before();
            const SRunFrame r = RunFrame(f);
            const uint32_t colour = DeferQuadCacheClear() ? 0 : uint32_t(D3DCLEAR_TARGET);
            Device->Clear(0, nullptr, colour | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
            NoteQuadCacheClear();
            BeginQuadStates();
            layer.Begin();
            for (const SQuad& q : r.layer) DrawQuad(q.rect, kWholeTexture, nullptr, q.color, TECHNIQUE_DEFAULT_RHW);
            layer.End();
            ClearPendingQuadCacheTarget();
            for (const SQuad& q : r.over) DrawQuad(q.rect, kWholeTexture, nullptr, q.color, TECHNIQUE_DEFAULT_RHW);
            EndQuadStates();
            text.Draw(TECHNIQUE_TEXT);
            EndOpenEffect();
            const bool restoredHere = layer.LastFrame().restored;
            *restored += restoredHere;
            // The frame after any of the cases' writes is copied whole.
            if (cached && f == 20 && c.present19) {
                EXPECT_EQ(restoredHere, std::string(c.name) == "nothing else");
            }
            if (restoredHere) {
                EXPECT_LT(layer.LastFrame().copiedPixels, uint32_t(kW * kH / 2)) << f;
            }
            if (f == 19 && !c.present19) {
                frames.push_back({});
                continue;
            }
            frames.push_back(PresentedPixels());
        }
        return frames;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int restored = 0, none = 0;
        const auto withCache = run(c, true, &restored);
        const auto without = run(c, false, &none);
        EXPECT_EQ(none, 0);
        // Settled, then drawn anew at 8, 16 and 24 and after the case's write.
        EXPECT_GE(restored, 14);
        ExpectSameFrames(withCache, without);
    }
}

namespace {

// A sprite sheet of two 128 x 128 cells: the left one clear (with colour in its
// clear texels, which shows where blending is off) but for a picture of 16 x 16
// texels in its middle, the right one opaque, so filtering at the left cell's
// right edge reads into it.
constexpr int kSheetW = 256, kSheetH = 128;
uint32_t SheetTexel(int x, int y) {
    if (x >= 128) return 0xFF2060A0u;
    if (x >= 56 && x < 72 && y >= 56 && y < 72)
        return 0xC0000000u | uint32_t(x * 3) << 16 | uint32_t(y * 3) << 8 | 0x40;
    return 0x00FF00FFu;
}

}  // namespace

TEST_F(QuadCacheDraw, SpritesOverTheCopyAreDrawnOnlyWhereTheirTexelsMayShow) {
    // Frames as RenderFrame draws them, a sprite of the sheet's left cell moving
    // over the still grid each frame (two texels a pixel, so its filtering reads
    // the right cell at its edge). Over the kept target a sprite is drawn only
    // where its texels may show: its clear texels vouch for the rest only where
    // they leave the pixels as they are (blended, not drawn opaque) and where the
    // filtering does not wrap round to the far side of the sheet. Every presented
    // frame equals the same run with the cache off.
    IGfxTexture* sheet = MakeTexture(kSheetW, kSheetH, SheetTexel);
    ASSERT_NE(sheet, nullptr);
    struct {
        const char* name;
        FRECT cell;  // of the sheet
        int technique;
        uint32_t address;
        bool narrowed;  // drawn in less than its box
    } const cases[] = {
        {"blended", {0, 0, 0.5f, 1}, TECHNIQUE_DEFAULT_WITH_FADE, D3DTADDRESS_CLAMP, true},
        {"mirrored", {0.5f, 0, 0, 1}, TECHNIQUE_DEFAULT_WITH_FADE, D3DTADDRESS_CLAMP, true},
        {"wrapping round", {0, 0, 0.5f, 1}, TECHNIQUE_DEFAULT_WITH_FADE, D3DTADDRESS_WRAP, false},
        {"drawn opaque (a movie picture)",
         {0, 0, 0.5f, 1},
         TECHNIQUE_MOVIE_SURFACE,
         D3DTADDRESS_CLAMP,
         false},
    };
    auto run = [&](const auto& c, bool cached, int* restored) {
        CQuadCache layer;
        layer.SetEnabled(cached);
        std::vector<std::vector<uint32_t>> frames;
        for (int f = 0; f < 24; ++f) {
            const uint32_t colour = DeferQuadCacheClear() ? 0 : uint32_t(D3DCLEAR_TARGET);
            Device->Clear(0, nullptr, colour | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
            NoteQuadCacheClear();
            BeginQuadStates();
            layer.Begin();
            for (const SQuad& q : Grid())
                DrawQuad(q.rect, kWholeTexture, nullptr, q.color, TECHNIQUE_DEFAULT_RHW);
            const float x = 30 + 5.5f * float(f), y = 40 + 3.25f * float(f % 7);
            for (uint32_t state : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV})
                Device->SetSamplerState(0, state, c.address);
            DrawQuad({x, y, x + 64, y + 64}, c.cell, sheet, SColor{1, 1, 1, 1}, c.technique);
            for (uint32_t state : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV})
                Device->SetSamplerState(0, state, D3DTADDRESS_WRAP);
            layer.End();
            ClearPendingQuadCacheTarget();
            EndQuadStates();
            EndOpenEffect();
            // Restored, only the sprite is drawn over the copy: in its box of 64 x 64
            // (66 x 66 with its pixel of margin), or in what of it the picture and
            // its filtering may reach (here not the cell's left third).
            if (cached && layer.LastFrame().restored) {
                ++*restored;
                const uint32_t box = 66 * 66, drawn = layer.LastFrame().drawnPixels;
                if (c.narrowed) {
                    EXPECT_LT(drawn, box * 3 / 4) << f;
                } else {
                    EXPECT_GE(drawn, box) << f;
                }
            }
            frames.push_back(PresentedPixels());
        }
        return frames;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int restored = 0, none = 0;
        const auto withCache = run(c, true, &restored);
        const auto without = run(c, false, &none);
        EXPECT_GE(restored, 12);
        ExpectSameFrames(withCache, without);
    }
    sheet->Release();
}
