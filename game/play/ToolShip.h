#pragma once
// CToolShip: the input tool of play. Its bindings turn the fire, bomb and
// steering inputs into the ship's operations, swallow the inputs that must not
// reach older tools during play (the wheel, the pad's forward and back, Enter)
// and open the trap and pickup odds overlay on F7 (which stays unconsumed).
// Steering is polled every frame from the keys or the pad. Child of the ship,
// made by the tool factory (type TOOL_SHIP) when the ship is built. Main thread.

#include <cstdint>

#include "engine/core/Tool.h"

class CToolShip : public CTool {
public:
    // With the ship as owner (its parent); the bindings are copied from the key
    // map now.
    explicit CToolShip(CGameObject* owner);
    void FrameMove() override;
    uint32_t GetObjectType() override { return TOOL_SHIP; }
    void OnParentDeleted(CGameObject*) override { delete this; }
    // 1 when consumed; 0 unless the owner is the ship.
    int HandleAction(int32_t action, const SInputEvent& event) override;

    int32_t InvertKeys = 0;   // nothing sets them
    int32_t InvertStick = 0;
};

// Actions of the bindings.
enum : int32_t {
    SHIP_ACTION_FIRE = 67,
    SHIP_ACTION_SWALLOW = 106,
    SHIP_ACTION_CHAT = 107,
    SHIP_ACTION_BOMB = 108,
    SHIP_ACTION_ODDS_OVERLAY = 109,
};

// The game tool factory's maker for TOOL_SHIP.
void CreateToolShip(const SToolRequest& request);
// Asks the tool factory for the ship tool with the ship as owner.
void RequestShipTool(CGameObject* ship);
// The first ship tool's active flag (nothing without the tool).
void SetShipToolActive(bool active);
// The steering input of one frame from the keys (-1 left, 1 right, 0) or the pad.
float ShipSteeringFromKeys(int32_t invertKeys);
float ShipSteeringFromPad(int32_t invertKeys, int32_t invertStick);
