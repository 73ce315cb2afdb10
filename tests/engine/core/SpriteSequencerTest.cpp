/*
 * Checks how a sprite sequencer turns elapsed time into a phase, the phase into a frame and the
 * frame into a texture rectangle. Sequencers take grid, speed and texture from a definition read
 * from a .spr file, which those naming the same file share by reference count. The tests write
 * small files into the asset world, step time by hand and compare exact results. Later tests cover
 * the definitions themselves: defaults, bad files, grid limits, and releasing and reloading.
 * Several end by checking that the global definition list is empty, so each reference taken must
 * be given back first.
 */
#include "engine/core/SpriteSequencer.h"

#include "engine/core/SpriteDefinition.h"
#include "support/AssetWorld.h"

namespace {

class Sprites : public AssetWorld {
protected:
    void SetUp() override {
        AssetWorld::SetUp();
        // Four columns by two rows give eight frames, and PlaySpeed 2 runs through them in half a
        // second at multiplier 1; the timing tests below count on these numbers.
        WriteSolidPng("Sprites/Grid.png", 256, 64, 0xFFFFFFFF);
        WriteFile("Sprites/Grid.spr",
                  "<Sprite Columns=\"4\" Rows=\"2\" PlaySpeed=\"2\" TextureFlags=\"0\" "
                  "TextureFilename=\"Grid.png\"/>");
    }
    // One frame: timers, then the frame-move pass.
    void Step(double seconds) {
        Advance(seconds);
        FrameMoveAllObjects();
    }
};

TEST_F(Sprites, FrameRectanglesOfTheGrid) {
    CSpriteSequencer* s = CSpriteSequencer::Create(0, nullptr, "Grid.spr", 1.0f, 1);
    ASSERT_NE(s, nullptr);
    struct Case {
        // Frames run left to right, then down. Frame 5 is column 5 % 4 = 1 and row 5 / 4 = 1, so u
        // goes from 0.25 to 0.5 and v from 0.5 to 1.
        int frame;
        FRECT uv;
    } cases[] = {{0, {0, 0, 0.25f, 0.5f}},
                 {3, {0.75f, 0, 1, 0.5f}},
                 {5, {0.25f, 0.5f, 0.5f, 1}},
                 {7, {0.75f, 0.5f, 1, 1}}};
    for (const Case& c : cases) {
        s->m_FrameIndex = c.frame;
        FRECT r = s->GetFrameUV();
        EXPECT_FLOAT_EQ(r.left, c.uv.left) << c.frame;
        EXPECT_FLOAT_EQ(r.top, c.uv.top) << c.frame;
        EXPECT_FLOAT_EQ(r.right, c.uv.right) << c.frame;
        EXPECT_FLOAT_EQ(r.bottom, c.uv.bottom) << c.frame;
    }
    // 256 x 64 in 4 x 2 frames: 64 x 32 each.
    EXPECT_FLOAT_EQ(s->GetFrameAspect(), 2.0f);
    delete s;
}

TEST_F(Sprites, PhaseFrameArithmetic) {
    // The frame is phase times count, cut to a whole number and held in range: 0.26 x 4 = 1.04
    // gives 1, and 1.0 x 8 = 8 is held at 7. With 1e9 the product of 4e9 does not fit a 32-bit
    // int, so limiting only after the conversion would not be enough.
    struct Case {
        float phase;
        int frames, frame;
    } cases[] = {{0.5f, 8, 4}, {0.0f, 8, 0},  {0.999f, 8, 7}, {1.0f, 8, 7},
                 {0.5f, 1, 0}, {0.26f, 4, 1}, {-0.3f, 4, 0}, {-1e9f, 4, 0}, {1e9f, 4, 3}};  // always 0..n-1
    for (auto c : cases) EXPECT_EQ(CSpriteSequencer::FrameForPhase(c.phase, c.frames), c.frame) << c.phase;
}

TEST_F(Sprites, AOneShotReachesTheLastFrameAndStays) {
    CSpriteSequencer* s = CSpriteSequencer::Create(0, nullptr, "Grid.spr", 1.0f, 0);
    // The final 0 at creation makes it a one-shot. At speed 2, 0.25 s adds 0.5 to the phase, which
    // is frame 4 of 8.
    Step(0.25);
    EXPECT_FLOAT_EQ(s->m_Phase, 0.5f);
    EXPECT_EQ(s->m_FrameIndex, 4);
    Step(0.25);
    EXPECT_FLOAT_EQ(s->m_Phase, 1.0f);
    EXPECT_EQ(s->m_FrameIndex, 7);
    // This step would add another 1.0; the phase must stay at the end instead of wrapping to frame
    // 0.
    Step(0.5);
    EXPECT_FLOAT_EQ(s->m_Phase, 1.0f);
    EXPECT_EQ(s->m_FrameIndex, 7);
    delete s;
}

TEST_F(Sprites, ALoopWrapsAndAPausedOneHolds) {
    // Speed 2 x multiplier 0.5: one phase unit per second.
    CSpriteSequencer* s = CSpriteSequencer::Create(0, nullptr, "Grid.spr", 0.5f, 1);
    // SetPhase updates the frame at once, without a step: 0.95 x 8 = 7.6 gives frame 7.
    s->SetPhase(0.95f);
    EXPECT_EQ(s->m_FrameIndex, 7);
    // 0.95 + 0.1 = 1.05 wraps to 0.05, keeping the remainder so that a loop does not lose time at
    // its end.
    Step(0.1);
    EXPECT_NEAR(s->m_Phase, 0.05f, 1e-4);
    EXPECT_EQ(s->m_FrameIndex, 0);
    s->m_Playing = 0;
    Step(0.3);
    EXPECT_NEAR(s->m_Phase, 0.05f, 1e-4);
    delete s;
}

TEST_F(Sprites, ScrollingStartsAtCreationAndNeverWraps) {
    WriteFile("Sprites/Scroll.spr",
              "<Sprite TUScrollSpeed=\"0.5\" TVScrollSpeed=\"-0.25\" TextureFilename=\"Grid.png\"/>");
    Advance(3.0);  // time before the sequencer exists does not count
    CSpriteSequencer* s = CSpriteSequencer::Create(0, nullptr, "Scroll.spr", 1.0f, 1);
    Step(4.0);
    // With a single cell the rectangle is one unit wide, and scrolling shifts both edges: 4 s x
    // 0.5 = 2 in u and 4 s x -0.25 = -1 in v. Counting the 3 s before creation would give 3.5 for
    // the left edge.
    FRECT r = s->GetFrameUV();
    EXPECT_NEAR(r.left, 2.0f, 1e-4);
    EXPECT_NEAR(r.right, 3.0f, 1e-4);
    EXPECT_NEAR(r.top, -1.0f, 1e-4);
    EXPECT_NEAR(r.bottom, 0.0f, 1e-4);
    delete s;
}

TEST_F(Sprites, ADefinitionIsSharedByNameIgnoringCase) {
    WriteFile("Sprites/Explosion.spr", "<Sprite Columns=\"2\" TextureFilename=\"Grid.png\"/>");
    auto* owner = new CGameObject(0);
    CSpriteSequencer* a = CSpriteSequencer::Create(1, owner, "Explosion.spr", 1.0f, 1);
    CSpriteSequencer* b = CSpriteSequencer::Create(2, nullptr, "EXPLOSION.SPR", 1.0f, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_Definition, b->m_Definition);
    EXPECT_EQ(a->m_Definition->m_RefCount, 2);
    EXPECT_EQ(CGameObject::FindChild(owner, 1, SPRITE_SEQUENCER), a);
    // Taken through b because a is about to be destroyed; b's reference keeps the definition alive
    // for the next check.
    CSpriteDefinition* def = b->m_Definition;
    delete owner;  // the sequencer goes with its owner
    EXPECT_EQ(def->m_RefCount, 1);
    delete b;
    EXPECT_EQ(CSpriteDefinition::s_First, nullptr);
}

TEST_F(Sprites, DefaultsAndTheDefaultTexture) {
    WriteSolidPng("Textures/DefaultTexture.png", 4, 4, 0xFF00FFFF);
    // Loaded before the sprite is opened, since a definition without a TextureFilename ends up
    // with this entry.
    LoadDefaultTexture();
    WriteFile("Sprites/Plain.spr", "<Sprite/>");
    CSpriteDefinition* d = CSpriteDefinition::Open("Plain.spr");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_Columns, 1);
    EXPECT_EQ(d->m_Rows, 1);
    EXPECT_EQ(d->m_FrameCount, 1);
    EXPECT_FLOAT_EQ(d->m_PlaySpeed, 1.0f);
    EXPECT_EQ(d->m_TextureFlags, 3);
    EXPECT_EQ(d->m_TexturePath, "Sprites\\");
    EXPECT_EQ(d->m_Texture, DefaultTextureEntry);
    CSpriteDefinition::Release(d);
}

