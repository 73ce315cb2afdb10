#pragma once
// CGUISphere: a coloured piece of the game. Created on the ship (loaded, state
// 0) or on a tile (state 3); a fired sphere flies toward the board's centre in
// sub-steps, lands on the nearest free tile and starts the match test; matched
// spheres fade and orphans die, then ask for their deletion. Every sphere is on
// the sphere list in creation order. Main thread.

#include <cstdint>

#include "engine/gui/GUIBase.h"
#include "game/play/SphereMotion.h"

class CGUIBoardTile;
class CSoundBuffer;

class CGUISphere : public CGUIBase, private ISphereFlight {
public:
    // Constructs under `parent` (the ship for state 0, a tile for state 3) and
    // places the sphere at once when the board frame exists.
    CGUISphere(int32_t state, CGameObject* parent, uint16_t colour);
    // Leaves the sphere list.
    ~CGUISphere() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_SPHERE; }
    void HitTest() override {}

    // Fires a loaded sphere (state 1 only) along the ship's angle.
    static void Fire(CGUISphere* sphere);
    // Match fade (state 6) with a reason; the riding weapon starts dying.
    static void StartMatchFade(CGUISphere* sphere, int reason);
    // Orphaned (state 7); the riding weapon starts dying.
    static void StartDying(CGUISphere* sphere);
    // Attaches to the free tile nearest its centre and runs the match test;
    // nothing (it flies on) when there is no free tile.
    static void Land(CGUISphere* sphere);

    // Drawing for the game's draw pass.
    static void DrawAll();
    static void DrawAllMatchOverlays();
    void DrawBody();
    void DrawShape();
    void DrawMatchOverlay();

    // Half the side of the sphere's square, from the board frame's width.
    static float HalfSize();

    SSphereMotion m_Motion;
    SColor m_Tint{1, 1, 1, 1};  // alpha: the fade factor

    // Links of the sphere list (creation order).
    CGUISphere* m_PrevSphere = nullptr;
    CGUISphere* m_NextSphere = nullptr;
    static CGUISphere* s_First;
    static CGUISphere* s_Last;

private:
    void PlaceOnTile();
    void PlaceOnShip();
    void PlaceAttaching();
    void PlaceAt(Vector2 centre);
    float Now() const;

    // ISphereFlight
    FRECT RestingSphereRect(int tile) const override;
    void MoveTo(Vector2 point) override { PlaceAt(point); }
    void Land() override { Land(this); }
};

// Spheres fired in the current game; NewGame sets it to 0.
extern int32_t ShotCount;

// The first child with the weapon class bit (a weapon riding on a sphere or
// carried by the ship), or null.
CGameObject* FirstWeaponChild(CGameObject* object);

// The sphere sounds: four banks of three copies of one file each, created
// without a parent and held through weak references.
enum : int {
    SPHERE_SOUND_FIRE = 0,            // "FireSphere.wav"
    SPHERE_SOUND_MATCH = 1,           // "Match.wav"
    SPHERE_SOUND_MATCH_EUGENIC = 2,   // "MatchEugenic.wav"
    SPHERE_SOUND_MATCH_CATALYTIC = 3, // "MatchCatalytic.wav"
    SPHERE_SOUND_BANKS = 4,
    SPHERE_SOUND_COPIES = 3,
};
// A step of the game loader: makes the sphere sprites and every bank copy
// that is missing or has no parent (an existing one without a parent is made
// again).
void LoadSphereResources();
// A copy of a bank, or null.
CSoundBuffer* GetSphereSound(int bank, int copy);
// Each plays the first copy of its bank that is not playing; nothing when all
// three are busy.
void PlayFireSphereSound();
void PlayMatchSound();
void PlayMatchEugenicSound();
void PlayMatchCatalyticSound();
