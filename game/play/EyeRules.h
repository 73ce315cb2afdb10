#pragma once
// The eye's rules as plain functions: the sphere period by level, the gauge
// picture's phase, the trap roll, the centre's opening and closing, and the
// eye's rectangles. No window or device needed.

#include <cstdint>

#include "engine/core/CoreTypes.h"

// Trap kinds in the roll's order; TRAP_NONE when no trap opens.
enum TrapKind : int32_t { TRAP_NONE = -1, TRAP_SPIKE = 0, TRAP_ORB = 1, TRAP_TENTICLE = 2, TRAP_BEAM = 3 };

// The eye's centre.
enum EyeCentreState : int32_t { CENTRE_CLOSED = 0, CENTRE_OPENING = 1, CENTRE_CLOSING = 2 };

// Seconds between two spawn portals at a level (0 without a HUD):
// max(Board.MinSpherePeriod, Board.InitialCreateSpherePeriod - reduction x level).
float SpherePeriodForLevel(int level);

// Phase of the gauge picture so that frame 10 - gauge shows, within 0..1.
// The 10 is fixed: it does not follow Board.InitialMatches.
float GaugePhase(int32_t gauge, int frameCount);

// The trap a shot opens for a draw r of the generator (0..32767) at a level.
TrapKind ChooseTrap(int r, int level);

// Phase of the centre picture in a state, t seconds after the state began.
float CentrePhase(int32_t state, float t);

// A flash's phase, t seconds after it began; 1 ends it.
float FlashPhase(float t);

// The eye about the board's centre: 2 x Board.CenterScale x half the board's
// width across, the height from the gauge sprite's frame aspect.
FRECT EyeRect(const FRECT& board, float frameAspect);
// 1.5 times the eye about the same centre.
FRECT GaugeRect(const FRECT& eye);
// 0.85 of the eye's width, the height from the centre sprite's frame aspect.
FRECT CentreRect(const FRECT& eye, float frameAspect);
