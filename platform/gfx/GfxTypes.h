/*
 * Gives the engine Direct3D 9's vocabulary as plain enums, structs and a few inline helpers, with
 * no Direct3D header needed. The enums supply the numbers that go into state calls and into the
 * structs, which carry descriptions in and out of the device: its presentation set-up, surface
 * sizes, locked memory, viewport and capabilities. Most structs have defaults in their members, so
 * a fresh one can be used after setting only what differs. The names sit in the global namespace,
 * so this cannot be included together with the real Direct3D headers.
 */
#pragma once
// Plain types of the graphics device, in Direct3D 9's numbers: result codes,
// render, sampler and texture-stage states and their values, formats, pools,
// usages, lock and clear flags, vertex declaration elements. The engine and the
// data files rely on these numbers; the OpenGL backend translates them.

#include <cstdint>

#include "platform/WinTypes.h"

// Exactly 32 bits and signed, because SUCCEEDED and FAILED go by the sign. In a 64-bit long,
// 0x8876086C would be a positive number and pass for success.
typedef int32_t HRESULT;

enum : int32_t {
    D3D_OK = 0,
    S_OK = 0,
    // The cast is needed because the literal does not fit a positive int32_t; with its top bit
    // set, the result is negative.
    E_FAIL = (int32_t)0x80004005,
    E_OUTOFMEMORY = (int32_t)0x8007000E,
    D3DERR_INVALIDCALL = (int32_t)0x8876086C,
    D3DERR_NOTAVAILABLE = (int32_t)0x8876086A,
    D3DERR_DEVICELOST = (int32_t)0x88760868,
    D3DERR_DEVICENOTRESET = (int32_t)0x88760869,
};
// Zero and positive codes are all successes, so test results with this or FAILED rather than by
// comparing with D3D_OK.
inline bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
inline bool FAILED(HRESULT hr) {
    return hr < 0;
}

// Render states (the cache of the engine holds 256 entries by these numbers).
enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_BLENDOP = 171,
    D3DRS_SCISSORTESTENABLE = 174,
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_BLENDFACTOR = 193,
    D3DRS_DEPTHBIAS = 195,
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
    D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208,
    D3DRS_BLENDOPALPHA = 209,
};
// The size for an array indexed by state number, not the number of states above, whose highest is
// 209.
enum : uint32_t { D3DRS_COUNT = 256 };

enum : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum : uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2 };
enum : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum : uint32_t {
    // The values start at 1, so a zeroed state is no valid blend factor; the same holds for the
    // blend operations, comparisons and stencil operations below.
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
    D3DBLEND_BLENDFACTOR = 14,
    D3DBLEND_INVBLENDFACTOR = 15,
};
enum : uint32_t {
    D3DBLENDOP_ADD = 1,
    D3DBLENDOP_SUBTRACT = 2,
    D3DBLENDOP_REVSUBTRACT = 3,
    D3DBLENDOP_MIN = 4,
    D3DBLENDOP_MAX = 5
};
enum : uint32_t {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};
enum : uint32_t {
    D3DSTENCILOP_KEEP = 1,
    D3DSTENCILOP_ZERO = 2,
    D3DSTENCILOP_REPLACE = 3,
    // The SAT forms stop at the ends of the stencil range, while INCR and DECR wrap around: 255 +
    // 1 stays 255 with the first and becomes 0 with the second, in 8 bits.
    D3DSTENCILOP_INCRSAT = 4,
    D3DSTENCILOP_DECRSAT = 5,
    D3DSTENCILOP_INVERT = 6,
    D3DSTENCILOP_INCR = 7,
    D3DSTENCILOP_DECR = 8,
};
// Bits to be combined: all four channels are 1 | 2 | 4 | 8 = 15, and 7 leaves alpha untouched.
enum : uint32_t {
    D3DCOLORWRITEENABLE_RED = 1,
    D3DCOLORWRITEENABLE_GREEN = 2,
    D3DCOLORWRITEENABLE_BLUE = 4,
    D3DCOLORWRITEENABLE_ALPHA = 8
};

