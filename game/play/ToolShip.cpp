/*
 * Turns player input into calls on the ship by two routes. Button, wheel and key events pass
 * through the constructor's bindings to HandleAction, whose result decides whether older tools get
 * them too. Steering is sampled in FrameMove instead, from the keys or the pad depending on
 * JoystickInUse. Both routes look up the ship as the tool's parent on each call and do nothing
 * when it is not a ship.
 */
#include "game/play/ToolShip.h"

#include "engine/core/Engine.h"
#include "engine/core/UserControls.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/GUIDebug.h"
#include "game/play/GUIHUD.h"
#include "game/play/GUIShip.h"
#include "platform/Window.h"

namespace {

constexpr uint32_t GUI_CHAT_WINDOW = 125;  // no class of this type exists in the game
constexpr float STICK_DEAD_ZONE = 0.2f;

CGUIShip* OwnerShip(CTool* tool) {
    return AsObjectType<CGUIShip>(tool->m_Parent, GUI_SHIP);
}

CGameObject* FirstChildOfType(CGameObject* parent, uint32_t type) {
    // A null parent gives an empty loop, so OpenChat may pass Hud without testing it.
    for (CGameObject* c = parent ? parent->m_FirstChild : nullptr; c; c = c->m_NextSibling)
        if (c->GetObjectType() == type) return c;
    return nullptr;
}

// Enter opens the HUD's chat panel when it has one that is hidden.
void OpenChat() {
    CGameObject* chat = FirstChildOfType(Hud, GUI_CHAT_WINDOW);
    if (!chat || chat->m_Active) return;
    chat->SetActive(true);
    // Focus on an active edit control is what makes FrameMove stop steering.
    if (CGameObject* edit = FirstChildOfType(chat, GUI_EDIT_CONTROL)) FocusObject = static_cast<CGUIBase*>(edit);
}

float Invert(float x, int32_t invert) { return invert ? -x : x; }

}  // namespace

CToolShip::CToolShip(CGameObject* owner) {
    if (owner) AddToChildChain(this, owner);
    constexpr int32_t PRESS = INPUT_FLAG_PRESS;
    // Several inputs share one action, and HandleAction cannot tell them apart. These codes are
    // fixed here, while pad steering reads KeyMap again on each call.
    AddBinding(SHIP_ACTION_FIRE, KeyMap[KEY_FPS_PRIMARY_FIRE_KM], PRESS);
    AddBinding(SHIP_ACTION_FIRE, KeyMap[KEY_FPS_SECONDARY_FIRE_KM], PRESS);
    AddBinding(SHIP_ACTION_FIRE, KeyMap[KEY_FPS_PRIMARY_FIRE_PAD], PRESS);
    AddBinding(SHIP_ACTION_FIRE, KeyMap[KEY_FPS_SECONDARY_FIRE_PAD], PRESS);
    AddBinding(SHIP_ACTION_BOMB, KeyMap[KEY_SECONDARY_SELECT_KM], PRESS);
    AddBinding(SHIP_ACTION_BOMB, KeyMap[KEY_FPS_JUMP_KM], PRESS);
    AddBinding(SHIP_ACTION_BOMB, KeyMap[KEY_FPS_ACTION_PAD], PRESS);
    AddBinding(SHIP_ACTION_BOMB, KeyMap[KEY_FPS_JUMP_PAD], PRESS);
    AddBinding(SHIP_ACTION_SWALLOW, INPUT_CODE_WHEEL, 0);
    AddBinding(SHIP_ACTION_SWALLOW, KeyMap[KEY_FPS_MOVE_FORWARD_PAD], PRESS);
    AddBinding(SHIP_ACTION_SWALLOW, KeyMap[KEY_FPS_MOVE_BACK_PAD], PRESS);
    AddBinding(SHIP_ACTION_CHAT, 0x0D, PRESS);  // Enter
    AddBinding(SHIP_ACTION_ODDS_OVERLAY, 0x76, 0);  // F7
}

int CToolShip::HandleAction(int32_t action, const SInputEvent&) {
    CGUIShip* ship = OwnerShip(this);
    if (!ship) return 0;
    switch (action) {
        case SHIP_ACTION_FIRE: CGUIShip::FireSphere(ship); return 1;
        case SHIP_ACTION_BOMB: CGUIShip::FireBomb(ship); return 1;
        case SHIP_ACTION_SWALLOW: return 1;
        // Enter is consumed even when OpenChat finds no panel to open.
        case SHIP_ACTION_CHAT: OpenChat(); return 1;
        case SHIP_ACTION_ODDS_OVERLAY: ShowDebugOverlay(); return 0;  // older tools hear F7 too
        default: return 0;
    }
}

float ShipSteeringFromKeys(int32_t invertKeys) {
    // Left is tested first, so it wins when both directions are held.
    if (IsKeyPressed(KEY_FPS_MOVE_LEFT_KM) || IsKeyPressed(KEY_ALT_FPS_MOVE_LEFT_KM)) return Invert(-1, invertKeys);
    if (IsKeyPressed(KEY_FPS_MOVE_RIGHT_KM) || IsKeyPressed(KEY_ALT_FPS_MOVE_RIGHT_KM)) return Invert(1, invertKeys);
    return 0;
}

float ShipSteeringFromPad(int32_t invertKeys, int32_t invertStick) {
    float v = GetAxisValue(KeyMap[KEY_FPS_MOVE_LEFT_PAD]);
    // The stick works as a switch: 0.3 and 1.0 both give full steering, while exactly 0.2 still
    // counts as rest and falls through to the buttons.
    if (v > STICK_DEAD_ZONE) return Invert(1, invertStick);
    if (v < -STICK_DEAD_ZONE) return Invert(-1, invertStick);
    if (IsButtonPressed(KeyMap[KEY_ALT_FPS_MOVE_LEFT_PAD])) return Invert(-1, invertKeys);
    if (IsButtonPressed(KeyMap[KEY_ALT_FPS_MOVE_RIGHT_PAD])) return Invert(1, invertKeys);
    return 0;
}

void CToolShip::FrameMove() {
    // The player is typing: the ship keeps its last steering.
    if (FocusObject && FocusObject->m_Active && FocusObject->GetObjectType() == GUI_EDIT_CONTROL) return;
    CGUIShip* ship = OwnerShip(this);
    if (!ship) return;
    if (!JoystickInUse) {
        // Keys count only while the game window has the focus or the mouse capture; otherwise
        // Steer is not called, not even with 0.
        if (!MainWindow || (GetFocus() != MainWindow && GetCapture() != MainWindow)) return;
        // Zero is passed on as well, which is how the release of a key reaches the ship.
        CGUIShip::Steer(ship, ShipSteeringFromKeys(InvertKeys));
    } else {
        // The stick steers, and at rest (within the dead zone) the buttons do.
        CGUIShip::Steer(ship, ShipSteeringFromPad(InvertKeys, InvertStick));
    }
}

// The pointer is not kept: the constructor links the tool to its owner, and OnParentDeleted frees
// it.
void CreateToolShip(const SToolRequest& request) { new CToolShip(request.owner); }

void RequestShipTool(CGameObject* ship) { CreateTool(SToolRequest{TOOL_SHIP, ship}); }

void SetShipToolActive(bool active) {
    if (CTool* tool = FindTool(TOOL_SHIP)) tool->SetActive(active);
}
