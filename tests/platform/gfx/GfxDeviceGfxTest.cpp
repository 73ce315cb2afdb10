// The OpenGL device on llvmpipe: clears, quads, textures, culling, targets,
// gamma, reset and the state cache, read back from the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxEffect.h"

namespace {

// VS turns the corners of a unit square into a rectangle given in pixels. mix picks the left or
// right and the top or bottom edge, then the result is scaled to clip space with y turned over: on
// a screen 160 wide, x = 40 becomes 40 / 160 * 2 - 1 = -0.5, and y = 0 becomes 1, the top. The z
// of the vertex passes through unchanged.
const char* kEffect = R"(
uniform vec4 vecColor;
uniform vec4 vecRect;            // left, top, right, bottom in pixels
uniform vec4 vecScreen;
uniform sampler2D texBase : register(s0);
vertex VS {
    in vec4 inPosition;
    in vec2 inTexCoord;
    out vec2 uv;
    void main() {
        vec2 p = mix(vecRect.xy, vecRect.zw, inPosition.xy);
        uv = inTexCoord;
        gl_Position = vec4(p.x / vecScreen.x * 2.0 - 1.0, 1.0 - p.y / vecScreen.y * 2.0, inPosition.z, 1.0);
    }
}
fragment Plain { void main() { FragColor = vecColor; } }
fragment Textured { in vec2 uv; void main() { FragColor = texture(texBase, uv) * vecColor; } }
technique Plain { pass P0 { VertexShader = VS; PixelShader = Plain; } }
technique Textured { pass P0 { VertexShader = VS; PixelShader = Textured; } }
technique Blended { pass P0 { VertexShader = VS; PixelShader = Plain; AlphaBlendEnable = true;
                              SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; } }
)";

// The layout must match the vertex declaration made in SetUp: the position is four floats, so u
// and v start at byte 16 and one vertex takes 24 bytes.
struct SVertex {
    float x, y, z, w, u, v;
};

// Each test gets a new window, device and effect, so states a test leaves changed do not reach the
// next one. Quad draws a coloured rectangle through a named technique and Pixel reads the result
// back; tests that draw into their own targets read those with ReadPixels.
class GfxDevice : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = CreateGfxWindow("gfx test", kW, kH);
        ASSERT_NE(m_window, nullptr);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = kW;
        pp.BackBufferHeight = kH;
        // Immediate presentation does not wait for the vertical blank, so tests that present are
        // not held to the refresh rate.
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(CreateGfxDevice(m_window, pp, &m_device), D3D_OK);
        SEffectDesc desc;
        std::string errors;
        ASSERT_TRUE(ParseEffectSource(kEffect, "test.fx", true, desc, errors)) << errors;
        ASSERT_EQ(CGfxEffect::Create(m_device, desc, &m_effect, &errors), D3D_OK) << errors;
        D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                        {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                        D3DDECL_END()};
        ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &m_decl), D3D_OK);
        // Six vertices, two triangles that share no corners: 6 * 24 = 144 bytes. Quad draws them
        // from one buffer and moves them through vecRect, so the buffer is filled once.
        ASSERT_EQ(m_device->CreateVertexBuffer(6 * sizeof(SVertex), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                               &m_quad),
                  D3D_OK);
        SVertex* v = nullptr;
        ASSERT_EQ(m_quad->Lock(0, 0, (void**)&v, 0), D3D_OK);
        // Clockwise on screen (Direct3D's front face): top-left, top-right, bottom-right.
        SVertex corners[6] = {{0, 0, 0.5f, 1, 0, 0}, {1, 0, 0.5f, 1, 1, 0}, {1, 1, 0.5f, 1, 1, 1},
                              {0, 0, 0.5f, 1, 0, 0}, {1, 1, 0.5f, 1, 1, 1}, {0, 1, 0.5f, 1, 0, 1}};
        std::memcpy(v, corners, sizeof(corners));
        m_quad->Unlock();
        // The effect keeps this value between draws. A test that draws into a target of another
        // size must set vecScreen to that size first and set it back for the window, or its
        // rectangles are scaled wrongly.
        float screen[4] = {(float)kW, (float)kH, 0, 0};
        m_effect->SetVector("vecScreen", screen);
    }
    // The null checks are needed because SetUp can stop halfway at a failed assertion. The device
    // is released after the objects made from it, and its count must then be zero, so a reference
    // to it that a test left behind fails here.
    void TearDown() override {
        if (m_quad) m_quad->Release();
        if (m_decl) m_decl->Release();
        if (m_effect) m_effect->Release();
        if (m_device) {
            EXPECT_EQ(m_device->Release(), 0u);
        }
        DestroyGfxWindow(m_window);
    }

    // Draws the rectangle with its left and top edges included and its right and bottom edges left
    // out. The parameters are set before BeginPass, so no CommitChanges is needed. A failed
    // assertion in here returns from Quad alone; the calling test goes on.
    void Quad(const char* technique, float l, float t, float r, float b, const float* color) {
        float rect[4] = {l, t, r, b};
        m_effect->SetVector("vecRect", rect);
        m_effect->SetVector("vecColor", color);
        ASSERT_EQ(m_effect->SetTechnique(technique), D3D_OK);
        uint32_t passes = 0;
        m_effect->Begin(&passes, D3DXFX_DONOTSAVESTATE);
        m_effect->BeginPass(0);
        m_device->SetVertexDeclaration(m_decl);
        m_device->SetStreamSource(0, m_quad, 0, sizeof(SVertex));
        // Two triangles from vertex 0 on. The draw must stand between BeginPass and EndPass, where
        // the shaders and states of the technique are in force.
        EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        m_effect->EndPass();
        m_effect->End();
    }

    // Reads the whole back buffer for a single pixel and gives it as 0xAARRGGBB. The null surface
    // stands for the back buffer, whichever target is bound. Rows count from the top.
    uint32_t Pixel(int x, int y) {
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(m_device->ReadPixels(nullptr, px, &w, &h), D3D_OK);
        return px[(size_t)y * w + x];
    }

    static constexpr int kW = 160, kH = 120;
    HWND m_window = nullptr;
    IGfxDevice* m_device = nullptr;
    CGfxEffect* m_effect = nullptr;
    IGfxVertexDeclaration* m_decl = nullptr;
    IGfxVertexBuffer* m_quad = nullptr;
};

