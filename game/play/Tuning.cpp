/*
 * Fills the record Tuning from a settings file by way of one table. Each row of g_keys ties a
 * group and key name to the address of a field, its kind and a fallback value. LoadSettingsFile
 * takes the elements under the root one by one, compares each name with the group of every row,
 * and lets ReadKey write the matching rows straight into Tuning. GetTuningKeys hands the same
 * table to other code, so the rows are the single list of what can be read. Until a load succeeds,
 * Tuning holds the start values of its member initialisers.
 */
#include "game/play/Tuning.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/XMLDocument.h"
#include "engine/gui/GUIRoot.h"

// Reader defaults, which differ from the start values: the reader sets every key
// of a group that the file holds, to the file's value or else to the default here.

STuningValues Tuning;

namespace {

// The four builders make one table row each. Their typed pointer parameter is the guard for the
// table: passing the address of an integer field to Float does not compile. Once the row is built
// the address is a plain void pointer, and only the kind tells ReadKey how to write it, so kind
// and pointer type must be kept in step here. The initialisers follow the field order of
// STuningKey; the defaults that this kind does not use are zero.
constexpr STuningKey Float(const char* group, const char* key, float* value, float dflt) {
    return {group, key, TUNING_FLOAT, value, dflt, 0, {}};
}
// The fallback goes into defaultInt and stays an integer all the way, so a large value such as
// 999999 for MaxScore is never passed through a float.
constexpr STuningKey Int(const char* group, const char* key, int32_t* value, int32_t dflt) {
    return {group, key, TUNING_INT, value, 0.0f, dflt, {}};
}
// A flag is stored in one byte, but its fallback shares defaultInt with the integer kind. The
// separate kind matters because writing an int32_t through this pointer would overwrite the three
// bytes after the flag.
constexpr STuningKey Flag(const char* group, const char* key, uint8_t* value, int32_t dflt) {
    return {group, key, TUNING_FLAG, value, 0.0f, dflt, {}};
}
// The fallback is a complete colour of four parts. TuningColor255 lets a row state it in steps of
// 255: 255, 215, 0, 255 for Orange becomes 1.0, about 0.843, 0.0 and 1.0.
constexpr STuningKey Color(const char* group, const char* key, SColor* value, SColor dflt) {
    return {group, key, TUNING_COLOR, value, 0.0f, 0, dflt};
}

// A field of Tuning without a row here keeps its start value whatever the file says, so a new
// value needs both a member in Tuning.h and a row. The last argument is not the value in force at
// start: Board.InitialSpheres starts at 12, but a Board element that leaves the key out sets it to
// 64. Group and key are plain strings that the compiler cannot check against the field beside
// them. The ColorShift rows name one array element each, so the digit in the key and the index
// must agree.
const STuningKey g_keys[] = {
    // PlayerShip
    Float("PlayerShip", "MaxVelocity", &Tuning.PlayerShip.MaxVelocity, 2.0f),
    Float("PlayerShip", "RateOfChange", &Tuning.PlayerShip.RateOfChange, 4.0f),
    Float("PlayerShip", "Scale", &Tuning.PlayerShip.Scale, 0.1f),
    Float("PlayerShip", "CollisionRadius", &Tuning.PlayerShip.CollisionRadius, 0.5f),
    Float("PlayerShip", "RespawnPeriod", &Tuning.PlayerShip.RespawnPeriod, 3.0f),
    Float("PlayerShip", "InvulnerablePeriod", &Tuning.PlayerShip.InvulnerablePeriod, 3.0f),
    Float("PlayerShip", "ExplosionPeriod", &Tuning.PlayerShip.ExplosionPeriod, 1.0f),
    Float("PlayerShip", "ExplosionScale", &Tuning.PlayerShip.ExplosionScale, 0.175f),
    Flag("PlayerShip", "DisableSphereSwap", &Tuning.PlayerShip.DisableSphereSwap, 0),
    // Board
    Float("Board", "BackdropScale", &Tuning.Board.BackdropScale, 0.85f),
    Float("Board", "PulsePeriod", &Tuning.Board.PulsePeriod, 1.5f),
    Float("Board", "PulseVelocity", &Tuning.Board.PulseVelocity, 1.0f),
    Float("Board", "PulseThreshold", &Tuning.Board.PulseThreshold, 0.2f),
    Float("Board", "PulsePower", &Tuning.Board.PulsePower, 2.0f),
    Float("Board", "CenterScale", &Tuning.Board.CenterScale, 0.15f),
    Float("Board", "ShipPlacementRadius", &Tuning.Board.ShipPlacementRadius, 0.42f),
    Float("Board", "SpherePlacementRadius", &Tuning.Board.SpherePlacementRadius, 0.48f),
    Float("Board", "InitialCreateSpherePeriod", &Tuning.Board.InitialCreateSpherePeriod, 1.0f),
    Float("Board", "LevelUpSpherePeriodReduction", &Tuning.Board.LevelUpSpherePeriodReduction, 0.5f),
    Float("Board", "MinSpherePeriod", &Tuning.Board.MinSpherePeriod, 1.0f),
    Int("Board", "InitialSpheres", &Tuning.Board.InitialSpheres, 64),
    Int("Board", "InitialMatches", &Tuning.Board.InitialMatches, 12),
    Int("Board", "LevelsPerColorShift", &Tuning.Board.LevelsPerColorShift, 20),
    Color("Board", "ColorShift0", &Tuning.Board.ColorShift[0], SColor{1.0f, 1.0f, 1.0f, 1.0f}),
    Color("Board", "ColorShift1", &Tuning.Board.ColorShift[1], SColor{1.0f, 0.94f, 0.0f, 1.0f}),
    Color("Board", "ColorShift2", &Tuning.Board.ColorShift[2], SColor{0.0f, 0.68f, 0.93f, 1.0f}),
    Color("Board", "ColorShift3", &Tuning.Board.ColorShift[3], SColor{0.96f, 0.58f, 0.11f, 1.0f}),
    Color("Board", "ColorShift4", &Tuning.Board.ColorShift[4], SColor{0.0f, 0.65f, 0.31f, 1.0f}),
    Color("Board", "ColorShift5", &Tuning.Board.ColorShift[5], SColor{1.0f, 0.0f, 0.0f, 1.0f}),
    // HUD
    Float("HUD", "Scale", &Tuning.HUD.Scale, 0.3f),
    Float("HUD", "MultiplierScale", &Tuning.HUD.MultiplierScale, 0.25f),
    // Spheres
    Float("Spheres", "Velocity", &Tuning.Spheres.Velocity, 0.25f),
    Float("Spheres", "AttachingToShipPeriod", &Tuning.Spheres.AttachingToShipPeriod, 0.125f),
    Float("Spheres", "AttachingToGridPeriod", &Tuning.Spheres.AttachingToGridPeriod, 0.5f),
    Float("Spheres", "FirePeriod", &Tuning.Spheres.FirePeriod, 0.25f),
    Float("Spheres", "AttachPeriod", &Tuning.Spheres.AttachPeriod, 0.25f),
    Float("Spheres", "Scale", &Tuning.Spheres.Scale, 0.035f),
    Float("Spheres", "MatchScale", &Tuning.Spheres.MatchScale, 0.05f),
    Float("Spheres", "EugenicMatchScale", &Tuning.Spheres.EugenicMatchScale, 0.05f),
    Float("Spheres", "PointsPerMatch", &Tuning.Spheres.PointsPerMatch, 100.0f),
    Float("Spheres", "PointsPerOrphan", &Tuning.Spheres.PointsPerOrphan, 25.0f),
    Float("Spheres", "MatchFadePeriod", &Tuning.Spheres.MatchFadePeriod, 0.66f),
    Float("Spheres", "DeathPeriod", &Tuning.Spheres.DeathPeriod, 2.0f),
    Float("Spheres", "ShapeFadeInStart", &Tuning.Spheres.ShapeFadeInStart, 0.25f),
    Float("Spheres", "ShapeFadeInPeriod", &Tuning.Spheres.ShapeFadeInPeriod, 0.5f),
    Float("Spheres", "ShapeFadeOutPeriod", &Tuning.Spheres.ShapeFadeOutPeriod, 0.5f),
    // Spawn
    Float("Spawn", "StartUpPeriod", &Tuning.Spawn.StartUpPeriod, 1.0f),
    Float("Spawn", "CreatingPeriod", &Tuning.Spawn.CreatingPeriod, 1.0f),
    Float("Spawn", "ShutDownPeriod", &Tuning.Spawn.ShutDownPeriod, 1.0f),
    Float("Spawn", "DyingPeriod", &Tuning.Spawn.DyingPeriod, 1.0f),
    Float("Spawn", "Scale", &Tuning.Spawn.Scale, 0.1f),
    // Bombs
    Float("Bombs", "Velocity", &Tuning.Bombs.Velocity, 0.125f),
    Float("Bombs", "Scale", &Tuning.Bombs.Scale, 0.02f),
    Float("Bombs", "BlastRadius", &Tuning.Bombs.BlastRadius, 3.0f),
    Float("Bombs", "FirePeriod", &Tuning.Bombs.FirePeriod, 0.25f),
    Float("Bombs", "PointsPerSphere", &Tuning.Bombs.PointsPerSphere, 100.0f),
    Float("Bombs", "CollisionRadius", &Tuning.Bombs.CollisionRadius, 0.5f),
    // Explosions
    Float("Explosions", "Period", &Tuning.Explosions.Period, 1.5f),
    Float("Explosions", "CollisionMultiplier", &Tuning.Explosions.CollisionMultiplier, 1.0f),
    Float("Explosions", "MaxCollisionRadius", &Tuning.Explosions.MaxCollisionRadius, 0.35f),
    // Reticle
    Float("Reticle", "BottomScale", &Tuning.Reticle.BottomScale, 0.2f),
    Float("Reticle", "TargetScale", &Tuning.Reticle.TargetScale, 0.15f),
    Float("Reticle", "FireScale", &Tuning.Reticle.FireScale, 0.15f),
    // Rules
    Int("Rules", "PointsPerExtraLife", &Tuning.Rules.PointsPerExtraLife, 5000),
    Int("Rules", "LevelsPerExtraBomb", &Tuning.Rules.LevelsPerExtraBomb, 5),
    Int("Rules", "MaxScore", &Tuning.Rules.MaxScore, 999999),
    Int("Rules", "MaxLevel", &Tuning.Rules.MaxLevel, 100),
    // Spikes
    Float("Spikes", "Scale", &Tuning.Spikes.Scale, 0.07f),
    Float("Spikes", "CollisionRadius", &Tuning.Spikes.CollisionRadius, 0.25f),
    Float("Spikes", "Velocity", &Tuning.Spikes.Velocity, 0.4f),
    Float("Spikes", "StartRadius", &Tuning.Spikes.StartRadius, 0.135f),
    Float("Spikes", "FinalRadius", &Tuning.Spikes.FinalRadius, 0.365f),
    Float("Spikes", "ScaleUpPeriod", &Tuning.Spikes.ScaleUpPeriod, 0.5f),
    Float("Spikes", "WaitingToShootPeriod", &Tuning.Spikes.WaitingToShootPeriod, 2.0f),
    Float("Spikes", "WaitingToFadePeriod", &Tuning.Spikes.WaitingToFadePeriod, 2.0f),
    Float("Spikes", "FadePeriod", &Tuning.Spikes.FadePeriod, 0.375f),
    // Orbs
    Float("Orbs", "Scale", &Tuning.Orbs.Scale, 0.035f),
    Float("Orbs", "CollisionRadius", &Tuning.Orbs.CollisionRadius, 0.25f),
    Float("Orbs", "Velocity", &Tuning.Orbs.Velocity, 0.15f),
    Float("Orbs", "StartRadius", &Tuning.Orbs.StartRadius, 0.135f),
    // Tenticles
    Float("Tenticles", "Scale", &Tuning.Tenticles.Scale, 0.15f),
    Float("Tenticles", "CollisionRadius", &Tuning.Tenticles.CollisionRadius, 0.05f),
    Float("Tenticles", "WaitingToEmergePeriod", &Tuning.Tenticles.WaitingToEmergePeriod, 1.0f),
    Float("Tenticles", "EmergingPeriod", &Tuning.Tenticles.EmergingPeriod, 0.25f),
    Float("Tenticles", "WaitingToStrikePeriod", &Tuning.Tenticles.WaitingToStrikePeriod, 0.25f),
    Float("Tenticles", "StrikingPeriod", &Tuning.Tenticles.StrikingPeriod, 0.5f),
    Float("Tenticles", "StartRadius", &Tuning.Tenticles.StartRadius, 0.575f),
    Float("Tenticles", "EmergeAngle", &Tuning.Tenticles.EmergeAngle, 0.35f),
    Float("Tenticles", "AttackAngle", &Tuning.Tenticles.AttackAngle, 0.2f),
    Float("Tenticles", "CollisionStartRadius", &Tuning.Tenticles.CollisionStartRadius, 0.525f),
    // Beams
    Float("Beams", "CueScale", &Tuning.Beams.CueScale, 0.025f),
    Float("Beams", "TipScale", &Tuning.Beams.TipScale, 0.025f),
    Float("Beams", "CollisionRadius", &Tuning.Beams.CollisionRadius, 0.4f),
    Float("Beams", "Velocity", &Tuning.Beams.Velocity, 0.5f),
    Float("Beams", "StartRadius", &Tuning.Beams.StartRadius, 0.15f),
    Float("Beams", "EndRadius", &Tuning.Beams.EndRadius, 0.35f),
    Float("Beams", "MaxTipRadius", &Tuning.Beams.MaxTipRadius, 0.42f),
    Float("Beams", "WaitToFirePeriod", &Tuning.Beams.WaitToFirePeriod, 2.0f),
    Float("Beams", "WaitToRotatePeriod", &Tuning.Beams.WaitToRotatePeriod, 2.0f),
    Float("Beams", "RotatePeriod", &Tuning.Beams.RotatePeriod, 2.0f),
    Float("Beams", "WaitToRetractPeriod", &Tuning.Beams.WaitToRetractPeriod, 2.0f),
    Float("Beams", "RotateRate", &Tuning.Beams.RotateRate, 1.0f),
    Float("Beams", "Width", &Tuning.Beams.Width, 0.25f),
    Float("Beams", "CreateMarkPeriod", &Tuning.Beams.CreateMarkPeriod, 0.15f),
    // BeamMarks
    Float("BeamMarks", "Lifespan", &Tuning.BeamMarks.Lifespan, 1.5f),
    Float("BeamMarks", "Scale", &Tuning.BeamMarks.Scale, 0.055f),
    Float("BeamMarks", "Radius", &Tuning.BeamMarks.Radius, 0.5f),
    // Pickups
    Float("Pickups", "Velocity", &Tuning.Pickups.Velocity, 0.15f),
    Float("Pickups", "Scale", &Tuning.Pickups.Scale, 0.06f),
    Float("Pickups", "CollisionRadius", &Tuning.Pickups.CollisionRadius, 0.5f),
    Float("Pickups", "XenomorphBaseProbability", &Tuning.Pickups.XenomorphBaseProbability, 0.05f),
    Float("Pickups", "CatalyticBaseProbability", &Tuning.Pickups.CatalyticBaseProbability, 0.025f),
    Float("Pickups", "EugenicBaseProbability", &Tuning.Pickups.EugenicBaseProbability, 0.0125f),
    Float("Pickups", "XenomorphMaxProbability", &Tuning.Pickups.XenomorphMaxProbability, 0.5f),
    Float("Pickups", "CatalyticMaxProbability", &Tuning.Pickups.CatalyticMaxProbability, 0.5f),
    Float("Pickups", "EugenicMaxProbability", &Tuning.Pickups.EugenicMaxProbability, 0.5f),
    // MainMenu
    Float("MainMenu", "PulsePeriod", &Tuning.MainMenu.PulsePeriod, 2.0f),
    Float("MainMenu", "PulseVelocity", &Tuning.MainMenu.PulseVelocity, 0.33f),
    Float("MainMenu", "PulseThreshold", &Tuning.MainMenu.PulseThreshold, 0.05f),
    Float("MainMenu", "PulsePower", &Tuning.MainMenu.PulsePower, 4.0f),
    // Weapons
    Float("Weapons", "CatalyticRadiusSmall", &Tuning.Weapons.CatalyticRadiusSmall, 1.5f),
    Float("Weapons", "CatalyticRadiusMedium", &Tuning.Weapons.CatalyticRadiusMedium, 3.0f),
    Float("Weapons", "CatalyticRadiusLarge", &Tuning.Weapons.CatalyticRadiusLarge, 4.5f),
    Float("Weapons", "CatalyticPointsPerSphere", &Tuning.Weapons.CatalyticPointsPerSphere, 50.0f),
    Float("Weapons", "EugenicPointsPerSphere", &Tuning.Weapons.EugenicPointsPerSphere, 150.0f),
    Float("Weapons", "Scale", &Tuning.Weapons.Scale, 0.09f),
    Float("Weapons", "SpawnPeriod", &Tuning.Weapons.SpawnPeriod, 1.0f),
    Float("Weapons", "DeathPeriod", &Tuning.Weapons.DeathPeriod, 0.5f),
    // Traps
    Float("Traps", "SpikeBaseProbability", &Tuning.Traps.SpikeBaseProbability, 0.05f),
    Float("Traps", "OrbBaseProbability", &Tuning.Traps.OrbBaseProbability, 0.05f),
    Float("Traps", "TenticleBaseProbability", &Tuning.Traps.TenticleBaseProbability, 0.05f),
    Float("Traps", "BeamBaseProbability", &Tuning.Traps.BeamBaseProbability, 0.05f),
    Float("Traps", "SpikeMaxProbability", &Tuning.Traps.SpikeMaxProbability, 0.25f),
    Float("Traps", "OrbMaxProbability", &Tuning.Traps.OrbMaxProbability, 0.25f),
    Float("Traps", "TenticleMaxProbability", &Tuning.Traps.TenticleMaxProbability, 0.25f),
    Float("Traps", "BeamMaxProbability", &Tuning.Traps.BeamMaxProbability, 0.25f),
    // Awards
    Int("Awards", "MatchInOneShot", &Tuning.Awards.MatchInOneShot, 12),
    Int("Awards", "MatchConsecutive", &Tuning.Awards.MatchConsecutive, 12),
    Int("Awards", "ScoreMultiplier", &Tuning.Awards.ScoreMultiplier, 20),
    Int("Awards", "PaladinRank", &Tuning.Awards.PaladinRank, 3),
    Int("Awards", "NumberOfAwards", &Tuning.Awards.NumberOfAwards, 5),
    Int("Awards", "SpheresInAGame", &Tuning.Awards.SpheresInAGame, 1000),
    Int("Awards", "EpicFailLevel", &Tuning.Awards.EpicFailLevel, 1),
    Int("Awards", "CheaterLevel", &Tuning.Awards.CheaterLevel, 30),
    Int("Awards", "OrphanSpheres", &Tuning.Awards.OrphanSpheres, 200),
    Float("Awards", "SurviveDangerZoneTime", &Tuning.Awards.SurviveDangerZoneTime, 600.0f),
    Int("Awards", "GetToLevel", &Tuning.Awards.GetToLevel, 80),
    Int("Awards", "GainedScore", &Tuning.Awards.GainedScore, 318008),
    // Colors
    Color("Colors", "Red", &Tuning.Colors.Red, TuningColor255(255, 181, 190, 255)),
    Color("Colors", "Pink", &Tuning.Colors.Pink, TuningColor255(255, 244, 252, 255)),
    Color("Colors", "Orange", &Tuning.Colors.Orange, TuningColor255(255, 215, 0, 255)),
    Color("Colors", "Green", &Tuning.Colors.Green, TuningColor255(233, 255, 127, 255)),
    Color("Colors", "Brown", &Tuning.Colors.Brown, TuningColor255(255, 197, 127, 255)),
    Color("Colors", "Blue", &Tuning.Colors.Blue, TuningColor255(208, 255, 255, 255)),
    Color("Colors", "Purple", &Tuning.Colors.Purple, TuningColor255(245, 207, 255, 255)),
    Color("Colors", "Theme", &Tuning.Colors.Theme, TuningColor255(177, 204, 244, 255)),
    Color("Colors", "ThemeText", &Tuning.Colors.ThemeText, TuningColor255(177, 204, 244, 255)),
};

}  // namespace

