#include "engine/core/CustomCursor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/TextureObject.h"
#include "engine/core/UserControls.h"
#include "engine/gui/GUIBase.h"
#include "game/play/GameHooks.h"
#include "game/play/GameLinks.h"
#include "platform/Cursor.h"
#include "platform/Image.h"
#include "platform/Window.h"
#include "tests/support/DeviceWorld.h"
#include "tests/support/RecordingTool.h"

namespace {

CGUIBase* IntroShown = nullptr;  // the intro movie's screen while one plays
bool InFront = true;             // the main window is the foreground window

class CustomCursor : public DeviceWorld {
protected:
    CustomCursor() : DeviceWorld(320, 240, {"Cursors", "Textures"}) {}
    void SetUp() override {
        DeviceWorld::SetUp();
        saved = GameLinks;
        IntroShown = nullptr;
        InFront = true;
        GameLinks.mainWindowInFront = [] { return InFront; };
        GameLinks.introScreen = [] { return IntroShown; };
        OverrideFocusWindow(MainWindow);
    }
    void TearDown() override {
        OverrideFocusWindow(nullptr);
        GameLinks = saved;
        IntroShown = nullptr;
        ShowHardwareCursor(true);
        DeviceWorld::TearDown();
    }
    // The client position the system reports for the cursor.
    static POINT ClientCursor() {
        POINT p{-1, -1};
        EXPECT_TRUE(GetCursorPos(&p));
        EXPECT_TRUE(ScreenToClient(MainWindow, &p));
        return p;
    }
    SGameLinks saved;
};

TEST_F(CustomCursor, TheArrowPictureBecomesTheCursorWithItsHotSpot) {
    SImage arrow;
    ASSERT_TRUE(LoadImageFile("Cursors\\Arrow.png", &arrow));
    CCustomCursor* skipped = CCustomCursor::Create();
    CCustomCursor* cursor = CCustomCursor::Create();
    EXPECT_TRUE(GetBoxRecord().empty());
    skipped->m_Skip = 1;
    cursor->m_HotX = 2;
    cursor->m_HotY = 3;

    const int before = GetCursorRecord().imagesSet;
    ApplyCustomCursorImage();
    const SCursorRecord& r = GetCursorRecord();
    ASSERT_EQ(r.imagesSet, before + 1);
    EXPECT_EQ(r.width, arrow.width);
    EXPECT_EQ(r.height, arrow.height);
    EXPECT_EQ(r.hotX, 2);  // the first cursor was passed over
    EXPECT_EQ(r.hotY, 3);
    EXPECT_EQ(r.rgba, arrow.rgba);

    // Without its texture a cursor sets nothing.
    delete CGameObject::FindChild(cursor, 0, TEXTURE_OBJECT);
    ApplyCustomCursorImage();
    EXPECT_EQ(GetCursorRecord().imagesSet, before + 1);
}

// With "Arrow.png" missing the cursor is the default picture the texture cache
// gives, not none.
TEST_F(CustomCursor, AMissingArrowGivesTheDefaultPicture) {
    std::filesystem::remove("Cursors/Arrow.png");
    ReleaseDefaultTexture();  // made again from the folder this test has
    LoadDefaultTexture();
    SImage fallback;
    ASSERT_TRUE(LoadImageFile("Textures\\DefaultTexture.png", &fallback));
    CCustomCursor::Create();
    const int before = GetCursorRecord().imagesSet;
    ApplyCustomCursorImage();
    ASSERT_EQ(GetCursorRecord().imagesSet, before + 1);
    EXPECT_EQ(GetCursorRecord().width, fallback.width);
    EXPECT_EQ(GetCursorRecord().rgba, fallback.rgba);
    ClearBoxRecord();  // the missing file's own report
    ClearLog();
}

TEST_F(CustomCursor, ADeviceResetSetsTheImageAgainOnTheNextFrame) {
    CCustomCursor::Create();
    CursorImageDirty = 0;
    CGameObject::InvalidateAllDeviceObjects();
    EXPECT_NE(CursorImageDirty, 0);
    CGameObject::RestoreAllDeviceObjects();
    CursorImageDirty = 0;
    CGameObject::DeleteAllDeviceObjects();
    EXPECT_NE(CursorImageDirty, 0);
    CursorImageDirty = 0;
}

TEST_F(CustomCursor, TheGameRuleShowsOrHidesTheCursor) {
    struct Case {
        bool moviePlays;      // the game hides the cursor
        uint32_t cameraTool;  // an active camera tool (0: none)
        POINT at;             // client position before the frame
        bool shownBefore;
        bool shown;    // after the frame
        bool centred;  // held at the centre of the window
        bool behind = false;  // another window is in front
    } cases[] = {
        {false, 0, {40, 50}, false, true, false},                     // menus: shown where it is
        {true, 0, {40, 50}, true, false, true},                       // movie: hidden, centred
        {false, TOOL_CC_FIRST_PERSON, {40, 50}, true, false, true},   // first-person camera
        {false, TOOL_CC_THIRD_PERSON, {40, 50}, true, false, true},   // third-person camera
        {false, TOOL_CC_FIRST_PERSON, {40, 50}, false, true, false, true},  // another window in front
        {false, 0, {0, 120}, false, false, false},                    // on the edge: unchanged
        {false, 0, {319, 10}, true, true, false},                     // on the edge: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        IntroShown = c.moviePlays ? new CGUIBase(0, nullptr) : nullptr;
        InFront = !c.behind;
        OverrideFocusWindow(c.behind ? nullptr : MainWindow);
        CRecordingTool* tool = c.cameraTool ? new CRecordingTool() : nullptr;
        if (tool) tool->m_Type = c.cameraTool;
        ASSERT_TRUE(WarpCursorToClient(MainWindow, c.at.x, c.at.y));
        ShowHardwareCursor(c.shownBefore);
        UpdateCursor();
        EXPECT_EQ(IsHardwareCursorShown(), c.shown);
        const POINT p = ClientCursor();
        if (c.centred) {
            EXPECT_EQ(p.x, 160);
            EXPECT_EQ(p.y, 120);
        } else {
            EXPECT_EQ(p.x, c.at.x);
            EXPECT_EQ(p.y, c.at.y);
        }
        delete IntroShown;
        delete tool;
    }
}

TEST_F(CustomCursor, AHiddenCursorHeldAtTheCentreStillGivesMouseMotion) {
    CreateUserControls();
    ASSERT_NE(UserControls, nullptr);
    IntroShown = new CGUIBase(0, nullptr);
    UpdateCursor();
    POINT centre;
    ASSERT_TRUE(GetCursorPos(&centre));
    EXPECT_EQ(UserControls->m_LastCursor.x, centre.x);
    EXPECT_EQ(UserControls->m_LastCursor.y, centre.y);

    // The player moves the mouse; the next frame brings it back.
    ASSERT_TRUE(WarpCursorToClient(MainWindow, 160 + 7, 120 - 4));
    POINT moved;
    ASSERT_TRUE(GetCursorPos(&moved));
    EXPECT_EQ(moved.x - UserControls->m_LastCursor.x, 7);
    EXPECT_EQ(moved.y - UserControls->m_LastCursor.y, -4);
    UpdateCursor();
    const POINT p = ClientCursor();
    EXPECT_EQ(p.x, 160);
    EXPECT_EQ(p.y, 120);
    delete UserControls;
}

}  // namespace
