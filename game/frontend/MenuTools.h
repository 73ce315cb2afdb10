#pragma once
// The input tools of the menu screens: each screen asks the tool factory for its
// tool, which lives under the screen as its last child (it hides and dies with
// it) and turns keys and the pad into the screen's actions. The mouse needs no
// tool: the GUI tool delivers clicks to the controls. Main thread.

#include <cstdint>

#include "engine/core/ObjectTypes.h"
#include "engine/core/Tool.h"
#include "game/frontend/ScreenTools.h"

// The manual's tool: the navigation set of the screen tools; Back closes the
// manual and brings the main menu's items back (CloseAndShowMenu).
class CToolGameManual final : public CToolScreenNavigation {
public:
    explicit CToolGameManual(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_GAME_MANUAL; }

protected:
    void Back(CGUIBase* owner) override;
};

// The credits' tool: the release of the pad's Start or of Escape skips the roll
// (CGUICredits::Skip); 0 without a credits owner.
class CToolCredits final : public CTool {
public:
    explicit CToolCredits(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_CREDITS; }
    void OnParentDeleted(CGameObject*) override { delete this; }
    int HandleAction(int32_t action, const SInputEvent& event) override;
};

// The game tool factory's makers.
void CreateToolGameManual(const SToolRequest& request);
void CreateToolCredits(const SToolRequest& request);
