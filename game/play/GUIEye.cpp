/*
 * Runs the board's centre piece on two clocks: the eye's own timer drives the centre and the
 * flashes, while the game-play timer paces the spawn portals. ResetEye sets the starting state,
 * RollTrap starts the centre opening, and FrameMove turns states and start times into phases and
 * rectangles that DrawEye then reads. The rest of the game is reached through BoardHooks, and a
 * hook that is not set is either replaced by a default value or skipped.
 */
#include "game/play/GUIEye.h"

#include "engine/core/Log.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/Timer.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardSprites.h"
#include "game/play/EyeRules.h"
#include "game/play/GUIBoardTile.h"
#include "game/play/GUISpawn.h"
#include "game/play/GUISphere.h"
#include "game/play/Tuning.h"
#include "platform/Random.h"

CGUIEye* Eye = nullptr;

// The order must match the SPRITE_ constants below, which index both this table and SpritePhase.
const char* const EyeSprites[5] = {"RageGaugeMatch.spr", "RageGauge.spr", "CenterOpen.spr",
                                   "RageGaugeLevelMax.spr", "TrapTriggerLUD.spr"};

namespace {

enum { SPRITE_GAUGE = 0, SPRITE_RING = 1, SPRITE_CENTRE = 2, SPRITE_LEVEL_UP = 3, SPRITE_TRAP = 4 };

// Until the sprite layer is wired every sprite counts as there, square, with
// the eleven frames the gauge picture needs.
bool SpriteExists(int id) { return !BoardHooks.spriteExists || BoardHooks.spriteExists(EyeSprites[id]); }
float FrameAspect(int id) {
    return BoardHooks.spriteFrameAspect ? BoardHooks.spriteFrameAspect(EyeSprites[id]) : 1.0f;
}
int FrameCount(int id) { return BoardHooks.spriteFrameCount ? BoardHooks.spriteFrameCount(EyeSprites[id]) : 11; }

int HudLevel() { return BoardHooks.getLevel ? BoardHooks.getLevel() : 0; }

float GuiTime(const CGameObject* o) { return o->m_Timer ? o->m_Timer->GetRunningTime() : 0; }

SColor ThemeColor() { return BoardHooks.getThemeColor ? BoardHooks.getThemeColor() : SColor{1, 1, 1, 1}; }

}  // namespace

void CGUIEye::Create(CGUIBase* parent) {
    if (Eye) {
        LogMessage("CGUIEye::Create() Error", LOG_ERROR);
        return;
    }
    new CGUIEye(parent);
}

CGUIEye::CGUIEye(CGUIBase* parent) : CGUIBase(OBJECT_FRAME_MOVE, parent) {
    Eye = this;
    CreateBoardSprites(BOARD_SPRITES_EYE);
    CSoundBuffer::Create(SOUND_UNLIMITED, "LevelUp.wav", this, 1);
    // The order matters: the initial spheres placed by ResetEye need the eye's rectangle for its
    // centre and the tiles to sit on. Eye is already set above because ResetEye returns at once
    // when it is null.
    LayoutEye(this);
    BuildBoardGrid(this);
    ResetEye();
}

CGUIEye::~CGUIEye() {
    if (Eye == this) Eye = nullptr;
}

void CGUIEye::RestoreDeviceObjects() { LayoutEye(this); }

void CGUIEye::PlayLevelUpSound() {
    auto* sound = static_cast<CSoundBuffer*>(CGameObject::FindChild(this, 1, SOUND_BUFFER));
    if (sound) sound->Play(1.0f, 0.0f, false);
}

void LayoutEye(CGUIEye* eye) {
    // The type test makes the cast below valid. Without the gauge sprite there is no aspect to
    // use, so the rectangle stays as it was.
    if (!eye || !eye->m_Parent || eye->m_Parent->GetObjectType() != GUI_GAME_BOARD || !SpriteExists(SPRITE_GAUGE))
        return;
    eye->SetRect(EyeRect(static_cast<CGUIBase*>(eye->m_Parent)->GetRect(), FrameAspect(SPRITE_GAUGE)));
}

void PlaceInitialSpheres() {
    if (!Eye) return;
    for (int i = 0; i < Tuning.Board.InitialSpheres; ++i) {
        // The search is repeated for each sphere, so it sees the board as the previous pass left
        // it. When no tile is empty that sphere is skipped.
        CGUIBoardTile* tile = FindNearestEmptyTile(RectCentre(Eye->rect));
        if (tile) new CGUISphere(AttachingToGrid, tile, static_cast<uint16_t>(Rand() % 7));
    }
}

void ResetEye() {
    if (!Eye) return;
    // This adds spheres to empty tiles and removes nothing from the others.
    PlaceInitialSpheres();
    Eye->SpherePeriod = SpherePeriodForLevel(HudLevel());
    Eye->Gauge = GaugeCapacity();
    // If the game-play timer already reads more than one sphere period, the first portal is tried
    // on the next FrameMove.
    Eye->LastSpawnTime = 0;
    Eye->CentreState = CENTRE_CLOSED;
    Eye->CentreStartTime = 0;
    Eye->LevelUpFlashTime = 0;
    Eye->TrapFlashTime = 0;
}