TEST_F(GfxDevice, ClearFillsTheBackBufferAndRectsStayInside) {
    // No rectangles means the whole target. The colour 10, 20, 30 reads back as 0x0A, 0x14, 0x1E
    // with full alpha in front.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 10, 20, 30), 1.0f, 0);
    EXPECT_EQ(Pixel(0, 0), 0xFF0A141Eu);
    EXPECT_EQ(Pixel(kW - 1, kH - 1), 0xFF0A141Eu);
    // The right and bottom edges are not part of the rectangle: it covers columns 10 to 19 and
    // rows 5 to 14, so the checks below take the last pixel inside and its neighbours outside.
    RECT r = {10, 5, 20, 15};
    m_device->Clear(1, &r, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 255, 0, 0), 1.0f, 0);
    EXPECT_EQ(Pixel(10, 5), 0xFFFF0000u);  // top-left of the rect: rows count from the top
    EXPECT_EQ(Pixel(19, 14), 0xFFFF0000u);
    EXPECT_EQ(Pixel(20, 14), 0xFF0A141Eu);
    EXPECT_EQ(Pixel(19, 15), 0xFF0A141Eu);
}

TEST_F(GfxDevice, QuadCoversItsPixelsFromTheTopLeft) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    float green[4] = {0, 1, 0, 1};
    // Covers columns 10 to 49 and rows 20 to 39. The pixels checked lie on both sides of the left,
    // right and bottom edges, so a shift by one pixel or a turned picture shows.
    Quad("Plain", 10, 20, 50, 40, green);
    EXPECT_EQ(Pixel(10, 20), 0xFF00FF00u);
    EXPECT_EQ(Pixel(49, 39), 0xFF00FF00u);
    EXPECT_EQ(Pixel(9, 20), 0xFF000000u);
    EXPECT_EQ(Pixel(50, 39), 0xFF000000u);
    EXPECT_EQ(Pixel(49, 40), 0xFF000000u);
}

TEST_F(GfxDevice, CullingKeepsClockwiseAndDropsCounterClockwise) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    float white[4] = {1, 1, 1, 1};
    // Mirrored rectangle: its triangles turn counter-clockwise on screen.
    Quad("Plain", 60, 10, 20, 30, white);
    EXPECT_EQ(Pixel(40, 20), 0xFF000000u);
    // The same rectangle drawn with culling off must appear. That shows the empty pixel before
    // came from culling and not from a rectangle that missed the spot.
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    Quad("Plain", 60, 10, 20, 30, white);
    EXPECT_EQ(Pixel(40, 20), 0xFFFFFFFFu);
}

