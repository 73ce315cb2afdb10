#include "support/FrontDoorSteps.h"

#include "engine/gui/GUIMessageBox.h"
#include "game/frontend/GUILogin.h"
#include "game/frontend/GUINews.h"
#include "game/play/GameFlow.h"

namespace {

constexpr float W = CPlayerSession::WIDTH, H = CPlayerSession::HEIGHT;

}  // namespace

// The pictures' sizes (assets/recipes/FrontDoor.xml): the logo 1280 x 512, the board 512 x 1024.
SMainMenuLayout MenuLayout() {
    return MainMenuLayout(W, H, 1280.0f / 512.0f, 512.0f / 1024.0f);
}

bool MenuShown(const SXImage& frame) {
    return BrightestIn(frame, MenuLayout().Item(MENU_EXIT)) > 200;
}

bool PlayOfflineToMainMenu(CPlayerSession& s, const char* boxShot) {
    const FRECT box = GameManagerMessageRect(W, H);
    // A busy machine may take most of a minute to start the game.
    if (!s.WaitForScreen([&](const SXImage& f) { return FramedBoxShown(f, box, SCREEN_THEME); }, 60000))
        return false;
    if (boxShot) s.Shot(boxShot);
    return s.ClickUntil(MessageBoxButtonRect(box, 0, 1), [&](const SXImage& f) {  // "Play Offline"
        return MenuShown(f) && !FramedBoxShown(f, box, SCREEN_THEME);
    });
}

bool LogInToMainMenu(CPlayerSession& s, const std::string& name, const std::string& password) {
    const SNewsLayout news = NewsLayout(W, H);
    const SLoginLayout login = LoginLayout(W, H);
    auto loginShown = [&](const SXImage& f) { return FramedBoxShown(f, login.panel, SCREEN_THEME); };
    return s.WaitForScreen([&](const SXImage& f) { return FramedBoxShown(f, news.panel, SCREEN_THEME, 1.5f, 64); },
                           60000) &&
           s.ClickUntil(news.ok, loginShown) && s.Type(name) && s.Key("Tab") && s.Type(password) &&
           s.KeyUntil("Return", [&](const SXImage& f) { return MenuShown(f) && !loginShown(f); }) &&
           s.WaitForServerLog(name + "): logged in");
}

bool StartArcadeGame(CPlayerSession& s, const char* loadingShot) {
    return s.ClickUntil(MenuLayout().Item(MENU_ARCADE), [&](const SXImage& f) { return !MenuShown(f); }) &&
           PlayFromLoadingScreen(s, loadingShot);
}

bool PlayFromLoadingScreen(CPlayerSession& s, const char* loadingShot) {
    const FRECT prompt{W * 3 / 8, 0, W * 5 / 8, 0.1f * H};
    const FRECT hudRows{W - 200, 60, W - 20, 200};
    auto playing = [&](const SXImage& f) { return BrightestIn(f, hudRows) > 150; };
    // A busy machine builds the game slowly; a click that came again during the
    // build may already have continued it.
    const bool built =
        s.WaitForScreen([&](const SXImage& f) { return BrightestIn(f, prompt) > 100 || playing(f); }, 60000);
    if (loadingShot) s.Shot(loadingShot);
    return built && (s.WaitForScreen(playing, 100) || s.KeyUntil("space", playing));
}
