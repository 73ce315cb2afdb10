#pragma once
// Small helpers of the traps, projectiles and pooled effects: the GUI clock of
// an object, the board frame's measures, rectangles about a point, and the
// drawing of an object's own sprite children. Main thread.

#include "engine/core/CoreTypes.h"

class CGameObject;
class CSpriteSequencer;

// The object's timer: running time and this frame's step (0 without a timer).
float GuiNow(const CGameObject* object);
float GuiDelta(const CGameObject* object);

// The board frame's width, height and centre; false (all zero) without a frame.
struct SBoardSpace {
    float width = 0, height = 0;
    Vector2 centre;
};
bool GetBoardSpace(SBoardSpace* space);

// The point `distance` pixels from `centre` along the screen angle (radians;
// 0 points right, growing angles turn toward the screen's bottom).
Vector2 PointAtAngle(Vector2 centre, float angle, float distance);
FRECT RectAbout(Vector2 centre, float halfWidth, float halfHeight);
// Sets a collision object's rectangle: centred, with the half-extents.
void PlaceCollision(CGameObject* owner, uint32_t id, Vector2 centre, float halfWidth, float halfHeight);
void SetCollisionActive(CGameObject* owner, uint32_t id, bool active);

// The object's sprite child with the id (null if none).
CSpriteSequencer* ChildSprite(CGameObject* owner, uint32_t id);
// A sprite's frame aspect that is safe to divide by (a missing texture: 1).
float SpriteAspect(CSpriteSequencer* sprite);
// Sets the phase unless null.
void SetSpritePhase(CSpriteSequencer* sprite, float phase);
// Draws the sprite's current frame over the rectangle, rotated by `angle` about
// its centre, with the technique (null sprite: nothing).
void DrawSprite(CSpriteSequencer* sprite, const FRECT& rect, float angle, const SColor& color, int technique);
// Plays an object's sound child once (or looping) at full volume.
void PlayChildSound(CGameObject* owner, uint32_t id, bool loop = false);
