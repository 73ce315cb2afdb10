// The device, its creation and reset, the three device-object passes, the core
// effects, the shared declarations and quad buffers, and the effect compiler run.
#include "engine/core/Device.h"
#include "engine/core/QuadCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "engine/core/DebugVolumes.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/Font.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/StillFrame.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/Timer.h"
#include "engine/core/VertexBuffer.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/HighlightDecals.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/PostProcess.h"
#include "engine/scene/ShadowMap.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Process.h"
#include "platform/Strings.h"
#include "platform/Window.h"

// D3DDevice holds the reference that gets released. Device is a second pointer to the same object,
// without a reference of its own, and is null while the device is being replaced; the rest of the
// code tests Device before drawing or creating.
IGfxDevice* D3DDevice = nullptr;
IGfxDevice* Device = nullptr;
D3DPRESENT_PARAMETERS PresentParams;
D3DCAPS9 DeviceCaps;
D3DSURFACE_DESC BackBufferDesc;
D3DADAPTER_IDENTIFIER9 AdapterIdentifier;
// The style last given to the window, so that CreateDevice changes it only when windowed and
// full-screen mode swap.
uint32_t LastWindowStyle = 0;
CGfxEffect* ShaderBaseEffect = nullptr;
CGfxEffect* RHWEffect = nullptr;
CGfxEffect* LightsEffect = nullptr;
CGfxEffect* EMotionFXEffect = nullptr;
CGfxEffect* ParticleEffect = nullptr;
// The order must match the slots in CoreEffectSlot, since both are read with the same index.
// ShaderBase has to stay first: its rebuild forces a rebuild of the names that come after it.
const char* const CoreEffectNames[CORE_EFFECT_COUNT] = {"ShaderBase", "RHW", "Lights", "EMotionFX",
                                                        "Particle"};
SVertexBuffer* SimpleQuadBuffer = nullptr;
SVertexBuffer* GUIQuadBuffer = nullptr;
IGfxTexture* WhiteTexture = nullptr;
// Bytes per vertex for each shared declaration, by the same index. Declaration 0 is 16 (position)
// + 4 (colour) + 8 (texture coordinates) = 28; declaration 5 ends with four floats at offset 68,
// so 84. A change to a layout below needs its entry here changed too.
const uint32_t VertexDeclarationSize[8] = {28, 16, 36, 24, 52, 84, 56, 24};
// When empty, the compiler "fxc" beside the executable is used.
std::string EffectCompilerPath;

