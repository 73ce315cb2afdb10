/*
 * Computes the eye's timings, trap choice and rectangles from the arguments and the Tuning values,
 * keeping no state between calls. The rectangles build on each other: EyeRect comes from the
 * board, and GaugeRect and CentreRect take the eye's rectangle, so it must be computed first.
 */
#include "game/play/EyeRules.h"

#include <algorithm>

#include "game/play/BoardGrid.h"
#include "game/play/Tuning.h"

float SpherePeriodForLevel(int level) {
    const STuningBoard& b = Tuning.Board;
    return std::max(b.MinSpherePeriod,
                    b.InitialCreateSpherePeriod - b.LevelUpSpherePeriodReduction * static_cast<float>(level));
}

float GaugePhase(int32_t gauge, int frameCount) {
    if (frameCount <= 0) return 0;
    float n = static_cast<float>(frameCount);
    // The half frame aims at the middle of the frame, away from its edges. With 10 frames and
    // gauge 7 this is 0.3 + 0.05 = 0.35, inside frame 3.
    float phase = static_cast<float>(10 - gauge) / n + 0.5f / n;
    return std::clamp(phase, 0.0f, 1.0f);
}

// Lays the four probabilities end to end and finds the span that holds x. With spike 0.2 and orb
// 0.1, r = 125 gives x = 0.25: the spike fails, then 0.1 > 0.05 picks the orb. Changing the order
// of the tests changes which draws give which trap.
TrapKind ChooseTrap(int r, int level) {
    float x = static_cast<float>(r % 100) * 0.01f;
    float l = static_cast<float>(level);
    const STuningTraps& t = Tuning.Traps;
    float spike = std::min(t.SpikeMaxProbability, t.SpikeBaseProbability * l);
    float orb = std::min(t.OrbMaxProbability, t.OrbBaseProbability * l);
    float tenticle = std::min(t.TenticleMaxProbability, t.TenticleBaseProbability * l);
    float beam = std::min(t.BeamMaxProbability, t.BeamBaseProbability * l);
    if (spike > x) return TRAP_SPIKE;
    if (orb > x - spike) return TRAP_ORB;
    if (tenticle > x - spike - orb) return TRAP_TENTICLE;
    if (beam > x - spike - orb - tenticle) return TRAP_BEAM;
    return TRAP_NONE;
}

float CentrePhase(int32_t state, float t) {
    float e = std::min(t, 1.0f);
    if (state == CENTRE_OPENING) return e;
    if (state == CENTRE_CLOSING) return 1.0f - e;
    return 0;
}

float FlashPhase(float t) { return std::min(t, 1.0f); }

FRECT EyeRect(const FRECT& board, float frameAspect) {
    float hw = (board.right - board.left) * Tuning.Board.CenterScale * 0.5f;
    float hh = hw / SafeAspect(frameAspect);
    Vector2 c = RectCentre(board);
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

FRECT GaugeRect(const FRECT& eye) {
    Vector2 c = RectCentre(eye);
    float hw = 0.75f * (eye.right - eye.left), hh = 0.75f * (eye.bottom - eye.top);
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

FRECT CentreRect(const FRECT& eye, float frameAspect) {
    float w = 0.85f * (eye.right - eye.left);
    float h = w / SafeAspect(frameAspect);
    Vector2 c = RectCentre(eye);
    return {c.x - w * 0.5f, c.y - h * 0.5f, c.x + w * 0.5f, c.y + h * 0.5f};
}
