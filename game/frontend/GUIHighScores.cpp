/*
 * Carries the player from the end of a game to the next one or to the menu. SubmitHighScore clears
 * and shows the table through Reset, which opens the gate that AddRow and SetPlayerPosition test,
 * and only then sends the score, so the answer finds the gate open. FrameMove computes m_Layout
 * and Draw reads it, fitting text children made once in the constructor to the rows held at that
 * moment. The way to the menu has two steps: LeaveForMainMenu starts the fades, and a later
 * FrameMove calls LeaveGameForMenu when the screen's ramp rests at zero.
 */
#include "game/frontend/GUIHighScores.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Font.h"
#include "engine/core/Log.h"
#include "engine/core/Ramp.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/Text.h"
#include "engine/core/Tool.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIMessageBox.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/MusicManager.h"
#include "game/online/Connection.h"
#include "game/online/Network.h"
#include "game/online/Protocol.h"
#include "game/play/GameFlow.h"
#include "game/play/GUIHUD.h"
#include "platform/Time.h"

// Set by the constructor and cleared by the destructor, so the free functions below test it before
// they touch the table.
CGUIHighScores* HighScores = nullptr;

namespace {

constexpr int FONT = 2;
// Cell texts use the ids 5 * row + column, 0 to 54 for eleven rows, and the headers follow at 55.
// A change of ROW_COUNT must move this id too.
constexpr uint32_t HEADER_FIRST_TEXT = 55;
constexpr uint32_t SPRITE_ID = 0;
constexpr size_t NAME_LENGTH = 16;
constexpr const char* HEADERS[5] = {"Rank", "Username", "Score", "Lvl", "Time"};

// The five columns, as fractions of the table's width.
struct SColumn {
    float left, right;
};
// Neighbouring columns are 0.025 of the width apart. In a table 1000 pixels wide the score column
// runs from 450 to 650.
constexpr SColumn COLUMNS[5] = {{0, 0.075f}, {0.1f, 0.425f}, {0.45f, 0.65f}, {0.675f, 0.75f}, {0.775f, 0.975f}};
constexpr size_t COLUMN_SCORE = 2, COLUMN_LEVEL = 3;

bool Online() { return ServerSocket != NO_SOCKET; }

CRamp* FadeRamp() { return static_cast<CRamp*>(XRefTarget(ScreenFade)); }

CText* Cell(CGUIHighScores* table, uint32_t id) {
    return static_cast<CText*>(CGameObject::FindChild(table, id, TEXT));
}

// FrameMove calls this every frame, so SetActive runs on a real change of state only.
void ShowIfChanged(CGameObject* object, bool active) {
    if (object && (object->m_Active != 0) != active) object->SetActive(active);
}

}  // namespace

// --- rows ---

SHighScoreRow::SHighScoreRow(const char* name, uint16_t position, uint32_t score, uint32_t level, float time)
    : position(position), userName(name ? name : "Noname"), score(score), level(level), time(time) {}

std::string FormatPlayTime(float seconds) {
    constexpr double MAX_SECONDS = 2147483647.0;
    // NaN is caught first: std::clamp would hand it through, and converting it to an integer is
    // undefined.
    const double clamped = std::isnan(seconds) ? 0.0 : std::clamp(double(seconds), 0.0, MAX_SECONDS);
    const int64_t whole = int64_t(clamped);
    // For 3725.9 seconds, whole is 3725: 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as
    // "1:02:05". Hours are not wrapped into days.
    const int64_t hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%d%d:%d%d", static_cast<long long>(hours), int(minutes / 10),
                  int(minutes % 10), int(rest / 10), int(rest % 10));
    return text;
}

SHighScoreTexts FormatHighScoreRow(const SHighScoreRow& row) {
    SHighScoreTexts t;
    t.rank = std::to_string(uint32_t(row.position) + 1);
    // A name of 20 characters keeps its first 15 and gets '-' as the sixteenth; a shorter one is
    // filled up with blanks.
    t.name = row.userName.substr(0, NAME_LENGTH);
    if (row.userName.size() > NAME_LENGTH) t.name[NAME_LENGTH - 1] = '-';
    t.name.resize(NAME_LENGTH, ' ');
    char text[16];
    // The remainder keeps the text at six digits: 1234567 shows as "234567", and 42 as "000042".
    std::snprintf(text, sizeof text, "%06u", unsigned(row.score % 1000000));
    t.score = text;
    std::snprintf(text, sizeof text, "%02u", unsigned(std::min<uint32_t>(row.level, 99)));
    t.level = text;
    t.time = FormatPlayTime(row.time);
    return t;
}

// --- layout ---

