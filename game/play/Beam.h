#pragma once
// CGUIBeam: the beam trap's attack, a ray that grows out of the board's centre
// to the rim, sweeps, narrows and vanishes. Fifteen collision objects along it
// kill the ship and end orbs and spikes. At full length it leaves burn marks
// (CGUIBeamMark) where its end sweeps. Pools of 10 beams and 100 marks; all
// marks share one sprite. Main thread.

#include "engine/gui/GUIBase.h"
#include "game/play/ObjectPool.h"

enum BeamState : int32_t {
    BEAM_WAITING_TO_FIRE = 0,
    BEAM_EXTENDING = 1,
    BEAM_WAITING_TO_ROTATE = 2,
    BEAM_ROTATING = 3,
    BEAM_WAITING_TO_RETRACT = 4,
    BEAM_RETRACTING = 5,
};

constexpr int BEAM_COLLISION_OBJECTS = 15;

class CGUIBeam : public CGUIBase {
public:
    CGUIBeam();
    ~CGUIBeam() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_BEAM; }
    void OnParentDeleted(CGameObject* parent) override;
    void HitTest() override {}

    void Start(float angle, float speedFactor);
    static void Draw(CGUIBeam* beam);
    static void DrawAll();

    int32_t State = BEAM_WAITING_TO_FIRE;
    float Angle = 0;
    float Radius = 0;  // length in board widths
    float SpeedFactor = 1;
    float StateTime = 0;
    float MarkTime = 0;
    float CueAlpha = 0;
    float WidthFactor = 0;
    FRECT CueRect, EndRect, TipRect;
};

class CGUIBeamMark : public CGUIBase {
public:
    CGUIBeamMark();
    ~CGUIBeamMark() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_BEAM_MARK; }
    void OnParentDeleted(CGameObject* parent) override;
    void HitTest() override {}

    void Start(float angle);

    float Angle = 0;
    float BirthTime = 0;
};

extern CObjectPool<CGUIBeam, 10> BeamPool;
extern CObjectPool<CGUIBeamMark, 100> BeamMarkPool;
void FillBeamCache();
void FillBeamMarkCache();
// The shared "BeamContact.spr" player (no parent); nothing while it exists.
void CreateBeamContactSprite();
// Null after "Exceeded cache for CGUIBeams." / "... CGUIBeamMarks.".
CGUIBeam* AcquireBeam(float angle, float speedFactor);
CGUIBeamMark* SpawnBeamMark(float angle);
void DrawBeamMark(CGUIBeamMark* mark);
void DrawBeamMarks();
int CountBeams();
int CountBeamMarks();
