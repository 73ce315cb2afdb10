#include "engine/core/SpriteDefinition.h"


#include <cstdio>

#include "engine/core/LinkedList.h"
#include "engine/core/Log.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/XMLDocument.h"
#include "platform/Files.h"
#include "platform/Strings.h"

CSpriteDefinition* CSpriteDefinition::s_First = nullptr;
CSpriteDefinition* CSpriteDefinition::s_Last = nullptr;

namespace {

using Definitions = LinkedList<CSpriteDefinition, &CSpriteDefinition::m_Prev, &CSpriteDefinition::m_Next>;

std::string SpritePath(const char* name) {
    std::string path = std::string("Sprites\\") + (name ? name : "");
    if (path.size() > 259) path.resize(259);
    return path;
}

// Mend: a grid of 0 (or fewer) columns or rows would divide by zero; it is
// reported and read as 1. A grid too large for the frame count is capped.
int GridCount(const CSpriteDefinition* def, const char* attribute, int value) {
    if (value >= 1 && value <= SPRITE_MAX_GRID) return value;
    int fixed = value < 1 ? 1 : SPRITE_MAX_GRID;
    char text[400];
    std::snprintf(text, sizeof text, "Sprite %s has %s=\"%d\"; using %d", def->m_Name.c_str(), attribute,
                  value, fixed);
    LogMessage(text, LOG_ERROR);
    return fixed;
}

}  // namespace

CSpriteDefinition* CSpriteDefinition::Open(const char* name) {
    for (CSpriteDefinition* d = s_First; d; d = d->m_Next)
        if (CompareNoCase(d->m_Name.c_str(), name ? name : "") == 0) {
            ++d->m_RefCount;
            return d;
        }
    std::string path = SpritePath(name);
    CXMLDocument doc;
    // PORT: sprite names come from data files; one that would leave the data
    // folder counts as a file that does not load.
    if (!IsSafeRelativePath(path.c_str()) || doc.Load(path.c_str()) != XML_OK) {
        ShowMessageBox(MB_OK, path.c_str(), nullptr, "Can't Open Sprite File");
        LogMessage(path.c_str(), LOG_ERROR);
        return nullptr;
    }
    auto* def = new CSpriteDefinition;
    def->m_Name = name ? name : "";
    Read(def, CXMLDocument::GetRootElement(doc.GetDocument()));
    Definitions::Append(s_First, s_Last, def);
    return def;
}

void CSpriteDefinition::Read(CSpriteDefinition* def, const XMLNode& e) {
    def->m_Columns = GridCount(def, "Columns", CXMLDocument::GetInt(e, "Columns", 1));
    def->m_Rows = GridCount(def, "Rows", CXMLDocument::GetInt(e, "Rows", 1));
    def->m_PlaySpeed = CXMLDocument::GetFloat(e, "PlaySpeed", 1.0f);
    def->m_TUScrollSpeed = CXMLDocument::GetFloat(e, "TUScrollSpeed", 0.0f);
    def->m_TVScrollSpeed = CXMLDocument::GetFloat(e, "TVScrollSpeed", 0.0f);
    def->m_TextureFlags = CXMLDocument::GetInt(e, "TextureFlags", 3);
    def->m_TexturePath = "Sprites\\" + CXMLDocument::GetString(e, "TextureFilename", "");
    def->m_FrameCount = def->m_Columns * def->m_Rows;
    def->m_ColumnWidth = 1.0f / float(def->m_Columns);
    def->m_RowHeight = 1.0f / float(def->m_Rows);
    if (def->m_Texture) CTextureContainer::Release(def->m_Texture);
    def->m_Texture = CTextureContainer::Load(def->m_TexturePath.c_str(), def->m_TextureFlags);
}

void CSpriteDefinition::Destroy(CSpriteDefinition* def) {
    Definitions::Unlink(s_First, s_Last, def);
    if (def->m_Texture) CTextureContainer::Release(def->m_Texture);
    delete def;
}

void CSpriteDefinition::Release(CSpriteDefinition* def) {
    if (def && --def->m_RefCount <= 0) Destroy(def);
}

void CSpriteDefinition::AcquireAllTextures() {
    for (CSpriteDefinition* d = s_First; d; d = d->m_Next)
        if (!d->m_Texture)
            d->m_Texture = CTextureContainer::Load(d->m_TexturePath.c_str(), d->m_TextureFlags);
}

void CSpriteDefinition::ReleaseAllTextures() {
    for (CSpriteDefinition* d = s_First; d; d = d->m_Next) {
        if (d->m_Texture) CTextureContainer::Release(d->m_Texture);
        d->m_Texture = nullptr;
    }
}

void CSpriteDefinition::DestroyAll() {
    while (s_First) Destroy(s_First);
}

void DestroyAllSpriteDefinitions() {
    CSpriteDefinition::DestroyAll();
}

void CSpriteDefinition::Reload(const char* name) {
    // Mended: the definition is found without taking a reference (which nothing
    // would give back), and a name no one uses has nothing to reload.
    CSpriteDefinition* def = nullptr;
    for (CSpriteDefinition* d = s_First; d && !def; d = d->m_Next)
        if (CompareNoCase(d->m_Name.c_str(), name ? name : "") == 0) def = d;
    if (!def) return;
    CXMLDocument doc;
    std::string path = SpritePath(def->m_Name.c_str());
    if (doc.Load(path.c_str()) == XML_OK) Read(def, CXMLDocument::GetRootElement(doc.GetDocument()));
}