SHighScoresLayout HighScoresLayout(float W, float H) {
    SHighScoresLayout l;
    const float pw = 0.7f * W, ph = 0.7f * H;
    // On a back buffer of 1000 x 1000 the panel spans 150 to 850 and the frame 153 to 847. The
    // table and the buttons are fractions of the frame, not of the panel.
    l.panel = FRECT{(W - pw) / 2, (H - ph) / 2, (W + pw) / 2, (H + ph) / 2};
    l.frame = FRECT{l.panel.left + 3, l.panel.top + 3, l.panel.right - 3, l.panel.bottom - 3};
    const float fw = l.frame.right - l.frame.left, fh = l.frame.bottom - l.frame.top;
    const float x = l.frame.left, y = l.frame.top;
    l.table = FRECT{x + 0.02f * fw, y + 0.1f * fh, x + 0.98f * fw, y + 0.85f * fh};
    l.newGame = FRECT{x + 0.075f * fw, y + 0.9f * fh, x + 0.45f * fw, y + 0.985f * fh};
    l.mainMenu = FRECT{x + 0.55f * fw, y + 0.9f * fh, x + 0.925f * fw, y + 0.985f * fh};
    // Both sides come from the height, so the box keeps its 2:1 shape on a back buffer of any
    // width.
    const float bw = 0.4f * H, bh = 0.2f * H;
    l.messageBox = FRECT{(W - bw) / 2, (H - bh) / 2, (W + bw) / 2, (H + bh) / 2};
    return l;
}

FRECT HighScoreRowBand(const FRECT& table, size_t row) {
    // The table is divided by ROW_COUNT, not by the rows received, so few rows leave the lower
    // part empty. With a table 550 high, row 2 covers 100 to 150 below its top.
    const float r = (table.bottom - table.top) / float(CGUIHighScores::ROW_COUNT);
    return FRECT{table.left, table.top + float(row) * r, table.right, table.top + float(row + 1) * r};
}

// --- the screen ---

void CGUIHighScores::Create(CGUIBase* board) {
    if (HighScores) {
        LogMessage("CGUIHighScores::Create() Error", LOG_ERROR);
        return;
    }
    new CGUIHighScores(board);
}

CGUIHighScores::CGUIHighScores(CGUIBase* board) : CGUIBase(OBJECT_FRAME_MOVE, board) {
    HighScores = this;
    const SColor white{1, 1, 1, 1};
    // Sixty empty texts: 55 cells and 5 headers. Draw gives them their strings and places, so no
    // text is created while the table is in use.
    for (uint32_t id = 0; id < 5 * ROW_COUNT + 5; ++id) new CText(this, 0, 0, &white, nullptr, 0, FONT, id);
    CSpriteSequencer::Create(SPRITE_ID, this, "RageGaugeLevelMax.spr", 1.0f, 1);
    const SColor label = GUIFrameColor;
    auto* newGame = new CGUIButton("ButtonClick.wav", &label, this, "Button.png", HIGH_SCORES_ID_NEW_GAME,
                                   "New Game", FONT, "MenuItemNavigate.wav", 1);
    auto* mainMenu = new CGUIButton("ButtonClick.wav", &label, this, "Button.png", HIGH_SCORES_ID_MAIN_MENU,
                                    "Main Menu", FONT, "MenuItemNavigate.wav", 1);
    // Up and down keep the selection; left and right both lead to the other button.
    SetJoystickTable(newGame, newGame, newGame, mainMenu, mainMenu);
    SetJoystickTable(mainMenu, mainMenu, mainMenu, newGame, newGame);
    auto* box = new CGUIMessageBox(this, nullptr, nullptr, MSGBOX_OK);
    // PORT: Escape is the table's Back (to the menu) offline too, not the box's OK.
    box->escapeAnswers = false;
    CreateTool(SToolRequest{TOOL_HIGH_SCORES, this});
    SetDefaultJoystickSelection(newGame);
    HoverObject = newGame;
    // The box made its OK the held selection; hidden, it is none.
    NavigationSelectionHeld = false;
    // Called last, since the override looks the message box up among the children and hides it as
    // well.
    SetActive(false);
}

CGUIHighScores::~CGUIHighScores() {
    if (HighScores == this) HighScores = nullptr;
}

CGUIMessageBox* CGUIHighScores::MessageBox() {
    return static_cast<CGUIMessageBox*>(FindChild(this, 0, GUI_MESSAGE_BOX));
}

CGUIBase* CGUIHighScores::Button(uint16_t id) { return static_cast<CGUIBase*>(FindChild(this, id, GUI_BUTTON)); }

