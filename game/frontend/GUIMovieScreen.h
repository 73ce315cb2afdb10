#pragma once
// CGUIMovieScreen: the common base of the three full-screen movie screens (the
// intro, the story intro and the story outro). Each plays one movie with its own
// music track: the movie fills the screen's width at its own aspect ratio,
// centred. When the movie has played to its end, or the player skips it (the
// input tool CToolIntro), the screen and the music fade out; once the screen is
// black the screen runs its end action once and deletes itself. Lives under the
// GUI root. Main thread.

#include "engine/gui/GUIBase.h"

class CMovieSurfacePlayer;

class CGUIMovieScreen : public CGUIBase {
public:
    // The screen fade and the screen's music track toward 0 at rate 2; calling it
    // again changes nothing.
    virtual void Skip();
    // The movie's rectangle and frame, Skip at the movie's end, and the end
    // action once the screen is black and stays so.
    void FrameMove() override;
    // The movie's frame in its rectangle (upright), with the movie technique.
    void Draw() override;
    // The movie's quad: its rectangle, texture and the frame the texture holds.
    bool AddDrawKey(CFrameKey& key) override;

    // The movie child, or null when the movie could not be loaded.
    CMovieSurfacePlayer* Movie();

    // On (the default): at one texel a pixel, white and unfaded, the movie's
    // frame reaches the target as a copy of its texture (the same pixels as the
    // shaded quad, at the cost of a copy of memory). Tests draw both ways.
    static bool CopiesOneToOne;

protected:
    // Plays Movies\<movieFile> (not looping; a movie that fails to load leaves
    // no child) and brings the music track in (target 1 at rate 2); makes the
    // input tool.
    CGUIMovieScreen(const char* movieFile, uint32_t musicTrack);
    // What follows the screen, run once when it has gone black.
    virtual void EndAction() = 0;
    void DrawMovie();

private:
    uint32_t m_Track;
    bool m_Ended = false;
};

// The object types of the movie screens: GUI_INTRO, GUI_STORY_INTRO, GUI_STORY_OUTRO.
bool IsMovieScreenType(uint32_t type);
