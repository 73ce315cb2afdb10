// A scripted game on the real device (llvmpipe, 1024 x 768): a new game with
// the board frame, its eye, tiles and spheres, the ship with its reticle and
// the HUD; shots with fixed random draws, a match, a pickup, a weapon and a
// bomb, drawn by the game's draw pass and the GUI walk from the data set's
// pictures. Each frame is also written to build/screenshots/ as a PNG for a
// person to look at.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CollisionObject.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Log.h"
#include "engine/core/QuadCache.h"
#include "engine/core/Registry.h"
#include "engine/core/RenderFrame.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/StillFrame.h"
#include "engine/core/Text.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIMessageBox.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/PostProcess.h"
#include "engine/scene/ScreenFade.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardSprites.h"
#include "game/play/Explosion.h"
#include "game/play/GUIBoardTile.h"
#include "game/play/GUIBomb.h"
#include "game/play/GUIEye.h"
#include "game/play/GUIGameBoard.h"
#include "game/play/GUIPickup.h"
#include "game/play/GUIReticle.h"
#include "game/play/GUISpawn.h"
#include "game/play/GUISphere.h"
#include "game/play/GUIWeapon.h"
#include "game/play/GUIHUD.h"
#include "game/play/GUIShip.h"
#include "game/play/GameFlow.h"
#include "game/play/GameHooks.h"
#include "game/play/PlayBoard.h"
#include "engine/core/XMLDocument.h"
#include "game/play/EyeRules.h"
#include "game/play/TrapScripts.h"
#include "game/play/Tuning.h"
#include "platform/Boxes.h"
#include "platform/Messages.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "support/PlayScreenWorld.h"
#include "support/PostEffectFrames.h"
#include "support/TestImages.h"
#include "support/TrapPools.h"

namespace fs = std::filesystem;

namespace {

class PlayScreenGfx : public PlayScreenWorld {
protected:
    void SetUp() override {
        PlayScreenWorld::SetUp();
        InstallPlayHooks();
        // The game loader's steps, in its order.
        CreateTileSprites();
        LoadSphereResources();
        FillSpawnCache();
        FillWeaponCatalyticCache();
        FillWeaponEugenicCache();
        FillWeaponXenomorphCache();
        FillPickupCache();
        LoadPickupSprites();
        FillBombCache();
        FillExplosionCache();
        CreateGUIRoot();
        ShowGameBoard();
        NewGame();
        Eye->SpherePeriod = 1e9f;  // portals would change the script's board
        PlayBoardRules().SetLastSweepTime(1e9f);
        Run(0.6);
    }
    void Run(double seconds) { PlayScreenWorld::Run(seconds, true); }
    // As the options panel switches post effects.
    static void SwitchPostEffects(int32_t flags) {
        RenderFlags = flags;
        CPostProcess::ReleaseStaticDeviceObjects();
        CPostProcess::RestoreStaticDeviceObjects();
    }
    // The game's draw pass, then the GUI (the HUD).
    void Draw(const char* shot) {
        Clear(0xFF000000);
        RHWEffect->SetFloat("fColorFactor", 1.0f);
        DrawGameLayer(nullptr);
        DrawGUI();
        EndOpenEffect();
        Save(shot);
    }
    void Save(const char* shot) { SaveScreenshot(std::string("PlayScreen") + shot); }
    static int Sum(uint32_t c) { return Red(c) + Green(c) + Blue(c); }
    // The sphere colour whose direction in RGB is nearest the pixel's.
    static int NearestSphereColour(uint32_t c) {
        float r = float(Red(c)), g = float(Green(c)), b = float(Blue(c));
        float n = std::sqrt(r * r + g * g + b * b) + 1e-6f;
        int best = -1;
        float bestDot = -2;
        for (int i = 0; i < 7; ++i) {
            SColor k = GetSphereColor(i);
            float kn = std::sqrt(k.r * k.r + k.g * k.g + k.b * k.b) + 1e-6f;
            float dot = (r * k.r + g * k.g + b * k.b) / (n * kn);
            if (dot > bestDot) bestDot = dot, best = i;
        }
        return best;
    }
    int SumAt(Vector2 p) { return Sum(Pixel(int(p.x), int(p.y))); }
    // The ship's loaded sphere (it loads one itself).
    static CGUISphere* Loaded() {
        for (CGameObject* c = Ship->m_FirstChild; c; c = c->m_NextSibling)
            if (c->GetObjectType() == GUI_SPHERE) return static_cast<CGUISphere*>(c);
        return nullptr;
    }
    // Fires the loaded sphere, painted `colour`, and lets it land.
    CGUISphere* Shoot(uint16_t colour) {
        Run(0.2);
        CGUISphere* s = Loaded();
        if (!s) return nullptr;
        s->m_Motion.colour = colour;
        CGUIShip::FireSphere(Ship);
        Run(0.8);
        return s;
    }

};

}  // namespace

