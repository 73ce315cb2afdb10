#pragma once
// Achievements: sixteen, numbered 0 to 15, described by "Achievements.xml". The
// earned ones are a bit mask that the server sends at login; each new one is
// reported to the server the moment it is earned and, when it was not earned at
// login, shown in a pop-up in the lower left corner, one at a time. Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CoreTypes.h"
#include "engine/core/GameInterface.h"  // ShowNextAchievement
#include "engine/gui/GUIBase.h"

class CText;
class CSpriteSequencer;
class CSoundBuffer;

constexpr int ACHIEVEMENT_COUNT = 16;
constexpr const char* ACHIEVEMENTS_FILE = "Achievements.xml";
constexpr const char* ACHIEVEMENT_BACKGROUND_SPRITE = "AchievementBackground.spr";

struct SAchievementInfo {
    std::string Title;
    std::string Sprite;  // sprite definition file
    std::string Sound;   // WAV file
    std::string DescriptionOne;
    std::string DescriptionTwo;
};

// The entries of "Achievements.xml" in file order; a number is its position.
extern std::vector<SAchievementInfo> AchievementList;
// Bit i: achievement i is earned. Replaced at login by the server's mask.
extern uint32_t EarnedAchievements;
// Numbers whose pop-up waits to be shown, in the order earned.
extern std::vector<uint32_t> PendingAchievements;

class CGUIAchievement : public CGUIBase {
public:
    // Hidden, under the GUI root, layer 2; index = the achievement's number.
    CGUIAchievement(int number, const SAchievementInfo& info);
    ~CGUIAchievement() override;  // clears its entry of AchievementPopups
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_ACHIEVEMENT; }
    void Draw() override;
    void HitTest() override {}

    // Stamps the shown time, plays the sound, shows the pop-up.
    void Show();

    float m_ShownTime = 0;  // seconds of the GUI timer
    SColor m_Colour{1, 1, 1, 1};
    FRECT m_Inner{};
    FRECT m_Icon{};
    FRECT m_TitleRect{};
    FRECT m_LineOneRect{};
    FRECT m_LineTwoRect{};

private:
    bool m_DeleteAsked = false;
};

// Entry i: the waiting or showing pop-up of achievement i, or null.
extern CGUIAchievement* AchievementPopups[ACHIEVEMENT_COUNT];

// Appends the entries of "Achievements.xml" to AchievementList (which is not
// emptied first); a file that cannot be read gives the "Achievements File Error"
// box and a logged error and leaves the list as it was.
void LoadAchievements(const char* path = ACHIEVEMENTS_FILE);
// Earns achievement n (0..15) unless it is earned: reports it to the server,
// queues its pop-up, and earns 4 (all the others earned) and 5 (at least
// Awards.NumberOfAwards earned) in turn.
void AwardAchievement(int n);
// Achievement 3: the highest story level / 20 + 1 reaches Awards.PaladinRank.
void CheckPaladinRank(int highestStoryLevel);
// Achievements 0 and 1 over the match records.
void CheckMatchAwards();
// At login: hidden pop-ups for the achievements not earned yet (while connected).
void CreateAchievementPopups();
