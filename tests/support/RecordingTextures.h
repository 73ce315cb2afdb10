#pragma once
// The end of a world whose textures went to a recording device: the sprites go,
// the device objects go as the program's device deletion takes them (the default
// texture, the fonts', the post chain's), and then no texture entry may be left.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/TextureContainer.h"
#include "platform/gfx/GfxDevice.h"

// The paths and reference counts of the texture cache's live entries.
inline std::string TextureEntriesLeft() {
    std::string paths;
    for (CTextureContainer* e = CTextureContainer::s_First; e; e = e->m_Next)
        paths += (paths.empty() ? "" : ", ") + e->m_Path + " (" + std::to_string(e->m_RefCount) + ")";
    return paths;
}

inline void EndRecordingTextures(IGfxDevice*& device) {
    CSpriteDefinition::DestroyAll();
    CGameObject::DeleteAllDeviceObjects();
    EXPECT_EQ(TextureEntriesLeft(), "") << "texture entries not released";
    SetTextureDevice(nullptr);
    device->Release();
    device = nullptr;
}
