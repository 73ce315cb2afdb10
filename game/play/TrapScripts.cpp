/*
 * Turns an XML document of trap scripts into the list TrapScripts and picks from it what an
 * opening trap will fire. ReadTrapScripts walks the scripts and passes each child to ReadEntry,
 * which checks it and has MakeTrapEvents append timed events to the script. ChooseTrapScript later
 * copies matching events out for the caller, so the loaded list stays unfired and can be used
 * again. Loading has to come first: with an empty list, no choice succeeds.
 */
#include "game/play/TrapScripts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/ObjectTypes.h"
#include "engine/core/XMLDocument.h"
#include "platform/Boxes.h"
#include "platform/Random.h"
#include "platform/Strings.h"

std::vector<STrapScript> TrapScripts;

namespace {

void FileError(const char* text) {
    ShowMessageBox(MB_OK, text, nullptr, "TrapScript File Error");
    LogMessage(text, LOG_ERROR);
}

// One NaN or infinity anywhere in the list makes the result false.
bool Finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// One entry of a script: its events, or none with a logged error.
void ReadEntry(XMLNode node, const char* scriptName, const char* path, std::vector<STrapEvent>* out) {
    STrapEvent e;
    float timeMin = CXMLDocument::GetFloat(node, "TimeMin", 0);
    float timeMax = CXMLDocument::GetFloat(node, "TimeMax", 0);
    e.AngleMin = CXMLDocument::GetFloat(node, "AngleMin", 0);
    e.AngleMax = CXMLDocument::GetFloat(node, "AngleMax", 0);
    e.SpeedFactor = CXMLDocument::GetFloat(node, "SpeedFactor", 1);
    e.ScalingFactor = CXMLDocument::GetFloat(node, "ScalingFactor", 1);
    e.MinLevel = CXMLDocument::GetInt(node, "MinLevel", 0);
    e.MaxLevel = CXMLDocument::GetInt(node, "MaxLevel", INT_MAX);
    int count = CXMLDocument::GetInt(node, "Count", 0);
    e.AttackType = AttackTypeForName(CXMLDocument::GetString(node, "Type", "No Type").c_str());
    // An entry without a Count reads as 0 and ends here, making no events and logging nothing.
    if (count <= 0) return;

    char text[260];
    // The file may come from the server: a projectile with an endless or
    // undefined timeline would never end, so such an entry is refused.
    if (!Finite({timeMin, timeMax, e.AngleMin, e.AngleMax, e.SpeedFactor}) || !(e.SpeedFactor > 0)) {
        std::snprintf(text, sizeof text, "%s: an entry %s of %s is refused (times, angles and SpeedFactor must be "
                      "finite numbers, SpeedFactor above 0).", path, node.GetName(), scriptName);
        LogMessage(text, LOG_ERROR);
        return;
    }
    if (count > TRAP_ENTRY_MAX_EVENTS) {
        std::snprintf(text, sizeof text, "%s: an entry %s of %s asks for %d events; %d are made.", path,
                      node.GetName(), scriptName, count, TRAP_ENTRY_MAX_EVENTS);
        LogMessage(text, LOG_ERROR);
        // The lowered count is also the divisor of the spacing, so the events still cover the
        // whole window: Count 100 over 0 to 32 seconds becomes 64 events 0.5 seconds apart.
        count = TRAP_ENTRY_MAX_EVENTS;
    }
    MakeTrapEvents(e, timeMin, timeMax, count, out);
}

}  // namespace

uint32_t TrapTypeForScriptName(const char* name) {
    // The kind may stand anywhere in the name, and the first test that hits wins: "OrbSpike" is a
    // spike trap, while "spike" gives 0.
    if (!name) return 0;
    if (std::strstr(name, "Spike")) return GUI_TRAP_SPIKE;
    if (std::strstr(name, "Orb")) return GUI_TRAP_ORB;
    if (std::strstr(name, "Tenticle")) return GUI_TRAP_TENTICLE;
    if (std::strstr(name, "Beam")) return GUI_TRAP_BEAM;
    return 0;
}

