#include "engine/gui/GUIRoot.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/InputTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIBase.h"

namespace {

// What the test widgets heard, in order: "name:what".
std::vector<std::string> Heard;

class CTestWidget : public CGUIBase {
public:
    CTestWidget(const char* name, CGameObject* parent, FRECT r, uint16_t onLayer = 0, int answer = 1)
        : CGUIBase(0, parent), name(name), answer(answer) {
        rect = r;
        layer = onLayer;
    }
    void OnDrop(CGUIBase* dragged) override {
        Heard.push_back(name + ":drop " + static_cast<CTestWidget*>(dragged)->name);
    }
    void Draw() override { Heard.push_back(name + ":draw"); }
    void OnCaptureRelease() override { Heard.push_back(name + ":capture"); }
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override {
        Heard.push_back(name + ":" + std::to_string(message) + "/" + std::to_string(event.kind) + "#" +
                        std::to_string(controlId));
        return answer;
    }
    std::string name;
    int answer;
};

const char* NameOf(CGUIBase* object) {
    if (!object) return "none";
    if (object == GUIRoot) return "root";
    return static_cast<CTestWidget*>(object)->name.c_str();
}

SInputEvent Event(uint32_t code, uint32_t kind) {
    SInputEvent e;
    e.code = code;
    e.kind = kind;
    return e;
}

class GUIRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        ClearBoxRecord();
        CreateLevelTimers();
        StartMasterTimer();
        CreateGUIRoot();
        Heard.clear();
        JoystickInUse = 0;
        NavigationSelectionHeld = false;
        GUIMousePointPrevious = POINT{-1, -1};
    }
    void TearDown() override {
        DeleteAllObjects();
        SetBoxPolicy({});
        JoystickInUse = 0;
        NavigationSelectionHeld = false;
    }
    CTestWidget* Add(const char* name, CGameObject* parent, FRECT r, uint16_t layer = 0) {
        auto* w = new CTestWidget(name, parent ? parent : GUIRoot, r, layer);
        widgets[name] = w;
        return w;
    }
    void MoveMouse(int x, int y) { UpdateMouseOverAt(POINT{x, y}); }
    std::map<std::string, CTestWidget*> widgets;
};

TEST_F(GUIRootTest, RootIsCreatedOnceAndClearsItselfWhenDeleted) {
    CGUIBase* root = GUIRoot;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetObjectType(), GUI_BASE);
    EXPECT_TRUE(root->GetClassFlags() & CLASS_GUI);
    CreateGUIRoot();
    EXPECT_EQ(GUIRoot, root);
    // A GUI object lives on the GUI timer.
    EXPECT_EQ(root->m_Timer, FindTimer(GUI_TIMER));
    delete root;
    EXPECT_EQ(GUIRoot, nullptr);
}

// Which object the hover tracking picks, point by point, in one tree built to
// hold every rule of the walk.
TEST_F(GUIRootTest, HitWalkTable) {
    Add("A", nullptr, {0, 0, 100, 100});
    CTestWidget* b = Add("B", nullptr, {50, 50, 150, 150});  // later sibling over A
    Add("B1", b, {200, 200, 220, 220});                      // outside its parent
    Add("C", nullptr, {0, 0, 40, 40}, 1);
    Add("P", nullptr, {20, 20, 60, 60}, 2);                       // panel on the top layer
    CTestWidget* low = Add("Low", nullptr, {10, 10, 30, 30}, 2);  // a later layer-2 sibling
    Add("LowChild", low, {25, 25, 35, 35}, 0);                    // walked with layer 0
    CTestWidget* d = Add("D", nullptr, {300, 300, 400, 400});
    d->clipRect = {300, 300, 310, 310};
    CTestWidget* e = Add("E", nullptr, {500, 500, 600, 600});
    Add("E1", e, {500, 500, 600, 600});
    e->m_Active = 0;  // its child stays active but is not visited
    auto* plain = new CGameObject(0);
    CGameObject::AddToChildChain(plain, GUIRoot);
    Add("G", plain, {700, 700, 800, 800});  // below a non-GUI object
    Add("Off", nullptr, {900, 900, 950, 950})->m_Active = 0;

    struct Case {
        int x, y;
        const char* hover;
    } cases[] = {
        {75, 75, "B"},                                          // later sibling beats the earlier one
        {45, 80, "A"},      {10, 45, "A"},    {150, 150, "B"},  // right and bottom edges are inside
        {151, 150, "none"}, {210, 210, "B1"},  // a child outside its parent's rectangle is still hit
        {35, 35, "P"},                         // layer 2 beats layers 0 and 1
        {5, 5, "C"},                           // layer 1 beats layer 0 (A, and the root at its corner)
        {0, 0, "C"},        {28, 28, "Low"},   // Low is a later layer-2 sibling than P
        {12, 12, "Low"},                       // layer 2 beats C on layer 1
        {305, 305, "D"},                       // inside the clip rectangle
        {350, 350, "none"},                    // inside the rectangle, outside its clip
        {550, 550, "none"},                    // parent inactive, child active
        {750, 750, "none"},                    // under a non-GUI object
        {920, 920, "none"},                    // inactive
    };
    for (const Case& c : cases) {
        MoveMouse(c.x, c.y);
        EXPECT_STREQ(NameOf(HoverObject), c.hover) << c.x << "," << c.y;
    }
}

