#include "game/frontend/GUISliders.h"

#include <algorithm>

#include "engine/core/Effect.h"
#include "engine/core/Font.h"
#include "engine/core/InputTypes.h"
#include "engine/core/Text.h"
#include "engine/core/TextureObject.h"
#include "engine/gui/GUIRoot.h"

namespace {

constexpr int LABEL_FONT = 2;

bool Enabled(const CGUIBase* object) {
    return (object->guiFlags & GUI_FLAG_ENABLED) != 0;
}

bool HasGUIParent(const CGameObject* object) {
    return object->m_Parent && (object->m_Parent->GetClassFlags() & CLASS_GUI);
}

CGameObject* FirstChildOfType(CGameObject* parent, uint32_t type) {
    for (CGameObject* c = parent->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == type) return c;
    return nullptr;
}

// Where a point lies along a span, 0 at its start; 0 for an empty span.
float Along(float point, float start, float length) {
    return length > 0 ? (point - start) / length : 0.0f;
}

// The bar of either slider: solid in the slider colour.
void DrawTrack(CGUISlider* slider, const FRECT& track, float margin) {
    SColor c = SliderColor(Enabled(slider), HoverObject == slider);
    DrawCaptionBox(track, track.Inset(margin), c, c, slider, slider->technique);
}

// Both sliders: a thumb's move goes on to the screen; a press sets the value
// from the pointer (fraction) and hands the drag to the thumb.
int SliderMessage(CGUISlider* slider, uint32_t message, const SInputEvent& event, float fraction) {
    if (message == GUI_MSG_THUMB_MOVED) {
        if (HasGUIParent(slider))
            static_cast<CGUIBase*>(slider->m_Parent)
                ->OnMessage(GUI_MSG_THUMB_MOVED, SInputEvent{}, static_cast<uint16_t>(slider->m_Id));
        return 1;
    }
    if (event.kind != INPUT_KIND_DOWN || !Enabled(slider)) return 1;
    slider->SetFraction(fraction);
    if (CGUIThumb* thumb = slider->Thumb()) thumb->BeginDrag();
    return 1;
}

// The thumb picture over the thumb's rectangle, in the thumb's slider colour.
void DrawThumbPicture(CGUIThumb* thumb, const FRECT& uv) {
    auto* picture = static_cast<CTextureObject*>(FirstChildOfType(thumb, TEXTURE_OBJECT));
    if (!picture) return;
    DrawQuad(thumb->rect, uv, picture->m_Texture, SliderColor(Enabled(thumb), HoverObject == thumb),
             static_cast<int>(thumb->technique));
}

// The label's text child when the thumb shows a label box, else null.
CText* LabelText(CGUIThumb* thumb, uint32_t sliderType) {
    if (thumb->label.empty() || !thumb->m_Parent || thumb->m_Parent->GetObjectType() != sliderType)
        return nullptr;
    return static_cast<CText*>(FirstChildOfType(thumb, TEXT));
}

void DrawLabelBox(CGUIThumb* thumb, CText* text, const FRECT& box, const SColor& centre, const SColor& edge,
                  const SColor& textColor) {
    DrawCaptionBox(box, box.Inset(2), centre, edge, thumb, thumb->technique);
    CText::FitToRect(LABEL_FONT, thumb->label.c_str(), text, 1, &textColor, box.Inset(4),
                     TECHNIQUE_TEXT_WITH_FADE);
}

// A thumb's frame move under its own kind of slider, along the slider's long
// axis: while dragged the value follows the pointer, the base reports, then
// the thumb takes its place from the value. q is a quarter of the slider's
// short side; the thumb's centre runs from q to (long side - q).
void FollowAndPlace(CGUIThumb* thumb, uint32_t sliderType, bool vertical) {
    CGameObject* parent = thumb->m_Parent;
    if (!parent || parent->GetObjectType() != sliderType) {
        thumb->CGUIThumb::FrameMove();
        return;
    }
    auto* slider = static_cast<CGUISlider*>(parent);
    const FRECT& s = slider->rect;
    const float ws = s.right - s.left, hs = s.bottom - s.top;
    const float start = vertical ? s.top : s.left, along = vertical ? hs : ws, across = vertical ? ws : hs;
    const float pointer = float(vertical ? GUIMousePoint.y : GUIMousePoint.x);
    // PORT: the value follows the pointer before the report, so the screen hears
    // the value the thumb shows, also at the last frame of a drag.
    if (thumb->dragging) slider->SetFraction(Along(pointer, start, along));
    thumb->CGUIThumb::FrameMove();
    const float q = across / 4;
    const float centre = start + q + slider->GetFraction() * (along - across / 2);
    if (vertical)
        thumb->SetLayoutRect(FRECT{s.left + 0.2f * ws, centre - q, s.right - 0.1f * ws, centre + q});
    else
        thumb->SetLayoutRect(FRECT{centre - q, s.top + hs / 2, centre + q, s.bottom});
}

}  // namespace

