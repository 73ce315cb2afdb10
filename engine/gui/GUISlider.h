#pragma once
// CGUISlider: the base of the sliders; keeps a value between a minimum and a
// maximum, which may lie either way round (the minimum is always the left or
// top end). It neither draws nor handles messages: the derived sliders do, with
// a CGUIThumb child that the pointer drags. Main thread only.

#include <cstdint>

#include "engine/core/Effect.h"
#include "engine/gui/GUIBase.h"

// The child id of a slider's navigate sound.
enum : uint32_t { SLIDER_CHILD_SOUND = 1 };

class CGUIThumb;

class CGUISlider : public CGUIBase {
public:
    // Stores the range and the value as given; the navigate sound is
    // "MenuItemNavigate.wav". Not on the frame-move list.
    CGUISlider(CGameObject* parent, float minimum, float maximum, float value, uint32_t id);
    ~CGUISlider() override;
    uint32_t GetClassFlags() override { return CLASS_GUI | CLASS_SLIDER; }
    uint32_t GetObjectType() override { return GUI_SLIDER; }
    // Plays the navigate sound.
    void OnNavigate() override;

    // f clamped to 0..1, counted from the minimum towards the maximum.
    void SetFraction(float f);
    // Where the value lies from the minimum (0) to the maximum (1); 0 for an
    // empty range.
    float GetFraction() const;
    // The value clamped to the range.
    void SetValue(float v);
    // The first child with the thumb bit (CLASS_THUMB), or null.
    CGUIThumb* Thumb();

    float minimum = 0;
    float maximum = 0;
    float value = 0;
    uint32_t technique = TECHNIQUE_DEFAULT_WITH_FADE;
};
