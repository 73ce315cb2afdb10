#include "game/play/GameHooks.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTypes.h"
#include "engine/core/QuadCache.h"
#include "engine/core/Ramp.h"
#include "engine/core/Tool.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIBase.h"
#include "engine/gui/GUIDevice.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUIBackground.h"
#include "game/frontend/GUICredits.h"
#include "game/frontend/GUIHighScores.h"
#include "game/frontend/GUIIntro.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/frontend/GUIOptions.h"
#include "game/frontend/GUIPaused.h"
#include "game/frontend/GUIStoryIntro.h"
#include "game/frontend/GUIStoryOutro.h"
#include "game/frontend/GUIThreadedLoader.h"
#include "game/frontend/MenuTools.h"
#include "game/frontend/ScreenTools.h"
#include "game/online/Connection.h"
#include "game/online/Network.h"
#include "game/play/Achievements.h"
#include "game/play/Beam.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardSprites.h"
#include "game/play/Explosion.h"
#include "game/play/GUIBoardTile.h"
#include "game/play/GUIBomb.h"
#include "game/play/GUIEye.h"
#include "game/play/GUIGameBoard.h"
#include "game/play/GUIPickup.h"
#include "game/play/GUIReticle.h"
#include "game/play/GUIScoreMultiplier.h"
#include "game/play/GUIShip.h"
#include "game/play/GUISpawn.h"
#include "game/play/GUISphere.h"
#include "game/play/GUIWeapon.h"
#include "game/play/GameFlow.h"
#include "game/play/GameLinks.h"
#include "game/play/Orb.h"
#include "game/play/Spike.h"
#include "game/play/Tenticle.h"
#include "game/play/ToolShip.h"
#include "game/play/Trap.h"
#include "game/play/TrapScripts.h"
#include "game/play/Tuning.h"
#include "platform/Strings.h"
#include "platform/Window.h"

// The draw items of the board pieces that are built here.
void DrawBoardTilesLayer() { DrawBoardTiles(); }
void DrawSpheres() { CGUISphere::DrawAll(); }
void DrawSphereShapes() {
    for (CGUISphere* s = CGUISphere::s_First; s; s = s->m_NextSphere)
        if (s->m_Active) s->DrawShape();
}
void DrawSpawnPortals() { CGUISpawn::DrawAll(); }
void DrawGameEye() { DrawEye(); }
void DrawMatchOverlays() { CGUISphere::DrawAllMatchOverlays(); }
void DrawSpikeTrapEye() { CGUITrapSpike::DrawEye(TrapSpike); }
bool SendPacketToServer(const SPacketBase& packet) { return SendPacket(packet, ServerSocket); }
bool HasServerSocket() { return ServerSocket != NO_SOCKET; }
bool IsMainWindowInFront() { return MainWindow && GetFocus() == MainWindow; }

const SGameLinks DefaultGameLinks{
    .sendPacket = SendPacketToServer,
    .hasServerSocket = HasServerSocket,
    .pauseMenu = FindPauseMenu,
    .optionsScreen = FindOptionsScreen,
    .highScoreTable = FindHighScoreTable,
    .introScreen = FindIntroScreen,
    .storyIntro = FindStoryIntro,
    .storyOutro = FindStoryOutro,
    .creditsScreen = FindCreditsScreen,
    .ship = FindShip,
    .mainWindowInFront = IsMainWindowInFront,
    .gameManagerMessageShown = IsGameManagerMessageShown,
    .pauseGame = PauseGame,
    .resumeGame = ResumeGame,
    .createIntro = CreateIntroScreen,
    .getCreditsScroll = GetCreditsScroll,
    .setCreditsScroll = SetCreditsScroll,
    .showCredits = ShowCredits,
    .drawBackground = DrawBackground,
    .renderMainMenuBoard = RenderMainMenuBoard,
    .drawBoard = DrawBoard,
    .drawTiles = DrawBoardTilesLayer,
    .drawBeamMarks = DrawBeamMarks,
    .drawShip = DrawShip,
    .drawTenticles = CGUITenticle::DrawAll,
    .drawTenticleTints = CGUITenticle::DrawAllTints,
    .drawSpheres = DrawSpheres,
    .drawWeapons = DrawWeapons,
    .drawSphereShapes = DrawSphereShapes,
    .drawSpawnPortals = DrawSpawnPortals,
    .drawTrapEyes = DrawTrapEyes,
    .drawEye = DrawGameEye,
    .drawMatchOverlays = DrawMatchOverlays,
    .drawSpikes = CGUISpike::DrawAll,
    .drawOrbs = DrawOrbs,
    .drawBeams = CGUIBeam::DrawAll,
    .drawSpikeTrapEye = DrawSpikeTrapEye,
    .drawReticle = DrawReticle,
    .drawPickups = DrawPickups,
    .drawBombs = DrawBombs,
    .drawExplosions = DrawExplosions,
    .drawCatalyticExplosions = DrawCatalyticExplosions,
    .drawShipExplosions = DrawShipExplosions,
};
SGameLinks GameLinks = DefaultGameLinks;

