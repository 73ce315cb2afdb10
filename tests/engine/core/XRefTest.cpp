#include "engine/core/XRef.h"

#include <gtest/gtest.h>

#include "support/ObjectWorld.h"

namespace {

class Target : public CGameObject {
public:
    Target() : CGameObject(0) {}
};

using XRefTest = ObjectWorld;

TEST_F(XRefTest, WeakReferencesClearWhenTheTargetDies) {
    auto* target = new Target;
    CXRef* ref = nullptr;
    SetXRef(&ref, target);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(XRefTarget(ref), target);
    EXPECT_EQ(ref->GetObjectType(), static_cast<uint32_t>(XREF));

    target->Delete();
    EXPECT_EQ(XRefTarget(ref), target);  // deferred: alive until the next pump
    Pump();
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(XRefTarget(ref), nullptr);
}

TEST_F(XRefTest, ReplacingAReferenceDropsTheOldOne) {
    auto* a = new Target;
    auto* b = new Target;
    CXRef* ref = nullptr;
    SetXRef(&ref, a);
    CXRef* first = ref;
    SetXRef(&ref, b);
    EXPECT_NE(ref, nullptr);
    EXPECT_EQ(XRefTarget(ref), b);
    EXPECT_EQ(a->m_FirstChild, nullptr);  // the old reference is gone from a
    (void)first;
    delete a;
    EXPECT_EQ(XRefTarget(ref), b);

    // A holder that took a second reference without dropping the first keeps the
    // second when the first one's target dies.
    auto* c = new Target;
    CXRef* slot = nullptr;
    new CXRef(&slot, c);
    new CXRef(&slot, b);
    delete c;
    EXPECT_EQ(XRefTarget(slot), b);

    // Deleting the reference itself clears the holder; the target lives on.
    delete ref;
    EXPECT_EQ(ref, nullptr);
    SetXRef(&slot, nullptr);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(b->m_FirstChild, nullptr);
}

}  // namespace