TEST_F(GfxDevice, TextureRowZeroIsAtTheTopAndUnlockUploadsAgain) {
    IGfxTexture* tex = nullptr;
    ASSERT_EQ(m_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    uint32_t* p = (uint32_t*)lr.pBits;
    p[0] = 0xFFFF0000;  // top-left red
    p[1] = 0xFF00FF00;  // top-right green
    // The second row is found through Pitch, which counts bytes and may be larger than the two
    // texels of a row; hence the step through a byte pointer.
    uint32_t* row1 = (uint32_t*)((uint8_t*)lr.pBits + lr.Pitch);
    row1[0] = 0xFF0000FF;  // bottom-left blue
    row1[1] = 0xFFFFFFFF;
    tex->UnlockRect(0);
    m_device->SetTexture(0, tex);
    float white[4] = {1, 1, 1, 1};
    // Two texels over 40 pixels give each texel 20, so the positions 5 and 35 lie well inside
    // different texels.
    Quad("Textured", 0, 0, 40, 40, white);
    EXPECT_EQ(Pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(35, 5), 0xFF00FF00u);
    EXPECT_EQ(Pixel(5, 35), 0xFF0000FFu);
    // A second lock after the texture was already drawn: the change of one texel must reach the
    // next draw, not the copy uploaded for the first.
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    ((uint32_t*)lr.pBits)[0] = 0xFF808080;
    tex->UnlockRect(0);
    Quad("Textured", 0, 0, 40, 40, white);
    EXPECT_EQ(Pixel(5, 5), 0xFF808080u);
    // The texture is taken off the stage before the test gives up its reference.
    m_device->SetTexture(0, nullptr);
    tex->Release();
}

TEST_F(GfxDevice, PassStatesBlendAndRepeatedStatesReachOpenGLOnce) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    float half[4] = {1, 1, 1, 0.5f};
    Quad("Blended", 0, 0, 20, 20, half);
    uint32_t c = Pixel(5, 5);
    // White at alpha 0.5 over black gives 1 * 0.5 + 0 * 0.5, about 128 of 255; the tolerance takes
    // in rounding.
    EXPECT_NEAR((int)((c >> 16) & 255), 128, 2);
    // Read after the draw, so state calls made for the quad are left out of the count.
    uint64_t before = m_device->GetStats().renderStateCalls;
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    // A state set and set back before the next draw never reaches OpenGL.
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    // By the time this clear has run, the changes above may have cost one OpenGL call in all: the
    // first ZFUNC change counts, its repeat does not, and the write flag is back where it was.
    m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    EXPECT_EQ(m_device->GetStats().renderStateCalls, before + 1);
    // 9 is no cull mode. The call is refused and the state keeps its former value, here the
    // default.
    EXPECT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, 9), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->GetRenderState(D3DRS_CULLMODE), (uint32_t)D3DCULL_CCW);
}

TEST_F(GfxDevice, RenderTargetTextureKeepsTopRowsOnTop) {
    IGfxTexture* rt = nullptr;
    ASSERT_EQ(
        m_device->CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt),
        D3D_OK);
    IGfxSurface *surface = nullptr, *back = nullptr;
    rt->GetSurfaceLevel(0, &surface);
    m_device->GetBackBuffer(&back);
    m_device->SetRenderTarget(0, surface);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // The target is 64 by 32, and the shader divides by this size to place the rectangle.
    float screen[4] = {64, 32, 0, 0};
    m_effect->SetVector("vecScreen", screen);
    float red[4] = {1, 0, 0, 1};
    Quad("Plain", 0, 0, 64, 8, red);  // the top quarter
    std::vector<uint32_t> px;
    uint32_t w, h;
    ASSERT_EQ(m_device->ReadPixels(surface, px, &w, &h), D3D_OK);
    // The red quad fills rows 0 to 7. Row 1 must be red and row 20 black; a picture stored upside
    // down would show black in row 1.
    EXPECT_EQ(px[1 * w + 3], 0xFFFF0000u);
    EXPECT_EQ(px[20 * w + 3], 0xFF000000u);
    // The target drawn as a texture on the back buffer keeps its orientation.
    m_device->SetRenderTarget(0, back);
    float full[4] = {(float)kW, (float)kH, 0, 0};
    m_effect->SetVector("vecScreen", full);
    // Bound after the back buffer has become the target again, so the texture is not read while it
    // is being drawn into.
    m_device->SetTexture(0, rt);
    float white[4] = {1, 1, 1, 1};
    // Drawn at its own size, so each texel lands on one pixel and the rows can be compared with
    // those read from the target.
    Quad("Textured", 0, 0, 64, 32, white);
    EXPECT_EQ(Pixel(3, 1), 0xFFFF0000u);
    EXPECT_EQ(Pixel(3, 20), 0xFF000000u);
    m_device->SetTexture(0, nullptr);
    surface->Release();
    back->Release();
    rt->Release();
}

