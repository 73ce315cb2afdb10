#pragma once
// The profile's Awards tab: CGUIProfileAwards lays out one CGUIAchievementBar per
// achievement of "Achievements.xml", three rows to the list's height, scrolled
// by the profile's scroll bar. A bar shows the achievement's picture when it is
// earned (the mystery picture when not), its title in quotes and its two lines
// of description, clipped to the list's area. Main thread.

#include <cstdint>
#include <string>

#include "engine/gui/GUIBase.h"

// The picture of an achievement not yet earned.
constexpr const char* ACHIEVEMENT_MYSTERY_SPRITE = "AchievementMystery.spr";

class CGUIProfileAwards : public CGUIBase {
public:
    // Under the profile; a bar per achievement, as earned at this moment.
    explicit CGUIProfileAwards(CGameObject* profile);
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_PROFILE_AWARDS; }
};

class CGUIAchievementBar : public CGUIBase {
public:
    // Id = the achievement's index; the sprite plays looping.
    CGUIAchievementBar(CGameObject* parent, uint32_t index, const char* sprite, const char* title,
                       const char* lineOne, const char* lineTwo);
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_ACHIEVEMENT_BAR; }
    void Draw() override;
    // Never the hover object.
    void HitTest() override {}

    std::string lineOne, lineTwo;
    FRECT frame, icon, titleRect, lineOneRect, lineTwoRect;
};
