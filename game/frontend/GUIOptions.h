#pragma once
// CGUIOptions: the game's one options panel, a sliding panel opened from the
// main menu and from the pause menu. Four sliders (sound effects, music, ship
// speed, gamma), three check boxes (post effects, low textures, full screen), a
// drop-down list of display modes, Apply and Cancel. The sliders and the
// post-effects box act at once; display mode, full screen and low textures act
// on Apply, which may re-create the device; Cancel puts back every value that
// was in force when the panel opened. The values live in the engine's and the
// game's settings, which reach the settings store only at shut-down. Built with
// the front end, it lives until the next level load. Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "game/frontend/GUIAnimatedMenu.h"

class CGUICheckBox;
class CGUISliderH;
class CGUITextList;
class CText;

// Control ids of the panel's children.
enum : uint16_t {
    OPTIONS_ID_SFX = 1,
    OPTIONS_ID_MUSIC = 2,
    OPTIONS_ID_GAMMA = 3,
    OPTIONS_ID_SHIP_SPEED = 4,
    OPTIONS_ID_APPLY = 5,
    OPTIONS_ID_CANCEL = 6,
    OPTIONS_ID_POST_EFFECTS = 7,
    OPTIONS_ID_LOW_TEXTURES = 8,
    OPTIONS_ID_FULLSCREEN = 9,
    OPTIONS_ID_RESOLUTION = 10,
};

// The sliders' ranges (the gamma slider runs from 5 at its left end to 0.25).
constexpr float OPTIONS_SFX_MIN = 0.65f, OPTIONS_SFX_MAX = 1.0f;
constexpr float OPTIONS_MUSIC_MIN = 0.0f, OPTIONS_MUSIC_MAX = 0.15f;
constexpr float OPTIONS_GAMMA_LEFT = 5.0f, OPTIONS_GAMMA_RIGHT = 0.25f;
constexpr float OPTIONS_SPEED_MIN = 0.5f, OPTIONS_SPEED_MAX = 1.5f;
constexpr int OPTIONS_MAX_DISPLAY_MODES = 20;

// The display-mode list: the display's modes 640..1920 wide, at least 480
// high, 32 bits, 60 Hz, default output, as "W x H", each size once, at most 20;
// `selected` the entry of the current size (0 when none). When no mode passes,
// the current size alone.
std::vector<std::string> DisplayModeTexts(int currentWidth, int currentHeight, int* selected);

// The panel's layout in fractions of its content rectangle, shared with tests
// that click it.
struct SOptionsLayout {
    FRECT sliders[4];  // SFX, Music, Ship Speed, Gamma
    FRECT checkBoxes[3];  // Fullscreen, Post Effects, Low Textures
    FRECT list;
    FRECT apply, cancel;
};
SOptionsLayout OptionsLayout(const FRECT& content);

class CGUIOptions : public CGUIAnimatedMenu {
public:
    // Logs "CGUIOptions::Create() Error" when the panel exists; else builds it,
    // hidden, under the GUI root.
    static void Create();
    ~CGUIOptions() override;

    // Shown: the SFX slider becomes the pad's default selection and the hover.
    void SetActive(bool active) override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_OPTIONS; }
    void Draw() override;
    // By control id alone: 1..4 ApplySliders, 5 Apply, 6 Cancel, 7 the
    // post-effects switch. Always 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;
    // Hidden; during play the pause menu comes back.
    void OnClosed() override;
    // From idle only (1): the technique to the widgets and the rollover window,
    // the settings captured, the panel shown and sliding open; else 0.
    int Open(uint32_t technique) override;

    // Every value back as captured, then closed; the main menu's items shown.
    void Cancel();
    // The four sliders' values take effect.
    void ApplySliders();
    void CaptureSettings();
    void RestoreSettings();

    CGUISliderH* Slider(uint16_t id);
    CGUICheckBox* CheckBox(uint16_t id);
    CGUITextList* ResolutionList();

    // Captured at each opening.
    float m_SoundVolume = 0;
    float m_MusicVolume = 0;
    float m_Gamma = 0;
    float m_ShipSpeed = 0;
    int32_t m_PostEffects = 0;
    int32_t m_LowTextures = 0;
    int32_t m_Fullscreen = 0;
    int32_t m_DisplayMode = 0;

private:
    CGUIOptions();
    void Apply();
    void SwitchPostEffects(bool on);
    CText* Label();
};

// The one options panel, or null.
extern CGUIOptions* OptionsScreen;

// The options screen, or null while it does not exist.
CGUIBase* FindOptionsScreen();
