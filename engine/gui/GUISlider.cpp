/*
 * Holds the arithmetic of a slider: value and fraction are converted through the distance between
 * the two ends, with the sign chosen by which end is larger, so a range may run in either
 * direction.
 */
#include "engine/gui/GUISlider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SoundBuffer.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIThumb.h"

CGUISlider::CGUISlider(CGameObject* parent, float min, float max, float v, uint32_t id)
    : CGUIBase(0, parent), minimum(min), maximum(max), value(v) {
    m_Id = id;
    CSoundBuffer::Create(SOUND_UNLIMITED, "MenuItemNavigate.wav", this, SLIDER_CHILD_SOUND);
}

CGUISlider::~CGUISlider() = default;

void CGUISlider::OnNavigate() {
    PlayChildSound(this, SLIDER_CHILD_SOUND);
}

void CGUISlider::SetFraction(float f) {
    f = std::clamp(f, 0.0f, 1.0f);
    const float span = std::fabs(maximum - minimum);
    // From 10 to 0, a fraction of 0.25 gives 10 - 0.25 * 10 = 7.5.
    value = minimum < maximum ? minimum + f * span : minimum - f * span;
}

float CGUISlider::GetFraction() const {
    const float span = std::fabs(maximum - minimum);
    if (span == 0) return 0;
    return minimum < maximum ? (value - minimum) / span : (minimum - value) / span;
}

CGUIThumb* CGUISlider::Thumb() {
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetClassFlags() & CLASS_THUMB) return static_cast<CGUIThumb*>(c);
    return nullptr;
}

void CGUISlider::SetValue(float v) {
    // std::clamp needs its low bound first, so the ends of a reversed range are put in order.
    value = std::clamp(v, std::min(minimum, maximum), std::max(minimum, maximum));
}
