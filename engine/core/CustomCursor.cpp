/*
 * Keeps a list of cursor objects, copies the texture of the first one not skipped into the
 * display's hardware cursor, and settles for each frame whether the pointer shows. Losing device
 * objects only sets CursorImageDirty; the picture is rebuilt later, when ApplyCustomCursorImage
 * picks a cursor and calls its ApplyImage. UpdateCursor asks the game and the camera tools, and
 * for a hidden pointer it calls CentreCursor, which also stores the new position in UserControls.
 */
#include "engine/core/CustomCursor.h"

#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/GameInterface.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Log.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/TextureObject.h"
#include "engine/core/Tool.h"
#include "engine/core/UserControls.h"
#include "platform/Boxes.h"
#include "platform/Cursor.h"
#include "platform/Image.h"
#include "platform/Window.h"

using CursorList = LinkedList<CCustomCursor, &CCustomCursor::m_CursorPrev, &CCustomCursor::m_CursorNext>;

CCustomCursor* CCustomCursor::s_First = nullptr;
CCustomCursor* CCustomCursor::s_Last = nullptr;

CCustomCursor* CCustomCursor::Create() {
    if (!HasColorHardwareCursors())
        ShowMessageBox(MB_OK, "Hardware cursors are not supported.", nullptr, "Custom Cursor Error");
    return new CCustomCursor();
}

CCustomCursor::CCustomCursor() : CGameObject(0) {
    CursorList::Append(s_First, s_Last, this);
    // The picture is a child object with no pointer kept here; ApplyImage looks it up through
    // FindChild each time.
    new CTextureObject("Arrow.png", this, "Cursors\\", 0);
}

CCustomCursor::~CCustomCursor() {
    CursorList::Unlink(s_First, s_Last, this);
}

void CreateCustomCursor() {
    CCustomCursor::Create();
}

void CCustomCursor::DeleteDeviceObjects() {
    CursorImageDirty = 1;
}

void CCustomCursor::InvalidateDeviceObjects() {
    CursorImageDirty = 1;
}

void CCustomCursor::ApplyImage() {
    auto* texture = static_cast<CTextureObject*>(FindChild(this, 0, TEXTURE_OBJECT));
    if (!texture || !texture->m_Texture || !texture->m_Texture->m_Texture) return;
    // The cursor takes the texture's own pixels (its level 0): the picture as
    // loaded once, or the default picture the cache gave for a missing file.
    IGfxTexture* tex = texture->m_Texture->m_Texture;
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    // LockRect comes last in the test, so a failure here leaves nothing locked and the early
    // return needs no unlock.
    if (FAILED(tex->GetLevelDesc(0, &desc)) ||
        (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8) ||
        FAILED(tex->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
        LogMessage(("ERROR: The cursor texture " + texture->m_Path + " cannot be read").c_str(), LOG_ERROR);
        return;
    }
    SImage image;
    image.width = int(desc.Width);
    image.height = int(desc.Height);
    image.rgba.resize(size_t(desc.Width) * desc.Height * 4);
    for (uint32_t y = 0; y < desc.Height; ++y) {
        // Rows are stepped by Pitch, which may be larger than width * 4, while the copy in
        // image.rgba is tightly packed.
        const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch);
        for (uint32_t x = 0; x < desc.Width; ++x) {
            const uint8_t* bgra = row + size_t(x) * 4;
            uint8_t* out = &image.rgba[(size_t(y) * desc.Width + x) * 4];
            // Both accepted formats lie in memory as blue, green, red and a fourth byte, so bytes
            // 0 and 2 change places. In X8R8G8B8 the fourth byte carries no alpha, hence the 255
            // below.
            out[0] = bgra[2], out[1] = bgra[1], out[2] = bgra[0];
            out[3] = desc.Format == D3DFMT_X8R8G8B8 ? 255 : bgra[3];
        }
    }
    tex->UnlockRect(0);
    if (!SetHardwareCursorImage(image, m_HotX, m_HotY))
        LogMessage(("ERROR: The display refused the cursor " + texture->m_Path).c_str(), LOG_ERROR);
}

void ApplyCustomCursorImage() {
    for (CCustomCursor* c = CCustomCursor::s_First; c; c = c->m_CursorNext) {
        if (c->m_Skip) continue;
        c->ApplyImage();
        // The search ends at the first cursor not skipped, even when its image could not be
        // applied.
        return;
    }
}

void CentreCursor() {
    RECT client;
    if (!MainWindow || !GetClientRect(MainWindow, &client)) return;
    if (!WarpCursorToClient(MainWindow, (client.left + client.right) / 2, (client.top + client.bottom) / 2))
        return;
    // The position as the system now reports it, so the next frame sees no motion.
    POINT p;
    if (UserControls && GetCursorPos(&p)) UserControls->m_LastCursor = p;
}

static bool ActiveTool(uint32_t type) {
    CTool* tool = FindTool(type);
    return tool && tool->m_Active;
}

void UpdateCursor() {
    bool visible = IsCursorVisible();
    if (MainWindow && GetFocus() == MainWindow && (ActiveTool(TOOL_CC_FIRST_PERSON) || ActiveTool(TOOL_CC_THIRD_PERSON)))
        visible = false;
    if (!visible) CentreCursor();

    // Read after CentreCursor, so a pointer just moved to the middle passes the edge test below
    // and is hidden.
    POINT p;
    if (!MainWindow || !GetCursorPos(&p) || !ScreenToClient(MainWindow, &p)) return;
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    const int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
    // Near or outside the edge the system's own cursor serves.
    if (p.x > bx && p.x < width - bx && p.y > by && p.y < height - by) ShowHardwareCursor(visible);
}