namespace {

// Set once GfxInitialise has succeeded, so later calls of CreateDevice skip that step.
bool g_direct3DCreated = false;
IGfxVertexDeclaration* g_declarations[8] = {};
// Compiler reports by effect name without extension. BuildOutdatedPrecompiledShaders fills it and
// LoadCompiledEffect reads it through LastEffectCompileError.
std::map<std::string, std::string> g_compileErrors;

// The eight shared declarations (all on stream 0).
const D3DVERTEXELEMENT9 kDecl0[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                    {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                    {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                    D3DDECL_END()};
const D3DVERTEXELEMENT9 kDecl1[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
const D3DVERTEXELEMENT9 kDecl2[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                    {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                    {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                    D3DDECL_END()};
const D3DVERTEXELEMENT9 kDecl3[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                    {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                    D3DDECL_END()};
const D3DVERTEXELEMENT9 kDecl4[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                    {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                    {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                    {0, 36, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TANGENT, 0},
                                    D3DDECL_END()};
const D3DVERTEXELEMENT9 kDecl5[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                    {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                    {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                    {0, 36, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TANGENT, 0},
                                    {0, 52, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
                                    {0, 68, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
                                    D3DDECL_END()};
const D3DVERTEXELEMENT9 kDecl6[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                    {0, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_NORMAL, 0},
                                    {0, 32, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                    {0, 40, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_COLOR, 0},
                                    D3DDECL_END()};
// Entries 3 and 7 share one layout but become two separate declaration objects.
const D3DVERTEXELEMENT9* const kDeclarations[8] = {kDecl0, kDecl1, kDecl2, kDecl3,
                                                   kDecl4, kDecl5, kDecl6, kDecl3};

// Nine floats, 36 bytes, laid out as declaration 2: position, normal, texture coordinates.
struct SSimpleVertex {
    float x, y, z, w, nx, ny, nz, u, v;
};
// 28 bytes, laid out as declaration 0. The order and size of the fields must follow that
// declaration, because the vertices are copied into the buffer as raw memory.
struct SQuadVertex {
    float x, y, z, w;
    uint32_t color;
    float u, v;
};

// Four corners in order round the square from -1 to 1, normals along +z. The w of each position is
// not 1 but the corner's number, 0 to 3.
void FillSimpleQuad(SVertexBuffer* b) {
    void* data = nullptr;
    if (!LockVertexBuffer(b, &data)) return;
    const SSimpleVertex v[4] = {{-1, -1, 0, 0, 0, 0, 1, 0, 0},
                                {1, -1, 0, 1, 0, 0, 1, 1, 0},
                                {1, 1, 0, 2, 0, 0, 1, 1, 1},
                                {-1, 1, 0, 3, 0, 0, 1, 0, 1}};
    std::memcpy(data, v, sizeof v);
    UnlockVertexBuffer(b);
}

// Two triangles of three vertices each. x and y are 0 in all six; z holds the vertex number 0 to 5
// and the texture coordinates tell which corner it is, so vertices 0 and 3 share a corner and
// differ only in z.
void FillGUIQuad(SVertexBuffer* b) {
    void* data = nullptr;
    if (!LockVertexBuffer(b, &data)) return;
    const float uv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    SQuadVertex v[6];
    for (int k = 0; k < 6; ++k) v[k] = {0, 0, (float)k, 1, 0xFFFFFFFFu, uv[k][0], uv[k][1]};
    std::memcpy(data, v, sizeof v);
    UnlockVertexBuffer(b);
}

// The managed pool lets the texture outlive a device reset, so ResetDevice finds it still there
// and nothing is made again. DeleteAllDeviceObjects releases it before the device goes.
void EnsureWhiteTexture() {
    if (WhiteTexture || !Device) return;
    if (FAILED(Device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &WhiteTexture))) return;
    D3DLOCKED_RECT lr;
    if (SUCCEEDED(WhiteTexture->LockRect(0, &lr, nullptr, 0))) {
        *(uint32_t*)lr.pBits = 0xFFFFFFFFu;
        WhiteTexture->UnlockRect(0);
    }
}

// Ends the program after a failure that leaves nothing to draw with: the log is
// written first. PORT: exit code 1 (the Windows build ended with 0).
[[noreturn]] void EndAfterDeviceFailure() {
    WriteLog();
    std::exit(1);
}

}  // namespace

// Gives the address of the global pointer, not the effect, so callers can fill or clear it by
// index. An index outside the table gives null.
CGfxEffect** CoreEffectSlot(int index) {
    static CGfxEffect** const slots[CORE_EFFECT_COUNT] = {&ShaderBaseEffect, &RHWEffect, &LightsEffect,
                                                          &EMotionFXEffect, &ParticleEffect};
    return index >= 0 && index < CORE_EFFECT_COUNT ? slots[index] : nullptr;
}

// Null means that no failed compile is on record for the name. The text belongs to g_compileErrors
// and lasts only until that effect is compiled again.
const char* LastEffectCompileError(const char* stem) {
    auto it = g_compileErrors.find(stem ? stem : "");
    return it == g_compileErrors.end() ? nullptr : it->second.c_str();
}

// Null for an index outside 0 to 7, and also between ReleaseCoreEffects and the next restore.
IGfxVertexDeclaration* GetVertexDeclaration(int index) {
    return index >= 0 && index < 8 ? g_declarations[index] : nullptr;
}

// Releases the shared vertex declarations along with the effects. An effect still open is ended
// first, while it exists. Slots become null, which is what makes RestoreAllDeviceObjects create
// them again.
void ReleaseCoreEffects() {
    EndOpenEffect();
    for (int i = 0; i < CORE_EFFECT_COUNT; ++i) {
        CGfxEffect** slot = CoreEffectSlot(i);
        if (*slot) (*slot)->Release();
        *slot = nullptr;
    }
    for (auto& d : g_declarations) {
        if (d) d->Release();
        d = nullptr;
    }
    // Comes last, when the effects and declarations are gone, so that bindings remembered from
    // before are not taken for current ones.
    ClearBindingCaches();
}

// Returns 1 or does not return at all: a failed load reports itself and ends the program. The slot
// passed in must hold null or a valid effect, because the failure path reads and releases it even
// when no load was tried.
int LoadCompiledEffect(const char* fileName, CGfxEffect** effect) {
    std::string name = fileName ? fileName : "";
    // Drops the four characters of the extension: "RHW.fxo" gives "RHW", the key used for compile
    // reports.
    std::string stem = name.size() >= 4 ? name.substr(0, name.size() - 4) : name;
    std::string path = "CompiledShaders\\Release\\" + name;
    std::string errors;
    if (Device && SUCCEEDED(LoadEffectFile(Device, path.c_str(), effect, &errors))) return 1;
    if (*effect) (*effect)->Release();
    *effect = nullptr;
    // The compiler's own report when the compile of this effect failed.
    const char* compileError = LastEffectCompileError(stem.c_str());
    // A recorded compile failure wins over the loader's message, since it names the cause in the
    // source; the fixed sentence serves when both are empty.
    std::string reason = compileError ? compileError : errors;
    if (reason.empty()) reason = "No buffer pointer information.";
    char text[8192];
    std::snprintf(text, sizeof text, "%s\n\nWorking shaders are required.\nThe program will now exit.",
                  reason.c_str());
    char caption[512];
    std::snprintf(caption, sizeof caption, "%s%s%s", "ERROR: ", stem.c_str(),
                  " FX file failed to load from file");
    LogMessage(caption, LOG_ERROR);
    ShowMessageBox(MB_OK, text, nullptr, caption);
    EndAfterDeviceFailure();
}

// Brings the compiled effects up to date before RestoreAllDeviceObjects loads them. Each effect
// has a debug and a release build; the debug file's time decides whether the source is newer,
// while the release file, the one that gets loaded, only has to exist. Failures are recorded here
// and not acted on; LoadCompiledEffect shows them if the load then fails.
void CGameObject::BuildOutdatedPrecompiledShaders() {
    CreateFolder("CompiledShaders\\");
    CreateFolder("CompiledShaders\\Debug");
    CreateFolder("CompiledShaders\\Release");
    // PORT: the compiler is the one installed beside the executable, never a file of
    // the working (data) folder, which the game server may write to.
    std::string compiler = EffectCompilerPath.empty() ? ExecutableFolder() + "fxc" : EffectCompilerPath;
    bool rebuildAll = false;
    for (const char* name : CoreEffectNames) {
        char source[300], debug[300], release[300];
        std::snprintf(source, sizeof source, "ShaderFx\\%s.fx", name);
        std::snprintf(debug, sizeof debug, "CompiledShaders\\Debug\\%s.fxo", name);
        std::snprintf(release, sizeof release, "CompiledShaders\\Release\\%s.fxo", name);
        int64_t sourceTime = FileModifiedTime(source);
        int64_t debugTime = FileModifiedTime(debug);
        // A negative time stands for a file that is not there. A missing source never makes an
        // existing pair outdated, so a folder holding only compiled files works. Equal times count
        // as up to date.
        bool outdated = rebuildAll || debugTime < 0 || !PathExists(release) ||
                        (sourceTime >= 0 && sourceTime > debugTime);
        if (!outdated) continue;
        // Without the compiler the effect keeps whatever compiled files it has, and the box
        // appears once for each outdated effect. The continue comes before rebuildAll is set, so
        // nothing further is marked.
        if (!PathExists(compiler.c_str())) {
            ShowMessageBox(MB_OK, "fxc.exe needs to be present in the the working directory (Assets).",
                           nullptr, "ERROR - CGameObject::BuildOutdatedPrecompiledShaders()");
            continue;
        }
        // Set before the compile runs, so the remaining effects are rebuilt even when ShaderBase
        // itself fails.
        if (CompareNoCase(name, "ShaderBase") == 0) rebuildAll = true;
        char line[400];
        std::snprintf(line, sizeof line, "Compiling the shader %s to an .fxo file.", debug);
        LogMessage(line, LOG_COMPILE_SHADER);
        std::string output;
        // Mended: the wait for the compiler is bounded, so a hung compile cannot hold
        // the program's start for ever.
        int rc = RunProcess(compiler, {"/Gec", "/Zi", "/T", "fx_2_0", "/Fo", debug, source}, &output,
                            EFFECT_COMPILE_TIMEOUT_MS);
        // The release build runs only after a successful debug build, so rc keeps the first
        // failure.
        if (rc == 0)
            rc = RunProcess(compiler, {"/Gec", "/T", "fx_2_0", "/Fo", release, source}, &output,
                            EFFECT_COMPILE_TIMEOUT_MS);
        // Either run may have timed out; the note is added to the output so that the log and the
        // error box both carry it.
        if (rc == PROCESS_TIMED_OUT) {
            char late[200];
            std::snprintf(late, sizeof late, "The effect compiler did not finish %s within %d seconds.",
                          source, EFFECT_COMPILE_TIMEOUT_MS / 1000);
            output += late;
        }
        if (rc != 0) {
            if (output.empty()) output = "The effect compiler could not be run.";
            LogMessage(output.c_str(), LOG_COMPILE_SHADER);
            g_compileErrors[name] = output;
        } else {
            // A success removes an older report, which LoadCompiledEffect would otherwise show for
            // an unrelated load failure.
            g_compileErrors.erase(name);
        }
    }
}

// Runs after a device is created and after a successful reset. Effects, declarations and quad
// buffers are made only where their pointer is null, so what outlived a reset is kept. The order
// matters: shared resources come first, compiling comes before loading, and the objects come last.
void CGameObject::RestoreAllDeviceObjects() {
    // The render-state cache starts empty, then the default states.
    InvalidateRenderStateCache();
    // SetRenderState takes the value first and the state second, the reverse of Direct3D's own
    // order.
    SetRenderState(D3DCULL_CCW, D3DRS_CULLMODE);
    SetRenderState(D3DZB_TRUE, D3DRS_ZENABLE);
    SetRenderState(1, D3DRS_ZWRITEENABLE);
    SetRenderState(D3DSHADE_GOURAUD, D3DRS_SHADEMODE);
    SetRenderState(D3DBLEND_SRCALPHA, D3DRS_SRCBLEND);
    SetRenderState(D3DBLEND_INVSRCALPHA, D3DRS_DESTBLEND);
    SetRenderState(0, D3DRS_ALPHAREF);
    SetRenderState(D3DCMP_GREATEREQUAL, D3DRS_ALPHAFUNC);
    SetRenderState(0xF, D3DRS_COLORWRITEENABLE);
    if (Device) {
        for (uint32_t s = 0; s < 8; ++s) {
            Device->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_MODULATE);
            Device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            Device->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
            Device->SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            Device->SetTextureStageState(s, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            Device->SetTextureStageState(s, D3DTSS_CONSTANT, 0xFFFFFFFFu);
            Device->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            Device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            Device->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
            Device->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        }
        // Only stage 0 gets a mipmap filter here; stages 1 to 7 keep the one they had.
        Device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    }
    // The default texture, the fonts, the shared textures of the cache, the sprites.
    LoadDefaultTexture();
    CPostProcess::RestoreStaticDeviceObjects();
    LoadFontTextures();
    LoadDebugVolumeTextures();
    EnsureWhiteTexture();
    CSpriteDefinition::AcquireAllTextures();
    BuildAllParticleVertexBuffers();
    CShadowMap::RestoreStaticDeviceObjects();
    LoadCaptionTextures();
    // The game's restore hook, then the effects rebuilt where their sources changed.
    CallEngineHook(HOOK_RESTORE_DEVICE_OBJECTS);
    BuildOutdatedPrecompiledShaders();
    // The core effects; with one missing the program quits.
    bool missing = false;
    for (int i = 0; i < CORE_EFFECT_COUNT; ++i) {
        CGfxEffect** slot = CoreEffectSlot(i);
        // BuildOutdatedPrecompiledShaders must have run by now, for both the files and the reports
        // this call reads.
        if (!*slot) LoadCompiledEffect((std::string(CoreEffectNames[i]) + ".fxo").c_str(), slot);
        if (!*slot) missing = true;
    }
    if (missing) PostQuitMessage(0);
    // The screen size is known before the first camera sets it, so screen quads
    // drawn without any camera (loading screens) land right.
    if (RHWEffect) {
        const float size[4] = {(float)BackBufferDesc.Width, (float)BackBufferDesc.Height, 0, 0};
        RHWEffect->SetVector("vecScreenSize", size);
        RHWEffect->SetFloat("fColorFactor", 1.0f);
    }
    // The shared vertex declarations.
    for (int i = 0; i < 8; ++i) {
        // After a reset or a new device the entries are null, as ReleaseCoreEffects cleared them,
        // and are created again here.
        if (g_declarations[i] || !Device) continue;
        if (FAILED(Device->CreateVertexDeclaration(kDeclarations[i], &g_declarations[i]))) {
            g_declarations[i] = nullptr;
            ShowMessageBox(MB_OK,
                           "FAILURE: CGameObject::RestoreAllDeviceObjects() create vertex declaration().",
                           nullptr, "ERROR");
        }
    }
    // The shared quad buffers.
    if (!SimpleQuadBuffer &&
        (SimpleQuadBuffer = CreateVertexBuffer("Simple Quad", 4 * sizeof(SSimpleVertex))))
        FillSimpleQuad(SimpleQuadBuffer);
    // The buffer is filled only when it was created in this call. Six vertices of 28 bytes make
    // 168 bytes, as four of 36 make 144 for the simple quad.
    if (!GUIQuadBuffer && (GUIQuadBuffer = CreateVertexBuffer("GUI Quad", 6 * sizeof(SQuadVertex))))
        FillGUIQuad(GUIQuadBuffer);
    // Every object's own device objects, in all-objects order.
    for (CGameObject* o = s_First; o; o = o->m_Next) o->RestoreDeviceObjects();
}

// The pass before Device->Reset, which Direct3D 9 refuses while resources of the default pool are
// alive. Fonts, the white texture, sprites and the quad buffers are not released here; only
// DeleteAllDeviceObjects does that.
void CGameObject::InvalidateAllDeviceObjects() {
    CPostProcess::ReleaseStaticDeviceObjects();
    CQuadCache::ReleaseAll();
    CShadowMap::ReleaseStaticDeviceObjects();
    CallEngineHook(HOOK_INVALIDATE_DEVICE_OBJECTS);
    // The objects go before the core effects, so their handlers still find those effects loaded.
    for (CGameObject* o = s_First; o; o = o->m_Next) o->InvalidateDeviceObjects();
    ReleaseCoreEffects();
}

// The full release, used before the device itself is destroyed. CreateDevice also calls it on the
// first start, when nothing exists yet. A resource left out here keeps a reference to the device,
// and CreateDevice then fails at its reference check.
void CGameObject::DeleteAllDeviceObjects() {
    // PORT: also here, so that the device's last reference goes with it.
    CPostProcess::ReleaseStaticDeviceObjects();
    CQuadCache::ReleaseAll();
    ReleaseDefaultTexture();  // and waits for a running texture loader
    ReleaseFontTextures();
    ReleaseDebugVolumeTextures();
    if (WhiteTexture) WhiteTexture->Release();
    WhiteTexture = nullptr;
    CSpriteDefinition::ReleaseAllTextures();
    ReleaseParticleVertexBuffers();
    ReleaseHighlightDecalResources();
    CShadowMap::ReleaseStaticDeviceObjects();
    ReleaseCaptionTextures();
    CallEngineHook(HOOK_DELETE_DEVICE_OBJECTS);
    for (CGameObject* o = s_First; o; o = o->m_Next) o->DeleteDeviceObjects();
    // The loop holds the addresses of the two globals so that they end up null, which makes the
    // next restore build the buffers anew.
    for (SVertexBuffer** b : {&SimpleQuadBuffer, &GUIQuadBuffer}) {
        DestroyVertexBuffer(*b);
        delete *b;
        *b = nullptr;
    }
    ReleaseCoreEffects();
}

// Places the window, then records the size for PresentParams. It does not reset the device;
// ResetDevice and MakeDevice work out the size again for themselves.
void FitWindowToDevice(RECT rect) {
    if (MainWindow && Windowed) {
        SetWindowPos(MainWindow, rect);
        GetWindowRect(MainWindow, &WindowRect);
        GetClientRect(MainWindow, &ClientRect);
    } else if (MainWindow) {
        // PORT: full screen is a borderless window covering the display, whose mode
        // is not changed; the back buffer keeps the device's size and is scaled to
        // it. WindowRect keeps the windowed rectangle, which shut-down saves.
        const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        // Falls back to the requested size when the system reports no screen size.
        const RECT display = {0, 0, w > 0 ? w : rect.right - rect.left, h > 0 ? h : rect.bottom - rect.top};
        SetWindowPos(MainWindow, display);
        ClientRect = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    } else {
        ClientRect = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    }
    // In a window the client area counts, which the frame makes smaller than the outer rectangle;
    // in full screen it is the requested size. A minimised window can have an empty client area,
    // hence the lower limit of 1.
    RECT client = Windowed ? ClientRect : RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    PresentParams.BackBufferWidth = (uint32_t)std::max(1, client.right - client.left);
    PresentParams.BackBufferHeight = (uint32_t)std::max(1, client.bottom - client.top);
}

// Fills PresentParams, which stays as it is for later resets, and creates D3DDevice. Device is
// left alone: CreateDevice sets it once creation has succeeded.
static HRESULT MakeDevice(RECT rect) {
    PresentParams.BackBufferWidth = (uint32_t)std::max(1, rect.right - rect.left);
    PresentParams.BackBufferHeight = (uint32_t)std::max(1, rect.bottom - rect.top);
    PresentParams.BackBufferFormat = D3DFMT_A8R8G8B8;
    PresentParams.BackBufferCount = 1;
    PresentParams.Windowed = Windowed != 0;
    PresentParams.EnableAutoDepthStencil = true;
    PresentParams.AutoDepthStencilFormat = D3DFMT_D24S8;
    // Immediate presentation is kept if it was chosen beforehand; any other value becomes one
    // refresh per frame.
    if (PresentParams.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE)
        PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    return CreateGfxDevice(MainWindow, PresentParams, &D3DDevice);
}

// Replaces the device with a new one: release the old objects and device, create, fit the window,
// check the shaders, restore the objects. The master timer stands still meanwhile, so each return
// has to start it again; a new early return must do the same.
HRESULT CreateDevice(const RECT& windowRect) {
    ForgetStillFrame();
    RECT rect = windowRect;
    StopMasterTimer();
    if (!g_direct3DCreated) {
        if (!GfxInitialise(&AdapterIdentifier)) {
            int32_t saved = Windowed;
            Windowed = 1;
            ShowMessageBox(MB_OK, "Direct3DCreate9() failed. The program will now exit.", nullptr, "Error");
            Windowed = saved;
            StartMasterTimer();
            return E_FAIL;
        }
        g_direct3DCreated = true;
    }
    // Has to come before the device's Release, as textures, buffers and effects hold references to
    // it.
    CGameObject::DeleteAllDeviceObjects();
    if (D3DDevice) {
        Device = nullptr;
        // A count other than 0 means that something still refers to the old device, so no second
        // one is created beside it.
        if (D3DDevice->Release() != 0) {
            StartMasterTimer();
            return E_FAIL;
        }
        D3DDevice = nullptr;
    }
    if (FAILED(MakeDevice(rect))) {
        // Windowed stays 1 if the default window can be made, so the program goes on in a window;
        // the remembered mode returns only when the second try fails too.
        int32_t remembered = Windowed;
        Windowed = 1;
        char text[512];
        std::snprintf(text, sizeof text,
                      "CreateDevice() failed.\n\nBackBufferWidth  = %d\nBackBufferHeight = %d\n%s\n\nClick "
                      "OK to try to "
                      "build a default window.",
                      (int)PresentParams.BackBufferWidth, (int)PresentParams.BackBufferHeight,
                      remembered ? "Windowed Mode" : "Fullscreen Mode");
        ShowMessageBox(MB_OK, text, nullptr, "CreateDevice() Error");
        rect = {0, 0, 1024, 768};
        if (FAILED(MakeDevice(rect))) {
            ShowMessageBox(MB_OK,
                           "CreateDevice() failed to create a default window. The program will now exit.",
                           nullptr, "CreateDevice() Error");
            Windowed = remembered;
            // Mended: the master timer runs again, so a caller that goes on after a
            // failed re-creation (the options screen) finds time moving.
            StartMasterTimer();
            return E_FAIL;
        }
    }
    Device = D3DDevice;
    SetTextureDevice(Device);
    Device->GetDeviceCaps(&DeviceCaps);
    // PORT: full screen is a borderless window over the display at the device's
    // size; the display mode itself is not changed.
    uint32_t style = Windowed ? WINDOWED_STYLE : FULL_SCREEN_STYLE;
    if (style != LastWindowStyle) {
        if (MainWindow) SetWindowStyle(MainWindow, style);
        WindowStyle = style;
        LastWindowStyle = style;
    }
    // After the style change, because the frame of the new style decides how large the client area
    // is.
    FitWindowToDevice(rect);
    uint32_t vs = DeviceCaps.VertexShaderVersion, ps = DeviceCaps.PixelShaderVersion;
    if (vs < D3DVS_VERSION(2, 0) || ps < D3DVS_VERSION(2, 0)) {
        char text[512];
        std::snprintf(
            text, sizeof text, "%s%d.%d%s%d.%d%s",
            "Sorry, but this program requires at least vertex shader 2.0 and pixel shader 2.0.\nDetected "
            "vertex shader ",
            (int)D3DSHADER_VERSION_MAJOR(vs), (int)D3DSHADER_VERSION_MINOR(vs), " and pixel shader ",
            (int)D3DSHADER_VERSION_MAJOR(ps), (int)D3DSHADER_VERSION_MINOR(ps),
            ". The program will now exit.");
        int32_t saved = Windowed;
        Windowed = 1;
        ShowMessageBox(MB_OK, text, nullptr, "Shader Support Error");
        Windowed = saved;
        StartMasterTimer();
        return E_FAIL;
    }
    // Clears the bits 2 and 4 and leaves the others: flags of 7 become 1. They are not set again
    // here.
    if (vs < D3DVS_VERSION(3, 0) || ps < D3DVS_VERSION(3, 0)) RenderFlags &= ~(2 | 4);
    // The description must be current before the restore, which passes its width and height to the
    // RHW effect.
    Device->GetBackBufferDesc(&BackBufferDesc);
    SetGamma(GammaFactor);
    CGameObject::RestoreAllDeviceObjects();
    StartMasterTimer();
    return D3D_OK;
}

// Keeps the device and gives it a new size or brings it back after a loss. When Reset fails the
// objects stay invalidated and the caller gets the error; a later successful call restores them.
HRESULT ResetDevice() {
    ForgetStillFrame();
    StopMasterTimer();
    CGameObject::InvalidateAllDeviceObjects();
    // Full screen keeps the device's size (see FitWindowToDevice).
    if (MainWindow && Windowed) {
        GetWindowRect(MainWindow, &WindowRect);
        GetClientRect(MainWindow, &ClientRect);
    }
    PresentParams.BackBufferWidth = (uint32_t)std::max(1, ClientRect.right - ClientRect.left);
    PresentParams.BackBufferHeight = (uint32_t)std::max(1, ClientRect.bottom - ClientRect.top);
    // Without a device the result is an error and the restore is skipped.
    HRESULT hr = Device ? Device->Reset(&PresentParams) : D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) {
        Device->GetBackBufferDesc(&BackBufferDesc);
        CGameObject::RestoreAllDeviceObjects();
    }
    StartMasterTimer();
    return hr;
}

// Drops only the device. Its resources must be gone already, which is why
// DeleteAllDeviceObjectsAndDevice deletes them first. The texture code is told before the pointer
// dies.
void ReleaseDevice() {
    ForgetStillFrame();
    SetTextureDevice(nullptr);
    Device = nullptr;
    if (D3DDevice) D3DDevice->Release();
    D3DDevice = nullptr;
}

bool DeviceExists() {
    return Device != nullptr;
}

// No device is reported as a lost one, so callers need no separate test for null.
HRESULT TestDeviceCooperativeLevel() {
    return Device ? Device->TestCooperativeLevel() : D3DERR_DEVICELOST;
}

void PresentLastFrame() {
    if (Device) Device->Present();
}

// Gives the size read at the last creation or successful reset, not the window's present size.
void GetBackBufferSize(int* width, int* height) {
    *width = (int)BackBufferDesc.Width;
    *height = (int)BackBufferDesc.Height;
}

void DeleteAllDeviceObjectsAndDevice() {
    CGameObject::DeleteAllDeviceObjects();
    ReleaseDevice();
}
