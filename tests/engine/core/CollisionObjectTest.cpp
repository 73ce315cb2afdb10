#include "engine/core/CollisionObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ObjectWorld.h"

namespace {

struct SHeard {
    std::string who, other;
    SCollisionInfo info;
};
std::vector<SHeard>* g_heard = nullptr;

// An owner that records every collision it hears.
class Body : public CGameObject {
public:
    explicit Body(const char* name) : CGameObject(0), name(name) {}
    void OnCollision(const SCollisionInfo* info) override {
        Body* other = static_cast<Body*>(info->other);
        g_heard->push_back({name, other ? other->name : "", *info});
        if (onCollision) onCollision(this);
    }
    const char* name;
    std::function<void(Body*)> onCollision;
};

FRECT Rect(float left, float top, float right, float bottom) { return FRECT{left, top, right, bottom}; }

}  // namespace

class CollisionObjectTest : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        g_heard = &heard;
    }
    void TearDown() override {
        ObjectWorld::TearDown();
        g_heard = nullptr;
    }
    CCollisionObject* Attach(Body* owner, const FRECT& r) {
        auto* c = new CCollisionObject(owner, 7);
        c->m_Rect = r;
        return c;
    }
    std::vector<std::string> Pairs() const {
        std::vector<std::string> out;
        for (const SHeard& h : heard) out.push_back(h.who + ">" + h.other);
        return out;
    }
    std::vector<SHeard> heard;
};

TEST_F(CollisionObjectTest, JoinsItsOwnerAndTheListInOrder) {
    Body* ship = new Body("ship");
    CCollisionObject* a = Attach(ship, {});
    CCollisionObject* b = new CCollisionObject(nullptr, 3);
    EXPECT_EQ(CGameObject::FindChild(ship, 7, COLLISION_OBJECT), a);
    EXPECT_EQ(b->m_Parent, nullptr);
    EXPECT_EQ(b->m_Id, 3u);
    EXPECT_EQ(CCollisionObject::s_First, a);
    EXPECT_EQ(a->m_NextCollision, b);
    EXPECT_EQ(a->m_InList, 1);
    EXPECT_EQ(a->m_Rect.right, 0.0f);
    delete a;
    EXPECT_EQ(CCollisionObject::s_First, b);
    delete b;
    EXPECT_EQ(CCollisionObject::s_First, nullptr);
}

// Each rectangle counts as the circle whose diameter is its larger side,
// about its centre; touching counts.
TEST_F(CollisionObjectTest, RectanglesMeetAsCircles) {
    struct Case {
        const char* name;
        FRECT a, b;
        bool touch;
    };
    const Case cases[] = {
        {"circles just touch", Rect(0, 0, 10, 4), Rect(10, 0, 20, 4), true},
        {"a hair apart", Rect(0, 0, 10, 4), Rect(10.01f, 0, 20.01f, 4), false},
        // The rectangles are far apart vertically, but the long one's circle reaches.
        {"long side sets the radius", Rect(0, 0, 40, 2), Rect(15, 15, 25, 17), true},
        {"corners touch, circles do not", Rect(0, 0, 10, 10), Rect(10, 10, 20, 20), false},
        {"one inside the other", Rect(0, 0, 100, 100), Rect(40, 40, 41, 41), true},
        {"empty rectangles at one point", Rect(5, 5, 5, 5), Rect(5, 5, 5, 5), true},
    };
    for (const Case& c : cases) {
        heard.clear();
        Body* p = new Body("p");
        Body* q = new Body("q");
        Attach(p, c.a);
        Attach(q, c.b);
        CollisionPass();
        EXPECT_EQ(heard.size(), c.touch ? 2u : 0u) << c.name;
        delete p;  // the collision objects live on without owners: remove them too
        delete q;
        while (CCollisionObject::s_First) delete CCollisionObject::s_First;
    }
}

TEST_F(CollisionObjectTest, BothOwnersHearTheSameGeometryWithTheOthersOwner) {
    Body* ship = new Body("ship");
    Body* orb = new Body("orb");
    Attach(ship, Rect(0, 0, 20, 10));   // centre (10, 5), radius 10
    Attach(orb, Rect(16, 2, 24, 12));   // centre (20, 7), radius 5
    CollisionPass();
    ASSERT_EQ(Pairs(), (std::vector<std::string>{"ship>orb", "orb>ship"}));
    for (const SHeard& h : heard) {
        EXPECT_FLOAT_EQ(h.info.radius, 10);
        EXPECT_FLOAT_EQ(h.info.x1, 10);
        EXPECT_FLOAT_EQ(h.info.y1, 5);
        EXPECT_FLOAT_EQ(h.info.x2, 20);
        EXPECT_FLOAT_EQ(h.info.y2, 7);
        EXPECT_FLOAT_EQ(h.info.dx, -10);
        EXPECT_FLOAT_EQ(h.info.dy, -2);
    }
}

// Every pair once, in list order, never an object with itself; an object
// without an owner is met but hears nothing.
TEST_F(CollisionObjectTest, EachPairOnceAndOwnerlessObjectsAreMet) {
    Body* a = new Body("a");
    Body* b = new Body("b");
    Attach(a, Rect(0, 0, 10, 10));
    Attach(b, Rect(1, 1, 11, 11));
    (new CCollisionObject(nullptr, 0))->m_Rect = Rect(2, 2, 8, 8);
    CollisionPass();
    EXPECT_EQ(Pairs(), (std::vector<std::string>{"a>b", "b>a", "a>", "b>"}));
}

TEST_F(CollisionObjectTest, InactiveObjectsTakeNoPartAndRejoinAtTheEnd) {
    Body* a = new Body("a");
    Body* b = new Body("b");
    Body* c = new Body("c");
    CCollisionObject* ca = Attach(a, Rect(0, 0, 10, 10));
    Attach(b, Rect(0, 0, 10, 10));
    Attach(c, Rect(100, 100, 110, 110));
    b->SetActive(false);  // reaches its collision object as a child
    CollisionPass();
    EXPECT_TRUE(heard.empty());

    b->SetActive(true);
    ca->SetActive(false);
    ca->SetActive(true);  // now after b: b is the earlier one
    CollisionPass();
    ASSERT_EQ(Pairs(), (std::vector<std::string>{"b>a", "a>b"}));
    EXPECT_EQ(CCollisionObject::s_Last, ca);
}

// Owners commonly hide themselves when hit; the pass goes on safely and the
// hidden object meets nobody else.
TEST_F(CollisionObjectTest, OwnersMayDeactivateOrDestroyDuringThePass) {
    Body* pickup = new Body("pickup");
    Body* ship = new Body("ship");
    Body* bomb = new Body("bomb");
    CCollisionObject* pc = Attach(pickup, Rect(0, 0, 10, 10));
    Attach(ship, Rect(0, 0, 10, 10));
    CCollisionObject* bc = Attach(bomb, Rect(0, 0, 10, 10));
    pickup->onCollision = [](Body* self) { self->SetActive(false); };
    ship->onCollision = [bc](Body*) { delete bc; };
    CollisionPass();
    // pickup-ship: both hear; the pickup then hides and the ship destroys the
    // bomb's collision object, so no further pair involves either.
    EXPECT_EQ(Pairs(), (std::vector<std::string>{"pickup>ship", "ship>pickup"}));
    EXPECT_EQ(pc->m_InList, 0);
    EXPECT_EQ(CCollisionObject::s_First->m_Parent, ship);
    EXPECT_EQ(CCollisionObject::s_First, CCollisionObject::s_Last);
}
