#pragma once
// CTextureObject: one cached texture held as a child of the object that draws
// it (widgets, the board, the HUD, the loading screen). It neither moves nor
// draws; the owner finds it by type and id (CGameObject::FindChild) and reads
// the entry's texture. Around a device reset it lets go of its entry and takes
// it again. Main thread.

#include <string>

#include "engine/core/GameObject.h"

class CTextureContainer;
class IGfxTexture;

class CTextureObject : public CGameObject {
public:
    // Path = prefix + name (at most 259 characters; null counts as ""); loaded with
    // flags 0 (full size, one level). Attached under parent when given.
    CTextureObject(const char* name, CGameObject* parent, const char* prefix, uint32_t id);
    ~CTextureObject() override;
    void DeleteDeviceObjects() override;
    uint32_t GetObjectType() override { return TEXTURE_OBJECT; }
    void OnParentDeleted(CGameObject* parent) override;  // deletes itself
    void RestoreDeviceObjects() override;

    // The entry's width over its height (0 without an entry or a height).
    float GetAspect() const;

    CTextureContainer* m_Texture = nullptr;
    std::string m_Path;
    int m_Flags = 0;
};

// The device texture in use by the object's cache entry; null for a null object
// or one that holds no entry (or an entry without a texture).
IGfxTexture* GetSpriteTexture(const CTextureObject* object);
