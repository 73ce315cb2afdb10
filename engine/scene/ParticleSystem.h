#pragma once
// Particle systems: GPU-animated clouds of particles. A definition file
// ("Particle\NAME", XML; attributes of the root element) describes a cloud by
// ranges:
//   Points (particles, 1), PointSizeMin/Max (half-size of a particle's square, 1),
//   LifespanMin/Max (seconds, 1), Seed (0), ColorMin/Max (1,1,1,1),
//   VelocityMin/Max (three numbers; required), ScaleIncMin/Max (growth, 0),
//   Sprite (a sprite definition for texture and frame, "No File Title").
// Each definition is turned once into a static vertex buffer of particles drawn
// from its ranges with its own seed; a CParticleSystem plays such a buffer at a
// position until the definition's LifespanMax has passed, the "Particle" core
// effect moving, growing and fading the particles from the elapsed time.
// Systems come from a pool of 100 made at every level load.
//
// Random numbers: buffers and systems draw from generators of their own (the
// same 15-bit sequence), never from the game's, so building a buffer at a device
// restore leaves the game's sequence as it was. Main thread only.

#include <cstdint>
#include <string>

#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"

class CXRef;
struct SVertexBuffer;

// The pool's size, and the most particles one definition may hold.
enum : int { PARTICLE_POOL_SIZE = 100, MAX_PARTICLE_POINTS = 65536 };
// One particle in the buffer: six vertices of 56 bytes (declaration 6).
enum : uint32_t { PARTICLE_VERTEX_SIZE = 56, PARTICLE_BYTES = 6 * PARTICLE_VERTEX_SIZE };

// One definition file; owned by the process-wide list (oldest first).
struct SParticleProperties {
    SParticleProperties* m_Prev = nullptr;
    SParticleProperties* m_Next = nullptr;
    std::string name;  // as requested; the lookup compares it ignoring case
    int Points = 1;    // 1..MAX_PARTICLE_POINTS
    float PointSizeMin = 1, PointSizeMax = 1;
    float LifespanMin = 1, LifespanMax = 1;
    int Seed = 0;
    SColor ColorMin{1, 1, 1, 1}, ColorMax{1, 1, 1, 1};
    Vector3 VelocityMin, VelocityMax;
    float ScaleIncMin = 0, ScaleIncMax = 0;
    CXRef* sprite = nullptr;          // weak reference to its CSpriteSequencer, or none
    SVertexBuffer* buffer = nullptr;  // "Particle Props", or none

    static SParticleProperties* s_First;
    static SParticleProperties* s_Last;
};

// The record of that name (ignoring case), or one read from "Particle\" + name.
// A file that does not load shows the path in the box "Can't Open Particle File",
// logs it as an Error and gives null.
SParticleProperties* LoadParticleProperties(const char* name);
// Changed-file handler: reads the file again into its record (none: nothing).
void ReloadParticleProperties(const char* name);
// Destroys every record (level load, shut-down).
void ReleaseAllParticleProperties();
// The record's buffer, when it has none: Points particles drawn from its ranges,
// seeded with its Seed. A buffer that cannot be made or locked leaves none.
void BuildParticleVertexBuffer(SParticleProperties* record);
// Device passes: every record's buffer built (restore) and released (delete).
void BuildAllParticleVertexBuffers();
void ReleaseParticleVertexBuffers();

class CParticleSystem : public CGameObject {
public:
    // Inactive, without parent, on the frame-move list and the render chains
    // while active; index: its place in the pool.
    explicit CParticleSystem(uint16_t poolIndex);
    ~CParticleSystem() override;
    // Goes inactive (back to the pool) once LifespanMax has passed.
    void FrameMove() override;
    uint32_t GetObjectType() override { return PARTICLE_SYSTEM; }
    // |VelocityMax| x the elapsed time (at most LifespanMax) + PointSizeMax.
    float GetBoundingRadius() override;
    // In view: onto the camera's transparent chain.
    void Render(CCamera* camera) override;
    // The draw: additive, no depth writes, technique 59 of the particle effect.
    void RenderTransparent(CCamera* camera, int value) override;

    // The first inactive pool member started at the position, or null (with
    // "NULL particle properties in CParticleSystem::Create()." or "Exceeded
    // cache for Particle Systems." logged as an Error).
    static CParticleSystem* Create(SParticleProperties* properties, const Vector3& position,
                                   const SColor& color);

    // Seconds since the start, by the system's timer.
    float Elapsed();

    SParticleProperties* properties = nullptr;
    SColor color{1, 1, 1, 1};
    Vector4 instanceDeviation;  // (d3, d2, d1, 0), each in 0.25..0.5
    float startTime = 0;
};

// The pool: 100 systems made at every level load (the previous pool dies in the
// bulk delete).
void CreateParticlePool();
// Pool members now active; the largest count seen since the pool was made is
// kept for the statistics.
int CountActiveParticleSystems();
int PeakActiveParticleSystems();
