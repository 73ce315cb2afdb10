#pragma once
// CGUIStoryIntro: the story's opening movie "StoryIntro.avi" with its music,
// made when the main menu's Story item has faded out; its end starts the game.
// Main thread.

#include "game/frontend/GUIMovieScreen.h"

class CGUIStoryIntro final : public CGUIMovieScreen {
public:
    // Nothing when it exists; otherwise makes it under the GUI root.
    static void Create();
    ~CGUIStoryIntro() override;
    uint32_t GetObjectType() override { return GUI_STORY_INTRO; }

private:
    CGUIStoryIntro();
    void EndAction() override;  // StartGame
};

// The story intro, or null.
extern CGUIStoryIntro* StoryIntroScreen;

// The story's intro screen, or null while it does not exist.
CGUIBase* FindStoryIntro();
