#pragma once
// CGUIManualPage: one page of the game manual, read from a "ManualPage" element
// of "GameManual.xml": pictures (under "GUITextures\"), animated sprites and
// looping movies, each placed by its "ScreenPosition", four fractions (left,
// top, right, bottom) of the manual's page area. A file name that is absolute,
// has a drive letter or a ".." part is refused with a logged error. Main thread.

#include <cstdint>
#include <vector>

#include "engine/gui/GUIBase.h"

class CXMLDocument;
class XMLNode;

enum ManualElementKind : int { MANUAL_MOVIE, MANUAL_SPRITE, MANUAL_PICTURE };

// One element of a page: the child that shows it and its place on the page.
struct SManualElement {
    ManualElementKind kind;
    CGameObject* object;  // a child of the page (CMovieSurfacePlayer, CSpriteSequencer, CTextureObject)
    FRECT position;       // fractions of the page area
};

class CGUIManualPage final : public CGUIBase {
public:
    // Builds the elements of the page element's child nodes, in order; an
    // unknown "Class" shows "%s is an unrecognized class type" / "Manual Page
    // Error" and is skipped (a comment node counts as class "NoClass").
    CGUIManualPage(const XMLNode& page, CGameObject* manual, uint32_t index);
    ~CGUIManualPage() override;
    // Every movie's texture takes its current frame.
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_MANUAL_PAGE; }
    // Only under the manual: movies (upright), then sprites, then pictures, each
    // in its place of the manual's page area.
    void Draw() override;

    // The element's place on the screen in the page area.
    static FRECT Place(const FRECT& pageArea, const FRECT& position);

    std::vector<SManualElement> m_Elements;
};
