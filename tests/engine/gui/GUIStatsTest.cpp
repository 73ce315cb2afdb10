// The statistics overlay: its lines against a known scene, the count column,
// the twice-a-second rebuild on the statistics timer, the text-size buttons
// with their limits, and the toggle.
#include "engine/gui/GUIStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/InputTypes.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Text.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/ParticleSystem.h"
#include "platform/Boxes.h"
#include "support/ObjectWorld.h"

namespace {

// The name and the digits together fill 32 characters, dashes taking up the slack, and one space
// precedes the digits. "GUI_BUTTON" has 10 characters and 3 has one digit, so 21 dashes are
// needed; 100 after the 15 of "PARTICLE_SYSTEM" leaves 14. Names of 31 and 34 characters leave no
// room: they get no dashes and are not cut.
TEST(StatsCountLine, PadsNameAndDigitsToThirtyTwo) {
    struct Case {
        const char* name;
        int count;
        std::string line;
    };
    const Case cases[] = {
        {"GUI_BUTTON", 3, "GUI_BUTTON" + std::string(21, '-') + " 3"},
        {"PARTICLE_SYSTEM", 100, "PARTICLE_SYSTEM" + std::string(14, '-') + " 100"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE", 7, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE 7"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH", 12, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH 12"},
    };
    for (const Case& c : cases) EXPECT_EQ(StatsCountLine(c.name, c.count), c.line) << c.name;
}

// Runs the overlay on a stepped clock and resets the globals it reads, so that one test's text
// height or render counts cannot reach the next.
class StatsOverlay : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        // The FPS line prints this size, as in "(1024X768)".
        BackBufferDesc.Width = 1024;
        BackBufferDesc.Height = 768;
        StatsTextHeight = 14;
        LastFrameRenderStats = SRenderStats{};
        CreateGUIRoot();
    }
    void TearDown() override {
        ObjectWorld::TearDown();
        SetBoxPolicy({});
        StatsTextHeight = 14;
        LastFrameRenderStats = SRenderStats{};
    }
    // A frame on the stepped clock: timers, frame moves, deferred deletes.
    void Frame(double seconds) {
        Advance(seconds);
        FrameMoveAllObjects();
        Pump();
    }
    // The overlay's text children in sibling order, skipping its buttons; empty when there is no
    // overlay.
    static std::vector<std::string> Shown() {
        std::vector<std::string> lines;
        for (CGameObject* c = GUIStats ? GUIStats->m_FirstChild : nullptr; c; c = c->m_NextSibling)
            if (c->GetObjectType() == TEXT) lines.push_back(static_cast<CText*>(c)->m_String);
        return lines;
    }
    // Returns lines.size() when the line is absent, so callers must compare with the size to tell
    // a hit from a miss.
    static size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
        return size_t(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }
    // Hands the message straight to the overlay without any hit test. GUIStats must not be null.
    // Id 1 closes, 2 shrinks the text and 3 enlarges it.
    static void Press(uint16_t id) { GUIStats->OnMessage(GUI_MSG_BUTTON, SInputEvent{}, id); }
};