namespace {

bool IsUp(CGUIBase* screen) { return screen && screen->m_Active; }

// The pooled classes the statistics overlay counts.
constexpr uint32_t POOLED_TYPES[] = {
    GUI_SCORE_TEXT, GUI_EXPLOSION, GUI_BOMB, GUI_PICKUP, GUI_SPAWN, GUI_WEAPON_XENOMORPH, GUI_WEAPON_CATALYTIC,
    GUI_WEAPON_EUGENIC, GUI_SPIKE, GUI_ORB, GUI_TENTICLE, GUI_BEAM, GUI_SHIP_EXPLOSION, GUI_BEAM_MARK,
    GUI_EXPLOSION_CATALYTIC,
};
constexpr size_t POOLED_COUNT = sizeof POOLED_TYPES / sizeof POOLED_TYPES[0];
int g_poolPeaks[POOLED_COUNT] = {};

int CountActiveOfType(uint32_t type) {
    int n = 0;
    for (CGameObject* o = CGameObject::s_First; o; o = o->m_Next)
        if (o->m_Active && o->GetObjectType() == type) ++n;
    return n;
}

// The game's tools with their makers.
const SGameToolType GAME_TOOLS[] = {
    {TOOL_SHIP, CreateToolShip},
    {TOOL_INTRO, CreateToolIntro},
    {TOOL_THREADED_LOADER, CreateToolThreadedLoader},
    {TOOL_CREDITS, CreateToolCredits},
    {TOOL_PAUSED, CreateToolPaused},
    {TOOL_MAIN_MENU, CreateToolMainMenu},
    {TOOL_OPTIONS, CreateToolOptions},
    {TOOL_PROFILE, CreateToolProfile},
    {TOOL_LEVEL_SELECT, CreateToolLevelSelect},
    {TOOL_HIGH_SCORES, CreateToolHighScores},
    {TOOL_GAME_MANUAL, CreateToolGameManual},
    {TOOL_NEWS, CreateToolNews},
    {TOOL_LOGIN, CreateToolLogin},
    {TOOL_CREATE_ACCOUNT, CreateToolCreateAccount},
};

}  // namespace

const SGameToolType* GetGameToolTypes(int* count) {
    if (count) *count = int(sizeof GAME_TOOLS / sizeof GAME_TOOLS[0]);
    return GAME_TOOLS;
}

// The game's tool factory, asked first by CreateTool: builds the game's tool of
// the request's type (it joins the tool list under its owner) and answers 1;
// 0 for any other type, which the engine then builds itself.
int CreateGameTool(const SToolRequest& request) {
    for (const SGameToolType& t : GAME_TOOLS) {
        if (t.type != request.type) continue;
        t.make(request);
        return 1;
    }
    return 0;
}

void InstallBoardHooks() {
    InstallShipHooks();
    InstallPickupHooks();
    InstallPlayHooks();
    InstallBoardFrameHooks();
    InstallMultiplierHooks();
    InstallTrapHooks();
    InstallWeaponHooks();
    InstallBoardSpriteHooks();
    BoardHooks.createHighScores = CGUIHighScores::Create;
    BoardHooks.awardAchievement = AwardAchievement;
    BoardHooks.checkMatchAwards = CheckMatchAwards;
    BoardHooks.isOnline = HasServerSocket;
    BoardHooks.createPauseMenu = CGUIPaused::Create;
}

