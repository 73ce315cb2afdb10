// Stand-ins for the screens the network client talks to, until they exist. Whoever
// builds one implements its function in the screen's own file and deletes the
// stand-in here in the same change.
#include "engine/core/GameObject.h"
#include "game/online/Connection.h"
#include "game/online/OnlineScreens.h"
#include "game/play/Achievements.h"
#include "game/play/GameFlow.h"

namespace {

// The intro's network part: its end builds the front end and connects.
class CIntroStandIn final : public CGameObject {
public:
    CIntroStandIn() : CGameObject(OBJECT_FRAME_MOVE) {}
    void FrameMove() override {
        if (m_Done) return;
        m_Done = true;
        ConnectAndCheckVersion();
        Delete();
    }

private:
    bool m_Done = false;
};

}  // namespace

void StartIntroStandIn() {
    new CIntroStandIn();
}

void ShowNewsFromServer(const std::string&) {}
void AddHighScoreRow(uint16_t, uint32_t, const std::string&, uint16_t, float) {}
void ShowLoginMessage(const char*, const std::string&) {}
// Steps 2 to 6 of the login acceptance (hiding the login screen is its owner's).
void OnLoginAccepted(uint32_t achievementMask, uint16_t highestStoryLevel) {
    EarnedAchievements = achievementMask;
    HighestStoryLevel = highestStoryLevel;
    CheckPaladinRank(HighestStoryLevel);
    LoggedIn = true;
    CreateAchievementPopups();
    OnlineScreens.ShowMainMenuItems(true);
}
void OnAccountCreationFailed(const std::string&) {}
void OnAccountCreated(const std::string&) {}
void SetHighScorePlayerRow(uint16_t) {}
void ShowNotification(const std::string&) {}
void ShowNewerVersionNotice(const std::string&) {}
void AddBestsRow(uint16_t, uint32_t, const std::string&, uint16_t, float) {}
void BeginFileTransfer(const std::string&, uint32_t) {}
void ReceiveFileChunk(const std::string&, const uint8_t*, size_t) {}
void HideScreensOnDisconnect() {}
void ShowMainMenuItems(bool) {}
bool MainMenuIsUp() {
    return false;
}
