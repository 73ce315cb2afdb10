#pragma once
// CGUIReticle: the sight in front of the ship. Every 0.05 s it looks along the
// ship's line of fire for the first resting sphere and slides there on its aim
// ramp (at most three quarters of the way to the centre); the colour of that
// sphere is what the Xenomorph weapon copies. Child of the ship; one instance,
// `Reticle`. Main thread.

#include <cstdint>

#include "engine/gui/GUIBase.h"

class CGUIReticle : public CGUIBase {
public:
    // Makes the reticle under the ship unless one exists.
    static void Create(CGUIBase* ship);
    ~CGUIReticle() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_RETICLE; }
    void HitTest() override {}

    float LastScanTime = 0;
    float ReticleSpin = 0;  // radians
    FRECT TargetRect{};
    int32_t TargetColour = -1;  // colour index of the sphere aimed at; -1 none yet

private:
    explicit CGUIReticle(CGUIBase* ship);
};

extern CGUIReticle* Reticle;

// Children by id: the aim ramp and the three sprite players.
enum : uint32_t {
    RETICLE_AIM_RAMP = 0,
    RETICLE_SPRITE_BOTTOM = 1,  // "Reticle.spr"
    RETICLE_SPRITE_TARGET = 2,  // "ReticleTarget.spr"
    RETICLE_SPRITE_FIRE = 3,    // "ReticleFire.spr", never drawn
};

// The game's draw pass, while the reticle is active.
void DrawReticle();
