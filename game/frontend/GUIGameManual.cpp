/*
 * Shows the pages of a manual read from an XML file, one at a time, with Back, Next and Close
 * buttons. The pages are numbered from 0 as they are made, and OnMessage only changes the current
 * number; the next FrameMove switches the page objects and the buttons' enabled state to match.
 * Draw paints just the panel, from rectangles that FrameMove stored. Closing deletes the manual,
 * so the next Show reads the file again.
 */
#include "game/frontend/GUIGameManual.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Log.h"
#include "engine/core/Tool.h"
#include "engine/core/XMLDocument.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/frontend/GUIManualPage.h"
#include "game/play/Achievements.h"

CGUIGameManual* GameManual = nullptr;

namespace {

constexpr int BUTTON_FONT = 2;
constexpr float INSET = 3;
constexpr float BUTTON_STRIP =
    0.075f;  // of the inner height; the buttons' height is that share of the inner width

void ReportManualFile(const char* text) {
    ShowMessageBox(MB_OK, text, nullptr, "GameManual File Error");
    LogMessage(text, LOG_ERROR);
}

}  // namespace

void CGUIGameManual::Show() {
    if (GameManual)
        GameManual->SetActive(true);
    else
        new CGUIGameManual();
}

CGUIGameManual::CGUIGameManual() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    GameManual = this;
    CreateTool(SToolRequest{TOOL_GAME_MANUAL, this});

    CXMLDocument document;
    char text[XML_TEXT_BUFFER];
    // A failed load does not end the constructor: the buttons are still made, so the player can
    // leave through Close.
    if (document.Load(GAME_MANUAL_FILE) != XML_OK) {
        std::snprintf(text, sizeof text, "Cannot locate %s.", GAME_MANUAL_FILE);
        ReportManualFile(text);
    } else {
        XMLNode root = CXMLDocument::GetRootElement(document.GetDocument());
        for (XMLNode node = root.FirstChild(); node; node = node.NextSibling())
            if (std::strcmp(node.GetName(), "ManualPage") == 0)
                new CGUIManualPage(node, this, uint32_t(m_PageCount++));
        // PORT: an empty manual is reported like a missing one, and earns nothing.
        if (m_PageCount == 0) {
            std::snprintf(text, sizeof text, "%s holds no pages.", GAME_MANUAL_FILE);
            ReportManualFile(text);
        }
    }

    const char* labels[] = {"Back", "Next", "Close"};
    // This loop, labels[id - 1] and the layout's button array need the ids to start at 1 and to
    // follow each other in the order Back, Next, Close.
    for (uint16_t id = MANUAL_BACK; id <= MANUAL_CLOSE; ++id)
        new CGUIButton("ButtonClick.wav", &GUIFrameColor, this, "Button.png", id, labels[id - 1], BUTTON_FONT,
                       "MenuItemNavigate.wav", 1);
    SetDefaultJoystickSelection(Button(MANUAL_BACK));
    HoverObject = Button(MANUAL_BACK);
    SetNavigation();
}

CGUIGameManual::~CGUIGameManual() {
    if (GameManual == this) GameManual = nullptr;
}

CGUIButton* CGUIGameManual::Button(uint16_t id) {
    return static_cast<CGUIButton*>(FindChild(this, id, GUI_BUTTON));
}

void CGUIGameManual::SetNavigation() {
    CGUIButton* back = Button(MANUAL_BACK);
    CGUIButton* next = Button(MANUAL_NEXT);
    CGUIButton* close = Button(MANUAL_CLOSE);
    if (!back || !next || !close) return;
    SetJoystickTable(this, back, back, back, back);
    // The last two entries lead round the three buttons in opposite directions, for example from
    // Back to Close or to Next; the first two stay on the button itself.
    SetJoystickTable(back, back, back, close, next);
    SetJoystickTable(next, next, next, back, close);
    SetJoystickTable(close, close, close, next, back);
}

