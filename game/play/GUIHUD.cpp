/*
 * Keeps the lives, bombs, score and level of the running game and draws them as a four-row panel
 * in the top-right corner. AddScore and LevelUp clamp their value to a tuned cap, start the ending
 * when the cap is reached, and hand out extra lives or bombs. The number on screen is separate
 * from Score: FrameMove rolls DisplayedScore towards BankedScore, then lays out the rectangles
 * Draw uses. The ending calls may change what exists, so Hud is read again after them.
 */
#include "game/play/GUIHUD.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Log.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/Text.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/TextureObject.h"
#include "engine/core/Timer.h"
#include "game/frontend/MusicManager.h"
#include "game/play/GUIScoreMultiplier.h"
#include "game/play/GameFlow.h"
#include "game/play/GameSettings.h"
#include "game/play/Tuning.h"

CGUIHUD* Hud = nullptr;

namespace {

constexpr int HUD_FONT = 2;
// The labels take ids 0 to 3, the score digits 4 to 9 and the level digits 10 and 11. FitText
// draws nothing for an id that has no child.
constexpr uint32_t TEXT_LABEL = 0, TEXT_SCORE = 4, TEXT_LEVEL = 10, TEXT_BOMBS = 12, TEXT_LIVES = 13, TEXT_X = 14;
const char* const kLabels[4] = {"SCORE", "LEVEL", "BOMBS", "LIVES"};

// Children are found by id and type together, so a bar and a text may share an id, as bar 0 and
// label 0 do.
CSpriteSequencer* Bar(CGUIHUD* hud, uint32_t bar) {
    return static_cast<CSpriteSequencer*>(CGameObject::FindChild(hud, bar, SPRITE_SEQUENCER));
}

CText* HudText(CGUIHUD* hud, uint32_t id) { return static_cast<CText*>(CGameObject::FindChild(hud, id, TEXT)); }

CTextureContainer* HudTexture(CGUIHUD* hud, uint32_t id) {
    auto* t = static_cast<CTextureObject*>(CGameObject::FindChild(hud, id, TEXTURE_OBJECT));
    return t ? t->m_Texture : nullptr;
}

CSpriteSequencer* FirstSprite(CGUIHUD* hud) {
    for (CGameObject* c = hud->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == SPRITE_SEQUENCER) return static_cast<CSpriteSequencer*>(c);
    return nullptr;
}

IGfxTexture* SpriteTexture(CSpriteSequencer* s) {
    CSpriteDefinition* d = s ? s->m_Definition : nullptr;
    return d && d->m_Texture ? d->m_Texture->m_Texture : nullptr;
}

void FitText(CGUIHUD* hud, uint32_t id, const char* string, int centred, const FRECT& rect) {
    static const SColor white{1, 1, 1, 1};
    if (CText* text = HudText(hud, id))
        CText::FitToRect(HUD_FONT, string, text, centred, &white, rect, TECHNIQUE_TEXT_WITH_FADE);
}

// One icon per item up to five; more: one icon, "x" and the count.
void DrawCount(CGUIHUD* hud, int count, const FRECT* slots, uint32_t textureId, uint32_t countText) {
    static const SColor white{1, 1, 1, 1};
    CTextureContainer* texture = HudTexture(hud, textureId);
    const FRECT whole{0, 0, 1, 1};
    // Layout fills five slots per row, so the icon loop must stop at five. A count of 0 draws
    // nothing.
    if (count <= 5) {
        for (int i = 0; i < count; ++i) DrawQuad(slots[i], whole, texture, white, TECHNIQUE_DEFAULT_WITH_FADE);
        return;
    }
    DrawQuad(slots[0], whole, texture, white, TECHNIQUE_DEFAULT_WITH_FADE);
    // Bombs and lives share this one text child and may both use it in the same frame, so its
    // string and rectangle are given anew for each use.
    FitText(hud, TEXT_X, "x", 1, slots[1]);
    char number[16];
    std::snprintf(number, sizeof number, "%d", count);
    FitText(hud, countText, number, 1, slots[2]);
}

bool IsGameEndingMode() { return GameMode == GAME_MODE_ARCADE || GameMode == GAME_MODE_PRACTICE; }

}  // namespace

uint16_t GetHudLevel() { return Hud ? Hud->Level : 0; }

