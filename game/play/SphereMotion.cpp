/*
 * Holds the timing and path of a sphere apart from the object that shows it. AdvanceSphere derives
 * alpha and placement from stored start times, and FlySphere does the moving while the state is
 * Flying, reporting through ISphereFlight. Landing does not change the state here; that is left to
 * the flight's Land.
 */
#include "game/play/SphereMotion.h"

#include <algorithm>
#include <cmath>

#include "game/play/Tuning.h"

SColor GetSphereColor(int colour) {
    const STuningColors& c = Tuning.Colors;
    switch (colour) {
        case 0: return c.Red;
        case 1: return c.Pink;
        case 2: return c.Orange;
        case 3: return c.Green;
        case 4: return c.Brown;
        case 5: return c.Blue;
        case 6: return c.Purple;
        default: return SColor{1, 1, 1, 1};
    }
}

float SphereAttachShare(const SSphereMotion& sphere, float now) {
    float period = Tuning.Spheres.AttachPeriod;
    // Capping the elapsed time at the period stops the slide at the tile: with a period of 0.2 s,
    // 0.05 s gives 0.25 and 0.3 s gives 1.
    return std::min(now - sphere.landingTime, period) / period;
}

SSphereFrame AdvanceSphere(SSphereMotion& s, float now) {
    SSphereFrame f;
    // Both states that fade a sphere in measure from its creation, so entering one of them later
    // needs a fresh creationTime to start from alpha 0.
    float age = now - s.creationTime;
    switch (s.state) {
        case AttachingToShip:
            f.placement = SpherePlacement::OnShip;
            f.setAlpha = true;
            f.alpha = std::min(age / Tuning.Spheres.AttachingToShipPeriod, 1.0f);
            // This frame still answers alpha 1, so the tint is fully opaque before OnShip stops
            // setting it.
            if (f.alpha >= 1.0f) s.state = OnShip;
            break;
        case OnShip:
            f.placement = SpherePlacement::OnShip;
            break;
        case Flying:
            f.placement = SpherePlacement::Flight;
            break;
        case AttachingToGrid:
            f.placement = SpherePlacement::OnTile;
            f.setAlpha = true;
            f.alpha = std::min(age / Tuning.Spheres.AttachingToGridPeriod, 1.0f);
            if (f.alpha >= 1.0f) s.state = OnGrid;
            break;
        case Attaching:
            f.placement = SpherePlacement::Attaching;
            if (SphereAttachShare(s, now) >= 1.0f) s.state = OnGrid;
            break;
        case OnGrid:
            f.placement = SpherePlacement::OnTile;
            break;
        case MatchFade:
            // Uses the sliding placement, so a sphere matched before its slide ends need not jump
            // to the tile.
            f.placement = SpherePlacement::Attaching;
            f.setAlpha = true;
            f.alpha = std::max(0.0f, 1.0f - (now - s.matchFadeStart) / Tuning.Spheres.MatchFadePeriod);
            // Stays true on later calls, since the state does not change, until the owner deletes
            // the sphere.
            f.remove = f.alpha <= 0.0f;
            break;
        case Dying:
            f.placement = SpherePlacement::OnTile;
            f.setAlpha = true;
            f.alpha = std::max(0.0f, 1.0f - (now - s.deathStart) / Tuning.Spheres.DeathPeriod);
            f.remove = f.alpha <= 0.0f;
            break;
        default:
            break;
    }
    return f;
}

bool StartSphereMatchFade(SSphereMotion& s, MatchReason reason, float now) {
    bool changed = s.state != MatchFade;
    // A second match during the fade must not restart it. Any other state, Dying included, begins
    // a new fade.
    if (changed) {
        s.state = MatchFade;
        s.matchFadeStart = now;
    }
    s.matchReason = reason;
    return changed;
}

bool StartSphereDying(SSphereMotion& s, float now) {
    if (s.state == Dying) return false;
    s.state = Dying;
    s.deathStart = now;
    return true;
}

SFlightSteps FlightSubSteps(float dt) {
    // Float arithmetic throughout, so a frame of 0.1 s makes exactly five steps.
    float s = Tuning.Spheres.Velocity * dt;
    SFlightSteps steps;
    // The cast drops the fraction: s = 0.19 gives 2 steps of 0.075, while s = 0.03 gives one step
    // of 0.03.
    steps.count = static_cast<int>(std::max(s / SPHERE_FLIGHT_MAX_STEP, 1.0f));
    steps.step = std::min(s, SPHERE_FLIGHT_MAX_STEP);
    return steps;
}

Vector2 FlightPoint(float progress, float angle, Vector2 boardCentre, float boardWidth) {
    float radius = boardWidth * Tuning.Board.SpherePlacementRadius * (1.0f - progress);
    return {boardCentre.x + radius * std::cos(angle), boardCentre.y + radius * std::sin(angle)};
}

bool FlySphere(SSphereMotion& sphere, float dt, Vector2 boardCentre, float boardWidth, const FRECT& eye,
               const IBoardHost& board, ISphereFlight& flight) {
    SFlightSteps steps = FlightSubSteps(dt);
    for (int i = 0; i < steps.count; ++i) {
        sphere.progress = std::min(sphere.progress + steps.step, 1.0f);
        Vector2 point = FlightPoint(sphere.progress, sphere.angle, boardCentre, boardWidth);
        int tile = FindNearestTile(board, point);
        // With no nearest tile the point is skipped, but the progress made is kept.
        if (tile < 0) continue;
        const SSphereFacts* resting = board.TileSphere(tile);
        // The eye counts only once the point has left the tiles, so a tile overlapping the eye's
        // rectangle does not end the flight early.
        if (!IsPointOnBoard(board, point) && PointInFRect(point, eye)) {
            // Landing comes before MoveTo, so the sphere is still at the last free point when Land
            // runs, although progress already includes this sub-step.
            flight.Land();
            return true;
        }
        // Spheres that are fading or dying do not stop the flight. The null test must come first,
        // as RestingSphereRect needs a sphere on the tile.
        if (resting && resting->state != MatchFade && resting->state != Dying &&
            PointInFRect(point, flight.RestingSphereRect(tile))) {
            flight.Land();
            return true;
        }
        flight.MoveTo(point);
    }
    return false;
}
