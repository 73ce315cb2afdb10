#pragma once
// CText: a line of text in one of the four bitmap fonts (engine/core/Font.h),
// placed by its top-left corner in screen pixels, with a colour and a height.
// It keeps one vertex buffer of glyph quads, rebuilt when its string or height
// changes and after every device reset, and draws it in one call with the
// screen-space effect. Its owner draws it. Main thread.

#include <string>

#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"

struct SVertexBuffer;
class CCamera;

class CText : public CGameObject {
public:
    // Colour null: white. String null: "". Attached under parent when given.
    CText(CGameObject* parent, float x, float y, const SColor* color, const char* string, float height,
          int font, uint32_t id);
    // A title at the screen position of the matrix's translation seen through the
    // camera, moved left by half its width (measured in font 0), in font 1, id 0.
    static CText* CTextAnchored(CCamera* camera, const Matrix& matrix, const SColor* color,
                                const char* string, float height, CGameObject* parent);

    ~CText() override;
    void DeleteDeviceObjects() override;  // releases the vertex buffer
    uint32_t GetObjectType() override { return TEXT; }
    void OnParentDeleted(CGameObject* parent) override;  // deletes itself
    void RestoreDeviceObjects() override;                // builds the buffer when there is none

    // Stores the fields (the constructor's first step; the buffer is not rebuilt).
    void Init(float x, float y, const SColor* color, const char* string, float height, int font, uint32_t id);
    // Always moves and recolours; rebuilds only when the height or string changed.
    void Set(const SColor* color, const char* string, float x, float y, float height);
    void SetString(const char* string);
    void SetNumber(int number);  // "%d"
    // Nothing for an empty string; otherwise depth off, blending on, one strip.
    void Draw(int technique);
    // Fits the string into the rectangle (its height, shrunk to its width),
    // left-aligned or centred, vertically centred; then Set and Draw on text.
    static void FitToRect(int font, const char* string, CText* text, int centred, const SColor* color,
                          const FRECT& rect, int technique);

    SVertexBuffer* m_VB = nullptr;
    int m_Font = 0;
    float m_X = 0, m_Y = 0;
    SColor m_Color{1, 1, 1, 1};
    std::string m_String;
    float m_Height = 0;
    float m_Width = 0;  // of the glyphs in m_VB
};

// The placement FitToRect uses: the height and top-left corner for a string.
void FitTextToRect(int font, const char* string, int centred, const FRECT& rect, float* height, float* x,
                   float* y);

// Changed-file handler: the glyph files again, then every CText rebuilt.
void ReloadFonts();
