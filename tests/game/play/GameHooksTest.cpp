/*
 * Checks the functions through which the engine reaches the game: cursor, pause, pool labels, draw
 * order, tools, start-up, level load and reloaded files. The fixture replaces entries of the
 * global GameLinks table with lambdas that capture nothing and work on the global g, so a test
 * sets up g, calls the function and looks at its answer or at the calls recorded. The table is
 * saved before each fixture test and put back after it. Other globals, such as Tuning and
 * BoardHooks, are reset by the tests that change them. The factory test at the end runs without
 * the fixture.
 */
#include "game/play/GameHooks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Effect.h"
#include "engine/core/ObjectTypes.h"
#include "engine/core/Ramp.h"
#include "engine/core/Tool.h"
#include "engine/core/XRef.h"
#include "engine/editor/ToolDeveloperInput.h"
#include "engine/gui/GUIBase.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/Achievements.h"
#include "game/play/BoardHooks.h"
#include "game/play/GameLinks.h"
#include "game/play/GameSettings.h"
#include "game/play/Tuning.h"
#include "platform/Boxes.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SlotTable.h"
#include "tests/support/TempHome.h"

namespace {

// A screen that stands for the front end's screens in these tests.
struct SScreens {
    // A null screen stands for one that has not been made, which is a different case from one that
    // exists but is inactive.
    CGUIBase* pause = nullptr;
    CGUIBase* options = nullptr;
    CGUIBase* scores = nullptr;
    CGUIBase* intro = nullptr;
    CGUIBase* credits = nullptr;
    CGUIBase* ship = nullptr;
    bool message = false;
    bool inFront = true;
    // Names of the links called, in order, so a test can check the sequence as well as the fact of
    // a call.
    std::vector<std::string> calls;
};
// Has to be global because the lambdas put into GameLinks capture nothing.
SScreens g;

// Takes its type at run time, so the same class can serve as a screen and as a pooled explosion.
class GUIObject : public CGUIBase {
public:
    explicit GUIObject(uint32_t type) : CGUIBase(0, nullptr), m_Type(type) {}
    uint32_t GetObjectType() override { return m_Type; }
    uint32_t m_Type;
};

class GameHooks : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // Taken before a link is replaced, so it also holds the table as the game starts with it,
        // which the start-up test examines.
        saved = GameLinks;
        g = SScreens();
        GameLinks.pauseMenu = [] { return g.pause; };
        GameLinks.optionsScreen = [] { return g.options; };
        GameLinks.highScoreTable = [] { return g.scores; };
        GameLinks.introScreen = [] { return g.intro; };
        // The return type is spelled out because a lambda that returns a bare nullptr would
        // otherwise return std::nullptr_t and not a CGUIBase pointer.
        GameLinks.storyIntro = []() -> CGUIBase* { return nullptr; };
        GameLinks.storyOutro = []() -> CGUIBase* { return nullptr; };
        GameLinks.creditsScreen = [] { return g.credits; };
        GameLinks.ship = [] { return g.ship; };
        GameLinks.gameManagerMessageShown = [] { return g.message; };
        GameLinks.mainWindowInFront = [] { return g.inFront; };
        GameLinks.pauseGame = [] { g.calls.push_back("pause"); };
        GameLinks.resumeGame = [] { g.calls.push_back("resume"); };
    }
    void TearDown() override {
        // Cleared so that the global does not go on pointing at a screen of the finished test.
        BoardFrame = nullptr;
        GameLinks = saved;
        ObjectWorld::TearDown();
    }
    static CGUIBase* Screen(bool active) {
        CGUIBase* s = new GUIObject(GUI_BASE);
        s->m_Active = active;
        return s;
    }
    SGameLinks saved;
};

