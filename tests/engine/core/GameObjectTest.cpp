/*
 * Checks the life of game objects: their order in the per-frame pass, the parent and child tree,
 * deletes that wait in the message queue, and the selection. Probe objects write their names and
 * events into one shared vector through g_log, which the fixture points at its own log for the
 * length of a test. Pass() empties that log before it runs a frame, so expected lists after it
 * hold that frame's events plus whatever follows. Delete() only queues a request, and the object
 * dies when Pump() or DeleteAllObjects() works through the queue. Tests that build trees clear the
 * log first when the notifications from linking would get in the way.
 */
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ObjectWorld.h"

namespace {

// Records what it hears in one shared log.
std::vector<std::string>* g_log = nullptr;

// Reports its frame moves, child changes and destruction to g_log, and lets a test inject
// behaviour through onFrameMove and deleteWithParent. The name pointer is stored without a copy,
// so it must outlive the object; the tests pass string literals.
class Probe : public CGameObject {
public:
    Probe(const char* name, uint32_t flags = OBJECT_FRAME_MOVE) : CGameObject(flags), name(name) {}
    ~Probe() override {
        if (g_log) g_log->push_back(std::string("~") + name);
    }
    void FrameMove() override {
        if (g_log) g_log->push_back(name);
        // The hook runs after the name is logged, so an object that deactivates itself here still
        // shows up in the current pass.
        if (onFrameMove) onFrameMove(this);
    }
    void OnChildChanged(CGameObject* child) override {
        // The cast is unchecked: whatever is linked under a Probe must be a Probe as well.
        if (g_log) g_log->push_back(std::string(name) + ".child:" + static_cast<Probe*>(child)->name);
    }
    void OnParentDeleted(CGameObject*) override {
        // Nothing may touch the object after this statement. With the flag off the object stays
        // alive and becomes a root.
        if (deleteWithParent) delete this;
    }
    uint32_t GetObjectType() override { return type; }