SGameManualLayout GameManualLayout(float W, float H) {
    SGameManualLayout l;
    // The shorter side decides, so the panel is a square that fits the screen. For 1600 x 900 the
    // side is 810, the panel runs from 395 to 1205 across and from 45 to 855 down, and the inner
    // area is 804 wide.
    const float side = 0.9f * std::min(W, H);
    l.rect = FRECT{(W - side) / 2, (H - side) / 2, (W + side) / 2, (H + side) / 2};
    l.inner = l.rect.Inset(INSET);
    const float innerWidth = l.inner.right - l.inner.left, innerHeight = l.inner.bottom - l.inner.top;
    l.pageArea = FRECT{l.inner.left, l.inner.top, l.inner.right, l.inner.bottom - BUTTON_STRIP * innerHeight};
    // As the inner area is square, this share of its width equals the height of the strip below
    // the page. Each button spans 0.15 of the width, twice its height: 120.6 by 60.3 pixels at a
    // width of 804.
    const float b = BUTTON_STRIP * innerWidth, bottom = l.inner.bottom;
    const float from[] = {0.325f, 0.525f, 0.8f}, to[] = {0.475f, 0.675f, 0.95f};
    for (int i = 0; i < 3; ++i)
        l.buttons[i] = FRECT{l.inner.left + from[i] * innerWidth, bottom - b - 2, l.inner.left + to[i] * innerWidth,
                             bottom - 2};
    return l;
}

void CGUIGameManual::FrameMove() {
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    const SGameManualLayout layout = GameManualLayout(float(width), float(height));
    SetLayoutRect(layout.rect);
    m_Inner = layout.inner;
    m_PageArea = layout.pageArea;
    for (uint16_t id = MANUAL_BACK; id <= MANUAL_CLOSE; ++id)
        if (CGUIButton* button = Button(id)) button->SetLayoutRect(layout.buttons[id - MANUAL_BACK]);

    auto enable = [](CGUIButton* button, bool on) {
        if (!button) return;
        if (on)
            button->guiFlags |= GUI_FLAG_ENABLED;
        else
            button->guiFlags &= ~uint32_t(GUI_FLAG_ENABLED);
    };
    enable(Button(MANUAL_BACK), m_CurrentPage >= 1 && m_PageCount >= 1);
    const bool more = m_CurrentPage < m_PageCount - 1;
    enable(Button(MANUAL_NEXT), more);
    // Reaching the last page earns the achievement, and the call repeats on each frame spent
    // there. A manual of one page earns it on its first frame, while one without pages is kept out
    // by the count.
    if (!more && m_PageCount > 0) AwardAchievement(ACHIEVEMENT_MANUAL);

    for (CGameObject* child = m_FirstChild; child; child = child->m_NextSibling) {
        if (child->GetObjectType() != GUI_MANUAL_PAGE) continue;
        const bool shown = int(child->m_Id) == m_CurrentPage;
        // SetActive is called only on a change, so a page is not activated anew on each frame.
        if (bool(child->m_Active) != shown) child->SetActive(shown);
    }
    SetNavigation();
}

void CGUIGameManual::Draw() {
    SColor edge = GUIFrameColor;
    edge.a *= 0.85f;
    DrawCaptionBox(rect, m_Inner, SColor{0, 0, 0, 0.8784314f}, edge, this, TECHNIQUE_DEFAULT_WITH_FADE);
}

int CGUIGameManual::OnMessage(uint32_t, const SInputEvent&, uint16_t controlId) {
    switch (controlId) {
        case MANUAL_BACK:
            m_CurrentPage = std::max(m_CurrentPage - 1, 0);
            break;
        case MANUAL_NEXT:
            // The inner max keeps the number at 0 when there are no pages and m_PageCount - 1 is
            // -1. With 3 pages Next stops at 2.
            m_CurrentPage = std::min(m_CurrentPage + 1, std::max(m_PageCount - 1, 0));
            break;
        case MANUAL_CLOSE:
            CloseAndShowMenu(this);
            break;
        default:
            break;
    }
    return 1;
}

void ShowGameManual() {
    CGUIGameManual::Show();
}

void CloseAndShowMenu(CGameObject* screen) {
    // The screen may be null; the menu is shown either way.
    if (screen) screen->Delete();
    CGUIMainMenu::Show(true);
}
