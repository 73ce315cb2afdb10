#pragma once
// CGUIAnimatedMenu: the base of the sliding panels (options, profile). A framed,
// nearly opaque box centred on the screen: Open grows it from a thin line, first
// in width, then in height, until it covers the middle 60 % of the screen; Close
// flattens it back to the line, then narrows it away, deactivates it and calls
// OnClosed. It runs on the menu-panel timer (id 8), so pausing play does not
// stop it, and draws in layer 1 with its children clipped to its inner box.
// Main thread only.

#include <cstdint>

#include "engine/core/Effect.h"
#include "engine/gui/GUIBase.h"

class CGUIAnimatedMenu : public CGUIBase {
public:
    enum ESlideState : int32_t {
        SLIDE_WIDENING = 0,
        SLIDE_HEIGHTENING = 1,
        SLIDE_IDLE = 2,  // fully open, or closed
        SLIDE_NARROWING = 3,
        SLIDE_FLATTENING = 4,
    };
    // The half sizes of a fully open panel and of the thin line, as fractions of
    // the back buffer's width and height.
    static constexpr float OPEN_FRACTION = 0.3f;
    static constexpr float LINE_FRACTION = 0.005f;

    // A child of GUIRoot on the frame-move list, idle and active.
    CGUIAnimatedMenu();
    ~CGUIAnimatedMenu() override;
    // The slide step of the frame, then the rectangles (see GUIAnimatedMenu.cpp).
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_ANIMATED_MENU; }
    // The frame, then the clip to the inner box for what the panel and its
    // children draw next.
    void Draw() override;

    // From idle only: starts flattening and answers 1; otherwise 0.
    virtual int Close();
    // The close has ended (the panel is inactive by then). Base: nothing. The
    // panel may delete itself here.
    virtual void OnClosed();
    // From idle only: keeps the technique, starts widening, activates the panel
    // and answers 1; otherwise 0.
    virtual int Open(uint32_t technique);

    FRECT innerRect;    // the rectangle inset by 3 pixels
    FRECT contentRect;  // the inner rectangle of the fully open panel: where children go
    float widthFraction = 0;
    float heightFraction = LINE_FRACTION;
    int32_t slideState = SLIDE_IDLE;
    uint32_t technique = TECHNIQUE_DEFAULT_RHW;
};

// A fully open panel's rectangle on a back buffer of W x H pixels, and its
// content rectangle (inside the frame).
FRECT AnimatedMenuOpenRect(float W, float H);
FRECT AnimatedMenuContentRect(float W, float H);
