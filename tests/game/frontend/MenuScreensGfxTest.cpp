// The menu screens on the real device (llvmpipe): the options panel before and
// after a new display mode is applied (the back buffer re-created at the new
// size with every device object restored), Low Textures reloading without a new
// device, and frames of the pause menu, the profile's two kinds of tab and the
// level select, written to build/screenshots/ for a person to look at.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/InputTypes.h"
#include "engine/core/Registry.h"
#include "engine/core/Text.h"
#include "engine/core/TextureObject.h"
#include "engine/gui/GUIRollover.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/GUITextList.h"
#include "game/frontend/GUIBackground.h"
#include "game/frontend/GUICheckBox.h"
#include "game/frontend/GUILevelSelect.h"
#include "game/frontend/GUIMenuItem.h"
#include "game/frontend/GUIOptions.h"
#include "game/frontend/GUIPaused.h"
#include "game/frontend/GUIProfile.h"
#include "game/frontend/GUIProfileBests.h"
#include "game/frontend/GUISliders.h"
#include "game/online/Connection.h"
#include "game/online/OnlineScreens.h"
#include "game/play/Achievements.h"
#include "game/play/GameFlow.h"
#include "game/play/GameHooks.h"
#include "platform/Boxes.h"
#include "platform/Display.h"
#include "support/PlayScreenWorld.h"

namespace {

class MenuScreensGfx : public PlayScreenWorld {
protected:
    void SetUp() override {
        PlayScreenWorld::SetUp();
        GUIFrameColor = SColor{177 / 255.0f, 204 / 255.0f, 244 / 255.0f, 1};
        GUITextColor = GUIFrameColor;
        savedFlags = RenderFlags;
        modes = {Mode(1024, 768), Mode(800, 600)};
        OverrideDisplayModes(&modes);
        CreateGUIRoot();
        CreateRolloverWindow(SColor{0, 0, 0, 0.8f}, GUIFrameColor);
        ShowBackground();
    }
    void TearDown() override {
        OverrideDisplayModes(nullptr);
        GUIFrameColor = GUITextColor = SColor{1, 1, 1, 1};
        TextureQuality = 0;
        Windowed = 1;
        RenderFlags = savedFlags;
        AchievementList.clear();
        LoginUserName.clear();
        PlayScreenWorld::TearDown();
    }
    static DEVMODE Mode(uint32_t w, uint32_t h) {
        DEVMODE m;
        m.dmPelsWidth = w;
        m.dmPelsHeight = h;
        m.dmBitsPerPel = 32;
        m.dmDisplayFrequency = 60;
        return m;
    }
    // A frame as the program draws it: the game's draw pass, then the GUI.
    std::vector<uint32_t> Draw() {
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        RHWEffect->SetFloat("fColorFactor", 1.0f);
        DrawGameLayer(nullptr);
        DrawGUI();
        EndOpenEffect();
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(Device->ReadPixels(nullptr, px, &w, &h), D3D_OK);
        drawnWidth = int(w);
        return px;
    }
    uint32_t At(const std::vector<uint32_t>& px, float x, float y) const {
        return px[size_t(y) * size_t(drawnWidth) + size_t(x)];
    }
    static int Sum(uint32_t c) { return Red(c) + Green(c) + Blue(c); }
    int CountBright(const std::vector<uint32_t>& px, const FRECT& r, int above) const {
        int n = 0;
        for (int y = int(r.top); y < int(r.bottom); ++y)
            for (int x = int(r.left); x < int(r.right); ++x) n += Sum(At(px, float(x), float(y))) > above;
        return n;
    }
    static IGfxTexture* ButtonTexture(CGameObject* button) {
        return GetSpriteTexture(static_cast<CTextureObject*>(CGameObject::FindChild(button, 0, TEXTURE_OBJECT)));
    }
    // Saves the frame the last Draw made (at whatever size the device has now).
    void Save(const char* name) { SaveScreenshot(name); }

