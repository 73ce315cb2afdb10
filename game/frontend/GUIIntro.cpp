/*
 * Supplies the movie screen with its film and music track, and keeps IntroScreen on the living
 * object, which Create tests before it makes one.
 */
#include "game/frontend/GUIIntro.h"

#include "game/frontend/FrontEnd.h"
#include "game/frontend/MusicManager.h"

CGUIIntro* IntroScreen = nullptr;

void CGUIIntro::Create() {
    if (!IntroScreen) new CGUIIntro();
}

CGUIIntro::CGUIIntro() : CGUIMovieScreen("Intro.avi", MUSIC_INTRO) { IntroScreen = this; }

CGUIIntro::~CGUIIntro() {
    if (IntroScreen == this) IntroScreen = nullptr;
}

void CGUIIntro::EndAction() { BuildFrontEnd(); }

void CreateIntroScreen() { CGUIIntro::Create(); }
CGUIBase* FindIntroScreen() { return IntroScreen; }
