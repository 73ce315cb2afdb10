#include "game/frontend/MenuTools.h"

#include "engine/core/UserControls.h"
#include "game/frontend/GUICredits.h"
#include "game/frontend/GUIGameManual.h"
#include "platform/VirtualKeys.h"

CToolGameManual::CToolGameManual(CGameObject* owner) : CToolScreenNavigation(owner, GUI_GAME_MANUAL) {}
void CToolGameManual::Back(CGUIBase* owner) {
    CloseAndShowMenu(owner);
}

CToolCredits::CToolCredits(CGameObject* owner) {
    if (owner) AddToChildChain(this, owner);
    AddBinding(SCREEN_ACTION_SKIP, KeyMap[KEY_FPS_START_PAD], INPUT_FLAG_RELEASE);
    AddBinding(SCREEN_ACTION_SKIP, VK_ESCAPE, INPUT_FLAG_RELEASE);
}

int CToolCredits::HandleAction(int32_t action, const SInputEvent&) {
    if (!m_Parent || m_Parent->GetObjectType() != GUI_CREDITS || action != SCREEN_ACTION_SKIP) return 0;
    static_cast<CGUICredits*>(m_Parent)->Skip();
    return 1;
}

void CreateToolGameManual(const SToolRequest& request) {
    new CToolGameManual(request.owner);
}
void CreateToolCredits(const SToolRequest& request) {
    new CToolCredits(request.owner);
}