    std::vector<DEVMODE> modes;
    int32_t savedFlags = 0;
    int drawnWidth = 0;
};

TEST_F(MenuScreensGfx, ANewDisplayModeRecreatesTheBackBufferWithEveryDeviceObject) {
    CGUIOptions::Create();
    CGUIOptions* panel = OptionsScreen;
    ASSERT_EQ(panel->Open(TECHNIQUE_DEFAULT_WITH_FADE), 1);
    Run(1.0, false);
    std::vector<uint32_t> px = Draw();
    Save("Options");
    auto* apply = static_cast<CGUIBase*>(CGameObject::FindChild(panel, OPTIONS_ID_APPLY, GUI_BUTTON));
    EXPECT_GT(CountBright(px, apply->rect, 200), 50);  // the button and its label
    EXPECT_GT(CountBright(px, panel->Slider(OPTIONS_ID_SFX)->rect, 200), 20);
    EXPECT_EQ(panel->ResolutionList()->GetSelectedText(), "1024 x 768");

    // Apply with nothing changed keeps the device.
    IGfxDevice* before = D3DDevice;
    panel->OnMessage(GUI_MSG_BUTTON, SInputEvent{}, OPTIONS_ID_APPLY);
    EXPECT_EQ(D3DDevice, before);
    Run(1.0, false);

    // 800 x 600: a new back buffer, the effects, textures and texts back on it.
    ASSERT_EQ(panel->Open(TECHNIQUE_DEFAULT_WITH_FADE), 1);
    Run(1.0, false);
    panel->ResolutionList()->SelectItem(1);
    panel->OnMessage(GUI_MSG_BUTTON, SInputEvent{}, OPTIONS_ID_APPLY);
    EXPECT_EQ(BackBufferDesc.Width, 800u);
    EXPECT_EQ(BackBufferDesc.Height, 600u);
    ASSERT_NE(Device, nullptr);
    for (int i = 0; i < CORE_EFFECT_COUNT; ++i) EXPECT_NE(*CoreEffectSlot(i), nullptr) << CoreEffectNames[i];
    EXPECT_NE(ButtonTexture(apply), nullptr);
    EXPECT_NE(GUIQuadBuffer, nullptr);
    EXPECT_TRUE(GetBoxRecord().empty());
    ASSERT_EQ(panel->Open(TECHNIQUE_DEFAULT_WITH_FADE), 0);  // closing after Apply
    Run(1.0, false);
    ASSERT_EQ(panel->Open(TECHNIQUE_DEFAULT_WITH_FADE), 1);
    Run(1.0, false);
    px = Draw();
    Save("OptionsAt800x600");
    EXPECT_EQ(drawnWidth, 800);
    EXPECT_NEAR(panel->rect.right, 800 * 0.8f, 1.0f);  // laid out for the new size
    EXPECT_GT(CountBright(px, apply->rect, 200), 50);
    auto* label = static_cast<CText*>(CGameObject::FindChild(panel, 0, TEXT));
    EXPECT_NE(label->m_VB, nullptr);
}

TEST_F(MenuScreensGfx, LowTexturesReloadEveryTextureOnTheSameDevice) {
    CGUIOptions::Create();
    CGUIOptions* panel = OptionsScreen;
    ASSERT_EQ(panel->Open(TECHNIQUE_DEFAULT_WITH_FADE), 1);
    Run(1.0, false);
    IGfxDevice* before = D3DDevice;
    CGUICheckBox* low = panel->CheckBox(OPTIONS_ID_LOW_TEXTURES);
    low->buttonState |= BUTTON_CHECKED;
    panel->OnMessage(GUI_MSG_BUTTON, SInputEvent{}, OPTIONS_ID_APPLY);
    EXPECT_EQ(D3DDevice, before);
    EXPECT_EQ(TextureQuality, 1);
    EXPECT_EQ(BackBufferDesc.Width, 1024u);
    auto* apply = CGameObject::FindChild(panel, OPTIONS_ID_APPLY, GUI_BUTTON);
    EXPECT_NE(ButtonTexture(apply), nullptr);
    for (int i = 0; i < CORE_EFFECT_COUNT; ++i) EXPECT_NE(*CoreEffectSlot(i), nullptr) << CoreEffectNames[i];
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(MenuScreensGfx, PauseProfileAndLevelSelectFrames) {
    // The pause menu over the space background.
    auto* board = new CGUIBase(0, GUIRoot);
    CGUIPaused::Create(board);
    PauseGame();
    Run(0.5, false);
    std::vector<uint32_t> px = Draw();
    Save("PauseMenu");
    const FRECT box = PauseMenu->rect;
    EXPECT_GT(CountBright(px, PauseMenu->Item(PAUSED_ID_RESUME)->rect, 300), 40);
    EXPECT_GT(Sum(At(px, box.left + 1, (box.top + box.bottom) / 2)), 300);  // the frame
    ResumeGame();
    delete board;

    // The profile: awards with two earned, then a leader board with rows.
    LoadAchievements(VORTIZEN_DATA_DIR "/Achievements.xml");
    ASSERT_EQ(AchievementList.size(), 16u);
    EarnedAchievements = 0x5;
    LoginUserName = "pilot";
    HighestStoryLevel = 45;
    ShowProfile();
    Run(1.2, false);
    px = Draw();
    Save("ProfileAwards");
    CGUIProfile* profile = ProfileScreen;
    EXPECT_GT(CountBright(px, profile->innerListRect, 300), 500);
    profile->Tabs()->SelectItem(PROFILE_TAB_ARCADE);
    profile->SelectTab();
    const char* names[] = {"ace", "pilot", "nova", "a_name_of_17_char"};
    for (uint16_t i = 0; i < 4; ++i) OnlineScreens.AddBestsRow(i, 90000u - i * 7000u, names[i], uint16_t(12 - i), 600.0f + i * 95);
    Run(0.6, false);
    px = Draw();
    Save("ProfileBests");
    auto* own = static_cast<CGUIBase*>(CGameObject::FindChild(profile->Bests(), 1, GUI_BESTS_BAR));
    ASSERT_NE(own, nullptr);
    // The player's own row: a filled bar in the frame colour.
    EXPECT_GT(CountBright(px, own->rect, 450), int((own->rect.right - own->rect.left) * (own->rect.bottom - own->rect.top) / 2));
    profile->Close();
    Run(1.5, false);

    // The level select on its own, where the main menu puts it.
    auto* dialog = new CGUILevelSelect(GUIRoot);
    ShowLevelSelect(GUIRoot);
    dialog->SetRect(LevelSelectRect(1024, 768));
    Run(0.1, false);
    px = Draw();
    Save("LevelSelect");
    EXPECT_GT(CountBright(px, dialog->Slider()->Thumb()->rect, 300), 10);
}

}  // namespace