// Sampler states, per stage 0..7.
enum D3DSAMPLERSTATETYPE : uint32_t {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    D3DSAMP_MIPMAPLODBIAS = 8,
    D3DSAMP_MAXMIPLEVEL = 9,
    D3DSAMP_MAXANISOTROPY = 10,
};
// An array size with room above the highest state listed, 10.
enum : uint32_t { D3DSAMP_COUNT = 14 };
enum : uint32_t {
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
    D3DTADDRESS_MIRRORONCE = 5
};
// NONE makes sense as a mipmap filter, where it turns mipmapping off.
enum : uint32_t { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2, D3DTEXF_ANISOTROPIC = 3 };

// Texture-stage states: kept for callers that set them; shaders do the work.
enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_CONSTANT = 32,
};
// One more than the highest number, 32, so that D3DTSS_CONSTANT is still a valid index.
enum : uint32_t { D3DTSS_COUNT = 33 };
enum : uint32_t { D3DTOP_DISABLE = 1, D3DTOP_SELECTARG1 = 2, D3DTOP_SELECTARG2 = 3, D3DTOP_MODULATE = 4 };
enum : uint32_t {
    D3DTA_DIFFUSE = 0,
    D3DTA_CURRENT = 1,
    D3DTA_TEXTURE = 2,
    D3DTA_TFACTOR = 3,
    D3DTA_CONSTANT = 6
};

// The numbers are far apart: a table indexed by them directly would need 257 entries for three
// matrices.
enum D3DTRANSFORMSTATETYPE : uint32_t { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };

enum D3DFORMAT : uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_A8 = 28,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_D32 = 71,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D16 = 80,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_A16B16G16R16F = 113,
    D3DFMT_R32F = 114,
    D3DFMT_A32B32G32R32F = 116,
};

// The pool decides whether a texture can be locked: CTexture keeps no CPU copy for
// D3DPOOL_DEFAULT, so its LockRect fails there.
enum D3DPOOL : uint32_t {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3
};

// Separate bits that may be combined. AUTOGENMIPMAP makes CTexture build the full chain whatever
// number of levels was asked for, and DYNAMIC picks the buffer's usage hint.
enum : uint32_t {
    D3DUSAGE_RENDERTARGET = 0x1,
    D3DUSAGE_DEPTHSTENCIL = 0x2,
    D3DUSAGE_WRITEONLY = 0x8,
    D3DUSAGE_DYNAMIC = 0x200,
    D3DUSAGE_AUTOGENMIPMAP = 0x400,
};
// The OpenGL textures and buffers accept these flags but ignore them: a DISCARD lock still shows
// the old contents, and a READONLY lock still marks its range for upload.
enum : uint32_t { D3DLOCK_READONLY = 0x10, D3DLOCK_NOOVERWRITE = 0x1000, D3DLOCK_DISCARD = 0x2000 };
enum : uint32_t { D3DCLEAR_TARGET = 1, D3DCLEAR_ZBUFFER = 2, D3DCLEAR_STENCIL = 4 };
enum : uint32_t { D3DSGR_NO_CALIBRATION = 0, D3DSGR_CALIBRATE = 1 };

enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

// Presentation intervals: one retrace (the default) or none (benchmarks, tests).
enum : uint32_t {
    D3DPRESENT_INTERVAL_DEFAULT = 0,
    D3DPRESENT_INTERVAL_ONE = 1,
    // Needs the enum's unsigned type, as the value is the top bit of 32.
    D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000
};