SColor SliderColor(bool enabled, bool selected) {
    if (enabled) return selected ? SColor{1, 0, 0, 1} : GUIFrameColor;
    if (selected) return SColor{0.25f, 0, 0, 1};
    return SColor{GUIFrameColor.r / 2, GUIFrameColor.g / 2, GUIFrameColor.b / 2, GUIFrameColor.a};
}

// --- horizontal ---

CGUISliderH::CGUISliderH(CGameObject* parent, float min, float max, float v, uint32_t id)
    : CGUISlider(parent, min, max, v, id) {
    new CGUIThumbH(this);
}

void CGUISliderH::Draw() {
    const FRECT& r = rect;
    const float hs = r.bottom - r.top;
    const FRECT track{r.left + 0.2f * hs, r.top + 0.45f * hs, r.right - 0.2f * hs, r.bottom - 0.45f * hs};
    DrawTrack(this, track, std::max(0.01f * (track.right - track.left), 1.0f));
}

int CGUISliderH::OnMessage(uint32_t message, const SInputEvent& event, uint16_t) {
    return SliderMessage(this, message, event,
                         Along(float(GUIMousePoint.x), rect.left, rect.right - rect.left));
}

CGUIThumbH::CGUIThumbH(CGUISliderH* slider) : CGUIThumb(slider, "SliderHThumb.png", true) {}

void CGUIThumbH::FrameMove() {
    FollowAndPlace(this, GUI_H_SLIDER, false);
}

void CGUIThumbH::Draw() {
    DrawThumbPicture(this, FRECT{0, 0, 1, 1});
    CText* text = LabelText(this, GUI_H_SLIDER);
    if (!text) return;
    const float th = rect.bottom - rect.top;
    const float w = GetTextWidth(LABEL_FONT, label.c_str(), 1.2f * th);
    const float a = w / 1.5f, cx = (rect.left + rect.right) / 2, top = rect.top;
    DrawLabelBox(this, text, FRECT{cx - a - 2, top - 1.2f * th - 4, cx + a + 2, top}, SColor{0, 0, 0, 0.9f},
                 GUIFrameColor, GUITextColor);
}

// --- vertical ---

CGUISliderV::CGUISliderV(CGameObject* parent, float min, float max, float v)
    : CGUISlider(parent, min, max, v, 0) {
    new CGUIThumbV(this);
}

void CGUISliderV::Draw() {
    const FRECT& r = rect;
    const FRECT track{r.left, r.top, r.left + 0.2f * (r.right - r.left), r.bottom};
    DrawTrack(this, track, std::max(0.01f * (track.bottom - track.top), 1.0f));
}

int CGUISliderV::OnMessage(uint32_t message, const SInputEvent& event, uint16_t) {
    return SliderMessage(this, message, event,
                         Along(float(GUIMousePoint.y), rect.top, rect.bottom - rect.top));
}

CGUIThumbV::CGUIThumbV(CGUISliderV* slider) : CGUIThumb(slider, "SliderVThumb.png", false) {}

void CGUIThumbV::FrameMove() {
    FollowAndPlace(this, GUI_V_SLIDER, true);
}

void CGUIThumbV::Draw() {
    DrawThumbPicture(this, FRECT{1, 0, 0, 1});
    CText* text = LabelText(this, GUI_V_SLIDER);
    if (!text) return;
    const float th = rect.bottom - rect.top, tw = rect.right - rect.left;
    const float cy = (rect.top + rect.bottom) / 2, right = rect.right;
    const float w = GetTextWidth(LABEL_FONT, label.c_str(), 0.66f * tw);
    DrawLabelBox(this, text, FRECT{right + 2, cy - 0.66f * th - 2, right + w + 4, cy + 0.66f * th + 2},
                 SColor{6 / 255.0f, 27 / 255.0f, 48 / 255.0f, 0.9f},
                 SColor{152 / 255.0f, 228 / 255.0f, 1, 0.9f}, SColor{1, 1, 1, 1});
}
