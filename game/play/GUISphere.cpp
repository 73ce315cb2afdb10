/*
 * Creates, moves, lands and draws the spheres and plays their sounds. The constructor appends each
 * sphere to a shared list that the draw passes walk, and the destructor unlinks it. Each frame
 * AdvanceSphere picks a placement from m_Motion; in flight, FlySphere gets the sphere itself as
 * its flight interface, through which it can be moved and landed. Land hangs the sphere under a
 * tile before the match test runs, while the fade and death calls change the motion state that
 * later frames and draws read.
 */
#include "game/play/GUISphere.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SoundBuffer.h"
#include "engine/core/Timer.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardSprites.h"
#include "game/play/EyeRules.h"
#include "game/play/GUIBoardTile.h"
#include "game/play/GUIEye.h"
#include "game/play/GUISpawn.h"
#include "game/play/PlayBoard.h"
#include "game/play/Tuning.h"

CGUISphere* CGUISphere::s_First = nullptr;
CGUISphere* CGUISphere::s_Last = nullptr;
int32_t ShotCount = 0;

namespace {

constexpr int ACHIEVEMENT_SPHERES_IN_A_GAME = 6;

// Indexed by colour 0 to 6. kShapeSprites keeps the same order, so one colour picks a matching
// body and shape.
const char* const kBodySprites[7] = {"VeskRed.spr",   "VeskPink.spr", "VeskOrange.spr", "VeskGreen.spr",
                                     "VeskBrown.spr", "VeskBlue.spr", "VeskPurple.spr"};
const char* const kShapeSprites[7] = {"VeskShapeRed.spr",   "VeskShapePink.spr", "VeskShapeOrange.spr",
                                      "VeskShapeGreen.spr", "VeskShapeBrown.spr", "VeskShapeBlue.spr",
                                      "VeskShapePurple.spr"};

void DrawSphereSprite(const char* sprite, float phase, const FRECT& rect, const SColor& tint) {
    if (BoardHooks.drawSprite) BoardHooks.drawSprite(sprite, phase, rect, tint, 0, nullptr, 0);
}

FRECT Square(Vector2 centre, float half) {
    return {centre.x - half, centre.y - half, centre.x + half, centre.y + half};
}

void WeaponStartsDying(CGUISphere* sphere) {
    CGameObject* weapon = FirstWeaponChild(sphere);
    if (weapon && BoardHooks.weaponStartDying) BoardHooks.weaponStartDying(weapon);
}

// Indexed by bank, so the order must follow the SPHERE_SOUND_ values.
const char* const kSoundFiles[SPHERE_SOUND_BANKS] = {"FireSphere.wav", "Match.wav", "MatchEugenic.wav",
                                                     "MatchCatalytic.wav"};
CXRef* g_sounds[SPHERE_SOUND_BANKS][SPHERE_SOUND_COPIES];

// The first copy of the bank that is not playing (or has no samples) plays;
// with all three busy nothing does.
void PlayBank(int bank) {
    for (CXRef* ref : g_sounds[bank]) {
        auto* s = static_cast<CSoundBuffer*>(XRefTarget(ref));
        // An empty slot is passed over instead of ending the search, so a bank with a missing copy
        // still plays from the others.
        if (!s) continue;
        if (!s->m_Buffer || !s->IsPlaying()) {
            s->Play(1.0f, 0.0f, false);
            return;
        }
    }
}

}  // namespace

void LoadSphereResources() {
    CreateBoardSprites(BOARD_SPRITES_SPHERES);
    for (int b = 0; b < SPHERE_SOUND_BANKS; ++b)
        for (int i = 0; i < SPHERE_SOUND_COPIES; ++i) {
            CGameObject* old = XRefTarget(g_sounds[b][i]);
            if (old && old->m_Parent) continue;
            delete old;  // its reference goes with it and clears the slot
            // When creation fails the slot stays empty, and PlayBank skips it.
            if (CSoundBuffer* s = CSoundBuffer::Create(SOUND_UNLIMITED, kSoundFiles[b], nullptr, uint32_t(i)))
                SetXRef(&g_sounds[b][i], s);
        }
}

CSoundBuffer* GetSphereSound(int bank, int copy) {
    if (bank < 0 || bank >= SPHERE_SOUND_BANKS || copy < 0 || copy >= SPHERE_SOUND_COPIES) return nullptr;
    return static_cast<CSoundBuffer*>(XRefTarget(g_sounds[bank][copy]));
}

CGameObject* FirstWeaponChild(CGameObject* object) {
    for (CGameObject* c = object ? object->m_FirstChild : nullptr; c; c = c->m_NextSibling)
        if (c->GetClassFlags() & CLASS_WEAPON) return c;
    return nullptr;
}

