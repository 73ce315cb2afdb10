/*
 * Keeps a short stack of status messages that age by the object's timer and remove themselves.
 * AddDebugText makes a line, the constructor links it and creates the CText that draws it,
 * FrameMove turns its age into m_Alpha, and DrawDebugTexts walks the list from newest to oldest.
 */
#include "engine/core/DebugText.h"

#include <algorithm>
#include <cfloat>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Font.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Text.h"
#include "engine/core/Timer.h"
#include "engine/core/XRef.h"

CDebugText* CDebugText::s_First = nullptr;
CDebugText* CDebugText::s_Last = nullptr;
uint16_t CDebugText::s_Count = 0;

namespace {

using LineList = LinkedList<CDebugText, &CDebugText::m_LinePrev, &CDebugText::m_LineNext>;
constexpr int MAX_LINES = 7;
constexpr float SHOW_SECONDS = 3.0f;
constexpr float FADE_SECONDS = 0.75f;
constexpr int DEBUG_TEXT_FONT = 1;

float LineHeight() {
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    return 0.025f * float(height);
}

}  // namespace

CDebugText::CDebugText(const char* message) : CGameObject(OBJECT_FRAME_MOVE), m_Message(message ? message : "") {
    // The new line is counted but not yet linked, so it cannot pick itself. s_Count falls only in
    // the destructor, after the deferred delete; skipping pending lines makes two additions in one
    // frame mark two different lines.
    if (++s_Count > MAX_LINES) {
        for (CDebugText* line = s_First; line; line = line->m_LineNext) {
            if (line->m_DeletePending) continue;
            line->Delete();
            break;
        }
    }
    LineList::Append(s_First, s_Last, this);
    CText* text = new CText(this, 0, 0, nullptr, m_Message.c_str(), LineHeight(), DEBUG_TEXT_FONT, 0);
    SetXRef(&m_Text, text);
}

CDebugText::~CDebugText() {
    s_Count--;
    LineList::Unlink(s_First, s_Last, this);
    SetXRef(&m_Text, nullptr);
}

void CDebugText::FrameMove() {
    const float now = m_Timer ? m_Timer->GetRunningTime() : m_CreationTime;
    // An age of 3.375 seconds gives 0.375 / 0.75 = 0.5 and so alpha 0.5; at 3.75 seconds alpha
    // reaches 0. Without a timer the age counts as 0 and the line stays opaque.
    const float f = std::clamp((now - m_CreationTime - SHOW_SECONDS) / FADE_SECONDS, 0.0f, 1.0f);
    m_Alpha = 1 - f;
    if (m_Alpha <= FLT_EPSILON && !m_DeletePending) Delete();
}

void CDebugText::OnParentDeleted(CGameObject*) {
    delete this;
}

CDebugText* AddDebugText(const char* message) {
    if (!FindTimer(SIMULATION_TIMER)) return nullptr;
    return new CDebugText(message);
}

void DrawDebugTexts() {
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    const float h = 0.025f * float(height);
    // With a height of 800 a line is 20 pixels high: the newest stands at y 780, the next at 760.
    float y = float(height) - h;
    for (CDebugText* line = CDebugText::s_Last; line; line = line->m_LinePrev) {
        auto* text = static_cast<CText*>(XRefTarget(line->m_Text));
        if (!text) continue;
        const char* message = line->m_Message.c_str();
        const float x = float(width) / 2 - GetTextWidth(DEBUG_TEXT_FONT, message, h) / 2;
        const SColor shadow{1, 0, 0, line->m_Alpha};
        const SColor white{1, 1, 1, line->m_Alpha};
        // One CText serves both draws; the red copy goes first so that the white one lies over it.
        text->Set(&shadow, message, x + 0.05f * h, y + 0.05f * h, h);
        text->Draw(TECHNIQUE_TEXT);
        text->Set(&white, message, x, y, h);
        text->Draw(TECHNIQUE_TEXT);
        y -= h;
    }
}
