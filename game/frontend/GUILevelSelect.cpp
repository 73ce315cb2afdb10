/*
 * Lets the player choose a practice level and passes it on through the global PracticeStartLevel.
 * The constructor builds the controls once and leaves them hidden; FrameMove and Draw place
 * everything inside rect, which has to be set from outside. OnMessage leads to Ok, which stores
 * the level and starts the fades while the dialog stays up, or to Cancel, which returns to the
 * menu's items.
 */
#include "game/frontend/GUILevelSelect.h"

#include <cstdio>

#include "engine/core/Effect.h"
#include "engine/core/Text.h"
#include "engine/core/Tool.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/frontend/GUISliders.h"
#include "game/frontend/MusicManager.h"
#include "game/play/GameSettings.h"
#include "game/play/Tuning.h"

CGUILevelSelect* LevelSelect = nullptr;

namespace {

constexpr int FONT = 2;
constexpr float FADE_RATE = 2.0f;

// Maps fractions of r to pixels. For r from (100, 200) to (300, 300), the slider's 0.1, 0.3, 0.9,
// 0.6 give (120, 230) to (280, 260).
FRECT Fractions(const FRECT& r, float x0, float y0, float x1, float y1) {
    const float W = r.right - r.left, H = r.bottom - r.top;
    return FRECT{r.left + x0 * W, r.top + y0 * H, r.left + x1 * W, r.top + y1 * H};
}

}  // namespace

FRECT LevelSelectRect(float W, float H) {
    // Only the height sets the size, so a wider back buffer moves the dialog without stretching
    // it. For 1600 x 1000 it is 350 wide and runs from 785 to 1135.
    const float w = 0.35f * H, h = w / 1.5f;
    return FRECT{0.6f * W - w / 2, 0.6f * H - h / 2, 0.6f * W + w / 2, 0.6f * H + h / 2};
}

SLevelSelectLayout LevelSelectLayout(const FRECT& r) {
    return SLevelSelectLayout{Fractions(r, 0.1f, 0.3f, 0.9f, 0.6f), Fractions(r, 0.15f, 0.7f, 0.45f, 0.9f),
                              Fractions(r, 0.55f, 0.7f, 0.85f, 0.9f)};
}

void ShowLevelSelect(CGameObject* parent) {
    if (LevelSelect)
        LevelSelect->SetActive(true);
    else
        new CGUILevelSelect(parent);
}

CGUILevelSelect::CGUILevelSelect(CGameObject* parent) : CGUIBase(OBJECT_FRAME_MOVE, parent) {
    LevelSelect = this;
    // The range ends one below MaxLevel: a MaxLevel of 20 offers the levels 1 to 19.
    auto* slider = new CGUISliderH(this, 1.0f, float(Tuning.Rules.MaxLevel - 1), float(PracticeStartLevel),
                                   LEVEL_SELECT_ID_SLIDER);
    slider->SetValue(float(PracticeStartLevel));  // a stored level outside the range shows clamped
    new CText(this, 0, 0, &GUITextColor, "Select Level", 1, FONT, 0);
    const SColor label = GUITextColor;
    auto* ok = new CGUIButton("ButtonClick.wav", &label, this, "Button.png", LEVEL_SELECT_ID_OK, "OK", FONT,
                              "MenuItemNavigate.wav", 1);
    auto* cancel = new CGUIButton("ButtonClick.wav", &label, this, "Button.png", LEVEL_SELECT_ID_CANCEL, "Cancel",
                                  FONT, "MenuItemNavigate.wav", 1);
    SetDefaultJoystickSelection(ok);
    HoverObject = ok;
    // The dialog itself leads to OK in each direction. Left and right keep the slider selected, up
    // and down change between slider and buttons, and left and right swap the two buttons.
    SetJoystickTable(this, ok, ok, ok, ok);
    SetJoystickTable(slider, ok, ok, slider, slider);
    SetJoystickTable(ok, slider, slider, cancel, cancel);
    SetJoystickTable(cancel, slider, slider, ok, ok);
    CreateTool(SToolRequest{TOOL_LEVEL_SELECT, this});
    SetActive(false);
}

CGUILevelSelect::~CGUILevelSelect() {
    if (LevelSelect == this) LevelSelect = nullptr;
}

CGUISliderH* CGUILevelSelect::Slider() {
    return static_cast<CGUISliderH*>(FindChild(this, LEVEL_SELECT_ID_SLIDER, GUI_H_SLIDER));
}

void CGUILevelSelect::SetActive(bool active) {
    CGUIBase::SetActive(active);
    if (!active) return;
    // Other screens set the same shared selection and hover, so they are claimed again at each
    // showing.
    auto* ok = static_cast<CGUIBase*>(FindChild(this, LEVEL_SELECT_ID_OK, GUI_BUTTON));
    SetDefaultJoystickSelection(ok);
    HoverObject = ok;
}

void CGUILevelSelect::FrameMove() {
    const SLevelSelectLayout layout = LevelSelectLayout(rect);
    if (CGUISliderH* slider = Slider()) {
        slider->SetLayoutRect(layout.slider);
        if (CGUIThumb* thumb = slider->Thumb()) {
            char text[32];
            // The label cuts the fraction off just as Ok does, so the level shown is the level
            // stored: 7.9 reads 7 and starts at 7.
            std::snprintf(text, sizeof text, "%d", int(slider->value));
            thumb->label = text;
        }
    }
    if (auto* ok = static_cast<CGUIBase*>(FindChild(this, LEVEL_SELECT_ID_OK, GUI_BUTTON))) ok->SetLayoutRect(layout.ok);
    if (auto* cancel = static_cast<CGUIBase*>(FindChild(this, LEVEL_SELECT_ID_CANCEL, GUI_BUTTON)))
        cancel->SetLayoutRect(layout.cancel);
}

void CGUILevelSelect::Draw() {
    DrawCaptionBox(rect, rect.Inset(3), SColor{0, 0, 0, 1}, GUIFrameColor, this, TECHNIQUE_DEFAULT_WITH_FADE);
    if (auto* text = static_cast<CText*>(FindChild(this, 0, TEXT)))
        CText::FitToRect(FONT, "Select Level", text, 1, &GUITextColor, Fractions(rect, 0.15f, 0.1f, 0.85f, 0.3f),
                         TECHNIQUE_TEXT_WITH_FADE);
}

int CGUILevelSelect::OnMessage(uint32_t, const SInputEvent&, uint16_t controlId) {
    if (controlId == LEVEL_SELECT_ID_OK)
        Ok();
    else if (controlId == LEVEL_SELECT_ID_CANCEL)
        Cancel();
    return 1;
}

void CGUILevelSelect::Ok() {
    if (CGUISliderH* slider = Slider()) PracticeStartLevel = int32_t(slider->value);
    SetFade(0, FADE_RATE);
    // The music uses the screen's rate, so that both fade at the same pace.
    CMusicManager::SetTrackTarget(MUSIC_MENU, 0, FADE_RATE);
}

void CGUILevelSelect::Cancel() {
    SetActive(false);
    CGUIMainMenu::Show(true);
}
