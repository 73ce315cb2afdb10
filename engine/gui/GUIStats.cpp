/*
 * Builds and shows the engine's statistics window. BuildStatsLines gathers the figures as strings;
 * Rebuild turns them into text children about twice a second, Draw puts them one below the other,
 * and three button children close the window or change the text height. GUIStats points to the
 * open window, so ToggleGUIStats can decide between creating and deleting it. The rectangle
 * changes with each rebuild, so FrameMove places the buttons again from its right edge.
 */
#include "engine/gui/GUIStats.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/Font.h"
#include "engine/core/GameInterface.h"
#include "engine/core/Text.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/Timer.h"
#include "engine/core/VertexBuffer.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIDevice.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/ParticleSystem.h"

// Kept outside the window, so a window opened again starts with the height last chosen.
float StatsTextHeight = 14.0f;
CGUIStats* GUIStats = nullptr;

namespace {

enum : uint16_t { ID_CLOSE = 1, ID_SHRINK = 2, ID_GROW = 3 };
constexpr float REFRESH_SECONDS = 0.5f;
constexpr float MIN_HEIGHT = 5.0f, MAX_HEIGHT = 20.0f;
constexpr int STATS_FONT = 0;
constexpr size_t COUNT_COLUMN = 32;

std::string Format(const char* format, auto... args) {
    char text[260];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

double Percent(uint32_t part, uint32_t whole) {
    return whole ? 100.0 * double(part) / double(whole) : 0.0;
}

uint32_t VertexMemory() {
    uint32_t bytes = 0;
    for (SVertexBuffer* b = SVertexBuffer::s_First; b; b = b->m_Next)
        if (b->m_Buffer) bytes += b->m_Buffer->GetSize();
    return bytes;
}

}  // namespace

std::string StatsCountLine(const char* name, int count) {
    std::string line = name ? name : "";
    const size_t digits = std::to_string(count).size();
    // "Camera" with a count of 12 uses 8 columns and gets 24 dashes, then a space and the number,
    // so counts end at column 33. A name that leaves no room gets no dashes and pushes its count
    // to the right.
    if (line.size() + digits < COUNT_COLUMN) line.append(COUNT_COLUMN - line.size() - digits, '-');
    return line + " " + std::to_string(count);
}

std::vector<std::string> BuildStatsLines() {
    std::vector<std::string> lines;
    lines.push_back(AdapterIdentifier.Description);
    CTimer* timer = FindTimer(STATS_TIMER);
    const float step = timer ? timer->GetFrameDelta() : 0.0f;
    int width = 0, height = 0;
    GUIGetBackBufferSize(&width, &height);
    // A missing timer or a zero step shows 0 instead of dividing by zero.
    lines.push_back(Format("FPS: %.2f (%dX%d)", step > 0 ? 1.0 / double(step) : 0.0, width, height));
    lines.push_back(Format("-Texture Thread %d-", int(PendingReducedTextures)));
    lines.push_back("");

    int counts[OBJECT_TYPE_COUNT] = {};
    for (CGameObject* o = CGameObject::s_First; o; o = o->m_Next) {
        const uint32_t type = o->GetObjectType();
        // A type outside the table is left uncounted, since it would write past the array.
        if (type < OBJECT_TYPE_COUNT) ++counts[type];
    }
    for (uint32_t type = 0; type < OBJECT_TYPE_COUNT; ++type) {
        if (!counts[type]) continue;
        std::string line = StatsCountLine(ObjectTypeNames[type], counts[type]);
        if (type == PARTICLE_SYSTEM) {
            const int active = CountActiveParticleSystems();
            line += Format(" (%dA/%dP)", active, PeakActiveParticleSystems());
        }
        // AppendPoolCounts takes a character array and its size, so the line is copied into one
        // first.
        char label[260];
        std::snprintf(label, sizeof label, "%s", line.c_str());
        AppendPoolCounts(type, label, sizeof label);
        lines.push_back(label);
    }
    lines.push_back("--------------------------");
    lines.push_back(Format("Total Game Objects:  %d", CGameObject::s_Count));
    lines.push_back("");

    const SRenderStats& s = LastFrameRenderStats;
    lines.push_back(Format("DrawPrimitive() Calls: %d", int(s.drawCalls + s.quadDrawCalls)));
    lines.push_back(Format("SetRenderState() Calls: %d", int(s.renderStateChanges)));
    lines.push_back(Format("SetTechnique() Calls: %d", int(s.techniqueChanges)));
    lines.push_back(Format("Vertices Transformed: %d", int(s.vertices + s.quadVertices)));
    // Whole millions of bytes, with the rest cut off: 1999999 shows as 1.
    lines.push_back(Format("Texture Memory: %d MB", int(TextureMemory / 1000000)));
    lines.push_back(Format("Vertex/Index Memory: %d MB", int(VertexMemory() / 1000000)));
    // PORT: no skeleton is animated in this program, so these counters stay 0.
    lines.push_back(Format("Objects Animated: %d", 0));
    lines.push_back(Format("Shadow Frustum: %d/%d (%.2f%%)", int(s.shadowFrustumPasses),
                           int(s.shadowFrustumTests), Percent(s.shadowFrustumPasses, s.shadowFrustumTests)));
    lines.push_back(Format("View Frustum: %d/%d (%.2f%%)", int(s.frustumPasses), int(s.frustumTests),
                           Percent(s.frustumPasses, s.frustumTests)));
    lines.push_back(Format("Bones: %d", 0));
    return lines;
}

CGUIStats::CGUIStats() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    GUIStats = this;
    m_Timer = FindTimer(STATS_TIMER);
    const SColor white{1, 1, 1, 1};
    new CGUIButton("ButtonClick.wav", &white, this, "Button.png", ID_SHRINK, "-", STATS_FONT, nullptr, 1);
    new CGUIButton("ButtonClick.wav", &white, this, "Button.png", ID_GROW, "+", STATS_FONT, nullptr, 1);
    new CGUIButton("ButtonClick.wav", &white, this, "Button.png", ID_CLOSE, "X", STATS_FONT, nullptr, 1);
}

