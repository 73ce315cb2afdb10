#pragma once
// The game's sliders and their thumbs, on the engine's CGUISlider and CGUIThumb:
// CGUISliderH, a thin bar through the middle of its rectangle with a block
// thumb in its lower half that can carry a label box above it (a number the
// screen writes into the thumb's label); CGUISliderV, a bar along the left
// fifth of its rectangle with a thumb beside it. A press anywhere on a slider
// moves its value to the pointer and starts dragging the thumb; while dragged,
// the slider reports GUI_MSG_THUMB_MOVED with its id to its parent every frame.
// Main thread only.

#include <cstdint>

#include "engine/core/CoreTypes.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUIThumb.h"

// The colour of a slider or thumb: red when selected, the frame colour when
// not, darker when disabled.
SColor SliderColor(bool enabled, bool selected);

class CGUISliderH : public CGUISlider {
public:
    // With a CGUIThumbH ("SliderHThumb.png", with its label text).
    CGUISliderH(CGameObject* parent, float minimum, float maximum, float value, uint32_t id);
    uint32_t GetObjectType() override { return GUI_H_SLIDER; }
    void Draw() override;
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;
};

class CGUISliderV : public CGUISlider {
public:
    // Id 0, with a CGUIThumbV ("SliderVThumb.png", no label).
    CGUISliderV(CGameObject* parent, float minimum, float maximum, float value);
    uint32_t GetObjectType() override { return GUI_V_SLIDER; }
    void Draw() override;
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;
};

class CGUIThumbH : public CGUIThumb {
public:
    explicit CGUIThumbH(CGUISliderH* slider);
    uint32_t GetObjectType() override { return GUI_H_THUMB; }
    // While dragged, the slider's value from the pointer; the report; then the
    // thumb's place from the value.
    void FrameMove() override;
    void Draw() override;
};

class CGUIThumbV : public CGUIThumb {
public:
    explicit CGUIThumbV(CGUISliderV* slider);
    uint32_t GetObjectType() override { return GUI_V_THUMB; }
    void FrameMove() override;
    // The picture mirrored left to right.
    void Draw() override;
};