void CGUIHighScores::SetActive(bool active) {
    CGUIBase::SetActive(active);
    // The box is hidden in both directions, after the base operation. When the table is shown
    // offline, the next FrameMove brings the box back with its texts.
    if (CGUIMessageBox* box = MessageBox()) box->SetActive(false);
    if (!active) {
        m_AwaitingAnswer = false;
        return;
    }
    CGUIBase* newGame = Button(HIGH_SCORES_ID_NEW_GAME);
    // The default selection and the hover are shared with the other screens, so the table claims
    // them again at each showing.
    SetDefaultJoystickSelection(newGame);
    HoverObject = newGame;
}

void CGUIHighScores::Reset(bool awaiting) {
    SetActive(true);
    m_Closing = false;
    m_Rows.clear();
    // Clearing the flag is enough: IsPlayerRow ignores m_PlayerPosition until a new rank has
    // arrived.
    m_PlayerPositionKnown = false;
    m_AwaitingAnswer = awaiting;
}

void CGUIHighScores::AddRow(const SHighScoreRow& row) {
    // The gate stays open after the first answer, so the rank and the rows may come in either
    // order. A twelfth row is dropped.
    if (!m_AwaitingAnswer || m_Rows.size() >= ROW_COUNT) return;
    m_Rows.push_back(row);
}

void CGUIHighScores::SetPlayerPosition(uint16_t position) {
    if (!m_AwaitingAnswer) return;
    m_PlayerPosition = position;
    m_PlayerPositionKnown = true;
}

bool CGUIHighScores::IsPlayerRow(const SHighScoreRow& row) const {
    return m_PlayerPositionKnown && row.position == m_PlayerPosition;
}

void CGUIHighScores::LeaveForMainMenu() {
    SetFade(0, 1);
    // Without a music manager the count is 0 and the loop does nothing. With 3 tracks it fades the
    // ids MUSIC_FIRST_GAMEPLAY to MUSIC_FIRST_GAMEPLAY + 2.
    const uint32_t tracks = MusicManager ? MusicManager->GameplayTrackCount() : 0;
    for (uint32_t id = MUSIC_FIRST_GAMEPLAY; id < MUSIC_FIRST_GAMEPLAY + tracks; ++id)
        CMusicManager::SetTrackTarget(id, 0, 2);
    CMusicManager::SetTrackTarget(MUSIC_MENU, 1, 2);
    // From here on OnMessage ignores New Game; the next Reset clears the flag.
    if (HighScores) HighScores->m_Closing = true;
}

void CGUIHighScores::FrameMove() {
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    m_Layout = HighScoresLayout(float(width), float(height));
    SetLayoutRect(m_Layout.panel);
    // Read anew each frame, so a connection lost while the table is up hides the buttons and
    // brings the box.
    const bool online = Online();
    CGUIBase* newGame = Button(HIGH_SCORES_ID_NEW_GAME);
    CGUIBase* mainMenu = Button(HIGH_SCORES_ID_MAIN_MENU);
    if (newGame) newGame->SetRect(m_Layout.newGame);
    if (mainMenu) mainMenu->SetRect(m_Layout.mainMenu);
    ShowIfChanged(newGame, online);
    ShowIfChanged(mainMenu, online);
    if (CGUIMessageBox* box = MessageBox()) {
        box->SetRect(m_Layout.messageBox);
        // The test for a hidden box keeps SetActive and SetText from running every frame.
        if (!online && !box->m_Active) {
            box->SetActive(true);
            box->SetText("Not connected", "Start New Game");
        }
    }
    CRamp* fade = FadeRamp();
    // Both tests are needed: at the start of a fade-in the value is still 0 while the target has
    // already moved away from it.
    if (fade && fade->GetValue() == 0 && fade->GetTarget() == 0) LeaveGameForMenu();
}