// Hook slot 17, after the level header: the theme colours into GUIFrameColor and
// GUITextColor, the achievements and trap scripts read, the first fade-in from
// black over one second, the intro screen.
void OnLevelLoaded() {
    GUIFrameColor = Tuning.Colors.Theme;
    GUITextColor = Tuning.Colors.ThemeText;
    LoadAchievements();
    LoadTrapScripts();
    if (!XRefTarget(ScreenFade)) CreateFadeRamp();
    if (CRamp* fade = static_cast<CRamp*>(XRefTarget(ScreenFade))) {
        fade->SetValue(0);
        fade->SetTarget(1, 0);
        fade->m_Rate = 1;
    }
    GameLinks.createIntro();
}

// The game layer's picture while its quads stay the same.
CQuadCache GameLayerCache;

// The game's draw pass for a camera, in its fixed order; with the pause menu or
// the options up only the background, the board frame, the ship, the eye, the
// pickups, bombs and explosions are drawn. Texture stages 0 and 1 address with
// clamp while it runs and go back to wrap after.
void DrawGameLayer(CCamera*) {
    const SGameLinks& g = GameLinks;
    GameLayerCache.Begin();
    GUISetSamplerAddress(D3DTADDRESS_CLAMP);
    const bool menuUp = IsUp(g.pauseMenu()) || IsUp(g.optionsScreen());
    g.drawBackground();
    g.renderMainMenuBoard();
    g.drawBoard();
    if (!menuUp) {
        g.drawTiles();
        g.drawBeamMarks();
    }
    if (IsUp(g.ship())) g.drawShip();
    if (!menuUp) {
        g.drawTenticles();
        g.drawTenticleTints();
        g.drawSpheres();
        g.drawWeapons();
        g.drawSphereShapes();
        g.drawSpawnPortals();
        g.drawTrapEyes();
    }
    g.drawEye();
    if (!menuUp) {
        g.drawMatchOverlays();
        g.drawSpikes();
        g.drawOrbs();
        g.drawBeams();
        g.drawSpikeTrapEye();
        g.drawReticle();
    }
    g.drawPickups();
    g.drawBombs();
    g.drawExplosions();
    g.drawCatalyticExplosions();
    g.drawShipExplosions();
    GUISetSamplerAddress(D3DTADDRESS_WRAP);
    GameLayerCache.End();
}

// Pause menu present: resume when it is up, else pause. Always 1.
int TogglePause() {
    CGUIBase* pause = GameLinks.pauseMenu();
    if (!pause) return 1;
    if (pause->m_Active)
        GameLinks.resumeGame();
    else
        GameLinks.pauseGame();
    return 1;
}

// Hidden during play (the board frame up, no message box, pause menu, high-score
// table or options), and while a movie or the credits are up.
bool IsCursorVisible() {
    if (FindTool(TOOL_DEVELOPER_INPUT)) return true;
    const SGameLinks& g = GameLinks;
    if (!g.mainWindowInFront()) return true;
    bool visible = true;
    if (IsUp(BoardFrame) && !g.gameManagerMessageShown() && !IsUp(g.pauseMenu()) && !IsUp(g.highScoreTable()) &&
        !IsUp(g.optionsScreen()))
        visible = false;
    if (g.introScreen() || g.storyIntro() || g.storyOutro()) return false;
    if (g.creditsScreen()) return false;
    return visible;
}

// For a pooled game class, rewrites the label (a buffer of `size` bytes, at most
// 260) as "label (activeA/peakP)"; any other type leaves it unchanged.
void AppendPoolCounts(uint32_t objectType, char* label, size_t size) {
    if (!label || size == 0) return;
    for (size_t i = 0; i < POOLED_COUNT; ++i) {
        if (POOLED_TYPES[i] != objectType) continue;
        const int active = CountActiveOfType(objectType);
        if (active > g_poolPeaks[i]) g_poolPeaks[i] = active;
        char text[260];
        std::snprintf(text, sizeof text, "%s (%dA/%dP)", label, active, g_poolPeaks[i]);
        std::snprintf(label, size < sizeof text ? size : sizeof text, "%s", text);
        return;
    }
}

// A changed ".xml" file (any case): the trap scripts read again, and the credits
// made anew at the same scroll position when they are up.
void OnGameFileChanged(const char* path) {
    if (!path) return;
    const char* dot = std::strrchr(path, '.');
    if (!dot || CompareNoCase(dot, ".xml") != 0) return;
    LoadTrapScripts();
    if (CGUIBase* credits = GameLinks.creditsScreen()) {
        const float scroll = GameLinks.getCreditsScroll();
        delete credits;
        GameLinks.showCredits();
        GameLinks.setCreditsScroll(scroll);
    }
}
