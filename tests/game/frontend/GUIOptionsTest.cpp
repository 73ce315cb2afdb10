// The options panel on the front end's world: what Apply and Cancel leave in the
// settings store, the panel's opening and closing, the display-mode list, the
// layout's enabled states and the panel's pad tool with its speed ramp.
#include "game/frontend/GUIOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Effect.h"
#include "engine/core/Ramp.h"
#include "engine/core/Registry.h"
#include "engine/core/SoundBuffer.h"
#include "engine/gui/GUIRollover.h"
#include "engine/gui/GUITextList.h"
#include "game/frontend/GUICheckBox.h"
#include "game/frontend/GUISliders.h"
#include "game/frontend/MenuTools.h"
#include "game/frontend/MusicManager.h"
#include "game/play/GameSettings.h"
#include "platform/Display.h"
#include "support/FrontEndWorld.h"
#include "support/TempHome.h"

namespace {

// Puts the global settings at known values, builds the options panel over them and offers the
// gestures the tests share. The settings are globals, so both SetUp and TearDown write them.
class OptionsTest : public FrontEndWorld {
protected:
    void SetUp() override {
        FrontEndWorld::SetUp();
        SoundMasterVolume = MusicMasterVolume = 1.0f;
        MusicManagerVolume = MusicManagerStoredVolume = 0.15f;
        GammaFactor = 1.0f;
        ShipSpeedOption = 1.0f;
        RenderFlags = 7;
        TextureQuality = 0;
        Windowed = 1;
        // Shader 3.0 for both stages lets the post effects box be enabled; one test lowers it to
        // see the box refuse.
        DeviceCaps.VertexShaderVersion = DeviceCaps.PixelShaderVersion = D3DVS_VERSION(3, 0);
        modes = {Mode(800, 600), Mode(1024, 768), Mode(1280, 720)};
        // The override is given the address of the vector, so the list has to live as long as the
        // override does. That is why it is a member and why TearDown drops the override first.
        OverrideDisplayModes(&modes);
        // Made before the panel opens, because opening hands its technique to the rollover window
        // as well.
        CreateRolloverWindow(SColor{0, 0, 0, 1}, SColor{1, 1, 1, 1});
        CGUIOptions::Create();
        panel = OptionsScreen;
    }
    void TearDown() override {
        OverrideDisplayModes(nullptr);
        FrontEndWorld::TearDown();
        SoundMasterVolume = MusicMasterVolume = 1.0f;
        GammaFactor = 1.0f;
        ShipSpeedOption = 1.0f;
        RenderFlags = 7;
        TextureQuality = 0;
        Windowed = 1;
    }
    static DEVMODE Mode(uint32_t w, uint32_t h, uint32_t bits = 32, uint32_t hz = 60, uint32_t fixed = 0) {
        DEVMODE m;
        m.dmPelsWidth = w;
        m.dmPelsHeight = h;
        m.dmBitsPerPel = bits;
        m.dmDisplayFrequency = hz;
        m.dmDisplayFixedOutput = fixed;
        return m;
    }
public:
    // Public from here on, because the case lambdas reach these members through an OptionsTest
    // pointer, which a test class derived from it may not do with protected ones.
    void OpenFully() {
        ASSERT_EQ(panel->Open(TECHNIQUE_DEFAULT_WITH_FADE), 1);
        // One second outlasts the slide. Open and the idle check are both asserted, since a panel
        // still sliding would refuse the next Open or Cancel would meet it halfway.
        RunFor(1.0);
        ASSERT_EQ(panel->slideState, CGUIAnimatedMenu::SLIDE_IDLE);
    }
    // A slider's thumb dragged to v: the value, then the slider's report.
    void Drag(uint16_t id, float v) {
        CGUISliderH* s = panel->Slider(id);
        // Setting the value tells the panel nothing; the message that follows makes it act on the
        // slider with this id.
        s->SetValue(v);
        panel->OnMessage(GUI_MSG_THUMB_MOVED, SInputEvent{}, id);
    }
    // A click as the GUI delivers it: press and release on the object.
    static void Click(CGUIBase* object) {
        // The click goes to whatever HoverObject names, so it is set first. The press has to come
        // before the release, as a release alone is no click for a mouse.
        HoverObject = object;
        SInputEvent e;
        e.kind = INPUT_KIND_DOWN;
        ClickHoverObject(e);
        e.kind = INPUT_KIND_UP;
        ClickHoverObject(e);
    }
    CGUIBase* Button(uint16_t id) { return static_cast<CGUIBase*>(CGameObject::FindChild(panel, id, GUI_BUTTON)); }
    // What shut-down writes, read back from the settings store.
    static int Stored(const char* name) {
        // All three groups are written before the read, so a test can ask for a setting without
        // knowing which group saves it. The unlikely default makes a missing entry fail instead of
        // passing for a real value.
        SaveEngineSettings();
        SaveSoundSettings();
        SaveGameSettings();
        return ReadProfileInt(GLOBAL_SETTINGS, name, -12345);
    }