// The count is worked out from the array's size, so it follows when rows are added or removed. The
// caller must pass a valid pointer, as it is written without a test. The table has static storage:
// the returned pointer stays good for the whole run and must not be freed. The rows are constant,
// but their value pointers lead to the live fields of Tuning.
const STuningKey* GetTuningKeys(int* count) {
    *count = static_cast<int>(sizeof(g_keys) / sizeof(g_keys[0]));
    return g_keys;
}

namespace {

// Writes one field in every case, with the file's value or the row's fallback; the old content of
// the field is never kept. The cast in each case relies on the pairing of kind and pointer made by
// the row builders. A new kind needs a case here, since a row of an unhandled kind would leave its
// field untouched without any message.
void ReadKey(const STuningKey& k, XMLNode element) {
    switch (k.kind) {
        case TUNING_FLOAT:
            *static_cast<float*>(k.value) = CXMLDocument::GetFloat(element, k.key, k.defaultFloat);
            break;
        case TUNING_INT:
            *static_cast<int32_t*>(k.value) = CXMLDocument::GetInt(element, k.key, k.defaultInt);
            break;
        // Comparing with zero comes before the narrowing to one byte. Any nonzero number is stored
        // as 1, so 2 and -1 both switch the flag on; a direct cast of 256 would have given 0.
        case TUNING_FLAG:
            *static_cast<uint8_t*>(k.value) = CXMLDocument::GetInt(element, k.key, k.defaultInt) != 0 ? 1 : 0;
            break;
        // The colour is read under one key and replaced as a whole, so the four parts never come
        // from a mix of the old colour and the new one.
        case TUNING_COLOR:
            *static_cast<SColor*>(k.value) = CXMLDocument::GetSColor(element, k.key, k.defaultColor);
            break;
    }
}

}  // namespace

