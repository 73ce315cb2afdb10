#include "engine/core/Text.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Font.h"
#include "engine/core/QuadCache.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/VertexBuffer.h"

CText::CText(CGameObject* parent, float x, float y, const SColor* color, const char* string, float height,
             int font, uint32_t id)
    : CGameObject(0) {
    m_Color = SColor{1, 1, 1, 1};
    Init(x, y, color, string, height, font, id);
    if (parent) AddToChildChain(this, parent);
    RestoreDeviceObjects();
}

CText* CText::CTextAnchored(CCamera* camera, const Matrix& matrix, const SColor* color, const char* string,
                            float height, CGameObject* parent) {
    Vector3 screen{};
    if (camera)
        CCamera::ProjectToScreen(camera, &screen, {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]},
                                 Matrix::Identity());
    float width = GetTextWidth(0, string, height);
    return new CText(parent, screen.x - width * 0.5f, screen.y, color, string, height, 1, 0);
}

void CText::Init(float x, float y, const SColor* color, const char* string, float height, int font,
                 uint32_t id) {
    m_X = x, m_Y = y;
    if (color) m_Color = *color;
    m_Height = height;
    m_Font = ValidFont(font);
    m_String = string ? string : "";
    m_Id = id;
}

CText::~CText() {
    CText::DeleteDeviceObjects();
}

void CText::OnParentDeleted(CGameObject*) {
    delete this;
}

void CText::DeleteDeviceObjects() {
    if (!m_VB) return;
    DestroyVertexBuffer(m_VB);
    delete m_VB;
    m_VB = nullptr;
}

void CText::RestoreDeviceObjects() {
    if (m_String.empty() || m_VB || !Device) return;
    uint32_t count = uint32_t(m_String.size()) * 4;
    m_VB = CreateVertexBuffer("Text", count * sizeof(STextVertex));
    if (!m_VB) return;
    void* data = nullptr;
    if (!LockVertexBuffer(m_VB, &data)) return;
    auto* vertices = static_cast<STextVertex*>(data);
    BuildTextVertices(m_Font, m_String, m_Height, vertices);
    m_Width = vertices[count - 1].x;  // the last glyph's right edge
    UnlockVertexBuffer(m_VB);
}

void CText::Set(const SColor* color, const char* string, float x, float y, float height) {
    m_X = x, m_Y = y;
    if (color) m_Color = *color;
    const char* s = string ? string : "";
    if (height == m_Height && m_String == s) return;
    DeleteDeviceObjects();
    m_Height = height;
    m_String = s;
    RestoreDeviceObjects();
}

void CText::SetString(const char* string) {
    m_String = string ? string : "";
    DeleteDeviceObjects();
    RestoreDeviceObjects();
}

void CText::SetNumber(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    SetString(text);
}

void CText::Draw(int technique) {
    if (m_String.empty()) return;
    BeginQuadStates();
    if (m_VB && Device && RHWEffect) {
        CTextureContainer* font = FontTextures[m_Font];
        SetTextureCached(0, font ? font->m_Texture : nullptr);
        SetStreamSourceCached(m_VB->m_Buffer, sizeof(STextVertex));
        SetVertexDeclarationCached(GetVertexDeclaration(0));
        SetupPass(RHWEffect, technique);
        const float offset[4] = {m_X, m_Y, 0, 0};
        HRESULT hr = RHWEffect->SetVector("fColor", &m_Color.r);
        if (FAILED(hr)) CGameObject::SetVector("fColor", hr);
        hr = RHWEffect->SetVector("fOffset", offset);
        if (FAILED(hr)) CGameObject::SetVector("fOffset", hr);
        RHWEffect->CommitChanges();
        uint32_t vertices = uint32_t(m_String.size()) * 4;
        const uint64_t stamp = QuadCacheTargetStamp();
        Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, vertices - 2);
        // The text techniques place the glyphs' own positions at the offset.
        if (technique >= 0 && technique < TECHNIQUE_COUNT && std::strncmp(TechniqueNames[technique], "Text", 4) == 0)
            NoteQuadCacheDraw({m_X, m_Y, m_X + m_Width, m_Y + m_Height}, stamp);
        RenderStats.vertices += vertices;
        RenderStats.drawCalls += 1;
    }
    EndQuadStates();
}

void FitTextToRect(int font, const char* string, int centred, const FRECT& rect, float* height, float* x,
                   float* y) {
    float h = rect.bottom - rect.top;
    float width = GetTextWidth(font, string, h);
    float rectWidth = rect.right - rect.left;
    if (width > rectWidth) {
        h *= rectWidth / width;
        width = GetTextWidth(font, string, h);
    }
    *height = h;
    *x = centred ? (rect.left + rect.right) * 0.5f - width * 0.5f : rect.left;
    *y = (rect.top + rect.bottom) * 0.5f - h * 0.5f;
}

void CText::FitToRect(int font, const char* string, CText* text, int centred, const SColor* color,
                      const FRECT& rect, int technique) {
    if (!text) return;
    float h, x, y;
    FitTextToRect(font, string, centred, rect, &h, &x, &y);
    const int fitted = ValidFont(font);
    if (text->m_Font != fitted) {
        // PORT: another font is other glyphs: the vertices are built again even when
        // the string and the height stay (the Windows build kept the old font's).
        text->m_Font = fitted;
        text->DeleteDeviceObjects();
        text->RestoreDeviceObjects();
    }
    text->Set(color, string, x, y, h);
    text->Draw(technique);
}

void ReloadFonts() {
    ReadGlyphFiles();
    for (CGameObject* o = CGameObject::s_First; o; o = o->m_Next)
        if (o->GetObjectType() == TEXT) {
            o->DeleteDeviceObjects();
            o->RestoreDeviceObjects();
        }
}
