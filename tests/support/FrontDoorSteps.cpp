#include "support/FrontDoorSteps.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "engine/gui/GUIMessageBox.h"
#include "game/frontend/GUICreateAccount.h"
#include "game/frontend/GUIHighScores.h"
#include "game/frontend/GUILogin.h"
#include "game/frontend/GUINews.h"
#include "game/play/GameFlow.h"
#include "server/ServerDatabase.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float W = CPlayerSession::WIDTH, H = CPlayerSession::HEIGHT;

const SHighScoresLayout TABLE = HighScoresLayout(W, H);

}  // namespace

// The pictures' sizes (assets/recipes/FrontDoor.xml): the logo 1280 x 512, the board 512 x 1024.
SMainMenuLayout MenuLayout() {
    return MainMenuLayout(W, H, 1280.0f / 512.0f, 512.0f / 1024.0f);
}

bool MenuShown(const SXImage& frame) {
    // The word's strokes (about 500 pixels at full colour), not a star of a movie
    // that passes behind the item's place.
    return BrightPixelsIn(frame, MenuLayout().Item(MENU_EXIT), 200) >= 100;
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
    const SLoginLayout login = LoginLayout(W, H);
    auto loginShown = [&](const SXImage& f) { return FramedBoxShown(f, login.panel, SCREEN_THEME); };
    return s.WaitForScreen(NewsShown, 60000) && s.ClickUntil(NewsLayout(W, H).ok, loginShown) && s.Type(name) &&
           s.Key("Tab") && s.Type(password) &&
           s.KeyUntil("Return", [&](const SXImage& f) { return MenuShown(f) && !loginShown(f); }) &&
           s.WaitForServerLog(name + "): logged in");
}

bool IntroShown(const SXImage& frame) {
    // The movie fills the width at 16:9; its vortex sits in the middle.
    int blue = 0;
    for (int y = int(H / 2) - 40; y < int(H / 2) + 40; ++y)
        for (int x = int(W / 2) - 40; x < int(W / 2) + 40; ++x) {
            const uint8_t* p = frame.At(x, y);
            blue += p[2] > 150 && p[2] > p[0] + 60;
        }
    return blue > 200;
}

bool NewsShown(const SXImage& frame) {
    return FramedBoxShown(frame, NewsLayout(W, H).panel, SCREEN_THEME, 1.5f, 64);
}

bool CreateAccountFromNews(CPlayerSession& s, const std::string& email, const std::string& name,
                           const std::string& password, const char* createdShot) {
    const SLoginLayout login = LoginLayout(W, H);
    const SCreateAccountLayout account = CreateAccountLayout(W, H);
    auto loginShown = [&](const SXImage& f) { return FramedBoxShown(f, login.panel, SCREEN_THEME); };
    auto boxShown = [&](const SXImage& f) { return FramedBoxShown(f, login.messageBox, SCREEN_THEME); };
    if (!s.ClickUntil(NewsLayout(W, H).ok, loginShown)) return false;
    if (!s.ClickUntil(login.buttons[1],
                      [&](const SXImage& f) { return FramedBoxShown(f, account.panel, SCREEN_THEME); }))
        return false;
    if (!s.Type(email) || !s.Key("Tab") || !s.Type(name) || !s.Key("Tab") || !s.Type(password)) return false;
    if (!s.KeyUntil("Return", [&](const SXImage& f) { return loginShown(f) && boxShown(f); })) return false;
    if (createdShot) s.Shot(createdShot);
    return s.ClickUntil(MessageBoxButtonRect(login.messageBox, 0, 1),
                        [&](const SXImage& f) { return !boxShown(f); });
}

int ExitFromMainMenu(CPlayerSession& s) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!s.ClickAt(MenuLayout().Item(MENU_EXIT), 200 * (attempt + 1))) return -1;
        if (const int code = s.WaitForExit(10000); code != -1) return code;
    }
    return -1;
}

bool StartArcadeGame(CPlayerSession& s, const char* loadingShot) {
    return s.ClickUntil(MenuLayout().Item(MENU_ARCADE), [&](const SXImage& f) { return !MenuShown(f); }) &&
           PlayFromLoadingScreen(s, loadingShot);
}

bool PlayFromLoadingScreen(CPlayerSession& s, const char* loadingShot) {
    const FRECT prompt{W * 3 / 8, 0, W * 5 / 8, 0.1f * H};
    // A busy machine builds the game slowly; a click that came again during the
    // build may already have continued it.
    const bool built =
        s.WaitForScreen([&](const SXImage& f) { return BrightestIn(f, prompt) > 100 || Playing(f); }, 60000);
    if (loadingShot) s.Shot(loadingShot);
    return built && (s.WaitForScreen(Playing, 100) || s.KeyUntil("space", Playing));
}

bool Playing(const SXImage& frame) {
    // The LEVEL and BOMBS rows' right halves: clear of the main menu's ping line
    // above and its logo's letters and arms below and to the left. The level's
    // digits and the bars' edges light about 1000 pixels there, a movie's or the
    // loading screen's stars a few.
    return BrightPixelsIn(frame, FRECT{W - 124, 66, W - 20, 160}, 150) >= 100;
}

bool PlayUntil(CPlayerSession& s, const std::function<bool(const SXImage&)>& ended, int steerS,
               const std::string& shots, int timeoutS) {
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(timeoutS + steerS);
    int shot = 0;
    for (int turn = 0; s.Game().Running() && Clock::now() < deadline; ++turn) {
        SXImage frame = s.Display().Capture();
        if (!frame.Empty() && ended(frame)) return true;
        const auto played = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
        if (!shots.empty() && shot < 2 && played >= 4 + 8 * shot) s.Shot(shots + std::to_string(++shot));
        if (played < steerS && turn % 3 == 0) s.Key(turn % 6 == 0 ? "Left" : "Right");
        s.Key("space");
    }
    return false;
}

bool HighScoreTableShown(const SXImage& frame) {
    return FramedBoxShown(frame, TABLE.panel, SCREEN_THEME);
}

bool HighScoreRowIsPlayers(const SXImage& frame, size_t row) {
    // The gap between the rank and the name, in the middle of the row's band, is
    // in the bar's colour (the text colour) rather than the panel's black.
    const FRECT band = HighScoreRowBand(TABLE.table, row);
    const int x = int(TABLE.table.left + 0.0875f * (TABLE.table.right - TABLE.table.left));
    const uint8_t* p = frame.At(x, int((band.top + band.bottom) / 2));
    return std::abs(p[0] - 177) < 24 && std::abs(p[1] - 204) < 24 && std::abs(p[2] - 244) < 24;
}

std::vector<SScoreRow> ServerArcadeTable(CPlayerSession& s) {
    CServerDatabase db;
    std::string error;
    std::vector<SScoreRow> rows;
    if (!db.Open(s.Server().Path("server.db"), error)) return rows;
    rows = db.TableRows(GAME_MODE_ARCADE, CGUIHighScores::ROW_COUNT);
    db.Close();
    return rows;
}

bool WaitForAchievement(CPlayerSession& s, const std::string& name, int bit, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        CServerDatabase db;
        std::string error;
        if (db.Open(s.Server().Path("server.db"), error)) {
            std::optional<SAccount> account = db.FindAccount(name);
            db.Close();
            if (account && (account->Achievements >> bit) & 1u) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (Clock::now() < deadline);
    return false;
}
