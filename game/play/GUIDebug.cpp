/*
 * Turns live tuning values into odds text and draws it on a translucent panel. ShowDebugOverlay
 * creates the panel; after that FrameMove recomputes the rectangles and replaces the row strings,
 * and Draw fits those strings into equal strips of the inner rectangle. The rows stay empty until
 * the first FrameMove, so a Draw before it shows no text. DebugOverlay is set by the constructor
 * and cleared by the destructor, so a new panel can be opened once the old one is gone.
 */
#include "game/play/GUIDebug.h"

#include <cstdio>

#include "engine/core/Effect.h"
#include "engine/core/Text.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIDevice.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardRules.h"
#include "game/play/GUIHUD.h"
#include "game/play/Tuning.h"

CGUIDebug* DebugOverlay = nullptr;

namespace {

enum : uint32_t { CHILD_ROW_FONT = 0, CHILD_CLOSE = 1 };
constexpr float BUTTON_SIDE = 20.0f;
constexpr int DEFAULT_MATCH_SIZE = 3;  // before the first match of a game

// min(base x n, max), the same terms as the game's own rolls.
float Odds(float base, int n, float max) {
    // With base 0.02, n 5 and max 0.08 the product 0.10 is cut to 0.08. An n of 0 gives 0, which
    // is what the trap rows show without a HUD.
    const float product = base * float(n);
    return product < max ? product : max;
}

std::string Row(const char* format, float base, int n, float max) {
    // The format must take its arguments in this order: result, base, n, max. snprintf cuts a row
    // that is too long for the buffer instead of writing past it.
    char text[260];
    std::snprintf(text, sizeof text, format, double(Odds(base, n, max) * 100.0f), double(base * 100.0f), n,
                  double(max * 100.0f));
    return text;
}

CGameObject* FirstChildOfType(CGameObject* parent, uint32_t type) {
    for (CGameObject* c = parent->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == type) return c;
    return nullptr;
}

}  // namespace

std::vector<std::string> BuildOddsRows(int level, int matchSize) {
    const auto& t = Tuning.Traps;
    const auto& p = Tuning.Pickups;
    return {
        Row("Spikes:  %.2f%%  (%.2f%% * Lvl %d, Max is %.2f%%)", t.SpikeBaseProbability, level,
            t.SpikeMaxProbability),
        Row("Orbs:    %.2f%%  (%.2f%% * Lvl %d, Max is %.2f%%)", t.OrbBaseProbability, level,
            t.OrbMaxProbability),
        Row("Tents:   %.2f%%  (%.2f%% * Lvl %d, Max is %.2f%%)", t.TenticleBaseProbability, level,
            t.TenticleMaxProbability),
        Row("Beams:   %.2f%%  (%.2f%% * Lvl %d, Max is %.2f%%)", t.BeamBaseProbability, level,
            t.BeamMaxProbability),
        "",
        Row("Xeno: %.2f%%  (%.2f%% * Match %d, Max is %.2f%%)", p.XenomorphBaseProbability, matchSize,
            p.XenomorphMaxProbability),
        Row("Cata: %.2f%%  (%.2f%% * Match %d, Max is %.2f%%)", p.CatalyticBaseProbability, matchSize,
            p.CatalyticMaxProbability),
        Row("Euge: %.2f%%  (%.2f%% * Match %d, Max is %.2f%%)", p.EugenicBaseProbability, matchSize,
            p.EugenicMaxProbability),
    };
}

int OddsLevel() {
    return int(GetHudLevel());
}

int OddsMatchSize() {
    return MatchRecords.empty() ? DEFAULT_MATCH_SIZE : int(MatchRecords.back().count);
}

CGUIDebug::CGUIDebug() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    DebugOverlay = this;
    const SColor white{1, 1, 1, 1};
    // Both children take this panel as parent, which is how the sibling walks in FrameMove and
    // Draw find them.
    new CText(this, 0, 0, &white, "", 0, 0, CHILD_ROW_FONT);
    new CGUIButton("ButtonClick.wav", &white, this, "Button.png", CHILD_CLOSE, "X", 0, nullptr, 1);
}

CGUIDebug::~CGUIDebug() {
    if (DebugOverlay == this) DebugOverlay = nullptr;
}

void CGUIDebug::FrameMove() {
    int width = 0, height = 0;
    GUIGetBackBufferSize(&width, &height);
    // At 1920x1080 the panel is 960 by 270, the inner rectangle runs from (3, 23) to (957, 267),
    // and the close button fills x 937 to 957 in the strip above it.
    rect = FRECT{0, 0, float(width) * 0.5f, float(height) * 0.25f};
    innerRect = FRECT{rect.left + 3, rect.top + 23, rect.right - 3, rect.bottom - 3};
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->m_Id == CHILD_CLOSE && c->GetObjectType() == GUI_BUTTON) {
            static_cast<CGUIBase*>(c)->SetRect(
                FRECT{innerRect.right - BUTTON_SIDE, rect.top, innerRect.right, rect.top + BUTTON_SIDE});
            break;
        }
    SetLayer(2);
    rows = BuildOddsRows(OddsLevel(), OddsMatchSize());
}

void CGUIDebug::Draw() {
    DrawQuad(rect, uvRect, nullptr, SColor{1, 1, 1, 0.5f}, TECHNIQUE_DEFAULT_RHW);
    DrawQuad(innerRect, uvRect, nullptr, SColor{1, 0, 0, 0.5f}, TECHNIQUE_DEFAULT_RHW);
    auto* text = static_cast<CText*>(FirstChildOfType(this, TEXT));
    if (!text || rows.empty()) return;
    // The early return above keeps this from dividing by zero. Eight rows in an inner height of
    // 244 get 30.5 pixels each, and the empty string keeps its strip as a gap between traps and
    // pickups.
    const float h = (innerRect.bottom - innerRect.top) / float(rows.size());
    const SColor white{1, 1, 1, 1};
    for (size_t i = 0; i < rows.size(); ++i) {
        const FRECT row{innerRect.left, innerRect.top + float(i) * h, innerRect.right,
                        innerRect.top + float(i + 1) * h};
        CText::FitToRect(text->m_Font, rows[i].c_str(), text, 0, &white, row, TECHNIQUE_TEXT_WITH_FADE);
    }
}

int CGUIDebug::OnMessage(uint32_t, const SInputEvent&, uint16_t controlId) {
    if (controlId == CHILD_CLOSE && !m_DeletePending) Delete();
    return 1;
}

void ShowDebugOverlay() {
    // The constructor stores the pointer itself, so the result of new is not kept here. GUIRoot
    // must exist because it becomes the parent.
    if (!DebugOverlay && GUIRoot) new CGUIDebug;
}
