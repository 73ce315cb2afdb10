// Stand-ins for what the game's hooks reach before its owner builds it. Whoever
// builds one deletes its stand-in here in the same change.
#include "engine/core/GameObject.h"
#include "game/frontend/FrontEnd.h"
#include "game/play/GameLinks.h"

namespace {

// Until the intro screen exists: on the first frame it runs the intro's end
// action, so the screens already come in their real order, and goes.
class CIntroStandIn final : public CGameObject {
public:
    CIntroStandIn() : CGameObject(OBJECT_FRAME_MOVE) {}
    void FrameMove() override {
        if (m_DeletePending) return;
        BuildFrontEnd();
        Delete();
    }
};

}  // namespace

void CreateIntroScreen() { new CIntroStandIn(); }

CGUIBase* FindHighScoreTable() { return nullptr; }
CGUIBase* FindIntroScreen() { return nullptr; }
CGUIBase* FindStoryIntro() { return nullptr; }
CGUIBase* FindStoryOutro() { return nullptr; }

void RenderMainMenuBoard() {}
