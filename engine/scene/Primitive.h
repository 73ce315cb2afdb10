#pragma once
// CPrimitive: one drawable piece of a mesh: a vertex list (and optionally 16-bit
// indices) kept in memory and uploaded into managed device buffers, with one
// texture per stage. A texture name containing ".spr" names a sprite: its
// definition is played by a looping sequencer and its current frame is mapped
// onto the primitive. Meshes (Mesh.h) and the terrain build primitives.
//
// Threads: made on the main thread or on the level loader while the main thread
// waits; drawn on the main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CoreTypes.h"

class CGfxEffect;
class CTextureContainer;
class CXRef;
class IGfxIndexBuffer;
struct SVertexBuffer;

// A named 16-bit index buffer (managed pool), kept in one global list like the
// vertex buffers, so that failures name the buffer.
struct SIndexBuffer {
    SIndexBuffer* m_Prev = nullptr;
    SIndexBuffer* m_Next = nullptr;
    IGfxIndexBuffer* m_Buffer = nullptr;
    std::string m_Name;  // always "Primitive"

    static SIndexBuffer* s_First;
    static SIndexBuffer* s_Last;
};
// Null, after the box "Failed to create IB." captioned with the name, on failure.
SIndexBuffer* CreateIndexBuffer(const char* name, uint32_t sizeInBytes);
// Unlinks the record and releases its buffer; the caller frees the record.
void DestroyIndexBuffer(SIndexBuffer* record);
// DestroyIndexBuffer, then frees the record and clears the pointer (null: nothing).
void FreeIndexBuffer(SIndexBuffer*& record);

// The vertex of meshes (36 bytes, declaration 2).
struct SMeshVertex {
    float x = 0, y = 0, z = 0;
    float marker = 0;  // the number the position remembers (see the OBJ reader)
    float nx = 0, ny = 0, nz = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(SMeshVertex) == 36);

// One texture stage of a primitive.
class CPrimitiveTexture {
public:
    // A ".spr" name starts a looping sprite of the definition named by the part
    // after the last backslash; any other name is loaded by RestoreDeviceObjects.
    explicit CPrimitiveTexture(const std::string& name);
    ~CPrimitiveTexture();  // deletes the sequencer and its reference, releases the texture
    CPrimitiveTexture(const CPrimitiveTexture&) = delete;
    CPrimitiveTexture& operator=(const CPrimitiveTexture&) = delete;

    bool IsSprite() const;
    // The sequencer while it lives, else null.
    class CSpriteSequencer* Sequencer() const;

    std::string m_Name;
    CTextureContainer* m_Texture = nullptr;
    CXRef* m_Sprite = nullptr;  // weak reference to the sequencer
};

class CPrimitive {
public:
    // Copies the vertex (and index) data and restores its device objects at once.
    CPrimitive(const std::vector<std::string>& textureNames, const void* vertices, uint32_t vertexCount,
               uint32_t vertexSize, const uint16_t* indices, uint32_t indexCount, int declaration);
    virtual ~CPrimitive();
    CPrimitive(const CPrimitive&) = delete;
    CPrimitive& operator=(const CPrimitive&) = delete;

    // Destroys the buffers and releases the textures; the copies stay.
    virtual void DeleteDeviceObjects();
    // Loads missing textures and makes missing buffers from the copies.
    void RestoreDeviceObjects();
    // Draws a triangle list with the effect's technique; a living sprite slot
    // draws with spriteTechnique and its frame rectangle. blend turns alpha
    // blending and testing on for the draw.
    void Draw(CGfxEffect* effect, int technique, int spriteTechnique, bool blend);

    SVertexBuffer* m_VB = nullptr;
    SIndexBuffer* m_IB = nullptr;
    std::vector<CPrimitiveTexture*> m_Textures;
    uint32_t m_VertexCount = 0;
    uint32_t m_IndexCount = 0;
    uint32_t m_VertexSize = 0;
    int m_Declaration = 0;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;  // empty: no index data
};
