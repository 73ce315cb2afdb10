/*
 * Lets the player change sound, music, gamma, ship speed, post effects, texture quality and
 * display mode, with a way back. CaptureSettings takes a snapshot of the live values at each
 * opening. Sliders and the post effects box act at once through OnMessage, while resolution,
 * fullscreen and low textures wait for Apply, which compares them with the snapshot. Cancel writes
 * the snapshot back to controls and settings. FrameMove places the controls from OptionsLayout,
 * and Draw adds the captions with one shared text object.
 */
#include "game/frontend/GUIOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/Text.h"
#include "engine/core/Tool.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRollover.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/GUITextList.h"
#include "engine/scene/PostProcess.h"
#include "game/frontend/GUICheckBox.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/frontend/GUIPaused.h"
#include "game/frontend/GUISliders.h"
#include "game/frontend/MusicManager.h"
#include "game/play/GUIShip.h"
#include "game/play/GameSettings.h"
#include "platform/Display.h"

CGUIOptions* OptionsScreen = nullptr;

namespace {

constexpr int FONT = 2;
// CaptureSettings compares RenderFlags with the whole "on" value, so any other value counts as
// off.
constexpr int32_t POST_EFFECTS_ON = 7, POST_EFFECTS_OFF = 1;
// The order must match SOptionsLayout::sliders as OptionsLayout fills it, because FrameMove pairs
// the two by index.
constexpr uint16_t SLIDER_IDS[4] = {OPTIONS_ID_SFX, OPTIONS_ID_MUSIC, OPTIONS_ID_SHIP_SPEED, OPTIONS_ID_GAMMA};
// Paired by index with SOptionsLayout::checkBoxes, from top to bottom.
constexpr uint16_t CHECK_BOX_IDS[3] = {OPTIONS_ID_FULLSCREEN, OPTIONS_ID_POST_EFFECTS, OPTIONS_ID_LOW_TEXTURES};

// A point of the content rectangle c in fractions of its size.
FRECT Fractions(const FRECT& c, float x0, float y0, float x1, float y1) {
    // For c = (100, 50, 900, 650), W is 800 and H is 600, so the fractions 0.1, 0.25, 0.4, 0.325
    // give (180, 200, 420, 245).
    const float W = c.right - c.left, H = c.bottom - c.top;
    return FRECT{c.left + x0 * W, c.top + y0 * H, c.left + x1 * W, c.top + y1 * H};
}

// Changes only the tick and sends no message, so the caller must change the setting behind the box
// itself. A null box is ignored.
void SetChecked(CGUICheckBox* box, bool checked) {
    if (!box) return;
    if (checked)
        box->buttonState |= BUTTON_CHECKED;
    else
        box->buttonState &= ~uint32_t(BUTTON_CHECKED);
}

// Touches the enabled bit alone and leaves the other GUI flags as they are. A null object is
// ignored.
void SetEnabled(CGUIBase* object, bool enabled) {
    if (!object) return;
    if (enabled)
        object->guiFlags |= GUI_FLAG_ENABLED;
    else
        object->guiFlags &= ~uint32_t(GUI_FLAG_ENABLED);
}

bool ShaderModelThree() {
    return DeviceCaps.VertexShaderVersion >= D3DVS_VERSION(3, 0) &&
           DeviceCaps.PixelShaderVersion >= D3DVS_VERSION(3, 0);
}

// PORT: the engine's music master volume takes the slider's 0 .. 0.15 as the
// Windows build gives it, though its own reader clamps "MusicVolume" to 0.65 .. 1: no
// sound buffer carries the music flag, so nothing plays at that volume.
void SetMusicVolumes(float value) {
    // All three volumes are kept equal. CaptureSettings reads MusicManagerVolume, so setting only
    // the engine's volume would make the next snapshot stale.
    SetMusicVolume(value);
    MusicManagerVolume = MusicManagerStoredVolume = value;
}

void SetShipSpeed(float value) {
    ShipSpeedOption = value;
    // A ship already in play takes the new speed at once; without one, only the option is stored.
    if (Ship) CGUIShip::ApplySpeedOption(Ship);
}

// Splits "W x H" at the first blank and the next "x" or blank; false when
// either part is missing.
bool ParseModeText(const std::string& text, int* width, int* height) {
    // strtok writes into its input, so it works on a copy that ends in a null character. For "1280
    // x 720" the first call yields "1280"; the second skips the "x" and the blanks and yields
    // "720".
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* w = std::strtok(buffer.data(), " ");
    char* h = w ? std::strtok(nullptr, "x ") : nullptr;
    // The outputs are written only after this test, so the caller's values survive a failure.
    if (!w || !h) return false;
    *width = std::atoi(w);
    *height = std::atoi(h);
    return true;
}

}  // namespace