    const char* name;
    uint32_t type = GAME_OBJECT;
    bool deleteWithParent = false;
    void (*onFrameMove)(Probe*) = nullptr;
};

class GameObjectTest : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        g_log = &log;
    }
    void TearDown() override {
        // The base teardown runs while g_log still points at a live vector, so a Probe destroyed
        // there can log. The pointer is cleared afterwards because the vector dies with the
        // fixture.
        ObjectWorld::TearDown();
        g_log = nullptr;
    }
    // Returns a copy and leaves the log filled, so a test can go on and compare later events
    // appended to the same log.
    std::vector<std::string> Pass() {
        log.clear();
        FrameMoveAllObjects();
        return log;
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(GameObjectTest, FrameMoveOrderWithJoinsAndReactivation) {
    auto* a = new Probe("a");
    auto* b = new Probe("b");
    auto* c = new Probe("c");
    new Probe("still", 0);  // without bit 0: never on the list
    EXPECT_EQ(Pass(), (Log{"a", "b", "c"}));

    // An object made during the pass joins the tail and moves in the same pass.
    b->onFrameMove = [](Probe* self) {
        // The hook unhooks itself first; otherwise each pass would create another "d".
        self->onFrameMove = nullptr;
        new Probe("d");
    };
    EXPECT_EQ(Pass(), (Log{"a", "b", "c", "d"}));

    // Re-activation puts an object at the end of the order.
    a->SetActive(false);
    // Leaving closes the gap without disturbing the others, and rejoining does not restore the old
    // first place.
    EXPECT_EQ(Pass(), (Log{"b", "c", "d"}));
    a->SetActive(true);
    EXPECT_EQ(Pass(), (Log{"b", "c", "d", "a"}));

    // An object leaving the list during its own FrameMove does not end the pass.
    c->onFrameMove = [](Probe* self) { self->SetActive(false); };
    // "c" is still listed here because it logged before leaving; the next pass shows it gone. "d"
    // and "a" after it prove that the walk does not depend on the link of an object that has just
    // left.
    EXPECT_EQ(Pass(), (Log{"b", "c", "d", "a"}));
    EXPECT_EQ(Pass(), (Log{"b", "d", "a"}));

    // Leaving and rejoining during its own FrameMove moves it to the tail, once a pass.
    c->onFrameMove = [](Probe* self) {
        self->SetActive(false);
        self->SetActive(true);
    };
    // "c" rejoins behind "a". From then on its hook puts it back at the tail in each pass, where a
    // plain walk to the end of the list would meet it again and again.
    c->SetActive(true);
    EXPECT_EQ(Pass(), (Log{"b", "d", "a", "c"}));
    EXPECT_EQ(Pass(), (Log{"b", "d", "a", "c"}));
    // Nor does an object that another re-activates after it moved.
    static Probe* s_b;
    // A lambda that captures cannot become the plain function pointer onFrameMove, so "b" is
    // handed over through a static.
    s_b = b;
    c->onFrameMove = [](Probe*) {
        s_b->SetActive(false);
        s_b->SetActive(true);
    };
    EXPECT_EQ(Pass(), (Log{"b", "d", "a", "c"}));
    // The move of "b" to the tail shows one pass later. In this pass "c" re-activates "b" before
    // its turn, so "b" still moves, once.
    EXPECT_EQ(Pass(), (Log{"d", "a", "c", "b"}));
}

// The active flag and membership of the frame-move list are separate. Re-activating the parent
// sets the flag on both children, but only the one created with bit 0 goes back on the list.
TEST_F(GameObjectTest, ActivationReachesChildrenAndSkipsObjectsWithoutBit0) {
    auto* parent = new Probe("p");
    auto* child = new Probe("k");
    auto* still = new Probe("s", 0);
    ASSERT_EQ(CGameObject::AddToChildChain(child, parent), 1);
    ASSERT_EQ(CGameObject::AddToChildChain(still, parent), 1);
    parent->SetActive(false);
    EXPECT_EQ(child->m_Active, 0);
    EXPECT_EQ(Pass(), Log{});
    parent->SetActive(true);
    EXPECT_EQ(still->m_Active, 1);
    EXPECT_EQ(still->m_OnFrameMoveList, 0);
    EXPECT_EQ(Pass(), (Log{"p", "k"}));
}

TEST_F(GameObjectTest, DeleteTwicePostsOneMessage) {
    auto* a = new Probe("a");
    a->Delete();
    a->Delete();
    CGameObject::Delete(a);
    // Three requests, through both the member and the static form, leave one message. Taking it
    // out of the queue here makes the direct delete below the only one.
    EXPECT_EQ(RemovePostedMessages(WM_DELETE_OBJECT, reinterpret_cast<WPARAM>(a)), 1);
    delete a;
}

TEST_F(GameObjectTest, DeferredDeleteRunsAtTheNextDispatchOnce) {
    auto* a = new Probe("a");
    int before = CGameObject::s_Count;
    a->Delete();
    a->Delete();
    EXPECT_EQ(CGameObject::s_Count, before);  // still alive until the queue is pumped
    // An object with a delete pending still gets its frame move. The log is not cleared before
    // Pump(), so the destructor entry lands behind this "a".
    EXPECT_EQ(Pass(), Log{"a"});
    Pump();
    EXPECT_EQ(CGameObject::s_Count, before - 1);
    EXPECT_EQ(log, (Log{"a", "~a"}));
    EXPECT_EQ(Pass(), Log{});
}

TEST_F(GameObjectTest, QueuedChildDeleteAfterParentDestroyedIsNotRepeated) {
    auto* parent = new Probe("p");
    auto* child = new Probe("k");
    child->deleteWithParent = true;
    CGameObject::AddToChildChain(child, parent);
    // The request is queued while the child is alive, and the child then dies by another route. If
    // the message stayed, Pump() would act on a pointer to freed memory.
    child->Delete();
    delete parent;  // the child deletes itself in OnParentDeleted
    // The first entry comes from linking the child. "~p" precedes "~k", so the parent's own
    // destructor body has finished by the time the child is told.
    EXPECT_EQ(log, (Log{"p.child:k", "~p", "~k"}));
    log.clear();
    Pump();  // the queued delete of the child is gone with it
    EXPECT_EQ(log, Log{});

    // The same for a delete posted by hand, as the camera does.
    auto* posted = new Probe("q");
    // This message bypasses Delete(), so clearing the queue on destruction cannot depend on
    // Delete() having been called for the object.
    PostMessage(MainWindow, WM_DELETE_OBJECT, reinterpret_cast<WPARAM>(posted), GAME_OBJECT);
    delete posted;
    log.clear();
    Pump();
    EXPECT_EQ(log, Log{});
}

TEST_F(GameObjectTest, ChildrenThatStayOutliveTheirParent) {
    auto* parent = new Probe("p");
    auto* child = new Probe("k");
    CGameObject::AddToChildChain(child, parent);
    delete parent;
    // The links into the dead parent must be cleared, or later tree operations would follow
    // dangling pointers. The child also keeps its place in the frame pass.
    EXPECT_EQ(child->m_Parent, nullptr);
    EXPECT_EQ(child->m_PrevSibling, nullptr);
    EXPECT_EQ(Pass(), Log{"k"});
}

// The tree is a > b > c. The cases try an object under itself, the root under its own grandchild,
// a child that already has parent b, and a null parent.
TEST_F(GameObjectTest, TreeRefusesLoopsAndSecondParents) {
    auto* a = new Probe("a", 0);
    auto* b = new Probe("b", 0);
    auto* c = new Probe("c", 0);
    ASSERT_EQ(CGameObject::AddToChildChain(b, a), 1);
    ASSERT_EQ(CGameObject::AddToChildChain(c, b), 1);
    struct Case {
        CGameObject* child;
        CGameObject* parent;
        const char* box;
    } cases[] = {
        {a, a, "Error: AddToChildChain(): Hierarchy loop."},
        {a, c, "Error: AddToChildChain(): Hierarchy loop."},
        {c, a, "Error: AddToChildChain(): Object already has a parent object."},
        {a, nullptr, "Error: AddToChildChain(): NULL parent object as argument."},
    };
    for (const Case& k : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(CGameObject::AddToChildChain(k.child, k.parent), 0);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find(k.box), std::string::npos) << k.box;
    }
    // A refused call must leave the links as they were, so both ends of the chain are checked
    // after all four attempts.
    EXPECT_EQ(a->m_Parent, nullptr);
    EXPECT_EQ(c->m_Parent, b);
    EXPECT_EQ(a->m_FirstChild, b);
    EXPECT_EQ(a->m_LastChild, b);
}