TEST_F(GameHooks, CursorVisibility) {
    struct Case {
        bool focused, board, message, pause, scores, options, intro, credits;
        bool visible;
    } cases[] = {
        {true, false, false, false, false, false, false, false, true},  // menus, no game
        {true, true, false, false, false, false, false, false, false},  // play
        {false, true, false, false, false, false, false, false, true},  // another window in front
        {true, true, true, false, false, false, false, false, true},    // game manager's message
        {true, true, false, true, false, false, false, false, true},    // pause menu
        {true, true, false, false, true, false, false, false, true},    // high-score table
        {true, true, false, false, false, true, false, false, true},    // options
        {true, false, false, false, false, false, true, false, false},  // a movie
        {true, false, false, false, false, false, false, true, false},  // the credits
        {false, false, false, false, false, false, true, false, true},  // unfocused beats the movie
    };
    for (const Case& c : cases) {
        g.inFront = c.focused;
        CGUIBase* board = Screen(c.board);
        BoardFrame = board;
        g.message = c.message;
        g.pause = Screen(c.pause);
        g.scores = Screen(c.scores);
        g.options = Screen(c.options);
        // The intro and the credits are left null when they are off, while the other screens exist
        // and are merely inactive. Both ways of being absent are covered like this.
        g.intro = c.intro ? Screen(true) : nullptr;
        g.credits = c.credits ? Screen(true) : nullptr;
        // The pointer difference is the row's index, which names the failing row.
        EXPECT_EQ(IsCursorVisible(), c.visible) << &c - cases;
        // Deletes this row's screens. The pointers to them in g and BoardFrame are dead until the
        // next round sets them again, so nothing may use them in between.
        DeleteAllObjects();
    }
}

TEST_F(GameHooks, DeveloperToolShowsTheCursor) {
    BoardFrame = Screen(true);
    EXPECT_FALSE(IsCursorVisible());
    // The pointer is not kept: that the tool exists is enough to turn the answer round, with the
    // board still active.
    new CToolDeveloperInput();
    EXPECT_TRUE(IsCursorVisible());
}