// Lists the distinct sizes of the 32-bit, 60 Hz modes within the limits, in the order the system
// reports them. The selected index is that of the current size, or 0 when that size is not in the
// list.
std::vector<std::string> DisplayModeTexts(int currentWidth, int currentHeight, int* selected) {
    std::vector<std::string> texts;
    DEVMODE mode;
    for (uint32_t i = 0; texts.size() < OPTIONS_MAX_DISPLAY_MODES && EnumDisplaySettings(MainWindow, i, &mode); ++i) {
        if (mode.dmPelsWidth < 640 || mode.dmPelsWidth > 1920 || mode.dmPelsHeight < 480 || mode.dmBitsPerPel != 32 ||
            mode.dmDisplayFrequency != 60 || mode.dmDisplayFixedOutput != 0)
            continue;
        char text[64];
        std::snprintf(text, sizeof text, "%d x %d", int(mode.dmPelsWidth), int(mode.dmPelsHeight));
        bool seen = false;
        // Modes that pass the filter can still share a size; such a repeat is dropped and does not
        // count toward the maximum.
        for (const std::string& t : texts) seen = seen || t == text;
        if (!seen) texts.emplace_back(text);
    }
    // PORT: a display with no mode that passes (a virtual X server reports one
    // odd mode) still offers the size in use, so the list is never empty.
    char current[64];
    // Must use the same format as the entries above, since the current size is found by comparing
    // strings.
    std::snprintf(current, sizeof current, "%d x %d", currentWidth, currentHeight);
    if (texts.empty()) texts.emplace_back(current);
    if (selected) {
        *selected = 0;
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == current) *selected = int(i);
    }
    return texts;
}

// Turns the content rectangle into control rectangles; the captions in Draw use fractions of the
// same rectangle, so a control moved here needs its caption moved there.
SOptionsLayout OptionsLayout(const FRECT& c) {
    SOptionsLayout l{};
    l.sliders[0] = Fractions(c, 0.1f, 0.25f, 0.4f, 0.325f);
    l.sliders[1] = Fractions(c, 0.1f, 0.45f, 0.4f, 0.525f);
    l.sliders[2] = Fractions(c, 0.1f, 0.65f, 0.4f, 0.725f);
    l.sliders[3] = Fractions(c, 0.59f, 0.745f, 0.89f, 0.82f);
    // The half side of a check box comes from the height alone, which keeps the box square at any
    // width. With H = 600 it is 24, giving a box of 48 x 48 pixels.
    const float W = c.right - c.left, H = c.bottom - c.top, d = 0.04f * H;
    const float centresY[3] = {0.38f, 0.5f, 0.62f};
    for (int i = 0; i < 3; ++i) {
        const float x = c.left + 0.55f * W, y = c.top + centresY[i] * H;
        l.checkBoxes[i] = FRECT{x - d, y - d, x + d, y + d};
    }
    l.list = Fractions(c, 0.6f, 0.225f, 0.875f, 0.3f);
    l.apply = Fractions(c, 0.175f, 0.85f, 0.45f, 0.95f);
    l.cancel = Fractions(c, 0.55f, 0.85f, 0.825f, 0.95f);
    return l;
}

void CGUIOptions::Create() {
    if (OptionsScreen) {
        LogMessage("CGUIOptions::Create() Error", LOG_ERROR);
        return;
    }
    new CGUIOptions();
}

