/*
 * The screen is driven by one stored choice and the screen fade. OnMessage records the chosen item
 * in m_ChosenAction and, for most of the choices that leave the menu, lowers the fade's target to
 * 0. FrameMove watches the fade and, once it has arrived at black, posts the close for Exit or
 * lets ActAtBlack start the choice and delete the menu. Show toggles the items alone, and the
 * connect button follows them at the next FrameMove. RenderBoard draws from the layout that the
 * last FrameMove stored, while Draw places its text lines from the back buffer size itself.
 */
#include "game/frontend/GUIMainMenu.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Effect.h"
#include "engine/core/Font.h"
#include "engine/core/PulseQuad.h"
#include "engine/core/Ramp.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/Text.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/TextureObject.h"
#include "engine/core/Timer.h"
#include "engine/core/Tool.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUICredits.h"
#include "game/frontend/GUIGameManual.h"
#include "game/frontend/GUILevelSelect.h"
#include "game/frontend/GUIMenuItem.h"
#include "game/frontend/GUIOptions.h"
#include "game/frontend/GUIProfile.h"
#include "game/frontend/GUIStoryIntro.h"
#include "game/frontend/MusicManager.h"
#include "game/online/Connection.h"
#include "game/online/Network.h"
#include "game/play/GameFlow.h"
#include "game/play/Tuning.h"
#include "platform/Messages.h"

CGUIMainMenu* MainMenu = nullptr;

namespace {

constexpr int FONT = 2;
// Ids need to be unique only within one object type, because children are looked up by id and type
// together: texture 0, sprite 0, text 0 and menu item 0 all live under the menu.
enum : uint32_t { TEXTURE_LOGO = 0, TEXTURE_BOARD = 1, TEXTURE_MASK = 2 };
enum : uint32_t { SPRITE_TENTICLE = 0, SPRITE_EYE = 1 };
// The constructor uses the index as the item's control id, so the order must stay that of the
// MENU_ ids.
const char* const ITEM_TEXTS[MENU_ITEM_COUNT] = {"Arcade",      "Story",   "Practice", "Options",
                                                 "Game Manual", "Profile", "Credits",  "Exit"};
// The makers' notice in the lower left corner.
constexpr const char* NOTICE = "Copyright Quillfern. All rights reserved.";

// The four tentacles around the emblem: centre (shares of the logo), phase factor, turn.
struct STenticle {
    float x, y, phase, angle;
};
// The phase factors differ so that the four copies drift out of step; the turns are multiples of a
// quarter circle, in radians.
constexpr STenticle TENTICLES[4] = {
    {0.495f, 0.26f, 0.85f, 4.712389f},
    {0.76f, 0.26f, 0.95f, 0.0f},
    {0.5f, 0.76f, 1.05f, 3.1415927f},
    {0.75f, 0.76f, 0.9f, 1.5707964f},
};

// Can be null, so callers test the result before they use it.
CRamp* Fade() { return static_cast<CRamp*>(XRefTarget(ScreenFade)); }

CTextureContainer* Texture(CGameObject* menu, uint32_t id) {
    auto* t = static_cast<CTextureObject*>(CGameObject::FindChild(menu, id, TEXTURE_OBJECT));
    return t ? t->m_Texture : nullptr;
}
// A missing texture or an aspect of 0 gives 1, since MainMenuLayout divides by the logo's aspect.
float Aspect(CGameObject* menu, uint32_t id) {
    auto* t = static_cast<CTextureObject*>(CGameObject::FindChild(menu, id, TEXTURE_OBJECT));
    float a = t ? t->GetAspect() : 0;
    return a > 0 ? a : 1;
}
CSpriteSequencer* Sprite(CGameObject* menu, uint32_t id) {
    return static_cast<CSpriteSequencer*>(CGameObject::FindChild(menu, id, SPRITE_SEQUENCER));
}

// The sprite's current frame in a box of half-width s about the centre.
void DrawSpriteFrame(CSpriteSequencer* sprite, float cx, float cy, float s, float angle) {
    if (!sprite) return;
    float aspect = sprite->GetFrameAspect();
    // The width is fixed and the height follows the frame: s = 60 with an aspect of 2 gives a
    // half-height of 30. Without a usable aspect the box is square.
    float hh = aspect > 0 ? s / aspect : s;
    CTextureContainer* texture = sprite->m_Definition ? sprite->m_Definition->m_Texture : nullptr;
    const FRECT box{cx - s, cy - hh, cx + s, cy + hh};
    const SColor white{1, 1, 1, 1};
    DrawRotatedQuad(box, angle, sprite->GetFrameUV(), texture, white, TECHNIQUE_DEFAULT_WITH_FADE);
}

// A line fitted into a box, right-aligned at `right` (FitToRect places only left or centred).
void DrawRightAligned(CText* text, const char* string, float right, float top, float height) {
    // Measured with the same font and height as the line is drawn with, otherwise the right edge
    // would not line up.
    float width = GetTextWidth(FONT, string, height);
    text->m_Font = FONT;
    text->Set(&GUITextColor, string, right - width, top, height);
    text->Draw(TECHNIQUE_TEXT_WITH_FADE);
}

}  // namespace

