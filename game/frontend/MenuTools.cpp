/*
 * Turns key, pad and stick input into actions on the menu screens. Each tool is a child of its
 * screen, and its HandleAction checks the parent's type first, which is what lets the code after
 * it cast m_Parent. HoverObject is the shared focus: a slider counts as taken while its thumb is
 * the hover object. For a taken slider HandleAction only sets the target of a ramp, and FrameMove
 * turns the ramp's value into movement frame by frame.
 */
#include "game/frontend/MenuTools.h"

#include <cfloat>
#include <cmath>

#include "engine/core/Ramp.h"
#include "engine/core/Timer.h"
#include "engine/core/UserControls.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/GUITextList.h"
#include "game/frontend/GUILevelSelect.h"
#include "game/frontend/GUICredits.h"
#include "game/frontend/GUIGameManual.h"
#include "game/frontend/GUIOptions.h"
#include "game/frontend/GUIPaused.h"
#include "game/frontend/GUIProfile.h"
#include "game/frontend/GUISliders.h"
#include "game/frontend/ScreenTools.h"
#include "platform/VirtualKeys.h"

namespace {

constexpr int32_t RELEASE = INPUT_FLAG_RELEASE;
constexpr int32_t ANY = 0;
constexpr float STICK_THRESHOLD = 0.9f;
constexpr float RAMP_RATE_PER_RANGE = 3.0f;

// The slider whose thumb of that type is HoverObject, when the slider is of
// the other type.
CGUISlider* SliderOfHoveredThumb(uint32_t thumbType, uint32_t sliderType) {
    if (!HoverObject || HoverObject->GetObjectType() != thumbType) return nullptr;
    CGameObject* slider = HoverObject->m_Parent;
    return slider && slider->GetObjectType() == sliderType ? static_cast<CGUISlider*>(slider) : nullptr;
}

void MoveSlider(CGUISlider* slider, float amount, bool followStick) {
    if (!slider) return;
    // A slider may run backwards. With minimum 100 and maximum 0, an amount of +5 becomes -5, so
    // pushing towards "more" still moves the value towards maximum.
    if (followStick && slider->maximum < slider->minimum) amount = -amount;
    slider->SetValue(slider->value + amount);
}

}  // namespace

// The absolute value gives a reversed slider the same width as a normal one: 100 to 0 is 100 wide.
// Null counts as 0.
float SliderRangeWidth(const CGUISlider* slider) { return slider ? std::fabs(slider->maximum - slider->minimum) : 0; }

CGUISliderH* GetFocusedSlider() {
    return static_cast<CGUISliderH*>(SliderOfHoveredThumb(GUI_H_THUMB, GUI_H_SLIDER));
}

CGUISliderV* GetFocusedVSlider() {
    return static_cast<CGUISliderV*>(SliderOfHoveredThumb(GUI_V_THUMB, GUI_V_SLIDER));
}

void AdjustFocusedSlider(float amount) { MoveSlider(GetFocusedSlider(), amount, false); }

void AdjustOptionsSlider(float amount) {
    CGUISliderH* slider = GetFocusedSlider();
    // Without a taken slider nothing is applied either, so ApplySliders follows only an actual
    // adjustment.
    if (!slider) return;
    MoveSlider(slider, amount, true);
    if (OptionsScreen) OptionsScreen->ApplySliders();
}

void AdjustProfileSlider(float amount) { MoveSlider(GetFocusedVSlider(), amount, true); }

// --- the pause menu ---

CToolPaused::CToolPaused(CGameObject* owner) {
    if (owner) AddToChildChain(this, owner);
    AddBinding(MENU_ACTION_PAUSE, VK_ESCAPE, RELEASE);
    AddBinding(MENU_ACTION_PAUSE, KeyMap[KEY_FPS_START_PAD], RELEASE);
    AddBinding(MENU_ACTION_PAUSE, KeyMap[KEY_FPS_ACTION_PAD], RELEASE);
    AddBinding(SCREEN_ACTION_ACTIVATE, KeyMap[KEY_FPS_PRIMARY_FIRE_PAD], RELEASE);
    AddBinding(SCREEN_ACTION_UP, JOY_AXIS_Y, ANY);
    AddBinding(SCREEN_ACTION_DOWN, JOY_AXIS_Y, ANY);
    AddBinding(SCREEN_ACTION_DPAD, JOY_HAT_0, ANY);
}

int CToolPaused::HandleAction(int32_t action, const SInputEvent& event) {
    // A tool without a parent, or under another kind of screen, leaves the event to others.
    if (!m_Parent || m_Parent->GetObjectType() != GUI_PAUSED) return 0;
    switch (action) {
        case MENU_ACTION_PAUSE:
            CGUIPaused::Toggle();
            return 1;
        case SCREEN_ACTION_ACTIVATE:
            ClickHoverObject(event);
            return 1;
        case SCREEN_ACTION_UP:
        case SCREEN_ACTION_DOWN:
        case SCREEN_ACTION_DPAD:
            return HandleScreenMove(this, action, event);
        default:
            return 0;
    }
}