uint32_t RollDisplayedScore(uint32_t displayed, uint32_t banked, float dt) {
    // A stopped clock (pause) holds the shown score; the step of at least 1
    // applies only while time moves.
    if (banked <= displayed || !(dt > 0)) return displayed;
    // The early return above keeps this unsigned subtraction from wrapping. Going from 1000 to
    // 2000 with dt 0.02, the step is 1000 * 0.02 * 5 = 100, and the next is 90. At a gap of 5 the
    // product is 0.5, and the minimum of 1 lets the roll finish.
    float gap = float(banked - displayed);
    float step = std::max(1.0f, gap * dt * 5);
    // Returning banked itself makes the roll land exactly, without overshooting.
    if (float(displayed) + step >= float(banked)) return banked;
    return displayed + uint32_t(step);
}

void CGUIHUD::Create(CGUIBase* parent) {
    if (Hud) {
        LogMessage("CGUIHUD::Create() Error", LOG_ERROR);
        return;
    }
    new CGUIHUD(parent);
}

CGUIHUD::CGUIHUD(CGUIBase* parent) : CGUIBase(OBJECT_FRAME_MOVE, parent) {
    // ResetGame works through Hud, so the pointer must be set before it is called.
    Hud = this;
    ResetGame();
    const SColor white{1, 1, 1, 1};
    for (uint32_t id = 0; id < HUD_TEXT_COUNT; ++id) new CText(this, 0, 0, &white, "", 0, HUD_FONT, id);
    new CGUIScoreMultiplier(this);
    CSoundBuffer::Create(SOUND_UNLIMITED, "GainLife.wav", this, HUD_SOUND_GAIN_LIFE);
    CSoundBuffer::Create(SOUND_UNLIMITED, "GainBomb.wav", this, HUD_SOUND_GAIN_BOMB);
    // The bars are created stopped; FlashBar starts one, and FrameMove stops it after one pass.
    for (uint32_t bar = 0; bar < 4; ++bar)
        if (CSpriteSequencer* s = CSpriteSequencer::Create(bar, this, "HudBar.spr", 1.0f, 0)) s->m_Playing = 0;
    new CTextureObject("IconBomb.png", this, "GUITextures\\", HUD_TEXTURE_BOMB);
    new CTextureObject("IconShip.png", this, "GUITextures\\", HUD_TEXTURE_SHIP);
}

CGUIHUD::~CGUIHUD() {
    if (Hud == this) Hud = nullptr;
}

void CGUIHUD::ResetGame() {
    CGUIHUD* hud = Hud;
    if (!hud) return;
    hud->Lives = 3;
    hud->Bombs = 3;
    hud->NextExtraLifeScore = uint32_t(Tuning.Rules.PointsPerExtraLife);
    hud->Score = hud->DisplayedScore = hud->BankedScore = 0;
    // GameMode and PracticeStartLevel must already hold the new game's values when this runs.
    hud->Level = uint16_t(GameMode == GAME_MODE_PRACTICE ? PracticeStartLevel : 1);
}

void CGUIHUD::FlashBar(uint32_t bar) {
    // The phase is not rewound, so a flash asked for while one is running lets that one play on.
    if (CSpriteSequencer* s = Bar(this, bar)) s->m_Playing = 1;
}

void CGUIHUD::PlaySound(uint32_t id) {
    if (auto* s = static_cast<CSoundBuffer*>(FindChild(this, id, SOUND_BUFFER))) s->Play(1.0f, 0.0f, false);
}

