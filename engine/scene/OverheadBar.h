#pragma once
// Overhead bars: a small coloured status bar (a fill level, as for health) over
// each listed object near the camera, drawn by the render pass after the final
// post-processing, just before the GUI. An object is listed by being a
// COverheadBarObject; nothing in this program makes one, so the pass draws
// nothing. Main thread.

#include <cstdint>

#include "engine/core/GameObject.h"

class CCamera;

class COverheadBarObject : public CGameObject {
public:
    // Joins the bar list at its end.
    explicit COverheadBarObject(uint32_t constructionFlags);
    ~COverheadBarObject() override;  // leaves the list

    float m_FillLevel = 1;            // 0..1
    SColor m_FrameColor{1, 1, 1, 1};  // r, g, b of the frame (its alpha is the bar's)

    COverheadBarObject* m_BarPrev = nullptr;
    COverheadBarObject* m_BarNext = nullptr;
    static COverheadBarObject* s_First;
    static COverheadBarObject* s_Last;
};

// At most this many bars a frame: the first active ones in list order.
constexpr int MAX_OVERHEAD_BARS = 30;
// Bars farther than this are not drawn; from BAR_FADE_DISTANCE on they fade out.
constexpr float BAR_MAX_DISTANCE = 50, BAR_FADE_DISTANCE = 35;

// The pass for one camera: the collected bars far to near, each as a frame in the
// object's colour, a black back and a fill in ColourFromLevel, technique 54.
void DrawOverheadBars(CCamera* camera);

// The three rectangles of one bar (frame, back, fill) and its alpha for an object
// d units away whose origin projects to (sx, sy) on a back buffer width pixels
// wide. False when the bar is not drawn (beyond BAR_MAX_DISTANCE).
struct SOverheadBarLayout {
    FRECT frame, back, fill;
    float alpha = 0;
};
bool LayoutOverheadBar(float d, float sx, float sy, float backBufferWidth, float fillLevel,
                       SOverheadBarLayout* out);
