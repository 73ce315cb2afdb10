#pragma once
// CSpriteSequencer: plays a sprite definition as a child of its owner. Its phase
// runs from 0 to 1 at the definition's speed times its own multiplier, on the
// object's timer; it wraps (loop) or rests on the last frame. The owner draws
// the definition's texture with GetFrameUV. Main thread.

#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"

class CSpriteDefinition;

class CSpriteSequencer : public CGameObject {
public:
    // Opens the definition (null when it does not open) and makes the sequencer
    // under parent with the id.
    static CSpriteSequencer* Create(uint32_t id, CGameObject* parent, const char* name, float speed,
                                    int loop);
    CSpriteSequencer(CSpriteDefinition* definition, CGameObject* parent, uint32_t id, float speed, int loop);

    ~CSpriteSequencer() override;  // drops its reference of the definition
    void FrameMove() override;
    uint32_t GetObjectType() override { return SPRITE_SEQUENCER; }
    void OnParentDeleted(CGameObject* parent) override;  // deletes itself

    // The current frame's texture rectangle, scrolled by the time since creation.
    FRECT GetFrameUV();
    // One frame's width over its height in texels; 0 without a texture.
    float GetFrameAspect();
    // Sets the phase and the frame at once (no advancing, no wrapping).
    void SetPhase(float phase);

    // With n frames: phase x n truncated toward zero while below n - 1, else n - 1.
    static int FrameForPhase(float phase, int frameCount);

    CSpriteDefinition* m_Definition = nullptr;
    float m_SpeedMultiplier = 1;
    int m_FrameIndex = 0;
    float m_Phase = 0;
    int m_Loop = 1;     // 1 wraps, 0 stops at the end
    int m_Playing = 1;  // 0 holds the phase
};
