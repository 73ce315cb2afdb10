/*
 * Keeps one ramp per fade behind a weak reference and samples both into plain floats once a frame.
 * A ramp can vanish between frames, so it is looked up again at each use and rebuilt when missing.
 */
#include "engine/scene/ScreenFade.h"

#include "engine/core/Effect.h"
#include "engine/core/Ramp.h"
#include "engine/core/Timer.h"
#include "engine/core/XRef.h"

float FrameColorFade = 1;
float FrameSepia = 0;

namespace {

CRamp* MakeFadeRamp(CXRef** slot, float value) {
    auto* ramp = new CRampTarget(0, nullptr);
    ramp->m_Timer = FindTimer(MASTER_TIMER);
    ramp->Setup(0, 1, 1, value);
    SetXRef(slot, ramp);
    return ramp;
}

CRamp* FadeRamp(CXRef* ref) {
    return static_cast<CRamp*>(XRefTarget(ref));
}

}  // namespace

void CreateFadeRamp() {
    MakeFadeRamp(&ScreenFade, 1);
}

void CreateSecondFadeRamp() {
    MakeFadeRamp(&SepiaFade, 0);
}

void SetFade(float target, float rate) {
    CRamp* ramp = FadeRamp(ScreenFade);
    // The new ramp already stands at 1, so SetFade(1, 1) without a ramp shows no movement.
    if (!ramp) ramp = MakeFadeRamp(&ScreenFade, 1);
    ramp->SetTarget(target, 0);
    ramp->m_Rate = rate;
}

void UpdateScreenFades() {
    if (CRamp* ramp = FadeRamp(ScreenFade))
        FrameColorFade = ramp->GetValue();
    else
        CreateFadeRamp();
    if (CRamp* ramp = FadeRamp(SepiaFade))
        FrameSepia = ramp->GetValue();
    else
        CreateSecondFadeRamp();
}
