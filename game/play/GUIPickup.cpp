/*
 * A drop is rolled when a match lands, and a hit takes a free pooled object and starts it at that
 * tile. Start keeps the origin as fractions of the board frame with a unit direction, and
 * FrameMove works out the place afresh from these and the elapsed time, so no error builds up.
 * Touching the ship or a beam, or leaving the screen, makes the object inactive and so free again.
 * The pickups share one sequencer per kind, which DrawPickup sets to the right phase just before
 * each draw.
 */
#include "game/play/GUIPickup.h"

#include <cmath>

#include "engine/core/CollisionObject.h"
#include "engine/core/Device.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/Timer.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardSprites.h"
#include "game/play/ObjectPool.h"
#include "game/play/Tuning.h"
#include "platform/Random.h"

namespace {

CObjectPool<CGUIPickup, 10> g_pool("CGUIPickups");

const char* const kSounds[3] = {"PickupXenomorph.wav", "PickupCatalytic.wav", "PickupEugenic.wav"};
const char* const kSprites[3] = {"PickupXenomorph.spr", "PickupCatalytic.spr", "PickupEugenic.spr"};
CXRef* g_sprites[3];

// A draw of 0 gives -1, 16384 gives 0 and 32767 gives just under 1.
float Draw11() { return float(Rand()) * (1.0f / 32768.0f) * 2 - 1; }

}  // namespace

// The shares lie end to end from 0, each growing with the match size up to its cap. With shares
// 0.1, 0.05 and 0.05, a draw of 0.12 is past the first by 0.02, which is under 0.05, so it is
// Catalytic; 0.5 is past all three and drops nothing.
int PickupForDraw(float x, unsigned size) {
    const STuningPickups& t = Tuning.Pickups;
    float n = float(size);
    float pX = std::min(t.XenomorphMaxProbability, n * t.XenomorphBaseProbability);
    if (x < pX) return PICKUP_XENOMORPH;
    float pC = std::min(t.CatalyticMaxProbability, n * t.CatalyticBaseProbability);
    if (pC > x - pX) return PICKUP_CATALYTIC;
    float pE = std::min(t.EugenicMaxProbability, n * t.EugenicBaseProbability);
    if (pE > x - pX - pC) return PICKUP_EUGENIC;
    return PICKUP_NONE;
}

Vector2 PickupDirection(float dy, float dx) {
    float len = std::sqrt(dx * dx + dy * dy);
    // Mended: both draws can come out 0 (a draw of 16384 each), which would
    // normalise to NaN; such a pickup drifts straight down instead.
    if (!(len > 0)) return {0, 1};
    return {dx / len, dy / len};
}

void InstallPickupHooks() { BoardHooks.rollPickupDrop = RollPickupDrop; }

CGUIPickup::CGUIPickup() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    for (uint32_t k = 0; k < 3; ++k) CSoundBuffer::Create(SOUND_UNLIMITED, kSounds[k], this, k);
    new CCollisionObject(this, 0);
    SetActive(false);
}

CGUIPickup::~CGUIPickup() { g_pool.Forget(this); }

float CGUIPickup::Now() const { return m_Timer ? m_Timer->GetRunningTime() : 0; }

void CGUIPickup::Start(int kind, Vector2 point) {
    Kind = kind;
    StartTime = Now();
    if (BoardFrame) {
        const FRECT& b = BoardFrame->rect;
        float w = b.right - b.left, h = b.bottom - b.top;
        // Fractions keep the origin in place on the board when the frame is resized: x 300 on a
        // board from 100 to 900 is 0.25. An empty frame gives 0 instead of a division by zero.
        StartX = w != 0 ? (point.x - b.left) / w : 0;
        StartY = h != 0 ? (point.y - b.top) / h : 0;
        // Two statements fix the order of the draws; as call arguments their order would be up to
        // the compiler.
        float dy = Draw11();
        float dx = Draw11();
        Vector2 d = PickupDirection(dy, dx);
        DirectionX = d.x;
        DirectionY = d.y;
    }
    SetActive(true);
}

