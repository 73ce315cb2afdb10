#pragma once
// CGUIBackground: the full-screen picture of space behind the game board
// ("GUITextures\BackgroundSpace.png"). The GUI never draws it and it is never
// hovered; the game's draw pass draws it first (DrawBackground). One instance
// at most, a child of GUIRoot: the loader makes it at the first game start, the
// return to the main menu hides it, later starts show it again; it dies in the
// bulk delete of the next level load or of shut-down.

#include <cstdint>

#include "engine/gui/GUIBase.h"

class CGUIBackground : public CGUIBase {
public:
    CGUIBackground();
    ~CGUIBackground() override;
    // The rectangle: the whole back buffer; the texture rectangle keeps the
    // picture's middle at the screen's middle.
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_BACKGROUND; }
    void Draw() override {}
    void HitTest() override {}
};

// The background, or null.
extern CGUIBackground* SpaceBackground;

// Activates the background, or makes it when there is none. A loader step: runs
// on the loader's worker while the main thread only draws the loading screen.
void ShowBackground();
// Deactivates the background when there is one.
void HideSpaceBackground();
// One screen quad of the background's picture, white, fading with the screen;
// nothing without an active background. The game's draw pass, first.
void DrawBackground();
