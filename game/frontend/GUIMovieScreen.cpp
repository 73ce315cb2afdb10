#include "game/frontend/GUIMovieScreen.h"

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Ramp.h"
#include "engine/core/Tool.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/MovieSurfacePlayer.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/MusicManager.h"

CGUIMovieScreen::CGUIMovieScreen(const char* movieFile, uint32_t musicTrack)
    : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot), m_Track(musicTrack) {
    CreateMovie(this, movieFile, 0);
    CMusicManager::SetTrackTarget(m_Track, 1, 2);
    CreateTool(SToolRequest{TOOL_INTRO, this});
}

CMovieSurfacePlayer* CGUIMovieScreen::Movie() {
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == MOVIE_SURFACE_PLAYER && !c->m_DeletePending) return static_cast<CMovieSurfacePlayer*>(c);
    return nullptr;
}

void CGUIMovieScreen::Skip() {
    SetFade(0, 2);
    CMusicManager::SetTrackTarget(m_Track, 0, 2);
}

void CGUIMovieScreen::FrameMove() {
    if (CMovieSurfacePlayer* movie = Movie()) {
        int w = 0, h = 0;
        GetBackBufferSize(&w, &h);
        const float height = movie->m_Width > 0 ? float(w) * float(movie->m_Height) / float(movie->m_Width) : 0;
        rect = {0, (float(h) - height) * 0.5f, float(w), (float(h) + height) * 0.5f};
        if (movie->m_Texture) movie->UpdateTexture();
        if (movie->m_Length > 0 && movie->m_Position / float(movie->m_Length) == 1.0f) Skip();
    } else {
        Skip();
    }
    CRamp* fade = static_cast<CRamp*>(XRefTarget(ScreenFade));
    if (fade && (fade->GetValue() != 0 || fade->GetTarget() != 0)) return;
    if (m_Ended) return;
    m_Ended = true;
    EndAction();
    Delete();
}

namespace {

// PORT: the player's texture holds the picture upright (MovieSurfacePlayer.h), so
// the texture coordinates run from (0, 0) to (1, 1) instead of turning it.
const FRECT kUpright = {0, 0, 1, 1};
const SColor kWhite = {1, 1, 1, 1};

// At one texel a pixel, white and unfaded, the movie technique shows every texel
// as it is, opaque (the movie's texels are): a copy of the texture into the
// target gives the same pixels without a shaded pass. Only where no scissor,
// write mask or smaller viewport would have cut the quad.
bool CopyMovie(const FRECT& rect, IGfxTexture* texture) {
    if (!MapsTexelsOntoPixels(rect, kUpright, texture) || RHWEffectFloat("fColorFactor", 0) != 1.0f) return false;
    if (Device->GetRenderState(D3DRS_SCISSORTESTENABLE) ||
        Device->GetRenderState(D3DRS_COLORWRITEENABLE) != 0xF)
        return false;
    IGfxSurface *source = nullptr, *target = nullptr;
    bool copied = false;
    if (SUCCEEDED(texture->GetSurfaceLevel(0, &source)) && SUCCEEDED(Device->GetRenderTarget(0, &target))) {
        D3DSURFACE_DESC d{};
        target->GetDesc(&d);
        D3DVIEWPORT9 vp{};
        Device->GetViewport(&vp);
        const RECT to = {int32_t(rect.left), int32_t(rect.top), int32_t(rect.right), int32_t(rect.bottom)};
        copied = vp.X == 0 && vp.Y == 0 && vp.Width == d.Width && vp.Height == d.Height &&
                 SUCCEEDED(Device->StretchRect(source, nullptr, target, &to, D3DTEXF_POINT));
    }
    if (source) source->Release();
    if (target) target->Release();
    return copied;
}

}  // namespace

bool CGUIMovieScreen::CopiesOneToOne = true;

void CGUIMovieScreen::Draw() { DrawMovie(); }

bool CGUIMovieScreen::AddDrawKey(CFrameKey& key) {
    CMovieSurfacePlayer* movie = Movie();
    if (!movie || !movie->m_Texture) return true;
    return AddQuadDrawKey(key, rect, kUpright, movie->m_Texture, kWhite, TECHNIQUE_MOVIE_SURFACE);
}

void CGUIMovieScreen::DrawMovie() {
    CMovieSurfacePlayer* movie = Movie();
    if (!movie || !movie->m_Texture) return;
    if (CopiesOneToOne && CopyMovie(rect, movie->m_Texture)) return;
    DrawQuad(rect, kUpright, movie->m_Texture, kWhite, TECHNIQUE_MOVIE_SURFACE);
}