void CGUIPickup::FrameMove() {
    if (!BoardFrame) return;
    const FRECT& b = BoardFrame->rect;
    float w = b.right - b.left, h = b.bottom - b.top;
    // Velocity is in board widths per second, and both axes use the width so that the speed is the
    // same in every direction. Width 800, velocity 0.1 and 2 seconds give 160 pixels.
    float t = w * (Now() - StartTime) * Tuning.Pickups.Velocity;
    Vector2 c{b.left + StartX * w + DirectionX * t, b.top + StartY * h + DirectionY * t};
    float half = w * Tuning.Pickups.Scale / 2;
    SetRect({c.x - half, c.y - half, c.x + half, c.y + half});
    float bw = float(BackBufferDesc.Width), bh = float(BackBufferDesc.Height);
    if (rect.right < 0 || rect.left > bw || rect.bottom < 0 || rect.top > bh) {
        SetActive(false);
        return;
    }
    auto* col = static_cast<CCollisionObject*>(FindChild(this, 0, COLLISION_OBJECT));
    if (col) {
        float rx = Tuning.Pickups.CollisionRadius * (rect.right - rect.left);
        float ry = Tuning.Pickups.CollisionRadius * (rect.bottom - rect.top);
        col->m_Rect = {c.x - rx, c.y - ry, c.x + rx, c.y + ry};
    }
}

void CGUIPickup::OnCollision(const SCollisionInfo* info) {
    // The first hit that ends the pickup makes it inactive, so a second report cannot collect it
    // again.
    if (!info || !info->other || !m_Active) return;
    uint32_t type = info->other->GetObjectType();
    if (type == GUI_SHIP) {
        if (BoardHooks.collectPickup) BoardHooks.collectPickup(info->other, Kind);
        if (auto* s = static_cast<CSoundBuffer*>(FindChild(this, uint32_t(Kind), SOUND_BUFFER)))
            s->Play(1.0f, 0.0f, false);
        SetActive(false);
    } else if (type == GUI_BEAM) {
        SetActive(false);
    }
}

void FillPickupCache() { g_pool.Fill(); }

void LoadPickupSprites() {
    for (int k = 0; k < 3; ++k) {
        CGameObject* old = XRefTarget(g_sprites[k]);
        if (old && old->m_Parent) continue;
        delete old;  // its reference goes with it and clears the slot
        CSpriteSequencer* s = CSpriteSequencer::Create(uint32_t(k), nullptr, kSprites[k], 1.0f, 0);
        if (!s) continue;
        // The clock must not move the phase, since DrawPickup sets it from each pickup's age.
        s->m_Playing = 0;
        SetXRef(&g_sprites[k], s);
    }
}

void RollPickupDrop(Vector2 point, int size) {
    // Only 100 values can come up, so a share of 0.025 wins on 0, 0.01 and 0.02: three times in a
    // hundred.
    float x = float(Rand() % 100) * 0.01f;
    int kind = PickupForDraw(x, unsigned(size));
    if (kind != PICKUP_NONE) SpawnPickup(point, kind);
}

void SpawnPickup(Vector2 point, int kind) {
    if (CGUIPickup* p = g_pool.Acquire()) {
        p->Start(kind, point);
        g_pool.CountActive();
    }
}

void HideAllPickups() { g_pool.HideAll(); }
int CountPickups() { return g_pool.CountActive(); }

void DrawPickup(CGUIPickup* p) {
    if (!p || p->Kind < 0 || p->Kind > 2) return;
    auto* s = static_cast<CSpriteSequencer*>(XRefTarget(g_sprites[p->Kind]));
    if (!s) return;
    float a = p->Now() - p->StartTime;
    // The animation repeats each second: an age of 2.3 gives phase 0.3.
    s->SetPhase(a - std::floor(a));
    DrawSequencer(s, p->rect, SColor{1, 1, 1, 1}, 0);
}

void DrawPickups() { g_pool.ForEachActive([](CGUIPickup* p) { DrawPickup(p); }); }