FRECT SMainMenuLayout::Item(int i) const {
    // Equal bands without gaps: with H = 1000 the items' box is 400 high, so each band is 50 and
    // item 2 runs from 100 to 150 below the top.
    float band = (items.bottom - items.top) / float(MENU_ITEM_COUNT);
    return FRECT{items.left, items.top + i * band, items.right, items.top + (i + 1) * band};
}

SMainMenuLayout MainMenuLayout(float W, float H, float logoAspect, float boardAspect) {
    SMainMenuLayout l;
    l.board = FRECT{0, 0, H * boardAspect, H};
    // The logo is sized by the width but centred by shares of both sides. For 1600 x 900 and an
    // aspect of 2 it is 1080 x 540 about (1008, 256.5), so its top lies at -13.5, just off the
    // screen, and its bottom at 526.5.
    const float lw = 0.675f * W, lh = lw / logoAspect, lx = 0.63f * W, ly = 0.285f * H;
    l.logo = FRECT{lx - lw / 2, ly - lh / 2, lx + lw / 2, ly + lh / 2};
    const float iw = 0.2f * H, ih = 0.4f * H;
    // The items are centred two fifths of the way from the logo's bottom to the screen's: in the
    // same example 526.5 + 373.5 / 2.5 = 675.9. They share the logo's horizontal centre.
    const float icy = l.logo.bottom + (H - l.logo.bottom) / 2.5f;
    l.items = FRECT{lx - iw / 2, icy - ih / 2, lx + iw / 2, icy + ih / 2};
    // Sizes and margins all come from W, so the button keeps its 5:2 shape on every screen: W =
    // 1600 gives 160 x 64, 16 from the right and bottom edges.
    l.connect = FRECT{W - 0.11f * W, H - 0.04f * W - 0.01f * W, W - 0.01f * W, H - 0.01f * W};
    return l;
}

std::string MainMenuCountsLine(uint32_t players, uint32_t games) {
    char line[96];
    // 1 and 3 give "1 User/3 Games", and 0 also takes the singular. Two ten-digit numbers need 33
    // characters, well within the buffer.
    std::snprintf(line, sizeof line, "%u %s/%u %s", players, players < 2 ? "User" : "Users", games,
                  games < 2 ? "Game" : "Games");
    return line;
}

// --- the screen ---

void CGUIMainMenu::Create() {
    if (!MainMenu) new CGUIMainMenu();
}

CGUIMainMenu::CGUIMainMenu() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    // Set before anything else because Show, called below, reaches the menu through this pointer.
    MainMenu = this;
    CMusicManager::SetTrackTarget(MUSIC_MENU, 1, 1);
    for (uint16_t i = 0; i < MENU_ITEM_COUNT; ++i) new CGUIMenuItem(this, ITEM_TEXTS[i], i, TECHNIQUE_TEXT_WITH_FADE);
    // Must follow the loop above: Show walks the existing children, and items made later would
    // stay as they were created.
    Show(false);
    const SColor label = GUITextColor;
    new CGUIButton("ButtonClick.wav", &label, this, "Button.png", MENU_CONNECT, "Connect", FONT,
                   "MenuItemNavigate.wav", 1);
    new CTextureObject("MainLogo.png", this, "GUITextures\\", TEXTURE_LOGO);
    new CTextureObject("MainMenuBoard.png", this, "GUITextures\\", TEXTURE_BOARD);
    new CTextureObject("MainMenuMask.png", this, "GUITextures\\", TEXTURE_MASK);
    CSpriteSequencer::Create(SPRITE_TENTICLE, this, "LogoTenticle.spr", 1.0f, 1);
    CSpriteSequencer::Create(SPRITE_EYE, this, "LogoEye.spr", 0.25f, 1);
    const SColor white{1, 1, 1, 1};
    new CText(this, 0, 0, &white, nullptr, 0, FONT, 0);
    CGUIBase* first = Item(MENU_ARCADE);
    SetJoystickTable(this, first, first, first, first);
    SetDefaultJoystickSelection(first);
    HoverObject = first;
    // Needs all items and the connect button to exist, as it returns without setting anything if
    // one is missing.
    SetNavigation();
    CreateTool(SToolRequest{TOOL_MAIN_MENU, this});
    ShowLevelSelect(this);
}