// Press, release, focus, drag and drop, as the GUI tool sends them.
TEST_F(GUIRootTest, DispatchTable) {
    CTestWidget* a = Add("A", nullptr, {0, 0, 100, 100});
    CTestWidget* b = Add("B", nullptr, {200, 0, 400, 200});
    CTestWidget* c = Add("C", nullptr, {500, 0, 600, 100});
    a->m_Id = 0x10007;  // the control id is the low 16 bits
    b->m_Id = 2;
    c->m_Id = 3;
    a->guiFlags |= GUI_FLAG_DRAGGABLE;
    b->guiFlags |= GUI_FLAG_ACCEPTS_DROPS;
    c->answer = 0;

    struct Step {
        int x, y;
        uint32_t message, kind;
        int answer;
        const char* heard;  // what the widgets heard, joined by spaces
        const char* dragged;
        const char* focus;
    } steps[] = {
        // Press on A: A is dragged and hears the press.
        {10, 20, GUI_MSG_BUTTON, 1, 1, "A:16/1#7", "A", "none"},
        // Move onto B (A's centre is not inside B yet), release: B takes focus, no drop.
        {250, 20, GUI_MSG_BUTTON, 0, 1, "B:16/0#2", "none", "B"},
        // Press on A again, drag A's rectangle into B, release over B: B hears the drop first.
        {10, 20, GUI_MSG_BUTTON, 1, 1, "A:16/1#7", "A", "B"},
        {300, 100, GUI_MSG_BUTTON, 0, 1, "B:drop A B:16/0#2", "none", "B"},
        // Other messages change no state and go to the hover object.
        {550, 50, GUI_MSG_WHEEL, 2, 0, "C:96/2#3", "none", "B"},
        {550, 50, GUI_MSG_SECONDARY, 1, 0, "C:17/1#3", "none", "B"},
        // Nothing hovered: a press answers 0 and drags nothing, a release clears the focus.
        {450, 450, GUI_MSG_BUTTON, 1, 0, "", "none", "B"},
        {450, 450, GUI_MSG_BUTTON, 0, 0, "", "none", "none"},
    };
    int n = 0;
    for (const Step& s : steps) {
        ++n;
        if (n == 4) {
            // The dragged widget follows the mouse in its own FrameMove.
            a->rect = {250, 50, 350, 150};
        }
        MoveMouse(s.x, s.y);
        Heard.clear();
        EXPECT_EQ(DispatchGUIMessage(s.message, Event(INPUT_CODE_MOUSE_LEFT, s.kind)), s.answer)
            << "step " << n;
        std::string heard;
        for (auto& h : Heard) heard += (heard.empty() ? "" : " ") + h;
        EXPECT_EQ(heard, s.heard) << "step " << n;
        EXPECT_STREQ(NameOf(DraggedObject), s.dragged) << "step " << n;
        EXPECT_STREQ(NameOf(FocusObject), s.focus) << "step " << n;
    }
}

TEST_F(GUIRootTest, PressRemembersTheGrabOffset) {
    CTestWidget* a = Add("A", nullptr, {10, 20, 100, 100});
    MoveMouse(15, 50);
    DispatchGUIMessage(GUI_MSG_BUTTON, Event(INPUT_CODE_MOUSE_LEFT, 1));
    EXPECT_EQ(a->grabOffset, (Vector2{5, 30}));
}

