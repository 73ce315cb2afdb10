#pragma once
// Named vertex buffers: every buffer the engine fills itself, in one global list
// (oldest first) so that failures name the buffer. Buffers are write-only, in the
// managed pool, with no vertex format of their own. Main thread.

#include <cstdint>
#include <string>

#include "engine/core/CoreTypes.h"

class IGfxVertexBuffer;

struct SVertexBuffer {
    SVertexBuffer* m_Prev = nullptr;
    SVertexBuffer* m_Next = nullptr;
    IGfxVertexBuffer* m_Buffer = nullptr;
    std::string m_Name;  // "No VB description" when none is given

    static SVertexBuffer* s_First;
    static SVertexBuffer* s_Last;
};

// Creates the buffer; on failure shows "Failed to create VB." captioned with the
// name and returns null. The caller owns the record (DestroyVertexBuffer, delete).
SVertexBuffer* CreateVertexBuffer(const char* name, uint32_t sizeInBytes);
// Unlinks the record and releases its buffer; the caller frees the record.
void DestroyVertexBuffer(SVertexBuffer* record);
// DestroyVertexBuffer, then frees the record and clears the pointer (null: nothing).
void FreeVertexBuffer(SVertexBuffer*& record);
// The whole buffer; 1 with *data set, or 0 with the box "Failed to lock VB.".
int LockVertexBuffer(SVertexBuffer* record, void** data);
void UnlockVertexBuffer(SVertexBuffer* record);