// A missing file, a path that climbs out of the folder and an unclosed tag each fail with one box,
// hence three in all, and leave no definition in the list.
TEST_F(Sprites, MissingOrOutsideFilesGiveTheBoxAndNoSequencer) {
    EXPECT_EQ(CSpriteSequencer::Create(0, nullptr, "Nope.spr", 1.0f, 1), nullptr);
    EXPECT_EQ(CSpriteSequencer::Create(0, nullptr, "..\\..\\etc\\passwd", 1.0f, 1), nullptr);
    WriteFile("Sprites/Broken.spr", "<Sprite Columns=\"2\"");
    EXPECT_EQ(CSpriteDefinition::Open("Broken.spr"), nullptr);
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Sprites\\Nope.spr");
    EXPECT_EQ(boxes[0].caption, "Can't Open Sprite File");
    EXPECT_EQ(boxes[1].text, "Sprites\\..\\..\\etc\\passwd");
    EXPECT_TRUE(Logged("Sprites\\Nope.spr", LOG_ERROR));
    EXPECT_EQ(CSpriteDefinition::s_First, nullptr);
}

TEST_F(Sprites, AnEmptyGridIsReportedAndReadAsOne) {
    WriteFile("Sprites/Zero.spr", "<Sprite Columns=\"0\" Rows=\"-3\" TextureFilename=\"Grid.png\"/>");
    WriteFile("Sprites/Huge.spr",
              "<Sprite Columns=\"100000\" Rows=\"100000\" TextureFilename=\"Grid.png\"/>");
    CSpriteSequencer* s = CSpriteSequencer::Create(0, nullptr, "Zero.spr", 1.0f, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_Definition->m_Columns, 1);
    EXPECT_EQ(s->m_Definition->m_Rows, 1);
    EXPECT_TRUE(Logged("Sprite Zero.spr has Columns=\"0\"; using 1", LOG_ERROR));
    EXPECT_TRUE(Logged("Sprite Zero.spr has Rows=\"-3\"; using 1", LOG_ERROR));
    Step(0.3);
    FRECT r = s->GetFrameUV();
    EXPECT_FLOAT_EQ(r.right - r.left, 1.0f);
    // 100000 x 100000 would overflow a 32-bit frame count; each side is limited to SPRITE_MAX_GRID
    // before they are multiplied.
    CSpriteDefinition* huge = CSpriteDefinition::Open("Huge.spr");
    EXPECT_EQ(huge->m_FrameCount, SPRITE_MAX_GRID * SPRITE_MAX_GRID);
    CSpriteDefinition::Release(huge);
    delete s;
}

