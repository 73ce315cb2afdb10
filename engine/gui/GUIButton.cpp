/*
 * Implements clickable buttons and text list rows whose labels and sounds are child objects, found
 * again by type or id when needed. A button arms itself on a press, disarms when the mouse leaves,
 * and on a release while still armed passes its id to the GUI parent; a row needs only the
 * release. Drawing takes colours from the hover state and fits the label to the current rectangle.
 */
#include "engine/gui/GUIButton.h"

#include "engine/core/InputTypes.h"
#include "engine/core/ObjectTypes.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/Text.h"
#include "engine/core/TextureObject.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/GUITextList.h"

namespace {

constexpr float PRESSED_INSET = 0.0175f;
// In pixels. CGUIButton::Draw applies it twice, so the label's area lies 4 pixels inside the outer
// edge.
constexpr float FRAME_INSET = 2.0f;

FRECT Inset(const FRECT& r, float by) {
    return FRECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// A label whose delete is queued no longer counts: a new text gets a new label.
CText* FirstTextChild(CGameObject* object) {
    for (CGameObject* c = object->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == TEXT && !c->m_DeletePending) return static_cast<CText*>(c);
    return nullptr;
}

// Must hold before m_Parent is cast to CGUIBase, since a parent can be any CGameObject.
bool HasGUIParent(const CGameObject* object) {
    return object->m_Parent && (object->m_Parent->GetClassFlags() & CLASS_GUI);
}

}  // namespace

// Silent when the object has no such child, as with a button built without sound names.
void PlayChildSound(CGameObject* object, uint32_t id) {
    if (auto* sound = static_cast<CSoundBuffer*>(CGameObject::FindChild(object, id, SOUND_BUFFER)))
        sound->Play(1.0f, 0.0f, false);
}

// Disabled wins over hovered. The enabled centre has a third of the frame's alpha: 0.9 becomes
// 0.3.
SColor ButtonCentreColor(const CGUIBase* button) {
    if (!(button->guiFlags & GUI_FLAG_ENABLED)) return SColor{0.35f, 0.35f, 0.35f, 1.0f};
    if (HoverObject == button)
        return SColor{GUIFrameColor.r, GUIFrameColor.g, GUIFrameColor.b, GUIFrameColor.a / 3.0f};
    return SColor{0, 0, 0, GUIFrameColor.a / 3.0f};
}

// The inset is a share of each dimension: 200 x 40 loses 3.5 pixels at left and right and 0.7 at
// top and bottom, leaving 193 x 38.6.
FRECT PressedButtonRect(const FRECT& r) {
    float dx = (r.right - r.left) * PRESSED_INSET;
    float dy = (r.bottom - r.top) * PRESSED_INSET;
    return FRECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

CGUIButton::CGUIButton(const char* clickSound, const SColor* color, CGameObject* parent, const char* texture,
                       uint32_t id, const char* label, int fontIndex, const char* navigateSound, int centre)
    : CGUIBase(OBJECT_FRAME_MOVE, parent), font(fontIndex), centred(centre) {
    // Set before SetText, which reads labelColor for a new label.
    if (color) labelColor = *color;
    m_Id = id;
    if (clickSound) CSoundBuffer::Create(SOUND_UNLIMITED, clickSound, this, GUI_CHILD_CLICK_SOUND);
    if (navigateSound) CSoundBuffer::Create(SOUND_UNLIMITED, navigateSound, this, GUI_CHILD_NAVIGATE_SOUND);
    if (label) SetText(this, label);
    if (texture) new CTextureObject(texture, this, "GUITextures\\", 0);
}

CGUIButton::~CGUIButton() = default;

void CGUIButton::SetText(CGameObject* object, const char* text) {
    CText* label = FirstTextChild(object);
    if (!text) {
        if (label) label->Delete();
        return;
    }
    if (label) {
        label->SetString(text);
        return;
    }
    SColor color{1, 1, 1, 1};
    int fontIndex = 0;
    // Only these objects have a labelColor and font to read; any other gets white and font 0.
    if (object->GetObjectType() == GUI_BUTTON || (object->GetClassFlags() & CLASS_BUTTON)) {
        auto* button = static_cast<CGUIButton*>(object);
        color = button->labelColor;
        fontIndex = button->font;
    }
    new CText(object, 0, 0, &color, text, 0, fontIndex, GUI_CHILD_LABEL);
}

void CGUIButton::FrameMove() {
    // Once the mouse has left, coming back with the button still held does not arm it again; that
    // takes a new press.
    if (HoverObject != this) buttonState &= ~BUTTON_PRESSED;
}

int CGUIButton::OnMessage(uint32_t message, const SInputEvent& event, uint16_t) {
    if (event.kind == INPUT_KIND_DOWN) {
        if (guiFlags & GUI_FLAG_ENABLED) buttonState |= BUTTON_PRESSED;
        return 1;
    }
    if (event.kind != INPUT_KIND_UP) return 1;
    if ((buttonState & BUTTON_PRESSED) && message == GUI_MSG_BUTTON && HasGUIParent(this)) {
        // Flipped before the call, so the parent's handler sees the new state. The handler must
        // not delete this button on the spot, because the lines after the call still use it.
        if (buttonState & BUTTON_TOGGLES) buttonState ^= BUTTON_CHECKED;
        static_cast<CGUIBase*>(m_Parent)->OnMessage(GUI_MSG_BUTTON, event, static_cast<uint16_t>(m_Id));
        PlayChildSound(this, GUI_CHILD_CLICK_SOUND);
    }
    buttonState &= ~BUTTON_PRESSED;
    return 1;
}

void CGUIButton::OnNavigate() {
    PlayChildSound(this, GUI_CHILD_NAVIGATE_SOUND);
}

void CGUIButton::Draw() {
    FRECT outer = (buttonState & (BUTTON_CHECKED | BUTTON_PRESSED)) ? PressedButtonRect(rect) : rect;
    FRECT inner = Inset(outer, FRAME_INSET);
    DrawCaptionBox(outer, inner, ButtonCentreColor(this), GUIFrameColor, this, technique);
    if (CText* label = FirstTextChild(this)) {
        int textTechnique = technique == TECHNIQUE_DEFAULT_WITH_FADE ? TECHNIQUE_TEXT_WITH_FADE : TECHNIQUE_TEXT;
        CText::FitToRect(font, label->m_String.c_str(), label, centred, &labelColor, Inset(inner, FRAME_INSET),
                         textTechnique);
    }
}

CGUIText::CGUIText(CGameObject* parent, const char* string, float textHeight)
    : CGUIBase(0, parent), text(string ? string : ""), height(textHeight) {
    SColor color = GUIFrameColor;
    new CText(this, 0, 0, &color, text.c_str(), height, font, GUI_CHILD_LABEL);
    CSoundBuffer::Create(SOUND_UNLIMITED, "MenuItem.wav", this, GUI_CHILD_CLICK_SOUND);
    CSoundBuffer::Create(SOUND_UNLIMITED, "MenuItemNavigate.wav", this, GUI_CHILD_NAVIGATE_SOUND);
}

CGUIText::~CGUIText() = default;

int CGUIText::OnMessage(uint32_t message, const SInputEvent& event, uint16_t) {
    // No press is recorded, so a release is enough wherever the press was. The parent is told
    // last, and nothing of this object is touched after its handler.
    if (HasGUIParent(this) && event.kind == INPUT_KIND_UP && message == GUI_MSG_BUTTON) {
        PlayChildSound(this, GUI_CHILD_CLICK_SOUND);
        static_cast<CGUIBase*>(m_Parent)->OnMessage(GUI_MSG_LIST_ITEM, event, static_cast<uint16_t>(m_Id));
    }
    return 1;
}

void CGUIText::OnNavigate() {
    PlayChildSound(this, GUI_CHILD_NAVIGATE_SOUND);
}

void CGUIText::Draw() {
    if (!m_Parent || m_Parent->GetObjectType() != GUI_TEXT_LIST || !IsGUITextListOpen(m_Parent)) return;
    // All zeros mean no clipping to HitTest as well, so after this the row is hit by its rectangle
    // alone.
    clipRect = FRECT{0, 0, 0, 0};
    EndGUIClip();
    SColor color = HoverObject == this ? SColor{1, 1, 1, 1} : GUITextColor;
    if (CText* label = FirstTextChild(this))
        CText::FitToRect(font, label->m_String.c_str(), label, 0, &color, rect, technique);
}

// A later CGUIButton::SetText on the same parent finds this child by its type and gives it the new
// string instead of making another label.
CText* CreateWhiteText(CGameObject* parent, const char* text) {
    SColor white{1, 1, 1, 1};
    return new CText(parent, 0, 0, &white, text, 0, 1, GUI_CHILD_LABEL);
}
