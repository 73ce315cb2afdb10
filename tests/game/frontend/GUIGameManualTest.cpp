// The game manual through its buttons, its tool and its file: paging, the last
// page's achievement, the file's errors, the layout and the close.
#include "game/frontend/GUIGameManual.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/XMLDocument.h"
#include "engine/gui/GUIButton.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/frontend/GUIManualPage.h"
#include "game/frontend/MenuTools.h"
#include "support/MenuScreenWorld.h"

namespace {


// A page of one picture, one sprite and one movie of the data set.
const char* const PAGE =
    "<ManualPage>"
    "<E Class=\"texture\" FileTitle=\"Button.png\" ScreenPosition=\"0,0,1,1\"/>"
    "<E Class=\"SPRITE_SEQUENCER\" FileTitle=\"Bomb.spr\" ScreenPosition=\"0.5,0.5,1,1\"/>"
    "<E Class=\"MOVIE_SURFACE_PLAYER\" FileTitle=\"ManualMatch.avi\" ScreenPosition=\"0.1,0.1,0.2,0.2\"/>"
    "</ManualPage>";

// The body is pasted in as it stands, so tests can pass stray elements, XML comments or no page at
// all.
std::string Manual(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><GameManual>" + body + "</GameManual>";
}

// Tests act on the global GameManual, which is null once the manual has closed. The helpers that
// read its buttons therefore need an open manual.
class GUIGameManualTest : public MenuScreenWorld {
protected:
    void SetUp() override {
        MenuScreenWorld::SetUp();
        CGUIMainMenu::Create();  // its items hidden, as under any screen
    }
    // The arcade item stands for the whole menu. The null check lets this be asked when no menu
    // exists.
    static bool MenuItemsShown() { return MainMenu && MainMenu->Item(MENU_ARCADE)->m_Active; }
    // Writes the file before showing, since the pages are read when the manual is made, then runs
    // one frame. If a manual already exists, ShowGameManual brings that one back instead of
    // reading the new file.
    CGUIGameManual* Open(const std::string& file) {
        data->Write(GAME_MANUAL_FILE, file);
        ShowGameManual();
        Frame();
        return GameManual;
    }
    static bool Enabled(uint16_t id) { return GameManual->Button(id)->guiFlags & GUI_FLAG_ENABLED; }
    static bool Earned() { return MenuScreenWorld::Earned(ACHIEVEMENT_MANUAL); }
    // Joining caption and text lets a test compare the whole list at once, which checks the number
    // and order of the boxes too, and gives readable failure messages.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const SBoxRecord& b : Boxes()) texts.push_back(b.caption + ": " + b.text);
        return texts;
    }
};

TEST_F(GUIGameManualTest, BackAndNextPageThroughAndTheLastPageEarnsTwelveOnce) {
    // The first PAGE is turned into a std::string because two character pointers cannot be added.
    ASSERT_NE(Open(Manual(std::string(PAGE) + PAGE + PAGE)), nullptr);
    ASSERT_EQ(GameManual->PageCount(), 3);
    // The steps run in sequence on one manual, each starting from the page the last one left, so
    // their order matters.
    const struct {
        uint16_t click;  // 0: none
        int page;
        bool back, next, earned;
    } steps[] = {
        {0, 0, false, true, false},
        {MANUAL_BACK, 0, false, true, false},  // disabled: the click does nothing
        {MANUAL_NEXT, 1, true, true, false},
        {MANUAL_BACK, 0, false, true, false},
        {MANUAL_NEXT, 1, true, true, false},
        {MANUAL_NEXT, 2, true, false, true},
        {MANUAL_NEXT, 2, true, false, true},
        {MANUAL_BACK, 1, true, true, true},
        {MANUAL_NEXT, 2, true, false, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "click " << s.click << " to page " << s.page);
        if (s.click) Click(GameManual->Button(s.click));
        // The click is followed by a frame before the page, the button flags and the achievement
        // are read.
        Frame();
        EXPECT_EQ(GameManual->CurrentPage(), s.page);
        EXPECT_EQ(Enabled(MANUAL_BACK), s.back);
        EXPECT_EQ(Enabled(MANUAL_NEXT), s.next);
        // Earned turns true at the sixth step, the first arrival at page 2 of pages 0 to 2, and
        // stays true when the reader goes back.
        EXPECT_EQ(Earned(), s.earned);
        for (CGameObject* c = GameManual->m_FirstChild; c; c = c->m_NextSibling) {
            if (c->GetObjectType() == GUI_MANUAL_PAGE) {
                // A page's id is its index, so exactly the current page may be active.
                EXPECT_EQ(bool(c->m_Active), int(c->m_Id) == s.page);
            }
        }
    }
    // The last page is reached twice, in steps six and nine, and Next is clicked once more while
    // disabled, yet one award is sent.
    EXPECT_EQ(s_AwardSends, 1);
    EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(BoxTexts());
}