TEST_F(GameObjectTest, SiblingsMoveAndAreFound) {
    auto* p = new Probe("p", 0);
    auto* x = new Probe("x", 0);
    auto* y = new Probe("y", 0);
    auto* z = new Probe("z", 0);
    for (auto* k : {x, y, z}) CGameObject::AddToChildChain(k, p);
    x->m_Id = 7;
    y->m_Id = 7;
    y->type = TEXT;
    z->type = TEXT;
    log.clear();
    // The second argument is the one that moves: z leaves the tail and lands in front of x,
    // turning x, y, z into z, x, y. The parent hears three child changes for this one call.
    CGameObject::MoveBeforeSibling(x, z);
    EXPECT_EQ(log, (Log{"p.child:z", "p.child:z", "p.child:x"}));
    std::vector<CGameObject*> order;
    for (CGameObject* k = p->m_FirstChild; k; k = k->m_NextSibling) order.push_back(k);
    EXPECT_EQ(order, (std::vector<CGameObject*>{z, x, y}));
    EXPECT_EQ(p->m_LastChild, y);
    // x and y share id 7, so the type decides which one is found. Id and type must both match.
    EXPECT_EQ(CGameObject::FindChild(p, 7, GAME_OBJECT), x);
    EXPECT_EQ(CGameObject::FindChild(p, 7, TEXT), y);
    EXPECT_EQ(CGameObject::FindChild(p, 0, CAMERA), nullptr);
    // The search backwards from y passes over x, which has another type, and stops at z. From x
    // only z lies before it, so a search for GAME_OBJECT yields null.
    EXPECT_EQ(CGameObject::FindPrevSiblingOfType(y, TEXT), z);
    EXPECT_EQ(CGameObject::FindPrevSiblingOfType(x, GAME_OBJECT), nullptr);
}

TEST_F(GameObjectTest, DeleteAllObjectsRunsQueuedDeletesFirstThenOldestFirst) {
    auto* a = new Probe("a");
    new Probe("b");
    auto* c = new Probe("c");
    c->Delete();
    CGameObject::AddToChildChain(new Probe("d"), a);
    static_cast<Probe*>(a->m_FirstChild)->deleteWithParent = true;
    log.clear();
    DeleteAllObjects();
    // "c" goes first because its delete was queued. "d" is younger than "b" but dies earlier,
    // together with its parent "a", so the bulk delete must cope with objects vanishing while it
    // runs.
    EXPECT_EQ(log, (Log{"~c", "~a", "~d", "~b"}));
    EXPECT_EQ(CGameObject::s_First, nullptr);
    EXPECT_EQ(CGameObject::s_FrameMoveFirst, nullptr);
    EXPECT_EQ(CGameObject::s_Count, 0);
}

