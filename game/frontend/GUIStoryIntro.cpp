/*
 * Keeps at most one story intro alive through a global pointer that the constructor sets and the
 * destructor clears, which is why Create can ignore the new object.
 */
#include "game/frontend/GUIStoryIntro.h"

#include "game/frontend/MusicManager.h"
#include "game/play/GameFlow.h"

CGUIStoryIntro* StoryIntroScreen = nullptr;

void CGUIStoryIntro::Create() {
    if (!StoryIntroScreen) new CGUIStoryIntro();
}

CGUIStoryIntro::CGUIStoryIntro() : CGUIMovieScreen("StoryIntro.avi", MUSIC_STORY_INTRO) { StoryIntroScreen = this; }

CGUIStoryIntro::~CGUIStoryIntro() {
    if (StoryIntroScreen == this) StoryIntroScreen = nullptr;
}

void CGUIStoryIntro::EndAction() { StartGame(); }

CGUIBase* FindStoryIntro() { return StoryIntroScreen; }
