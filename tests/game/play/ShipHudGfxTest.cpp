// The ship and the HUD on the real device (llvmpipe, 1024 x 768): the real
// board frame builds them through the board hooks, a new game puts the ship at
// the top, and the HUD shows its labels, the score, the level and the icons.
// Frames are also written to build/screenshots/ for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardSprites.h"
#include "game/play/GUIEye.h"
#include "game/play/GUIGameBoard.h"
#include "game/play/GUIHUD.h"
#include "game/play/GUIReticle.h"
#include "game/play/GUIScoreMultiplier.h"
#include "game/play/GUIShip.h"
#include "game/play/GUISpawn.h"
#include "game/play/GUISphere.h"
#include "game/play/GameFlow.h"
#include "game/play/PlayBoard.h"
#include "game/play/Tuning.h"
#include "platform/Messages.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "support/PlayScreenWorld.h"

namespace {

class ShipHudGfx : public PlayScreenWorld {
protected:
    void SetUp() override {
        PlayScreenWorld::SetUp();
        GameMode = GAME_MODE_ARCADE;
        CreateTileSprites();
        LoadSphereResources();
        FillSpawnCache();
        CreateGUIRoot();
        CGUIGameManager::Create();  // fills the hooks that make the HUD and the ship
        ShowGameBoard();
        NewGame();
        Eye->SpherePeriod = 1e9f;
        PlayBoardRules().SetLastSweepTime(1e9f);
        Run(Tuning.PlayerShip.InvulnerablePeriod + 0.2);  // past the respawn blinking
    }
    void Run(double seconds) { PlayScreenWorld::Run(seconds, false); }
    void Draw(const char* shot) {
        Clear(0xFF000000);
        RHWEffect->SetFloat("fColorFactor", 1.0f);
        DrawBoard();
        DrawShip();
        Hud->Draw();
        EndOpenEffect();
        SaveScreenshot(std::string("ShipHud") + shot);
        frame = Pixels();
    }
    static int Sum(uint32_t c) { return Red(c) + Green(c) + Blue(c); }
    // Pixels of a rectangle brighter than the HUD's glass (text and icons).
    int BrightIn(const FRECT& r) {
        int n = 0;
        for (int y = int(r.top); y < int(r.bottom); ++y)
            for (int x = int(r.left); x < int(r.right); ++x) n += Sum(At(x, y)) > 500;
        return n;
    }
    // A pixel of the last frame drawn.
    uint32_t At(int x, int y) const { return frame[size_t(y) * width + x]; }
    uint32_t At(Vector2 p) const { return At(int(p.x), int(p.y)); }

    std::vector<uint32_t> frame;
};

TEST_F(ShipHudGfx, ShipAtTheTopAndTheHudInTheCorner) {
    ASSERT_NE(Ship, nullptr);
    ASSERT_NE(Hud, nullptr);
    ASSERT_EQ(Ship->m_Parent, GameBoard);
    Draw("1NewGame");

    // The ship at the top of the board, drawn.
    Vector2 ship = RectCentre(Ship->rect);
    EXPECT_NEAR(ship.x, 512, 0.5f);
    EXPECT_LT(ship.y, 100);
    int lit = 0;
    for (int dy = -10; dy <= 10; dy += 5)
        for (int dx = -10; dx <= 10; dx += 5) lit += Sum(At(int(ship.x) + dx, int(ship.y) + dy)) > 90;
    EXPECT_GE(lit, 10);

    // The panel in the top-right corner, rows of the bar's aspect.
    const FRECT& p = Hud->rect;
    float m = 0.025f * 768;
    EXPECT_NEAR(p.right, 1024 - m, 0.5f);
    EXPECT_NEAR(p.top, m, 0.5f);
    EXPECT_NEAR(p.right - p.left, 1024 * Tuning.HUD.Scale, 0.5f);
    EXPECT_GT(Sum(At(int((p.left + p.right) / 2), int(p.top + (p.bottom - p.top) * 0.125f))), 30);

    // "SCORE", "LEVEL", "BOMBS", "LIVES", six score digits, two level digits.
    for (int k = 0; k < 4; ++k) EXPECT_GT(BrightIn(Hud->LabelRects[k]), 20) << "label " << k;
    for (int d = 0; d < 6; ++d) EXPECT_GT(BrightIn(Hud->ScoreDigitRects[d]), 5) << "digit " << d;
    for (int d = 0; d < 2; ++d) EXPECT_GT(BrightIn(Hud->LevelDigitRects[d]), 5) << "level digit " << d;
    // Three bombs and three lives: three icons each, the fourth slot empty.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(Sum(At(RectCentre(Hud->BombSlots[i]))), 60) << "bomb icon " << i;
        EXPECT_GT(Sum(At(RectCentre(Hud->LifeSlots[i]))), 60) << "life icon " << i;
    }
    EXPECT_EQ(BrightIn(Hud->BombSlots[3]), 0);

    // Seven bombs: one icon, "x" and "7"; the score after a roll.
    Hud->Bombs = 7;
    CGUIHUD::AddScore(1234);
    Hud->BankedScore = 1234;
    Run(3);
    EXPECT_EQ(Hud->DisplayedScore, 1234u);
    Draw("2Bombs");
    EXPECT_GT(BrightIn(Hud->BombSlots[1]), 5) << "x";
    EXPECT_GT(BrightIn(Hud->BombSlots[2]), 5) << "7";
    EXPECT_EQ(BrightIn(Hud->BombSlots[3]), 0);
}

