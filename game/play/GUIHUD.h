#pragma once
// CGUIHUD: the panel in the play screen's top-right corner and the holder of
// the running game's state: lives, bombs, score, level and the score shown.
// Its operations are the scoring and level rules: points with extra lives, the
// score cap that ends the game, the level with extra bombs, the level cap and
// the gameplay-music change every tenth level. Child of the board frame; one
// instance, `Hud`; runs on the GUI timer. Built on the game loader's thread
// while the main thread only draws; then main thread.

#include <cstdint>

#include "engine/gui/GUIBase.h"

class CGUIHUD : public CGUIBase {
public:
    // Logs "CGUIHUD::Create() Error" when a HUD exists; else builds it under
    // `parent` (the board frame).
    static void Create(CGUIBase* parent);
    // Clears `Hud`.
    ~CGUIHUD() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_HUD; }
    void Draw() override;
    void HitTest() override {}
    int OnMessage(uint32_t, const SInputEvent&, uint16_t) override { return 1; }

    // Each does nothing without a HUD.
    static void AddScore(uint32_t points);
    static void LevelUp();
    static void ResetGame();
    // A chat line from the server; the HUD has no chat panel, so it is dropped.
    static void ShowChatMessage(const char* text);

    // Starts a bar's flash (0 score, 1 level, 2 bombs, 3 lives).
    void FlashBar(uint32_t bar);
    void PlaySound(uint32_t id);

    uint16_t Lives = 0;  // spare ships
    uint16_t Bombs = 0;
    uint32_t Score = 0;  // never above Rules.MaxScore
    uint32_t DisplayedScore = 0;
    uint32_t BankedScore = 0;  // DisplayedScore rolls toward it
    uint32_t NextExtraLifeScore = 0;
    uint16_t Level = 0;  // never above Rules.MaxLevel
    FRECT LabelRects[4]{};
    FRECT ScoreDigitRects[6]{};
    FRECT LevelDigitRects[2]{};
    FRECT BombSlots[5]{};
    FRECT LifeSlots[5]{};

private:
    explicit CGUIHUD(CGUIBase* parent);
    void Layout(int width, int height);
};

// The one HUD, or null.
extern CGUIHUD* Hud;

// Level, 0 without a HUD.
uint16_t GetHudLevel();

// Children by id.
enum : uint32_t {
    HUD_TEXT_COUNT = 15,  // 0-3 labels, 4-9 score digits, 10-11 level digits, 12 bombs, 13 lives, 14 "x"
    HUD_SOUND_GAIN_LIFE = 1,  // "GainLife.wav"
    HUD_SOUND_GAIN_BOMB = 2,  // "GainBomb.wav"
    HUD_BAR_SCORE = 0,  // "HudBar.spr" players 0..3, one a row
    HUD_BAR_LEVEL = 1,
    HUD_BAR_BOMBS = 2,
    HUD_BAR_LIVES = 3,
    HUD_TEXTURE_BOMB = 1,  // "GUITextures\IconBomb.png"
    HUD_TEXTURE_SHIP = 2,  // "GUITextures\IconShip.png"
};

// One frame of the score roll: the shown score after dt seconds toward the
// banked one (a fifth of the gap closed per 0.2 s, at least 1 a frame while
// the clock runs; nothing at dt 0).
uint32_t RollDisplayedScore(uint32_t displayed, uint32_t banked, float dt);