TEST_F(Sprites, TexturesFollowTheDeviceAndReloadRereadsTheFile) {
    CSpriteDefinition* d = CSpriteDefinition::Open("Grid.spr");
    CTextureContainer* tex = d->m_Texture;
    ASSERT_NE(tex, nullptr);
    CSpriteDefinition::ReleaseAllTextures();
    EXPECT_EQ(d->m_Texture, nullptr);
    // The definition held the only reference to the texture, so letting go of it empties the
    // container list while the definition itself stays.
    EXPECT_EQ(CTextureContainer::s_First, nullptr);
    CSpriteDefinition::AcquireAllTextures();
    EXPECT_NE(d->m_Texture, nullptr);

    WriteFile("Sprites/Grid.spr", "<Sprite Columns=\"8\" TextureFilename=\"Grid.png\"/>");
    // Reloading changes the existing object, so d stays valid. Rows is absent now and returns to
    // 1; keeping the old 2 would give 16 frames.
    CSpriteDefinition::Reload("grid.spr");
    EXPECT_EQ(d->m_Columns, 8);
    EXPECT_EQ(d->m_FrameCount, 8);
    // Destroys definitions whatever their count: the reference from Open was not released here,
    // and d must not be used afterwards.
    CSpriteDefinition::DestroyAll();
    EXPECT_EQ(CSpriteDefinition::s_First, nullptr);
}

}  // namespace
