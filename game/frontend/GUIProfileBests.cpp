/*
 * Shows one game mode's bests through a cycle of request, wait and rows. Request drops the old
 * rows, asks the server and restarts the clock; AddBestsRow then adds a child bar for each row it
 * accepts. FrameMove places the bars and Draw swaps the waiting picture for the headers under the
 * same condition, at least one row and more than BESTS_WAIT since the request, so the two tests
 * must stay alike. Headers and rows share the COLUMNS fractions, which keeps them aligned.
 */
#include "game/frontend/GUIProfileBests.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Effect.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/Text.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIRoot.h"
#include "game/frontend/GUIProfile.h"
#include "game/online/Connection.h"
#include "game/online/Network.h"
#include "game/online/Protocol.h"

namespace {

constexpr int FONT = 2;
constexpr SColor WHITE{1, 1, 1, 1};
constexpr SColor BLACK{0, 0, 0, 1};
constexpr const char* HEADERS[5] = {"Rank", "Name", "Score", "Lvl", "Time"};
// The columns' left and right ends in fractions of the list's width.
constexpr float COLUMNS[5][2] = {{0, 0.125f}, {0.15f, 0.425f}, {0.45f, 0.65f}, {0.675f, 0.75f}, {0.775f, 0.975f}};
// 99:59:59, the longest time the column shows in its format.
constexpr float MAX_SECONDS = 359999.0f;

CGUIProfile* ProfileParent(const CGameObject* object) {
    return AsObjectType<CGUIProfile>(object->m_Parent, GUI_PROFILE);
}

CText* TextChild(CGameObject* owner, uint32_t id) {
    return static_cast<CText*>(CGameObject::FindChild(owner, id, TEXT));
}

FRECT Column(int i, float L, float W, float top, float bottom) {
    return FRECT{L + COLUMNS[i][0] * W, top, L + COLUMNS[i][1] * W, bottom};
}

}  // namespace

// Position counts from 0, so position 0 reads as rank "1".
SBestsRowTexts BestsRowTexts(uint16_t position, uint32_t score, uint16_t level, float seconds,
                             const std::string& name) {
    SBestsRowTexts r;
    char text[260];
    std::snprintf(text, sizeof text, "%d", int(position) + 1);
    r.texts[0] = text;
    // A name of 17 or more characters keeps its first 15 and ends in "-", a shorter one is padded
    // with spaces, so the text is 16 long in either case.
    if (name.size() > 16)
        r.texts[1] = name.substr(0, 15) + "-";
    else
        r.texts[1] = name + std::string(16 - name.size(), ' ');
    // The remainder keeps the column at six digits: 1234567 shows as "234567", and 42 as "000042".
    std::snprintf(text, sizeof text, "%06u", unsigned(score % 1000000u));
    r.texts[2] = text;
    std::snprintf(text, sizeof text, "%02d", level < 99 ? int(level) : 99);
    r.texts[3] = text;
    // PORT: the server's float is clamped before it becomes an integer: not a
    // number or below 0 gives 0, infinity or more than the column shows its end.
    if (!(seconds > 0)) seconds = 0;
    // Converting a float beyond int's range is undefined, so the limit has to come before the
    // cast.
    if (seconds > MAX_SECONDS) seconds = MAX_SECONDS;
    const int t = int(seconds);
    const int minutes = (t % 3600) / 60, secs = t % 60;
    // Minutes and seconds are split into digits to keep their leading zeros: 3725 seconds gives
    // "1:02:05".
    std::snprintf(text, sizeof text, "%d:%d%d:%d%d", t / 3600, minutes / 10, minutes % 10, secs / 10, secs % 10);
    r.texts[4] = text;
    return r;
}

// --- the list ---

CGUIProfileBests::CGUIProfileBests(CGameObject* profile) : CGUIBase(OBJECT_FRAME_MOVE, profile) {
    // The header texts start without a string; Draw supplies the words from HEADERS, using the
    // same ids 0 to 4 as column numbers.
    for (uint32_t id = 0; id < 5; ++id) new CText(this, 0, 0, &WHITE, nullptr, 0, FONT, id);
    if (CSpriteSequencer* waiting = CSpriteSequencer::Create(0, this, "RageGaugeLevelMax.spr", 1.0f, 0))
        waiting->m_Playing = 0;
}

// Without a timer the time stays 0, so the wait never passes and the waiting picture remains.
float CGUIProfileBests::Now() const { return m_Timer ? m_Timer->GetRunningTime() : 0.0f; }

int CGUIProfileBests::RowCount() {
    int n = 0;
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_BESTS_BAR) ++n;
    return n;
}

void CGUIProfileBests::Request(int32_t mode) {
    for (CGameObject* c = m_FirstChild; c;) {
        // The next sibling is read before the delete, because the link is gone with the row.
        CGameObject* next = c->m_NextSibling;
        if (c->GetObjectType() == GUI_BESTS_BAR) delete c;
        c = next;
    }
    gameMode = mode;
    if (ServerSocket != NO_SOCKET) SendPacket(SPacketRequestBests(uint16_t(mode), ROWS_WANTED), ServerSocket);
    requestTime = Now();
}

void RequestBests(CGUIProfileBests* bests, int32_t gameMode) {
    if (bests) bests->Request(gameMode);
}