void CGUIHighScores::Draw() {
    if (!Online()) return;
    const SHighScoresLayout& l = m_Layout;
    DrawCaptionBox(l.panel, l.frame, SColor{0, 0, 0, 224 / 255.0f}, GUIFrameColor, this, TECHNIQUE_DEFAULT_WITH_FADE);
    const FRECT& t = l.table;
    const float tw = t.right - t.left;
    // No rows yet means the answer is still to come, and a sprite is drawn instead. Its half side
    // s is an eighth of the panel's height, so a panel 700 high gives a square of 175.
    if (m_Rows.empty()) {
        if (auto* sprite = static_cast<CSpriteSequencer*>(FindChild(this, SPRITE_ID, SPRITE_SEQUENCER))) {
            const float cx = (l.panel.left + l.panel.right) / 2, cy = (l.panel.top + l.panel.bottom) / 2;
            const float s = (l.panel.bottom - l.panel.top) / 8;
            CTextureContainer* texture = sprite->m_Definition ? sprite->m_Definition->m_Texture : nullptr;
            DrawQuad(FRECT{cx - s, cy - s, cx + s, cy + s}, sprite->GetFrameUV(), texture, SColor{1, 1, 1, 1},
                     TECHNIQUE_DEFAULT_WITH_FADE);
        }
    } else {
        const SColor black{0, 0, 0, 1};
        for (size_t i = 0; i < m_Rows.size() && i < ROW_COUNT; ++i) {
            const SHighScoreRow& row = m_Rows[i];
            const FRECT band = HighScoreRowBand(t, i);
            const bool mine = IsPlayerRow(row);
            // The player's band is filled with the usual text colour, which is why that row's text
            // turns black.
            if (mine) DrawQuad(band, FRECT{0, 0, 1, 1}, nullptr, GUITextColor, TECHNIQUE_DEFAULT_WITH_FADE);
            const SColor& color = mine ? black : GUITextColor;
            const SHighScoreTexts texts = FormatHighScoreRow(row);
            const std::string* cells[5] = {&texts.rank, &texts.name, &texts.score, &texts.level, &texts.time};
            const float r = band.bottom - band.top;
            for (size_t c = 0; c < 5; ++c) {
                FRECT box{t.left + COLUMNS[c].left * tw, band.top, t.left + COLUMNS[c].right * tw, band.bottom};
                if (c == COLUMN_SCORE) {
                    // The score is set flush right by moving the box's left edge. If the column
                    // ends at 650 and the text is 120 wide, the box starts at 530. The limit 0.2 *
                    // tw is the column's full width, so a long text cannot reach into the name.
                    const float width = std::min(GetTextWidth(FONT, cells[c]->c_str(), r), 0.2f * tw);
                    box.left = box.right - width;
                }
                // The score of row 2 uses text 5 * 2 + 2 = 12.
                CText* text = Cell(this, uint32_t(5 * i + c));
                if (text)
                    CText::FitToRect(FONT, cells[c]->c_str(), text, c == COLUMN_LEVEL ? 1 : 0, &color, box,
                                     TECHNIQUE_TEXT_WITH_FADE);
            }
        }
    }
    // The headers lie in the strip above the table, which starts at 0.1 of the frame's height, and
    // they are drawn while waiting too.
    const float fh = l.frame.bottom - l.frame.top;
    for (size_t c = 0; c < 5; ++c) {
        const FRECT box{t.left + COLUMNS[c].left * tw, l.frame.top + 0.0125f * fh, t.left + COLUMNS[c].right * tw,
                        l.frame.top + 0.075f * fh};
        if (CText* text = Cell(this, HEADER_FIRST_TEXT + uint32_t(c)))
            CText::FitToRect(FONT, HEADERS[c], text, 1, &GUITextColor, box, TECHNIQUE_TEXT_WITH_FADE);
    }
}

int CGUIHighScores::OnMessage(uint32_t, const SInputEvent&, uint16_t controlId) {
    switch (controlId) {
        case HIGH_SCORES_ID_NEW_GAME:
            // A game started during the fade-out would be left again as soon as FrameMove saw the
            // fade end.
            if (m_Closing) break;
            NewGame();
            SetActive(false);
            break;
        case HIGH_SCORES_ID_MAIN_MENU:
            // The table stays active here, because its own FrameMove has to notice the end of the
            // fade.
            LeaveForMainMenu();
            break;
        case MSGBOX_ID_OK:
            NewGame();
            SetActive(false);
            break;
        default:
            break;
    }
    return 1;
}

// --- the game's end and the server's answers ---

void SubmitHighScore() {
    if (!HighScores) return;
    // Read once, so that the gate set by Reset and the decision to send agree.
    const bool online = Online();
    HighScores->Reset(online);
    if (!online) return;
    // Without a HUD or a game manager, zeros are sent in place of the missing values.
    const uint32_t score = Hud ? Hud->Score : 0;
    const uint16_t level = Hud ? Hud->Level : 0;
    const float playTime = GameManager ? GameEndTime - GameStartTime : 0;
    SendPacket(SPacketScoreFromClient(score, level, LoginUserName, playTime, uint16_t(GameMode)), ServerSocket);
}

void AddHighScoreRow(uint16_t position, uint32_t score, const std::string& name, uint16_t level, float time) {
    if (!HighScores) return;
    // The string's pointer is never null, so an empty name stays empty here and does not become
    // "Noname".
    HighScores->AddRow(SHighScoreRow(name.c_str(), position, score, level, time));
    Sleep(0);
}

void SetHighScorePlayerRow(uint16_t position) {
    if (HighScores) HighScores->SetPlayerPosition(position);
}

CGUIBase* FindHighScoreTable() { return HighScores; }