TEST_F(GameObjectTest, QuitRequestSurvivesTheBulkDelete) {
    PostQuitMessage(3);
    // Deleting everything works through the message queue, and a quit request caught up in that
    // must remain there with its exit code in wParam.
    DeleteAllObjects();
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(GameObjectTest, BaseOperationsAndWarningBoxes) {
    auto* o = new CGameObject(0);
    EXPECT_EQ(o->IntersectRay({}, {0, 0, 1}), NO_HIT_DISTANCE);
    EXPECT_EQ(o->m_Material.diffuse, (SColor{1, 1, 1, 1}));
    EXPECT_EQ(o->m_Material.emissive, (SColor{0, 0, 0, 0}));
    EXPECT_EQ(o->m_Timer, FindTimer(SIMULATION_TIMER));
    o->SetPositionXZ(2, 3);
    o->AdjustYawAndHeight(0, 1.5f);
    Matrix m;
    o->GetBoundingMatrix(&m);
    EXPECT_EQ(m.m[3][0], 2);
    EXPECT_EQ(m.m[3][1], 1.5f);
    EXPECT_EQ(m.m[3][2], 3);
    o->AdjustYawAndHeight(1.5707964f, 0);
    o->GetWorldMatrix(&m);
    // A quarter turn of yaw sends the local x axis to world -z and the local z axis to world +x.
    EXPECT_NEAR(m.m[0][2], -1, 1e-6);
    EXPECT_NEAR(m.m[2][0], 1, 1e-6);
    EXPECT_EQ(m.m[3][0], 2);  // turned about its own position

    ::testing::internal::CaptureStderr();
    // The base versions only put up a warning, so the null arguments are never used.
    o->FrameMove();
    o->Render(nullptr);
    o->RenderTransparent(nullptr, 0);
    std::string boxes = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(
        boxes.find("Empty FrameMove() detected.: GAME_OBJECT should pass flags to the CGameObject class "
                   "constructor to omit animation,\nor implement an empty FrameMove() in that class."),
        std::string::npos);
    EXPECT_NE(boxes.find("Empty Render() detected.: GAME_OBJECT should pass flags"), std::string::npos);
    EXPECT_NE(boxes.find("Empty RenderTransparent() detected.: GAME_OBJECT"), std::string::npos);
}

TEST_F(GameObjectTest, SelectionForgetsDyingObjects) {
    auto* a = new Probe("a", 0);
    auto* b = new Probe("b", 0);
    AddToSelection(a);
    AddToSelection(a);
    AddToSelection(nullptr);
    AddToSelection(b);
    SelectedObject = a;
    // Adding "a" a second time and adding null both leave the selection unchanged, so four calls
    // give two entries.
    EXPECT_EQ(SelectedObjects.size(), 2u);
    DeleteSelection();
    Pump();
    EXPECT_TRUE(SelectedObjects.empty());
    EXPECT_EQ(SelectedObject, nullptr);
}

class GameObjectWithoutTimers : public GameObjectTest {
protected:
    void SetUp() override {
        // The flag has to be set before the base SetUp runs, since that is where the world is
        // built.
        withTimers = false;
        GameObjectTest::SetUp();
    }
};

TEST_F(GameObjectWithoutTimers, ObjectBeforeTheTimersShowsTheBoxOnce) {
    ::testing::internal::CaptureStderr();
    auto* o = new CGameObject(0);
    std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out,
              "ERROR - CGameObject::CGameObject(): You are creating a CGameObject before the "
              "SIMULATION_TIMER is created\n");
    EXPECT_EQ(o->m_Timer, nullptr);
    EXPECT_EQ(o->m_CreationTime, 0);
    // The timers themselves are made without it.
    ::testing::internal::CaptureStderr();
    CreateLevelTimers();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(ObjectTypes, TableAndHelpers) {
    EXPECT_STREQ(ObjectTypeNames[0], "GAME_OBJECT");
    EXPECT_STREQ(ObjectTypeNames[TIMER], "TIMER");
    EXPECT_STREQ(ObjectTypeNames[GUI_NOTIFICATION], "GUI_NOTIFICATION");
    for (uint32_t i = 0; i < OBJECT_TYPE_COUNT; ++i) {
        size_t n = std::string(ObjectTypeNames[i]).size();
        EXPECT_GT(n, 0u) << i;
        EXPECT_LE(n, 28u) << i;
    }
    // A number beyond the table gives an empty string, not null, so callers can print the result
    // directly.
    EXPECT_STREQ(GetObjectTypeName(250), "");
    // The rectangle is left, top, right, bottom, and its edges count as inside: (10, 5) is the top
    // right corner.
    EXPECT_EQ(PointInRect({10, 5}, FRECT{0, 5, 10, 8}), 1);
    EXPECT_EQ(PointInRect({10.01f, 5}, FRECT{0, 5, 10, 8}), 0);
    // Red is the highest byte and alpha the lowest: 0x80 is 128, and 128 / 255 = 0.50196.
    SColor c = ColorFromRGBA(0xFF000080);
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.g, 0);
    EXPECT_NEAR(c.a, 0.50196f, 1e-5);
    EXPECT_EQ(AbsFloat(-2.5f), 2.5f);
    EXPECT_EQ(SColor{}, (SColor{1, 1, 1, 1}));
}

}  // namespace
