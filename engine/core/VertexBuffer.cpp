/*
 * Wraps device vertex buffers in named records, kept on a linked list from creation to
 * destruction. The device buffer is made first, and a record is linked only when that succeeds.
 * Callers lock the buffer to reach its memory and unlock it afterwards. Destroying releases the
 * buffer and empties the record, while freeing also deletes the record and nulls the caller's
 * pointer. Failures show a message box captioned with the buffer's name.
 */
#include "engine/core/VertexBuffer.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"

SVertexBuffer* SVertexBuffer::s_First = nullptr;
SVertexBuffer* SVertexBuffer::s_Last = nullptr;

static const char* NameOf(const SVertexBuffer* r) {
    return r && !r->m_Name.empty() ? r->m_Name.c_str() : "No VB description";
}

SVertexBuffer* CreateVertexBuffer(const char* name, uint32_t sizeInBytes) {
    const char* caption = name && *name ? name : "No VB description";
    IGfxVertexBuffer* vb = nullptr;
    if (!Device ||
        FAILED(Device->CreateVertexBuffer(sizeInBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb))) {
        ShowMessageBox(MB_OK, "Failed to create VB.", nullptr, caption);
        return nullptr;
    }
    auto* r = new SVertexBuffer();
    r->m_Buffer = vb;
    r->m_Name = caption;
    r->m_Prev = SVertexBuffer::s_Last;
    if (SVertexBuffer::s_Last)
        SVertexBuffer::s_Last->m_Next = r;
    else
        SVertexBuffer::s_First = r;
    SVertexBuffer::s_Last = r;
    return r;
}

void DestroyVertexBuffer(SVertexBuffer* r) {
    if (!r) return;
    // An already destroyed record has null links and is neither end, so a second call leaves the
    // list alone.
    if (r->m_Prev)
        r->m_Prev->m_Next = r->m_Next;
    else if (SVertexBuffer::s_First == r)
        SVertexBuffer::s_First = r->m_Next;
    if (r->m_Next)
        r->m_Next->m_Prev = r->m_Prev;
    else if (SVertexBuffer::s_Last == r)
        SVertexBuffer::s_Last = r->m_Prev;
    r->m_Prev = r->m_Next = nullptr;
    if (r->m_Buffer) r->m_Buffer->Release();
    r->m_Buffer = nullptr;
    r->m_Name.clear();
}

int LockVertexBuffer(SVertexBuffer* r, void** data) {
    // Offset 0 and size 0 lock the whole buffer.
    if (!r || !r->m_Buffer || FAILED(r->m_Buffer->Lock(0, 0, data, 0))) {
        ShowMessageBox(MB_OK, "Failed to lock VB.", nullptr, NameOf(r));
        return 0;
    }
    return 1;
}

void UnlockVertexBuffer(SVertexBuffer* r) {
    if (!r || !r->m_Buffer || FAILED(r->m_Buffer->Unlock()))
        ShowMessageBox(MB_OK, "Failed to unlock VB.", nullptr, NameOf(r));
}

void FreeVertexBuffer(SVertexBuffer*& record) {
    if (!record) return;
    DestroyVertexBuffer(record);
    delete record;
    record = nullptr;
}
