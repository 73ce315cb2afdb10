#pragma once
// Traps: an eye that opens in the board's centre after a shot and attacks the
// ship on a timeline from a trap script (game/play/TrapScripts.h). CGUITrap is
// the common part; there is one object of each of the four kinds, built hidden
// under the GUI root by its Create (a step of the game loader) and opened by
// its Start function when the eye's trap roll picks it. The timeline runs on
// the GUI timer. When the last event has fired the trap plays its close sound
// and tells the eye to close its centre; the closed eye hides all four traps.
// Main thread.

#include <vector>

#include "engine/gui/GUIBase.h"
#include "game/play/TrapScripts.h"

class CGUITrap : public CGUIBase {
public:
    // Destroying a trap during play shows the ring-buffer box.
    ~CGUITrap() override;
    void FrameMove() override;
    uint32_t GetClassFlags() override { return CLASS_TRAP | CLASS_GUI; }
    uint32_t GetObjectType() override { return GUI_TRAP_BASE; }
    void HitTest() override {}
    // One event of the timeline is due; the base does nothing.
    virtual void Attack(const STrapEvent& event);
    // The last event has fired; the base does nothing.
    virtual void OnClosed();

    // Fires every due event (Time <= seconds since opening), once each; after
    // the last: the close sound, OnClosed, the events emptied and the eye closing.
    void RunEvents();
    // The eye sprite (id 1) over EyeRect.
    static void DrawEye(CGUITrap* trap);
    // Seconds since the trap opened.
    float Elapsed() const;

    std::vector<STrapEvent> Events;
    FRECT EyeRect;
    float EyeScale = 1;
    float StartTime = 0;

protected:
    CGUITrap(float eyeScale, const char* eyeSprite, const char* openSound, const char* closeSound);
    // Chooses the events, stamps the start and opens (activates, open sound).
    bool Open();
};

class CGUITrapSpike : public CGUITrap {
public:
    static void Create();
    ~CGUITrapSpike() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_TRAP_SPIKE; }
    void Attack(const STrapEvent& event) override;
    // The opening eye over the spheres: only while active and open for more than 1 s.
    static void DrawEye(CGUITrapSpike* trap);

    float CloseTime = 0;  // seconds after opening when the eye starts to close
    bool EyeSoundPlayed = false;

private:
    CGUITrapSpike();
    friend int StartTrapSpike();
};

class CGUITrapOrb : public CGUITrap {
public:
    static void Create();
    ~CGUITrapOrb() override;
    uint32_t GetObjectType() override { return GUI_TRAP_ORB; }
    void Attack(const STrapEvent& event) override;
    void OnClosed() override;  // stops the looping attack sound

private:
    CGUITrapOrb();
    friend int StartTrapOrb();
};

class CGUITrapTenticle : public CGUITrap {
public:
    static void Create();
    ~CGUITrapTenticle() override;
    uint32_t GetObjectType() override { return GUI_TRAP_TENTICLE; }
    void Attack(const STrapEvent& event) override;

private:
    CGUITrapTenticle();
    friend int StartTrapTenticle();
};

class CGUITrapBeam : public CGUITrap {
public:
    static void Create();
    ~CGUITrapBeam() override;
    uint32_t GetObjectType() override { return GUI_TRAP_BEAM; }
    void Attack(const STrapEvent& event) override;

private:
    CGUITrapBeam();
    friend int StartTrapBeam();
};

// The one object of each kind, or null.
extern CGUITrapSpike* TrapSpike;
extern CGUITrapOrb* TrapOrb;
extern CGUITrapTenticle* TrapTenticle;
extern CGUITrapBeam* TrapBeam;

// Open the trap: 1 when it opened, 0 without the object or a script for the level.
int StartTrapSpike();
int StartTrapOrb();
int StartTrapTenticle();
int StartTrapBeam();
// The trap's events become a script's at the HUD's level; false when none fits.
bool SelectTrapScript(CGUITrap* trap);
// Hides all four (the eye closed, a new game, leaving for the menu).
void HideAllTraps();
// The draw pass: the eye sprite of every active trap (the spike trap's opening
// eye is drawn later, on top of the spheres, by CGUITrapSpike::DrawEye).
void DrawTrapEyes();
// Fills the board's trap and effect hook slots (done by every Create and Fill step).
void InstallTrapHooks();
// Hide every object of a pool (a new game, the story outro, leaving for the
// menu; beam marks and ship explosions are left to end by themselves at a new game).
void HideAllSpikes();
void HideAllOrbs();
void HideAllTentacles();
void HideAllBeams();
void HideAllBeamMarks();
void HideAllExplosions();
void HideAllCatalyticExplosions();
