#pragma once
// CCustomCursor: the mouse pointer, the display's hardware cursor showing
// "Cursors\Arrow.png". One is made after every level load. Each frame the game
// decides whether the pointer shows (IsCursorVisible); while it is hidden the
// system cursor is held at the middle of the window, so the mouse moves only as
// relative motion. Main thread.

#include <cstdint>

#include "engine/core/GameObject.h"

extern uint16_t CursorImageDirty;  // set at start and by device loss; the frame clears it

class CCustomCursor : public CGameObject {
public:
    // Level loader: a box when the display lacks colour cursors (and goes on), then
    // a new cursor.
    static CCustomCursor* Create();

    CCustomCursor();
    ~CCustomCursor() override;  // unlinks the cursor
    void DeleteDeviceObjects() override;  // the image is set again
    uint32_t GetObjectType() override { return CUSTOM_CURSOR; }
    void InvalidateDeviceObjects() override;

    // Makes the texture child the display's cursor with the hot spot; nothing
    // without the texture.
    void ApplyImage();

    // The cursors, oldest first.
    static CCustomCursor* s_First;
    static CCustomCursor* s_Last;

    CCustomCursor* m_CursorPrev = nullptr;
    CCustomCursor* m_CursorNext = nullptr;
    int16_t m_HotX = 0, m_HotY = 0;
    int16_t m_Skip = 0;  // non-zero: passed over when the image is applied
};

// The level loader's cursor: CCustomCursor::Create.
void CreateCustomCursor();

// Frame step: shows or hides the pointer by the game's rule and holds a hidden
// one at the window centre.
void UpdateCursor();
// Frame step while CursorImageDirty: the first cursor whose skip field is 0
// applies its image.
void ApplyCustomCursorImage();
// Puts the system cursor at the centre of the client area; the move is not mouse motion.
void CentreCursor();
