#pragma once
// CGUIStoryOutro: the story's closing movie with its music, made by the game
// manager once the screen has gone black after the story's end. It draws on
// black (bars above and below a movie wider than the screen); its end submits
// the score, whose table follows, and brings the gameplay music back. Main thread.

#include "game/frontend/GUIMovieScreen.h"

class CGUIStoryOutro final : public CGUIMovieScreen {
public:
    // Nothing when it exists; otherwise plays Movies\<movieFile> under the GUI root.
    static void Create(const char* movieFile);
    ~CGUIStoryOutro() override;
    uint32_t GetObjectType() override { return GUI_STORY_OUTRO; }
    // A black quad over the screen, then the movie.
    void Draw() override;
    bool AddDrawKey(CFrameKey& key) override;

    // The end action: the score submitted (SubmitHighScore), the next gameplay
    // track with its announcement held back so the server's answer to the score
    // shows first, and the screen fading in over a second.
    static void Finish();

private:
    explicit CGUIStoryOutro(const char* movieFile);
    void EndAction() override { Finish(); }
};

// The story outro, or null.
extern CGUIStoryOutro* StoryOutroScreen;

// CGUIStoryOutro::Create, for the game manager.
void CreateStoryOutro(const char* movie);

// The story's outro screen, or null while it does not exist.
CGUIBase* FindStoryOutro();
