#pragma once
// The input tools of the menu screens: pause menu, options, profile, level
// select, game manual and credits. Each screen's constructor asks the tool factory for its tool, which
// lives under the screen as its last child (it hides and dies with it) and turns
// keys, the pad's buttons, its stick and its D-pad into the screen's actions:
// choose, go back, move the selection, pause. On the screens with sliders,
// choose "takes" a selected slider (its thumb becomes the selection) and the
// stick or the D-pad then move it smoothly through a speed ramp: up to its whole
// range per second, full speed after a third of a second. The mouse needs no
// tool: the GUI tool delivers clicks to the controls. Main thread.

#include <cstdint>

#include "engine/core/ObjectTypes.h"
#include "engine/core/Tool.h"
#include "game/frontend/ScreenTools.h"

class CGUISliderH;
class CGUISliderV;
class CGUISlider;
class CRampTarget;

enum : int32_t { MENU_ACTION_PAUSE = 110 };

// The manual, level select, options and profile tools bind the navigation set
// (AddScreenNavigationBindings, ScreenTools.h).
// |maximum - minimum|.
float SliderRangeWidth(const CGUISlider* slider);

// The horizontal slider whose thumb is HoverObject (the taken slider), or null.
CGUISliderH* GetFocusedSlider();
// The vertical slider whose thumb is HoverObject, or null.
CGUISliderV* GetFocusedVSlider();
// The taken horizontal slider's value moves by amount (clamped to its range).
void AdjustFocusedSlider(float amount);
// The same on the options screen, the amount turned round for a slider whose
// maximum lies below its minimum (the thumb follows the stick), then the
// options' sliders take effect.
void AdjustOptionsSlider(float amount);
// The same for the profile's vertical scroll bar.
void AdjustProfileSlider(float amount);

// The pause menu's tool: pause (Escape, Start, Action: the menu closes and play
// resumes), choose (primary fire clicks the selected item), stick and D-pad.
class CToolPaused final : public CTool {
public:
    explicit CToolPaused(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_PAUSED; }
    void OnParentDeleted(CGameObject*) override { delete this; }
    // 0 when the owner is missing or not the pause menu.
    int HandleAction(int32_t action, const SInputEvent& event) override;
};

// The base of the three tools with a slider speed ramp (a CRampTarget child,
// id 0, in value units per second).
class CToolMenuSlider : public CTool {
public:
    void OnParentDeleted(CGameObject*) override { delete this; }
    // CTool's auto-repeat, then the taken slider moved by the frame's share of
    // the ramp's speed.
    void FrameMove() override;
    // 0 when the owner is missing or of another type.
    int HandleAction(int32_t action, const SInputEvent& event) override;
    CRampTarget* Ramp();

protected:
    CToolMenuSlider(CGameObject* owner, uint32_t ownerType, bool vertical);
    // Choose: a selected enabled slider is taken (with the pad; with the mouse
    // the hover is refreshed), a thumb or no selection nothing, anything else
    // pressed. Back: the screen's own, once the owner is checked.
    void Choose();
    virtual void Back() = 0;
    // The slider taken now, or null; and the move of the frame.
    virtual CGUISlider* TakenSlider() const = 0;
    virtual void Adjust(float amount) = 0;
    // The thumb is let go (true), or nothing was taken (false).
    bool LetGoOfThumb(uint32_t thumbType);
    // An item of an open drop-down list was selected: the list closes (true).
    bool CloseOpenList(CGameObject* list);

private:
    void SetRampFromAxis(float axis);
    void SetRampFromHat(int hatValue);

    uint32_t m_OwnerType;
    bool m_Vertical;
};

class CToolOptions final : public CToolMenuSlider {
public:
    explicit CToolOptions(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_OPTIONS; }

protected:
    void Back() override;
    CGUISlider* TakenSlider() const override;
    void Adjust(float amount) override { AdjustOptionsSlider(amount); }
};

class CToolLevelSelect final : public CToolMenuSlider {
public:
    explicit CToolLevelSelect(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_LEVEL_SELECT; }

protected:
    void Back() override;
    CGUISlider* TakenSlider() const override;
    void Adjust(float amount) override { AdjustFocusedSlider(amount); }
};

class CToolProfile final : public CToolMenuSlider {
public:
    explicit CToolProfile(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_PROFILE; }

protected:
    void Back() override;
    CGUISlider* TakenSlider() const override;
    void Adjust(float amount) override { AdjustProfileSlider(amount); }
};

// The manual's tool: the navigation set of the screen tools; Back closes the
// manual and brings the main menu's items back (CloseAndShowMenu).
class CToolGameManual final : public CToolScreenNavigation {
public:
    explicit CToolGameManual(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_GAME_MANUAL; }

protected:
    void Back(CGUIBase* owner) override;
};

// The credits' tool: the release of the pad's Start or of Escape skips the roll
// (CGUICredits::Skip); 0 without a credits owner.
class CToolCredits final : public CTool {
public:
    explicit CToolCredits(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_CREDITS; }
    void OnParentDeleted(CGameObject*) override { delete this; }
    int HandleAction(int32_t action, const SInputEvent& event) override;
};

// The game tool factory's makers.
void CreateToolGameManual(const SToolRequest& request);
void CreateToolCredits(const SToolRequest& request);
void CreateToolPaused(const SToolRequest& request);
void CreateToolOptions(const SToolRequest& request);
void CreateToolLevelSelect(const SToolRequest& request);
void CreateToolProfile(const SToolRequest& request);