// Two colour targets: every effect's fragments write their colour into the first
// and their depth (0 at the near plane) into the second; a clear clears both, and
// with the second unbound it keeps what it holds.
TEST_F(GfxDevice, SecondRenderTargetReceivesTheDepth) {
    IGfxTexture *colour = nullptr, *depth = nullptr;
    for (IGfxTexture** t : {&colour, &depth})
        ASSERT_EQ(
            m_device->CreateTexture(kW, kH, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, t),
            D3D_OK);
    IGfxSurface *c = nullptr, *d = nullptr, *back = nullptr;
    colour->GetSurfaceLevel(0, &c);
    depth->GetSurfaceLevel(0, &d);
    m_device->GetBackBuffer(&back);
    ASSERT_EQ(m_device->SetRenderTarget(0, c), D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(1, d), D3D_OK);
    // The refused call leaves the depth texture bound as second target: the quad below still
    // writes into it.
    EXPECT_EQ(m_device->SetRenderTarget(1, back), D3DERR_INVALIDCALL);  // the window is no second target
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    float red[4] = {1, 0, 0, 1};
    Quad("Plain", 0, 0, 40, 20, red);  // at depth 0.5
    std::vector<uint32_t> px;
    uint32_t w, h;
    ASSERT_EQ(m_device->ReadPixels(c, px, &w, &h), D3D_OK);
    EXPECT_EQ(px[5 * w + 5], 0xFFFF0000u);
    ASSERT_EQ(m_device->ReadPixels(d, px, &w, &h), D3D_OK);
    // Depth 0.5 is stored as about 128 of 255 and read here from the red channel.
    EXPECT_NEAR((int)((px[5 * w + 5] >> 16) & 255), 128, 1);
    EXPECT_EQ(px[50 * w + 100], 0xFF000000u);  // cleared with the first
    // With the second target unbound, the next quad covers columns and rows 60 to 99. The pixel at
    // 80, 80 in its middle must therefore still hold the black of the clear.
    ASSERT_EQ(m_device->SetRenderTarget(1, nullptr), D3D_OK);
    Quad("Plain", 60, 60, 100, 100, red);
    ASSERT_EQ(m_device->ReadPixels(d, px, &w, &h), D3D_OK);
    EXPECT_EQ(px[80 * w + 80], 0xFF000000u);
    // The back buffer becomes the target again before the two textures are released.
    m_device->SetRenderTarget(0, back);
    for (IGfxSurface* s : {c, d, back}) s->Release();
    colour->Release();
    depth->Release();
}

TEST_F(GfxDevice, GammaRampAppliesOnlyToThePresentedImage) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 128, 64, 0), 1.0f, 0);
    D3DGAMMARAMP ramp;
    // A ramp that inverts. Entries are 16 bits wide and 257 spreads 0 to 255 over 0 to 65535: the
    // entry for 128 is 65535 - 32896 = 32639, which is 127 in 8 bits. So 128, 64, 0 turn into 127,
    // 191, 255.
    for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = (uint16_t)(65535 - i * 257);
    m_device->SetGammaRamp(D3DSGR_CALIBRATE, &ramp);
    // The back buffer must read as cleared, with the ramp already set.
    EXPECT_EQ(Pixel(0, 0), 0xFF804000u);
    std::vector<uint32_t> px;
    uint32_t w, h;
    ASSERT_EQ(m_device->ReadPresentedPixels(px, &w, &h), D3D_OK);
    EXPECT_EQ(w, (uint32_t)kW);
    uint32_t c = px[0];
    EXPECT_NEAR((int)((c >> 16) & 255), 127, 1);
    EXPECT_NEAR((int)((c >> 8) & 255), 191, 1);
    EXPECT_NEAR((int)(c & 255), 255, 1);
}

