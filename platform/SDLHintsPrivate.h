#pragma once
// Inside the platform layer only.

// Sets every SDL hint the layer relies on, once per process. Called before each
// SDL subsystem starts: SDL's hint list has no lock, and its own threads (the
// audio device's) read it, so no hint may be added once one of them runs.
void SetSDLHints();
