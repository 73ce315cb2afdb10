#pragma once
// What the spine calls in subsystems that are built elsewhere. Each function is
// defined in EngineStubs.cpp until its subsystem exists; whoever implements one
// deletes its stub there, moves the declaration to its own header and includes
// that header here, so the callers stay as they are.

#include <cstdint>

#include "engine/core/Camera.h"
#include "engine/core/CollisionObject.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/CustomCursor.h"
#include "engine/core/DebugText.h"
#include "engine/core/Device.h"
#include "engine/core/DroppedFiles.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/Tool.h"
#include "engine/core/UserControls.h"
#include "engine/editor/TerrainPatch.h"
#include "engine/editor/ToolCCFirstPerson.h"
#include "engine/editor/ToolCCThirdPerson.h"
#include "engine/editor/ToolDeveloperInput.h"
#include "engine/editor/ToolSelect.h"
#include "engine/gui/GUIEditControl.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/ToolGUI.h"
#include "engine/scene/HighlightDecals.h"
#include "engine/scene/Level.h"
#include "engine/scene/OverheadBar.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ShadowMap.h"
#include "engine/scene/SkyDome.h"
#include "engine/scene/ScreenFade.h"
#include "game/online/Connection.h"
#include "game/frontend/MusicManager.h"  // MuteMusic, RestoreMusicVolume: hook slots 20, 21
#include "game/online/Network.h"
#include "game/play/Achievements.h"
#include "game/play/GameHooks.h"
#include "game/play/GameSettings.h"
#include "game/play/PlayBoard.h"
#include "game/play/Tuning.h"  // LoadSettingsFile: the changed-file handler
#include "platform/WinTypes.h"

class CGameObject;
class CGUIBase;

class CCamera;
// Cameras: add an object to every camera's opaque chain, and remove it again
// (defined with the cameras, Camera.cpp).
void AddToCameraRenderChains(CGameObject* object);
void RemoveFromCameraRenderChains(CGameObject* object);





