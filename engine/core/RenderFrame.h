#pragma once
// One frame's drawing. Main thread.

#include <cstdint>

class CCamera;

// Every camera's scene and the GUI, then present and show the window.
void RenderFrame();
// The camera's shadow-map pass: when shadows are in use and the map exists, every
// opaque object's RenderToShadowMap into the map over the camera's shadow box.
void RenderShadowMapPass(CCamera* camera);

// The developer's wireframe switch (0 at start).
extern int32_t WireframeMode;