// With an area from 0 to 330 the rows start at 33 and are 27 high: row 0 runs from 33 to 60 and
// row 10 ends at 330.
FRECT BestsRowRect(const FRECT& in, uint32_t row) {
    const float top = in.top + 0.1f * (in.bottom - in.top), r = (in.bottom - top) / float(BESTS_MAX_ROWS);
    const float j = float(row);
    return FRECT{in.left, top + j * r, in.right, top + (j + 1) * r};
}

void CGUIProfileBests::FrameMove() {
    CGUIProfile* profile = ProfileParent(this);
    // Rows that arrive during the wait are not placed until it is over.
    if (!profile || RowCount() == 0 || Now() - requestTime <= BESTS_WAIT) return;
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_BESTS_BAR)
            static_cast<CGUIBase*>(c)->SetLayoutRect(BestsRowRect(profile->innerListRect, c->m_Id));
}

void CGUIProfileBests::Draw() {
    CGUIProfile* profile = ProfileParent(this);
    if (!profile) return;
    const FRECT& in = profile->innerListRect;
    const float W = in.right - in.left, H = in.bottom - in.top;
    // Headers take the top 7.5 percent; rows begin at 10 percent, which leaves a small gap.
    if (RowCount() > 0 && Now() - requestTime > BESTS_WAIT) {
        for (int i = 0; i < 5; ++i)
            if (CText* text = TextChild(this, uint32_t(i)))
                CText::FitToRect(FONT, HEADERS[i], text, 0, &WHITE, Column(i, in.left, W, in.top, in.top + 0.075f * H),
                                 TECHNIQUE_TEXT_WITH_FADE);
        return;
    }
    auto* waiting = static_cast<CSpriteSequencer*>(FindChild(this, 0, SPRITE_SEQUENCER));
    if (!waiting) return;
    const float elapsed = Now() - requestTime;
    // The fraction of the elapsed seconds is the phase, so the picture runs through once a second:
    // 2.25 seconds gives 0.25.
    waiting->SetPhase(elapsed - std::floor(elapsed));
    const FRECT& list = profile->listRect;
    const float cx = (list.left + list.right) / 2, cy = (list.top + list.bottom) / 2;
    const float half = 0.125f * (in.bottom - in.top);
    CTextureContainer* texture = waiting->m_Definition ? waiting->m_Definition->m_Texture : nullptr;
    DrawQuad(FRECT{cx - half, cy - half, cx + half, cy + half}, waiting->GetFrameUV(), texture, WHITE,
             TECHNIQUE_DEFAULT_WITH_FADE);
}

// --- a row ---

CGUIBestsBar::CGUIBestsBar(CGameObject* bests, int index, uint16_t position, uint32_t score, uint16_t level,
                           float seconds, const std::string& name)
    : CGUIBase(0, bests), userName(name) {
    // The id is the place in the list, which BestsRowRect uses; the rank shown comes from
    // position.
    m_Id = uint32_t(index);
    const SBestsRowTexts row = BestsRowTexts(position, score, level, seconds, name);
    for (uint32_t id = 0; id < 5; ++id) new CText(this, 0, 0, &WHITE, row.texts[id].c_str(), 0, FONT, id);
}

void CGUIBestsBar::Draw() {
    // The comparison needs the full name kept in userName, since the column's text may be cut or
    // padded.
    const bool own = userName == LoginUserName;
    if (own) DrawQuad(rect, uvRect, static_cast<CTextureContainer*>(nullptr), GUIFrameColor, TECHNIQUE_DEFAULT_WITH_FADE);
    const SColor& colour = own ? BLACK : GUITextColor;
    const float W = rect.right - rect.left;
    for (int i = 0; i < 5; ++i)
        if (CText* text = TextChild(this, uint32_t(i)))
            CText::FitToRect(FONT, text->m_String.c_str(), text, 0, &colour, Column(i, rect.left, W, rect.top, rect.bottom),
                             TECHNIQUE_TEXT_WITH_FADE);
}

// --- the server's rows ---

void AddBestsRow(uint16_t position, uint32_t score, const std::string& name, uint16_t level, float time) {
    CGUIProfileBests* bests = ProfileScreen ? ProfileScreen->Bests() : nullptr;
    if (!bests) return;
    // PORT: rows reach only a leader board that is chosen, and at most the rows
    // it has room for. The server answers requests in order and starts each
    // answer at position 0, so a first row while rows are listed belongs to a
    // later answer (a tab chosen since) and replaces them.
    if (!bests->m_Active || ProfileScreen->slideState == CGUIAnimatedMenu::SLIDE_FLATTENING ||
        ProfileScreen->slideState == CGUIAnimatedMenu::SLIDE_NARROWING)
        return;
    // The count before adding becomes the new row's id, so ids run from 0 without gaps as long as
    // rows are removed all together.
    int n = bests->RowCount();
    // A row carries no game mode, so its position is the one sign here that a new answer has
    // begun.
    if (position == 0 && n > 0) {
        for (CGameObject* c = bests->m_FirstChild; c;) {
            CGameObject* next = c->m_NextSibling;
            if (c->GetObjectType() == GUI_BESTS_BAR) delete c;
            c = next;
        }
        n = 0;
    }
    // Row 11 would start at the list's bottom edge, so a twelfth row is dropped.
    if (n >= BESTS_MAX_ROWS) return;
    new CGUIBestsBar(bests, n, position, score, level, time, name);
}
