/*
 * Animates a centred panel through a small state machine stepped once a frame. Open and Close only
 * set the first state of a two-part slide; the frame step changes one fraction at a time, moves to
 * the next state at its limit and then rebuilds the rectangles. Drawing uses those rectangles, so
 * the frame step has to come first.
 */
#include "game/frontend/GUIAnimatedMenu.h"

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIRoot.h"

namespace {

constexpr float FRAME_INSET = 3;
constexpr float SLIDE_SPEED = 1.5f;  // fraction per second
constexpr uint16_t PANEL_LAYER = 1;

// w and h are half sizes: with W 1000 and w 0.3 the box runs from 200 to 800.
FRECT CentredFractions(float W, float H, float w, float h) {
    return FRECT{W / 2 - w * W, H / 2 - h * H, W / 2 + w * W, H / 2 + h * H};
}

}  // namespace

FRECT AnimatedMenuOpenRect(float W, float H) {
    return CentredFractions(W, H, CGUIAnimatedMenu::OPEN_FRACTION, CGUIAnimatedMenu::OPEN_FRACTION);
}

FRECT AnimatedMenuContentRect(float W, float H) { return AnimatedMenuOpenRect(W, H).Inset(FRAME_INSET); }

CGUIAnimatedMenu::CGUIAnimatedMenu() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    m_Timer = FindTimer(MENU_PANEL_TIMER);
    m_CreationTime = m_Timer ? m_Timer->GetRunningTime() : 0.0f;
}

CGUIAnimatedMenu::~CGUIAnimatedMenu() = default;

int CGUIAnimatedMenu::Open(uint32_t value) {
    // A request during a slide is dropped, not queued, so callers must look at the answer.
    if (slideState != SLIDE_IDLE) return 0;
    technique = value;
    slideState = SLIDE_WIDENING;
    SetActive(true);
    return 1;
}

int CGUIAnimatedMenu::Close() {
    if (slideState != SLIDE_IDLE) return 0;
    slideState = SLIDE_FLATTENING;
    return 1;
}

void CGUIAnimatedMenu::OnClosed() {}

void CGUIAnimatedMenu::FrameMove() {
    SetLayer(PANEL_LAYER);
    const float d = (m_Timer ? m_Timer->GetFrameDelta() : 0.0f) * SLIDE_SPEED;
    bool closed = false;
    switch (slideState) {
        case SLIDE_WIDENING:
            // The clamp yields exactly the limit, which is what makes the float equality tests in
            // these states reliable.
            widthFraction = std::min(widthFraction + d, OPEN_FRACTION);
            if (widthFraction == OPEN_FRACTION) slideState = SLIDE_HEIGHTENING;
            break;
        case SLIDE_HEIGHTENING:
            heightFraction = std::min(heightFraction + d, OPEN_FRACTION);
            if (heightFraction == OPEN_FRACTION) slideState = SLIDE_IDLE;
            break;
        case SLIDE_FLATTENING:
            heightFraction = std::max(heightFraction - d, LINE_FRACTION);
            if (heightFraction == LINE_FRACTION) slideState = SLIDE_NARROWING;
            break;
        case SLIDE_NARROWING:
            widthFraction = std::max(widthFraction - d, 0.0f);
            if (widthFraction == 0) {
                slideState = SLIDE_IDLE;
                SetActive(false);
                closed = true;
            }
            break;
        default:
            break;
    }
    // The size is read every frame, so the panel follows a change of resolution. contentRect
    // ignores the slide: children keep their final places and are uncovered as the box grows.
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    const float W = float(width), H = float(height);
    SetLayoutRect(CentredFractions(W, H, widthFraction, heightFraction));
    innerRect = rect.Inset(FRAME_INSET);
    contentRect = AnimatedMenuContentRect(W, H);
    // Last: a derived panel may delete itself when it hears of the close.
    if (closed) OnClosed();
}

void CGUIAnimatedMenu::Draw() {
    // The clip is ended first because the frame lies outside innerRect and would be cut off; the
    // new clip is for the children.
    EndGUIClip();
    DrawCaptionBox(rect, innerRect, SColor{0, 0, 0, 0.9f}, GUIFrameColor, this, technique);
    SetClipRect(innerRect);
    BeginGUIClip(this);
}
