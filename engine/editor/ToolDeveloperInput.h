#pragma once
// CToolDeveloperInput: the developer keys. The numeric keypad with Ctrl or Shift
// flies and turns the main camera (held keys, by time), Alt with a mouse button
// looks, pans and dollies it; single keys quit (Alt + Q), cycle the debug views
// (Q), halve the clock speeds (Y), stop the clocks (P), show the statistics (I),
// size the window (G), open the post-processing (F2) and terrain (F3) dialogs,
// change the texture quality (F8) and copy the camera matrix (F11). Commands
// confirm themselves with a debug text line. Its frame update also runs the
// physics and particle test generators. Built by level load only under the
// developer flag. Main thread.

#include <cstdint>

#include "engine/core/Tool.h"

// The held-key flags.
enum : uint32_t {
    DEV_MOVE_FORWARD = 0x1,  // along -z: the camera looks along -z
    DEV_MOVE_BACK = 0x2,
    DEV_MOVE_LEFT = 0x4,
    DEV_MOVE_RIGHT = 0x8,
    DEV_PITCH_MINUS = 0x10,
    DEV_PITCH_PLUS = 0x20,
    DEV_YAW_MINUS = 0x40,
    DEV_YAW_PLUS = 0x80,
    DEV_RISE = 0x100,
    DEV_SINK = 0x200,
    DEV_PRECISE = 0x400,  // every camera speed x 0.05
    DEV_MOVEMENT_BITS = 0x30F,
};

// The camera's speeds: units per second, radians per second, radians per pixel,
// units per pixel.
constexpr float DEV_FLY_SPEED = 15, DEV_TURN_SPEED = 1.5707963f, DEV_LOOK_RATE = 0.0035f,
                DEV_PAN_RATE = 0.25f;
constexpr float DEV_PRECISE_FACTOR = 0.05f;

// Simulation time at which each test generator was started (0: off).
extern float PhysicsTestTime;
extern float ParticleTestTime;

class CToolDeveloperInput : public CTool {
public:
    // No owner; its twenty bindings.
    CToolDeveloperInput();
    ~CToolDeveloperInput() override;
    // The held keys move and turn the main camera; then the two test generators.
    void FrameMove() override;
    uint32_t GetObjectType() override { return TOOL_DEVELOPER_INPUT; }
    // The commands; 1 (consumed) except for the few that answer 0. Nothing
    // without a main camera.
    int HandleAction(int32_t action, const SInputEvent& event) override;

    uint32_t m_HeldKeys = 0;
    bool m_ParticleTestFailed = false;  // "Test.par" could not be read this run of the test
};

// The world hook's test shot (matrix, four vectors, operation 2); 0 without a hook.
int ForwardToWorldHook(const Matrix& matrix, const Vector3 vectors[4]);
// Asks for the delete of every physics actor without a parent (none in this program).
void DeleteOrphanPhysicsActors();
// The debug text of a shader mode 0..5, of a texture quality 0..2 and of a debug
// draw mode 0..2.
const char* ShaderModeText(int mode);
const char* TextureQualityName(int quality);
const char* DebugDrawModeText(int mode);
// The next clock speed of the halving cycle: 1, 0.5, 0.25, 0.125, 8, 4, 2, 1, ...
float NextTimerSpeed(float speed);

// The tool factory's maker for TOOL_DEVELOPER_INPUT.
void CreateToolDeveloperInput();