// --- the tools with a slider ramp ---

CToolMenuSlider::CToolMenuSlider(CGameObject* owner, uint32_t ownerType, bool vertical)
    : m_OwnerType(ownerType), m_Vertical(vertical) {
    if (owner) AddToChildChain(this, owner);
    AddScreenNavigationBindings(this);
    auto* ramp = new CRampTarget(0, this);
    // The limits leave the ramp unbounded because slider ranges differ; SetRampFromAxis and
    // SetRampFromHat fit rate and target to the slider in use.
    ramp->Setup(-FLT_MAX, FLT_MAX, 1.0f, 0);
}

CRampTarget* CToolMenuSlider::Ramp() { return static_cast<CRampTarget*>(FindChild(this, 0, RAMP_TARGET)); }

void CToolMenuSlider::FrameMove() {
    CTool::FrameMove();
    CRampTarget* ramp = Ramp();
    if (!ramp || !m_Timer) return;
    // The ramp's value is a speed in slider units per second: at 100, a frame of 0.02 s moves the
    // slider by 2. A zero amount is skipped, so a resting ramp does not touch the slider.
    const float amount = m_Timer->GetFrameDelta() * ramp->GetValue();
    if (amount != 0) Adjust(amount);
}

// On an enabled slider the pad takes hold of its thumb, while the mouse just has its hover looked
// up again. A thumb already held stays as it is. Anything else, a disabled slider included, goes
// to PressFocusedControl.
void CToolMenuSlider::Choose() {
    if (!HoverObject) return;
    const uint32_t type = HoverObject->GetObjectType();
    const uint32_t sliderType = m_Vertical ? GUI_V_SLIDER : GUI_H_SLIDER;
    const uint32_t thumbType = m_Vertical ? GUI_V_THUMB : GUI_H_THUMB;
    if (type == sliderType && (HoverObject->guiFlags & GUI_FLAG_ENABLED)) {
        if (JoystickInUse) {
            if (CGUIThumb* thumb = static_cast<CGUISlider*>(HoverObject)->Thumb()) HoverObject = thumb;
        } else {
            RefreshMouseOver();
        }
        return;
    }
    if (type == thumbType) return;
    PressFocusedControl();
}

// With the pad, focus returns from the thumb to its slider; with the mouse it goes to whatever
// lies under the pointer. True means the back action is used up and the screen stays open.
bool CToolMenuSlider::LetGoOfThumb(uint32_t thumbType) {
    if (!HoverObject || HoverObject->GetObjectType() != thumbType) return false;
    if (JoystickInUse && HoverObject->m_Parent && (HoverObject->m_Parent->GetClassFlags() & CLASS_GUI))
        HoverObject = static_cast<CGUIBase*>(HoverObject->m_Parent);
    else
        RefreshMouseOver();
    return true;
}

// A hovered text entry is taken as the sign of an open list. The object is cast without a type
// check, so the caller must pass a text list or null.
bool CToolMenuSlider::CloseOpenList(CGameObject* object) {
    if (!HoverObject || HoverObject->GetObjectType() != GUI_TEXT || !object) return false;
    auto* list = static_cast<CGUITextList*>(object);
    list->open = 0;
    if (JoystickInUse && list->Button())
        HoverObject = list->Button();
    else
        RefreshMouseOver();
    return true;
}

void CToolMenuSlider::SetRampFromAxis(float axis) {
    CGUISlider* slider = TakenSlider();
    CRampTarget* ramp = Ramp();
    if (!slider || !ramp) return;
    const float r = SliderRangeWidth(slider);
    ramp->m_Rate = RAMP_RATE_PER_RANGE * r;
    // On a range of 0 to 100, an axis at 0.95 aims for a speed of 100 and one at -0.95 for -100.
    // From -0.9 to 0.9, both included, the target is 0 and the slider comes to rest.
    ramp->SetTarget(axis < -STICK_THRESHOLD ? -r : axis > STICK_THRESHOLD ? r : 0.0f, 0);
}

void CToolMenuSlider::SetRampFromHat(int hat) {
    CGUISlider* slider = TakenSlider();
    CRampTarget* ramp = Ramp();
    if (!slider || !ramp) return;
    const float r = SliderRangeWidth(slider);
    ramp->m_Rate = RAMP_RATE_PER_RANGE * r;
    // Hat angles are hundredths of a degree clockwise from up: right (9000) raises a horizontal
    // slider and down (18000) a vertical one. A centred hat, -1, stops the ramp; other angles,
    // such as the diagonal 4500, leave its target unchanged.
    const int more = m_Vertical ? 18000 : 9000, less = m_Vertical ? 0 : 27000;
    if (hat == more)
        ramp->SetTarget(r, 0);
    else if (hat == less)
        ramp->SetTarget(-r, 0);
    else if (hat == -1)
        ramp->SetTarget(0, 0);
}