TEST_F(PlayScreenGfx, ScriptedGame) {
    // --- the new game ---
    Draw("1NewGame");
    const FRECT& b = GameBoard->rect;
    Vector2 c = RectCentre(b);
    EXPECT_NEAR(c.x, 512, 0.5f);
    EXPECT_NEAR(c.y, 384, 0.5f);
    float r = (b.right - b.left) / 2;
    // Round: the plate shows just inside its circle on all four sides, the
    // square's corners just inside the square stay black.
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        EXPECT_GT(SumAt({c.x + dx * r * 0.9f, c.y + dy * r * 0.9f}), 60) << dx << "," << dy;
    for (auto [dx, dy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}})
        EXPECT_LT(SumAt({c.x + dx * r * 0.95f, c.y + dy * r * 0.95f}), 10) << dx << "," << dy;
    // The twelve first spheres on the anchors, each in its own colour.
    int spheres = 0;
    for (CGUISphere* s = CGUISphere::s_First; s; s = s->m_NextSphere) {
        if (s->m_Parent == Ship) continue;  // the loaded one
        ++spheres;
        ASSERT_EQ(s->m_Parent->GetObjectType(), GUI_BOARD_TILE);
        auto* tile = static_cast<CGUIBoardTile*>(s->m_Parent);
        ASSERT_EQ(tile->kind, BoardTileKind::Anchor);
        EXPECT_LT(std::fabs(RectCentre(s->rect).x - tile->GetCentre().x), 0.5f);
        // Around the shape drawn over the ball, most samples are nearest in
        // hue to the sphere's own colour among the seven.
        float half = (s->rect.right - s->rect.left) / 2;
        int own = 0;
        for (auto [dx, dy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}) {
            Vector2 at = tile->GetCentre() + Vector2{float(dx), float(dy)} * (0.5f * half);
            if (NearestSphereColour(Pixel(int(at.x), int(at.y))) == s->m_Motion.colour) ++own;
        }
        EXPECT_GE(own, 2) << "colour " << s->m_Motion.colour;
    }
    EXPECT_EQ(spheres, Tuning.Board.InitialSpheres);
    // The ship at the top, the reticle below it on the aim line.
    Vector2 ship = RectCentre(Ship->rect);
    EXPECT_NEAR(ship.x, 512, 0.5f);
    EXPECT_LT(ship.y, 100);
    EXPECT_GT(SumAt(ship), 90);
    EXPECT_GT(RectCentre(Reticle->rect).y, ship.y);
    // The HUD at the top right shows "SCORE" and "000000", its panel lit.
    ASSERT_NE(Hud, nullptr);
    auto* label = static_cast<CText*>(CGameObject::FindChild(Hud, 0, TEXT));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->m_String, "SCORE");
    std::string digits;
    for (uint32_t id = 4; id < 10; ++id)
        if (auto* t = static_cast<CText*>(CGameObject::FindChild(Hud, id, TEXT))) digits += t->m_String;
    EXPECT_EQ(digits, "000000");
    EXPECT_GT(RectCentre(Hud->rect).x, 512);
    EXPECT_LT(RectCentre(Hud->rect).y, 384);
    int lit = 0;
    const FRECT& lr = Hud->LabelRects[0];
    std::vector<uint32_t> px = Pixels();
    for (int y = int(lr.top); y < int(lr.bottom); y += 2)
        for (int x = int(lr.left); x < int(lr.right); x += 2) lit += Sum(px[size_t(y) * width + x]) > 500;
    EXPECT_GT(lit, 10);

    // --- shots with fixed random draws: the first lands next to an anchor ---
    CGUISphere* first = Shoot(5);
    ASSERT_NE(first->m_Parent, nullptr);
    ASSERT_EQ(first->m_Parent->GetObjectType(), GUI_BOARD_TILE);
    Draw("2Shot");
    EXPECT_GT(SumAt(RectCentre(first->rect)), 60);

    // --- a match: two more blue spheres on the same spot ---
    CGUISphere* second = Shoot(5);
    CGUISphere* third = Shoot(5);
    Run(0.1);
    bool matched = false;
    for (CGUISphere* s : {first, second, third})
        for (CGUISphere* t = CGUISphere::s_First; t; t = t->m_NextSphere)
            if (t == s && t->m_Motion.state == MatchFade) matched = true;
    EXPECT_TRUE(matched);
    Draw("3Match");
    Run(1);

    // --- a level-up: the pulse runs over the board (technique 52) ---
    std::vector<uint32_t> before = Pixels();
    LevelUp();
    EXPECT_EQ(Hud->Level, 2);
    Run(0.5);
    EXPECT_NE(GameBoard->PulseStartTime, 0.0f);
    Draw("3LevelUp");
    std::vector<uint32_t> during = Pixels();
    int changed = 0;
    for (size_t i = 0; i < during.size(); i += 7) changed += Sum(during[i]) > Sum(before[i]) + 30;
    EXPECT_GT(changed, 500) << "the pulse lights the plate";
    Run(2);
    EXPECT_EQ(GameBoard->PulseStartTime, 0.0f);

    // --- a pickup drifting off, and one the ship collects: its weapon ---
    SpawnPickup(RectCentre(Reticle->rect), PICKUP_CATALYTIC);
    Run(0.1);
    Draw("4Pickup");
    // One dropped onto the ship is collected at once.
    SpawnPickup(RectCentre(Ship->rect), PICKUP_CATALYTIC);
    Run(0.3);
    CGUIWeapon* weapon = CarriedWeapon(Ship);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->GetObjectType(), GUI_WEAPON_CATALYTIC);
    Run(0.5);
    Draw("5Weapon");
    EXPECT_GT(SumAt(RectCentre(weapon->rect)), 90);

    // --- a bomb flying in and going off ---
    int bombs = Hud->Bombs;
    CGUIShip::FireBomb(Ship);
    EXPECT_EQ(CountBombs(), 1);
    EXPECT_EQ(Hud->Bombs, bombs - 1);
    Run(0.4);
    Draw("6Bomb");
    Run(1.2);
    Draw("7Blast");
    EXPECT_EQ(CountBombs(), 0);

    // --- the eye opens a spawn portal on the empty tile nearest its centre ---
    // Drawn while one holds open, at its fullest.
    Eye->SpherePeriod = 0.2f;
    CGUISpawn* portal = nullptr;
    for (int i = 0; i < 150 && !portal; ++i) {
        Run(0.02);
        SpawnPool.ForEachActive([&](CGUISpawn* p) {
            if (!portal && p->m_Times.state == SpawnHolding) portal = p;
        });
    }
    Eye->SpherePeriod = 1e9f;
    ASSERT_NE(portal, nullptr);
    // The portal's swirl is violet and cyan over the grey plate.
    auto litIn = [&](const FRECT& r) {
        int n = 0;
        for (int y = std::max(0, int(r.top)); y < std::min(768, int(r.bottom)); ++y)
            for (int x = std::max(0, int(r.left)); x < std::min(1024, int(r.right)); ++x) {
                uint32_t c = Pixel(x, y);
                n += Blue(c) > 170 && Blue(c) > Red(c) + 40;
            }
        return n;
    };
    Draw("7Portal");
    const FRECT area = portal->rect;
    const int open = litIn(area);
    CGUISpawn::ReleaseAll();
    Draw("7PortalGone");
    EXPECT_GT(open, litIn(area) + 20) << "the opening portal shows over its tile";
    for (auto& box : GetBoxRecord()) ADD_FAILURE() << box.caption << ": " << box.text;
}

