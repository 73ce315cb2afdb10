/*
 * Plays the scripts of four traps built on one base class. Open picks a list of timed events,
 * RunEvents hands each due event to the subclass's Attack, which spawns a spike, orb, tentacle or
 * beam, and once all have fired it closes the trap and the board's eye. Each kind is reached
 * through one global pointer that its constructor sets, so Create has to run before the matching
 * Start function can succeed. InstallTrapHooks makes starting and hiding available to the board.
 */
#include "game/play/Trap.h"

#include <algorithm>

#include "engine/core/Effect.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/Beam.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardSpace.h"
#include "game/play/EyeRules.h"
#include "game/play/Explosion.h"
#include "game/play/GUIBoardTile.h"
#include "game/play/ScoreText.h"
#include "game/play/GUIEye.h"
#include "game/play/Orb.h"
#include "game/play/Spike.h"
#include "game/play/Tenticle.h"
#include "game/play/Tuning.h"
#include "platform/Random.h"

CGUITrapSpike* TrapSpike = nullptr;
CGUITrapOrb* TrapOrb = nullptr;
CGUITrapTenticle* TrapTenticle = nullptr;
CGUITrapBeam* TrapBeam = nullptr;

namespace {

enum : uint32_t { EYE_SPRITE = 1, OPEN_SOUND = 1, CLOSE_SOUND = 2 };
// THIRD_SOUND names a different sound in each trap that uses it: the eye's opening for the spike
// trap, the attack loop for the orb trap.
enum : uint32_t { SPIKE_OPEN_SPRITE = 2, SPIKE_CLOSE_SPRITE = 3, SPIKE_OPEN_LOOP_SPRITE = 4, THIRD_SOUND = 3 };

// An event's direction: a random angle in its range, in radians.
float EventAngle(const STrapEvent& e) {
    // A Rand value of 16384 gives one half, so a range of 90 to 180 yields 135 degrees, about
    // 2.356 radians.
    float degrees = e.AngleMin + float(Rand()) / 32768.0f * (e.AngleMax - e.AngleMin);
    return degrees * 3.1415927f / 180.0f;
}

void AddSprite(CGameObject* owner, uint32_t id, const char* name, int loop) {
    CSpriteSequencer* s = CSpriteSequencer::Create(id, owner, name, 1.0f, loop);
    // The loop flag also decides playing: looping sprites run by themselves, the others wait for
    // SetSpritePhase.
    if (s) s->m_Playing = loop;
}

}  // namespace

// --- CGUITrap ---

CGUITrap::CGUITrap(float eyeScale, const char* eyeSprite, const char* openSound, const char* closeSound)
    : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot), EyeScale(eyeScale) {
    AddSprite(this, EYE_SPRITE, eyeSprite, 1);
    CSoundBuffer::Create(SOUND_UNLIMITED, openSound, this, OPEN_SOUND);
    CSoundBuffer::Create(SOUND_UNLIMITED, closeSound, this, CLOSE_SOUND);
    SetActive(false);
}

CGUITrap::~CGUITrap() { ReportPooledObjectDeletion(); }

void CGUITrap::Attack(const STrapEvent&) {}
void CGUITrap::OnClosed() {}

float CGUITrap::Elapsed() const { return GuiNow(this) - StartTime; }