void PlayFireSphereSound() { PlayBank(SPHERE_SOUND_FIRE); }
void PlayMatchSound() { PlayBank(SPHERE_SOUND_MATCH); }
void PlayMatchEugenicSound() { PlayBank(SPHERE_SOUND_MATCH_EUGENIC); }
void PlayMatchCatalyticSound() { PlayBank(SPHERE_SOUND_MATCH_CATALYTIC); }

CGUISphere::CGUISphere(int32_t state, CGameObject* parent, uint16_t colour) : CGUIBase(OBJECT_FRAME_MOVE, parent) {
    m_Motion.state = state;
    m_Motion.createdState = state;
    m_Motion.colour = colour;
    // This is the count before the sphere's own shot, since Fire raises ShotCount later: a sphere
    // created after three shots holds 3.
    m_Motion.shotNumber = ShotCount;
    m_Motion.creationTime = m_CreationTime;
    // Appending at the tail makes creation order the draw order as well. In an empty list the new
    // sphere becomes both ends.
    m_PrevSphere = s_Last;
    if (s_Last)
        s_Last->m_NextSphere = this;
    else
        s_First = this;
    s_Last = this;
    // Placing it here gives the sphere a proper rect before its first FrameMove. Both helpers read
    // m_Parent, which the base constructor was given, and leave the rect alone when the parent is
    // of the wrong type.
    if (BoardFrame) {
        if (state == AttachingToGrid)
            PlaceOnTile();
        else
            PlaceOnShip();
    }
}

CGUISphere::~CGUISphere() {
    // Whichever end this sphere held moves to its neighbour, so deleting the only sphere leaves
    // both ends null.
    if (m_PrevSphere)
        m_PrevSphere->m_NextSphere = m_NextSphere;
    else
        s_First = m_NextSphere;
    if (m_NextSphere)
        m_NextSphere->m_PrevSphere = m_PrevSphere;
    else
        s_Last = m_PrevSphere;
}

float CGUISphere::Now() const { return m_Timer ? m_Timer->GetRunningTime() : 0; }

// The scale is a share of the board's width for the full side: 1000 wide at a scale of 0.08 gives
// 80 across, so 40 is returned.
float CGUISphere::HalfSize() {
    return BoardFrame ? (BoardFrame->rect.right - BoardFrame->rect.left) * Tuning.Spheres.Scale * 0.5f : 0;
}

void CGUISphere::PlaceAt(Vector2 centre) { SetRect(Square(centre, HalfSize())); }

void CGUISphere::PlaceOnTile() {
    if (!m_Parent || m_Parent->GetObjectType() != GUI_BOARD_TILE) return;
    PlaceAt(static_cast<CGUIBoardTile*>(m_Parent)->GetCentre());
}

// Puts the sphere on a circle round the board's centre, with the radius a share of the board's
// width. For a frame from 0 to 800 both ways, a radius share of 0.5 and angle 0, the centre (400,
// 400) gives (800, 400).
void CGUISphere::PlaceOnShip() {
    if (!BoardFrame || !m_Parent || m_Parent->GetObjectType() != GUI_SHIP) return;
    float a = BoardHooks.getShipAngle ? BoardHooks.getShipAngle() : 0;
    const FRECT& b = BoardFrame->rect;
    float r = (b.right - b.left) * Tuning.Board.SpherePlacementRadius;
    Vector2 c = RectCentre(b);
    PlaceAt({c.x + r * std::cos(a), c.y + r * std::sin(a)});
}

// Slides the sphere from its landing point to the tile's centre. The start is rebuilt from the
// shares Land stored, so it follows the frame if that is moved or resized on the way. With a start
// x of 100, a target x of 140 and t at 0.25, x is 110.
void CGUISphere::PlaceAttaching() {
    if (!BoardFrame || !m_Parent || m_Parent->GetObjectType() != GUI_BOARD_TILE) return;
    const FRECT& b = BoardFrame->rect;
    Vector2 start{b.left + (b.right - b.left) * m_Motion.landingX, b.top + (b.bottom - b.top) * m_Motion.landingY};
    Vector2 target = static_cast<CGUIBoardTile*>(m_Parent)->GetCentre();
    float t = SphereAttachShare(m_Motion, Now());
    PlaceAt(start + (target - start) * t);
}

// Answers the flight code's question about a tile; a tile that does not exist and one without a
// sphere both give a default rect.
FRECT CGUISphere::RestingSphereRect(int tile) const {
    CGUIBoardTile* t = BoardTileOrNull(tile);
    CGUISphere* s = t ? t->GetSphere() : nullptr;
    return s ? s->rect : FRECT{};
}