// Each trap kind opening in turn on the same board, with its attacks drawn in
// the game layer's order.
namespace {

// Every trap of the game, each with a short script, the ship invulnerable (the
// attacks meet it and pass).
void ArmTraps() {
    FillTrapPools();
    Ship->RespawnTime = 1e9f;
    const char scripts[] =
        "<TrapScripts>"
        "<Spike><A Type=\"Spike\" TimeMin=\"1\" TimeMax=\"2\" Count=\"8\" AngleMin=\"0\" AngleMax=\"360\"/></Spike>"
        "<Orb><A Type=\"Orb\" TimeMin=\"0.3\" TimeMax=\"2.3\" Count=\"16\" AngleMin=\"0\" AngleMax=\"360\"/></Orb>"
        "<Tenticle><A Type=\"Tenticle\" TimeMin=\"0.2\" TimeMax=\"0.6\" Count=\"2\"/></Tenticle>"
        "<Beam><A Type=\"Beam\" TimeMin=\"0.2\" TimeMax=\"0.6\" Count=\"2\" AngleMin=\"30\" AngleMax=\"150\"/></Beam>"
        "</TrapScripts>";
    CXMLDocument doc;
    ASSERT_EQ(doc.LoadBuffer(scripts, sizeof scripts - 1, "scripts"), XML_OK);
    ReadTrapScripts(doc, "scripts");
}

struct STrapKind {
    int (*start)();
    double until;  // seconds from the start to the attack at its fullest
    const char* shot;
    int (*count)();
    int expected;
};
const STrapKind kTrapKinds[] = {
    {StartTrapSpike, 4.3, "8Spikes", [] { return CGUISpike::CountActive(); }, 8},
    {StartTrapOrb, 2.5, "9Orbs", [] { return CountOrbs(); }, 16},
    {StartTrapTenticle, 1.85, "10Tentacles", [] { return CGUITenticle::CountActive(); }, 2},
    {StartTrapBeam, 3.3, "11Beams", [] { return CountBeams(); }, 2},
};

// The trap starts and the eye opens on it.
void StartTrap(const STrapKind& k) {
    ASSERT_EQ(k.start(), 1) << k.shot;
    Eye->CentreState = CENTRE_OPENING;
    Eye->CentreStartTime = Eye->m_Timer->GetRunningTime();
}

}  // namespace