// The frame drawn, presented, presented again with nothing drawn (a repaint), and
// taken through a ramp that changes colours and back: the picture and its place
// stay, the ramp shows only on the screen, and the back buffer reads the same.
TEST_F(GfxDevice, FramesKeepTheirPixelsAcrossPresentsAndRampChanges) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 128), 1.0f, 0);
    // Red at the top left, green at the bottom right and blue between them: a picture turned over,
    // mirrored or moved would put another colour at one of the three places checked.
    const RECT corner = {kW - 20, kH - 10, kW, kH};
    m_device->Clear(1, &corner, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 255, 0), 1.0f, 0);
    float red[4] = {1, 0, 0, 1};
    Quad("Plain", 0, 0, 40, 20, red);
    // Checks one pixel in the quad, one below it and the last pixel of the image. It is used for
    // the back buffer and for the presented image, which must agree while the ramp changes
    // nothing.
    auto expectPicture = [&](const std::vector<uint32_t>& px, uint32_t w, const char* when) {
        EXPECT_EQ(px[1 * w + 1], 0xFFFF0000u) << when;
        EXPECT_EQ(px[30 * w + 1], 0xFF000080u) << when;
        EXPECT_EQ(px[(kH - 1) * w + kW - 1], 0xFF00FF00u) << when;
    };
    std::vector<uint32_t> px;
    uint32_t w = 0, h = 0;
    // The first round reads before a Present was made; the next two present without drawing in
    // between. The three rounds expect the same picture from both reads.
    for (const char* when : {"drawn", "presented", "presented again"}) {
        if (std::string(when) != "drawn") {
            ASSERT_EQ(m_device->Present(), D3D_OK);
        }
        ASSERT_EQ(m_device->ReadPixels(nullptr, px, &w, &h), D3D_OK);
        expectPicture(px, w, when);
        ASSERT_EQ(m_device->ReadPresentedPixels(px, &w, &h), D3D_OK);
        expectPicture(px, w, when);
    }
    D3DGAMMARAMP ramp;
    // The integer division comes first, so neighbouring levels fall together: 255 / 2 = 127, and
    // red 0xFF is shown as 0x7F.
    for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = (uint16_t)(i / 2 * 257);
    m_device->SetGammaRamp(D3DSGR_CALIBRATE, &ramp);
    ASSERT_EQ(m_device->ReadPixels(nullptr, px, &w, &h), D3D_OK);
    expectPicture(px, w, "darkened");
    ASSERT_EQ(m_device->ReadPresentedPixels(px, &w, &h), D3D_OK);
    EXPECT_EQ(px[1 * w + 1], 0xFF7F0000u);
    // The ramp that changes nothing: level i becomes i * 257, which is i again in 8 bits.
    for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = (uint16_t)(i * 257);
    m_device->SetGammaRamp(D3DSGR_CALIBRATE, &ramp);
    ASSERT_EQ(m_device->Present(), D3D_OK);
    ASSERT_EQ(m_device->ReadPresentedPixels(px, &w, &h), D3D_OK);
    expectPicture(px, w, "linear again");
}

TEST_F(GfxDevice, ResetResizesTheBackBufferAndRestoresDefaultStates) {
    // Changed from the default first, so the check after Reset can tell a restored state from one
    // that was never touched.
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 80;
    pp.BackBufferHeight = 60;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(m_device->Reset(&pp), D3D_OK);
    D3DSURFACE_DESC d;
    m_device->GetBackBufferDesc(&d);
    EXPECT_EQ(d.Width, 80u);
    EXPECT_EQ(d.Height, 60u);
    EXPECT_EQ(m_device->GetRenderState(D3DRS_CULLMODE), (uint32_t)D3DCULL_CCW);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0);
    std::vector<uint32_t> px;
    uint32_t w, h;
    m_device->ReadPixels(nullptr, px, &w, &h);
    EXPECT_EQ(w * h, 80u * 60u);
    // The last pixel is the bottom right one, so the clear reached the far corner of the new size,
    // 80 by 60.
    EXPECT_EQ(px.back(), 0xFF112233u);
    // The hook makes Reset fail, which shows as a negative result. It is switched off again at
    // once, because it is not part of this device and would stay set for later tests.
    GfxTestHooks().failReset = true;
    EXPECT_LT(m_device->Reset(&pp), 0);
    GfxTestHooks().failReset = false;
}

