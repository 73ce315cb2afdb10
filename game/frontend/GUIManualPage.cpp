/*
 * Builds one manual page from its XML node and draws it. The constructor turns each child node
 * into a movie, sprite or picture object under the page and lists it with its kind and its
 * position in shares of the page area. FrameMove refreshes the movies' textures, and Draw asks the
 * parent manual for the area and scales each position into it. The stored kind decides the cast in
 * both, so it must match the object's real type.
 */
#include "game/frontend/GUIManualPage.h"

#include <cstdio>
#include <string>

#include "engine/core/Effect.h"
#include "engine/core/Log.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/TextureObject.h"
#include "engine/core/XMLDocument.h"
#include "engine/scene/MovieSurfacePlayer.h"
#include "game/frontend/GUIGameManual.h"
#include "platform/Files.h"
#include "platform/Strings.h"

namespace {

const SColor WHITE{1, 1, 1, 1};

}  // namespace

CGUIManualPage::CGUIManualPage(const XMLNode& page, CGameObject* manual, uint32_t index)
    : CGUIBase(OBJECT_FRAME_MOVE, manual) {
    m_Id = index;
    char text[XML_TEXT_BUFFER];
    // A bad node is reported and skipped, and the rest of the page still loads.
    for (XMLNode node = page.FirstChild(); node; node = node.NextSibling()) {
        // A node without a class gets a name that matches none of the known kinds, so it ends in
        // the message box below.
        const std::string kind = CXMLDocument::GetString(node, "Class", "NoClass");
        const std::string file = CXMLDocument::GetString(node, "FileTitle", "NoFileTitle");
        const FRECT position = CXMLDocument::GetFRECT(node, "ScreenPosition");
        const bool known = CompareNoCase(kind.c_str(), "MOVIE_SURFACE_PLAYER") == 0 ||
                           CompareNoCase(kind.c_str(), "SPRITE_SEQUENCER") == 0 ||
                           CompareNoCase(kind.c_str(), "TEXTURE") == 0;
        if (!known) {
            std::snprintf(text, sizeof text, "%s is an unrecognized class type", kind.c_str());
            ShowMessageBox(MB_OK, text, nullptr, "Manual Page Error");
            continue;
        }
        // PORT: the manual can be replaced by the server, so its names stay in their folders.
        if (!IsSafeRelativePath(file.c_str())) {
            std::snprintf(text, sizeof text, "%s: the file \"%s\" lies outside its folder.", GAME_MANUAL_FILE,
                          file.c_str());
            LogMessage(text, LOG_ERROR);
            continue;
        }
        CGameObject* element = nullptr;
        // Stays as it is for TEXTURE, the one known kind left after the two comparisons below.
        ManualElementKind what = MANUAL_PICTURE;
        if (CompareNoCase(kind.c_str(), "MOVIE_SURFACE_PLAYER") == 0) {
            element = CreateMovie(this, file.c_str(), 1);
            what = MANUAL_MOVIE;
        } else if (CompareNoCase(kind.c_str(), "SPRITE_SEQUENCER") == 0) {
            element = CSpriteSequencer::Create(0, this, file.c_str(), 1.0f, 1);
            what = MANUAL_SPRITE;
        } else {
            element = new CTextureObject(file.c_str(), this, "GUITextures\\", 0);
        }
        // An element that could not be created is left out, because FrameMove and Draw use the
        // listed pointers without testing them.
        if (element) m_Elements.push_back(SManualElement{what, element, position});
    }
}

CGUIManualPage::~CGUIManualPage() = default;

// Only movies need work from the page here.
void CGUIManualPage::FrameMove() {
    for (const SManualElement& e : m_Elements)
        if (e.kind == MANUAL_MOVIE) static_cast<CMovieSurfacePlayer*>(e.object)->UpdateTexture();
}

// For an area from (100, 50) to (900, 650), the position 0.25, 0.5, 0.75, 1 becomes 300, 350, 700,
// 650. Shares outside 0 to 1 are not clamped and land outside the area.
FRECT CGUIManualPage::Place(const FRECT& area, const FRECT& p) {
    const float w = area.right - area.left, h = area.bottom - area.top;
    return FRECT{area.left + w * p.left, area.top + h * p.top, area.left + w * p.right,
                 area.top + h * p.bottom};
}

void CGUIManualPage::Draw() {
    // The cast below is valid only for a game manual, so under another parent, or none, the page
    // draws nothing.
    if (!m_Parent || m_Parent->GetObjectType() != GUI_GAME_MANUAL) return;
    const FRECT& area = static_cast<CGUIGameManual*>(m_Parent)->PageArea();
    // PORT: the movie player's texture holds the picture upright (MovieSurfacePlayer.h).
    for (const SManualElement& e : m_Elements)
        if (e.kind == MANUAL_MOVIE)
            DrawQuad(Place(area, e.position), FRECT{0, 0, 1, 1},
                     static_cast<CMovieSurfacePlayer*>(e.object)->m_Texture, WHITE, TECHNIQUE_MOVIE_SURFACE);
    // The separate passes fix the layers whatever the order in the XML: movies at the bottom,
    // sprites above them, pictures on top. Within one kind, later nodes cover earlier ones.
    for (const SManualElement& e : m_Elements) {
        if (e.kind != MANUAL_SPRITE) continue;
        auto* sprite = static_cast<CSpriteSequencer*>(e.object);
        // A sprite without a definition is still drawn, with a null texture.
        CTextureContainer* texture = sprite->m_Definition ? sprite->m_Definition->m_Texture : nullptr;
        DrawQuad(Place(area, e.position), sprite->GetFrameUV(), texture, WHITE, TECHNIQUE_DEFAULT_WITH_FADE);
    }
    for (const SManualElement& e : m_Elements)
        if (e.kind == MANUAL_PICTURE)
            DrawQuad(Place(area, e.position), FRECT{0, 0, 1, 1},
                     static_cast<CTextureObject*>(e.object)->m_Texture, WHITE, TECHNIQUE_DEFAULT_WITH_FADE);
}