void CGUISphere::FrameMove() {
    // Flight needs the eye's rect as well as the board's, so without either one the motion state
    // does not advance at all.
    if (!BoardFrame || !Eye) return;
    float now = Now();
    SSphereFrame f = AdvanceSphere(m_Motion, now);
    switch (f.placement) {
        case SpherePlacement::OnShip: PlaceOnShip(); break;
        case SpherePlacement::OnTile: PlaceOnTile(); break;
        case SpherePlacement::Attaching: PlaceAttaching(); break;
        case SpherePlacement::Flight: {
            const FRECT& b = BoardFrame->rect;
            float dt = m_Timer ? m_Timer->GetFrameDelta() : 0;
            // The landing callback can run inside this call and change the sphere's parent and
            // state. The frame result f was worked out before that and is still applied below.
            FlySphere(m_Motion, dt, RectCentre(b), b.right - b.left, Eye->rect, PlayBoardHost(), *this);
            break;
        }
        default: break;
    }
    if (f.setAlpha) m_Tint.a = f.alpha;
    // Kept last, so that nothing here touches the sphere after its deletion has been asked for.
    if (f.remove) Delete();
}

void CGUISphere::Fire(CGUISphere* sphere) {
    if (!sphere || sphere->m_Motion.state != OnShip) return;
    CGameObject* parent = sphere->m_Parent;
    if (parent && parent->GetObjectType() == GUI_SHIP) {
        // The angle is read at the moment of firing, while the sphere still hangs from the ship.
        sphere->m_Motion.angle = BoardHooks.getShipAngle ? BoardHooks.getShipAngle() : 0;
        // The ship's weapon is offered the sphere as its new parent. The Xenomorph weapon
        // overrides MoveTo and starts dying on the ship instead.
        CGameObject* weapon = FirstWeaponChild(parent);
        if (weapon && BoardHooks.weaponMoveTo) BoardHooks.weaponMoveTo(weapon, sphere);
    }
    CGameObject::RemoveFromChildChain(sphere);
    // Once under the root, the sphere is no longer found by LoadedSphere, which searches the
    // ship's children.
    if (GUIRoot) CGameObject::AddToChildChain(sphere, GUIRoot);
    sphere->m_Motion.state = Flying;
    PlayFireSphereSound();
    // Raised before the award test so that the shot just fired counts: with a threshold of 100 the
    // hundredth shot calls the hook, and so does each later shot while the count stays there or
    // above.
    ++ShotCount;
    if (ShotCount >= Tuning.Awards.SpheresInAGame && BoardHooks.awardAchievement)
        BoardHooks.awardAchievement(ACHIEVEMENT_SPHERES_IN_A_GAME);
    RollTrap();
}

void CGUISphere::StartMatchFade(CGUISphere* sphere, int reason) {
    if (!sphere) return;
    StartSphereMatchFade(sphere->m_Motion, static_cast<MatchReason>(reason), sphere->Now());
    WeaponStartsDying(sphere);
}

void CGUISphere::StartDying(CGUISphere* sphere) {
    if (!sphere) return;
    StartSphereDying(sphere->m_Motion, sphere->Now());
    WeaponStartsDying(sphere);
}

void CGUISphere::Land(CGUISphere* sphere) {
    if (!sphere) return;
    CGUIBoardTile* tile = FindNearestFreeTile(RectCentre(sphere->rect));
    if (!tile) return;
    CGameObject::RemoveFromChildChain(sphere);
    CGameObject::AddToChildChain(sphere, tile);
    // A portal left running on this tile could still release a second sphere onto it.
    if (CGUISpawn* spawn = tile->GetSpawn()) CGUISpawn::StartDying(spawn);
    float now = sphere->Now();
    sphere->m_Motion.landingTime = now;
    if (BoardFrame) {
        // The landing point is kept as shares of the frame: with left at 100, a width of 800 and a
        // centre x of 300, landingX is 0.25, which PlaceAttaching turns back into 300. A frame
        // without width or height gives 0 instead of dividing by zero.
        const FRECT& b = BoardFrame->rect;
        Vector2 c = RectCentre(sphere->rect);
        float w = b.right - b.left, h = b.bottom - b.top;
        sphere->m_Motion.landingX = w != 0 ? (c.x - b.left) / w : 0;
        sphere->m_Motion.landingY = h != 0 ? (c.y - b.top) / h : 0;
    }
    // Set before ResolveMatch, because setting it afterwards would overwrite a fade that the match
    // had started.
    sphere->m_Motion.state = Attaching;
    ResolveMatch(tile);
}

void CGUISphere::DrawAll() {
    for (CGUISphere* s = s_First; s; s = s->m_NextSphere)
        if (s->m_Active) s->DrawBody();
}