TEST_F(PlayScreenGfx, TrapsOfEachKind) {
    ArmTraps();
    for (const STrapKind& k : kTrapKinds) {
        StartTrap(k);
        Run(k.until);
        EXPECT_EQ(k.count(), k.expected) << k.shot;
        if (k.start == StartTrapBeam) {
            EXPECT_GT(CountBeamMarks(), 0) << "burn marks at full length";
        }
        Draw(k.shot);
        Run(8);  // the attacks end, the eye closes and hides the trap
        EXPECT_EQ(k.count(), 0) << k.shot;
        EXPECT_EQ(Eye->CentreState, CENTRE_CLOSED) << k.shot;
    }
    EXPECT_TRUE(GetBoxRecord().empty());
    for (const SLogEntry& e : GetLogEntries()) EXPECT_NE(e.category, LOG_ERROR) << e.text;
}

TEST_F(PlayScreenGfx, PresentedFramesOfEveryTrapKeepTheirPixelsWithTheCachesOn) {
    // Each trap played frame by frame as the program shows it, post effects off
    // and on: animated sprites that come, turn and go over the board, the beams'
    // light added over it and their burn marks left on it, the eye opening and
    // closing. Every presented frame equals the same play with the game layer's
    // cache, still frames and the kept bloom all off.
    const int32_t savedFlags = RenderFlags;
    auto play = [&](int32_t flags, bool cached, int* restored) {
        SwitchPostEffects(flags);
        ArmTraps();
        auto* camera = new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
        GameLayerCache.SetEnabled(cached);
        SetStillFramesEnabled(cached);
        CPostProcess::KeepBloom = cached;
        std::vector<uint64_t> frames;
        for (const STrapKind& k : kTrapKinds) {
            StartTrap(k);
            // Through the attack and on until the eye has closed again.
            for (double t = 0; t < k.until + 2.5; t += 0.08) {
                Run(0.08);
                UpdateCameraViews();
                UpdateScreenFades();
                RenderFrame();
                *restored += GameLayerCache.LastFrame().restored;
                frames.push_back(PresentedFrameHash());
            }
            Run(6);
        }
        delete camera;
        return frames;
    };
    for (int32_t flags : {1, 7}) {
        SCOPED_TRACE(flags);
        int restored = 0, none = 0;
        const std::vector<uint64_t> withCaches = play(flags, true, &restored);
        TearDown();
        SetUp();
        const std::vector<uint64_t> without = play(flags, false, &none);
        TearDown();
        SetUp();
        EXPECT_GT(restored, 20);
        EXPECT_EQ(none, 0);
        ASSERT_EQ(withCaches.size(), without.size());
        size_t differ = 0, first = without.size();
        for (size_t f = 0; f < without.size(); ++f)
            if (withCaches[f] != without[f]) first = std::min(first, f), ++differ;
        EXPECT_EQ(differ, 0u) << "of " << without.size() << " frames, the first " << first;
    }
    GameLayerCache.SetEnabled(true);
    SetStillFramesEnabled(true);
    CPostProcess::KeepBloom = true;
    SwitchPostEffects(savedFlags);
}

