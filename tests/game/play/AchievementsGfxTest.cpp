// An achievement pop-up drawn on the real device (llvmpipe) from the data set:
// the plaque in the lower left corner, the medal on its left, the title on its right.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SoundBuffer.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/Achievements.h"
#include "game/play/GameLinks.h"
#include "platform/Boxes.h"
#include "support/DeviceWorld.h"

namespace {

// Fixture that joins a real 800 x 600 device to the achievement globals. The pixel positions in
// the test follow from that window size, so changing it means working the expected rectangle out
// again.
class AchievementDraw : public DeviceWorld {
protected:
    AchievementDraw() : DeviceWorld(800, 600, {"Sprites", "SoundsAndMusic", "Textures", "GUITextures"}) {}
    void SetUp() override {
        DeviceWorld::SetUp();
        InitDirectSound();
        CreateGUIRoot();
        // A full copy of the links is kept because two of them are replaced here; TearDown puts
        // the copy back for later tests.
        saved = GameLinks;
        // CreateAchievementPopups makes pop-ups only while this link reports a server connection.
        GameLinks.hasServerSocket = [] { return true; };
        GameLinks.sendPacket = [](const SPacketBase&) { return true; };
        // The earned mask must be clear before the pop-ups are created, since an achievement
        // already earned gets none.
        EarnedAchievements = 0;
        AchievementList.clear();
        PendingAchievements.clear();
        LoadAchievements(VORTIZEN_DATA_DIR "/Achievements.xml");
    }
    void TearDown() override {
        DeviceWorld::TearDown();
        ShutdownDirectSound();
        GameLinks = saved;
        AchievementList.clear();
        PendingAchievements.clear();
        EarnedAchievements = 0;
    }
    // Returns the largest single red, green or blue value, 0 to 255, in a rectangle whose right
    // and bottom edges are included. One bright pixel is enough, which suits thin lettering, and a
    // low result proves the whole area dark.
    int Brightness(int x0, int y0, int x1, int y1) {
        int best = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                uint32_t c = Pixel(x, y);
                best = std::max({best, Red(c), Green(c), Blue(c)});
            }
        return best;
    }
    SGameLinks saved;
};

}  // namespace

TEST_F(AchievementDraw, PopupShowsPlaqueMedalAndTitle) {
    CreateAchievementPopups();
    // The award queues index 0 and the next call takes it off the queue and activates the pop-up;
    // without both steps m_Active would stay false.
    AwardAchievement(0);
    ShowNextAchievement();
    CGUIAchievement* popup = AchievementPopups[0];
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->m_Active);
    popup->FrameMove();
    // 800 x 600: margin 15, width 160, the plaque's aspect 3 -> 53.3 high.
    const FRECT r = popup->GetRect();
    EXPECT_NEAR(r.left, 15, 0.5f);
    EXPECT_NEAR(r.right, 175, 0.5f);
    EXPECT_NEAR(r.bottom, 585, 0.5f);
    EXPECT_NEAR(r.top, 585 - 160.0f / 3, 0.5f);
    popup->Draw();

    const FRECT& icon = popup->m_Icon;
    const uint32_t medal = Pixel(int((icon.left + icon.right) / 2) - 8, int((icon.top + icon.bottom) / 2) + 8);
    EXPECT_GT(Red(medal), Blue(medal) + 40) << "the red medal";
    const FRECT& title = popup->m_TitleRect;
    EXPECT_GT(Brightness(int(title.left), int(title.top), int(title.right), int(title.bottom)), 120) << "title";
    EXPECT_GT(Blue(Pixel(int(r.right) - 20, int(r.bottom) - 6)), 20) << "the plaque's body";
    EXPECT_LT(Brightness(300, 300, 310, 310), 5) << "the rest stays black";
    EXPECT_TRUE(GetBoxRecord().empty());
    for (const SLogEntry& e : GetLogEntries()) EXPECT_NE(e.category, LOG_ERROR) << e.text;
}