    // Members are built before SetUp runs, so this is in place before the world and the panel are
    // created.
    TempHome home;
    std::vector<DEVMODE> modes;
    CGUIOptions* panel = nullptr;
};

TEST_F(OptionsTest, ApplyKeepsAndCancelPutsBackWhatTheSettingsStoreSaves) {
    // The store holds whole numbers, hundredths for the sliders: 0.8 is saved as 80 and a gamma of
    // 2.0 as 200. Turning post effects off takes RenderFlags from 7 to 1, clearing the bits 2 and
    // 4 and keeping bit 1.
    struct SCase {
        const char* name;
        std::function<void(OptionsTest*)> change;
        bool apply;
        std::vector<std::pair<const char*, int>> stored;
    } cases[] = {
        {"sliders, applied",
         [](OptionsTest* t) {
             t->Drag(OPTIONS_ID_SFX, 0.8f);
             // The music slider is followed by two stored entries, the engine's volume and the
             // manager's, so both are expected to read 5.
             t->Drag(OPTIONS_ID_MUSIC, 0.05f);
             t->Drag(OPTIONS_ID_SHIP_SPEED, 1.25f);
         },
         true,
         {{"SoundVolume", 80}, {"MusicVolume", 5}, {"MusicManagerVolume", 5}, {"ShipSpeedMultiplier", 125}}},
        {"sliders, cancelled",
         [](OptionsTest* t) {
             t->Drag(OPTIONS_ID_SFX, 0.7f);
             t->Drag(OPTIONS_ID_MUSIC, 0.1f);
             t->Drag(OPTIONS_ID_SHIP_SPEED, 0.5f);
         },
         false,
         // The music slider puts back the manager's volume, the engine's too.
         {{"SoundVolume", 100}, {"MusicVolume", 15}, {"MusicManagerVolume", 15}, {"ShipSpeedMultiplier", 100}}},
        {"post effects off, applied", [](OptionsTest* t) { Click(t->panel->CheckBox(OPTIONS_ID_POST_EFFECTS)); },
         true, {{"RenderFlags", 1}}},
        {"post effects off, cancelled", [](OptionsTest* t) { Click(t->panel->CheckBox(OPTIONS_ID_POST_EFFECTS)); },
         false, {{"RenderFlags", 7}}},
        {"low textures, cancelled", [](OptionsTest* t) { Click(t->panel->CheckBox(OPTIONS_ID_LOW_TEXTURES)); },
         false, {{"TextureQuality", 0}}},
        {"gamma in full screen, cancelled",
         [](OptionsTest* t) {
             // Full screen is ticked first because the gamma slider is enabled only with it.
             // Cancel has to undo both, though neither the tick nor the drag was applied.
             Click(t->panel->CheckBox(OPTIONS_ID_FULLSCREEN));
             t->Drag(OPTIONS_ID_GAMMA, 2.5f);
         },
         false, {{"Gamma", 100}, {"Windowed", 1}}},
        {"gamma, full screen on and off again, applied",
         [](OptionsTest* t) {
             Click(t->panel->CheckBox(OPTIONS_ID_FULLSCREEN));
             t->Drag(OPTIONS_ID_GAMMA, 2.0f);
             // Unticking the box disables the slider again but must not lose the value dragged
             // before it: Apply still saves 200.
             Click(t->panel->CheckBox(OPTIONS_ID_FULLSCREEN));
         },
         true, {{"Gamma", 200}, {"Windowed", 1}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFully();
        c.change(this);
        Click(Button(c.apply ? OPTIONS_ID_APPLY : OPTIONS_ID_CANCEL));
        // The click only starts the closing, and flattening is its first phase. The panel is
        // inactive once the slide has ended, which the next case needs, because Open is refused
        // while a slide runs.
        EXPECT_EQ(panel->slideState, CGUIAnimatedMenu::SLIDE_FLATTENING);
        RunFor(1.0);
        EXPECT_FALSE(panel->m_Active);
        for (const auto& [name, value] : c.stored) EXPECT_EQ(Stored(name), value) << name;
        // Back to the start for the next case.
        SoundMasterVolume = MusicMasterVolume = 1.0f;
        MusicManagerVolume = MusicManagerStoredVolume = 0.15f;
        SetGamma(1.0f);
        ShipSpeedOption = 1.0f;
        RenderFlags = 7;
        TextureQuality = 0;
        Windowed = 1;
        // Capturing comes first, so that what is then restored is the values just reset and not
        // those of the case that ended.
        panel->CaptureSettings();
        panel->RestoreSettings();
    }
}

TEST_F(OptionsTest, SlidersActAtOnceAndTheirRangesAreTheParts) {
    OpenFully();
    struct SRange {
        uint16_t id;
        // Minimum means the slider's left end, not the smaller number: gamma runs from 5 down to
        // 0.25, so anything that clamps or scales a value has to cope with a reversed range.
        float minimum, maximum;
    } ranges[] = {{OPTIONS_ID_SFX, 0.65f, 1.0f},
                  {OPTIONS_ID_MUSIC, 0.0f, 0.15f},
                  {OPTIONS_ID_GAMMA, 5.0f, 0.25f},
                  {OPTIONS_ID_SHIP_SPEED, 0.5f, 1.5f}};
    for (const SRange& r : ranges) {
        EXPECT_FLOAT_EQ(panel->Slider(r.id)->minimum, r.minimum) << r.id;
        EXPECT_FLOAT_EQ(panel->Slider(r.id)->maximum, r.maximum) << r.id;
    }
    Drag(OPTIONS_ID_SFX, 0.75f);
    EXPECT_FLOAT_EQ(SoundMasterVolume, 0.75f);
    // One drag sets three volumes, the engine's, the manager's current one and the one it stores,
    // with no Apply in between.
    Drag(OPTIONS_ID_MUSIC, 0.02f);
    EXPECT_FLOAT_EQ(MusicMasterVolume, 0.02f);
    EXPECT_FLOAT_EQ(MusicManagerStoredVolume, 0.02f);
    EXPECT_FLOAT_EQ(MusicManagerVolume, 0.02f);
    Drag(OPTIONS_ID_SHIP_SPEED, 1.5f);
    EXPECT_FLOAT_EQ(ShipSpeedOption, 1.5f);
    Drag(OPTIONS_ID_GAMMA, 9.0f);  // clamped to the slider's range
    EXPECT_FLOAT_EQ(GammaFactor, 5.0f);
}

TEST_F(OptionsTest, OpeningHandsOutTheTechniqueAndRefusesMidSlide) {
    ASSERT_EQ(panel->Open(TECHNIQUE_DEFAULT_RHW), 1);
    // The first Open is still sliding, so this one returns 0 and changes nothing: the checks below
    // find the first call's technique on the controls, the slider's thumb and the rollover window.
    EXPECT_EQ(panel->Open(TECHNIQUE_DEFAULT_WITH_FADE), 0);
    EXPECT_EQ(panel->Slider(OPTIONS_ID_SFX)->technique, uint32_t(TECHNIQUE_DEFAULT_RHW));
    EXPECT_EQ(panel->Slider(OPTIONS_ID_SFX)->Thumb()->technique, uint32_t(TECHNIQUE_DEFAULT_RHW));
    EXPECT_EQ(panel->CheckBox(OPTIONS_ID_FULLSCREEN)->technique, uint32_t(TECHNIQUE_DEFAULT_RHW));
    EXPECT_EQ(panel->ResolutionList()->technique, uint32_t(TECHNIQUE_DEFAULT_RHW));
    EXPECT_EQ(FindRolloverWindow()->technique, uint32_t(TECHNIQUE_DEFAULT_RHW));
    // Opening also selects the first slider, so the pad has a place to start from.
    EXPECT_EQ(HoverObject, panel->Slider(OPTIONS_ID_SFX));
    RunFor(1.0);
    panel->Cancel();
    RunFor(0.1);
    EXPECT_EQ(panel->Open(TECHNIQUE_DEFAULT_WITH_FADE), 0);  // still closing
    // The panel that exists is kept and an error is logged, even while it is closing.
    CGUIOptions::Create();
    EXPECT_EQ(OptionsScreen, panel);
    bool logged = false;
    for (const SLogEntry& e : GetLogEntries()) logged |= e.text == "CGUIOptions::Create() Error";
    EXPECT_TRUE(logged);
}

TEST_F(OptionsTest, GammaFollowsFullscreenAndPostEffectsNeedShaderThree) {
    OpenFully();
    CGUISliderH* gamma = panel->Slider(OPTIONS_ID_GAMMA);
    // The fixture starts windowed, where gamma cannot be changed.
    EXPECT_FALSE(gamma->guiFlags & GUI_FLAG_ENABLED);
    Click(panel->CheckBox(OPTIONS_ID_FULLSCREEN));
    Frame();
    EXPECT_TRUE(gamma->guiFlags & GUI_FLAG_ENABLED);  // at once, before Apply
    EXPECT_TRUE(gamma->Thumb()->guiFlags & GUI_FLAG_ENABLED);
    // The tick alone enables the slider; the setting itself stays windowed until Apply.
    EXPECT_EQ(Windowed, 1);
    Click(panel->CheckBox(OPTIONS_ID_FULLSCREEN));
    Frame();
    EXPECT_FALSE(gamma->guiFlags & GUI_FLAG_ENABLED);

    CGUICheckBox* post = panel->CheckBox(OPTIONS_ID_POST_EFFECTS);
    // With shader 3 the box explains itself in four lines, and without it in the two lines checked
    // further down.
    ASSERT_EQ(post->rolloverLines.size(), 4u);
    EXPECT_EQ(post->rolloverLines[3].text, "the game perform better");
    EXPECT_EQ(panel->CheckBox(OPTIONS_ID_LOW_TEXTURES)->rolloverLines[3].text, "the game perform better.");
    EXPECT_EQ(post->rolloverPlacement, uint32_t(ROLLOVER_ABOVE));
    EXPECT_FLOAT_EQ(post->rolloverAnchor.y, post->rect.top);
    // The capabilities are looked at again in each frame, so lowering them after the panel is
    // built is enough. The vertex shader stays at 3.0, which shows that one stage too low already
    // disables the box.
    DeviceCaps.PixelShaderVersion = D3DVS_VERSION(2, 0);
    Frame();
    EXPECT_FALSE(post->guiFlags & GUI_FLAG_ENABLED);
    ASSERT_EQ(post->rolloverLines.size(), 2u);
    EXPECT_EQ(post->rolloverLines[0].text, "Shader 3 is required");
    EXPECT_EQ(post->rolloverLines[1].text, "For Post Processing");
}

TEST_F(OptionsTest, DisplayModesAreFilteredOnceEachAndNeverEmpty) {
    // Sizes are listed in the order they first appear, whatever their rate or depth. The limits
    // themselves pass, as 640 x 480 and 1920 x 1080 do, while 639 or 2560 wide and 479 high do
    // not. The selected index is that of the size in use, or 0 if the list lacks it, as in the
    // second case, where 1024 x 768 exists only on another output.
    struct SCase {
        const char* name;
        std::vector<DEVMODE> modes;
        std::vector<std::string> texts;
        int selected;
    } cases[] = {
        {"sizes at several rates and depths once",
         {Mode(1024, 768), Mode(1024, 768, 32, 75), Mode(1024, 768, 16), Mode(1024, 768), Mode(800, 600)},
         {"1024 x 768", "800 x 600"},
         0},
        {"outside 640..1920 x 480.., other outputs",
         {Mode(640, 480), Mode(639, 480), Mode(2560, 1440), Mode(1920, 1080), Mode(800, 479), Mode(1024, 768, 32, 60, 1)},
         {"640 x 480", "1920 x 1080"},
         0},
        {"nothing passes: the size in use",
         {Mode(5120, 2880, 24, 0)},
         {"1024 x 768"},
         0},
        {"none at all: the size in use", {}, {"1024 x 768"}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        OverrideDisplayModes(&c.modes);
        // Starts at a value that is no index, so the call has to write it.
        int selected = -1;
        EXPECT_EQ(DisplayModeTexts(1024, 768, &selected), c.texts);
        EXPECT_EQ(selected, c.selected);
    }
    std::vector<DEVMODE> many;
    // 30 different widths, 640 to 872, which would all pass the filter; the list stops at 20, so
    // its last entry is 792 x 600. The size in use is not among them, hence index 0.
    for (uint32_t w = 640; w < 640 + 30 * 8; w += 8) many.push_back(Mode(w, 600));
    OverrideDisplayModes(&many);
    int selected = -1;
    std::vector<std::string> texts = DisplayModeTexts(1024, 768, &selected);
    EXPECT_EQ(texts.size(), 20u);
    EXPECT_EQ(selected, 0);
    // The override pointed at a local vector until here. The fixture's list has 1024 x 768 in
    // second place, so this also checks a selection other than 0.
    OverrideDisplayModes(&modes);
    EXPECT_EQ(DisplayModeTexts(1024, 768, &selected)[size_t(selected)], "1024 x 768");
    EXPECT_EQ(panel->ResolutionList()->GetSelectedText(), "1024 x 768");  // the list selects the size in use
}

TEST_F(OptionsTest, ThePadTakesASliderAndMovesItAtUpToItsRangePerSecond) {
    OpenFully();
    CGUISliderH* sfx = panel->Slider(OPTIONS_ID_SFX);
    // Starts at the left end, and the sliders are then applied by hand because SetValue does not
    // report to the panel.
    sfx->SetValue(0.65f);
    panel->ApplySliders();
    HoverObject = sfx;
    // The pad's Start takes a slider only while the joystick is the device in use; with the mouse
    // the same key just refreshes the hover. The flag is set again before the later pad steps for
    // the same reason.
    JoystickInUse = 1;
    ASSERT_EQ(PressAndRelease(KeyMap[KEY_FPS_START_PAD]), 1);
    EXPECT_EQ(HoverObject, sfx->Thumb());  // taken
    SInputEvent stick = Event(0x10000, INPUT_KIND_AXIS, 0);
    // One axis event stands for a stick held over: the slider keeps moving until another event
    // brings the axis back to 0.
    stick.axisValue = 1.0f;
    DispatchInput(stick);
    JoystickInUse = 1;
    RunFor(0.5);
    // At full speed the slider crosses its range of 0.35 in one second, so half a second could
    // reach 0.825 at most. The ramp needs time to speed up, so the value lies below that, but
    // above 0.7375, a quarter of the range.
    const float after = sfx->value;
    EXPECT_GT(after, 0.65f + 0.35f * 0.25f);  // near full speed after a third of a second
    EXPECT_LT(after, 0.65f + 0.35f * 0.5f + 1e-3f);
    EXPECT_FLOAT_EQ(SoundMasterVolume, sfx->value);  // the volume follows while it moves
    stick.axisValue = 0;
    DispatchInput(stick);
    // The ramp also slows down gradually, so the slider may still drift after the stick is
    // released. It gets half a second to stop before the resting value is read.
    RunFor(0.5);
    const float resting = sfx->value;
    RunFor(0.2);
    EXPECT_FLOAT_EQ(sfx->value, resting);  // slowed down and stopped
    JoystickInUse = 1;
    // With a thumb taken, this key lets go of it instead of closing the panel, so the panel must
    // still be active.
    ASSERT_EQ(PressAndRelease(KeyMap[KEY_FPS_ACTION_PAD]), 1);
    EXPECT_EQ(HoverObject, sfx);  // let go again
    EXPECT_TRUE(panel->m_Active);

    // The gamma slider runs from 5 to 0.25: the stick right moves it towards 0.25.
    Click(panel->CheckBox(OPTIONS_ID_FULLSCREEN));
    Frame();
    CGUISliderH* gamma = panel->Slider(OPTIONS_ID_GAMMA);
    HoverObject = gamma;
    JoystickInUse = 1;
    PressAndRelease(KeyMap[KEY_FPS_START_PAD]);
    ASSERT_EQ(HoverObject, gamma->Thumb());
    const float before = gamma->value;
    stick.axisValue = 1.0f;
    DispatchInput(stick);
    RunFor(0.3);
    // The value falls although the stick goes right, since the movement follows the slider's ends
    // and not the sign of the number.
    EXPECT_LT(gamma->value, before);
    EXPECT_FLOAT_EQ(GammaFactor, gamma->value);

    // The hat at 4500 changes neither the selection nor the speed.
    CRampTarget* ramp = static_cast<CToolMenuSlider*>(FindTool(TOOL_OPTIONS))->Ramp();
    const float target = ramp->GetTarget();
    SInputEvent hat = Event(0x90000, INPUT_KIND_HAT, 0);
    // Hats report hundredths of a degree, up at 0 and right at 9000, so 4500 is the diagonal
    // between them and names no single direction.
    hat.hatValue = 4500;
    DispatchInput(hat);
    EXPECT_EQ(HoverObject, gamma->Thumb());
    EXPECT_FLOAT_EQ(ramp->GetTarget(), target);
    // The flag is a global, so it is cleared for the tests that follow.
    JoystickInUse = 0;
}

TEST_F(OptionsTest, EscapeClosesAnOpenListFirstThenCancels) {
    OpenFully();
    CGUITextList* list = panel->ResolutionList();
    Click(list->Button());
    Frame();
    ASSERT_TRUE(list->open);
    // Puts the pointer on an entry of the open list, as it would be for a player choosing a size.
    // The loop does not stop at the first match, so the last entry is the one hovered.
    for (CGameObject* c = list->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_TEXT) HoverObject = static_cast<CGUIBase*>(c);
    ASSERT_EQ(PressAndRelease(VK_ESCAPE), 1);
    EXPECT_FALSE(list->open);
    EXPECT_EQ(panel->slideState, CGUIAnimatedMenu::SLIDE_IDLE);  // the options stay open
    HoverObject = panel->Slider(OPTIONS_ID_MUSIC);
    JoystickInUse = 0;
    ASSERT_EQ(PressAndRelease(KeyMap[KEY_FPS_START_PAD]), 1);  // with the mouse: only the hover refreshed
    EXPECT_NE(HoverObject, panel->Slider(OPTIONS_ID_MUSIC)->Thumb());
    // The list is closed by now, so the same key reaches the panel and starts its closing.
    ASSERT_EQ(PressAndRelease(VK_ESCAPE), 1);
    EXPECT_EQ(panel->slideState, CGUIAnimatedMenu::SLIDE_FLATTENING);  // Cancel
}

}  // namespace