TEST_F(GameHooks, TogglePause) {
    EXPECT_EQ(TogglePause(), 1);  // no pause menu yet: nothing
    EXPECT_TRUE(g.calls.empty());
    g.pause = Screen(false);
    EXPECT_EQ(TogglePause(), 1);
    // Set by hand because the pauseGame link of the fixture only records its name and opens no
    // menu. Which of the two links is called depends on this flag.
    g.pause->m_Active = true;
    EXPECT_EQ(TogglePause(), 1);
    EXPECT_EQ(g.calls, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(GameHooks, PoolCountsKeepTheirPeak) {
    char label[260] = "Explosions";
    std::vector<CGUIBase*> made;
    for (int i = 0; i < 3; ++i) made.push_back(new GUIObject(GUI_EXPLOSION));
    // Three explosions exist but two are active, hence 2A. The peak counts active ones too, so it
    // is 2 and not 3.
    made[2]->m_Active = false;
    AppendPoolCounts(GUI_EXPLOSION, label, sizeof label);
    EXPECT_STREQ(label, "Explosions (2A/2P)");
    // Takes away one of the two active explosions. The label then reads 1A/2P, because the peak is
    // remembered between calls.
    delete made[0];
    std::strcpy(label, "Explosions");
    AppendPoolCounts(GUI_EXPLOSION, label, sizeof label);
    EXPECT_STREQ(label, "Explosions (1A/2P)");

    std::strcpy(label, "Spheres");
    AppendPoolCounts(GUI_SPHERE, label, sizeof label);  // not pooled
    EXPECT_STREQ(label, "Spheres");

    std::string longLabel(255, 'x');
    std::strcpy(label, longLabel.c_str());
    AppendPoolCounts(GUI_EXPLOSION, label, sizeof label);
    // The 255 letters leave room for four more characters and the terminating zero in the 260
    // bytes. The suffix needs eight, so it is cut short, and the original text must stay whole.
    EXPECT_EQ(std::strlen(label), 259u);
    EXPECT_EQ(std::string(label, 255), longLabel);
}

TEST_F(GameHooks, DrawOrderWithAndWithoutTheMenu) {
    // Static so that the recording lambdas can reach it without a capture. It therefore outlives
    // the test and is cleared before each drawing.
    static std::vector<std::string> drawn;
// The macro uses the link's name twice, as the field to replace and, through #entry, as the text
// recorded, so the two cannot drift apart.
#define RECORD(entry) GameLinks.entry = [] { drawn.push_back(#entry); }
    RECORD(drawBackground);
    RECORD(renderMainMenuBoard);
    RECORD(drawBoard);
    RECORD(drawTiles);
    RECORD(drawBeamMarks);
    RECORD(drawShip);
    RECORD(drawTenticles);
    RECORD(drawTenticleTints);
    RECORD(drawSpheres);
    RECORD(drawWeapons);
    RECORD(drawSphereShapes);
    RECORD(drawSpawnPortals);
    RECORD(drawTrapEyes);
    RECORD(drawEye);
    RECORD(drawMatchOverlays);
    RECORD(drawSpikes);
    RECORD(drawOrbs);
    RECORD(drawBeams);
    RECORD(drawSpikeTrapEye);
    RECORD(drawReticle);
    RECORD(drawPickups);
    RECORD(drawBombs);
    RECORD(drawExplosions);
    RECORD(drawCatalyticExplosions);
    RECORD(drawShipExplosions);
#undef RECORD
    // The ship is drawn only while it exists and is active, so it must be there for the full list.
    g.ship = Screen(true);
    drawn.clear();
    DrawGameLayer(nullptr);
    // The order is part of the check: what is drawn later lies over what came before, as with the
    // ship after the tiles and the explosions near the end.
    const std::vector<std::string> all{
        "drawBackground", "renderMainMenuBoard", "drawBoard", "drawTiles", "drawBeamMarks", "drawShip",
        "drawTenticles", "drawTenticleTints", "drawSpheres", "drawWeapons", "drawSphereShapes", "drawSpawnPortals",
        "drawTrapEyes", "drawEye", "drawMatchOverlays", "drawSpikes", "drawOrbs", "drawBeams", "drawSpikeTrapEye",
        "drawReticle", "drawPickups", "drawBombs", "drawExplosions", "drawCatalyticExplosions",
        "drawShipExplosions"};
    EXPECT_EQ(drawn, all);

    g.pause = Screen(true);
    drawn.clear();
    DrawGameLayer(nullptr);
    // With the pause menu up, 10 of the 25 steps are left. Tiles, spheres, weapons, traps and the
    // reticle drop out, and the rest keep their order.
    EXPECT_EQ(drawn, (std::vector<std::string>{"drawBackground", "renderMainMenuBoard", "drawBoard", "drawShip",
                                                "drawEye", "drawPickups", "drawBombs", "drawExplosions",
                                                "drawCatalyticExplosions", "drawShipExplosions"}));
    // The menu still exists here but is inactive, and that must count as no menu. With the ship
    // inactive as well, 24 of the 25 steps remain.
    g.pause->m_Active = false;
    g.ship->m_Active = false;
    drawn.clear();
    DrawGameLayer(nullptr);
    EXPECT_EQ(drawn.size(), all.size() - 1);  // no ship
}

TEST_F(GameHooks, ShipToolComesFromTheGameFactory) {
    CGUIBase* owner = Screen(true);
    EXPECT_EQ(CreateGameTool(SToolRequest{TOOL_SHIP, owner}), 1);
    CTool* tool = FindTool(TOOL_SHIP);
    ASSERT_NE(tool, nullptr);
    // The tool hangs under the owner named in the request, so it belongs to that part of the
    // object tree.
    EXPECT_EQ(tool->m_Parent, owner);
}

// The game's start-up fills every slot of the board hooks once, whatever is built
// later and in whatever order; the game's links name a function for every slot,
// and the hooks start with them.
TEST_F(GameHooks, StartUpFillsEveryBoardHookSlotAndTheLinksAreWhole) {
    TempHome home;
    // Emptied first, so that a slot found filled afterwards can only have been filled by
    // LoadGameSettings.
    BoardHooks = SBoardHooks{};
    LoadGameSettings();
    EXPECT_EQ(EmptySlots(BoardHooks), std::vector<size_t>{});
    EXPECT_EQ(BoardHooks.isOnline, &HasServerSocket);
    BoardHooks = SBoardHooks{};
    EXPECT_EQ(EmptySlots(DefaultGameLinks), std::vector<size_t>{});
    // The saved copy is examined and not GameLinks itself, as the fixture has already replaced
    // some of its entries.
    EXPECT_EQ(EmptySlots(saved), std::vector<size_t>{});  // the links as the game starts
}

TEST_F(GameHooks, LevelLoadSetsColoursReadsTheFilesAndFadesIn) {
    TempHome home;
    // The second achievement has no title and is still expected in the list, which gives the size
    // of 2.
    home.Write("work/Achievements.xml", "<Achievements><Achievement Title=\"A\"/><Achievement/></Achievements>");
    home.Write("work/TrapScripts.xml", "<TrapScripts/>");
    // Answers a message box with OK so that the test would not wait for a user. The empty record
    // further down then shows that reading both files raised none.
    SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
    ClearBoxRecord();
    AchievementList.clear();
    static int intros = 0;
    // The static keeps its value if the test runs again in the same process, so it is set back
    // here.
    intros = 0;
    GameLinks.createIntro = [] { ++intros; };
    Tuning.Colors.Theme = SColor{0.25f, 0.5f, 0.75f, 1};
    OnLevelLoaded();
    EXPECT_EQ(GUIFrameColor, Tuning.Colors.Theme);
    EXPECT_EQ(GUITextColor, Tuning.Colors.ThemeText);
    EXPECT_EQ(AchievementList.size(), 2u);
    EXPECT_EQ(intros, 1);
    auto* fade = static_cast<CRamp*>(XRefTarget(ScreenFade));
    ASSERT_NE(fade, nullptr);
    // The fade starts at 0 and heads for 1 at a rate of 1 per second, so the screen takes one
    // second to come in.
    EXPECT_EQ(fade->GetValue(), 0.0f);
    EXPECT_EQ(fade->GetTarget(), 1.0f);
    EXPECT_EQ(fade->m_Rate, 1.0f);
    EXPECT_TRUE(GetBoxRecord().empty());
    // From here on the test puts back the globals that TearDown does not restore, so that later
    // tests start from the default tuning and empty hooks.
    SetBoxPolicy({});
    AchievementList.clear();
    Tuning = STuningValues();
    BoardHooks = SBoardHooks{};
}

TEST_F(GameHooks, ChangedXmlRemakesTheCredits) {
    GameLinks.getCreditsScroll = [] { return 42.5f; };
    // Making the credits again yields a new screen, so the scroll position read from the old one
    // must be applied after this call. The recorded order, show and then scroll, checks that.
    GameLinks.showCredits = [] {
        g.calls.push_back("show");
        g.credits = Screen(true);
    };
    // 42.5 is recorded as 425, which keeps the first decimal visible in a whole number.
    GameLinks.setCreditsScroll = [](float s) { g.calls.push_back("scroll " + std::to_string(int(s * 10))); };
    g.credits = Screen(true);
    OnGameFileChanged("Data/Credits.txt");
    OnGameFileChanged("NoExtension");
    EXPECT_TRUE(g.calls.empty());
    // The folder's name has a dot and the extension is in capitals, so the extension must be taken
    // from the last dot and compared without regard to case.
    OnGameFileChanged("Data.d/Credits.XML");
    EXPECT_EQ(g.calls, (std::vector<std::string>{"show", "scroll 425"}));
}

}  // namespace

namespace {

TEST(GameTools, FactoryAnswersOnlyForGameToolsThatExist) {
    // The game's tool types, each with its maker.
    const std::vector<int32_t> gameTools = {165, 208, 215, 221, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235};
    int count = 0;
    const SGameToolType* types = GetGameToolTypes(&count);
    std::vector<int32_t> listed;
    for (int i = 0; i < count; ++i) listed.push_back(types[i].type);
    // Compares the order as well as the contents, so a tool type added to the table or moved
    // within it must be changed here too.
    EXPECT_EQ(listed, gameTools);
    for (int i = 0; i < count; ++i) EXPECT_NE(types[i].make, nullptr) << types[i].type;
    // Engine tool types are never the game's.
    for (int32_t engineTool : {14, 15, 27, 48, 80, 84, 89, 134})
        EXPECT_EQ(CreateGameTool(SToolRequest{engineTool, nullptr}), 0) << engineTool;
    EXPECT_EQ(CreateGameTool(SToolRequest{TOOL_DEVELOPER_INPUT, nullptr}), 0);
}

}  // namespace