CGUIMainMenu::~CGUIMainMenu() {
    // The test keeps the pointer intact if it already names another menu.
    if (MainMenu == this) MainMenu = nullptr;
}

float CGUIMainMenu::Now() const { return m_Timer ? m_Timer->GetRunningTime() : 0; }

CGUIBase* CGUIMainMenu::Item(uint16_t id) { return static_cast<CGUIBase*>(FindChild(this, id, GUI_MENU_ITEM)); }
CGUIBase* CGUIMainMenu::ConnectButton() {
    return static_cast<CGUIBase*>(FindChild(this, MENU_CONNECT, GUI_BUTTON));
}

void CGUIMainMenu::Show(bool show) {
    CGUIMainMenu* menu = MainMenu;
    if (!menu) return;
    // Picks children by type, so the textures, sprites, text and level select keep their state.
    for (CGameObject* c = menu->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_MENU_ITEM) c->SetActive(show);
    menu->m_ShowTime = show ? menu->Now() : 0;
    if (!show) return;
    CGUIBase* first = menu->Item(MENU_ARCADE);
    SetDefaultJoystickSelection(first);
    // The keys' and the pad's selection, held as a navigated one: a mouse button
    // before the next hover walk acts on what the pointer shows, not on Arcade.
    HoverObject = first;
    NavigationSelectionHeld = first != nullptr;
}

// Runs every frame as well as at construction, because the sideways neighbours depend on whether
// the connect button is active.
void CGUIMainMenu::SetNavigation() {
    CGUIBase* items[MENU_ITEM_COUNT];
    for (uint16_t i = 0; i < MENU_ITEM_COUNT; ++i)
        if (!(items[i] = Item(i))) return;
    CGUIBase* button = ConnectButton();
    if (!button) return;
    SetJoystickTable(this, items[0], items[0], items[0], items[0]);
    SetJoystickTable(button, items[MENU_EXIT], items[0], items[MENU_EXIT], items[MENU_EXIT]);
    for (int i = 0; i < MENU_ITEM_COUNT; ++i) {
        // With the button hidden an item is its own side neighbour, so a sideways press cannot
        // select something invisible.
        CGUIBase* side = button->m_Active ? button : items[i];
        // The modulo closes the ring: Arcade's predecessor is (0 + 8 - 1) % 8 = 7, Exit, and
        // Exit's successor is (7 + 1) % 8 = 0, Arcade.
        SetJoystickTable(items[i], items[(i + MENU_ITEM_COUNT - 1) % MENU_ITEM_COUNT],
                         items[(i + 1) % MENU_ITEM_COUNT], side, side);
    }
}

void CGUIMainMenu::Exit() {
    // PORT: as with the items, nothing while the menu fades out, so Escape
    // during the fade to the credits or the story does not turn it into Exit.
    CRamp* fade = Fade();
    if (!MainMenu || (fade && fade->GetTarget() == 0)) return;
    MainMenu->m_ChosenAction = MENU_EXIT;
    // Only starts the fade; the close itself waits for FrameMove to see black. The music fades
    // over the same time.
    SetFade(0, 0.75f);
    CMusicManager::SetTrackTarget(MUSIC_MENU, 0, 0.75f);
}

