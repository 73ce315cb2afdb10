/*
 * Joins the board rules to the live tiles, spheres and eye. The free functions at the end pass
 * their calls to g_rules, which asks and changes the board through g_host. The host works on the
 * tiles directly and reaches the other parts of play through BoardHooks, where an empty hook means
 * no action or a neutral answer.
 */
#include "game/play/PlayBoard.h"

#include "engine/core/Timer.h"
#include "game/play/BoardHooks.h"
#include "game/play/GUIBoardTile.h"
#include "game/play/GUIEye.h"
#include "game/play/GUISphere.h"

SBoardHooks BoardHooks;
CGUIBase* BoardFrame = nullptr;

namespace {

class CPlayBoardHost : public IBoardHost {
public:
    // The methods below that take a tile use it without a null test, so the index must be one for
    // which this answers true.
    bool TileExists(int tile) const override { return BoardTileAt(tile) != nullptr; }
    FRECT TileRect(int tile) const override { return BoardTileAt(tile)->GetRect(); }
    const SSphereFacts* TileSphere(int tile) const override {
        CGUISphere* s = BoardTileAt(tile)->GetSphere();
        // Points into the sphere itself, so the facts follow its state changes and must not be
        // kept beyond its life.
        return s ? &s->m_Motion : nullptr;
    }
    bool TileHasPortal(int tile) const override { return BoardTileAt(tile)->GetSpawn() != nullptr; }
    void StartMatchFade(int tile, MatchReason reason) override {
        CGUISphere::StartMatchFade(BoardTileAt(tile)->GetSphere(), reason);
    }
    void StartDying(int tile) override { CGUISphere::StartDying(BoardTileAt(tile)->GetSphere()); }
    int WeaponOnMatched(int tile, int size) override {
        CGameObject* weapon = FirstWeaponChild(BoardTileAt(tile)->GetSphere());
        return weapon && BoardHooks.weaponOnMatched ? BoardHooks.weaponOnMatched(weapon, size) : 0;
    }
    float Now() const override {
        CTimer* gui = FindTimer(GUI_TIMER);
        return gui ? gui->GetRunningTime() : 0;
    }
    int MultiplierCount() const override {
        return BoardHooks.getMultiplierCount ? BoardHooks.getMultiplierCount() : 0;
    }
    int AddMultiplierMatch() override {
        // Without a hook the answer is -1, while MultiplierCount falls back to 0.
        return BoardHooks.addMultiplierMatch ? BoardHooks.addMultiplierMatch() : -1;
    }
    // Hands out the eye's own gauge, so a write through the pointer changes the eye at once.
    // OnGaugeEmptied uses Eye without a test and needs the eye to exist.
    int32_t* Gauge() override { return Eye ? &Eye->Gauge : nullptr; }
    void OnGaugeEmptied() override {
        Eye->PlayLevelUpSound();
        if (BoardHooks.levelUp) BoardHooks.levelUp();
    }
    void ShowScore(int points, int tile) override {
        if (BoardHooks.showScore) BoardHooks.showScore(points, BoardTileAt(tile)->GetCentre());
    }
    void AddScore(int points) override {
        if (BoardHooks.addScore) BoardHooks.addScore(points);
    }
    void AwardAchievement(int achievement) override {
        if (BoardHooks.awardAchievement) BoardHooks.awardAchievement(achievement);
    }
    bool IsOnline() const override { return BoardHooks.isOnline && BoardHooks.isOnline(); }
    void CheckMatchAwards() override {
        if (BoardHooks.checkMatchAwards) BoardHooks.checkMatchAwards();
    }
    void RollPickupDrop(Vector2 at, int size) override {
        if (BoardHooks.rollPickupDrop) BoardHooks.rollPickupDrop(at, size);
    }
    // The leading :: picks the global function; without it the method would call itself without
    // end.
    void PlayMatchSound() override { ::PlayMatchSound(); }
    void PlayMatchEugenicSound() override { ::PlayMatchEugenicSound(); }
    void PlayMatchCatalyticSound() override { ::PlayMatchCatalyticSound(); }
    void SpawnCatalyticExplosion(Vector2 at, float size) override {
        if (BoardHooks.spawnCatalyticExplosion) BoardHooks.spawnCatalyticExplosion(at, size);
    }
};

CPlayBoardHost g_host;
// Must stay below g_host, which its constructor receives: globals in one source file are built in
// order of declaration and destroyed in reverse.
CBoardRules g_rules(g_host);

}  // namespace

// Const, so callers can ask about tiles but cannot reach the methods that change the board or the
// score.
const IBoardHost& PlayBoardHost() { return g_host; }
CBoardRules& PlayBoardRules() { return g_rules; }

CGUIBoardTile* BoardTileOrNull(int tile) {
    // The range is tested first, so BoardTileAt never sees a bad index from here; an index in
    // range may still give null.
    return tile >= 0 && tile < BOARD_TILE_COUNT ? BoardTileAt(tile) : nullptr;
}

void ResolveMatch(CGUIBoardTile* tile) {
    if (tile) g_rules.ResolveMatch(tile->GetTileIndex());
}

// Called by the main loop every frame; sweeps the orphans once a second of the
// GUI timer.
void UpdateOrphanTimer() {
    // With no GUI timer the call is skipped, rather than passing on a time of 0 as the host's Now
    // would.
    if (CTimer* gui = FindTimer(GUI_TIMER)) g_rules.UpdateOrphanTimer(gui->GetRunningTime());
}

void OrphanSweep() { g_rules.OrphanSweep(); }
void ApplyBombBlast(Vector2 point) { g_rules.ApplyBombBlast(point); }
int ApplyEugenic(int colour) { return g_rules.ApplyEugenic(colour); }
int ApplyCatalytic(int size, Vector2 point) { return g_rules.ApplyCatalytic(size, point); }
void DrainGauge(int count) { g_rules.DrainGauge(count); }