TEST_F(StatsOverlay, CountsAKnownScene) {
    new CCamera(Matrix{}, 1, 1, Vector4{0, 0, 1, 1});
    CreateParticlePool();
    for (int i = 0; i < 3; ++i)
        new CGUIButton(nullptr, nullptr, GUIRoot, nullptr, uint32_t(i), nullptr, 0, nullptr, 1);
    // Set before the overlay builds its lines: 5 and 7 are shown summed as 12 calls, and 2 of 8 as
    // 25.00%.
    LastFrameRenderStats.drawCalls = 5;
    LastFrameRenderStats.quadDrawCalls = 7;
    LastFrameRenderStats.frustumTests = 8;
    LastFrameRenderStats.frustumPasses = 2;
    ToggleGUIStats();
    ASSERT_NE(GUIStats, nullptr);
    // A step of 0.04 seconds gives 1 / 0.04 = 25 frames per second.
    Frame(0.04);

    const std::vector<std::string> lines = Shown();
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[1], "FPS: 25.00 (1024X768)");
    EXPECT_EQ(lines[2], "-Texture Thread 0-");
    EXPECT_EQ(lines[3], "");
    // Six buttons: the scene's three and the overlay's own; one line per type, in type order.
    const size_t camera = IndexOf(lines, StatsCountLine("CAMERA", 1));
    const size_t timers = IndexOf(lines, StatsCountLine("TIMER", 10));
    const size_t buttons = IndexOf(lines, StatsCountLine("GUI_BUTTON", 6));
    const size_t systems = IndexOf(lines, StatsCountLine("PARTICLE_SYSTEM", 100) + " (0A/0P)");
    const size_t stats = IndexOf(lines, StatsCountLine("GUI_STATS", 1));
    // Four header lines, 0 to 3, come before the first type. The chain of comparisons from here up
    // to lines.size() also proves that each line was found.
    EXPECT_EQ(camera, 4u);
    EXPECT_LT(camera, timers);
    EXPECT_LT(timers, buttons);
    EXPECT_LT(buttons, systems);
    EXPECT_LT(systems, lines.size());
    EXPECT_LT(stats, buttons);  // GUI_STATS is type 23, GUI_BUTTON 28
    // The closing block is addressed from the end, because the number of type lines above it
    // depends on the scene.
    EXPECT_EQ(lines[lines.size() - 13], "--------------------------");
    // The overlay's own text lines are left out of the total it shows.
    EXPECT_EQ(lines[lines.size() - 12],
              "Total Game Objects:  " + std::to_string(CGameObject::s_Count - int(lines.size())));
    EXPECT_EQ(lines[lines.size() - 10], "DrawPrimitive() Calls: 12");
    EXPECT_EQ(lines[lines.size() - 2], "View Frustum: 2/8 (25.00%)");
    // With no tests made, the percentage is 0.00.
    EXPECT_EQ(lines[lines.size() - 3], "Shadow Frustum: 0/0 (0.00%)");
    EXPECT_EQ(lines.back(), "Bones: 0");

    // Two systems started: the particle line follows at the next rebuild.
    SParticleProperties props;
    // Far longer than the 0.6 seconds stepped below, so both systems are still active when
    // counted. The total stays 100 because they come from the pool.
    props.LifespanMax = 10;
    CParticleSystem::Create(&props, Vector3{}, SColor{1, 1, 1, 1});
    CParticleSystem::Create(&props, Vector3{}, SColor{1, 1, 1, 1});
    // 0.3 seconds after the last rebuild is under the half second; the second step makes it 0.6.
    Frame(0.3);
    EXPECT_EQ(Shown(), lines) << "rebuilt only twice a second";
    Frame(0.3);
    EXPECT_NE(IndexOf(Shown(), StatsCountLine("PARTICLE_SYSTEM", 100) + " (2A/2P)"), Shown().size());
}

TEST_F(StatsOverlay, ButtonsSizeTheTextWithinLimitsAndXCloses) {
    ToggleGUIStats();
    Frame(0.04);
    const size_t count = Shown().size();
    EXPECT_FLOAT_EQ(GUIStats->rect.bottom, float(count) * 14 + 27);
    EXPECT_FLOAT_EQ(GUIStats->rect.right, GUIStats->widest + 6);
    auto* close = static_cast<CGUIBase*>(CGameObject::FindChild(GUIStats, 1, GUI_BUTTON));
    auto* shrink = static_cast<CGUIBase*>(CGameObject::FindChild(GUIStats, 2, GUI_BUTTON));
    ASSERT_TRUE(close && shrink);
    EXPECT_FLOAT_EQ(close->rect.right, GUIStats->rect.right - 2);
    EXPECT_FLOAT_EQ(shrink->rect.left, GUIStats->rect.right - 74);
    EXPECT_FLOAT_EQ(shrink->rect.bottom, 22);

    Press(3);
    // Much less than half a second, so only the button press can have caused this rebuild.
    Frame(0.02);
    EXPECT_FLOAT_EQ(StatsTextHeight, 15);
    EXPECT_FLOAT_EQ(GUIStats->rect.bottom, float(count) * 15 + 27) << "rebuilt at once";
    // At the upper limit of 20 a press changes nothing, and likewise at the lower limit of 5
    // below.
    StatsTextHeight = 20;
    Press(3);
    EXPECT_FLOAT_EQ(StatsTextHeight, 20);
    StatsTextHeight = 5;
    Press(2);
    EXPECT_FLOAT_EQ(StatsTextHeight, 5);
    StatsTextHeight = 9;
    Press(2);
    EXPECT_FLOAT_EQ(StatsTextHeight, 8);
    Press(9);  // any other id: nothing
    EXPECT_FLOAT_EQ(StatsTextHeight, 8);

    Press(1);
    Press(1);  // the delete is already pending
    // The deferred delete runs at the end of this frame; until then GUIStats is still valid, which
    // the second press relies on.
    Frame(0.02);
    EXPECT_EQ(GUIStats, nullptr);
    EXPECT_FLOAT_EQ(StatsTextHeight, 8) << "the height outlives the overlay";
    ToggleGUIStats();
    EXPECT_NE(GUIStats, nullptr);
}

TEST_F(StatsOverlay, AFrameStepOfZeroShowsNoRate) {
    ToggleGUIStats();
    // Steps the clock directly instead of through Frame(), so that no frame move sees the
    // half-second step. The rate must then read 0.00 rather than come from a division by zero.
    Advance(0.0);
    Advance(0.5);  // the statistics timer has moved on, but this frame's step is 0
    Advance(0.0);
    FrameMoveAllObjects();
    ASSERT_GE(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1], "FPS: 0.00 (1024X768)");
}

}  // namespace
