/*
 * Carries scored points from a tile to the banked score while showing them as a number. Start
 * stores the points and hangs the number on its tile, FrameMove places it from the tile's
 * rectangle and banks the points once it has faded, and Clear then frees it for reuse. Times come
 * from GuiNow and GuiDelta.
 */
#include "game/play/ScoreText.h"

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Text.h"
#include "game/play/BoardSpace.h"
#include "game/play/Trap.h"

CObjectPool<CGUIScoreText, 20> ScoreTextPool("CGUIScoreText");
void (*BankScoreHook)(int points) = nullptr;

namespace {
enum : uint32_t { TEXT_ID = 0 };
enum : int { SCORE_FONT = 2 };

CText* TextOf(CGameObject* o) { return static_cast<CText*>(CGameObject::FindChild(o, TEXT_ID, TEXT)); }

void Bank(int points) {
    if (BankScoreHook) BankScoreHook(points);
}
}  // namespace

CGUIScoreText::CGUIScoreText() : CGUIBase(OBJECT_FRAME_MOVE, nullptr) {
    new CText(this, 0, 0, nullptr, "", 0, SCORE_FONT, TEXT_ID);
    SetActive(false);
}

CGUIScoreText::~CGUIScoreText() { ScoreTextPool.Forget(this); }

void CGUIScoreText::Clear() {
    RemoveFromChildChain(this);
    SetActive(false);
}

void CGUIScoreText::OnParentDeleted(CGameObject*) { SetActive(false); }

void CGUIScoreText::Start(int points, CGameObject* parent) {
    Colour = SColor{1, 1, 1, 1};
    RiseTime = 0;
    Points = points;
    StartTime = GuiNow(this);
    CText* text = TextOf(this);
    if (text) {
        text->SetNumber(points);
        // The factor scales both sides of the tile's rectangle: three characters give a box 0.9 of
        // the tile's width and height.
        WidthFactor = 0.3f * float(text->m_String.size());
    }
    if (parent) AddToChildChain(this, parent);
    SetActive(true);
}

void CGUIScoreText::FrameMove() {
    float a = GuiNow(this) - StartTime;
    RiseTime = std::min(2.0f, RiseTime + GuiDelta(this));
    // The class flag must be tested before the cast, since a parent need not be a GUI object.
    // Without such a parent TextRect stays as it was, but the fade and the banking still run.
    if (m_Parent && (m_Parent->GetClassFlags() & CLASS_GUI)) {
        const FRECT& p = static_cast<CGUIBase*>(m_Parent)->GetRect();
        float w = p.right - p.left, h = p.bottom - p.top;
        // The number rests for 0.75 s, then climbs ever faster: at 1.5 s, with RiseTime also 1.5,
        // it is 0.75 * 1.5 = 1.125 tile heights up.
        Vector2 c{(p.left + p.right) / 2, (p.top + p.bottom) / 2 - h * std::max(0.0f, a - 0.75f) * RiseTime};
        TextRect = RectAbout(c, w * 0.5f * WidthFactor, h * 0.5f * WidthFactor);
    }
    // Opaque until 1.5 s and gone at 1.75 s; at 1.6 s alpha is 0.6.
    Colour.a = std::max(0.0f, 1 - 4 * std::max(0.0f, a - 1.5f));
    if (Colour.a <= 0) {
        Bank(Points);
        // Hiding must follow the banking, or the next frame would bank the same points again.
        Clear();
    }
}

void CGUIScoreText::Draw() {
    CText* text = TextOf(this);
    if (!text) return;
    std::string number = text->m_String;
    CText::FitToRect(SCORE_FONT, number.c_str(), text, 1, &Colour, TextRect, TECHNIQUE_TEXT_WITH_FADE);
    // The red copy is shifted by a quarter of a percent of the back buffer, 4.8 by 2.7 pixels at
    // 1920 x 1080, and shares the alpha so both fade together.
    float dx = 0.0025f * float(BackBufferDesc.Width), dy = 0.0025f * float(BackBufferDesc.Height);
    FRECT shadow{TextRect.left + dx, TextRect.top + dy, TextRect.right + dx, TextRect.bottom + dy};
    SColor red{1, 0, 0, Colour.a};
    CText::FitToRect(SCORE_FONT, number.c_str(), text, 1, &red, shadow, TECHNIQUE_TEXT_WITH_FADE);
}

void FillScoreTextCache() {
    ScoreTextPool.Fill();
}

CGUIScoreText* SpawnScoreText(CGameObject* parent, int points) {
    CGUIScoreText* s = ScoreTextPool.Acquire();
    if (s)
        s->Start(points, parent);
    else
        Bank(points);  // the shown score must still reach the real one
    return s;
}

void ClearScoreTexts() {
    for (int i = 0; i < ScoreTextPool.Size(); ++i)
        if (CGUIScoreText* s = ScoreTextPool[i]) s->Clear();
}
