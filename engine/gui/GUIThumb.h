#pragma once
// CGUIThumb: the draggable knob of a slider, always its child. A press on an
// enabled thumb (or on its slider, which sets `dragging` itself) starts a drag
// under the mouse capture; while dragging the thumb reports GUI_MSG_THUMB_MOVED
// to its slider once per frame; the next primary release, wherever it goes,
// ends the drag. The derived thumbs place and draw themselves. Main thread only.

#include <cstdint>
#include <string>

#include "engine/core/Effect.h"
#include "engine/gui/GUIBase.h"

// Child ids of a thumb.
enum : uint32_t { THUMB_CHILD_LABEL = 0, THUMB_CHILD_PICTURE = 0 };

class CGUIThumb : public CGUIBase {
public:
    // The picture is "GUITextures\" + texture; with withText a white CText
    // (height 10, font 2) for the label.
    CGUIThumb(CGUIBase* slider, const char* texture, bool withText);
    ~CGUIThumb() override;
    // While dragging: GUI_MSG_THUMB_MOVED with the thumb's id to a GUI parent.
    void FrameMove() override;
    uint32_t GetClassFlags() override { return CLASS_GUI | CLASS_THUMB; }
    uint32_t GetObjectType() override { return GUI_THUMB; }
    // The drag ends.
    void OnCaptureRelease() override;
    // Any press on an enabled thumb starts the drag; answers 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    // Starts a drag: `dragging` set and the mouse capture taken.
    void BeginDrag();

    int32_t dragging = 0;
    std::string label;  // the derived thumbs draw it; empty: nothing
    uint32_t technique = TECHNIQUE_DEFAULT_WITH_FADE;
};