TEST_F(PlayScreenGfx, PostPassesSampledAtTexelCentresKeepTheFramesPixels) {
    // The play screen through each post chain, its passes point sampled where their
    // taps land on texel centres and clamped where none leaves the texture, against
    // the same frame filtered bilinearly and mirrored everywhere: within a level.
    const int32_t savedFlags = RenderFlags;
    for (int32_t flags : {3, 5, 7}) {
        SCOPED_TRACE(flags);
        RenderFlags = flags;
        CPostProcess::ReleaseStaticDeviceObjects();
        CPostProcess::RestoreStaticDeviceObjects();
        auto* camera = new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
        auto frame = [&](bool exact) {
            CPostProcess::ExactSampling = exact;
            UpdateCameraViews();
            UpdateScreenFades();
            RenderFrame();
            return Pixels();
        };
        const std::vector<uint32_t> before = frame(false), after = frame(true);
        ASSERT_EQ(before.size(), after.size());
        int worst = 0;
        for (size_t i = 0; i < before.size(); ++i)
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(int((before[i] >> shift) & 255) - int((after[i] >> shift) & 255)));
        EXPECT_LE(worst, 1);
        delete camera;
    }
    CPostProcess::ExactSampling = true;
    RenderFlags = savedFlags;
    CPostProcess::ReleaseStaticDeviceObjects();
    CPostProcess::RestoreStaticDeviceObjects();
}

