#pragma once
// What level and scene files create, one entry point per kind of object. Each is
// defined with its class; those whose classes are not built yet are stand-ins in
// SceneObjectStubs.cpp that create nothing (their owners replace them there).

#include "engine/core/CoreTypes.h"
#include "engine/core/DebugText.h"  // AddDebugText: developer confirmations
#include "engine/editor/Spline.h"        // LoadSpline
#include "engine/editor/TerrainPatch.h"  // LoadTerrainPatch
#include "engine/gui/GUIHelp.h"     // CreateGUIHelp
#include "engine/gui/GUIRollover.h"  // CreateRolloverWindow
#include "engine/scene/ParticleSystem.h"  // CreateParticlePool
#include "engine/scene/Light.h"          // CreateSceneLight, LoadLighting, SaveLighting
#include "engine/scene/ModelInstance.h"  // CreateSceneModelInstance
#include "engine/scene/ShadowMap.h"      // LoadShadowSettings, SaveShadowSettings
#include "engine/scene/SkyDome.h"        // CreateSkyDome
#include "engine/scene/SoundObject.h"    // CreateAmbientSound

class CXMLDocument;
class XMLNode;

// Level file header and body.
// "MusicManager": the game's music manager, none when one exists (the game
// defines it, game/frontend/MusicManager.cpp).
void CreateMusicManager(const XMLNode& node);

// Scene elements; matrices are already converted to the engine's handedness.

// Made by every level load.
void CreateCustomCursor();