void CGUIHUD::AddScore(uint32_t points) {
    CGUIHUD* hud = Hud;
    if (!hud) return;
    // A negative tuning value becomes 0 here; cast directly, it would turn into a huge limit.
    uint32_t maxScore = uint32_t(std::max(Tuning.Rules.MaxScore, 0));
    // A score already at the cap skips this block, so further points do not start the ending
    // again.
    if (hud->Score != maxScore) {
        // The sum is taken in 64 bits so it cannot wrap before the clamp. With a cap of 999999,
        // 999990 plus 50 gives 1000040 and is stored as 999999.
        uint64_t sum = uint64_t(hud->Score) + points;
        hud->Score = uint32_t(std::min<uint64_t>(sum, maxScore));
        if (hud->Score == maxScore) {
            if (IsGameEndingMode()) {
                GameOver();
                // Hud is tested afresh, so nothing here depends on the HUD having survived
                // GameOver.
                if (Hud && Hud->Level < Tuning.Awards.CheaterLevel) AwardPlayAchievement(ACHIEVEMENT_CHEATER);
            } else if (GameMode == GAME_MODE_STORY) {
                StartStoryOutro();
                AwardPlayAchievement(ACHIEVEMENT_STORY_END);
                if (GetHudLevel() < Tuning.Awards.CheaterLevel) AwardPlayAchievement(ACHIEVEMENT_CHEATER);
            }
        }
    }
    hud = Hud;
    if (!hud) return;
    if (hud->Score >= hud->NextExtraLifeScore) {
        hud->Lives = uint16_t(hud->Lives + 1);
        // The threshold moves on from its old value, not from the score: with 10000 points per
        // life, reaching 10400 sets the next one to 20000.
        hud->NextExtraLifeScore += uint32_t(Tuning.Rules.PointsPerExtraLife);
        hud->PlaySound(HUD_SOUND_GAIN_LIFE);
        hud->FlashBar(HUD_BAR_LIVES);
    }
    // This holds on each later call too while the score stays this high, so the award function is
    // called repeatedly.
    if (hud->Score >= uint32_t(std::max(Tuning.Awards.GainedScore, 0))) AwardPlayAchievement(ACHIEVEMENT_GAINED_SCORE);
}

void CGUIHUD::LevelUp() {
    CGUIHUD* hud = Hud;
    if (!hud) return;
    uint16_t maxLevel = uint16_t(std::max(Tuning.Rules.MaxLevel, 0));
    // Taken before the level is raised, so the level-up that reaches the cap still earns its bomb
    // and music track.
    bool wasAtCap = hud->Level == maxLevel;
    if (!wasAtCap) {
        // The addition is done in int, so it cannot wrap at 65535 before the cap is applied.
        hud->Level = uint16_t(std::min<int>(hud->Level + 1, maxLevel));
        if (hud->Level == maxLevel) {
            if (IsGameEndingMode()) {
                GameOver();
            } else if (GameMode == GAME_MODE_STORY) {
                StartStoryOutro();
                AwardPlayAchievement(ACHIEVEMENT_STORY_END);
            }
        }
    }
    hud = Hud;
    if (!hud) return;
    hud->FlashBar(HUD_BAR_LEVEL);
    // Level-ups past the cap do not hand out the cap's bomb and track again.
    if (!wasAtCap) {
        int every = Tuning.Rules.LevelsPerExtraBomb;
        // The test for a positive value avoids a modulo by zero and lets a setting of 0 turn extra
        // bombs off. With 5, bombs come at levels 5, 10, 15 and so on.
        if (every > 0 && hud->Level % every == 0) {
            hud->Bombs = uint16_t(hud->Bombs + 1);
            hud->PlaySound(HUD_SOUND_GAIN_BOMB);
            hud->FlashBar(HUD_BAR_BOMBS);
        }
        // PORT: not when this level-up ended a story game: the next track would
        // start under the outro's music and announce itself on the black screen.
        if (hud->Level % 10 == 0 && !OutroPending) CMusicManager::NextGameplayTrack();
    }
    if (hud->Level >= Tuning.Awards.GetToLevel) AwardPlayAchievement(ACHIEVEMENT_GET_TO_LEVEL);
}

void CGUIHUD::ShowChatMessage(const char*) {
    // No chat panel exists in this game, so a chat line is dropped.
}

void CGUIHUD::FrameMove() {
    // Without a timer dt is 0, which holds the shown score still.
    float dt = m_Timer ? m_Timer->GetFrameDelta() : 0;
    DisplayedScore = RollDisplayedScore(DisplayedScore, BankedScore, dt);
    int w = 0, h = 0;
    GetBackBufferSize(&w, &h);
    Layout(w, h);
    for (uint32_t bar = 0; bar < 4; ++bar) {
        CSpriteSequencer* s = Bar(this, bar);
        // A phase of 1 marks the end of a pass; the bar goes back to its first frame and waits for
        // the next FlashBar.
        if (s && s->m_Phase >= 1) {
            s->SetPhase(0);
            s->m_Playing = 0;
        }
    }
}

