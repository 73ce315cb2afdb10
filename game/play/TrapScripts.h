#pragma once
// Trap scripts: what a trap fires, when and in which direction, read from
// "TrapScripts.xml" and chosen by the trap's kind and the level. The root's
// children are scripts; a script's name names its trap kind ("Spike", "Orb",
// "Tenticle" or "Beam", tested in that order, case-sensitive), and each child
// of a script is an entry that makes Count events spread over its time window.
// Main thread.

#include <climits>
#include <cstdint>
#include <vector>

class CXMLDocument;

// One scheduled attack.
struct STrapEvent {
    float Time = 0;  // seconds after the trap opened
    float AngleMin = 0, AngleMax = 0;  // degrees
    float SpeedFactor = 1;
    float ScalingFactor = 1;  // read; nothing uses it
    uint8_t Fired = 0;
    int32_t MinLevel = 0, MaxLevel = INT_MAX;
    uint32_t AttackType = 0;  // GUI_SPIKE, GUI_ORB, GUI_TENTICLE, GUI_BEAM or 0
};

struct STrapScript {
    int32_t MinLevel = 0, MaxLevel = INT_MAX;
    uint32_t TrapType = 0;  // GUI_TRAP_SPIKE, _ORB, _TENTICLE, _BEAM; 0 for a name without a kind
    std::vector<STrapEvent> Events;  // file order
};

// Every script, in file order.
extern std::vector<STrapScript> TrapScripts;

// An entry asking for more events is capped here (the file may be pushed by the server).
constexpr int TRAP_ENTRY_MAX_EVENTS = 64;

// Empties TrapScripts and reads the file (the working folder's "TrapScripts.xml"
// by default). A file that does not load shows "Cannot locate %s." in a
// "TrapScript File Error" box and logs it; a script whose name names no kind
// shows and logs "Can't figure out what tpye of trap %s is..." and is never
// chosen. An entry with a time, angle or speed factor that is not finite, or a
// speed factor of 0 or less, is refused with a logged error. False when the
// file did not load.
bool LoadTrapScripts(const char* path = "TrapScripts.xml");
// The same from a loaded document; `name` names it in the log lines.
void ReadTrapScripts(const CXMLDocument& doc, const char* name);

// The trap type a script's element name gives (0: none).
uint32_t TrapTypeForScriptName(const char* name);
// The projectile type an entry's Type gives (case-insensitive; 0: none).
uint32_t AttackTypeForName(const char* name);

// Appends the events of one entry: Count events (none for Count <= 0), event i
// at TimeMin + i (TimeMax - TimeMin) / Count, or with Count 1 at one random
// time in the window (drawn now). `entry` gives every other field.
void MakeTrapEvents(const STrapEvent& entry, float timeMin, float timeMax, int count, std::vector<STrapEvent>* out);

// Chooses, at random, one of the scripts of this trap type whose levels cover
// `level` and that has an event covering it; fills `events` with its events
// at that level, each not fired. False (events untouched) when none qualifies.
bool ChooseTrapScript(uint32_t trapType, int level, std::vector<STrapEvent>* events);
