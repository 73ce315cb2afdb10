/*
 * Checks the texture cache against a recording device, so no real graphics card is needed. A test
 * writes small pictures into a temporary home, loads them by path, looks at the shared entry and
 * then gives back its references. The cache keeps its list, memory total, quality and halt flag in
 * globals, so the fixture sets them before a test and checks afterwards that nothing is left.
 * Where a picture has a small companion, a test must also step the loader until the full picture
 * has replaced it.
 */
#include "engine/core/TextureContainer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "platform/gfx/GfxDevice.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace {

// A test that keeps a reference fails in TearDown, even if its own expectations held.
class TextureCache : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache needs its device before the first load. Quality and the halt flag are globals
        // that a previous test may have changed.
        device = CreateRecordingDevice(64, 64);
        SetTextureDevice(device);
        TextureQuality = 0;
        HaltTextureThread = 0;
        ClearLog();
    }
    void TearDown() override {
        // The order matters: a load still running holds a reference to its entry, so it has to end
        // before the list and the memory total are checked.
        WaitForTextureThread();
        // Each test lets go of what it took; the loader's last walk frees leftovers.
        for (int i = 0; i < 100 && PendingReducedTextures; ++i) UpdateTextureThread();
        EXPECT_EQ(CTextureContainer::s_First, nullptr);
        EXPECT_EQ(TextureMemory, 0);
        // The cache lets go of the device before the device is released, so it is not left with a
        // pointer to a freed one.
        SetTextureDevice(nullptr);
        device->Release();
        HaltTextureThread = 0;
        TextureQuality = 0;
    }
    static bool Logged(const std::string& text, LogCategory category) {
        for (const auto& e : GetLogEntries())
            if (e.text == text && e.category == category) return true;
        return false;
    }
    // A logged line that starts and ends as given (the load time between them varies).
    static bool LoggedAround(const std::string& head, const std::string& tail, LogCategory category) {
        // The length check comes first: a line shorter than head plus tail could match both with
        // the same characters, and the start position for the tail could wrap below zero.
        for (const auto& e : GetLogEntries())
            if (e.category == category && e.text.size() >= head.size() + tail.size() &&
                e.text.compare(0, head.size(), head) == 0 &&
                e.text.compare(e.text.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        return false;
    }
    // Describes the texture held right now, which may be the small companion, while m_Width and
    // m_Height give the size of the full picture.
    static D3DSURFACE_DESC Desc(CTextureContainer* e) {
        D3DSURFACE_DESC d;
        if (e->m_Texture) e->m_Texture->GetLevelDesc(0, &d);
        return d;
    }
    // Runs loader steps until no companion is pending (bounded). The count is
    // read under the cache lock: the loader thread changes it.
    static void RunLoader() {
        auto pending = [] {
            std::lock_guard hold(TextureCacheLock);
            return PendingReducedTextures != 0;
        };
        // At least one millisecond passes per turn, so a loader that never finishes costs the test
        // about two seconds or more and then a failed expectation, not a hang.
        for (int i = 0; i < 2000 && pending(); ++i) {
            UpdateTextureThread();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        UpdateTextureThread();  // releases the replaced companion
    }

    // Loads resolve in its work folder: what is written as work/Broken.png is loaded as
    // Broken.png.
    TempHome home;
    IGfxDevice* device = nullptr;
};

TEST_F(TextureCache, SamePathSharesOneEntryAndTheLastReleaseFreesIt) {
    WriteSolidPng("Textures/Rock.png", 8, 4, 0xFF0000FF);
    CTextureContainer* a = CTextureContainer::Load("Textures\\Rock.png", 0);
    // The path alone finds the entry. The flags of this second request are dropped, so a caller
    // can't change them by loading again.
    CTextureContainer* b = CTextureContainer::Load("Textures\\Rock.png", 3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->m_RefCount, 2);
    EXPECT_EQ(a->m_Flags, 0);  // those of the first request
    // 8 by 4 texels at four bytes make 128, counted once although two callers share the entry.
    EXPECT_EQ(TextureMemory, 8 * 4 * 4);
    // Another letter case is another entry, though the file is the same.
    CTextureContainer* c = CTextureContainer::Load("textures\\ROCK.png", 0);
    EXPECT_NE(c, a);
    // Loading compares letter case but this search does not. Both a and c match here, and the one
    // loaded first is returned.
    EXPECT_EQ(FindTextureContainer("TEXTURES\\rock.PNG"), a);

    CTextureContainer::Release(a);
    // One of two references is gone, so the entry stays. The next release frees it and c moves up
    // to the head of the list.
    EXPECT_EQ(CTextureContainer::s_First, a);
    CTextureContainer::Release(b);
    EXPECT_EQ(CTextureContainer::s_First, c);
    CTextureContainer::Release(c);
}

TEST_F(TextureCache, ReleasingAnEntryAtZeroIsAProgramFault) {
    WriteSolidPng("a.png", 2, 2, 0xFFFFFFFF);
    CTextureContainer* e = CTextureContainer::Load("a.png", 0);
    // The count is forced to zero by hand to reach the fault, then put back to one so that the
    // last release can free the entry normally.
    e->m_RefCount = 0;
    EXPECT_THROW(CTextureContainer::Release(e), std::logic_error);
    e->m_RefCount = 1;
    CTextureContainer::Release(e);
}

TEST_F(TextureCache, QualityReductionAndPowerOfTwoSizes) {
    WriteSolidPng("big.png", 512, 256, 0x808080FF);
    WriteSolidPng("tiny.png", 2, 2, 0x808080FF);
    WriteSolidPng("odd.png", 100, 96, 0x808080FF);
    // Each quality step halves both sides: 512 by 256 at quality 2 gives 128 by 64, and a side
    // never falls below 1. Without TEXTURE_REDUCE the setting is ignored. The reduction comes
    // before the rounding: tiny.png at quality 1 goes from 2 to 1, and the rounding lifts it back
    // to 2.
    struct Case {
        const char* path;
        int quality, flags;
        bool pow2Device;
        int w, h;
    } cases[] = {
        {"big.png", 2, TEXTURE_REDUCE, false, 128, 64},
        {"tiny.png", 2, TEXTURE_REDUCE, false, 1, 1},
        {"big.png", 2, 0, false, 512, 256},
        {"odd.png", 0, TEXTURE_POWER_OF_TWO, true, 128, 64},
        {"odd.png", 0, TEXTURE_POWER_OF_TWO, false, 100, 96},
        {"tiny.png", 1, TEXTURE_REDUCE | TEXTURE_POWER_OF_TWO, true, 2, 2},
        {"big.png", -3, TEXTURE_REDUCE, false, 512, 256},  // a bad setting reduces nothing
    };
    for (const Case& c : cases) {
        TextureQuality = int16_t(c.quality);
        // Only a device limited to powers of two makes TEXTURE_POWER_OF_TWO count. On another one
        // odd.png stays 100 by 96.
        SetTextureDevice(device, c.pow2Device);
        CTextureContainer* e = CTextureContainer::Load(c.path, c.flags);
        EXPECT_EQ(e->m_Width, c.w) << c.path << " q" << c.quality;
        EXPECT_EQ(e->m_Height, c.h) << c.path << " q" << c.quality;
        EXPECT_EQ(Desc(e).Width, uint32_t(c.w)) << c.path;
        // Must happen in each turn: big.png comes up three times, and an entry still in the cache
        // would be returned with its former size.
        CTextureContainer::Release(e);
    }
}

TEST(TextureSizes, NearestPowerOfTwoAndCompanionPath) {
    // 100 is nearer to 128 than to 64. Ties go down: 96 gives 64, 3 gives 2 and 24576 gives 16384.
    // The lowest result is 2, even for 0. 24577 would be nearer to 32768 and comes back unchanged.
    struct Case {
        int side, want;
    } cases[] = {{100, 128}, {96, 64},       {1, 2},         {0, 2},
                 {3, 2},     {24576, 16384}, {24577, 24577}, {16384, 16384}};
    for (auto c : cases) EXPECT_EQ(NearestPowerOfTwo(c.side), c.want) << c.side;
    EXPECT_EQ(ReducedTexturePath("Textures\\Rock.png"), "Textures\\RockReduced.png");
    // The word goes in front of the last four characters, not in front of the dot. This name has
    // only three, so it lands at the start.
    EXPECT_EQ(ReducedTexturePath("a.b"), "Reduceda.b");
}

TEST_F(TextureCache, NoReducedCompanionIsLoggedOnlyForLargeReducibleTextures) {
    WriteSolidPng("Large.png", 300, 300, 0xFFFFFFFF);
    WriteSolidPng("Small.png", 128, 128, 0xFFFFFFFF);
    WriteSolidPng("Other.png", 300, 300, 0xFFFFFFFF);
    // Only this one is both large and reducible. Small.png has the flag but not the size,
    // Other.png the size but not the flag.
    CTextureContainer* a = CTextureContainer::Load("Large.png", TEXTURE_REDUCE);
    CTextureContainer* b = CTextureContainer::Load("Small.png", TEXTURE_REDUCE);
    CTextureContainer* c = CTextureContainer::Load("Other.png", 0);
    EXPECT_TRUE(Logged("No reduced texture for Large.png", LOG_NO_REDUCED_TEXTURE));
    EXPECT_FALSE(Logged("No reduced texture for Small.png", LOG_NO_REDUCED_TEXTURE));
    EXPECT_FALSE(Logged("No reduced texture for Other.png", LOG_NO_REDUCED_TEXTURE));
    EXPECT_TRUE(LoggedAround("The texture Small.png took ", " seconds to load. 128X128", LOG_TEXTURE));
    for (auto* e : {a, b, c}) CTextureContainer::Release(e);
}

TEST_F(TextureCache, MissingUnreadableAndOutsidePathsFallBack) {
    // No default texture yet: a missing file gives none.
    EXPECT_EQ(CTextureContainer::Load("Textures\\Missing.png", 0), nullptr);
    // The failure is logged under the path that was asked for.
    EXPECT_TRUE(Logged("ERROR: Failed to load the texture Textures\\Missing.png from file", LOG_ERROR));

    WriteSolidPng("Textures/DefaultTexture.png", 4, 4, 0xFF00FFFF);
    LoadDefaultTexture();
    ASSERT_NE(DefaultTextureEntry, nullptr);
    CTextureContainer* missing = CTextureContainer::Load("Textures\\Missing.png", 3);
    EXPECT_EQ(missing, DefaultTextureEntry);
    // One reference is from LoadDefaultTexture and one from the failed load, so a caller releases
    // a fallback like any other entry.
    EXPECT_EQ(DefaultTextureEntry->m_RefCount, 2);

    // Outside the data folder counts as missing, even where a file exists.
    WriteSolidPng("../outside.png", 4, 4, 0xFFFFFFFF);
    CTextureContainer* outside = CTextureContainer::Load("..\\outside.png", 0);
    EXPECT_EQ(outside, DefaultTextureEntry);
    std::string absolute = home.Path("outside.png");
    // This load takes a reference too, though its result is not kept in a variable.
    EXPECT_EQ(CTextureContainer::Load(absolute.c_str(), 0), DefaultTextureEntry);

    // A file that is not a picture: an entry without texture.
    home.Write("work/Broken.png", "not a png");
    CTextureContainer* broken = CTextureContainer::Load("Broken.png", 0);
    // Found but unreadable differs from missing: the caller gets an entry of its own, not the
    // default, and has to cope with a null m_Texture.
    ASSERT_NE(broken, nullptr);
    EXPECT_NE(broken, DefaultTextureEntry);
    EXPECT_EQ(broken->m_Texture, nullptr);
    EXPECT_EQ(broken->GetFloatPixels(), nullptr);

    // Naming DefaultTextureEntry here pays for the load by absolute path. The reference of
    // LoadDefaultTexture is left for the call below.
    for (auto* e : {missing, outside, DefaultTextureEntry, broken}) CTextureContainer::Release(e);
    ReleaseDefaultTexture();
    EXPECT_EQ(DefaultTextureEntry, nullptr);
}

TEST_F(TextureCache, CompanionFirstThenTheFullTextureFromTheLoader) {
    WriteSolidPng("Textures/Rock.png", 64, 32, 0x00FF00FF);
    WriteSolidPng("Textures/RockReduced.png", 8, 4, 0xFF0000FF);
    CTextureContainer* e = CTextureContainer::Load("Textures\\Rock.png", TEXTURE_MIPMAPS);
    EXPECT_EQ(e->m_Reduced, 1);
    EXPECT_EQ(PendingReducedTextures, 1);
    EXPECT_EQ(Desc(e).Width, 8u);
    EXPECT_EQ(e->m_Width, 64);
    // The total already counts the full picture, 64 * 32 * 4 = 8192 bytes, while the device holds
    // only 8 by 4 texels.
    EXPECT_EQ(TextureMemory, 64 * 32 * 4);
    // The float copy of the companion covers the full size from the companion's texels.
    const float* px = e->GetFloatPixels();
    ASSERT_NE(px, nullptr);
    // Red at the first texel and no green at the last, index 2047, show that the values are from
    // the red companion and not from the green full picture.
    EXPECT_FLOAT_EQ(px[0], 1.0f);
    EXPECT_FLOAT_EQ(px[(64 * 32 - 1) * 4 + 1], 0.0f);

    RunLoader();
    EXPECT_EQ(PendingReducedTextures, 0);
    EXPECT_EQ(e->m_Reduced, 0);
    EXPECT_EQ(Desc(e).Width, 64u);
    // The swap parks the companion in m_PrevTexture, and the extra step at the end of RunLoader
    // releases it.
    EXPECT_EQ(e->m_PrevTexture, nullptr);
    // The loader held a reference while it worked and has given it back.
    EXPECT_EQ(e->m_RefCount, 1);
    CTextureContainer::Release(e);
}

TEST_F(TextureCache, HaltedLoaderKeepsTheCompanions) {
    WriteSolidPng("A.png", 16, 16, 0xFFFFFFFF);
    WriteSolidPng("AReduced.png", 2, 2, 0xFFFFFFFF);
    HaltTextureThread = 1;
    CTextureContainer* e = CTextureContainer::Load("A.png", 0);
    // With the flag set these steps start no load, so the companion stays however often the loader
    // is called.
    for (int i = 0; i < 20; ++i) UpdateTextureThread();
    EXPECT_EQ(e->m_Reduced, 1);
    EXPECT_EQ(Desc(e).Width, 2u);
    CTextureContainer::Release(e);
    // Releasing an entry that still waits for its full picture also takes it off the pending
    // count. Otherwise TearDown would step the loader for nothing.
    EXPECT_EQ(PendingReducedTextures, 0);
}

TEST_F(TextureCache, AnEntryReleasedWhileLoadingLivesUntilTheLoaderIsDone) {
    WriteSolidPng("A.png", 256, 256, 0xFFFFFFFF);
    WriteSolidPng("AReduced.png", 2, 2, 0xFFFFFFFF);
    WriteSolidPng("B.png", 16, 16, 0xFFFFFFFF);
    WriteSolidPng("BReduced.png", 2, 2, 0xFFFFFFFF);
    CTextureContainer* a = CTextureContainer::Load("A.png", 0);
    CTextureContainer* b = CTextureContainer::Load("B.png", 0);
    UpdateTextureThread();  // starts A's load, taking a reference
    // One is the test's, the other the loader's.
    EXPECT_EQ(a->m_RefCount, 2);
    CTextureContainer::Release(a);
    // The loader's reference alone keeps the entry in the list, so the loader never writes into a
    // freed one.
    EXPECT_EQ(CTextureContainer::s_First, a);
    // The walk that starts B's load passes A and frees it.
    RunLoader();
    EXPECT_EQ(CTextureContainer::s_First, b);
    EXPECT_EQ(b->m_Reduced, 0);
    CTextureContainer::Release(b);
}

TEST_F(TextureCache, FloatPixelsFollowTheTexelsAndReloadTakesTheFilesSize) {
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 51, 102, 153, 204};
    WriteTestPng("Height.png", 2, 2, px);
    CTextureContainer* e = CTextureContainer::Load("Height.png", 0);
    const float* f = e->GetFloatPixels();
    ASSERT_NE(f, nullptr);
    // A channel is its byte divided by 255, in file order: the last texel 51, 102, 153, 204 gives
    // 0.2, 0.4, 0.6, 0.8.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(f[i], px[size_t(i)] / 255.0f, 1e-6) << i;
    // The second call returns the stored copy and converts nothing.
    EXPECT_EQ(e->GetFloatPixels(), f);

    WriteSolidPng("Height.png", 4, 8, 0xFFFFFFFF);
    // The changed path is matched without regard to letter case.
    ProcessChangedFile("HEIGHT.PNG");
    EXPECT_EQ(e->m_Width, 4);
    EXPECT_EQ(e->m_Height, 8);
    EXPECT_EQ(TextureMemory, 4 * 8 * 4);
    // The reload drops the float copy, which still had the old 2 by 2 values. The pointer f must
    // not be used from here on.
    EXPECT_TRUE(e->m_FloatPixels.empty());

    home.Write("work/Height.png", "garbage");
    ProcessChangedFile("Height.png");
    EXPECT_TRUE(Logged("ProcessChangedFile() failed for Height.png (file still locked?)", LOG_GENERIC));
    // A reload that fails keeps the texture it had, so a file caught half written does not blank
    // the picture.
    EXPECT_NE(e->m_Texture, nullptr);
    CTextureContainer::Release(e);
}

}  // namespace