TEST_F(GUIGameManualTest, PagesAreTheRootsManualPageChildrenWithTheirElements) {
    Open(Manual(std::string(PAGE) + "<manualpage/><Page/>" + PAGE));
    // Of the four children two count: the element name is matched with its case, so manualpage is
    // passed over like Page. Skipped children use up no index, which makes the second PAGE page 1.
    EXPECT_EQ(GameManual->PageCount(), 2);
    auto* page = static_cast<CGUIManualPage*>(CGameObject::FindChild(GameManual, 1, GUI_MANUAL_PAGE));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_Elements.size(), 3u);
    // The file says "texture" in lower case here and "TEXTURE" elsewhere; unlike the page's
    // element name, the class is matched without regard to case.
    EXPECT_EQ(page->m_Elements[0].kind, MANUAL_PICTURE);
    EXPECT_EQ(page->m_Elements[0].object->GetObjectType(), uint32_t(TEXTURE_OBJECT));
    EXPECT_EQ(page->m_Elements[1].object->GetObjectType(), uint32_t(SPRITE_SEQUENCER));
    EXPECT_EQ(page->m_Elements[2].object->GetObjectType(), uint32_t(MOVIE_SURFACE_PLAYER));

    // In a window wider than high the manual is a square of 0.9 times the height.
    const FRECT& r = GameManual->rect;
    EXPECT_FLOAT_EQ(r.bottom - r.top, 0.9f * 768);
    EXPECT_FLOAT_EQ(r.right - r.left, 0.9f * 768);
    // The edges add up to the window's width of 1024 when the square is centred.
    EXPECT_FLOAT_EQ(r.left + r.right, 1024);
    const FRECT area = GameManual->PageArea();
    // Place maps fractions of the page area to pixels, so 0,0,1,1 must give the area itself back.
    const FRECT whole = CGUIManualPage::Place(area, FRECT{0, 0, 1, 1});
    EXPECT_EQ(whole.left, area.left);
    EXPECT_EQ(whole.bottom, area.bottom);
    // A fraction of 0.5 falls midway between the area's edges and 1 on its far edge, so this is
    // the lower right quarter.
    const FRECT quarter = CGUIManualPage::Place(area, FRECT{0.5f, 0.5f, 1, 1});
    EXPECT_FLOAT_EQ(quarter.left, (area.left + area.right) / 2);
    EXPECT_FLOAT_EQ(quarter.top, (area.top + area.bottom) / 2);
    EXPECT_EQ(quarter.right, area.right);
}

// Six nodes go in and one element comes out. An unknown class raises a box, a path out of the
// folder is only logged, and in both cases reading goes on to the next element.
TEST_F(GUIGameManualTest, BadElementsAreReportedAndSkipped) {
    Open(
        Manual("<ManualPage><!-- a note --><E Class=\"Picture\" FileTitle=\"Button.png\"/>"
               "<E Class=\"TEXTURE\" FileTitle=\"..\\..\\secret.png\"/>"
               "<E Class=\"TEXTURE\" FileTitle=\"C:\\x.png\"/>"
               "<E Class=\"SPRITE_SEQUENCER\" FileTitle=\"/etc/x.spr\"/>"
               "<E Class=\"TEXTURE\" FileTitle=\"Button.png\"/></ManualPage>"));
    auto* page = static_cast<CGUIManualPage*>(CGameObject::FindChild(GameManual, 0, GUI_MANUAL_PAGE));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_Elements.size(), 1u);
    // The boxes come in file order. NoClass is the XML comment, which is read like an element but
    // has no class to name.
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Manual Page Error: NoClass is an unrecognized class type",
                                        "Manual Page Error: Picture is an unrecognized class type"}));
    int outside = 0;
    for (const SLogEntry& e : GetLogEntries())
        outside += e.category == LOG_ERROR && e.text.find("lies outside its folder") != std::string::npos;
    // One each for the climbing path, the drive path and the rooted path.
    EXPECT_EQ(outside, 3);
}