void UpdateSpherePeriod() {
    if (!Eye) return;
    // The level is read here, so the HUD must have raised it before this call.
    Eye->SpherePeriod = SpherePeriodForLevel(HudLevel());
    Eye->LevelUpFlashTime = GuiTime(Eye);
}

void RollTrap() {
    // A centre that is opening, open or closing blocks the roll, and no random number is drawn
    // then.
    if (!Eye || Eye->CentreState != CENTRE_CLOSED) return;
    int r = Rand();
    TrapKind kind = ChooseTrap(r, HudLevel());
    // The hook has to accept the trap before the eye changes state; a refusal leaves the centre
    // closed, and the next shot rolls again.
    if (kind == TRAP_NONE || !BoardHooks.startTrap || !BoardHooks.startTrap(kind)) return;
    Eye->CentreState = CENTRE_OPENING;
    Eye->CentreStartTime = Eye->TrapFlashTime = GuiTime(Eye);
}

void CGUIEye::FrameMove() {
    // This return also skips layout, flashes and spawning, so without the centre sprite no portals
    // open.
    if (!SpriteExists(SPRITE_CENTRE)) return;
    float now = GuiTime(this);

    // Centre.
    SpritePhase[SPRITE_CENTRE] = CentrePhase(CentreState, now - CentreStartTime);
    // The state changes before the hook is called and this branch needs CENTRE_CLOSING, so
    // closeTraps runs once per closing.
    if (CentreState == CENTRE_CLOSING && SpritePhase[SPRITE_CENTRE] <= 0) {
        CentreState = CENTRE_CLOSED;
        if (BoardHooks.closeTraps) BoardHooks.closeTraps();
    }

    LayoutEye(this);
    // The leading :: picks the free function, which the member of the same name would otherwise
    // hide.
    this->GaugeRect = ::GaugeRect(rect);
    this->CentreRect = ::CentreRect(rect, FrameAspect(SPRITE_CENTRE));
    if (SpriteExists(SPRITE_GAUGE)) SpritePhase[SPRITE_GAUGE] = GaugePhase(Gauge, FrameCount(SPRITE_GAUGE));

    // Flashes; a phase of 1 ends them.
    if (LevelUpFlashTime != 0) {
        SpritePhase[SPRITE_LEVEL_UP] = FlashPhase(now - LevelUpFlashTime);
        // DrawEye skips a flash whose time is 0, so the sprite disappears as soon as its phase
        // reaches 1.
        if (SpritePhase[SPRITE_LEVEL_UP] >= 1) LevelUpFlashTime = 0;
    }
    if (TrapFlashTime != 0) {
        SpritePhase[SPRITE_TRAP] = FlashPhase(now - TrapFlashTime);
        if (SpritePhase[SPRITE_TRAP] >= 1) TrapFlashTime = 0;
    }

    // Spawning, on the game-play timer. An empty pool or a full board tries again next frame.
    CTimer* play = FindTimer(GAME_PLAY_TIMER);
    if (!play) return;
    float t = play->GetRunningTime();
    // With a period of 4 and a last spawn at 10, a frame at 14.02 opens a portal and stores 14.02,
    // so the next wait starts from the actual spawn and not from 14.
    if (t - LastSpawnTime > SpherePeriod) {
        CGUIBoardTile* tile = FindNearestEmptyTile(RectCentre(rect));
        if (tile && CGUISpawn::Acquire(tile)) LastSpawnTime = t;
    }
}

void DrawEye() {
    if (!Eye || !Eye->m_Active || !BoardHooks.drawSprite) return;
    SColor theme = ThemeColor();
    SColor white{1, 1, 1, 1};
    auto draw = [&](int id, float phase, const FRECT& r, const SColor& tint) {
        if (SpriteExists(id)) BoardHooks.drawSprite(EyeSprites[id], phase, r, tint, 0, nullptr, 0);
    };
    // Draw order is depth order: the centre lies lowest, the ring and gauge go over it, and the
    // flashes come last. The theme tints just the centre and the ring.
    draw(SPRITE_CENTRE, Eye->SpritePhase[SPRITE_CENTRE], Eye->CentreRect, theme);
    draw(SPRITE_RING, -1, Eye->GaugeRect, theme);
    draw(SPRITE_GAUGE, Eye->SpritePhase[SPRITE_GAUGE], Eye->GaugeRect, white);
    if (Eye->LevelUpFlashTime != 0) draw(SPRITE_LEVEL_UP, Eye->SpritePhase[SPRITE_LEVEL_UP], Eye->GaugeRect, white);
    if (Eye->TrapFlashTime != 0) draw(SPRITE_TRAP, Eye->SpritePhase[SPRITE_TRAP], Eye->CentreRect, white);
}