CGUIStats::~CGUIStats() {
    // Only the window that GUIStats points to clears it; one destroyed after a newer window took
    // its place leaves the newer one reachable.
    if (GUIStats == this) GUIStats = nullptr;
}

void CGUIStats::Rebuild() {
    for (CGameObject* c = m_FirstChild; c;) {
        // The next sibling is read before the delete frees the child. Only text children go; the
        // buttons stay.
        CGameObject* next = c->m_NextSibling;
        if (c->GetObjectType() == TEXT) delete c;
        c = next;
    }
    widest = 0;
    const std::vector<std::string> lines = BuildStatsLines();
    const SColor white{1, 1, 1, 1};
    for (const std::string& line : lines) {
        new CText(this, 0, 0, &white, line.c_str(), StatsTextHeight, STATS_FONT, 0);
        widest = std::max(widest, GetTextWidth(STATS_FONT, line.c_str(), StatsTextHeight));
    }
    // The hook runs when the text children exist and before the rectangle is set; the height
    // counts only the lines built above.
    CallEngineHook(HOOK_STATS_LINES);
    // The 27 is 24 pixels of button strip above the text and 3 below it: 40 lines of height 14
    // give 560 + 27 = 587.
    rect = FRECT{0, 0, widest + 6, float(lines.size()) * StatsTextHeight + 27};
}

void CGUIStats::FrameMove() {
    const float now = m_Timer ? m_Timer->GetRunningTime() : 0.0f;
    if (now - lastRefresh > REFRESH_SECONDS) {
        Rebuild();
        lastRefresh = now;
    }
    const float r = rect.right, t = rect.top;
    // Indexed by id minus one, hence the order close, shrink, grow, although on screen they stand
    // as -, +, X. With a right edge of 300, X spans 274..298.
    const FRECT places[3] = {
        {r - 26, t, r - 2, t + 22}, {r - 74, t, r - 50, t + 22}, {r - 50, t, r - 26, t + 22}};
    for (uint16_t id : {ID_CLOSE, ID_SHRINK, ID_GROW})
        if (auto* button = static_cast<CGUIBase*>(FindChild(this, id, GUI_BUTTON)))
            button->SetRect(places[id - 1]);
}

void CGUIStats::Draw() {
    DrawQuad(rect, uvRect, nullptr, SColor{0, 0, 0.7f, 0.6f}, TECHNIQUE_DEFAULT_RHW);
    DrawQuad(FRECT{rect.left + 3, rect.top + 24, rect.right - 3, rect.bottom - 3}, uvRect, nullptr,
             SColor{0.7f, 0.7f, 0.7f, 0.7f}, TECHNIQUE_DEFAULT_RHW);
    const SColor white{1, 1, 1, 1};
    int i = 0;
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling) {
        if (c->GetObjectType() != TEXT) continue;
        auto* text = static_cast<CText*>(c);
        // The counter moves only for text children, so the buttons among the siblings leave no
        // gap.
        text->Set(&white, text->m_String.c_str(), 3, 24 + float(i++) * StatsTextHeight, StatsTextHeight);
        text->Draw(TECHNIQUE_TEXT);
    }
}

int CGUIStats::OnMessage(uint32_t, const SInputEvent&, uint16_t controlId) {
    switch (controlId) {
        case ID_CLOSE:
            ToggleGUIStats();
            break;
        case ID_SHRINK:
            StatsTextHeight = std::max(MIN_HEIGHT, StatsTextHeight - 1);
            // Makes the next FrameMove rebuild without the half-second wait: at a running time of
            // 12, 12 - (-0.5) is 12.5.
            lastRefresh = -0.5f;
            break;
        case ID_GROW:
            StatsTextHeight = std::min(MAX_HEIGHT, StatsTextHeight + 1);
            lastRefresh = -0.5f;
            break;
        default:
            break;
    }
    return 1;
}

void ToggleGUIStats() {
    if (!GUIStats) {
        if (GUIRoot) new CGUIStats;
    } else if (!GUIStats->m_DeletePending) {
        // This can run inside the window's own OnMessage, when X is clicked, hence Delete and not
        // a plain delete. While the deletion is pending, another toggle does nothing.
        GUIStats->Delete();
    }
}
