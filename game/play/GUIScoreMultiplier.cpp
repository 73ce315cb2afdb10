/*
 * The match rules reach the one multiplier through two board hooks, which read the count or add a
 * match. Each match stamps LastMatchTime, and FrameMove clears the count once that stamp is older
 * than the window. Draw keeps no state of its own: the meter level, the fade and the fill colour
 * all come from the share of the window left.
 */
#include "game/play/GUIScoreMultiplier.h"

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Text.h"
#include "engine/core/TextureObject.h"
#include "engine/core/Timer.h"
#include "game/play/BoardHooks.h"

CGUIScoreMultiplier* ScoreMultiplier = nullptr;

namespace {

constexpr int TECHNIQUE_MATCH_MULTIPLIER_WITH_FADE = 46;
constexpr int MULTIPLIER_FONT = 2;

// Both hooks look the instance up on each call, so they may be installed before it exists; without
// one the count is 0 and an added match answers -1.
int HookCount() { return ScoreMultiplier ? ScoreMultiplier->MultiplierCount : 0; }
int HookAddMatch() { return ScoreMultiplier ? ScoreMultiplier->AddMatch() : -1; }

CTextureContainer* Texture(CGameObject* owner, uint32_t id) {
    auto* t = static_cast<CTextureObject*>(CGameObject::FindChild(owner, id, TEXTURE_OBJECT));
    return t ? t->m_Texture : nullptr;
}

}  // namespace

float MultiplierShareLeft(float lastMatchTime, float now) {
    // A match at 10 s seen at 13 s leaves 1 - 3/4 = 0.25. The floor of 0 covers a draw that comes
    // after the window has run out.
    return std::max(0.0f, 1.0f - (now - lastMatchTime) * (1.0f / MULTIPLIER_WINDOW));
}

// Full until the share falls below 0.125; a share of 0.05 gives 0.4.
float MultiplierAlpha(float share) { return std::min(8 * share, 1.0f); }

void MultiplierDigits(int count, char out[3]) {
    // The count is shown in two characters; 100 and more would need a third.
    int c = std::clamp(count, 0, 99);
    // A count of 7 is shown as "07".
    out[0] = char('0' + c / 10);
    out[1] = char('0' + c % 10);
    out[2] = 0;
}

void InstallMultiplierHooks() {
    BoardHooks.getMultiplierCount = HookCount;
    BoardHooks.addMultiplierMatch = HookAddMatch;
}

CGUIScoreMultiplier::CGUIScoreMultiplier(CGUIBase* hud) : CGUIBase(OBJECT_FRAME_MOVE, hud) {
    LastMatchTime = m_Timer ? m_Timer->GetRunningTime() : 0;
    ScoreMultiplier = this;
    SColor white{1, 1, 1, 1};
    new CText(this, 0, 0, &white, nullptr, 0, MULTIPLIER_FONT, 0);
    new CTextureObject("ScoreMultiplier.png", this, "GUITextures\\", 0);
    new CTextureObject("ScoreMultiplierFill.png", this, "GUITextures\\", 1);
}

CGUIScoreMultiplier::~CGUIScoreMultiplier() {
    if (ScoreMultiplier == this) ScoreMultiplier = nullptr;
}

float CGUIScoreMultiplier::Now() const { return m_Timer ? m_Timer->GetRunningTime() : 0; }

int CGUIScoreMultiplier::AddMatch() {
    ++MultiplierCount;
    LastMatchTime = Now();
    return MultiplierCount;
}

void CGUIScoreMultiplier::Reset() {
    MultiplierCount = 0;
    LastMatchTime = Now();
}

void CGUIScoreMultiplier::FrameMove() {
    if (Now() - LastMatchTime > MULTIPLIER_WINDOW) MultiplierCount = 0;
}

void CGUIScoreMultiplier::Draw() {
    // A count of 1 multiplies nothing, so the meter stays hidden until the second match.
    if (MultiplierCount < 2) return;
    float f = MultiplierShareLeft(LastMatchTime, Now());
    float alpha = MultiplierAlpha(f);
    DrawQuad(rect, uvRect, Texture(this, 0), SColor{1, 1, 1, alpha}, TECHNIQUE_DEFAULT_WITH_FADE);
    // Set before the fill is drawn, so that the quad uses this frame's level.
    if (RHWEffect) RHWEffect->SetFloat("fMeterLevel", f);
    DrawQuad(rect, uvRect, Texture(this, 1), ColourFromLevel(f, alpha), TECHNIQUE_MATCH_MULTIPLIER_WITH_FADE);
    auto* text = static_cast<CText*>(FindChild(this, 0, TEXT));
    if (!text) return;
    char digits[3];
    MultiplierDigits(MultiplierCount, digits);
    // A quarter each way from the centre gives the digits the middle half: a meter from 100 to 200
    // has text from 125 to 175.
    float qw = (rect.right - rect.left) * 0.25f, qh = (rect.bottom - rect.top) * 0.25f;
    float cx = (rect.left + rect.right) * 0.5f, cy = (rect.top + rect.bottom) * 0.5f;
    SColor colour{1, 1, 1, alpha};
    CText::FitToRect(MULTIPLIER_FONT, digits, text, 1, &colour, {cx - qw, cy - qh, cx + qw, cy + qh},
                     TECHNIQUE_TEXT_WITH_FADE);
}

void CreateScoreMultiplier(CGUIBase* hud) {
    if (!ScoreMultiplier) new CGUIScoreMultiplier(hud);
}