void CGUITrap::FrameMove() {
    // Two names differ only in case: eye is this trap's own sprite, Eye the object on the board
    // whose rectangle it follows.
    CSpriteSequencer* eye = ChildSprite(this, EYE_SPRITE);
    if (Eye && eye) {
        const FRECT& r = Eye->GetRect();
        // The width scales from the board eye and the height follows the sprite's aspect: an eye
        // 100 wide with EyeScale 1.1 gives 110. Without an Eye the old rectangle stays, but events
        // still run.
        float w = (r.right - r.left) * EyeScale;
        float h = w / SpriteAspect(eye);
        EyeRect = RectAbout(Vector2{(r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f}, w * 0.5f, h * 0.5f);
    }
    RunEvents();
}

void CGUITrap::RunEvents() {
    // An empty list means no attack is running. Closing clears the list, so this test also keeps
    // the close from running twice.
    if (Events.empty()) return;
    float t = Elapsed();
    bool all = true;
    // Events that came due in the same long frame all fire now, in list order.
    for (size_t i = 0; i < Events.size(); ++i) {
        if (!Events[i].Fired && Events[i].Time <= t) {
            STrapEvent e = Events[i];  // Attack may not keep a reference into the list
            // Marked before the call, so the event cannot fire again if Attack leads back here.
            Events[i].Fired = 1;
            Attack(e);
        }
        // An event fired just now counts too, so the trap can close in the same frame as its last
        // attack.
        all = all && Events[i].Fired;
    }
    if (!all) return;
    PlayChildSound(this, CLOSE_SOUND);
    OnClosed();
    Events.clear();
    if (Eye) {
        Eye->CentreState = CENTRE_CLOSING;
        // The start time is taken for Eye rather than for this trap, since Eye is the object that
        // uses it. The trap itself is not hidden here, so a closing picture can still be drawn.
        Eye->CentreStartTime = GuiNow(Eye);
    }
}

bool CGUITrap::Open() {
    // The script comes first: if none is chosen, the trap stays hidden and the Start functions
    // return 0 without a sound.
    if (!SelectTrapScript(this)) return false;
    StartTime = GuiNow(this);
    SetActive(true);
    return true;
}

void CGUITrap::DrawEye(CGUITrap* trap) {
    if (!trap) return;
    DrawSprite(ChildSprite(trap, EYE_SPRITE), trap->EyeRect, 0, SColor{1, 1, 1, 1}, TECHNIQUE_DEFAULT_WITH_FADE);
}

bool SelectTrapScript(CGUITrap* trap) {
    // Without a level hook the script is chosen for level 0.
    int level = BoardHooks.getLevel ? BoardHooks.getLevel() : 0;
    return trap && ChooseTrapScript(trap->GetObjectType(), level, &trap->Events);
}

// --- the spike trap ---

CGUITrapSpike::CGUITrapSpike() : CGUITrap(1.1f, "EyeballSpikeReveal.spr", "TrapSpikeOpen.wav", "TrapSpikeClose.wav") {
    AddSprite(this, SPIKE_OPEN_SPRITE, "EyeballSpikeOpen.spr", 0);
    AddSprite(this, SPIKE_CLOSE_SPRITE, "EyeballSpikeClose.spr", 0);
    AddSprite(this, SPIKE_OPEN_LOOP_SPRITE, "EyeBallSpikeOpenLoop.spr", 1);
    CSoundBuffer::Create(SOUND_UNLIMITED, "SpikeEyeOpen.wav", this, THIRD_SOUND);
    SetActive(false);
    TrapSpike = this;
}

CGUITrapSpike::~CGUITrapSpike() {
    // The test keeps the destructor from clearing a pointer that already names another trap.
    if (TrapSpike == this) TrapSpike = nullptr;
}

void CGUITrapSpike::Create() {
    if (!TrapSpike) new CGUITrapSpike();
}

void CGUITrapSpike::FrameMove() {
    CGUITrap::FrameMove();
    float e = Elapsed();
    // The opening runs from 1 to 1.75 after the start; at 1.375 the phase is 0.5.
    if (e > 1) SetSpritePhase(ChildSprite(this, SPIKE_OPEN_SPRITE), std::min(1.0f, (e - 1) / 0.75f));
    // The closing takes a quarter of a time unit, the same lead CloseTime has on the last event,
    // so the lid finishes as that event falls due. With CloseTime 5.75, time 5.875 gives phase
    // 0.5.
    if (e > CloseTime) SetSpritePhase(ChildSprite(this, SPIKE_CLOSE_SPRITE), std::min(1.0f, (e - CloseTime) * 4));
    if (e > 1 && !EyeSoundPlayed) {
        auto* s = static_cast<CSoundBuffer*>(FindChild(this, THIRD_SOUND, SOUND_BUFFER));
        // If the sound is still playing from before, the flag stays false and the next frame tries
        // again.
        if (s && !s->IsPlaying()) {
            s->Play(1.0f, 0.0f, false);
            EyeSoundPlayed = true;
        }
    }
}

void CGUITrapSpike::Attack(const STrapEvent& event) {
    // An event of another type spawns nothing but is already marked as fired, so it cannot hold
    // the trap open.
    if (event.AttackType == GUI_SPIKE) SpawnSpike(EventAngle(event), event.SpeedFactor);
}

void CGUITrapSpike::DrawEye(CGUITrapSpike* trap) {
    if (!trap || !trap->m_Active) return;
    float e = trap->Elapsed();
    if (e <= 1) return;
    // The opening is tested first, then the closing; the loop fills the time between. Until 1
    // nothing is drawn here and the base DrawEye shows the reveal sprite alone.
    uint32_t id = e < 1.75f ? SPIKE_OPEN_SPRITE : e > trap->CloseTime ? SPIKE_CLOSE_SPRITE : SPIKE_OPEN_LOOP_SPRITE;
    DrawSprite(ChildSprite(trap, id), trap->EyeRect, 0, SColor{1, 1, 1, 1}, TECHNIQUE_DEFAULT_WITH_FADE);
}

int StartTrapSpike() {
    CGUITrapSpike* t = TrapSpike;
    if (!t || !t->Open()) return 0;
    t->EyeSoundPlayed = false;
    // Reset before the scan, which only replaces a smaller value and would otherwise keep the last
    // script's time. Events at 2, 4 and 6 move it to 1.75, 3.75 and 5.75; an event before 0.25
    // leaves it at 0.
    t->CloseTime = 0;
    for (const STrapEvent& e : t->Events)
        if (e.Time > t->CloseTime) t->CloseTime = std::max(0.0f, e.Time - 0.25f);
    PlayChildSound(t, OPEN_SOUND);
    return 1;
}

// --- the orb trap ---

CGUITrapOrb::CGUITrapOrb() : CGUITrap(0.85f, "EyeBallEnergyOrbReveal.spr", "TrapOrbOpen.wav", "TrapOrbClose.wav") {
    CSoundBuffer::Create(SOUND_UNLIMITED, "OrbAttack.wav", this, THIRD_SOUND);
    SetActive(false);
    TrapOrb = this;
}

CGUITrapOrb::~CGUITrapOrb() {
    if (TrapOrb == this) TrapOrb = nullptr;
}

void CGUITrapOrb::Create() {
    if (!TrapOrb) new CGUITrapOrb();
}

void CGUITrapOrb::Attack(const STrapEvent& event) {
    if (event.AttackType == GUI_ORB) SpawnOrb(EventAngle(event), event.SpeedFactor);
}

// Ends the looping sound that StartTrapOrb begins. Both the normal close and HideAllTraps come
// through here.
void CGUITrapOrb::OnClosed() {
    auto* s = static_cast<CSoundBuffer*>(FindChild(this, THIRD_SOUND, SOUND_BUFFER));
    if (s) s->Stop();
}

int StartTrapOrb() {
    CGUITrapOrb* t = TrapOrb;
    if (!t || !t->Open()) return 0;
    PlayChildSound(t, OPEN_SOUND);
    PlayChildSound(t, THIRD_SOUND, true);
    return 1;
}

// --- the tentacle trap ---

CGUITrapTenticle::CGUITrapTenticle()
    : CGUITrap(0.85f, "EyeBallTenticle.spr", "TrapTenticleOpen.wav", "TrapTenticleClose.wav") {
    TrapTenticle = this;
}

CGUITrapTenticle::~CGUITrapTenticle() {
    if (TrapTenticle == this) TrapTenticle = nullptr;
}

void CGUITrapTenticle::Create() {
    if (!TrapTenticle) new CGUITrapTenticle();
}

void CGUITrapTenticle::Attack(const STrapEvent& event) {
    if (event.AttackType != GUI_TENTICLE) return;
    // Only the side is random: the tentacle comes up EmergeAngle to one side of the ship, and the
    // event's own angles and speed are not used.
    SpawnTenticle(Rand() % 2 == 0 ? Tuning.Tenticles.EmergeAngle : -Tuning.Tenticles.EmergeAngle);
}

int StartTrapTenticle() {
    CGUITrapTenticle* t = TrapTenticle;
    if (!t || !t->Open()) return 0;
    // Rewinds the looping eye sprite, so each opening begins at its first picture.
    SetSpritePhase(ChildSprite(t, EYE_SPRITE), 0);
    PlayChildSound(t, OPEN_SOUND);
    return 1;
}

// --- the beam trap ---

CGUITrapBeam::CGUITrapBeam() : CGUITrap(0.85f, "EyeballBeam.spr", "TrapBeamOpen.wav", "TrapBeamClose.wav") {
    TrapBeam = this;
}

CGUITrapBeam::~CGUITrapBeam() {
    if (TrapBeam == this) TrapBeam = nullptr;
}

void CGUITrapBeam::Create() {
    if (!TrapBeam) new CGUITrapBeam();
}

void CGUITrapBeam::Attack(const STrapEvent& event) {
    if (event.AttackType == GUI_BEAM) AcquireBeam(EventAngle(event), event.SpeedFactor);
}

int StartTrapBeam() {
    CGUITrapBeam* t = TrapBeam;
    if (!t || !t->Open()) return 0;
    PlayChildSound(t, OPEN_SOUND);
    return 1;
}

// --- all four ---

void HideAllTraps() {
    // Pointers of traps not yet created are null and skipped. Unlike RunEvents, hiding plays no
    // close sound and leaves the board eye's centre state alone.
    CGUITrap* traps[] = {TrapSpike, TrapOrb, TrapTenticle, TrapBeam};
    for (CGUITrap* t : traps)
        if (t) {
            // PORT: a trap hidden mid-attack (Quit, a new game) stops its loops as a
            // closing one does; the orb's played on into the main menu.
            if (t->m_Active) t->OnClosed();
            t->SetActive(false);
        }
}

void DrawTrapEyes() {
    CGUITrap* traps[] = {TrapSpike, TrapOrb, TrapTenticle, TrapBeam};
    for (CGUITrap* t : traps)
        if (t && t->m_Active) CGUITrap::DrawEye(t);
}

// --- the board's hook slots ---

namespace {

// An unknown kind, a trap that was not created and a missing script all give false.
bool StartTrapOfKind(int kind) {
    switch (kind) {
        case TRAP_SPIKE: return StartTrapSpike() != 0;
        case TRAP_ORB: return StartTrapOrb() != 0;
        case TRAP_TENTICLE: return StartTrapTenticle() != 0;
        case TRAP_BEAM: return StartTrapBeam() != 0;
        default: return false;
    }
}

// The hook supplies a point but the score text needs a tile, so the nearest one is used.
void ShowScoreAt(int points, Vector2 at) { SpawnScoreText(FindNearestTile(at), points); }

void CatalyticAt(Vector2 at, float size) { SpawnCatalyticExplosion(at, size); }

}  // namespace

void InstallTrapHooks() {
    BoardHooks.startTrap = StartTrapOfKind;
    BoardHooks.closeTraps = HideAllTraps;
    BoardHooks.showScore = ShowScoreAt;
    BoardHooks.spawnCatalyticExplosion = CatalyticAt;
}

// Hiding a trap leaves its spawned attacks alone; these calls clear them, one pool at a time, and
// the objects stay in their pools for reuse.
void HideAllSpikes() { SpikePool.HideAll(); }
void HideAllOrbs() { OrbPool.HideAll(); }
void HideAllTentacles() { TenticlePool.HideAll(); }
void HideAllBeams() { BeamPool.HideAll(); }
void HideAllBeamMarks() { BeamMarkPool.HideAll(); }
void HideAllExplosions() { ExplosionPool.HideAll(); }
void HideAllCatalyticExplosions() { ExplosionCatalyticPool.HideAll(); }