// Text that does not parse gets the same box as an absent file; a file that parses but has no
// ManualPage gets its own. In each case the manual still opens, with zero pages.
TEST_F(GUIGameManualTest, AMissingOrEmptyManualShowsItsBoxAndEarnsNothing) {
    const struct {
        const char* what;
        bool write;
        std::string file;
        const char* box;
    } cases[] = {
        {"missing", false, "", "Cannot locate GameManual.xml."},
        {"not XML", true, "<GameManual><ManualPage>", "Cannot locate GameManual.xml."},
        {"no pages", true, Manual("<Page/>"), "GameManual.xml holds no pages."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearBoxRecord();
        ClearLog();
        // Removed first so that the "missing" case really finds nothing and no case reads the file
        // of the one before.
        data->Remove(GAME_MANUAL_FILE);
        if (c.write) data->Write(GAME_MANUAL_FILE, c.file);
        ShowGameManual();
        RunFor(0.1);
        ASSERT_NE(GameManual, nullptr);
        EXPECT_EQ(GameManual->PageCount(), 0);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string("GameManual File Error: ") + c.box});
        bool logged = false;
        // The log has to carry the very text of the box, so the comparison is for equality.
        for (const SLogEntry& e : GetLogEntries()) logged |= e.category == LOG_ERROR && e.text == c.box;
        EXPECT_TRUE(logged);
        EXPECT_FALSE(Enabled(MANUAL_BACK));
        EXPECT_FALSE(Enabled(MANUAL_NEXT));
        // With zero pages there is no last page to arrive at, so this click must not earn the
        // achievement.
        Click(GameManual->Button(MANUAL_NEXT));
        Frame();
        EXPECT_FALSE(Earned());
        // ShowGameManual reuses a manual that exists, so without this the next case would be shown
        // the old one and its file would go unread.
        delete GameManual;
    }
}

TEST_F(GUIGameManualTest, CloseAndTheToolsBackRebuildTheManualOnPageZero) {
    Open(Manual(std::string(PAGE) + PAGE));
    Click(GameManual->Button(MANUAL_NEXT));
    Frame();
    ASSERT_EQ(GameManual->CurrentPage(), 1);
    // Shown again while it exists: the same manual, the same page.
    CGUIGameManual* first = GameManual;
    // Hiding is not closing: the object and its page survive, which is why showing it again gives
    // the same pointer and page 1.
    first->SetActive(false);
    ShowGameManual();
    EXPECT_EQ(GameManual, first);
    EXPECT_EQ(GameManual->CurrentPage(), 1);

    Click(GameManual->Button(MANUAL_CLOSE));
    Frame();
    // From here on first points to a manual that is gone.
    EXPECT_EQ(GameManual, nullptr);
    EXPECT_TRUE(MenuItemsShown());
    // Closing brought the menu's items back. They are hidden again so that the check after Escape
    // proves something.
    CGUIMainMenu::Show(false);
    ShowGameManual();
    Frame();
    ASSERT_NE(GameManual, nullptr);
    EXPECT_EQ(GameManual->CurrentPage(), 0);

    // The pad: Start presses the selected button, the stick moves the selection,
    // Escape goes back to the menu.
    HoverObject = GameManual->Button(MANUAL_NEXT);
    PressAndRelease(uint32_t(KeyMap[KEY_FPS_START_PAD]));
    Frame();
    EXPECT_EQ(GameManual->CurrentPage(), 1);
    PressAndRelease(VK_ESCAPE);
    Frame();
    EXPECT_EQ(GameManual, nullptr);
    EXPECT_TRUE(MenuItemsShown());
}

// The tool is hung under a plain GUI object. It must return 0, meaning not handled, and leave the
// menu hidden.
TEST_F(GUIGameManualTest, TheToolAnswersOnlyUnderTheManual) {
    CGUIBase other(0, GUIRoot);
    CToolGameManual tool(&other);
    SInputEvent e = Event(VK_ESCAPE, INPUT_KIND_UP, INPUT_FLAG_RELEASE);
    EXPECT_EQ(tool.HandleAction(SCREEN_ACTION_BACK, e), 0);
    EXPECT_FALSE(MenuItemsShown());
    // Both objects live on the stack and tool is destroyed first, so it is unlinked while both are
    // still alive.
    CGameObject::RemoveFromChildChain(&tool);
}

TEST_F(GUIGameManualTest, TheManualOfTheDataSetReadsWhole) {
    data.reset();  // the data folder itself
    data = std::make_unique<CLinkedDataFolder>();
    ShowGameManual();
    ASSERT_NE(GameManual, nullptr);
    EXPECT_GE(GameManual->PageCount(), 10);
    // One click more than needed: ten pages take nine clicks to reach page 9, and the tenth falls
    // on a disabled Next.
    for (int i = 0; i < GameManual->PageCount(); ++i) {
        Click(GameManual->Button(MANUAL_NEXT));
        Frame();
    }
    EXPECT_EQ(GameManual->CurrentPage(), GameManual->PageCount() - 1);
    EXPECT_TRUE(Earned());
    EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(BoxTexts());
    for (const SLogEntry& e : GetLogEntries()) EXPECT_NE(e.category, LOG_ERROR) << e.text;
    for (CGameObject* c = GameManual->m_FirstChild; c; c = c->m_NextSibling) {
        if (c->GetObjectType() == GUI_MANUAL_PAGE) {
            // A page whose elements were all refused would be empty, so each page must have kept
            // at least one.
            EXPECT_FALSE(static_cast<CGUIManualPage*>(c)->m_Elements.empty());
        }
    }
}

}  // namespace
