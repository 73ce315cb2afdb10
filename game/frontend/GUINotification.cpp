/*
 * Runs a single pop-up through a cycle of idle, fading in, holding and fading out. Show starts the
 * cycle only from idle, setting the text, sound and start time; FrameMove then moves the state on,
 * derives the alpha from the time spent in the current state and lays out the box. Draw applies
 * that alpha to both picture and text. The object is kept between uses and is merely hidden when
 * the cycle ends.
 */
#include "game/frontend/GUINotification.h"

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Log.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/Text.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIRoot.h"

CGUINotification* Notification = nullptr;

namespace {

constexpr int FONT = 2;
constexpr uint32_t SOUND_ID = 1, SPRITE_ID = 2;
constexpr float FADE_IN_RATE = 2, HOLD_SECONDS = 3;

template <class T>
T* Child(CGameObject* owner, uint32_t id, uint32_t type) {
    return static_cast<T*>(CGameObject::FindChild(owner, id, type));
}

}  // namespace

void CGUINotification::Create() {
    if (Notification) {
        LogMessage("CGUINotification::Create() Error", LOG_ERROR);
        return;
    }
    new CGUINotification();
}

CGUINotification::CGUINotification() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    Notification = this;
    const SColor white{1, 1, 1, 1};
    new CText(this, 0, 0, &white, nullptr, 0, FONT, 0);
    CSoundBuffer::Create(SOUND_UNLIMITED, "Notification.wav", this, SOUND_ID);
    CSpriteSequencer::Create(SPRITE_ID, this, "Notification.spr", 1.0f, 1);
    SetActive(false);
}

CGUINotification::~CGUINotification() {
    if (Notification == this) Notification = nullptr;
}

// Without a timer the clock stands at 0, so no time ever passes for the fade.
float CGUINotification::Now() const { return m_Timer ? m_Timer->GetRunningTime() : 0; }

void CGUINotification::Show(const char* text) {
    CGUINotification* pop = Notification;
    if (!pop || pop->m_State != NOTIFICATION_IDLE) return;
    pop->m_State = NOTIFICATION_FADING_IN;
    // The start time is taken from the same clock that FrameMove reads, so elapsed begins near 0.
    pop->m_StateStart = pop->Now();
    pop->m_Alpha = 0;
    if (auto* line = Child<CText>(pop, 0, TEXT)) line->SetString(text);
    if (auto* sound = Child<CSoundBuffer>(pop, SOUND_ID, SOUND_BUFFER)) sound->Play(1.0f, 0.0f, false);
    pop->SetActive(true);
}

// Each change of state restarts the clock at t, so elapsed counts from the start of the current
// state. While fading in, 0.25 seconds give alpha 0.5 and 0.5 seconds give 1; while fading out,
// 0.25 seconds leave 0.75.
void CGUINotification::FrameMove() {
    const float t = Now(), elapsed = t - m_StateStart;
    switch (m_State) {
        case NOTIFICATION_FADING_IN:
            m_Alpha = std::min(FADE_IN_RATE * elapsed, 1.0f);
            if (m_Alpha >= 1) {
                m_StateStart = t;
                m_State = NOTIFICATION_HOLDING;
            }
            break;
        case NOTIFICATION_HOLDING:
            if (elapsed >= HOLD_SECONDS) {
                m_StateStart = t;
                m_State = NOTIFICATION_FADING_OUT;
            }
            break;
        case NOTIFICATION_FADING_OUT:
            m_Alpha = 1 - std::min(elapsed, 1.0f);
            if (m_Alpha <= 0) {
                m_StateStart = t;
                m_State = NOTIFICATION_IDLE;
                SetActive(false);
                // The pop-up is now hidden, so the layout is skipped.
                return;
            }
            break;
        default:
            break;
    }
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    // At a height of 1000, f is 45 and g is 4.5. With a sprite aspect of 4 the box runs from (4.5,
    // 4.5) to (184.5, 49.5) and the text from (13.5, 13.5) to (175.5, 40.5), which is 2g inside
    // the box on each side. Without a sprite the aspect is 0 and the box has no width.
    const float f = 0.045f * float(height), g = 0.1f * f;
    auto* sprite = Child<CSpriteSequencer>(this, SPRITE_ID, SPRITE_SEQUENCER);
    const float aspect = sprite ? sprite->GetFrameAspect() : 0;
    m_Box = FRECT{g, g, g + f * aspect, g + f};
    m_TextRect = FRECT{3 * g, 3 * g, m_Box.right - 2 * g, m_Box.bottom - 2 * g};
}

void CGUINotification::Draw() {
    const SColor tint{1, 1, 1, m_Alpha};
    if (auto* sprite = Child<CSpriteSequencer>(this, SPRITE_ID, SPRITE_SEQUENCER)) {
        CTextureContainer* texture = sprite->m_Definition ? sprite->m_Definition->m_Texture : nullptr;
        DrawQuad(m_Box, sprite->GetFrameUV(), texture, tint, TECHNIQUE_DEFAULT_WITH_FADE);
    }
    if (auto* line = Child<CText>(this, 0, TEXT))
        CText::FitToRect(FONT, line->m_String.c_str(), line, 1, &tint, m_TextRect, TECHNIQUE_TEXT_WITH_FADE);
}

void ShowNotification(const std::string& text) { CGUINotification::Show(text.c_str()); }
