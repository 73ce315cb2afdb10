/*
 * Keeps textured triangle lists and draws them through an effect. A primitive holds its own copy
 * of the vertices and indices, so its buffers and textures can be dropped by DeleteDeviceObjects
 * and built again by RestoreDeviceObjects without the caller's data. Each texture slot is either a
 * plain texture or an animated sprite, decided by its name, and its place in the list is the
 * texture stage it binds to. Draw binds buffers, declaration and technique, then the slots, and
 * ends in a single draw call. Index buffers are also linked into one global list, which creation
 * and destruction keep up to date.
 */
#include "engine/scene/Primitive.h"

#include <cstring>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/GameObject.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Log.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/VertexBuffer.h"
#include "engine/core/XRef.h"

SIndexBuffer* SIndexBuffer::s_First = nullptr;
SIndexBuffer* SIndexBuffer::s_Last = nullptr;

namespace {
using IndexBufferList = LinkedList<SIndexBuffer, &SIndexBuffer::m_Prev, &SIndexBuffer::m_Next>;
constexpr const char* PRIMITIVE_NAME = "Primitive";
constexpr uint32_t MAX_TEXTURE_STAGES = 8;
}  // namespace

// The size is in bytes and the indices are 16 bits wide, so six indices need 12. With no device or
// a failed creation it shows a box and returns null, and nothing is added to the list.
SIndexBuffer* CreateIndexBuffer(const char* name, uint32_t sizeInBytes) {
    IGfxIndexBuffer* ib = nullptr;
    if (!Device || FAILED(Device->CreateIndexBuffer(sizeInBytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib))) {
        ShowMessageBox(MB_OK, "Failed to create IB.", nullptr, name);
        return nullptr;
    }
    auto* r = new SIndexBuffer();
    r->m_Buffer = ib;
    r->m_Name = name;
    IndexBufferList::Append(SIndexBuffer::s_First, SIndexBuffer::s_Last, r);
    return r;
}

// Unlinks the record and releases its buffer but does not delete the record; FreeIndexBuffer does
// that as well.
void DestroyIndexBuffer(SIndexBuffer* r) {
    if (!r) return;
    IndexBufferList::Unlink(SIndexBuffer::s_First, SIndexBuffer::s_Last, r);
    if (r->m_Buffer) r->m_Buffer->Release();
    r->m_Buffer = nullptr;
}

// Takes the pointer by reference to leave it null, which is how RestoreDeviceObjects knows that
// the buffer has to be made again.
void FreeIndexBuffer(SIndexBuffer*& r) {
    if (!r) return;
    DestroyIndexBuffer(r);
    delete r;
    r = nullptr;
}

// ---------------------------------------------------------------------------------
// Texture slots

CPrimitiveTexture::CPrimitiveTexture(const std::string& name) : m_Name(name) {
    if (!IsSprite()) return;
    // The sequencer is given the bare file name: "Sprites\Coin.spr" becomes "Coin.spr". Only a
    // backslash counts as a separator.
    size_t slash = m_Name.find_last_of('\\');
    std::string definition = slash == std::string::npos ? m_Name : m_Name.substr(slash + 1);
    if (CSpriteSequencer* s = CSpriteSequencer::Create(0, nullptr, definition.c_str(), 1.0f, 1))
        SetXRef(&m_Sprite, s);
}

CPrimitiveTexture::~CPrimitiveTexture() {
    if (CSpriteSequencer* s = Sequencer()) delete s;  // its reference dies with it
    if (m_Sprite) delete m_Sprite;
    if (m_Texture) CTextureContainer::Release(m_Texture);
}

bool CPrimitiveTexture::IsSprite() const {
    // Case-sensitive, and matches anywhere in the name, not just at its end.
    return m_Name.find(".spr") != std::string::npos;
}

CSpriteSequencer* CPrimitiveTexture::Sequencer() const {
    return static_cast<CSpriteSequencer*>(XRefTarget(m_Sprite));
}

// ---------------------------------------------------------------------------------
// Primitives

CPrimitive::CPrimitive(const std::vector<std::string>& textureNames, const void* vertices, uint32_t vertexCount,
                       uint32_t vertexSize, const uint16_t* indices, uint32_t indexCount, int declaration)
    : m_VertexCount(vertexCount), m_IndexCount(indices ? indexCount : 0), m_VertexSize(vertexSize),
      m_Declaration(declaration) {
    for (const std::string& name : textureNames) m_Textures.push_back(new CPrimitiveTexture(name));
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    m_Vertices.assign(bytes, bytes + size_t(vertexCount) * vertexSize);
    if (indices) m_Indices.assign(indices, indices + indexCount);
    // Must come last, as it builds from the slots and the copies filled in above.
    RestoreDeviceObjects();
}

CPrimitive::~CPrimitive() {
    // Releases the slots' textures and sets them to null, so the slot destructors below do not
    // release them a second time.
    CPrimitive::DeleteDeviceObjects();
    for (CPrimitiveTexture* t : m_Textures) delete t;
}

void CPrimitive::DeleteDeviceObjects() {
    FreeVertexBuffer(m_VB);
    FreeIndexBuffer(m_IB);
    for (CPrimitiveTexture* t : m_Textures) {
        if (t->m_Texture) CTextureContainer::Release(t->m_Texture);
        t->m_Texture = nullptr;
    }
}

