/*
 * Keeps one shared player per sprite file name and answers the board's sprite queries and draws
 * from them. CreateBoardSprites builds a group's players and stores each in its table row. The
 * installed hooks look the row up by name on every call, so players can be rebuilt without
 * installing the hooks again. A player's phase is common to all pieces that draw it, which is why
 * a piece passes its phase along with each draw.
 */
#include "game/play/BoardSprites.h"

#include <cstring>

#include "engine/core/Effect.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/XRef.h"
#include "game/play/BoardHooks.h"

namespace {

// One row per shared player. The reference is empty until the group is created and again once the
// player is deleted, so it has to be resolved at each use.
struct SBoardSprite {
    const char* name;
    BoardSpriteGroup group;
    int loop;  // loops and plays on its own
    CXRef* ref;
};

// A row's position becomes its player's id, so inserting or reordering rows changes the ids of
// those after it. A name must match the one the pieces pass exactly, including case.
SBoardSprite g_sprites[] = {
    {"EmptyHexNode.spr", BOARD_SPRITES_TILES, 0, nullptr},
    {"DangerZonePulse.spr", BOARD_SPRITES_TILES, 0, nullptr},
    {"Match.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"MatchLUD.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"OrphanVeskDeath.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"ShipSphereSpawn.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"MatchHilite.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"veskEugenicDeath.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"veskEugenicDeathHilite.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"VeskRed.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"VeskPink.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"VeskOrange.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"VeskGreen.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"VeskBrown.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"VeskBlue.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"VeskPurple.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"VeskShapeRed.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"VeskShapePink.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"VeskShapeOrange.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"VeskShapeGreen.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"VeskShapeBrown.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"VeskShapeBlue.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"VeskShapePurple.spr", BOARD_SPRITES_SPHERES, 0, nullptr},
    {"RageGaugeMatch.spr", BOARD_SPRITES_EYE, 0, nullptr},
    {"RageGauge.spr", BOARD_SPRITES_EYE, 1, nullptr},
    {"CenterOpen.spr", BOARD_SPRITES_EYE, 0, nullptr},
    {"RageGaugeLevelMax.spr", BOARD_SPRITES_EYE, 0, nullptr},
    {"TrapTriggerLUD.spr", BOARD_SPRITES_EYE, 0, nullptr},
    {"veskSpawn.spr", BOARD_SPRITES_PORTAL, 0, nullptr},
};

// An unknown name and a player not yet created both answer null. The cast holds because
// CreateBoardSprites stores nothing but sequencers in these references.
CSpriteSequencer* Find(const char* name) {
    if (!name) return nullptr;
    for (SBoardSprite& s : g_sprites)
        if (std::strcmp(s.name, name) == 0) return static_cast<CSpriteSequencer*>(XRefTarget(s.ref));
    return nullptr;
}

IGfxTexture* TextureOf(CSpriteSequencer* s) {
    CSpriteDefinition* d = s ? s->m_Definition : nullptr;
    return d && d->m_Texture ? d->m_Texture->m_Texture : nullptr;
}

bool Exists(const char* name) { return Find(name) != nullptr; }

// Measures the whole texture, while FrameAspect asks for a single frame: a 512 by 256 texture
// gives 2 however many frames it holds. The height test keeps the division from zero.
float TextureAspect(const char* name) {
    CSpriteSequencer* s = Find(name);
    CTextureContainer* t = s && s->m_Definition ? s->m_Definition->m_Texture : nullptr;
    return t && t->m_Height > 0 ? float(t->m_Width) / float(t->m_Height) : 0.0f;
}

float FrameAspect(const char* name) {
    CSpriteSequencer* s = Find(name);
    return s ? s->GetFrameAspect() : 0.0f;
}

int FrameCount(const char* name) {
    CSpriteSequencer* s = Find(name);
    return s && s->m_Definition ? s->m_Definition->m_FrameCount : 0;
}

void Draw(const char* name, float phase, const FRECT& rect, const SColor& tint, float angle, const char* mask,
          float maskPhase) {
    CSpriteSequencer* s = Find(name);
    if (!s) return;
    // The phase stays on the shared player after the draw, so a later call with a negative phase
    // shows whatever frame the player was left at or has played on to.
    if (phase >= 0) s->SetPhase(phase);
    if (mask) {
        CSpriteSequencer* m = Find(mask);
        // A missing mask suppresses the draw altogether, so the sprite never appears unmasked.
        if (!m) return;
        m->SetPhase(maskPhase);
        DrawMaskedQuad(rect, s->GetFrameUV(), TextureOf(s), TextureOf(m), m->GetFrameUV(), tint);
    } else {
        DrawSequencer(s, rect, tint, angle);
    }
}

}  // namespace

void DrawSequencer(CSpriteSequencer* s, const FRECT& rect, const SColor& tint, float angle) {
    if (!s) return;
    // An angle of exactly 0 takes the plain quad; both paths use the same technique, so the fade
    // applies either way.
    if (angle != 0)
        DrawRotatedQuad(rect, angle, s->GetFrameUV(), TextureOf(s), tint, TECHNIQUE_DEFAULT_WITH_FADE);
    else
        DrawQuad(rect, s->GetFrameUV(), TextureOf(s), tint, TECHNIQUE_DEFAULT_WITH_FADE);
}

void CreateBoardSprites(BoardSpriteGroup group) {
    for (SBoardSprite& s : g_sprites) {
        if (s.group != group) continue;
        CGameObject* old = XRefTarget(s.ref);
        // A player that has been given a parent is kept, and its row still refers to it.
        if (old && old->m_Parent) continue;
        delete old;  // its reference goes with it and clears the slot
        // Its row in the table is its id, so no two board sprites share one.
        const uint32_t id = static_cast<uint32_t>(&s - g_sprites);
        CSpriteSequencer* seq = CSpriteSequencer::Create(id, nullptr, s.name, 1.0f, s.loop);
        // The old player is already gone by now, so a failed creation leaves the row empty:
        // queries answer 0 or false and draws do nothing.
        if (!seq) continue;
        // Only looping players advance by themselves; the others hold the phase they are given.
        seq->m_Playing = s.loop;
        SetXRef(&s.ref, seq);
    }
}

void InstallBoardSpriteHooks() {
    BoardHooks.spriteExists = Exists;
    BoardHooks.spriteTextureAspect = TextureAspect;
    BoardHooks.spriteFrameAspect = FrameAspect;
    BoardHooks.spriteFrameCount = FrameCount;
    BoardHooks.drawSprite = Draw;
}

void CreateTileSprites() { CreateBoardSprites(BOARD_SPRITES_TILES); }
