// The ship input tool: its bindings resolved against input events, and the
// steering it polls from the keys every frame; then a game driven by events.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/core/Tool.h"
#include "engine/core/UserControls.h"
#include "game/play/ToolShip.h"
#include "platform/InputDevices.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "support/KeyEvents.h"
#include "support/PlayWorld.h"

namespace {

// A tool older than the ship's that counts the F7 events reaching it.
class OlderTool : public CTool {
public:
    OlderTool() { AddBinding(1, 0x76, 0); }
    int HandleAction(int32_t, const SInputEvent&) override { return ++heard, 1; }
    int heard = 0;
};

class ToolShipTest : public PlayWorld {
protected:
    void SetUp() override {
        PlayWorld::SetUp();
        keys.fill(0);
        SetKeyboardStateSource([this](uint8_t state[256]) { std::memcpy(state, keys.data(), 256); });
        OverrideFocusWindow(MainWindow);
        JoystickInUse = 0;
        tool = static_cast<CToolShip*>(FindTool(TOOL_SHIP));
        ASSERT_NE(tool, nullptr) << "the ship asks the tool factory for its tool";
        NewGame();
        Frame();
    }
    void TearDown() override {
        SetKeyboardStateSource({});
        OverrideFocusWindow(nullptr);
        PlayWorld::TearDown();
    }
    static SInputEvent Key(uint32_t code, bool press) { return KeyEvent(code, press); }
    // A key goes down or up in the keyboard state and as an event.
    int Press(uint32_t vk) {
        keys[vk] = 0x80;
        return DispatchInput(Key(vk, true));
    }
    int Release(uint32_t vk) {
        keys[vk] = 0;
        return DispatchInput(Key(vk, false));
    }