CGUIOptions::CGUIOptions() {
    OptionsScreen = this;
    // Comes before the controls because the sliders and boxes take their first values from the
    // snapshot. The list does not exist yet, so m_DisplayMode is 0 until it is set below.
    CaptureSettings();
    new CText(this, 0, 0, &GUITextColor, nullptr, 0, FONT, 0);

    auto* sfx = new CGUISliderH(this, OPTIONS_SFX_MIN, OPTIONS_SFX_MAX, m_SoundVolume, OPTIONS_ID_SFX);
    auto* music = new CGUISliderH(this, OPTIONS_MUSIC_MIN, OPTIONS_MUSIC_MAX, m_MusicVolume, OPTIONS_ID_MUSIC);
    auto* gamma = new CGUISliderH(this, OPTIONS_GAMMA_LEFT, OPTIONS_GAMMA_RIGHT, m_Gamma, OPTIONS_ID_GAMMA);
    auto* speed = new CGUISliderH(this, OPTIONS_SPEED_MIN, OPTIONS_SPEED_MAX, m_ShipSpeed, OPTIONS_ID_SHIP_SPEED);
    auto* post = new CGUICheckBox(this, OPTIONS_ID_POST_EFFECTS, m_PostEffects != 0);
    auto* low = new CGUICheckBox(this, OPTIONS_ID_LOW_TEXTURES, m_LowTextures != 0);
    auto* full = new CGUICheckBox(this, OPTIONS_ID_FULLSCREEN, m_Fullscreen != 0);

    SetRolloverText(low,
                    {"Users with older video cards", "may want to use lower", "quality textures to make",
                     "the game perform better."},
                    GUITextColor, ROLLOVER_ABOVE);
    SetRolloverText(post,
                    {"Users with older video cards", "may want to turn off post", "processing effects to make",
                     "the game perform better"},
                    GUITextColor, ROLLOVER_ABOVE);

    const SColor label = GUITextColor;
    auto* apply = new CGUIButton("ButtonClick.wav", &label, this, "Button.png", OPTIONS_ID_APPLY, "Apply", FONT,
                                 "MenuItemNavigate.wav", 1);
    auto* cancel = new CGUIButton("ButtonClick.wav", &label, this, "Button.png", OPTIONS_ID_CANCEL, "Cancel", FONT,
                                  "MenuItemNavigate.wav", 1);

    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    int selected = 0;
    auto* list = new CGUITextList(DisplayModeTexts(width, height, &selected), this, OPTIONS_ID_RESOLUTION);
    list->SelectItem(selected);
    // Now that the size in use is selected, its index becomes the baseline that Apply compares
    // with.
    m_DisplayMode = list->selectedIndex;

    SetDefaultJoystickSelection(sfx);
    HoverObject = sfx;

    CGUIBase* listButton = list->Button();
    // A list without a button stands in for it, so the table below still has a target.
    if (!listButton) listButton = list;
    // The first two neighbours form a ring within a column: SFX, music, speed, Apply on the left,
    // and list, fullscreen, post effects, low textures, gamma, Cancel on the right. The last two
    // cross to the other column. Crossing is not always symmetric: the list leads to SFX, but SFX
    // leads to fullscreen. A new control must be linked into its ring from both sides.
    SetJoystickTable(this, music, music, music, music);
    SetJoystickTable(sfx, apply, music, full, full);
    SetJoystickTable(music, sfx, speed, post, post);
    SetJoystickTable(speed, music, apply, low, low);
    SetJoystickTable(apply, speed, sfx, cancel, cancel);
    SetJoystickTable(listButton, cancel, full, sfx, sfx);
    SetJoystickTable(full, listButton, post, sfx, sfx);
    SetJoystickTable(post, full, low, music, music);
    SetJoystickTable(low, post, gamma, speed, speed);
    SetJoystickTable(gamma, low, cancel, apply, apply);
    SetJoystickTable(cancel, gamma, listButton, apply, apply);

    CreateTool(SToolRequest{TOOL_OPTIONS, this});
    SetActive(false);
}

CGUIOptions::~CGUIOptions() {
    if (OptionsScreen == this) OptionsScreen = nullptr;
}

CGUISliderH* CGUIOptions::Slider(uint16_t id) { return static_cast<CGUISliderH*>(FindChild(this, id, GUI_H_SLIDER)); }
CGUICheckBox* CGUIOptions::CheckBox(uint16_t id) {
    return static_cast<CGUICheckBox*>(FindChild(this, id, GUI_CHECK_BOX));
}
CGUITextList* CGUIOptions::ResolutionList() {
    // Found by type alone, so the first text list among the children is the one used.
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_TEXT_LIST) return static_cast<CGUITextList*>(c);
    return nullptr;
}
CText* CGUIOptions::Label() { return static_cast<CText*>(FindChild(this, 0, TEXT)); }

