/*
 * Sizes the play screen's square, advances its colour theme and times the level-up pulse and the
 * respawn wait. LevelUpTheme and MarkBoardShipLost store a start time, FrameMove compares it with
 * the clock and sets it back to 0 when the time is up, and DrawBoard picks the plain or the
 * pulsing backdrop from it. The free functions work through GameBoard and do nothing, or return a
 * default, while it is null.
 */
#include "game/play/GUIGameBoard.h"

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/PulseQuad.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/TextureObject.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardHooks.h"
#include "game/play/GUIEye.h"
#include "game/play/Tuning.h"

CGUIGameBoard* GameBoard = nullptr;

namespace {


// Start times and the later comparisons both come from here, which keeps them on one clock. The
// result is 0 when neither timer exists.
float BoardNow() {
    if (GameBoard && GameBoard->m_Timer) return GameBoard->m_Timer->GetRunningTime();
    CTimer* gui = FindTimer(GUI_TIMER);
    return gui ? gui->GetRunningTime() : 0;
}

int HudLevel() { return BoardHooks.getLevel ? BoardHooks.getLevel() : 0; }

void CallChildHook(void (*hook)(CGUIBase*), CGUIBase* frame) {
    if (hook) hook(frame);
}

// Null means either no such child or a child without a loaded texture. DrawBoard asks HasTexture
// first, so a child without a texture still gets its quad.
CTextureContainer* BoardTexture(uint32_t id) {
    auto* t = static_cast<CTextureObject*>(CGameObject::FindChild(GameBoard, id, TEXTURE_OBJECT));
    return t ? t->m_Texture : nullptr;
}

bool HasTexture(uint32_t id) { return CGameObject::FindChild(GameBoard, id, TEXTURE_OBJECT) != nullptr; }

}  // namespace

void InstallBoardFrameHooks() { BoardHooks.getThemeColor = GetThemeColor; }

CGUIGameBoard::CGUIGameBoard() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    // The pointer has to be set first, because ResetTheme and LayoutBoard return at once without
    // it.
    GameBoard = this;
    BoardFrame = this;
    ResetTheme();
    LayoutBoard();
    // This follows LayoutBoard because the eye derives its own rectangle from the frame's while it
    // is being built.
    CGUIEye::Create(this);
    CallChildHook(BoardHooks.createHud, this);
    CallChildHook(BoardHooks.createHighScores, this);
    CallChildHook(BoardHooks.createPauseMenu, this);
    CallChildHook(BoardHooks.createShip, this);
    new CTextureObject("GameBoardTop.png", this, "GUITextures\\", BOARD_TEXTURE_TOP);
    new CTextureObject("GameBoardBottom.png", this, "GUITextures\\", BOARD_TEXTURE_BOTTOM);
    new CTextureObject("GameBoardBottomMask.png", this, "GUITextures\\", BOARD_TEXTURE_BOTTOM_MASK);
}

CGUIGameBoard::~CGUIGameBoard() {
    if (GameBoard == this) GameBoard = nullptr;
    if (BoardFrame == this) BoardFrame = nullptr;
}

void CGUIGameBoard::SetActive(bool active) {
    // The base call goes first, so showing the board cannot leave the pause menu or the high-score
    // table switched on by it.
    CGameObject::SetActive(active);
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_PAUSED) {
            c->SetActive(false);
            break;
        }
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_HIGH_SCORES) {
            c->SetActive(false);
            break;
        }
}

void CGUIGameBoard::RestoreDeviceObjects() { LayoutBoard(); }

void ShowGameBoard() {
    if (GameBoard)
        GameBoard->SetActive(true);
    else
        new CGUIGameBoard();
}

void LayoutBoard() {
    if (!GameBoard) return;
    float w = float(BackBufferDesc.Width), h = float(BackBufferDesc.Height);
    // This is half the side. At 1920x1080 with a scale of 0.9 it is 486, giving a square from
    // (474, 54) to (1446, 1026).
    float s = Tuning.Board.BackdropScale * std::min(w, h) / 2;
    float cx = w / 2, cy = h / 2;
    GameBoard->SetRect({cx - s, cy - s, cx + s, cy + s});
}

void ResetTheme() {
    if (!GameBoard) return;
    // Dropping the wait keeps a ship lost in the previous game from calling the shipLost hook in
    // the new one.
    GameBoard->ShipLostTime = 0;
    GameBoard->PulseStartTime = 0;
    ResetBoardTheme(GameBoard->Theme, HudLevel(), BoardNow());
}

void LevelUpTheme() {
    if (!GameBoard) return;
    float now = BoardNow();
    GameBoard->PulseStartTime = now;
    LevelUpBoardTheme(GameBoard->Theme, HudLevel(), now);
}

SColor GetThemeColor() { return GameBoard ? GameBoard->Theme.color : SColor{1, 1, 1, 1}; }

void MarkBoardShipLost() {
    if (GameBoard) GameBoard->ShipLostTime = BoardNow();
}

void CGUIGameBoard::FrameMove() {
    LayoutBoard();
    float now = BoardNow();
    AdvanceBoardTheme(Theme, HudLevel(), now);
    if (PulseStartTime != 0 && now - PulseStartTime >= Tuning.Board.PulsePeriod) PulseStartTime = 0;
    if (ShipLostTime != 0 && now - ShipLostTime > Tuning.PlayerShip.RespawnPeriod) {
        // The time is cleared before the hook runs, so each loss is reported once and a new loss
        // marked inside the hook is kept. With a respawn period of 3 and a loss at 20, the call
        // comes on the first frame past 23.
        ShipLostTime = 0;
        if (BoardHooks.shipLost) BoardHooks.shipLost();
    }
}

void DrawBoard() {
    if (!GameBoard || !GameBoard->m_Active) return;
    const FRECT& r = GameBoard->rect;
    const FRECT& uv = GameBoard->uvRect;
    const SColor& theme = GameBoard->Theme.color;
    if (HasTexture(BOARD_TEXTURE_BOTTOM)) {
        if (GameBoard->PulseStartTime == 0) {
            DrawQuad(r, uv, BoardTexture(BOARD_TEXTURE_BOTTOM), theme, TECHNIQUE_DEFAULT_WITH_FADE);
        } else {
            const STuningBoard& b = Tuning.Board;
            SetPulseParameters(
                {BoardNow() - GameBoard->PulseStartTime, b.PulsePeriod, b.PulseVelocity, b.PulseThreshold, b.PulsePower});
            CTextureContainer* mask = BoardTexture(BOARD_TEXTURE_BOTTOM_MASK);
            // The mask goes to texture stage 1 beside the backdrop; a missing mask binds null
            // there.
            SetTextureCached(1, mask ? mask->m_Texture : nullptr);
            DrawQuad(r, uv, BoardTexture(BOARD_TEXTURE_BOTTOM), theme, TECHNIQUE_PULSE);
            // Unbinding the mask keeps it from staying on stage 1 for later draws.
            SetTextureCached(1, nullptr);
        }
    }
    if (HasTexture(BOARD_TEXTURE_TOP))
        DrawQuad(r, uv, BoardTexture(BOARD_TEXTURE_TOP), SColor{1, 1, 1, 1}, TECHNIQUE_DEFAULT_WITH_FADE);
}