TEST_F(PlayScreenGfx, ABloomKeptWhileTheScenesPictureStaysShowsTheFrameDrawnAnew) {
    // While no time passes nothing on the play screen moves: the scene's picture
    // stays the same, and the post chain keeps its bloom targets; each such frame
    // equals the frame with the bloom drawn anew. A shot changes the board, and the
    // next frame draws the bloom anew.
    CPostEffectFrames frames(7);
    auto frame = [&](bool keep) {
        frames.Draw(keep);
        return Pixels();
    };
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        for (int f = 0; f < 16; ++f) frame(true);
        EXPECT_TRUE(GameLayerCache.LastFrame().used);
        const std::vector<uint32_t> kept = frame(true);
        EXPECT_EQ(CPostProcess::BloomDrawnShare, 0.0f);
        const std::vector<uint32_t> anew = frame(false);
        EXPECT_EQ(CPostProcess::BloomDrawnShare, 1.0f);
        ASSERT_EQ(kept.size(), anew.size());
        size_t differ = 0;
        for (size_t i = 0; i < kept.size(); ++i) differ += kept[i] != anew[i];
        EXPECT_EQ(differ, 0u);
        Shoot(uint16_t(step + 1));
        const std::vector<uint32_t> changed = frame(true);
        EXPECT_GT(CPostProcess::BloomDrawnShare, 0.0f) << "the shot changed the scene";
        EXPECT_NE(changed, kept);
        EXPECT_EQ(changed, frame(false));
    }
}

TEST_F(PlayScreenGfx, PresentedFramesOfAGameInPlayPutBackOnlyWhatMoved) {
    // A game played frame by frame as the program shows it, post effects off:
    // three blue spheres fired (each flies, lands and a new one is loaded), the
    // third matching the first two, which fade and go, the score counting up.
    // Where the window keeps its pixels across a present, most frames put back
    // from the game layer's cache only what the last frame drew over it, without
    // RenderFrame's clear, and draw again only the quads that changed. The same game played again with the cache off presents
    // the same pixels in every frame.
    const int32_t savedFlags = RenderFlags;
    SwitchPostEffects(1);
    int drawnOver = 0, overCopy = 0;  // quads drawn over the copy, and of them drawn only where changed
    auto play = [&](bool cached, int* restored) {
        auto* camera = new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
        GameLayerCache.SetEnabled(cached);
        std::vector<uint64_t> frames;
        for (int f = 0; f < 90; ++f) {
            if (f % 30 == 10)
                if (CGUISphere* s = Loaded()) {
                    s->m_Motion.colour = 5;
                    CGUIShip::FireSphere(Ship);
                }
            Run(0.04);
            UpdateCameraViews();
            UpdateScreenFades();
            RenderFrame();
            const CQuadCache::SFrameStats& last = GameLayerCache.LastFrame();
            *restored += last.restored;
            if (cached && last.restored) {
                overCopy += last.recorded - last.cached;
                drawnOver += last.drawnOver;
            }
            frames.push_back(PresentedFrameHash());
        }
        delete camera;
        return frames;
    };
    int restored = 0, none = 0;
    const std::vector<uint64_t> withCache = play(true, &restored);
    TearDown();
    SetUp();
    const std::vector<uint64_t> without = play(false, &none);
    GameLayerCache.SetEnabled(true);
    EXPECT_GT(restored, 40);
    EXPECT_EQ(none, 0);
    // Quads that stayed the same where nothing else changed are not drawn again.
    EXPECT_LT(drawnOver, overCopy * 3 / 4);
    ASSERT_EQ(withCache.size(), without.size());
    for (size_t f = 0; f < without.size(); ++f) EXPECT_EQ(withCache[f], without[f]) << "frame " << f;
    SwitchPostEffects(savedFlags);
}