void CGUIOptions::SetActive(bool active) {
    CGUIAnimatedMenu::SetActive(active);
    if (!active) return;
    // Each showing starts again at the SFX slider, wherever the selection was when the screen was
    // hidden.
    CGUISliderH* sfx = Slider(OPTIONS_ID_SFX);
    SetDefaultJoystickSelection(sfx);
    HoverObject = sfx;
}

// Does nothing and answers 0 while the menu is still sliding. Otherwise value, a drawing
// technique, is handed to the buttons, sliders, list and rollover window, so that they are drawn
// in the same way as the menu.
int CGUIOptions::Open(uint32_t value) {
    if (slideState != SLIDE_IDLE) return 0;
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling) {
        const uint32_t flags = c->GetClassFlags();
        if (flags & CLASS_BUTTON) static_cast<CGUIButton*>(c)->technique = value;
        if (!(flags & CLASS_SLIDER)) continue;
        static_cast<CGUISlider*>(c)->technique = value;
        // The thumb is a child of its slider with a technique of its own, so it has to be set
        // separately; the search stops at the first one.
        for (CGameObject* t = c->m_FirstChild; t; t = t->m_NextSibling)
            if (t->GetClassFlags() & CLASS_THUMB) {
                static_cast<CGUIThumb*>(t)->technique = value;
                break;
            }
    }
    if (CGUITextList* list = ResolutionList()) list->SetDrawMode(value);
    if (CGUIRollover* rollover = FindRolloverWindow()) rollover->technique = value;
    // A fresh snapshot at each opening makes Cancel return to the values of this visit and not to
    // those of the construction.
    CaptureSettings();
    return CGUIAnimatedMenu::Open(value);
}

void CGUIOptions::CaptureSettings() {
    m_SoundVolume = SoundMasterVolume;
    m_MusicVolume = MusicManagerVolume;
    m_Gamma = GammaFactor;
    m_ShipSpeed = ShipSpeedOption;
    m_PostEffects = RenderFlags == POST_EFFECTS_ON;
    m_LowTextures = TextureQuality != 0;
    // Windowed and the check box have opposite senses: Windowed 0 is stored as fullscreen 1.
    m_Fullscreen = Windowed == 0;
    CGUITextList* list = ResolutionList();
    // During construction there is no list yet, hence the 0.
    m_DisplayMode = list ? list->selectedIndex : 0;
}

// Puts the controls back and, for settings that act at once, the live values too. Moving a control
// alone is not relied on to change its setting, so each setter is called explicitly.
void CGUIOptions::RestoreSettings() {
    if (CGUICheckBox* post = CheckBox(OPTIONS_ID_POST_EFFECTS)) {
        SetChecked(post, m_PostEffects != 0);
        SwitchPostEffects(m_PostEffects != 0);
    }
    // These two boxes and the resolution need no setter: their settings change only in Apply, so
    // on a cancel they still hold the old values.
    SetChecked(CheckBox(OPTIONS_ID_LOW_TEXTURES), m_LowTextures != 0);
    SetChecked(CheckBox(OPTIONS_ID_FULLSCREEN), m_Fullscreen != 0);
    if (CGUISliderH* s = Slider(OPTIONS_ID_SFX)) {
        s->SetValue(m_SoundVolume);
        SetSoundVolume(m_SoundVolume);
    }
    if (CGUISliderH* s = Slider(OPTIONS_ID_MUSIC)) {
        s->SetValue(m_MusicVolume);
        SetMusicVolumes(m_MusicVolume);
    }
    if (CGUISliderH* s = Slider(OPTIONS_ID_GAMMA)) {
        s->SetValue(m_Gamma);
        SetGamma(m_Gamma);
    }
    if (CGUISliderH* s = Slider(OPTIONS_ID_SHIP_SPEED)) {
        s->SetValue(m_ShipSpeed);
        SetShipSpeed(m_ShipSpeed);
    }
    if (CGUITextList* list = ResolutionList()) list->SelectItem(m_DisplayMode);
}

// Pushes all four values whichever slider moved; the other settings just receive their slider's
// value again.
void CGUIOptions::ApplySliders() {
    if (CGUISliderH* s = Slider(OPTIONS_ID_SFX)) SetSoundVolume(s->value);
    if (CGUISliderH* s = Slider(OPTIONS_ID_MUSIC)) SetMusicVolumes(s->value);
    if (CGUISliderH* s = Slider(OPTIONS_ID_GAMMA)) SetGamma(s->value);
    if (CGUISliderH* s = Slider(OPTIONS_ID_SHIP_SPEED)) SetShipSpeed(s->value);
}