    std::array<uint8_t, 256> keys{};
    CToolShip* tool = nullptr;
};

TEST_F(ToolShipTest, BindingsResolveAgainstEvents) {
    ASSERT_EQ(tool->m_Parent, Ship);
    struct Case {
        const char* what;
        SInputEvent event;
        int consumed;
    } cases[] = {
        {"Space press fires", Key(0x20, true), 1},
        {"Space release is no binding", Key(0x20, false), 0},
        {"left button fires", Key(INPUT_CODE_MOUSE_LEFT, true), 1},
        {"right button bombs", Key(INPUT_CODE_MOUSE_RIGHT, true), 1},
        {"B bombs", Key('B', true), 1},
        {"Enter is swallowed", Key(0x0D, true), 1},
        {"F7 press reaches older tools", Key(0x76, true), 0},
        {"F7 release too", Key(0x76, false), 0},
        {"unbound key", Key('Z', true), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DispatchInput(c.event), c.consumed) << c.what;

    OlderTool older;
    CTool::BringToFront(tool);
    DispatchInput(Key(0x76, true));
    DispatchInput(Key(0x76, false));
    EXPECT_EQ(older.heard, 2) << "both the press and the release of F7 go on to older tools";

    SInputEvent wheel;
    wheel.code = INPUT_CODE_WHEEL;
    wheel.kind = INPUT_KIND_WHEEL_FORWARD;
    EXPECT_EQ(DispatchInput(wheel), 1) << "the wheel is swallowed";
    wheel.kind = INPUT_KIND_WHEEL_BACK;
    EXPECT_EQ(DispatchInput(wheel), 1);

    SInputEvent forward;
    forward.code = uint32_t(KeyMap[KEY_FPS_MOVE_FORWARD_PAD]);
    forward.kind = INPUT_KIND_DOWN;
    forward.flags = INPUT_FLAG_PRESS;
    EXPECT_EQ(DispatchInput(forward), 1) << "the pad's forward is swallowed";

    // An inactive tool hears nothing; a tool whose owner is no ship consumes nothing.
    tool->SetActive(false);
    EXPECT_EQ(DispatchInput(Key(0x20, true)), 0);
    tool->SetActive(true);
    CToolShip stray(nullptr);
    EXPECT_EQ(stray.HandleAction(SHIP_ACTION_FIRE, Key(0x20, true)), 0);
}

TEST_F(ToolShipTest, FireAndBombThroughTheirKeys) {
    RunFor(Tuning.Spheres.AttachingToShipPeriod + 0.02);
    ASSERT_NE(LoadedSphere(), nullptr);
    EXPECT_EQ(Press(0x20), 1);
    EXPECT_EQ(LoadedSphere(), nullptr) << "fired";
    EXPECT_EQ(ShotCount, 1);
    Release(0x20);

    Hud->Bombs = 0;
    RunFor(Tuning.Bombs.FirePeriod + 0.02);
    EXPECT_EQ(Press('B'), 1);
    EXPECT_TRUE(Playing(Ship, SHIP_SOUND_EMPTY));
}

TEST_F(ToolShipTest, KeysSteerEveryFrameAndReleaseStops) {
    struct Case {
        uint32_t vk;
        float velocity;
    } cases[] = {{VK_LEFT, -2.5f}, {VK_RIGHT, 2.5f}, {'A', -2.5f}, {'D', 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        Press(c.vk);
        RunFor(0.6, 0.01);
        EXPECT_FLOAT_EQ(Ship->AngularVelocity, c.velocity);
        Release(c.vk);
        RunFor(0.6, 0.01);
        EXPECT_FLOAT_EQ(Ship->AngularVelocity, 0);
    }
    // Left wins over right; inverted keys turn the other way.
    keys[VK_LEFT] = keys[VK_RIGHT] = 0x80;
    EXPECT_FLOAT_EQ(ShipSteeringFromKeys(0), -1);
    EXPECT_FLOAT_EQ(ShipSteeringFromKeys(1), 1);
    keys.fill(0);
    EXPECT_FLOAT_EQ(ShipSteeringFromKeys(0), 0);
}

TEST_F(ToolShipTest, WithoutTheFocusOrAfterTheGameNoNewSteeringIsSent) {
    Press(VK_RIGHT);
    RunFor(0.6, 0.01);
    // Without the focus nothing new is sent: the ship keeps turning.
    OverrideFocusWindow(nullptr);
    Release(VK_RIGHT);
    RunFor(0.6, 0.01);
    EXPECT_FLOAT_EQ(Ship->AngularVelocity, 2.5f);
    OverrideFocusWindow(MainWindow);
    RunFor(0.6, 0.01);
    EXPECT_FLOAT_EQ(Ship->AngularVelocity, 0);

    // A game that ends takes the tool out of dispatch and stops the ship.
    Press(VK_RIGHT);
    RunFor(0.6, 0.01);
    GameOver();
    EXPECT_FALSE(tool->m_Active);
    EXPECT_FLOAT_EQ(Ship->AngularVelocity, 0);
    EXPECT_EQ(DispatchInput(Key(0x20, true)), 0);
}

class EditControl : public CGUIBase {
public:
    explicit EditControl(CGUIBase* parent) : CGUIBase(0, parent) {}
    uint32_t GetObjectType() override { return GUI_EDIT_CONTROL; }
};

TEST_F(ToolShipTest, WhileTypingTheShipKeepsItsLastSteering) {
    Press(VK_LEFT);
    RunFor(0.6, 0.01);
    auto* edit = new EditControl(GUIRoot);
    FocusObject = edit;
    Release(VK_LEFT);
    RunFor(0.6, 0.01);
    EXPECT_FLOAT_EQ(Ship->AngularVelocity, -2.5f) << "no new steering while typing";
    edit->SetActive(false);  // an inactive edit control does not hold the keys
    RunFor(0.6, 0.01);
    EXPECT_FLOAT_EQ(Ship->AngularVelocity, 0);
    delete edit;
    EXPECT_EQ(FocusObject, nullptr);
}

TEST_F(ToolShipTest, AGameDrivenByInputEventsRunsToGameOver) {
    // Every shot goes toward the centre from a new angle; the ship is lost
    // three times more than it has lives, and the game ends.
    int shots = 0;
    for (int round = 0; round < 40 && !GamePlayStopped(); ++round) {
        Press(VK_RIGHT);
        RunFor(0.2);
        Release(VK_RIGHT);
        RunFor(0.2);
        if (Press(0x20)) ++shots;
        Release(0x20);
        RunFor(0.1);
        if (round % 10 == 9) {
            // A trap hit once the ship is vulnerable again, then the respawn wait.
            RunFor(Tuning.PlayerShip.InvulnerablePeriod);
            if (CGUIShip::Die(Ship)) {
                RunFor(Tuning.PlayerShip.RespawnPeriod);
                ShipLost();
            }
        }
    }
    EXPECT_GE(shots, 30);
    EXPECT_EQ(ShotCount, shots);
    EXPECT_TRUE(GamePlayStopped()) << "four ships lost: game over";
    EXPECT_EQ(Hud->Lives, 0);
    EXPECT_FALSE(tool->m_Active);
}

}  // namespace
