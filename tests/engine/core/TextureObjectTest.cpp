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
    EXPECT_FLOAT_EQ(a->GetAspect(), 4.0f);
    EXPECT_EQ(CGameObject::FindChild(owner, 7, TEXTURE_OBJECT), a);

    CTextureContainer* entry = a->m_Texture;
    a->DeleteDeviceObjects();
    EXPECT_EQ(a->m_Texture, nullptr);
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
    EXPECT_FLOAT_EQ(t->GetAspect(), 1.0f);
    delete t;
    EXPECT_EQ(DefaultTextureEntry->m_RefCount, 1);
}

}  // namespace