void CGUIOptions::SwitchPostEffects(bool on) {
    // Set before the objects are released and rebuilt, so that the rebuild runs with the new
    // flags.
    RenderFlags = on ? POST_EFFECTS_ON : POST_EFFECTS_OFF;
    CPostProcess::ReleaseStaticDeviceObjects();
    CPostProcess::RestoreStaticDeviceObjects();
}

// Handles only what waits for confirmation: display mode, fullscreen and texture quality. The
// sliders and post effects are already in force, so they simply stay.
void CGUIOptions::Apply() {
    // The current window rectangle is the fallback when the selected text does not parse as a
    // size.
    RECT rect = WindowRect;
    bool recreate = false, reloadTextures = false;
    CGUITextList* list = ResolutionList();
    CGUICheckBox* full = CheckBox(OPTIONS_ID_FULLSCREEN);
    const int32_t windowedBefore = Windowed;
    if (list && full) {
        Windowed = full->IsChecked() ? 0 : 1;
        // 1 - m_Fullscreen is the Windowed value of the snapshot. If the screen opened in
        // fullscreen and the box is now clear, Windowed is 1 against 0 and the device is
        // recreated, even with the same resolution.
        if (list->selectedIndex != m_DisplayMode || Windowed != 1 - m_Fullscreen) {
            int width = 0, height = 0;
            if (ParseModeText(list->GetSelectedText(), &width, &height)) rect = RECT{0, 0, width, height};
            recreate = true;
        }
    }
    // Compared with the snapshot, so a box ticked and cleared again causes no reload.
    if (CGUICheckBox* low = CheckBox(OPTIONS_ID_LOW_TEXTURES); low && low->IsChecked() != (m_LowTextures != 0)) {
        TextureQuality = low->IsChecked() ? 1 : 0;
        reloadTextures = true;
    }
    // At most one of the two paths runs; a texture change made together with a mode change goes
    // through the device creation alone.
    if (recreate) {
        CreateDevice(rect);
        // The crash box is shown in a window only: the handler keeps the mode.
        if (Windowed != windowedBefore) InstallCrashHandler();
    } else if (reloadTextures) {
        // Everything is deleted before anything is restored, and TextureQuality already holds its
        // new value by then.
        CGameObject::DeleteAllDeviceObjects();
        CGameObject::RestoreAllDeviceObjects();
    }
    Close();
    CGUIMainMenu::Show(true);
}

void CGUIOptions::Cancel() {
    // Restores first, so the old values are back before the closing begins.
    RestoreSettings();
    Close();
    CGUIMainMenu::Show(true);
}

// Hides the screen and decides what appears behind it: with the main menu up there is nothing more
// to do, otherwise the pause menu may return.
void CGUIOptions::OnClosed() {
    SetActive(false);
    if (MainMenuIsUp()) return;
    // PORT: only during play, while the board that holds the pause menu is up.
    if (PauseMenu && PauseMenu->m_Parent && PauseMenu->m_Parent->m_Active) PauseMenu->SetActive(true);
}

// Fullscreen, low textures and resolution fall through to the default on purpose: their controls
// keep the choice until Apply reads it.
int CGUIOptions::OnMessage(uint32_t, const SInputEvent&, uint16_t controlId) {
    switch (controlId) {
        case OPTIONS_ID_SFX:
        case OPTIONS_ID_MUSIC:
        case OPTIONS_ID_GAMMA:
        case OPTIONS_ID_SHIP_SPEED:
            ApplySliders();
            break;
        case OPTIONS_ID_APPLY:
            Apply();
            break;
        case OPTIONS_ID_CANCEL:
            Cancel();
            break;
        case OPTIONS_ID_POST_EFFECTS:
            if (CGUICheckBox* post = CheckBox(OPTIONS_ID_POST_EFFECTS)) SwitchPostEffects(post->IsChecked());
            break;
        default:
            break;
    }
    return 1;
}

