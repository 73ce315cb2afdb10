#pragma once
// Sprite definitions: an animated picture as a grid of frames in one texture,
// described by "Sprites\NAME" (XML; attributes of the root element):
//   Columns, Rows (frames per row, rows of frames; default 1 each), PlaySpeed
//   (phase units per second, 1), TUScrollSpeed, TVScrollSpeed (texture widths and
//   heights per second, 0), TextureFlags (texture load flags, 3), TextureFilename
//   (looked up as "Sprites\" + it; none gives the default texture).
// A definition is shared by name (ignoring case) with a reference count; every
// definition dies at the next level load or at shut-down (DestroyAll). Main thread.

#include <string>

class CTextureContainer;
class XMLNode;

class CSpriteDefinition {
public:
    // The definition of that name with one more reference, or a new one read from
    // "Sprites\" + name. A file that does not load (or a name that would leave the
    // data folder) shows the path in the box "Can't Open Sprite File", logs it as
    // an Error and gives null.
    static CSpriteDefinition* Open(const char* name);
    // Reads the attributes of element into def, then (re)loads its texture.
    static void Read(CSpriteDefinition* def, const XMLNode& element);
    // Drops one reference; the last one destroys the definition.
    static void Release(CSpriteDefinition* def);
    // Device restore: every definition without a texture loads it again. Device
    // delete: every definition releases its texture.
    static void AcquireAllTextures();
    static void ReleaseAllTextures();
    // Destroys every definition (after the bulk delete of objects).
    static void DestroyAll();
    // Changed-file handler: reads the sprite file again into the definition of
    // that name, if one is loaded; its references stay as they are.
    static void Reload(const char* name);

    CSpriteDefinition* m_Prev = nullptr;
    CSpriteDefinition* m_Next = nullptr;
    std::string m_Name;
    std::string m_TexturePath;
    int m_Columns = 1;
    int m_Rows = 1;
    int m_FrameCount = 1;
    float m_ColumnWidth = 1;  // 1 / columns, in texture coordinates
    float m_RowHeight = 1;    // 1 / rows
    float m_PlaySpeed = 1;
    float m_TUScrollSpeed = 0;
    float m_TVScrollSpeed = 0;
    CTextureContainer* m_Texture = nullptr;
    int m_TextureFlags = 3;
    int m_RefCount = 1;

    static CSpriteDefinition* s_First;
    static CSpriteDefinition* s_Last;

private:
    static void Destroy(CSpriteDefinition* def);
};

// Every definition destroyed (shut-down, level load): CSpriteDefinition::DestroyAll.
void DestroyAllSpriteDefinitions();

// Columns and rows above this are taken as this (so the frame count stays an int).
constexpr int SPRITE_MAX_GRID = 4096;
