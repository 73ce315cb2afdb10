#pragma once
// CGUIMovieScreen: the common base of the three full-screen movie screens (the
// intro, the story intro and the story outro). Each plays one movie with its own
// music; Skip fades the screen and the music out, after which the screen runs its
// end action and deletes itself. The movie screens' input tool (CToolIntro)
// reaches them through this base. Main thread.

#include "engine/gui/GUIBase.h"

class CGUIMovieScreen : public CGUIBase {
public:
    using CGUIBase::CGUIBase;
    // The screen fade and the screen's music track toward 0 at rate 2; calling it
    // again changes nothing.
    virtual void Skip() = 0;
};

// The object types of the movie screens: GUI_INTRO, GUI_STORY_INTRO, GUI_STORY_OUTRO.
bool IsMovieScreenType(uint32_t type);
