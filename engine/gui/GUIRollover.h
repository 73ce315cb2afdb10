#pragma once
// CGUIRollover: the GUI's tooltip. One window per level load, on layer 2 under
// GUIRoot; every frame it copies the rollover lines of the HoverObject and shows
// them in a framed box beside the object's rollover anchor, held inside the back
// buffer. It never takes the hover itself, so the object under it stays hovered.
//
// Any GUI object carries lines in its CGUIBase fields rolloverLines,
// rolloverAnchor and rolloverPlacement; SetRolloverText fills them in one call.
// Main thread only.

#include <cstdint>
#include <initializer_list>

#include "engine/core/CoreTypes.h"
#include "engine/core/Effect.h"
#include "engine/gui/GUIBase.h"

// CGUIBase::rolloverPlacement: where the box stands against the anchor.
enum : uint32_t {
    ROLLOVER_BELOW = 0,       // its top 6 pixels below the anchor
    ROLLOVER_FROM_ABOVE = 1,  // its top 6 pixels above the anchor
    ROLLOVER_ABOVE = 2,       // its bottom 6 pixels above the anchor
};

// Height of one line, in pixels, and the font the lines are drawn in.
constexpr float ROLLOVER_LINE_HEIGHT = 25.0f;
constexpr int ROLLOVER_FONT = 2;

class CGUIRollover : public CGUIBase {
public:
    // Under GUIRoot, on layer 2, technique TECHNIQUE_DEFAULT_WITH_FADE.
    CGUIRollover(const SColor& centreColor, const SColor& edgeColor);
    ~CGUIRollover() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_ROLLOVER; }
    void Draw() override;
    // With no lines it draws nothing; a box it cannot describe.
    bool AddDrawKey(CFrameKey&) override { return rolloverLines.empty(); }
    void HitTest() override {}  // never the hover object

    FRECT innerRect;
    FRECT textRect;
    SColor centreColor;
    SColor edgeColor;
    // The box's technique; a screen may set TECHNIQUE_DEFAULT_RHW so the box does
    // not follow the screen fade (its lines then draw with TECHNIQUE_TEXT).
    uint32_t technique = TECHNIQUE_DEFAULT_WITH_FADE;
};

// The level load's rollover window: one under GUIRoot (none without a root).
void CreateRolloverWindow(const SColor& centre, const SColor& edge);
// The rollover window (GUIRoot's first child of type GUI_ROLLOVER), or null.
CGUIRollover* FindRolloverWindow();

// Replaces the object's rollover lines with these texts, all in one colour, and
// sets the placement. The anchor stays the caller's: set rolloverAnchor to the
// point the box should stand against whenever the object moves.
void SetRolloverText(CGUIBase* object, std::initializer_list<const char*> lines, const SColor& color,
                     uint32_t placement);

// The text rectangle of a box of lines `width` wide and `height` high, placed
// against the anchor and held inside a back buffer of screenWidth x screenHeight
// (6 pixels off the right, left and lower edges; the top is not held).
FRECT PlaceRolloverText(const Vector2& anchor, uint32_t placement, float width, float height,
                        float screenWidth, float screenHeight);
