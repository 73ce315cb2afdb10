/*
 * Gives the play objects short, null-tolerant access to their timer, the board frame and their own
 * children. The child helpers look the child up by id and class on every call and keep no pointer,
 * so a missing child turns the call into a no-op or a neutral answer.
 */
#include "game/play/BoardSpace.h"

#include <cmath>

#include "engine/core/CollisionObject.h"
#include "engine/core/Effect.h"
#include "engine/core/GameObject.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIBase.h"
#include "game/play/BoardGrid.h"
#include "game/play/BoardHooks.h"

float GuiNow(const CGameObject* object) { return object && object->m_Timer ? object->m_Timer->GetRunningTime() : 0; }
float GuiDelta(const CGameObject* object) { return object && object->m_Timer ? object->m_Timer->GetFrameDelta() : 0; }

// The result is cleared first, so a caller that ignores a false answer works with zeros and not
// with stale measures.
bool GetBoardSpace(SBoardSpace* space) {
    *space = SBoardSpace{};
    if (!BoardFrame) return false;
    const FRECT& r = BoardFrame->GetRect();
    space->width = r.right - r.left;
    space->height = r.bottom - r.top;
    space->centre = Vector2{(r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f};
    return true;
}

// Screen y grows downward: from (100, 100), an angle of pi / 2 and a distance of 50 give (100,
// 150).
Vector2 PointAtAngle(Vector2 centre, float angle, float distance) {
    return Vector2{centre.x + std::cos(angle) * distance, centre.y + std::sin(angle) * distance};
}

FRECT RectAbout(Vector2 c, float hw, float hh) { return FRECT{c.x - hw, c.y - hh, c.x + hw, c.y + hh}; }

void PlaceCollision(CGameObject* owner, uint32_t id, Vector2 centre, float hw, float hh) {
    // The cast is unchecked; it relies on the class passed to FindChild matching the type cast to.
    auto* c = static_cast<CCollisionObject*>(CGameObject::FindChild(owner, id, COLLISION_OBJECT));
    if (c) c->m_Rect = RectAbout(centre, hw, hh);
}

void SetCollisionActive(CGameObject* owner, uint32_t id, bool active) {
    auto* c = static_cast<CCollisionObject*>(CGameObject::FindChild(owner, id, COLLISION_OBJECT));
    // SetActive is called only on a real change, so this can be run every frame with the same
    // value.
    if (c && (c->m_Active != 0) != active) c->SetActive(active);
}

CSpriteSequencer* ChildSprite(CGameObject* owner, uint32_t id) {
    return static_cast<CSpriteSequencer*>(CGameObject::FindChild(owner, id, SPRITE_SEQUENCER));
}

float SpriteAspect(CSpriteSequencer* sprite) { return SafeAspect(sprite ? sprite->GetFrameAspect() : 0); }

void SetSpritePhase(CSpriteSequencer* sprite, float phase) {
    if (sprite) sprite->SetPhase(phase);
}

void DrawSprite(CSpriteSequencer* sprite, const FRECT& rect, float angle, const SColor& color, int technique) {
    if (!sprite) return;
    // A sprite without a definition still reaches the draw call, with a null texture.
    CTextureContainer* texture = sprite->m_Definition ? sprite->m_Definition->m_Texture : nullptr;
    DrawRotatedQuad(rect, angle, sprite->GetFrameUV(), texture, color, technique);
}

void PlayChildSound(CGameObject* owner, uint32_t id, bool loop) {
    auto* s = static_cast<CSoundBuffer*>(CGameObject::FindChild(owner, id, SOUND_BUFFER));
    if (s) s->Play(1.0f, 0.0f, loop);
}