// Reads "Settings.cfg" from the working folder into `Tuning`: each element
// named exactly like a group sets every key of that group (a missing or
// unparsable attribute takes the reader default; a group read twice, the later
// wins), and after the Colors group the theme colours are copied into
// GUIFrameColor and GUITextColor. A missing or unparsable file shows "Cannot
// locate Settings.cfg." ("Settings File Error"), logs it as an error and changes
// nothing. Reached only from the dropped-file and changed-file handlers. Main thread.
void LoadSettingsFile() {
    const char* fileName = "Settings.cfg";
    CXMLDocument document;
    // The whole document must load before the first field is written. A failure therefore leaves
    // by the return below with the tuning in force and the interface colours as they were.
    if (document.Load(fileName) != XML_OK) {
        char text[260];
        // The one text serves both the message box and the log. snprintf cuts it to the buffer and
        // ends it with a zero.
        std::snprintf(text, sizeof(text), "Cannot locate %s.", fileName);
        ShowMessageBox(MB_OK, text, nullptr, "Settings File Error");
        LogMessage(text, LOG_ERROR);
        return;
    }
    XMLNode root = CXMLDocument::GetRootElement(document.GetDocument());
    // Only direct children of the root are looked at, in file order. The root's own name is not
    // tested, and a group element nested inside another element is not found.
    for (XMLNode child = root.FirstChild(); child; child = child.NextSibling()) {
        // Comments and text between the elements are children as well; they carry no group and are
        // passed over.
        if (!child.IsElement()) continue;
        // Group names match exactly, case included; unknown elements are skipped.
        const char* name = child.GetName();
        // Becomes true once a row has matched, which tells a known group from an element without
        // rows.
        bool read = false;
        // There is no break after a match, because a group has one row per key and all of them
        // have to be visited. The scan goes through the full table for each element, so the order
        // of the rows has no effect on which keys are found.
        for (const STuningKey& k : g_keys) {
            if (std::strcmp(k.group, name) != 0) continue;
            // Each call sets one key, present in the element or not. This also applies when a
            // group appears twice: after an Orbs element with only Scale 0.05 and a second one
            // with only Velocity 0.2, Velocity is 0.2 but Scale is back at its fallback of 0.035,
            // not 0.05. Keys of one group should therefore stand together in one element.
            ReadKey(k, child);
            read = true;
        }
        // Placed after the row scan, when Theme and ThemeText have both been written; inside the
        // scan the copy could pick up colours from before this read.
        if (read && std::strcmp(name, "Colors") == 0) {
            // The interface has its own two colours, so a new theme in Tuning does not reach them
            // without this copy. A Colors element that leaves out Theme still changes the frame
            // colour, to the fallback 177, 204, 244. Files without a Colors element leave both
            // interface colours alone.
            GUIFrameColor = Tuning.Colors.Theme;
            GUITextColor = Tuning.Colors.ThemeText;
        }
    }
}