void CGUIMainMenu::FrameMove() {
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    const float W = float(width), H = float(height), t = Now();
    // Computed anew each frame, so a changed back buffer size takes effect at once.
    m_Layout = MainMenuLayout(W, H, Aspect(this, TEXTURE_LOGO), Aspect(this, TEXTURE_BOARD));
    if (CGUIBase* profile = Item(MENU_PROFILE)) {
        if (LoggedIn)
            profile->guiFlags |= GUI_FLAG_ENABLED;
        else
            profile->guiFlags &= ~GUI_FLAG_ENABLED;
    }
    // Items shown at 12.0 have alpha 0.4 at 12.4 and stay at 1 from 13.0 on. A show time of 0
    // means hidden.
    const float alpha = m_ShowTime != 0 ? std::fmin(t - m_ShowTime, 1.0f) : 0.0f;
    for (uint16_t i = 0; i < MENU_ITEM_COUNT; ++i)
        if (auto* item = static_cast<CGUIMenuItem*>(Item(i))) {
            item->SetRect(m_Layout.Item(i));
            item->color.a = alpha;
        }
    if (CGUIBase* button = ConnectButton()) {
        button->SetRect(m_Layout.connect);
        // An open socket wins over LoggedIn; "Reconnect" therefore means a login whose connection
        // is gone. OnMessage tests in the same order, and the two must agree or the button would
        // do something other than it says.
        const char* caption = ServerSocket != NO_SOCKET ? "Logout" : LoggedIn ? "Reconnect" : "Connect";
        CGUIButton::SetText(button, caption);
        // The button shows only with the items.
        CGUIBase* first = Item(MENU_ARCADE);
        const bool shown = first && first->m_Active;
        // SetActive is called only on a change, not every frame.
        if (bool(button->m_Active) != shown) button->SetActive(shown);
    }
    // The level select is placed here only while it is this menu's child.
    if (LevelSelect && LevelSelect->m_Parent == this) LevelSelect->SetRect(LevelSelectRect(W, H));
    CRamp* fade = Fade();
    // Both tests are needed: the value alone is also 0 as a fade-in begins, and the target alone
    // is 0 during the whole fade-out.
    if (fade && fade->GetValue() == 0 && fade->GetTarget() == 0) {
        if (m_ChosenAction == MENU_EXIT) {
            // The screen stays black for more than one frame; the flag, raised before the message
            // goes out, keeps the close to a single one.
            if (!m_ClosePosted) {
                m_ClosePosted = true;
                SendMessage(MainWindow, WM_CLOSE, 0, 0);
            }
        } else if (!m_DeletePending) {
            ActAtBlack();
        }
    }
    // Comes after the button's activation above, so the neighbours match what this frame shows.
    SetNavigation();
    SendPingRequest();
}

void CGUIMainMenu::ActAtBlack() {
    switch (m_ChosenAction) {
        case MENU_ARCADE:
            GameMode = GAME_MODE_ARCADE;
            StartGame();
            break;
        case MENU_STORY:
            GameMode = GAME_MODE_STORY;
            CGUIStoryIntro::Create();
            // The story intro and the credits need the fade brought back up here, or they would
            // open on a black screen.
            SetFade(1, 1);
            break;
        case MENU_PRACTICE:
            GameMode = GAME_MODE_PRACTICE;
            StartGame();
            break;
        case MENU_CREDITS:
            ShowCredits();
            SetFade(1, 1);
            break;
        // Without a choice, as with the initial -1, the menu survives the black screen and is not
        // deleted.
        default:
            return;
    }
    Delete();
}

void CGUIMainMenu::Draw() {
    // One text child serves all the lines: each is set and drawn before the next overwrites it.
    auto* text = static_cast<CText*>(FindChild(this, 0, TEXT));
    if (!text) return;
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    const float W = float(width), H = float(height), e = 0.01f * W;
    CText::FitToRect(FONT, NOTICE, text, 0, &GUITextColor, FRECT{e, H - 0.035f * H - e, e + 0.35f * W, H - e},
                     TECHNIQUE_TEXT_WITH_FADE);
    char line[64];
    std::snprintf(line, sizeof line, "Version %u.%u", CLIENT_VERSION_MAJOR, CLIENT_VERSION_MINOR);
    CText::FitToRect(FONT, line, text, 0, &GUITextColor,
                     FRECT{e, H - 0.07f * H - e, e + 0.15f * W, H - 0.035f * H - e}, TECHNIQUE_TEXT_WITH_FADE);
    const float h = 0.035f * H;
    if (ServerSocket != NO_SOCKET)
        DrawRightAligned(text, MainMenuCountsLine(ServerPlayersOnline, ServerGames).c_str(), W - e, e, h);
    // The average is in seconds, so 0.045 shows as 45ms; at 0 the line is left out. It keeps its
    // second row even when the counts are not drawn.
    if (float ping = GetAveragePing(); ping > 0) {
        std::snprintf(line, sizeof line, "Ping: %.0fms", ping * 1000.0);
        DrawRightAligned(text, line, W - e, e + h, h);
    }
}

