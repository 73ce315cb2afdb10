/*
 * Turns a press into a drag that lasts until the mouse capture is released. OnMessage starts it
 * through BeginDrag, FrameMove then notifies the parent each frame, and OnCaptureRelease stops it.
 * The thumb never moves itself: the parent acts on the message.
 */
#include "engine/gui/GUIThumb.h"

#include "engine/core/InputTypes.h"
#include "engine/core/Text.h"
#include "engine/core/TextureObject.h"
#include "engine/gui/GUIRoot.h"

namespace {

constexpr float LABEL_HEIGHT = 10;
constexpr int LABEL_FONT = 2;

}  // namespace

CGUIThumb::CGUIThumb(CGUIBase* slider, const char* texture, bool withText)
    : CGUIBase(OBJECT_FRAME_MOVE, slider) {
    if (withText) {
        SColor white{1, 1, 1, 1};
        // Label and picture share child id 0, so a lookup has to give the object type too.
        new CText(this, 0, 0, &white, "", LABEL_HEIGHT, LABEL_FONT, THUMB_CHILD_LABEL);
    }
    new CTextureObject(texture, this, "GUITextures\\", THUMB_CHILD_PICTURE);
}

CGUIThumb::~CGUIThumb() = default;

void CGUIThumb::FrameMove() {
    // The class flag is tested before the static_cast below, which is valid only for a GUI parent.
    if (!dragging || !m_Parent || !(m_Parent->GetClassFlags() & CLASS_GUI)) return;
    static_cast<CGUIBase*>(m_Parent)->OnMessage(GUI_MSG_THUMB_MOVED, SInputEvent{},
                                                static_cast<uint16_t>(m_Id));
}

void CGUIThumb::OnCaptureRelease() {
    dragging = 0;
}

void CGUIThumb::BeginDrag() {
    dragging = 1;
    SetMouseCapture(this);
}

int CGUIThumb::OnMessage(uint32_t, const SInputEvent& event, uint16_t) {
    // Releases are ignored here because the end of a drag arrives through OnCaptureRelease. A
    // disabled thumb still answers 1.
    if (event.kind == INPUT_KIND_DOWN && (guiFlags & GUI_FLAG_ENABLED)) BeginDrag();
    return 1;
}