// A texture target (with a depth surface of its size) that holds a whole-area
// clear and was not written since is not cleared again; whatever wrote it in
// between makes the clear happen. After the second clear the target is the
// clear colour everywhere and its depth 1 (a quad at 0.5 passes a LESS test).
TEST_F(GfxDevice, WriteStampsAndTheWindowsDepthClearFollowWhatWritesTheTarget) {
    // A surface's write stamp changes with every write of its colour and with
    // nothing else; a clear of the window's depth-stencil that it holds already is
    // skipped until a draw with the depth test on writes it.
    IGfxTexture* rt = nullptr;
    ASSERT_EQ(m_device->CreateTexture(kW, kH, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt),
              D3D_OK);
    IGfxSurface *surface = nullptr, *back = nullptr;
    rt->GetSurfaceLevel(0, &surface);
    m_device->GetBackBuffer(&back);
    const uint32_t depthAndStencil = D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    // Each case does one thing and says which of three must count as written by it: the window's
    // colour, the texture's colour, the window's depth. The last flag is checked through whether
    // the following depth clear is skipped.
    struct {
        const char* what;
        std::function<void()> act;
        bool windowWritten, textureWritten, depthWritten;
    } const cases[] = {
        {"nothing", [] {}, false, false, false},
        {"a clear of depth and stencil",
         [&] { m_device->Clear(0, nullptr, depthAndStencil, 0, 1.0f, 0); }, false, false, false},
        {"a clear of the colour",
         [&] { m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000080u, 1.0f, 0); }, true, false, false},
        {"a quad without the depth test",
         [&] {
             // With the depth test off, depth is not written either, so this quad changes colour
             // alone.
             m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
             Quad("Plain", 0, 0, 40, 20, red);
             m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
         },
         true, false, false},
        {"a quad with the depth test", [&] { Quad("Plain", 0, 0, 40, 20, red); }, true, false, true},
        {"a quad into the texture",
         [&] {
             // The texture has the size of the window, so vecScreen can stay. The depth test is on
             // here, yet the window's depth must count as unwritten afterwards.
             m_device->SetRenderTarget(0, surface);
             Quad("Plain", 0, 0, 40, 20, red);
             m_device->SetRenderTarget(0, back);
         },
         false, true, false},
        {"a copy into the window",
         [&] { m_device->StretchRect(surface, nullptr, back, nullptr, D3DTEXF_POINT); }, true, false, false},
    };
    // LESS rather than the default LESSEQUAL, because all quads have depth 0.5: over a depth of
    // 0.5 left from an earlier quad, LESS rejects the next one, so a clear that was skipped
    // wrongly shows.
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_device->SetRenderTarget(0, back);
        // Puts the window's colour, depth and stencil into a known state before the stamps are
        // taken, so each case is measured from the same start.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | depthAndStencil, 0, 1.0f, 0);
        // Stamps are compared for change only. The texture's must be non-zero even in the first
        // case, before this test has written to it.
        const uint64_t window = back->GetWriteStamp(), texture = surface->GetWriteStamp();
        EXPECT_NE(window, 0u);
        EXPECT_NE(texture, 0u);
        c.act();
        EXPECT_EQ(back->GetWriteStamp() != window, c.windowWritten);
        EXPECT_EQ(surface->GetWriteStamp() != texture, c.textureWritten);
        const uint64_t skipped = m_device->GetStats().clearsSkipped;
        m_device->Clear(0, nullptr, depthAndStencil, 0, 1.0f, 0);
        // The counter grows by one for a skipped clear, so the difference is 0 where the case
        // wrote depth and 1 where it did not.
        EXPECT_EQ(m_device->GetStats().clearsSkipped - skipped, c.depthWritten ? 0u : 1u);
        // Either way the depth is 1 again: a quad at 0.5 passes the test.
        Quad("Plain", 0, 0, 40, 20, green);
        EXPECT_EQ(Pixel(5, 5), 0xFF00FF00u);
    }
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    back->Release();
    surface->Release();
    rt->Release();
}

