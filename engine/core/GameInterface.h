#pragma once
// What the engine calls in the game it is linked with. The game defines these
// functions; the engine declares them here so that engine code needs no game
// header.

// Pauses a running game or resumes a paused one; answers 1 when it acted.
int TogglePause();
