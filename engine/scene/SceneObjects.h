#pragma once
// What level and scene files create, one entry point per kind of object. Each is
// defined with its class; those whose classes are not built yet are stand-ins in
// SceneObjectStubs.cpp that create nothing (their owners replace them there).

#include "engine/core/CoreTypes.h"
#include "engine/core/DebugText.h"  // AddDebugText: developer confirmations
#include "engine/gui/GUIHelp.h"     // CreateGUIHelp
#include "engine/gui/GUIRollover.h"  // CreateRolloverWindow
#include "engine/scene/ParticleSystem.h"  // CreateParticlePool

class CXMLDocument;
class XMLNode;

// Level file header and body.
void CreateMusicManager(const XMLNode& node);  // "MusicManager"; none when one exists
void CreateSkyDome(const XMLNode& node);       // "SkyDome"; the second one is ignored

// Scene elements; matrices are already converted to the engine's handedness.
void CreateSceneLight(const Matrix& matrix, float range, const SColor& color);  // "Light"
void CreateAmbientSound(const Matrix& matrix, const char* fileTitle, float volume, float motionOffset);
// A model instance with construction flags 3, scale (s, s, s), saved with the scene.
void CreateSceneModelInstance(const Matrix& matrix, const char* meshFile, float scale);
void LoadSpline(const char* fileTitle);            // "Spline"
void LoadTerrainPatch(const XMLNode& element);     // "TerrainPatch"
void LoadLighting(const XMLNode& element);         // "Lighting"
void LoadShadowSettings(const XMLNode& element);   // "ShadowMap"
// The two settings elements of a saved scene, appended under parent.
void SaveLighting(CXMLDocument* document, const XMLNode& parent);
void SaveShadowSettings(CXMLDocument* document, const XMLNode& parent);

// Made by every level load.
void CreateCustomCursor();
