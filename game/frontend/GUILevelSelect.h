#pragma once
// CGUILevelSelect: the main menu's small practice dialog: a slider that chooses
// the level a practice game starts at (its thumb shows the number), OK and
// Cancel. OK stores the level in "LevelSelect" (PracticeStartLevel), fades the
// screen and the menu music out and leaves the start of the game to the main
// menu, which starts it once the fade has ended. Made hidden with each main
// menu, as its child; dies with it. Main thread.

#include <cstdint>

#include "engine/gui/GUIBase.h"

class CGUISliderH;

enum : uint16_t {
    LEVEL_SELECT_ID_SLIDER = 0,
    LEVEL_SELECT_ID_OK = 1,
    LEVEL_SELECT_ID_CANCEL = 2,
};

// The dialog's rectangle on a back buffer of W x H pixels (the main menu sets
// it every frame): centred on (0.6 W, 0.6 H), 0.35 H wide, 0.35 H / 1.5 high.
FRECT LevelSelectRect(float W, float H);
// The slider, OK and Cancel in the dialog's rectangle.
struct SLevelSelectLayout {
    FRECT slider, ok, cancel;
};
SLevelSelectLayout LevelSelectLayout(const FRECT& rect);

class CGUILevelSelect : public CGUIBase {
public:
    explicit CGUILevelSelect(CGameObject* parent);
    ~CGUILevelSelect() override;

    // Shown: OK becomes the pad's default selection and the hover.
    void SetActive(bool active) override;
    // The layout in its own rectangle; the thumb's label shows the level.
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_LEVEL_SELECT; }
    void Draw() override;
    // By control id alone: 1 OK, 2 Cancel. Always 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    // Hidden; the main menu's items shown again.
    void Cancel();
    CGUISliderH* Slider();

private:
    void Ok();
};

// The one level select, or null.
extern CGUILevelSelect* LevelSelect;

// Shows the level select when it exists; otherwise makes it, hidden, under parent.
void ShowLevelSelect(CGameObject* parent);