// 32-bit colour as Direct3D packs it: 0xAARRGGBB.
typedef uint32_t D3DCOLOR;
inline D3DCOLOR D3DCOLOR_ARGB(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    // Each channel is cut to 8 bits, so 256 becomes 0 rather than 255. With a 255, r 16, g 32, b
    // 48 the result is 0xFF102030.
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// Vertex declaration elements.
enum : uint8_t {
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    // Four bytes holding a D3DCOLOR, in memory B, G, R, A, whereas UBYTE4 and UBYTE4N are read in
    // plain order.
    D3DDECLTYPE_D3DCOLOR = 4,
    D3DDECLTYPE_UBYTE4 = 5,
    D3DDECLTYPE_UBYTE4N = 8,
    D3DDECLTYPE_UNUSED = 17,
};
// AttributeLocation turns these, together with the usage index, into attribute locations; the two
// sets of numbers agree in places but are not the same.
enum : uint8_t {
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDWEIGHT = 1,
    D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_PSIZE = 4,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7,
    D3DDECLUSAGE_COLOR = 10,
};
// Eight bytes without padding. Offset counts bytes from the start of a vertex within its stream.
struct D3DVERTEXELEMENT9 {
    uint16_t Stream;
    uint16_t Offset;
    uint8_t Type;
    uint8_t Method;
    uint8_t Usage;
    uint8_t UsageIndex;
};
// The end marker of an element list.
inline constexpr D3DVERTEXELEMENT9 D3DDECL_END() {
    // Stream 0xFF marks the end, so code walking a list must stop there and every list must finish
    // with it.
    return {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
}

struct D3DPRESENT_PARAMETERS {
    uint32_t BackBufferWidth = 0;
    uint32_t BackBufferHeight = 0;
    D3DFORMAT BackBufferFormat = D3DFMT_A8R8G8B8;
    uint32_t BackBufferCount = 1;
    bool Windowed = true;
    bool EnableAutoDepthStencil = true;
    D3DFORMAT AutoDepthStencilFormat = D3DFMT_D24S8;
    uint32_t PresentationInterval = D3DPRESENT_INTERVAL_ONE;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    uint32_t Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    uint32_t Width = 0;
    uint32_t Height = 0;
};

struct D3DLOCKED_RECT {
    // Bytes from one row to the next. Step through rows by this and not by the width of the locked
    // rectangle, which may be only part of a row.
    int32_t Pitch = 0;
    void* pBits = nullptr;
};

struct D3DVIEWPORT9 {
    uint32_t X = 0, Y = 0, Width = 0, Height = 0;
    // The full depth range by default, so a viewport that sets only its rectangle keeps depth
    // unchanged.
    float MinZ = 0, MaxZ = 1;
};

// Shader versions are (major << 8) | minor.
struct D3DCAPS9 {
    uint32_t VertexShaderVersion = 0;
    uint32_t PixelShaderVersion = 0;
    uint32_t MaxTextureWidth = 0;
    uint32_t MaxTextureHeight = 0;
    uint32_t MaxSimultaneousTextures = 8;
};
// Shader model 3.0 is 0x0300: the major number is 3 and the minor 0. Bits above the low 16 are
// ignored.
inline uint32_t D3DSHADER_VERSION_MAJOR(uint32_t v) {
    return (v >> 8) & 0xFF;
}
inline uint32_t D3DSHADER_VERSION_MINOR(uint32_t v) {
    return v & 0xFF;
}
inline uint32_t D3DVS_VERSION(uint32_t major, uint32_t minor) {
    // Versions built this way compare in order as plain numbers, 2.1 (0x201) below 3.0 (0x300), as
    // long as minor stays under 256.
    return (major << 8) | minor;
}

struct D3DADAPTER_IDENTIFIER9 {
    char Driver[512] = {};
    char Description[512] = {};
};

// One 16-bit output for each 8-bit input; an unchanged ramp has i * 257, which takes 255 to 65535.
// The arrays have no defaults, so fill all three before use.
struct D3DGAMMARAMP {
    uint16_t red[256];
    uint16_t green[256];
    uint16_t blue[256];
};
