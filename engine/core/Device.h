#pragma once
// The one graphics device of the program, the five core effects, the eight shared
// vertex declarations and the two shared quad buffers, and the three passes that
// keep every device object in step: restore, invalidate, delete (the last two are
// CGameObject statics, declared in GameObject.h). Main thread.

#include <cstdint>

#include "engine/core/CoreTypes.h"
#include "platform/WinTypes.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxEffect.h"

struct SVertexBuffer;

// The device; Device is the pointer every draw uses (null while there is none).
extern IGfxDevice* D3DDevice;
extern IGfxDevice* Device;
extern D3DPRESENT_PARAMETERS PresentParams;
extern D3DCAPS9 DeviceCaps;
extern D3DSURFACE_DESC BackBufferDesc;  // the screen size the rest of the engine uses
extern D3DADAPTER_IDENTIFIER9 AdapterIdentifier;
extern uint32_t LastWindowStyle;

// The core effects, in their load order; null while not loaded.
extern CGfxEffect* ShaderBaseEffect;
extern CGfxEffect* RHWEffect;
extern CGfxEffect* LightsEffect;
extern CGfxEffect* EMotionFXEffect;
extern CGfxEffect* ParticleEffect;
enum : int { CORE_EFFECT_COUNT = 5 };
extern const char* const CoreEffectNames[CORE_EFFECT_COUNT];  // "ShaderBase", "RHW", ...
CGfxEffect** CoreEffectSlot(int index);

// The shared quad buffers: "Simple Quad" (4 vertices, declaration 2) and
// "GUI Quad" (6 vertices, declaration 0); they survive resets.
extern SVertexBuffer* SimpleQuadBuffer;
extern SVertexBuffer* GUIQuadBuffer;
// The white texture of untextured quads and the debug volumes (1 x 1, made in code).
extern IGfxTexture* WhiteTexture;

// Vertex strides of the eight declarations.
extern const uint32_t VertexDeclarationSize[8];

// 0 on success, E_FAIL after a failure (its box shown).
HRESULT CreateDevice(const RECT& windowRect);
// The reset's result (negative on failure: every device object stays invalidated).
HRESULT ResetDevice();
void FitWindowToDevice(RECT rect);
bool DeviceExists();
// 0 while the device can render (the test hook can report it lost).
HRESULT TestDeviceCooperativeLevel();
// Presents the last frame again (window repaints while sizing or minimised).
void PresentLastFrame();
void GetBackBufferSize(int* width, int* height);
// The delete pass, then the device released (shut-down).
void DeleteAllDeviceObjectsAndDevice();
// Releases the five effects and the eight declarations, and clears the binding caches.
void ReleaseCoreEffects();
// The declaration of index 0..7 (null while it does not exist).
IGfxVertexDeclaration* GetVertexDeclaration(int index);
// 1 on success; on failure shows the box and ends the program (exit code 1: PORT).
int LoadCompiledEffect(const char* fileName, CGfxEffect** effect);
// Releases the device itself (after DeleteAllDeviceObjects at shut-down).
void ReleaseDevice();

// The effect compiler's path: beside the executable. Tests may point it elsewhere.
extern std::string EffectCompilerPath;
// How long one run of the effect compiler may take before it is stopped.
enum : int { EFFECT_COMPILE_TIMEOUT_MS = 60000 };
// The last compile error text per core effect (shown if its load then fails).
const char* LastEffectCompileError(const char* stem);