TEST_F(GUIRootTest, DropNeedsDraggableSourceAndAcceptingTarget) {
    struct Case {
        bool draggable, accepts;
        bool dropped;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        CTestWidget* a = Add("A", nullptr, {0, 0, 10, 10});
        CTestWidget* b = Add("B", nullptr, {0, 0, 100, 100});
        if (c.draggable) a->guiFlags |= GUI_FLAG_DRAGGABLE;
        if (c.accepts) b->guiFlags |= GUI_FLAG_ACCEPTS_DROPS;
        MoveMouse(5, 5);  // B is the later sibling: it is hovered and hears the press
        DispatchGUIMessage(GUI_MSG_BUTTON, Event(INPUT_CODE_MOUSE_LEFT, 1));
        DraggedObject = a;  // as if A had been pressed
        MoveMouse(6, 6);
        EXPECT_EQ(DropTarget == b, c.dropped);
        Heard.clear();
        DispatchGUIMessage(GUI_MSG_BUTTON, Event(INPUT_CODE_MOUSE_LEFT, 0));
        EXPECT_EQ(!Heard.empty() && Heard[0] == "B:drop A", c.dropped);
        delete a;
        delete b;
    }
}

TEST_F(GUIRootTest, CaptureHearsTheNextReleaseOnceUnlessItsObjectDies) {
    CTestWidget* thumb = Add("T", nullptr, {0, 0, 10, 10});
    Add("Other", nullptr, {100, 100, 200, 200});
    SetMouseCapture(thumb);
    ASSERT_NE(MouseCapture, nullptr);
    EXPECT_EQ(GetGUIReferenceTarget(MouseCapture), thumb);
    MoveMouse(150, 150);
    // A press does not reach the capture.
    DispatchGUIMessage(GUI_MSG_BUTTON, Event(INPUT_CODE_MOUSE_LEFT, 1));
    EXPECT_EQ(Heard, std::vector<std::string>{"Other:16/1#0"});
    Heard.clear();
    DispatchGUIMessage(GUI_MSG_BUTTON, Event(INPUT_CODE_MOUSE_LEFT, 0));
    ASSERT_EQ(Heard.size(), 2u);
    EXPECT_EQ(Heard[0], "T:capture");  // before the hover object hears the release
    EXPECT_EQ(Heard[1], "Other:16/0#0");
    EXPECT_EQ(MouseCapture, nullptr);  // the release ended it
    Heard.clear();
    DispatchGUIMessage(GUI_MSG_BUTTON, Event(INPUT_CODE_MOUSE_LEFT, 0));
    EXPECT_EQ(Heard, std::vector<std::string>{"Other:16/0#0"});
    // An object that dies takes its capture with it.
    SetMouseCapture(thumb);
    delete thumb;
    EXPECT_EQ(MouseCapture, nullptr);
    Heard.clear();
    DispatchGUIMessage(GUI_MSG_BUTTON, Event(INPUT_CODE_MOUSE_LEFT, 0));
    EXPECT_EQ(Heard.size(), 1u);
    // Replacing the capture drops the old reference; null leaves none.
    CTestWidget* t2 = Add("T2", nullptr, {0, 0, 1, 1});
    SetMouseCapture(t2);
    SetMouseCapture(nullptr);
    EXPECT_EQ(MouseCapture, nullptr);
    EXPECT_EQ(t2->m_FirstChild, nullptr);
}

TEST_F(GUIRootTest, ClickHoverObjectLeavesDragAlone) {
    CTestWidget* a = Add("A", nullptr, {0, 0, 10, 10});
    CTestWidget* b = Add("B", nullptr, {50, 50, 60, 60});
    HoverObject = a;
    DraggedObject = b;
    ClickHoverObject(Event(0, 1));
    EXPECT_EQ(FocusObject, nullptr);
    ClickHoverObject(Event(0, 0));
    EXPECT_EQ(FocusObject, a);
    EXPECT_EQ(DraggedObject, b);
    ASSERT_EQ(Heard.size(), 2u);
    EXPECT_EQ(Heard[0], "A:16/1#0");
    EXPECT_EQ(Heard[1], "A:16/0#0");
    HoverObject = nullptr;
    ClickHoverObject(Event(0, 0));
    EXPECT_EQ(FocusObject, nullptr);
}

TEST_F(GUIRootTest, DeletingAnObjectClearsTheGlobalsNamingIt) {
    CTestWidget* a = Add("A", nullptr, {0, 0, 10, 10});
    HoverObject = DraggedObject = FocusObject = DropTarget = a;
    delete a;
    EXPECT_EQ(HoverObject, nullptr);
    EXPECT_EQ(DraggedObject, nullptr);
    EXPECT_EQ(FocusObject, nullptr);
    EXPECT_EQ(DropTarget, nullptr);
}