// Fills in only what is missing, so a repeated call does not load or create twice. Sprite slots
// are passed over because Draw takes their texture from the sequencer.
void CPrimitive::RestoreDeviceObjects() {
    for (CPrimitiveTexture* t : m_Textures)
        if (!t->m_Texture && !t->IsSprite()) t->m_Texture = CTextureContainer::Load(t->m_Name.c_str(), 3);
    if (!m_VB && !m_Vertices.empty()) {
        m_VB = CreateVertexBuffer(PRIMITIVE_NAME, uint32_t(m_Vertices.size()));
        void* data = nullptr;
        if (m_VB && LockVertexBuffer(m_VB, &data)) {
            std::memcpy(data, m_Vertices.data(), m_Vertices.size());
            UnlockVertexBuffer(m_VB);
        }
    }
    // Without indices m_IB stays null, and Draw then takes the vertices in threes as they come.
    if (!m_IB && !m_Indices.empty()) {
        m_IB = CreateIndexBuffer(PRIMITIVE_NAME, uint32_t(m_Indices.size() * sizeof(uint16_t)));
        void* data = nullptr;
        if (m_IB && FAILED(m_IB->m_Buffer->Lock(0, 0, &data, 0))) {
            ShowMessageBox(MB_OK, "Failed to lock IB.", nullptr, m_IB->m_Name.c_str());
        } else if (m_IB) {
            std::memcpy(data, m_Indices.data(), m_Indices.size() * sizeof(uint16_t));
            if (FAILED(m_IB->m_Buffer->Unlock()))
                ShowMessageBox(MB_OK, "Failed to unlock IB.", nullptr, m_IB->m_Name.c_str());
        }
    }
}

static void SetBlending(bool on) {
    CGameObject::SetRenderState(on ? 1 : 0, D3DRS_ALPHABLENDENABLE);
    CGameObject::SetRenderState(on ? 1 : 0, D3DRS_ALPHATESTENABLE);
}

void CPrimitive::Draw(CGfxEffect* effect, int technique, int spriteTechnique, bool blend) {
    // A buffer that could not be made draws nothing.
    if (!effect || !m_VB || !Device) return;
    if (blend) SetBlending(true);
    SetStreamSourceCached(m_VB->m_Buffer, m_VertexSize);
    SetIndicesCached(m_IB ? m_IB->m_Buffer : nullptr);
    SetVertexDeclarationCached(m_Declaration >= 0 && m_Declaration < 8 ? GetVertexDeclaration(m_Declaration)
                                                                       : nullptr);
    SetupPass(effect, technique);
    // Stage 0 is emptied so that a primitive without textures does not sample what the previous
    // draw left bound.
    SetTextureCached(0, nullptr);
    for (uint32_t i = 0; i < m_Textures.size(); ++i) {
        CPrimitiveTexture* slot = m_Textures[i];
        CSpriteSequencer* sprite = slot->Sequencer();
        IGfxTexture* texture = slot->m_Texture ? slot->m_Texture->m_Texture : nullptr;
        // A sprite's texture is looked up at each draw and takes precedence over the slot's own.
        if (sprite && sprite->m_Definition && sprite->m_Definition->m_Texture)
            texture = sprite->m_Definition->m_Texture->m_Texture;
        if (i >= MAX_TEXTURE_STAGES) {
            ShowMessageBox(MB_OK, "The argument texture stage is >= MAX_TEXTURE_STAGES.", nullptr,
                           "SetTexture() Error");
            continue;
        }
        SetTextureCached(i, texture);
        if (!sprite) continue;
        // One draw call follows the loop, so a single sprite slot puts the whole primitive under
        // the sprite technique and blending, even when blend is false. With several sprites, the
        // last one's frame is what stays in "fVertexData".
        SetBlending(true);
        SetupPass(effect, spriteTechnique);
        FRECT uv = sprite->GetFrameUV();
        // The frame's corners run from top left through top right and bottom right to bottom left,
        // with the texture coordinates in the last two components.
        const Vector4 frame[4] = {
            {0, 0, uv.left, uv.top}, {0, 0, uv.right, uv.top}, {0, 0, uv.right, uv.bottom}, {0, 0, uv.left, uv.bottom}};
        if (FAILED(effect->SetVectorArray("fVertexData", &frame[0].x, 4)))
            CGameObject::SetVectorArray("fVertexData", E_FAIL);
    }
    // Parameters set after a pass has begun reach the device only through this call, so it must
    // stand between the loop and the draw.
    effect->CommitChanges();
    // Three indices, or three vertices without an index buffer, make a triangle: a quad of 4
    // vertices and 6 indices gives 2. A remainder is dropped.
    uint32_t triangles = (m_IB ? m_IndexCount : m_VertexCount) / 3;
    if (triangles) {
        if (m_IB)
            Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_VertexCount, 0, triangles);
        else
            Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
    }
    RenderStats.vertices += m_VertexCount;
    RenderStats.drawCalls += 1;
    // Leaves blending and alpha test off whatever they were before the call, so a caller that
    // needs them must set them again.
    SetBlending(false);
}