void CGUIHUD::Layout(int width, int height) {
    CSpriteSequencer* first = FirstSprite(this);
    // The panel's height comes from a bar sprite's aspect, so without one the rectangles keep
    // their earlier values.
    if (!first) return;
    float W = float(width), H = float(height);
    float m = 0.025f * std::min(W, H);
    float PW = W * Tuning.HUD.Scale;
    float a = first->GetFrameAspect();
    // Four bars are stacked, each keeping its aspect. At 1920x1080 with a scale of 0.2 and an
    // aspect of 8, PW is 384 and PH is 192, so a row is 48 high; with a margin of 27 the panel
    // spans (1509, 27) to (1893, 219).
    float PH = a > 0 ? 4 * PW / a : 0;
    float left = W - PW - m, right = W - m, top = m;
    SetRect({left, top, right, top + PH});
    float row = PH / 4;
    for (int k = 0; k < 4; ++k)
        LabelRects[k] = {left + 0.065f * PW, top + k * row + 0.02f * PH, left + 0.4f * PW,
                         top + (k + 1) * row - 0.04f * PH};
    float P = 0.35f * PW / 6;
    for (int d = 0; d < 6; ++d)
        ScoreDigitRects[d] = {left + 0.5f * PW + d * P, top + 0.025f * PH, left + 0.5f * PW + (d + 1) * P,
                              top + 0.21f * PH};
    // The level digits reuse the first two score columns, which lines the two numbers up.
    for (int d = 0; d < 2; ++d)
        LevelDigitRects[d] = {ScoreDigitRects[d].left, top + 0.275f * PH, ScoreDigitRects[d].right, top + 0.46f * PH};
    float s = 0.15f * PH, g = 0.01f * PW;
    for (int i = 0; i < 5; ++i) {
        float x = left + 0.5f * PW + i * (s + g);
        // These are the middles of the third and fourth rows, as each row is a quarter of PH.
        float bombY = top + 0.625f * PH, lifeY = top + 0.875f * PH;
        BombSlots[i] = {x, bombY - s / 2, x + s, bombY + s / 2};
        LifeSlots[i] = {x, lifeY - s / 2, x + s, lifeY + s / 2};
    }
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_SCORE_MULTIPLIER) {
            float half = PW * Tuning.HUD.MultiplierScale;
            // The multiplier is centred below the panel, 0.6 of the panel's height under its
            // bottom edge and a quarter of its width in from the right.
            float cx = right - 0.25f * PW, cy = top + PH + 0.6f * PH;
            static_cast<CGUIBase*>(c)->SetRect({cx - half, cy - half, cx + half, cy + half});
        }
}

void CGUIHUD::Draw() {
    static const SColor white{1, 1, 1, 1};
    float row = (rect.bottom - rect.top) / 4;
    for (uint32_t bar = 0; bar < 4; ++bar)
        if (CSpriteSequencer* s = Bar(this, bar))
            DrawQuad({rect.left, rect.top + bar * row, rect.right, rect.top + (bar + 1) * row}, s->GetFrameUV(),
                     SpriteTexture(s), white, TECHNIQUE_DEFAULT_WITH_FADE);
    for (uint32_t k = 0; k < 4; ++k) FitText(this, TEXT_LABEL + k, kLabels[k], 0, LabelRects[k]);
    char digits[16];
    // The modulo keeps the text at exactly six digits for the loop below: 42 becomes 000042, and
    // 1234567 shows as 234567.
    std::snprintf(digits, sizeof digits, "%06u", DisplayedScore % 1000000);
    for (uint32_t d = 0; d < 6; ++d) {
        char one[2] = {digits[d], 0};
        FitText(this, TEXT_SCORE + d, one, 0, ScoreDigitRects[d]);
    }
    // There are two level digits, so higher levels show as 99, while level 7 shows as 07.
    int level = std::min<int>(Level, 99);
    for (uint32_t d = 0; d < 2; ++d) {
        char one[2] = {char('0' + (d == 0 ? level / 10 : level % 10)), 0};
        FitText(this, TEXT_LEVEL + d, one, 0, LevelDigitRects[d]);
    }
    DrawCount(this, Bombs, BombSlots, HUD_TEXTURE_BOMB, TEXT_BOMBS);
    DrawCount(this, Lives, LifeSlots, HUD_TEXTURE_SHIP, TEXT_LIVES);
}
