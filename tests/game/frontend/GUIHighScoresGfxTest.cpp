// The high-score table on the real device (llvmpipe, 1024 x 768): the rows in
// their bands with the player's row on a bar in the text colour, the waiting
// picture before the rows come, and offline only the box. Frames are written to
// build/screenshots/HighScores*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/ObjectTypes.h"
#include "engine/gui/GUIMessageBox.h"
#include "engine/gui/GUIRoot.h"
#include "game/frontend/GUIHighScores.h"
#include "game/online/Network.h"
#include "game/online/OnlineScreens.h"
#include "platform/Boxes.h"
#include "support/PlayScreenWorld.h"
#include "support/TestBoardFrame.h"

namespace {

constexpr SColor THEME{177 / 255.0f, 204 / 255.0f, 244 / 255.0f, 1};

class HighScoresGfx : public PlayScreenWorld {
protected:
    void SetUp() override {
        PlayScreenWorld::SetUp();
        GUIFrameColor = GUITextColor = THEME;
        CreateGUIRoot();
        CGUIHighScores::Create(new TestBoardFrame(GUIRoot));
        ASSERT_NE(HighScores, nullptr);
    }
    void TearDown() override {
        ServerSocket = NO_SOCKET;
        GUIFrameColor = GUITextColor = SColor{1, 1, 1, 1};
        PlayScreenWorld::TearDown();
    }
    // The table shown as after a score went out, with the screen thinking itself
    // connected (a handle that is never used here).
    void ShowOnline() {
        ServerSocket = SOCKET(7);
        HighScores->Reset(true);
        Run(0.04, false);
    }
    void Draw() {
        Clear(0xFF000000);
        RHWEffect->SetFloat("fColorFactor", 1.0f);
        DrawGUI();
        EndOpenEffect();
        frame = Pixels();
    }
    // Pixels in the rectangle whose channels are all above, or all below, a level.
    int Count(const FRECT& r, bool bright, int level) {
        int n = 0;
        for (int y = int(r.top) + 1; y < int(r.bottom) - 1; ++y)
            for (int x = int(r.left) + 1; x < int(r.right) - 1; ++x) {
                const uint32_t c = frame[size_t(y) * size_t(width) + size_t(x)];
                const int lo = std::min({Red(c), Green(c), Blue(c)}), hi = std::max({Red(c), Green(c), Blue(c)});
                n += bright ? lo > level : hi < level;
            }
        return n;
    }
    std::vector<uint32_t> frame;
    static FRECT Column(const FRECT& band, const FRECT& table, float left, float right) {
        const float tw = table.right - table.left;
        return FRECT{table.left + left * tw, band.top, table.left + right * tw, band.bottom};
    }
};

TEST_F(HighScoresGfx, RowsFillTheirBandsAndThePlayersRowIsHighlighted) {
    ShowOnline();
    SetHighScorePlayerRow(3);
    for (uint16_t p = 0; p < 11; ++p)
        AddHighScoreRow(p, 20000u - p * 1000u, p == 3 ? "you" : "player" + std::to_string(p), uint16_t(10 + p),
                        600.0f + p * 61);
    Draw();
    SaveScreenshot("HighScoresRows");
    const SHighScoresLayout& l = HighScores->m_Layout;
    const FRECT mine = HighScoreRowBand(l.table, 3), other = HighScoreRowBand(l.table, 4);
    // The bar in the text colour under the player's row, between its texts.
    const int gapX = int(l.table.left + 0.0875f * (l.table.right - l.table.left));
    ExpectColor(gapX, int((mine.top + mine.bottom) / 2), 177, 204, 244, 8);
    EXPECT_LT(Red(Pixel(gapX, int((other.top + other.bottom) / 2))), 30) << "no bar under another row";
    // Black texts on the bar, texts in the theme colour elsewhere.
    EXPECT_GT(Count(Column(mine, l.table, 0.45f, 0.65f), false, 90), 40) << "the score's digits in black";
    EXPECT_GT(Count(Column(other, l.table, 0.45f, 0.65f), true, 150), 40) << "the score's digits in colour";
    // Every band holds its row's texts; the headers stand above the table.
    for (size_t i = 0; i < 11; ++i)
        if (i != 3) {
            EXPECT_GT(Count(Column(HighScoreRowBand(l.table, i), l.table, 0.775f, 0.975f), true, 150), 20) << i;
        }
    const float fh = l.frame.bottom - l.frame.top;
    EXPECT_GT(Count(FRECT{l.table.left, l.frame.top + 0.0125f * fh, l.table.right, l.frame.top + 0.075f * fh}, true, 150),
              100);
    // The two buttons below the table.
    EXPECT_GT(Count(l.newGame, true, 150), 100);
    EXPECT_GT(Count(l.mainMenu, true, 150), 100);
}

TEST_F(HighScoresGfx, WaitingForTheRowsShowsThePictureAlone) {
    // A failure below then tells a picture drawn wrong from one never loaded.
    for (const SBoxRecord& b : GetBoxRecord()) ADD_FAILURE() << b.caption << ": " << b.text;
    ASSERT_NE(CGameObject::FindChild(HighScores, 0, SPRITE_SEQUENCER), nullptr) << "the picture's sprite";
    ShowOnline();
    Run(0.4, false);  // the flash is brightest mid-way through its second
    Draw();
    SaveScreenshot("HighScoresWaiting");
    const SHighScoresLayout& l = HighScores->m_Layout;
    const float cx = (l.panel.left + l.panel.right) / 2, cy = (l.panel.top + l.panel.bottom) / 2;
    const float s = (l.panel.bottom - l.panel.top) / 8;
    EXPECT_GT(Count(FRECT{cx - s, cy - s, cx + s, cy + s}, true, 60), 50) << "the picture at the centre";
    EXPECT_EQ(Count(Column(HighScoreRowBand(l.table, 0), l.table, 0.1f, 0.425f), true, 150), 0) << "no rows";
}

TEST_F(HighScoresGfx, OfflineOnlyTheBoxShows) {
    HighScores->Reset(false);
    Run(0.04, false);
    Draw();
    SaveScreenshot("HighScoresOffline");
    const SHighScoresLayout& l = HighScores->m_Layout;
    // No panel edge, no buttons; the box with its two lines and OK.
    EXPECT_LT(Red(Pixel(int(l.panel.left + 1), int((l.panel.top + l.panel.bottom) / 2))), 30);
    EXPECT_EQ(Count(l.newGame, true, 150), 0);
    EXPECT_GT(Count(l.messageBox, true, 150), 200);
}

}  // namespace