TEST_F(GUIRootTest, SubtreeDiesWithItsParent) {
    CTestWidget* a = Add("A", nullptr, {0, 0, 10, 10});
    CTestWidget* child = Add("Child", a, {0, 0, 5, 5});
    HoverObject = child;
    int before = CGameObject::s_Count;
    delete a;
    EXPECT_EQ(CGameObject::s_Count, before - 2);
    EXPECT_EQ(HoverObject, nullptr);
}

// The pad's rule: with JoystickInUse set and the mouse still, the navigated
// selection stays; one pixel of motion recomputes it.
TEST_F(GUIRootTest, PadSelectionStandsUntilTheMouseMoves) {
    CTestWidget* a = Add("A", nullptr, {0, 0, 10, 10});
    CTestWidget* b = Add("B", nullptr, {50, 50, 60, 60});
    MoveMouse(55, 55);
    EXPECT_EQ(HoverObject, b);
    JoystickInUse = 1;
    HoverObject = a;
    MoveMouse(55, 55);
    EXPECT_EQ(HoverObject, a);
    MoveMouse(56, 55);
    EXPECT_EQ(HoverObject, b);
    // Without the pad the mouse decides every frame.
    JoystickInUse = 0;
    HoverObject = a;
    MoveMouse(56, 55);
    EXPECT_EQ(HoverObject, b);
}

// Arrow keys clear JoystickInUse; a selection they make still stands until the
// mouse moves, and a mouse click acts on what the pointer shows.
TEST_F(GUIRootTest, KeySelectionStandsUntilTheMouseActs) {
    CTestWidget* a = Add("A", nullptr, {0, 0, 10, 10});
    CTestWidget* b = Add("B", nullptr, {50, 50, 60, 60});
    MoveMouse(55, 55);
    // A navigation move by key.
    HoverObject = a;
    NavigationSelectionHeld = true;
    MoveMouse(55, 55);
    MoveMouse(55, 55);
    EXPECT_EQ(HoverObject, a);
    // Confirming with a key clicks the selection.
    ClickHoverObject(Event(0x0D, 1));
    EXPECT_EQ(Heard.back(), "A:16/1#0");
    // A mouse press goes to the object under the pointer and ends the hold.
    DispatchGUIMessage(GUI_MSG_BUTTON, Event(INPUT_CODE_MOUSE_LEFT, 1));
    EXPECT_EQ(Heard.back(), "B:16/1#0");
    EXPECT_EQ(HoverObject, b);
    EXPECT_FALSE(NavigationSelectionHeld);
    // Held again, then the mouse moves: the pointer wins.
    HoverObject = a;
    NavigationSelectionHeld = true;
    MoveMouse(54, 55);
    EXPECT_EQ(HoverObject, b);
    EXPECT_FALSE(NavigationSelectionHeld);
}

TEST_F(GUIRootTest, DrawWalkGoesLayerByLayerAndSkipsHiddenSubtrees) {
    CTestWidget* a = Add("A", nullptr, {});
    Add("A1", a, {}, 2);
    Add("A2", a, {});
    Add("B", nullptr, {}, 1);
    CTestWidget* hidden = Add("H", nullptr, {});
    Add("H1", hidden, {});
    hidden->m_Active = 0;
    Add("C", nullptr, {})->clipRect = {1, 2, 3, 4};
    DrawGUI();
    std::string heard;
    for (auto& h : Heard) heard += (heard.empty() ? "" : " ") + h;
    EXPECT_EQ(heard, "A:draw A2:draw C:draw B:draw A1:draw");
}

TEST(GUIScissor, ClampsToTheBackBufferAndNeverInverts) {
    struct Case {
        FRECT clip;
        RECT expected;
    } cases[] = {
        {{-10, -10, 4000, 4000}, {0, 0, 800, 600}},
        {{100, 100, 50, 50}, {100, 100, 100, 100}},
        {{10.7f, 20.2f, 30.9f, 40.5f}, {10, 20, 30, 40}},
        {{900, 700, 1000, 800}, {800, 600, 800, 600}},
    };
    for (const Case& c : cases) {
        RECT r = GUIScissorRect(c.clip, 800, 600);
        EXPECT_EQ(r, c.expected) << c.clip.left << "," << c.clip.top << "," << c.clip.right << ","
                                 << c.clip.bottom;
    }
}

}  // namespace
