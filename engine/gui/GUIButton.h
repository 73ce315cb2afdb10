#pragma once
// CGUIButton: the framed, labelled, clickable control. A primary press presses
// it, the release on it reports GUI_MSG_BUTTON with its control id to its GUI
// parent and plays its click sound; with BUTTON_TOGGLES a click first flips the
// checked bit. Moving off a pressed button cancels the click.
// CGUIText: a drop-down list item; a click reports GUI_MSG_LIST_ITEM with its
// index (control id) to the list. Main thread only.

#include <cstdint>
#include <string>

#include "engine/core/CoreTypes.h"
#include "engine/core/Effect.h"
#include "engine/gui/GUIBase.h"

class CText;

// CGUIButton::buttonState.
enum : uint32_t {
    BUTTON_CHECKED = 0x1,
    BUTTON_PRESSED = 0x2,
    BUTTON_TOGGLES = 0x4,  // a click flips BUTTON_CHECKED
};

// Child ids of a widget's sounds and label.
enum : uint32_t { GUI_CHILD_LABEL = 0, GUI_CHILD_CLICK_SOUND = 1, GUI_CHILD_NAVIGATE_SOUND = 2 };

class CGUIButton : public CGUIBase {
public:
    // Every argument but parent and id may be null. The texture, when given, is
    // loaded from "GUITextures\" and kept as a child for derived buttons to draw.
    CGUIButton(const char* clickSound, const SColor* labelColor, CGameObject* parent, const char* texture,
               uint32_t id, const char* label, int font, const char* navigateSound, int centred);
    ~CGUIButton() override;
    void FrameMove() override;
    uint32_t GetClassFlags() override { return CLASS_GUI | CLASS_BUTTON; }
    uint32_t GetObjectType() override { return GUI_BUTTON; }
    void Draw() override;
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;
    void OnNavigate() override;

    // Sets the label of any object that keeps it as a CText child: a text
    // replaces the string or creates the child (in the button's colour and font
    // when the object is a button); null deletes the first CText child.
    static void SetText(CGameObject* object, const char* text);

    uint32_t buttonState = 0;
    int font = 0;
    SColor labelColor{1, 1, 1, 1};
    int centred = 1;
    uint32_t technique = TECHNIQUE_DEFAULT_WITH_FADE;
};

class CGUIText : public CGUIBase {
public:
    CGUIText(CGameObject* parent, const char* text, float height);
    ~CGUIText() override;
    uint32_t GetObjectType() override { return GUI_TEXT; }
    void Draw() override;
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;
    void OnNavigate() override;

    std::string text;
    float height = 0;
    int font = 2;
    uint32_t technique = TECHNIQUE_TEXT_WITH_FADE;
};

// A white label (font 1, id 0) at (0, 0) under parent.
CText* CreateWhiteText(CGameObject* parent, const char* text);

// Plays the object's sound child with that id at full volume, when it has one.
void PlayChildSound(CGameObject* object, uint32_t id);
// The centre colour of a button's frame: grey when disabled, the frame colour at
// a third of its alpha under the hover, else black at that alpha.
SColor ButtonCentreColor(const CGUIBase* button);
// The rectangle a pressed or checked button draws in: 1.75 % of the width and
// height in from each side.
FRECT PressedButtonRect(const FRECT& rect);
