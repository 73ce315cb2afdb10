#pragma once
// A world for the menu screens that read data files of their own (the manual, the
// credits): the front-end world in a linked copy of the data folder, where a test
// may write its own version of a file, with the achievements read and every
// achievement message the game would send counted.

#include <memory>

#include "game/online/Protocol.h"
#include "game/play/Achievements.h"
#include "game/play/GameLinks.h"
#include "support/FrontEndWorld.h"
#include "support/LinkedDataFolder.h"

class MenuScreenWorld : public FrontEndWorld {
protected:
    void SetUp() override {
        FrontEndWorld::SetUp();
        data = std::make_unique<CLinkedDataFolder>();
        EarnedAchievements = 0;
        AchievementList.clear();
        PendingAchievements.clear();
        LoadAchievements();
        s_AwardSends = 0;
        GameLinks.sendPacket = [](const SPacketBase& p) {
            s_AwardSends += p.Type() == PACKET_NEW_ACHIEVEMENT;
            return true;
        };
    }
    void TearDown() override {
        FrontEndWorld::TearDown();
        data.reset();
        GameLinks = DefaultGameLinks;
        AchievementList.clear();
        PendingAchievements.clear();
        EarnedAchievements = 0;
    }
    static bool Earned(int n) { return EarnedAchievements & (1u << n); }

    std::unique_ptr<CLinkedDataFolder> data;
    static inline int s_AwardSends = 0;
};
