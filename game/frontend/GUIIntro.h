#pragma once
// CGUIIntro: the first screen, made when the program has loaded: the intro
// movie "Intro.avi" with the intro music. Its end (the movie over or skipped,
// the screen black) builds the front end and makes the first connection to the
// game server. Main thread.

#include "game/frontend/GUIMovieScreen.h"

class CGUIIntro final : public CGUIMovieScreen {
public:
    // Nothing when the intro exists; otherwise makes it under the GUI root.
    static void Create();
    ~CGUIIntro() override;
    uint32_t GetObjectType() override { return GUI_INTRO; }

private:
    CGUIIntro();
    // BuildFrontEnd (FrontEnd.h): the menus, the game manager, the notification,
    // the connect, the fade back in.
    void EndAction() override;
};

// The intro, or null.
extern CGUIIntro* IntroScreen;

// The intro movie screen, or null while it does not exist; made once at the
// level load.
CGUIBase* FindIntroScreen();
void CreateIntroScreen();