TEST_F(GfxDevice, ClearsATargetAlreadyHoldsAreSkippedUntilItIsWritten) {
    constexpr uint32_t kBlue = 0xFF0000FFu;
    IGfxTexture *rt = nullptr, *other = nullptr;
    for (IGfxTexture** t : {&rt, &other})
        ASSERT_EQ(
            m_device->CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, t),
            D3D_OK);
    IGfxSurface *surface = nullptr, *otherSurface = nullptr, *back = nullptr, *autoDepth = nullptr,
                *depth = nullptr;
    rt->GetSurfaceLevel(0, &surface);
    other->GetSurfaceLevel(0, &otherSurface);
    m_device->GetBackBuffer(&back);
    m_device->GetDepthStencilSurface(&autoDepth);
    // Made in the size of the target, so a clear through the target's viewport covers all of it.
    // That is a condition for skipping, as the end of the test shows.
    ASSERT_EQ(m_device->CreateDepthStencilSurface(64, 32, D3DFMT_D24S8, &depth), D3D_OK);
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    const float small[4] = {64, 32, 0, 0}, full[4] = {(float)kW, (float)kH, 0, 0};
    // The target, the depth surface of its size and the screen size of the shader belong together
    // and are switched together. It is also called after a case that drew into the window.
    auto toTarget = [&] {
        m_device->SetRenderTarget(0, surface);
        m_device->SetDepthStencilSurface(depth);
        m_effect->SetVector("vecScreen", small);
    };
    const uint32_t all = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    // The write happens between two equal clears; skipped says whether the second may be left out.
    struct SCase {
        const char* between;
        std::function<void()> write;
        bool skipped;
    };
    const SCase cases[] = {
        {"nothing", [] {}, true},
        {"a quad drawn into the window",
         [&] {
             // Here the red quad goes into the window with the window's own depth surface. The
             // texture and its depth are untouched, so its clear must still be skipped after the
             // switch back.
             m_device->SetRenderTarget(0, back);
             m_device->SetDepthStencilSurface(autoDepth);
             m_effect->SetVector("vecScreen", full);
             Quad("Plain", 0, 0, 64, 32, red);
             toTarget();
         },
         true},
        {"a quad drawn into it", [&] { Quad("Plain", 0, 0, 64, 8, red); }, false},
        {"a copy into it",
         [&] { m_device->StretchRect(otherSurface, nullptr, surface, nullptr, D3DTEXF_POINT); }, false},
        {"a clear of a rectangle",
         [&] {
             // The rectangle leaves another colour, a depth of 0.25 and a stencil of 1 in one
             // corner, so the target no longer holds one value throughout.
             RECT r = {2, 2, 10, 10};
             m_device->Clear(1, &r, all, 0xFFFF0000u, 0.25f, 1);
         },
         false},
        {"a clear of another colour",
         [&] { m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0); }, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.between);
        // The source of the copy case is filled with green, which differs from the blue clear: if
        // the clear after the copy were skipped, the pixels counted below would be green.
        m_device->SetRenderTarget(0, otherSurface);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
        toTarget();
        // The first of the two equal clears. It leaves the target and its depth-stencil in the
        // state that the second would produce.
        m_device->Clear(0, nullptr, all, kBlue, 1.0f, 0);
        c.write();
        const uint64_t skipped = m_device->GetStats().clearsSkipped;
        m_device->Clear(0, nullptr, all, kBlue, 1.0f, 0);
        EXPECT_EQ(m_device->GetStats().clearsSkipped - skipped, c.skipped ? 1u : 0u);
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        ASSERT_EQ(m_device->ReadPixels(surface, px, &w, &h), D3D_OK);
        // Skipped or not, all 64 * 32 = 2048 pixels must be blue.
        EXPECT_EQ(std::count(px.begin(), px.end(), kBlue), (long)(w * h));
        // Tests the depth, which cannot be read as a colour. The pixel at 5, 5 lies inside the red
        // quad of one case and the rectangle of another; had their depth of 0.5 or 0.25 remained,
        // a quad at 0.5 would fail LESS there and the pixel would stay blue.
        Quad("Plain", 0, 0, 64, 32, green);
        ASSERT_EQ(m_device->ReadPixels(surface, px, &w, &h), D3D_OK);
        EXPECT_EQ(px[5 * w + 5], 0xFF00FF00u);
    }
    // A draw into the target leaves its depth-stencil as cleared unless the depth
    // test (it writes depth) or the stencil test is on.
    struct {
        // Here the draw goes into the target itself, with the depth and stencil tests switched one
        // at a time.
        const char* what;
        uint32_t depthTest, stencilTest;
        bool skipped;
    } const quads[] = {
        {"a screen quad", D3DZB_FALSE, 0, true},
        {"a quad with the depth test", D3DZB_TRUE, 0, false},
        {"a quad with the stencil test", D3DZB_FALSE, 1, false},
    };
    for (const auto& q : quads) {
        SCOPED_TRACE(q.what);
        toTarget();
        m_device->Clear(0, nullptr, all, kBlue, 1.0f, 0);
        m_device->SetRenderState(D3DRS_ZENABLE, q.depthTest);
        m_device->SetRenderState(D3DRS_STENCILENABLE, q.stencilTest);
        Quad("Plain", 0, 0, 64, 8, red);
        // The tests go back to their usual setting before the clear, so the green quad that
        // follows is depth-tested in all three cases.
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        m_device->SetRenderState(D3DRS_STENCILENABLE, 0);
        const uint64_t skipped = m_device->GetStats().clearsSkipped;
        // Clears depth and stencil without the colour. The red quad did change the colour, so a
        // clear that included it would be needed in each case and would hide the difference.
        m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
        EXPECT_EQ(m_device->GetStats().clearsSkipped - skipped, q.skipped ? 1u : 0u);
        // Either way the depth is 1 again: a quad at 0.5 passes the test over the red one.
        Quad("Plain", 0, 0, 64, 32, green);
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        ASSERT_EQ(m_device->ReadPixels(surface, px, &w, &h), D3D_OK);
        EXPECT_EQ(px[5 * w + 5], 0xFF00FF00u);
    }
    // A depth surface larger than the viewport is only partly cleared: never skipped.
    m_device->SetDepthStencilSurface(autoDepth);
    m_device->Clear(0, nullptr, all, kBlue, 1.0f, 0);
    // Read after the first of two equal clears, so the check looks at the second alone. The
    // surface here is the window's, 160 by 120, under a target of 64 by 32.
    const uint64_t skipped = m_device->GetStats().clearsSkipped;
    m_device->Clear(0, nullptr, all, kBlue, 1.0f, 0);
    EXPECT_EQ(m_device->GetStats().clearsSkipped, skipped);
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // The window becomes the target again before the surfaces and textures are released.
    m_device->SetRenderTarget(0, back);
    for (IGfxSurface* s : {surface, otherSurface, back, autoDepth, depth}) s->Release();
    rt->Release();
    other->Release();
}