void CGUIOptions::FrameMove() {
    CGUIAnimatedMenu::FrameMove();
    // The destructor clears OptionsScreen, so this stops the layout if the base's frame move has
    // ended the screen.
    if (OptionsScreen != this) return;
    const SOptionsLayout l = OptionsLayout(contentRect);
    for (int i = 0; i < 4; ++i)
        if (CGUISliderH* s = Slider(SLIDER_IDS[i])) s->SetLayoutRect(l.sliders[i]);

    CGUICheckBox* full = CheckBox(OPTIONS_ID_FULLSCREEN);
    // Follows the check box and not Windowed, so gamma becomes available as soon as the box is
    // ticked, before Apply.
    const bool gammaOn = full && full->IsChecked();
    if (CGUISliderH* gamma = Slider(OPTIONS_ID_GAMMA)) {
        SetEnabled(gamma, gammaOn);
        // The thumb has its own enabled flag and must agree with its slider.
        SetEnabled(gamma->Thumb(), gammaOn);
    }
    for (int i = 0; i < 3; ++i) {
        CGUICheckBox* box = CheckBox(CHECK_BOX_IDS[i]);
        if (!box) continue;
        box->SetLayoutRect(l.checkBoxes[i]);
        // The rollover is anchored at the middle of the box's top edge.
        box->rolloverAnchor = Vector2{(l.checkBoxes[i].left + l.checkBoxes[i].right) / 2, l.checkBoxes[i].top};
    }
    // On a device that fails the shader test the box is disabled in every frame and its rollover
    // gives the reason.
    if (CGUICheckBox* post = CheckBox(OPTIONS_ID_POST_EFFECTS); post && !ShaderModelThree()) {
        SetEnabled(post, false);
        // The first line serves as a marker: once the text is in place it is not set again each
        // frame.
        if (post->rolloverLines.empty() || post->rolloverLines[0].text != "Shader 3 is required")
            SetRolloverText(post, {"Shader 3 is required", "For Post Processing"}, GUITextColor, ROLLOVER_ABOVE);
    }
    if (CGUITextList* list = ResolutionList()) {
        list->SetRect(l.list);
        // The clip starts as the menu's rectangle and is extended only downward. If the menu ends
        // at 650 and the list at 700, the clip ends at 700; otherwise the lower entries would be
        // cut off.
        FRECT clip = rect;
        if (list->rect.bottom > clip.bottom) clip.bottom = list->rect.bottom;
        list->SetClipRect(clip);
    }
    if (auto* apply = static_cast<CGUIBase*>(FindChild(this, OPTIONS_ID_APPLY, GUI_BUTTON))) apply->SetLayoutRect(l.apply);
    if (auto* cancel = static_cast<CGUIBase*>(FindChild(this, OPTIONS_ID_CANCEL, GUI_BUTTON)))
        cancel->SetLayoutRect(l.cancel);
}

void CGUIOptions::Draw() {
    CGUIAnimatedMenu::Draw();
    CText* text = Label();
    if (!text) return;
    // The text technique is matched to the menu's own, so captions fade with the screen when the
    // menu does.
    const int t = technique == TECHNIQUE_DEFAULT_WITH_FADE ? TECHNIQUE_TEXT_WITH_FADE : TECHNIQUE_TEXT;
    const FRECT& c = contentRect;
    struct SLabel {
        const char* text;
        float x0, y0, x1, y1;
    };
    // Fractions of the content rectangle, as in OptionsLayout. A slider's caption starts 0.075 of
    // the height above its slider (0.08 for gamma): SFX at 0.175 belongs to the slider at 0.25.
    static const SLabel LABELS[] = {
        {"SFX            ", 0.11f, 0.175f, 0.4f, 0.275f},
        {"Music          ", 0.11f, 0.375f, 0.4f, 0.475f},
        {"Ship Speed  ", 0.11f, 0.575f, 0.4f, 0.675f},
        {"Resolution", 0.6f, 0.125f, 0.925f, 0.225f},
        {"Fullscreen", 0.6f, 0.325f, 0.925f, 0.425f},
        {"Post Effects", 0.6f, 0.445f, 0.925f, 0.545f},
        {"Low Textures", 0.6f, 0.565f, 0.925f, 0.665f},
        {"Gamma        ", 0.6f, 0.665f, 0.925f, 0.765f},
    };
    CText::FitToRect(FONT, "Game Options", text, 1, &GUITextColor, Fractions(c, 0.25f, 0, 0.75f, 0.1f), t);
    for (const SLabel& label : LABELS)
        CText::FitToRect(FONT, label.text, text, 0, &GUITextColor, Fractions(c, label.x0, label.y0, label.x1, label.y1),
                         t);
}

CGUIBase* FindOptionsScreen() { return OptionsScreen; }
