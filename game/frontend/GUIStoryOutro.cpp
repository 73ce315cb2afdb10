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

void CGUIStoryOutro::Draw() {
    int w = 0, h = 0;
    GetBackBufferSize(&w, &h);
    DrawQuad(FRECT{0, 0, float(w), float(h)}, FRECT{0, 0, 1, 1}, nullptr, SColor{0, 0, 0, 1},
             TECHNIQUE_DEFAULT_WITH_FADE);
    DrawMovie();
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
