/*
 * Shows the tooltip of the hovered object. Each FrameMove copies the lines of HoverObject,
 * measures them, places the text rectangle by the anchor and grows it twice into the frame; Draw
 * then works from that copy and those rectangles. FrameMove must therefore run before Draw, and
 * after the hover tracking if the box is to match the object under the pointer. An object without
 * lines shows no box.
 */
#include "engine/gui/GUIRollover.h"

#include <algorithm>

#include "engine/core/Font.h"
#include "engine/core/Text.h"
#include "engine/gui/GUIDevice.h"
#include "engine/gui/GUIRoot.h"

namespace {

constexpr float EDGE_MARGIN = 6.0f;  // off the anchor, and off the screen's edges
constexpr float FRAME_INSET = 3.0f;  // text to inner rectangle, inner to outer

FRECT Grow(const FRECT& r, float by) {
    return FRECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

}  // namespace

FRECT PlaceRolloverText(const Vector2& anchor, uint32_t placement, float width, float height,
                        float screenWidth, float screenHeight) {
    float top = 0;
    switch (placement) {
        case ROLLOVER_BELOW:
            top = anchor.y + EDGE_MARGIN;
            break;
        case ROLLOVER_FROM_ABOVE:
            top = anchor.y - EDGE_MARGIN;
            break;
        case ROLLOVER_ABOVE:
            top = anchor.y - height - EDGE_MARGIN;
            break;
        // An unknown placement keeps top at 0, the upper edge of the screen.
        default:
            break;
    }
    FRECT r{anchor.x - width / 2, top, anchor.x + width / 2, top + height};
    float dx = 0;
    // Only one side is corrected, and the right one goes first. With a width of 100 and the anchor
    // at x 790 on a screen 800 wide, 740..840 moves by -46 to 694..794; a text wider than the
    // screen can run out on the left.
    if (r.right > screenWidth - EDGE_MARGIN)
        dx = (screenWidth - EDGE_MARGIN) - r.right;
    else if (r.left < EDGE_MARGIN)
        dx = EDGE_MARGIN - r.left;
    r.left += dx;
    r.right += dx;
    if (r.bottom > screenHeight - EDGE_MARGIN) {
        float dy = r.bottom - (screenHeight - EDGE_MARGIN);
        r.top -= dy;
        r.bottom -= dy;
    }
    return r;
}

CGUIRollover::CGUIRollover(const SColor& centre, const SColor& edge)
    : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot), centreColor(centre), edgeColor(edge) {
    SetLayer(2);
}

CGUIRollover::~CGUIRollover() = default;

void CGUIRollover::FrameMove() {
    // Emptied first, so that a frame without a hovered tooltip leaves no lines and Draw returns at
    // once.
    rect = FRECT{};
    innerRect = FRECT{};
    textRect = FRECT{};
    rolloverLines.clear();
    if (!HoverObject || HoverObject == this || HoverObject->rolloverLines.empty()) return;
    rolloverLines = HoverObject->rolloverLines;

    float width = 0;
    for (const SRolloverLine& line : rolloverLines)
        width = std::max(width, GetTextWidth(ROLLOVER_FONT, line.text.c_str(), ROLLOVER_LINE_HEIGHT));
    float height = ROLLOVER_LINE_HEIGHT * float(rolloverLines.size());
    int screenWidth = 0, screenHeight = 0;
    GUIGetBackBufferSize(&screenWidth, &screenHeight);
    textRect = PlaceRolloverText(HoverObject->rolloverAnchor, HoverObject->rolloverPlacement, width, height,
                                 float(screenWidth), float(screenHeight));
    // Text held 6 pixels off the screen's edge grows by 3 and 3, so the outer frame ends exactly
    // on that edge.
    innerRect = Grow(textRect, FRAME_INSET);
    rect = Grow(innerRect, FRAME_INSET);
}

void CGUIRollover::Draw() {
    if (rolloverLines.empty()) return;
    DrawCaptionBox(rect, innerRect, centreColor, edgeColor, this, technique);
    const int textTechnique =
        technique == TECHNIQUE_DEFAULT_WITH_FADE ? TECHNIQUE_TEXT_WITH_FADE : TECHNIQUE_TEXT;
    for (size_t i = 0; i < rolloverLines.size(); ++i) {
        const SRolloverLine& line = rolloverLines[i];
        // The child's id is its line number. A text child is made when a line number first appears
        // and is refilled afterwards; children beyond the current line count are not drawn here.
        auto* text = static_cast<CText*>(FindChild(this, uint32_t(i), TEXT));
        if (!text) {
            const SColor white{1, 1, 1, 1};
            text = new CText(this, 0, 0, &white, nullptr, ROLLOVER_LINE_HEIGHT, ROLLOVER_FONT, uint32_t(i));
        }
        text->Set(&line.color, line.text.c_str(), textRect.left,
                  textRect.top + ROLLOVER_LINE_HEIGHT * float(i), ROLLOVER_LINE_HEIGHT);
        text->Draw(textTechnique);
    }
}

void CreateRolloverWindow(const SColor& centre, const SColor& edge) {
    if (GUIRoot) new CGUIRollover(centre, edge);
}

CGUIRollover* FindRolloverWindow() {
    for (CGameObject* c = GUIRoot ? GUIRoot->m_FirstChild : nullptr; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_ROLLOVER) return static_cast<CGUIRollover*>(c);
    return nullptr;
}

void SetRolloverText(CGUIBase* object, std::initializer_list<const char*> lines, const SColor& color,
                     uint32_t placement) {
    if (!object) return;
    object->rolloverLines.clear();
    for (const char* line : lines) object->rolloverLines.emplace_back(line, color);
    object->rolloverPlacement = placement;
}