int CToolMenuSlider::HandleAction(int32_t action, const SInputEvent& event) {
    if (!m_Parent || m_Parent->GetObjectType() != m_OwnerType) return 0;
    switch (action) {
        case SCREEN_ACTION_ACTIVATE:
            Choose();
            return 1;
        case SCREEN_ACTION_BACK:
            Back();
            return 1;
        case SCREEN_ACTION_DPAD:
            // The move goes first, so the ramp is set for the slider that is in focus afterwards.
            HandleScreenMove(this, action, event);
            SetRampFromHat(event.hatValue);
            return 1;
        case SCREEN_ACTION_LEFT:
        case SCREEN_ACTION_RIGHT:
        case SCREEN_ACTION_UP:
        case SCREEN_ACTION_DOWN: {
            HandleScreenMove(this, action, event);
            const bool vertical = action == SCREEN_ACTION_UP || action == SCREEN_ACTION_DOWN;
            // Only the stick axis along the slider drives it: a horizontal slider ignores up and
            // down, which then serve navigation alone.
            if (event.kind == INPUT_KIND_AXIS && vertical == m_Vertical) SetRampFromAxis(event.axisValue);
            return 1;
        }
        default:
            return 0;
    }
}

CToolOptions::CToolOptions(CGameObject* owner) : CToolMenuSlider(owner, GUI_OPTIONS, false) {}
CGUISlider* CToolOptions::TakenSlider() const { return GetFocusedSlider(); }
void CToolOptions::Back() {
    auto* options = static_cast<CGUIOptions*>(m_Parent);
    // One press undoes one level. The short circuit stops at a released thumb, then at a closed
    // list, and only when there was neither does the screen itself cancel.
    if (LetGoOfThumb(GUI_H_THUMB) || CloseOpenList(options->ResolutionList())) return;
    options->Cancel();
}

CToolLevelSelect::CToolLevelSelect(CGameObject* owner) : CToolMenuSlider(owner, GUI_LEVEL_SELECT, false) {}
CGUISlider* CToolLevelSelect::TakenSlider() const { return GetFocusedSlider(); }
void CToolLevelSelect::Back() {
    if (LetGoOfThumb(GUI_H_THUMB)) return;
    static_cast<CGUILevelSelect*>(m_Parent)->Cancel();
}

CToolProfile::CToolProfile(CGameObject* owner) : CToolMenuSlider(owner, GUI_PROFILE, true) {}
CGUISlider* CToolProfile::TakenSlider() const { return GetFocusedVSlider(); }
void CToolProfile::Back() {
    auto* profile = static_cast<CGUIProfile*>(m_Parent);
    // The same order as in the options: thumb, then open list, then the screen, here with the
    // vertical thumb.
    if (LetGoOfThumb(GUI_V_THUMB) || CloseOpenList(profile->Tabs())) return;
    profile->Close();
}

// --- the manual and the credits ---

CToolGameManual::CToolGameManual(CGameObject* owner) : CToolScreenNavigation(owner, GUI_GAME_MANUAL) {}
void CToolGameManual::Back(CGUIBase* owner) { CloseAndShowMenu(owner); }

CToolCredits::CToolCredits(CGameObject* owner) {
    if (owner) AddToChildChain(this, owner);
    AddBinding(SCREEN_ACTION_SKIP, KeyMap[KEY_FPS_START_PAD], INPUT_FLAG_RELEASE);
    AddBinding(SCREEN_ACTION_SKIP, VK_ESCAPE, INPUT_FLAG_RELEASE);
}

int CToolCredits::HandleAction(int32_t action, const SInputEvent&) {
    // Every other action is answered with 0, so it stays free for other tools.
    if (!m_Parent || m_Parent->GetObjectType() != GUI_CREDITS || action != SCREEN_ACTION_SKIP) return 0;
    static_cast<CGUICredits*>(m_Parent)->Skip();
    return 1;
}

// The makers drop the pointer because each constructor chains the tool to the owner in the
// request; without an owner it would hang under no screen.
void CreateToolGameManual(const SToolRequest& request) { new CToolGameManual(request.owner); }
void CreateToolCredits(const SToolRequest& request) { new CToolCredits(request.owner); }
void CreateToolPaused(const SToolRequest& request) { new CToolPaused(request.owner); }
void CreateToolOptions(const SToolRequest& request) { new CToolOptions(request.owner); }
void CreateToolLevelSelect(const SToolRequest& request) { new CToolLevelSelect(request.owner); }
void CreateToolProfile(const SToolRequest& request) { new CToolProfile(request.owner); }
