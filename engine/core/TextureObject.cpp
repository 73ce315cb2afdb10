/*
 * Holds one reference to a cache entry: construction and restore take it by path, device deletion
 * and destruction give it back, and m_Path is kept so it can be taken again.
 */
#include "engine/core/TextureObject.h"

#include "engine/core/TextureContainer.h"

CTextureObject::CTextureObject(const char* name, CGameObject* parent, const char* prefix, uint32_t id)
    : CGameObject(0) {
    m_Path = std::string(prefix ? prefix : "") + (name ? name : "");
    if (m_Path.size() > 259) m_Path.resize(259);
    m_Id = id;
    if (parent) AddToChildChain(this, parent);
    if (!m_Texture) m_Texture = CTextureContainer::Load(m_Path.c_str(), m_Flags);
}

CTextureObject::~CTextureObject() {
    CTextureObject::DeleteDeviceObjects();
}

void CTextureObject::DeleteDeviceObjects() {
    if (m_Texture) CTextureContainer::Release(m_Texture);
    // Makes a second call harmless, as when the destructor follows a device delete.
    m_Texture = nullptr;
}

void CTextureObject::OnParentDeleted(CGameObject*) {
    delete this;
}

void CTextureObject::RestoreDeviceObjects() {
    // Without the test, a repeated restore would take a reference that is never given back.
    if (!m_Texture) m_Texture = CTextureContainer::Load(m_Path.c_str(), m_Flags);
}

float CTextureObject::GetAspect() const {
    if (!m_Texture || m_Texture->m_Height == 0) return 0;
    return float(m_Texture->m_Width) / float(m_Texture->m_Height);
}

IGfxTexture* GetSpriteTexture(const CTextureObject* object) {
    return object && object->m_Texture ? object->m_Texture->m_Texture : nullptr;
}