// The multiplier's ring fills from the left up to the share of its window that
// is left: at half, the left of the ring is in the level's colour (yellow), the
// right shows the dark face beneath.
TEST_F(ShipHudGfx, MultiplierMeterFillsUpToItsShareLeft) {
    ASSERT_NE(ScoreMultiplier, nullptr);
    Run(0.1);  // the HUD lays it out
    ScoreMultiplier->MultiplierCount = 3;
    ScoreMultiplier->LastMatchTime = ScoreMultiplier->Now() - MULTIPLIER_WINDOW * 0.5f;
    Clear(0xFF000000);
    RHWEffect->SetFloat("fColorFactor", 1.0f);
    ScoreMultiplier->Draw();
    EndOpenEffect();
    SaveScreenshot("ShipHudMultiplierHalf");
    frame = Pixels();
    const FRECT& r = ScoreMultiplier->rect;
    const Vector2 c = RectCentre(r);
    const float ring = (r.right - r.left) * 0.5f * 0.7f;  // the fill ring's middle
    uint32_t left = At(int(c.x - ring), int(c.y)), right = At(int(c.x + ring), int(c.y));
    EXPECT_GT(Red(left), 180);
    EXPECT_GT(Green(left), 180);
    EXPECT_LT(Blue(left), 90);
    EXPECT_LT(Red(right), 120) << "unfilled: the face shows";
    EXPECT_LT(Green(right), 120);
}

// Respawned, the ship blinks: hidden for 0.05 s of every 0.125 s. A collected
// pickup flashes white over it.
TEST_F(ShipHudGfx, ShipBlinksWhileInvulnerableAndFlashesOnAPickup) {
    ASSERT_NE(Ship, nullptr);
    auto litNear = [&](Vector2 c, float from, float to) {
        int n = 0;
        for (int y = int(c.y - to); y <= int(c.y + to); ++y)
            for (int x = int(c.x - to); x <= int(c.x + to); ++x) {
                float d = std::max(std::fabs(x - c.x), std::fabs(y - c.y));
                if (d >= from && d <= to && x >= 0 && y >= 0 && x < width && y < height) n += Sum(At(x, y)) > 90;
            }
        return n;
    };
    const Vector2 c = RectCentre(Ship->rect);
    const float half = (Ship->rect.right - Ship->rect.left) / 2;
    Draw("3Ship");
    const int shown = litNear(c, 0, half * 0.5f);
    ASSERT_GT(shown, 20);

    Ship->RespawnTime = Ship->Now();
    auto runUntilPhase = [&](float lo, float hi) {
        for (int i = 0; i < 20 && !(std::fmod(Ship->Now(), 0.125f) >= lo && std::fmod(Ship->Now(), 0.125f) < hi); ++i)
            Run(0.005);
    };
    runUntilPhase(0.0f, 0.045f);
    ASSERT_TRUE(Ship->IsInvulnerable());
    Draw("4Blink");
    EXPECT_LT(litNear(c, 0, half * 0.5f), shown / 10) << "hidden in the blink";
    runUntilPhase(0.06f, 0.12f);
    Draw("5BlinkShown");
    EXPECT_GT(litNear(c, 0, half * 0.5f), shown / 2);

    Run(Tuning.PlayerShip.InvulnerablePeriod + 0.2);
    // The flash is a white glow over the ship's middle.
    auto whiteNear = [&](Vector2 p, float r) {
        int n = 0;
        for (int y = int(p.y - r); y <= int(p.y + r); ++y)
            for (int x = int(p.x - r); x <= int(p.x + r); ++x)
                if (x >= 0 && y >= 0 && x < width && y < height) n += Sum(At(x, y)) > 690;
        return n;
    };
    Draw("6NoFlash");
    const int plain = whiteNear(c, half * 0.5f);
    CGUIShip::CollectPickup(Ship, 0);
    Run(0.1);
    Draw("7PickupFlash");
    EXPECT_GT(whiteNear(c, half * 0.5f), plain + 50) << "the pickup flash";
}

// The reticle is drawn where the ship aims, below the ship on the board.
TEST_F(ShipHudGfx, TheReticleShowsWhereTheShipAims) {
    ASSERT_NE(Reticle, nullptr);
    ASSERT_TRUE(Reticle->m_Active);
    auto drawReticle = [&](const char* shot) {
        Clear(0xFF000000);
        RHWEffect->SetFloat("fColorFactor", 1.0f);
        DrawReticle();
        EndOpenEffect();
        SaveScreenshot(std::string("ShipHud") + shot);
        frame = Pixels();
    };
    drawReticle("8Reticle");
    const FRECT r = Reticle->rect;
    int lit = 0;
    for (int y = std::max(0, int(r.top)); y < std::min(height, int(r.bottom)); ++y)
        for (int x = std::max(0, int(r.left)); x < std::min(width, int(r.right)); ++x) lit += Sum(At(x, y)) > 150;
    EXPECT_GT(lit, 20) << "the reticle at " << r.left << "," << r.top;
    EXPECT_GT(RectCentre(r).y, RectCentre(Ship->rect).y) << "below the ship at the top";
    // Nothing of it outside its rectangles.
    int stray = 0;
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4) {
            bool inside = x >= r.left - 2 && x <= r.right + 2 && y >= r.top - 2 && y <= r.bottom + 2;
            const FRECT& t = Reticle->TargetRect;
            inside = inside || (x >= t.left - 2 && x <= t.right + 2 && y >= t.top - 2 && y <= t.bottom + 2);
            stray += !inside && Sum(At(x, y)) > 150;
        }
    EXPECT_EQ(stray, 0);
}

}  // namespace
