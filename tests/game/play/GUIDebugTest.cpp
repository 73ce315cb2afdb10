// The trap and pickup odds overlay: its rows text for text at the tuning start
// values, the level and match size it reads, its layout, and F7 through the
// ship's input tool opening one overlay until its "X" is clicked.
#include "game/play/GUIDebug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/InputTypes.h"
#include "engine/core/Tool.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardRules.h"
#include "game/play/GUIHUD.h"
#include "game/play/Tuning.h"
#include "support/KeyEvents.h"
#include "support/PlayWorld.h"

namespace {

// Each chance is its base times the level or match size, cut at its maximum: level 50 gives 0.07%
// * 50 = 3.50%, and level 100 lands exactly on the 7.00% cap. Whole vectors are compared, so the
// row order, the padding after each name and the empty fifth row count too.
TEST(OddsRows, TextForTextAtTheStartValues) {
    Tuning = STuningValues{};
    struct Case {
        int level, match;
        std::vector<std::string> rows;
    };
    // Match 10 brings Xeno exactly to its 20.00% cap while Cata and Euge stay under theirs. Match
    // 40 takes all three over: 80%, 70% and 60% are cut to 20%, 30% and 40%. Level 0 takes the
    // trap rows to zero.
    const Case cases[] = {
        {1,
         3,
         {"Spikes:  0.07%  (0.07% * Lvl 1, Max is 7.00%)", "Orbs:    0.07%  (0.07% * Lvl 1, Max is 7.00%)",
          "Tents:   0.07%  (0.07% * Lvl 1, Max is 7.00%)", "Beams:   0.07%  (0.07% * Lvl 1, Max is 7.00%)",
          "", "Xeno: 6.00%  (2.00% * Match 3, Max is 20.00%)",
          "Cata: 5.25%  (1.75% * Match 3, Max is 30.00%)", "Euge: 4.50%  (1.50% * Match 3, Max is 40.00%)"}},
        {50,
         10,
         {"Spikes:  3.50%  (0.07% * Lvl 50, Max is 7.00%)", "Orbs:    3.50%  (0.07% * Lvl 50, Max is 7.00%)",
          "Tents:   3.50%  (0.07% * Lvl 50, Max is 7.00%)", "Beams:   3.50%  (0.07% * Lvl 50, Max is 7.00%)",
          "", "Xeno: 20.00%  (2.00% * Match 10, Max is 20.00%)",
          "Cata: 17.50%  (1.75% * Match 10, Max is 30.00%)",
          "Euge: 15.00%  (1.50% * Match 10, Max is 40.00%)"}},
        {100,
         3,
         {"Spikes:  7.00%  (0.07% * Lvl 100, Max is 7.00%)",
          "Orbs:    7.00%  (0.07% * Lvl 100, Max is 7.00%)",
          "Tents:   7.00%  (0.07% * Lvl 100, Max is 7.00%)",
          "Beams:   7.00%  (0.07% * Lvl 100, Max is 7.00%)", "",
          "Xeno: 6.00%  (2.00% * Match 3, Max is 20.00%)", "Cata: 5.25%  (1.75% * Match 3, Max is 30.00%)",
          "Euge: 4.50%  (1.50% * Match 3, Max is 40.00%)"}},
        {0,
         40,
         {"Spikes:  0.00%  (0.07% * Lvl 0, Max is 7.00%)", "Orbs:    0.00%  (0.07% * Lvl 0, Max is 7.00%)",
          "Tents:   0.00%  (0.07% * Lvl 0, Max is 7.00%)", "Beams:   0.00%  (0.07% * Lvl 0, Max is 7.00%)",
          "", "Xeno: 20.00%  (2.00% * Match 40, Max is 20.00%)",
          "Cata: 30.00%  (1.75% * Match 40, Max is 30.00%)",
          "Euge: 40.00%  (1.50% * Match 40, Max is 40.00%)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildOddsRows(c.level, c.match), c.rows) << c.level << "/" << c.match;
}

// One result stays under its changed cap and one is cut by it: Orbs get 1.00% * 20 = 20.00%, below
// 25.00%, while Euge would get 1.50% * 4 = 6.00% and is held at 5.00%.
TEST(OddsRows, FollowTheTuningValues) {
    Tuning = STuningValues{};
    Tuning.Traps.OrbBaseProbability = 0.01f;
    Tuning.Traps.OrbMaxProbability = 0.25f;
    Tuning.Pickups.EugenicMaxProbability = 0.05f;
    std::vector<std::string> rows = BuildOddsRows(20, 4);
    EXPECT_EQ(rows[1], "Orbs:    20.00%  (1.00% * Lvl 20, Max is 25.00%)");
    EXPECT_EQ(rows[7], "Euge: 5.00%  (1.50% * Match 4, Max is 5.00%)");
    // Tuning is global, so the changed limits would otherwise carry over into later tests of the
    // same run.
    Tuning = STuningValues{};
}

class OddsOverlay : public PlayWorld {
protected:
    void SetUp() override {
        PlayWorld::SetUp();
        // The rectangles and click points used below hold for this back buffer size only.
        BackBufferDesc.Width = 1024;
        BackBufferDesc.Height = 768;
        NewGame();
        Frame();
    }
    static SInputEvent Key(uint32_t code, bool press) { return KeyEvent(code, press); }
    // Sends the release with the press, so two calls in a row make two complete keystrokes.
    static void PressF7() {
        DispatchInput(Key(0x76, true));
        DispatchInput(Key(0x76, false));
    }
    // Walks the list of game objects instead of trusting DebugOverlay, which can point at only one
    // overlay and would hide a second.
    static int Overlays() {
        int n = 0;
        for (CGameObject* o = CGameObject::s_First; o; o = o->m_Next) n += o->GetObjectType() == GUI_DEBUG;
        return n;
    }
    // The pointer position goes in first, because the events themselves are given only a button
    // code and a kind. Down and up are both sent to make a full click.
    static void Click(int x, int y) {
        UpdateMouseOverAt(POINT{x, y});
        SInputEvent e;
        e.code = INPUT_CODE_MOUSE_LEFT;
        e.kind = INPUT_KIND_DOWN;
        DispatchGUIMessage(GUI_MSG_BUTTON, e);
        e.kind = INPUT_KIND_UP;
        DispatchGUIMessage(GUI_MSG_BUTTON, e);
    }
};

TEST_F(OddsOverlay, F7TwiceOpensOneOverlayUntilItsCloseButtonIsClicked) {
    ASSERT_NE(FindTool(TOOL_SHIP), nullptr);
    PressF7();
    ASSERT_NE(DebugOverlay, nullptr);
    // Kept to tell the same overlay from a replacement after the second F7. It must not be read
    // once the overlay has been closed.
    CGUIDebug* first = DebugOverlay;
    PressF7();
    EXPECT_EQ(DebugOverlay, first);
    EXPECT_EQ(Overlays(), 1);
    Frame();

    // On a 1024 x 768 back buffer.
    EXPECT_FLOAT_EQ(first->rect.right, 512);
    EXPECT_FLOAT_EQ(first->rect.bottom, 192);
    EXPECT_FLOAT_EQ(first->innerRect.left, 3);
    EXPECT_FLOAT_EQ(first->innerRect.top, 23);
    EXPECT_FLOAT_EQ(first->innerRect.right, 509);
    EXPECT_FLOAT_EQ(first->innerRect.bottom, 189);
    auto* close = static_cast<CGUIBase*>(CGameObject::FindChild(first, 1, GUI_BUTTON));
    ASSERT_NE(close, nullptr);
    // The button is 20 pixels square: its right edge lines up with the inner area's at 509, and it
    // ends 3 pixels above that area's top at 23.
    EXPECT_FLOAT_EQ(close->rect.left, 489);
    EXPECT_FLOAT_EQ(close->rect.top, 0);
    EXPECT_FLOAT_EQ(close->rect.right, 509);
    EXPECT_FLOAT_EQ(close->rect.bottom, 20);
    EXPECT_EQ(first->layer, 2);
    EXPECT_EQ(close->layer, 2);

    Click(200, 100);  // the panel itself does not close
    Frame();
    EXPECT_EQ(DebugOverlay, first);
    // The middle of the close button, which spans 489 to 509 across and 0 to 20 down. A frame runs
    // before the result is checked.
    Click(499, 10);
    Frame();
    EXPECT_EQ(DebugOverlay, nullptr);
    EXPECT_EQ(Overlays(), 0);

    // Closing left DebugOverlay null, so the next F7 can open a new overlay.
    PressF7();
    EXPECT_NE(DebugOverlay, nullptr);
}

TEST_F(OddsOverlay, RowsFollowTheHudLevelAndTheNewestMatch) {
    ShowDebugOverlay();
    Frame();
    // The size is asserted first because the lines below index the rows directly.
    ASSERT_EQ(DebugOverlay->rows.size(), 8u);
    EXPECT_EQ(DebugOverlay->rows[0], "Spikes:  0.07%  (0.07% * Lvl 1, Max is 7.00%)");
    EXPECT_EQ(DebugOverlay->rows[5], "Xeno: 6.00%  (2.00% * Match 3, Max is 20.00%)");

    Hud->Level = 50;
    // The second field is the match size the rows show. After sizes 5 and 10 the row reads Match
    // 10, so the newest record wins, not the first.
    RecordMatch(SMatchRecord{1, 5, 0});
    RecordMatch(SMatchRecord{2, 10, 0});
    Frame();
    EXPECT_EQ(DebugOverlay->rows[3], "Beams:   3.50%  (0.07% * Lvl 50, Max is 7.00%)");
    EXPECT_EQ(DebugOverlay->rows[5], "Xeno: 20.00%  (2.00% * Match 10, Max is 20.00%)");
    EXPECT_EQ(DebugOverlay->rows[4], "");

    // The overlay outlives the HUD here, and its next frame must cope with the missing level by
    // showing 0.
    delete Hud;
    Frame();
    EXPECT_EQ(DebugOverlay->rows[0], "Spikes:  0.00%  (0.07% * Lvl 0, Max is 7.00%)");
}

}  // namespace
