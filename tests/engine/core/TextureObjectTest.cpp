/*
 * Checks the game object that holds a reference to a cached texture: it takes one when built or
 * restored and gives it back when deleted or when the device objects go. The tests follow the
 * entry's reference count through these steps.
 */
#include "engine/core/TextureObject.h"

#include "support/AssetWorld.h"

namespace {

using TextureObjects = AssetWorld;

TEST_F(TextureObjects, SharedEntryFollowsItsOwnersAndTheDevice) {
    WriteSolidPng("GUITextures/Button.png", 64, 16, 0xFFFFFFFF);
    auto* owner = new CGameObject(0);
    auto* a = new CTextureObject("Button.png", owner, "GUITextures\\", 7);
    auto* b = new CTextureObject("Button.png", nullptr, "GUITextures\\", 8);
    ASSERT_NE(a->m_Texture, nullptr);
    EXPECT_EQ(a->m_Texture, b->m_Texture);
    EXPECT_EQ(a->m_Texture->m_RefCount, 2);
    EXPECT_EQ(a->m_Path, "GUITextures\\Button.png");
    // Width over height: 64 / 16.
    EXPECT_FLOAT_EQ(a->GetAspect(), 4.0f);
    EXPECT_EQ(CGameObject::FindChild(owner, 7, TEXTURE_OBJECT), a);

    CTextureContainer* entry = a->m_Texture;
    a->DeleteDeviceObjects();
    EXPECT_EQ(a->m_Texture, nullptr);
    // The second object's reference keeps the entry cached, so the restore below finds the same
    // one again.
    EXPECT_EQ(entry->m_RefCount, 1);
    a->RestoreDeviceObjects();
    EXPECT_EQ(a->m_Texture, entry);

    delete owner;  // takes its texture object along
    EXPECT_EQ(entry->m_RefCount, 1);
    EXPECT_NE(b->m_Texture->m_Texture, nullptr);
    delete b;
    EXPECT_EQ(CTextureContainer::s_First, nullptr);
}

TEST_F(TextureObjects, MissingFileHoldsTheDefaultTexture) {
    WriteSolidPng("Textures/DefaultTexture.png", 4, 4, 0xFF00FFFF);
    LoadDefaultTexture();
    auto* t = new CTextureObject("Nothing.png", nullptr, "GUITextures\\", 0);
    EXPECT_EQ(t->m_Texture, DefaultTextureEntry);
    // The default picture is 4 by 4, and the aspect is taken from it, not from the missing file.
    EXPECT_FLOAT_EQ(t->GetAspect(), 1.0f);
    delete t;
    // Only the reference of LoadDefaultTexture is left.
    EXPECT_EQ(DefaultTextureEntry->m_RefCount, 1);
}

// Texture loads after the level has started are reported; big ones in their own category.
TEST_F(TextureObjects, LoadsDuringPlayAreLogged) {
    WriteSolidPng("Wide.png", 600, 8, 0xFFFFFFFF);
    WriteSolidPng("Small.png", 8, 8, 0xFFFFFFFF);
    // At time zero a load counts as part of the level's start and is not reported.
    auto* before = new CTextureObject("Small.png", nullptr, "", 0);
    EXPECT_FALSE(Logged("The texture Small.png just loaded during runtime.", LOG_GENERIC));
    Advance(1.0);
    auto* wide = new CTextureObject("Wide.png", nullptr, "", 0);
    EXPECT_TRUE(Logged("The texture Wide.png just loaded during runtime.", LOG_GENERIC));
    bool big = false;
    // The load time in the line varies, so only its start and the size are compared.
    for (const auto& e : GetLogEntries())
        big |= e.category == LOG_BIG_TEXTURE && e.text.find("The texture Wide.png took ") == 0 &&
               e.text.find("600X8") != std::string::npos;
    EXPECT_TRUE(big);
    delete before;
    delete wide;
}

}  // namespace