int CGUIMainMenu::OnMessage(uint32_t, const SInputEvent&, uint16_t controlId) {
    CRamp* fade = Fade();
    // A fade target of 0 means a choice is already under way, and a second one would overwrite it.
    // Without a fade object nothing is handled either, as the black screen could never be reached.
    if (!fade || fade->GetTarget() == 0 || controlId > MENU_CONNECT) return 1;
    switch (controlId) {
        case MENU_ARCADE:
        case MENU_STORY:
            m_ChosenAction = controlId;
            SetFade(0, 2);
            CMusicManager::SetTrackTarget(MUSIC_MENU, 0, 2);
            break;
        case MENU_PRACTICE:
            // Only noted here: this branch starts no fade, so the choice takes effect when a later
            // fade reaches black.
            m_ChosenAction = controlId;
            Show(false);
            ShowLevelSelect(this);
            break;
        case MENU_OPTIONS:
            // The items are hidden only if the options really opened; otherwise the player would
            // be left with an empty menu.
            if (OptionsScreen && OptionsScreen->Open(TECHNIQUE_DEFAULT_WITH_FADE)) Show(false);
            break;
        case MENU_GAME_MANUAL:
            ShowGameManual();
            Show(false);
            break;
        case MENU_PROFILE:
            ShowProfile();
            Show(false);
            break;
        case MENU_CREDITS:
            m_ChosenAction = controlId;
            SetFade(0, 0.75f);
            CMusicManager::SetTrackTarget(MUSIC_MENU, 0, 0.75f);
            break;
        case MENU_EXIT:
            Exit();
            break;
        case MENU_CONNECT:
            if (ServerSocket != NO_SOCKET) {
                Logout();
            } else {
                Show(false);
                if (LoggedIn)
                    ReconnectToServer();
                else
                    ConnectAndCheckVersion();
            }
            break;
        default:
            break;
    }
    return 1;
}

// Draw order matters: the logo goes over the inner ends of the tentacles, and the eye over the
// logo.
void CGUIMainMenu::RenderBoard() {
    const float t = Now();
    const FRECT whole{0, 0, 1, 1};
    const SColor white{1, 1, 1, 1};
    const STuningMainMenu& m = Tuning.MainMenu;
    DrawPulseQuad(m_Layout.board, Texture(this, TEXTURE_BOARD), Texture(this, TEXTURE_MASK), white,
                  {t, m.PulsePeriod, m.PulseVelocity, m.PulseThreshold, m.PulsePower});

    const FRECT& logo = m_Layout.logo;
    const float lw = logo.right - logo.left, lh = logo.bottom - logo.top;
    if (CSpriteSequencer* tenticle = Sprite(this, SPRITE_TENTICLE))
        for (const STenticle& copy : TENTICLES) {
            float phase = t * copy.phase;
            // One sprite object is drawn four times, so its phase must be set before each copy.
            // Only the fraction counts: t = 10 with factor 0.85 gives 8.5, phase 0.5.
            tenticle->SetPhase(phase - std::floor(phase));
            DrawSpriteFrame(tenticle, logo.left + copy.x * lw, logo.top + copy.y * lh, 0.065f * lw, copy.angle);
        }
    DrawQuad(logo, whole, Texture(this, TEXTURE_LOGO), white, TECHNIQUE_DEFAULT_WITH_FADE);
    DrawSpriteFrame(Sprite(this, SPRITE_EYE), logo.left + 0.6275f * lw, logo.top + 0.5f * lh, 0.035f * lw, 0);
}

// --- what the rest of the game asks of the menu ---

void ShowMainMenuItems(bool show) { CGUIMainMenu::Show(show); }
bool MainMenuIsUp() { return MainMenu && MainMenu->m_Active; }
void RenderMainMenuBoard() {
    if (MainMenu && MainMenu->m_Active) MainMenu->RenderBoard();
}
