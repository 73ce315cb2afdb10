#pragma once
// A sphere's state machine and flight as plain data: the timed states, the
// flight path toward the board's centre in sub-steps, and where a sphere sits.
// The sphere object keeps one SSphereMotion and applies what these functions
// answer; times are GUI-timer seconds passed in. No window or device needed.

#include <cstdint>

#include "engine/core/CoreTypes.h"
#include "game/play/BoardRules.h"

// Longest flight sub-step, as a share of the path from the ship to the centre.
constexpr float SPHERE_FLIGHT_MAX_STEP = 0.075f;

// The facts the board rules read (state, colour, shot number) and the rest of
// the sphere's motion.
struct SSphereMotion : SSphereFacts {
    SSphereMotion() { state = AttachingToShip; }
    int32_t createdState = AttachingToShip;
    int32_t matchReason = MATCH_REASON_MATCH;
    float angle = 0;     // flight angle, radians
    float progress = 0;  // flight progress 0..1
    float creationTime = 0;
    float matchFadeStart = 0;
    float deathStart = 0;
    float landingX = 0, landingY = 0;  // landing point as fractions of the board frame
    float landingTime = 0;
};

// The colour of a sphere colour index: Colors.Red .. Colors.Purple for 0..6,
// white for any other index.
SColor GetSphereColor(int colour);

// Where the sphere object puts itself this frame.
enum class SpherePlacement { None, OnShip, OnTile, Attaching, Flight };

struct SSphereFrame {
    SpherePlacement placement = SpherePlacement::None;
    bool setAlpha = false;  // tint alpha changes to `alpha`
    float alpha = 1;
    bool remove = false;  // the sphere asks for its deletion
};

// The per-frame step of every state but the flight's movement; changes the
// state where a timed state ends.
SSphereFrame AdvanceSphere(SSphereMotion& sphere, float now);

// Match fade and dying: answer whether the state changed (a sphere already in
// that state keeps its start time). A match fade always takes the new reason.
bool StartSphereMatchFade(SSphereMotion& sphere, MatchReason reason, float now);
bool StartSphereDying(SSphereMotion& sphere, float now);

// Share of the slide from the landing point onto the tile, 0..1.
float SphereAttachShare(const SSphereMotion& sphere, float now);

// Flight sub-steps for a frame step: n = max(s / 0.075, 1) whole steps of
// min(s, 0.075), s = Spheres.Velocity x dt.
struct SFlightSteps {
    int count = 1;
    float step = 0;
};
SFlightSteps FlightSubSteps(float dt);
// Point of the path at a progress: from the placement radius to the centre.
Vector2 FlightPoint(float progress, float angle, Vector2 boardCentre, float boardWidth);

// What a flying sphere does to the board as it moves.
class ISphereFlight {
public:
    virtual ~ISphereFlight() = default;
    // The rectangle of the sphere resting on a tile (the tile has one).
    virtual FRECT RestingSphereRect(int tile) const = 0;
    virtual void MoveTo(Vector2 point) = 0;
    virtual void Land() = 0;
};

// One frame of flight: advances `sphere.progress` sub-step by sub-step, moves
// the sphere, and lands it (then stops) when its point meets a resting sphere
// or enters the eye off the tiles. Answers whether it asked to land.
bool FlySphere(SSphereMotion& sphere, float dt, Vector2 boardCentre, float boardWidth, const FRECT& eye,
               const IBoardHost& board, ISphereFlight& flight);
