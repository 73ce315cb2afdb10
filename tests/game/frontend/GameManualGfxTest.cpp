// The game manual on the real device (llvmpipe, 1024 x 768): a page of the data
// set's text picture beside a movie whose rows are known, drawn by the GUI walk.
// The frame is written to build/screenshots/GameManual.png for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/gui/GUIRoot.h"
#include "game/frontend/GUIGameManual.h"
#include "game/frontend/GUIManualPage.h"
#include "game/play/Achievements.h"
#include "support/MovieFixture.h"
#include "support/PlayScreenWorld.h"

namespace {

class GameManualGfx : public PlayScreenWorld {
protected:
    void SetUp() override {
        PlayScreenWorld::SetUp();
        GUIFrameColor = SColor{177 / 255.0f, 204 / 255.0f, 244 / 255.0f, 1};
        GUITextColor = GUIFrameColor;
        CreateGUIRoot();
        EarnedAchievements = 1u << ACHIEVEMENT_MANUAL;  // its last page earns nothing new here
    }
    void TearDown() override {
        EarnedAchievements = 0;
        GUIFrameColor = GUITextColor = SColor{1, 1, 1, 1};
        PlayScreenWorld::TearDown();
    }
    std::vector<uint32_t> Draw() {
        Clear(0xFF000000);
        RHWEffect->SetFloat("fColorFactor", 1.0f);
        DrawGUI();
        EndOpenEffect();
        return Pixels();
    }
    uint32_t At(const std::vector<uint32_t>& px, float x, float y) const {
        return px[size_t(y) * size_t(width) + size_t(x)];
    }
};

TEST_F(GameManualGfx, APageShowsItsTextAndItsMovieUpright) {
    std::filesystem::create_directories("Movies");
    // Red rises down the frame: 0, 40, 80, ... from the top row.
    ASSERT_TRUE(WriteMovie("Movies/Rows.avi", 8, 6, 2, 15));
    std::FILE* f = std::fopen("GameManual.xml", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><GameManual><ManualPage>"
        "<E Class=\"MOVIE_SURFACE_PLAYER\" FileTitle=\"Rows.avi\" ScreenPosition=\"0,0.6,0.4,1\"/>"
        "<E Class=\"TEXTURE\" FileTitle=\"Manual\\01Welcome.png\" ScreenPosition=\"0.03,0.02,0.97,0.59\"/>"
        "</ManualPage></GameManual>",
        f);
    std::fclose(f);
    ShowGameManual();
    ASSERT_NE(GameManual, nullptr);
    Run(0.2, false);
    std::vector<uint32_t> px = Draw();
    SaveScreenshot("GameManual");

    const FRECT movie = CGUIManualPage::Place(GameManual->PageArea(), FRECT{0, 0.6f, 0.4f, 1});
    const float x = (movie.left + movie.right) / 2, rowHeight = (movie.bottom - movie.top) / 6;
    const uint32_t top = At(px, x, movie.top + rowHeight / 2),
                   bottom = At(px, x, movie.bottom - rowHeight / 2);
    EXPECT_LT(Red(top), 20) << std::hex << top;
    EXPECT_GT(Red(bottom), 180) << std::hex << bottom;

    // The text picture: light letters on the dark box in the page's upper part.
    const FRECT text = CGUIManualPage::Place(GameManual->PageArea(), FRECT{0.03f, 0.02f, 0.97f, 0.59f});
    int bright = 0;
    for (float y = text.top; y < text.bottom; y += 2)
        for (float xx = text.left; xx < text.right; xx += 2) bright += Green(At(px, xx, y)) > 150;
    EXPECT_GT(bright, 500);
    // The frame's edge in the theme colour, the box black inside it.
    const FRECT& r = GameManual->rect;
    EXPECT_GT(Blue(At(px, r.left + 1, (r.top + r.bottom) / 2)), 150);
    EXPECT_LT(Blue(At(px, r.left + 40, text.bottom + 5)), 40);
}

}  // namespace