void CGUISphere::DrawAllMatchOverlays() {
    for (CGUISphere* s = s_First; s; s = s->m_NextSphere)
        if (s->m_Active) s->DrawMatchOverlay();
}

void CGUISphere::DrawBody() {
    if (!BoardHooks.drawSprite) return;
    float now = Now();
    float a = now - m_Motion.creationTime;
    int c = m_Motion.colour;
    // A colour of 7 or more draws no body, but the fade and death effects below still run.
    const char* body = c < 7 ? kBodySprites[c] : nullptr;
    float attach = Tuning.Spheres.AttachingToShipPeriod;
    if (body) {
        // The test uses the state at creation, not the current one, so a sphere fired early goes
        // on with its spawn effect in flight. With a period of 0.5 and an age of 0.2, the share
        // passed is 0.4.
        if (a < attach && m_Motion.createdState != AttachingToGrid) {
            BoardHooks.drawSprite(body, -1, rect, SColor{1, 1, 1, 1}, 0, "ShipSphereSpawn.spr",
                                  std::min(a / attach, 1.0f));
        } else {
            // The phase is the fraction of the running time, so 12.75 gives 0.75. It does not
            // depend on the sphere's age, which keeps spheres on one timer in step.
            DrawSphereSprite(body, now - std::floor(now), rect, m_Tint);
        }
    }
    float boardWidth = BoardFrame ? BoardFrame->rect.right - BoardFrame->rect.left : 0;
    Vector2 centre = RectCentre(rect);
    if (m_Motion.state == MatchFade) {
        float p = std::min((now - m_Motion.matchFadeStart) / Tuning.Spheres.MatchFadePeriod, 1.0f);
        SColor colour = GetSphereColor(c);
        if (m_Motion.matchReason == MATCH_REASON_EUGENIC) {
            // Square takes half a side and no 0.5 is applied here, unlike in HalfSize: a scale of
            // 0.1 on a board 800 wide draws 160 across, not 80.
            FRECT r = Square(centre, boardWidth * Tuning.Spheres.EugenicMatchScale);
            DrawSphereSprite("veskEugenicDeath.spr", p, r, colour);
            DrawSphereSprite("veskEugenicDeathHilite.spr", p, r, SColor{1, 1, 1, 1});
        } else {
            FRECT r = Square(centre, boardWidth * Tuning.Spheres.MatchScale);
            DrawSphereSprite("Match.spr", p, r, colour);
            DrawSphereSprite("MatchHilite.spr", p, r, SColor{1, 1, 1, 0.25f});
        }
    } else if (m_Motion.state == Dying) {
        float p = std::min((now - m_Motion.deathStart) / Tuning.Spheres.DeathPeriod, 1.0f);
        DrawSphereSprite("OrphanVeskDeath.spr", p, rect, GetSphereColor(c));
    }
}

void CGUISphere::DrawMatchOverlay() {
    // A weapon still riding on the sphere suppresses the overlay.
    if (m_Motion.state != MatchFade || FirstWeaponChild(this)) return;
    float boardWidth = BoardFrame ? BoardFrame->rect.right - BoardFrame->rect.left : 0;
    float p = std::min((Now() - m_Motion.matchFadeStart) / Tuning.Spheres.MatchFadePeriod, 1.0f);
    DrawSphereSprite("MatchLUD.spr", p, Square(RectCentre(rect), boardWidth * Tuning.Spheres.MatchScale), SColor{1, 1, 1, 1});
}

void CGUISphere::DrawShape() {
    int c = m_Motion.colour;
    if (c >= 7) return;
    const STuningSpheres& t = Tuning.Spheres;
    float now = Now();
    float a = now - m_Motion.creationTime;
    // The value d is passed as the sprite's phase, while the alpha comes from m_Tint. Fading in
    // with a start of 0.3 and a period of 0.2, an age of 0.4 gives 0.5; fading out over 0.4, it is
    // 0.75 after 0.1. A fade-out begins at 1 even when the fade-in had not finished.
    float d = 0;
    if (m_Motion.state == MatchFade)
        d = std::max(0.0f, 1.0f - (now - m_Motion.matchFadeStart) / t.ShapeFadeOutPeriod);
    else if (m_Motion.state == Dying)
        d = std::max(0.0f, 1.0f - (now - m_Motion.deathStart) / t.ShapeFadeOutPeriod);
    else if (a > t.ShapeFadeInStart)
        d = std::min((a - t.ShapeFadeInStart) / t.ShapeFadeInPeriod, 1.0f);
    // An exact comparison is enough, since d starts at 0 and the fade-out is clamped to exactly 0.
    if (d == 0) return;
    DrawSphereSprite(kShapeSprites[c], d, rect, m_Tint);
}
