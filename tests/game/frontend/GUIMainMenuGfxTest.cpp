// The main menu on the real device (llvmpipe, 1024 x 768): the half board at the
// left edge, the logo with its eye, the items once shown, the counts line only
// while connected and the ping line only from the tenth reply. The frames go to
// build/screenshots/MainMenu*.png.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/PulseQuad.h"
#include "engine/core/QuadCache.h"
#include "engine/core/StillFrame.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIRoot.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/online/Connection.h"
#include "game/online/Network.h"
#include "game/play/GameHooks.h"
#include "game/play/GameLinks.h"
#include "game/play/Tuning.h"
#include "platform/Time.h"
#include "support/DeviceWorld.h"
#include "support/LoopbackPeer.h"
#include "support/PostEffectFrames.h"

namespace {

class MainMenuGfx : public DeviceWorld {
protected:
    MainMenuGfx() : DeviceWorld(1024, 768, {"GUITextures", "Sprites", "SoundsAndMusic"}) {}
    void SetUp() override {
        DeviceWorld::SetUp();
        StartMasterTimer();
        GUIFrameColor = GUITextColor = SColor{177 / 255.0f, 204 / 255.0f, 244 / 255.0f, 1};
        CreateGUIRoot();
        CGUIMainMenu::Create();
        ASSERT_NE(MainMenu, nullptr);
        PingSamples.clear();
        ASSERT_TRUE(InitNetworking());
    }
    void TearDown() override {
        StopNetworking();
        PingSamples.clear();
        DeviceWorld::TearDown();
    }
    void DrawOnce() {
        FrameMoveAllObjects();
        Clear();
        Device->BeginScene();
        GameLinks.renderMainMenuBoard();
        DrawGUI();
        Device->EndScene();
    }
    // The brightest channel in the rectangle.
    int Brightest(const FRECT& r) {
        std::vector<uint32_t> px = Pixels();
        int best = 0;
        for (int y = std::max(0, int(r.top)); y < std::min(height, int(r.bottom)); ++y)
            for (int x = std::max(0, int(r.left)); x < std::min(width, int(r.right)); ++x) {
                uint32_t c = px[size_t(y) * width + x];
                best = std::max({best, Red(c), Green(c), Blue(c)});
            }
        return best;
    }
};

TEST_F(MainMenuGfx, BoardLogoItemsAndTheServerLines) {
    DrawOnce();
    const SMainMenuLayout& l = MainMenu->m_Layout;
    // The board's rim at the left edge, the logo's emblem with the eye in it.
    EXPECT_GT(Brightest(FRECT{l.board.right - 40, 380, l.board.right, 390}), 150);
    const float lw = l.logo.right - l.logo.left, lh = l.logo.bottom - l.logo.top;
    const float eyeX = l.logo.left + 0.6275f * lw, eyeY = l.logo.top + 0.5f * lh;
    EXPECT_GT(Brightest(FRECT{eyeX - 4, eyeY - 4, eyeX + 4, eyeY + 4}), 120);
    EXPECT_LT(Brightest(l.Item(MENU_ARCADE)), 40) << "the items wait for a login or Play Offline";
    const FRECT counts{1024 - 300, 10, 1024 - 10, 10 + 0.035f * 768};
    const FRECT ping{1024 - 300, counts.bottom, 1024 - 10, counts.bottom + 0.035f * 768};
    EXPECT_LT(Brightest(counts), 40) << "offline: no counts line";
    SaveScreenshot("MainMenuHidden");

    CGUIMainMenu::Show(true);
    MainMenu->m_ShowTime -= 2;  // shown two seconds ago: faded in
    CLoopbackPeer peer;
    ServerPort = peer.Port();
    ASSERT_TRUE(ConnectToAddress("127.0.0.1"));
    ServerPlayersOnline = 3;
    ServerGames = 1;
    PingSamples.assign(9, 0.025f);
    DrawOnce();
    EXPECT_GT(Brightest(l.Item(MENU_ARCADE)), 180);
    EXPECT_GT(Brightest(l.Item(MENU_EXIT)), 180);
    EXPECT_LT(Brightest(l.Item(MENU_PROFILE)), 150) << "not logged in: drawn at half brightness";
    EXPECT_GT(Brightest(counts), 150);
    EXPECT_LT(Brightest(ping), 40) << "no ping line before ten replies";
    PingSamples.push_back(0.025f);
    DrawOnce();
    EXPECT_GT(Brightest(ping), 150);
    SaveScreenshot("MainMenuConnected");
}

// The board drawn plainly, with the ring's light added only in the cells of its
// mask the ring can reach, shows the whole pulse quad's pixels (within a level of
// rounding) at every stage of the pulse, over a small part of the board.
TEST_F(MainMenuGfx, ThePulsingBoardInPartsShowsTheWholePulseQuadsPixels) {
    DrawOnce();  // lays the menu out
    CTextureContainer* board = CTextureContainer::Load("GUITextures\\MainMenuBoard.png", 0);
    CTextureContainer* mask = CTextureContainer::Load("GUITextures\\MainMenuMask.png", 0);
    const FRECT screen = MainMenu->m_Layout.board;
    const STuningMainMenu& m = Tuning.MainMenu;
    auto frame = [&](const SPulse& pulse, bool split) {
        PulseQuadsSplit = split;
        Clear(0xFF203858);  // a background under the board's transparent corners
        Device->BeginScene();
        DrawPulseQuad(screen, board, mask, SColor{1, 1, 1, 1}, pulse);
        Device->EndScene();
        return Pixels();
    };
    CPulseMask cells;
    ASSERT_TRUE(cells.Update(mask->m_Texture, 4));
    // The tuning as the structure starts it, and as the tuning reader's defaults
    // (the program's, without a tuning file) set it.
    STuningMainMenu program = m;
    int keyCount = 0;
    const STuningKey* keys = GetTuningKeys(&keyCount);
    const std::pair<const float*, float*> fields[] = {{&m.PulsePeriod, &program.PulsePeriod},
                                                      {&m.PulseVelocity, &program.PulseVelocity},
                                                      {&m.PulseThreshold, &program.PulseThreshold},
                                                      {&m.PulsePower, &program.PulsePower}};
    for (int i = 0; i < keyCount; ++i)
        for (const auto& [field, value] : fields)
            if (keys[i].value == field) *value = keys[i].defaultFloat;
    ASSERT_NE(program.PulseVelocity, m.PulseVelocity);
    for (const STuningMainMenu& tuning : {m, program}) {
        SCOPED_TRACE(tuning.PulseVelocity);
        int ringsSeen = 0, quiet = 0;
        // Times as shares of the period, through a whole one and at its ends.
        std::vector<float> shares = {0.999f, 1.0f, 600.85f};
        for (int i = 0; i < 20; ++i) shares.push_back(float(i) / 20.0f);
        for (float share : shares) {
            const float t = share * tuning.PulsePeriod;
            const SPulse pulse{t, tuning.PulsePeriod, tuning.PulseVelocity, tuning.PulseThreshold, tuning.PulsePower};
            const std::vector<uint32_t> plain = frame(SPulse{}, true);  // no period: no ring
            const std::vector<uint32_t> whole = frame(pulse, false), parts = frame(pulse, true);
            int worst = 0, lit = 0;
            for (size_t i = 0; i < whole.size(); ++i) {
                worst = std::max({worst, std::abs(Red(whole[i]) - Red(parts[i])),
                                  std::abs(Green(whole[i]) - Green(parts[i])), std::abs(Blue(whole[i]) - Blue(parts[i]))});
                lit += whole[i] != plain[i];
            }
            EXPECT_LE(worst, 1) << "t " << t;
            ringsSeen += lit > 100;
            float area = 0;
            for (const FRECT& c : cells.RingCells(pulse, 1.75f)) area += c.Width() * c.Height();
            EXPECT_LT(area, 0.25f) << "t " << t << ": the cells drawn again, of the board";
            // While the ring is inside the mask's band, no cell: its light is nowhere.
            quiet += share > 0.0f && share < 0.3f && area == 0;
            if (share == 0.85f && tuning.PulseVelocity == m.PulseVelocity) SaveScreenshot("MainMenuBoardPulse");
        }
        EXPECT_EQ(quiet, 5) << "no cell drawn before the ring reaches the band";
        EXPECT_GE(ringsSeen, 6) << "the ring lights the board in the late part of the period";
    }
    PulseQuadsSplit = true;
    CTextureContainer::Release(board);
    CTextureContainer::Release(mask);
}

// Whole frames with post effects while the menu moves (its tentacles, the eye,
// the pulse): the scene changes only around them, and only the bloom's texels
// those changes reach are drawn again; each frame equals the frame with the bloom
// drawn anew whole.
TEST_F(MainMenuGfx, TheBloomDrawnAgainWhereTheMenuMovesShowsTheFrameDrawnAnew) {
    CPostEffectFrames frames(7);
    auto frame = [&](bool keep) {
        frames.Draw(keep);
        return Pixels();
    };
    int partial = 0;
    for (int f = 0; f < 24; ++f) {
        SCOPED_TRACE(f);
        Sleep(15);  // the menu timer moves on
        UpdateAllTimers();
        FrameMoveAllObjects();
        const std::vector<uint32_t> drawn = frame(true);
        const float share = CPostProcess::BloomDrawnShare;
        partial += share > 0 && share < 0.5f;
        const std::vector<uint32_t> anew = frame(false);
        EXPECT_EQ(CPostProcess::BloomDrawnShare, 1.0f);
        size_t differ = 0;
        for (size_t i = 0; i < drawn.size(); ++i) differ += drawn[i] != anew[i];
        EXPECT_EQ(differ, 0u) << "share " << share;
    }
    EXPECT_GT(partial, 12) << "most frames draw a part of the bloom";
    SaveScreenshot("MainMenuPostEffects");
}

// The menu on a stepped clock, so that two runs show the same frames.
class MainMenuFrames : public MainMenuGfx {
protected:
    void SetUp() override {
        SetPerformanceCounterSource(&counter, 1000);
        MainMenuGfx::SetUp();
    }
    void TearDown() override {
        MainMenuGfx::TearDown();
        SetPerformanceCounterSource(nullptr, 0);
    }
    int64_t counter = 1000000;
};

TEST_F(MainMenuFrames, PresentedFramesWhileTheMenuAnimatesEqualThoseWithTheCachesOff) {
    // The menu as the program shows it, post effects on (the defaults) and off,
    // over a whole period of the board's pulse: the tentacles and the eye move, the
    // items fade in, the hovered item changes twice. Every presented frame equals
    // the frame drawn with the game layer's cache, still frames and the kept bloom
    // all off; with the caches on, most frames put back only what moved.
    for (int32_t flags : {7, 1}) {
        SCOPED_TRACE(flags);
        auto run = [&](bool cached, int& restored) {
            CPostEffectFrames frames(flags);
            GameLayerCache.SetEnabled(cached);
            SetStillFramesEnabled(cached);
            std::vector<uint64_t> hashes;
            for (int f = 0; f < 130; ++f) {
                if (f == 3) CGUIMainMenu::Show(true);  // once the menu's timer runs
                if (f == 40) HoverObject = MainMenu->Item(MENU_OPTIONS);
                if (f == 85) HoverObject = MainMenu->ConnectButton();
                counter += 20;
                UpdateAllTimers();
                FrameMoveAllObjects();
                frames.Draw(cached);
                restored += GameLayerCache.LastFrame().restored;
                hashes.push_back(PresentedFrameHash());
                if (f == 70 && cached && flags == 7) SaveScreenshot("MainMenuRestoredFrames");
            }
            GameLayerCache.SetEnabled(true);
            SetStillFramesEnabled(true);
            return hashes;
        };
        int restored = 0, restoredOff = 0;
        const std::vector<uint64_t> with = run(true, restored);
        TearDown();
        SetUp();
        const std::vector<uint64_t> without = run(false, restoredOff);
        TearDown();
        SetUp();
        EXPECT_GT(restored, 100) << "frames that put back only what moved";
        EXPECT_EQ(restoredOff, 0);
        ASSERT_EQ(with.size(), without.size());
        for (size_t f = 0; f < with.size(); ++f) EXPECT_EQ(with[f], without[f]) << "frame " << f;
    }
}

}  // namespace
