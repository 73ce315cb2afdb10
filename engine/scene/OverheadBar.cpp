/*
 * Draws a bar over active objects in a list that the constructor and destructor keep.
 * DrawOverheadBars collects them with their squared distances, sorts them far to near so that
 * nearer bars blend over farther ones, and hands each to DrawBar, which projects the object's
 * origin and asks LayoutOverheadBar for the rectangles. The collection is a shared fixed array,
 * empty between calls.
 */
#include "engine/scene/OverheadBar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/LinkedList.h"
#include "engine/core/MathUtil.h"

COverheadBarObject* COverheadBarObject::s_First = nullptr;
COverheadBarObject* COverheadBarObject::s_Last = nullptr;

namespace {

using BarList =
    LinkedList<COverheadBarObject, &COverheadBarObject::m_BarPrev, &COverheadBarObject::m_BarNext>;

constexpr int TECHNIQUE_BAR = 54;
constexpr float BAR_ALPHA = 0.6f;

struct SBarEntry {
    COverheadBarObject* object;
    float distanceSquared;
};
SBarEntry g_collected[MAX_OVERHEAD_BARS];
uint16_t g_count = 0;

void DrawBar(CCamera* camera, COverheadBarObject* o) {
    Vector3 eye = Vec3FromTranslation(camera->m_World), at = Vec3FromTranslation(o->m_World);
    Vector3 forward = -Vec3FromRow2(camera->m_World);
    if (Dot(forward, Normalize(at - eye)) < 0) return;  // behind the camera
    Vector3 screen;
    CCamera::ProjectToScreen(camera, &screen, Vector3{}, o->m_World);
    SOverheadBarLayout bar;
    if (!LayoutOverheadBar(Length(at - eye), screen.x, screen.y, float(BackBufferDesc.Width), o->m_FillLevel,
                           &bar))
        return;
    const FRECT uv{0, 0, 1, 1};
    SColor frame = o->m_FrameColor;
    frame.a = bar.alpha;
    DrawQuad(bar.frame, uv, nullptr, frame, TECHNIQUE_BAR);
    DrawQuad(bar.back, uv, nullptr, SColor{0, 0, 0, bar.alpha}, TECHNIQUE_BAR);
    DrawQuad(bar.fill, uv, nullptr, ColourFromLevel(o->m_FillLevel, bar.alpha), TECHNIQUE_BAR);
}

}  // namespace

COverheadBarObject::COverheadBarObject(uint32_t constructionFlags) : CGameObject(constructionFlags) {
    BarList::Append(s_First, s_Last, this);
}

COverheadBarObject::~COverheadBarObject() {
    BarList::Unlink(s_First, s_Last, this);
}

bool LayoutOverheadBar(float d, float sx, float sy, float backBufferWidth, float fillLevel,
                       SOverheadBarLayout* out) {
    // The negated test also turns away a NaN distance, and refusing 0 keeps the division below
    // finite.
    if (!(d <= BAR_MAX_DISTANCE) || d <= 0) return false;
    // The 15 is BAR_MAX_DISTANCE - BAR_FADE_DISTANCE and must follow them: at 35 the alpha is 0.6,
    // at 42.5 it is 7.5 / 15 x 0.6 = 0.3, at 50 it is 0.
    out->alpha = d > BAR_FADE_DISTANCE ? (BAR_MAX_DISTANCE - d) / 15 * BAR_ALPHA : BAR_ALPHA;
    // At distance 25 on 1920 pixels: w = 192, h = 38.4 and b = 3.84. The border is never thinner
    // than one pixel.
    float w = 2.5f / d * backBufferWidth, h = 0.2f * w, b = std::max(0.02f * w, 1.0f);
    out->frame = FRECT{sx - w / 2, sy - h / 2, sx + w / 2, sy + h / 2};
    out->back = FRECT{out->frame.left + b, out->frame.top + b, out->frame.right - b, out->frame.bottom - b};
    out->fill = out->back;
    out->fill.right = out->back.left + (w - 2 * b) * fillLevel;
    return true;
}

void DrawOverheadBars(CCamera* camera) {
    Vector3 eye = Vec3FromTranslation(camera->m_World);
    for (COverheadBarObject* o = COverheadBarObject::s_First; o && g_count < MAX_OVERHEAD_BARS;
         o = o->m_BarNext) {
        if (!o->m_Active) continue;
        Vector3 d = Vec3FromTranslation(o->m_World) - eye;
        g_collected[g_count++] = {o, Dot(d, d)};
    }
    if (!g_count) return;
    if (g_count > 1)
        std::sort(g_collected, g_collected + g_count, [](const SBarEntry& a, const SBarEntry& b) {
            return a.distanceSquared > b.distanceSquared;
        });
    BeginQuadStates();
    for (int i = 0; i < g_count; ++i) DrawBar(camera, g_collected[i].object);
    EndQuadStates();
    // Collecting appends from g_count, so without this reset the next call would start with this
    // call's objects.
    g_count = 0;
}