TEST_F(PlayScreenGfx, PresentedFramesKeepTheirPixelsAcrossABoxOverThePlayAndPostEffectsSwitched) {
    // A game in play as the program shows it, while what the caches key on changes
    // under them: a message box opens over the board and closes again (its quads
    // and texts drawn over the game layer's copy), post effects are switched on
    // and off again as the options panel does, and a sphere is fired throughout.
    // Every presented frame equals the frame drawn with the game layer's cache,
    // still frames and the kept bloom all off.
    const int32_t savedFlags = RenderFlags;
    auto play = [&](bool cached, int* restoredUnderBox, int* bloomKept) {
        SwitchPostEffects(1);
        auto* camera = new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
        GameLayerCache.SetEnabled(cached);
        SetStillFramesEnabled(cached);
        CPostProcess::KeepBloom = cached;
        CGUIMessageBox* box = nullptr;
        std::vector<uint64_t> frames;
        for (int f = 0; f < 100; ++f) {
            if (f % 30 == 5)
                if (CGUISphere* s = Loaded()) {
                    s->m_Motion.colour = uint16_t(f / 30);
                    CGUIShip::FireSphere(Ship);
                }
            if (f == 15) {
                box = new CGUIMessageBox(GUIRoot, "Connection Error", "The server did not answer.", MSGBOX_OK);
                box->SetRect({312, 284, 712, 484});
            }
            if (f == 35) box->SetActive(false);
            if (f == 50) SwitchPostEffects(7);
            if (f == 75) SwitchPostEffects(1);
            Run(0.04);
            UpdateCameraViews();
            UpdateScreenFades();
            RenderFrame();
            if (f > 15 && f < 35) *restoredUnderBox += GameLayerCache.LastFrame().restored;
            if (f > 50 && f < 75) *bloomKept += CPostProcess::BloomDrawnShare < 1;
            if (f == 25 && cached) SaveScreenshot("PlayScreenBoxOverCachedLayer");
            frames.push_back(PresentedFrameHash());
        }
        delete box;
        delete camera;
        return frames;
    };
    int restoredUnderBox = 0, bloomKept = 0, restoredOff = 0, keptOff = 0;
    const std::vector<uint64_t> withCaches = play(true, &restoredUnderBox, &bloomKept);
    TearDown();
    SetUp();
    const std::vector<uint64_t> without = play(false, &restoredOff, &keptOff);
    EXPECT_GT(restoredUnderBox, 10) << "the box's frames put back only what was drawn over the copy";
    EXPECT_GT(bloomKept, 10) << "with post effects on, the bloom kept or drawn again in part";
    EXPECT_EQ(restoredOff + keptOff, 0);
    GameLayerCache.SetEnabled(true);
    SetStillFramesEnabled(true);
    CPostProcess::KeepBloom = true;
    ASSERT_EQ(withCaches.size(), without.size());
    for (size_t f = 0; f < without.size(); ++f) EXPECT_EQ(withCaches[f], without[f]) << "frame " << f;
    SwitchPostEffects(savedFlags);
}

TEST_F(PlayScreenGfx, WholeFramesKeepTheirPixelsWhileTheGameLayerComesFromItsCache) {
    // Whole frames as the game draws them, through the level's camera, with post
    // effects off and on: while the board stays, its quads come from the game
    // layer's cache; a frame drawn with the cache off has the same pixels, still
    // and after the game has moved on.
    const int32_t savedFlags = RenderFlags;
    for (int32_t flags : {0, 7}) {
        SCOPED_TRACE(flags);
        RenderFlags = flags;
        CPostProcess::ReleaseStaticDeviceObjects();
        CPostProcess::RestoreStaticDeviceObjects();
        auto* camera = new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
        auto frame = [&](bool cached) {
            GameLayerCache.SetEnabled(cached);
            UpdateCameraViews();
            UpdateScreenFades();
            RenderFrame();
            return Pixels();
        };
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(step);
            std::vector<uint32_t> withCache;
            for (int f = 0; f < 16; ++f) withCache = frame(true);
            EXPECT_TRUE(GameLayerCache.LastFrame().used);
            EXPECT_GT(GameLayerCache.LastFrame().cached, 40);  // the plates, tiles and spheres
            const std::vector<uint32_t> without = frame(false);
            ASSERT_EQ(withCache.size(), without.size());
            size_t differ = 0;
            for (size_t i = 0; i < without.size(); ++i) differ += withCache[i] != without[i];
            EXPECT_EQ(differ, 0u);
            if (step == 0) Save(flags ? "CachedLayerPostEffects" : "CachedLayer");
            Shoot(uint16_t(step + 1));  // the board changes
        }
        delete camera;
        GameLayerCache.SetEnabled(true);
    }
    RenderFlags = savedFlags;
    CPostProcess::ReleaseStaticDeviceObjects();
    CPostProcess::RestoreStaticDeviceObjects();
}
