// The traps, their attacks and the pooled effects drawn on the real device
// (llvmpipe) from the data set's sprites, each in its own place of the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/SoundBuffer.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/Beam.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardSpace.h"
#include "game/play/Explosion.h"
#include "game/play/Orb.h"
#include "game/play/ScoreText.h"
#include "game/play/Spike.h"
#include "game/play/Tenticle.h"
#include "game/play/Trap.h"
#include "game/play/Tuning.h"
#include "platform/Boxes.h"
#include "support/DeviceWorld.h"
#include "support/TrapPools.h"

namespace {

constexpr float PI = 3.1415927f;

// The board: 200 px about (200, 200) in a 400 x 400 screen.
class SmallFrame : public CGUIBase {
public:
    explicit SmallFrame(CGUIBase* root) : CGUIBase(0, root) {
        rect = {100, 100, 300, 300};
        BoardFrame = this;
    }
    ~SmallFrame() override {
        if (BoardFrame == this) BoardFrame = nullptr;
    }
    uint32_t GetObjectType() override { return GUI_GAME_BOARD; }
};

class TrapsDraw : public DeviceWorld {
protected:
    TrapsDraw() : DeviceWorld(400, 400, {"Sprites", "SoundsAndMusic", "Textures", "GUITextures"}) {}
    void SetUp() override {
        DeviceWorld::SetUp();
        InitDirectSound();
        CreateGUIRoot();
        new SmallFrame(GUIRoot);
        FillTrapPools();
    }
    void TearDown() override {
        DeviceWorld::TearDown();
        ShutdownDirectSound();
        BoardHooks = SBoardHooks{};
    }
    // The brightest channel over a small square about a point.
    int Brightness(int x, int y, int r = 2) {
        int best = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                uint32_t c = Pixel(x + dx, y + dy);
                best = std::max({best, Red(c), Green(c), Blue(c)});
            }
        return best;
    }
};

}  // namespace

TEST_F(TrapsDraw, EveryKindShowsWhereItIs) {
    float now = GuiNow(GUIRoot);
    // A grown spike to the right, at 0.09 board widths: (218, 200).
    CGUISpike* spike = SpawnSpike(0, 1);
    spike->State = SPIKE_WAITING_TO_SHOOT;
    spike->ScaleUp = 1;
    spike->FrameMove();
    // An orb straight down at 0.3 widths: (200, 260).
    CGUIOrb* orb = SpawnOrb(PI / 2, 1);
    orb->StartTime = now - 10;
    orb->Radius = 0.3f;
    orb->FrameMove();
    // A beam at full length to the left: from x = 194 to 104.
    CGUIBeam* beam = AcquireBeam(PI, 1);
    beam->State = BEAM_ROTATING;
    beam->Radius = Tuning.Beams.EndRadius;
    beam->CueAlpha = beam->WidthFactor = 1;
    beam->FrameMove();
    // A tentacle wiggling above the board, 0.65 widths up: about (200, 70).
    CGUITenticle* tentacle = SpawnTenticle(0);
    tentacle->Angle = -PI / 2;
    tentacle->State = TENTICLE_WAITING_TO_STRIKE;
    tentacle->StateTime = now - 10;
    tentacle->FrameMove();
    // Blasts in two corners, the ship's below the board.
    CGUIExplosion* blast = SpawnExplosion({340, 60}, 0.1f);
    blast->StartTime = now - 0.2f;
    blast->FrameMove();
    CGUIExplosionCatalytic* catalytic = SpawnCatalyticExplosion({60, 340}, 0.1f);
    catalytic->StartTime = now - 0.05f;
    catalytic->FrameMove();
    CGUIShipExplosion* ship = SpawnShipExplosion(PI / 2);
    ship->StartTime = now - 0.1f;
    ship->FrameMove();
    // A burn mark up and right at 0.5055 widths.
    CGUIBeamMark* mark = SpawnBeamMark(-PI / 4);
    mark->FrameMove();
    // Two trap eyes.
    TrapBeam->EyeRect = {20, 20, 80, 80};
    TrapBeam->SetActive(true);
    TrapSpike->EyeRect = {320, 320, 380, 380};
    TrapSpike->StartTime = now - 2;
    TrapSpike->CloseTime = 10;
    TrapSpike->SetActive(true);

    DrawTrapEyes();
    CGUITrapSpike::DrawEye(TrapSpike);
    DrawBeamMarks();
    CGUIBeam::DrawAll();
    CGUISpike::DrawAll();
    DrawOrbs();
    CGUITenticle::DrawAll();
    CGUITenticle::DrawAllTints();
    DrawExplosions();
    DrawCatalyticExplosions();
    DrawShipExplosions();

    struct Spot { const char* what; int x, y; } spots[] = {
        {"spike", 218, 200}, {"orb", 200, 260}, {"beam", 150, 200}, {"tentacle", 200, 95},
        {"explosion", 340, 60}, {"catalytic", 60, 340}, {"ship explosion", 200, 310},
        {"beam mark", 271, 129}, {"beam trap eye", 50, 50}, {"spike trap eye", 350, 350},
    };
    for (const Spot& s : spots) EXPECT_GT(Brightness(s.x, s.y, 8), 60) << s.what;
    EXPECT_LT(Brightness(200, 140, 1), 10) << "between the pieces stays black";
    uint32_t ray = Pixel(150, 200);
    EXPECT_GT(Red(ray), Green(ray)) << "the ray's red glow";
    EXPECT_TRUE(GetBoxRecord().empty());
    for (const SLogEntry& e : GetLogEntries()) EXPECT_NE(e.category, LOG_ERROR) << e.text;
}

TEST_F(TrapsDraw, ScoreNumberInRedOverWhite) {
    auto* tile = new CGUIBase(0, GUIRoot);
    tile->rect = {150, 150, 250, 250};
    CGUIScoreText* s = SpawnScoreText(tile, 50);
    s->FrameMove();
    s->Draw();
    int lit = 0, red = 0;
    for (int y = 150; y < 250; ++y)
        for (int x = 150; x < 250; ++x) {
            uint32_t c = Pixel(x, y);
            lit += Green(c) > 150;
            red += Red(c) > 150 && Green(c) < 60;
        }
    // The red copy lies over the white one, a pixel down and right.
    EXPECT_GT(red, 300);
    EXPECT_LT(lit, red / 10);
    EXPECT_TRUE(GetBoxRecord().empty());
}
