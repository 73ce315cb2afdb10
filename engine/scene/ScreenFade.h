#pragma once
// The screen fades: two value ramps without a parent, bound to the master timer
// (so they move while the game is paused and stand still while a level loads),
// held through the weak references ScreenFade and SepiaFade (Effect.h). The
// screen fade's value is every shader's "fColorFactor" (1 full colour, 0 black);
// the sepia fade's value is "fSepiaFactor" (0 none; nothing in the game moves
// it). A level load deletes both; the main loop makes them again. Main thread.

// Deletes the old ScreenFade reference and makes a new ramp under no parent:
// range 0 .. 1, target and value 1, rate 1 per second, no delay.
void CreateFadeRamp();
// The same for SepiaFade, with target and value 0.
void CreateSecondFadeRamp();
// Starts a fade: makes the screen-fade ramp if it is missing, then moves its
// target (clamped to 0 .. 1, no delay) and takes the rate (units per second of
// the master timer).
void SetFade(float target, float rate);

// The frame's copies of the two values, taken by UpdateScreenFades.
extern float FrameColorFade;
extern float FrameSepia;
// Frame step: copies each ramp's value into its frame value, or makes the
// missing ramp (its frame value then stays as it was).
void UpdateScreenFades();
