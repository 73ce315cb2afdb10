#pragma once
// One frame's drawing. Main thread.

#include <cstdint>

// Every camera's scene and the GUI, then present and show the window.
void RenderFrame();

// The developer's wireframe switch (0 at start).
extern int32_t WireframeMode;