// A test that keeps every fragment draws through the program without it; the
// program with it is linked at its first use and must get every value set before.
TEST_F(GfxDevice, AlphaTestDropsWhatFailsAndEitherProgramDrawsTheValuesSet) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // With the depth test off, the alpha test alone decides whether a quad shows.
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // 0.25 * 255 = 63.75, which rounds to 64. That is why the references in the table sit around
    // this number: GREATER keeps it at 63 and drops it at 64, LESS keeps it at 65, EQUAL and
    // NOTEQUAL are tried at 64 itself.
    const float red[4] = {1, 0, 0, 0.25f};  // alpha 64 of 255
    struct {
        bool enable;
        uint32_t func, ref;
        bool drawn;
    } const cases[] = {
        {false, D3DCMP_NEVER, 0, true},        // off, whatever the function
        {true, D3DCMP_GREATEREQUAL, 0, true},  // the screen quads' test: keeps all
        {true, D3DCMP_GREATER, 128, false},    // the first draw through the test
        {true, D3DCMP_GREATER, 63, true},
        {true, D3DCMP_GREATER, 64, false},
        {true, D3DCMP_LESS, 65, true},
        {true, D3DCMP_EQUAL, 64, true},
        {true, D3DCMP_NOTEQUAL, 64, false},
        {true, D3DCMP_LESSEQUAL, 255, true},
        {true, D3DCMP_NEVER, 0, false},
        {true, D3DCMP_ALWAYS, 0, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        m_device->SetRenderState(D3DRS_ALPHATESTENABLE, c.enable);
        m_device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        m_device->SetRenderState(D3DRS_ALPHAREF, c.ref);
        // Each case has its own strip of 10 pixels: case 3 covers 30 to 39 and is read at 35. A
        // dropped quad therefore leaves the black of the clear and not the red of an earlier case.
        // The eleven cases take 110 of the 160 columns.
        const float left = 10.0f * (float)i;
        Quad("Plain", left, 0, left + 10, 10, red);
        // The mask removes the alpha, which the quad writes along with its colour, and leaves red,
        // green and blue to compare.
        EXPECT_EQ(Pixel((int)left + 5, 5) & 0xFFFFFF, c.drawn ? 0xFF0000u : 0u) << "case " << i;
    }
    // Values set after both programs exist reach both.
    const float green[4] = {0, 1, 0, 1};
    // Reference 10 keeps both colours, whose alphas are 255 and 64, but would drop a lower alpha,
    // so this is a real test and not one that keeps every fragment. Each round draws green and
    // then red over the same place, so a colour left from the previous draw would be seen.
    for (bool test : {true, false}) {
        m_device->SetRenderState(D3DRS_ALPHATESTENABLE, test);
        m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        m_device->SetRenderState(D3DRS_ALPHAREF, 10);
        Quad("Plain", 0, 20, 20, 40, green);
        EXPECT_EQ(Pixel(10, 30), 0xFF00FF00u) << "alpha test " << test;
        Quad("Plain", 0, 20, 20, 40, red);
        EXPECT_EQ(Pixel(10, 30) & 0xFFFFFF, 0xFF0000u) << "alpha test " << test;
    }
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
}

TEST_F(GfxDevice, TextureFilledOnAnotherThreadShowsOnTheMainThread) {
    IGfxTexture* tex = nullptr;
    // The texture is created, filled and unlocked on the worker. The join below is what lets the
    // main thread use tex: the pointer is written before the worker ends and read only after that.
    std::thread worker([&] {
        m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex);
        D3DLOCKED_RECT lr;
        tex->LockRect(0, &lr, nullptr, 0);
        for (int i = 0; i < 16; ++i) ((uint32_t*)lr.pBits)[i] = 0xFF00FFFF;
        tex->UnlockRect(0);
    });
    worker.join();
    m_device->SetTexture(0, tex);
    float white[4] = {1, 1, 1, 1};
    Quad("Textured", 0, 0, 10, 10, white);
    EXPECT_EQ(Pixel(5, 5), 0xFF00FFFFu);
    m_device->SetTexture(0, nullptr);
    // The test's reference is given up on another thread, after the texture was taken off its
    // stage.
    std::thread releaser([&] { tex->Release(); });
    releaser.join();
    // Called on the main thread after the join, when the release on the other thread has already
    // been made. It comes before TearDown, which expects the device's count to reach zero.
    m_device->FlushPendingReleases();
}

}  // namespace