uint32_t AttackTypeForName(const char* name) {
    // Unlike the script name, the whole text must match, so "Spikes" gives 0. An entry with type 0
    // still makes its events.
    if (!name) return 0;
    if (CompareNoCase(name, "Spike") == 0) return GUI_SPIKE;
    if (CompareNoCase(name, "Orb") == 0) return GUI_ORB;
    if (CompareNoCase(name, "Tenticle") == 0) return GUI_TENTICLE;
    if (CompareNoCase(name, "Beam") == 0) return GUI_BEAM;
    return 0;
}

void MakeTrapEvents(const STrapEvent& entry, float timeMin, float timeMax, int count, std::vector<STrapEvent>* out) {
    for (int i = 0; i < count; ++i) {
        STrapEvent e = entry;
        e.Fired = 0;
        // Several events split the window evenly and never reach its end: 2 to 10 seconds with
        // Count 4 gives 2, 4, 6 and 8. A single event is random instead: a Rand() of 16384 gives 2
        // + 0.5 * 8 = 6.
        if (count > 1)
            e.Time = timeMin + float(i) * (timeMax - timeMin) / float(count);
        else
            e.Time = timeMin + float(Rand()) / 32768.0f * (timeMax - timeMin);
        out->push_back(e);
    }
}

bool LoadTrapScripts(const char* path) {
    // Emptied before the load, so a failed load leaves no scripts from an earlier file.
    TrapScripts.clear();
    CXMLDocument doc;
    if (doc.Load(path) != XML_OK) {
        char text[260];
        std::snprintf(text, sizeof text, "Cannot locate %s.", path);
        FileError(text);
        return false;
    }
    ReadTrapScripts(doc, path);
    return true;
}

void ReadTrapScripts(const CXMLDocument& doc, const char* name) {
    TrapScripts.clear();
    XMLNode root = CXMLDocument::GetRootElement(doc.GetDocument());
    for (XMLNode node = root ? root.FirstChild() : XMLNode(); node; node = node.NextSibling()) {
        STrapScript script;
        const char* scriptName = node.GetName();
        script.TrapType = TrapTypeForScriptName(scriptName);
        for (XMLNode entry = node.FirstChild(); entry; entry = entry.NextSibling())
            ReadEntry(entry, scriptName, name, &script.Events);
        script.MinLevel = CXMLDocument::GetInt(node, "MinLevel", 0);
        script.MaxLevel = CXMLDocument::GetInt(node, "MaxLevel", INT_MAX);
        if (!script.TrapType) {
            char text[260];
            std::snprintf(text, sizeof text, "Can't figure out what tpye of trap %s is.\nName must contain a trap name.",
                          scriptName);
            FileError(text);
        }
        // A script without a kind is stored too; its type 0 keeps it from being chosen.
        TrapScripts.push_back(std::move(script));
    }
}

bool ChooseTrapScript(uint32_t trapType, int level, std::vector<STrapEvent>* events) {
    // Both ends count: levels 5 to 10 cover 5 and 10.
    auto covers = [level](int32_t lo, int32_t hi) { return lo <= level && level <= hi; };
    std::vector<const STrapScript*> candidates;
    for (const STrapScript& s : TrapScripts) {
        if (!trapType || s.TrapType != trapType || !covers(s.MinLevel, s.MaxLevel)) continue;
        // One covering event is enough, and the break enters the script once, so scripts with many
        // events are no likelier to be picked.
        for (const STrapEvent& e : s.Events)
            if (covers(e.MinLevel, e.MaxLevel)) {
                candidates.push_back(&s);
                break;
            }
    }
    // Must precede the modulo below, which would otherwise divide by zero.
    if (candidates.empty()) return false;
    const STrapScript* chosen = candidates[size_t(Rand()) % candidates.size()];
    events->clear();
    for (const STrapEvent& e : chosen->Events)
        if (covers(e.MinLevel, e.MaxLevel)) {
            events->push_back(e);
            events->back().Fired = 0;
        }
    return true;
}
