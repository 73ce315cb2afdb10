/*
 * Draws a line of menu text that grows while it is the hover object, and turns a finished press
 * into a message for its parent. FrameMove sets the scale and layer, and drops a remembered mouse
 * press once the hover has moved elsewhere; Draw reads the scale for the text height. OnMessage
 * pairs a press with its release, sends the parent this item's id and then plays the click sound.
 */
#include "game/frontend/GUIMenuItem.h"

#include <algorithm>

#include "engine/core/Font.h"
#include "engine/core/InputTypes.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/Text.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIRoot.h"

namespace {

// Growing from 1 to 1.25 takes 0.25 / 4, about 0.06 seconds; shrinking back takes 0.25 / 1.5,
// about 0.17.
constexpr float GROW_RATE = 4.0f;    // scale per second while selected
constexpr float SHRINK_RATE = 1.5f;  // and after
constexpr uint16_t SELECTED_LAYER = 2, ITEM_LAYER = 1;

CText* FirstText(CGameObject* object) {
    for (CGameObject* c = object->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == TEXT) return static_cast<CText*>(c);
    return nullptr;
}

}  // namespace

CGUIMenuItem::CGUIMenuItem(CGameObject* parent, const char* text, uint32_t id, uint32_t technique)
    : CGUIBase(OBJECT_FRAME_MOVE, parent), textTechnique(technique), color(GUITextColor) {
    m_Timer = FindTimer(MENU_ITEM_TIMER);
    m_CreationTime = m_Timer ? m_Timer->GetRunningTime() : 0.0f;
    m_Id = id;
    CSoundBuffer::Create(SOUND_UNLIMITED, "MenuItem.wav", this, GUI_CHILD_CLICK_SOUND);
    CSoundBuffer::Create(SOUND_UNLIMITED, "MenuItemNavigate.wav", this, GUI_CHILD_NAVIGATE_SOUND);
    new CText(this, 0, 0, &color, text, 0, font, GUI_CHILD_LABEL);
}

CGUIMenuItem::~CGUIMenuItem() = default;

void CGUIMenuItem::FrameMove() {
    // Stands before the enabled test so that a disabled item forgets its press too.
    if (HoverObject != this) m_Pressed = false;
    if (!(guiFlags & GUI_FLAG_ENABLED)) return;
    const float d = m_Timer ? m_Timer->GetFrameDelta() : 0.0f;
    if (HoverObject == this) {
        layer = SELECTED_LAYER;
        scale = std::min(scale + GROW_RATE * d, MAX_SCALE);
    } else {
        layer = ITEM_LAYER;
        scale = std::max(scale - SHRINK_RATE * d, 1.0f);
    }
}

void CGUIMenuItem::Draw() {
    CText* text = FirstText(this);
    if (!text) return;
    const FRECT& r = rect;
    const float h = (r.bottom - r.top) * scale;
    const float cy = (r.top + r.bottom) / 2;
    // A copy, because the child's own string is replaced by the Set call below.
    const std::string string = text->m_String;
    const float w = GetTextWidth(font, string.c_str(), h);
    SColor c = color;
    if (!(guiFlags & GUI_FLAG_ENABLED)) c = SColor{c.r / 2, c.g / 2, c.b / 2, c.a};
    text->Set(&c, string.c_str(), (r.left + r.right) / 2 - w / 2, cy - h / 2, h);
    text->Draw(static_cast<int>(textTechnique));
}

int CGUIMenuItem::OnMessage(uint32_t message, const SInputEvent& event, uint16_t) {
    if (message != GUI_MSG_BUTTON || !(guiFlags & GUI_FLAG_ENABLED)) return 1;
    // A press from a key or the pad stores false; its release does not need the flag.
    if (event.kind == INPUT_KIND_DOWN) m_Pressed = IsMouseInputEvent(event);
    if (event.kind != INPUT_KIND_UP) return 1;
    const bool pressed = m_Pressed;
    // Cleared before the parent is told, so one mouse press gives at most one report.
    m_Pressed = false;
    if (IsMouseInputEvent(event) && !pressed) return 1;
    if (!m_Parent || !(m_Parent->GetClassFlags() & CLASS_GUI)) return 1;
    static_cast<CGUIBase*>(m_Parent)->OnMessage(GUI_MSG_BUTTON, event, static_cast<uint16_t>(m_Id));
    PlayChildSound(this, GUI_CHILD_CLICK_SOUND);
    return 1;
}

void CGUIMenuItem::OnNavigate() {
    PlayChildSound(this, GUI_CHILD_NAVIGATE_SOUND);
}
