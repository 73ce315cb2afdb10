#include "game/frontend/GUIStoryOutro.h"

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUIHighScores.h"
#include "game/frontend/MusicManager.h"

CGUIStoryOutro* StoryOutroScreen = nullptr;

void CGUIStoryOutro::Create(const char* movieFile) {
    if (!StoryOutroScreen) new CGUIStoryOutro(movieFile);
}

CGUIStoryOutro::CGUIStoryOutro(const char* movieFile) : CGUIMovieScreen(movieFile, MUSIC_STORY_OUTRO) {
    StoryOutroScreen = this;
}

CGUIStoryOutro::~CGUIStoryOutro() {
    if (StoryOutroScreen == this) StoryOutroScreen = nullptr;
}

namespace {

FRECT WholeScreen() {
    int w = 0, h = 0;
    GetBackBufferSize(&w, &h);
    return FRECT{0, 0, float(w), float(h)};
}

const FRECT kWholeTexture = {0, 0, 1, 1};
const SColor kBlack = {0, 0, 0, 1};

}  // namespace

void CGUIStoryOutro::Draw() {
    DrawQuad(WholeScreen(), kWholeTexture, static_cast<IGfxTexture*>(nullptr), kBlack, TECHNIQUE_DEFAULT_WITH_FADE);
    DrawMovie();
}

bool CGUIStoryOutro::AddDrawKey(CFrameKey& key) {
    return AddQuadDrawKey(key, WholeScreen(), kWholeTexture, nullptr, kBlack, TECHNIQUE_DEFAULT_WITH_FADE) &&
           CGUIMovieScreen::AddDrawKey(key);
}

void CGUIStoryOutro::Finish() {
    // PORT: the score goes first and the track's announcement waits: in the
    // other order the "Music Track" notification held the pop-up while the
    // server's "Personal Best!" arrived, and the best was dropped.
    SubmitHighScore();
    CMusicManager::NextGameplayTrack(true);
    SetFade(1, 1);
}

void CreateStoryOutro(const char* movie) { CGUIStoryOutro::Create(movie); }
CGUIBase* FindStoryOutro() { return StoryOutroScreen; }
