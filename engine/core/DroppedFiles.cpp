/*
 * Turns a file path into a load or reload by comparing its last extension without regard to case.
 * A drop is walked file by file, and each path is cut to the name after its last separator before
 * a loader gets it; a change notice goes to the game's own handler first, then to the reload code
 * for that kind of asset. Some loaders take the full path and others only the name, so a path
 * without a folder matters only to the second kind when a file changes. Both handlers finish with
 * a line of debug text.
 */
#include "engine/core/DroppedFiles.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/core/DebugText.h"
#include "engine/core/Desktop.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameInterface.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/Text.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/UserControls.h"
#include "engine/editor/Spline.h"
#include "engine/editor/TerrainPatch.h"
#include "engine/scene/Level.h"
#include "engine/scene/ModelInstance.h"
#include "engine/scene/ParticleSystem.h"
#include "platform/Strings.h"
#include "platform/Window.h"

namespace {

constexpr size_t PATH_BUFFER = 260;

// PORT: folders are separated by "\" in the data and by "/" in native paths;
// both count.
const char* LastSeparator(const char* path) {
    // Each search gives null when its separator is absent, and the later of the two wins: for
    // "a\b/c.wav" the result points at the "/".
    const char* back = std::strrchr(path, '\\');
    const char* slash = std::strrchr(path, '/');
    return back > slash ? back : slash;
}

bool ExtensionIs(const char* extension, std::initializer_list<const char*> wanted) {
    for (const char* w : wanted)
        if (CompareNoCase(extension, w) == 0) return true;
    return false;
}

void FileBox(const char* text, const char* caption) {
    ShowMessageBox(MB_OK, text, nullptr, caption);
}

void AddFileDebugText(const char* format, const char* name) {
    // Room for a longest dropped name of 259 characters plus the 29 of the drop message; snprintf
    // cuts off anything longer, as a changed path may be.
    char text[PATH_BUFFER + 64];
    std::snprintf(text, sizeof text, format, name);
    AddDebugText(text);
}

// Every model instance goes (deferred), and one of the dropped mesh stands in
// their place with the main camera flying to it.
void ShowDroppedMesh(const char* fileName) {
    // Walking on through m_Next after Delete relies on the deletion being deferred, and instances
    // already pending are not deleted twice. The new instance is created after the loop, so it is
    // not caught by it.
    for (CGameObject* o = CGameObject::s_First; o; o = o->m_Next)
        if (o->GetObjectType() == MODEL_INSTANCE && !o->m_DeletePending) o->Delete();
    auto* model = new CModelInstance(OBJECT_FRAME_MOVE | OBJECT_RENDER, Matrix{}, fileName, 1, 1, 1, 1);
    Vector3 centre;
    model->GetBoundingCenter(&centre);
    FlyCameraToDroppedModel(model, centre);
}

void LoadDroppedLevel(const char* fileName) {
    const int answer =
        ShowMessageBox(MB_YESNOCANCEL | MB_ICONQUESTION, "Save the scene?", nullptr, "Save Dialog");
    if (answer != 0) SetFocus(MainWindow);
    if (answer == IDCANCEL) return;
    // Saving has to come before LoadLevel, while the scene in question is still the loaded one.
    // Any answer but cancel goes on to the load.
    if (answer == IDYES) SaveScene();
    LoadLevel(fileName);
}

void PlayDroppedSound(const char* fileName) {
    // When Create gives null nothing is played and no box appears, yet the caller still adds its
    // debug text.
    if (CSoundBuffer* sound = CSoundBuffer::Create(SOUND_UNLIMITED, fileName, nullptr, 0))
        sound->Play(1.0f, 0.0f, false);
}

}  // namespace

void OnDroppedFiles(HDROP drop) {
    const uint32_t count = DragQueryFileCount(drop);
    for (uint32_t i = 0; i < count; ++i) {
        char path[PATH_BUFFER];
        DragQueryFile(drop, i, path, sizeof path);
        const char* dot = std::strrchr(path, '.');
        if (!dot) return FileBox(path, "Unknown file type.");
        const char* separator = LastSeparator(path);
        if (!separator) return FileBox(path, "Bad filename.");
        const char* fileName = separator + 1;
        if (ExtensionIs(dot, {".spl"})) {
            LoadSpline(fileName);
        } else if (ExtensionIs(dot, {".scn"})) {
            LoadScene(fileName);
        } else if (ExtensionIs(dot, {".cfg"})) {
            // The dropped path is not passed on: a ".cfg" file of any name only triggers another
            // read of the settings and the controls.
            LoadSettingsFile();
            LoadControls();
        } else if (ExtensionIs(dot, {".obj"})) {
            ShowDroppedMesh(fileName);
        } else if (ExtensionIs(dot, {".lvl"})) {
            LoadDroppedLevel(fileName);
        } else if (ExtensionIs(dot, {".wav"})) {
            PlayDroppedSound(fileName);
        } else {
            FileBox(path, "Unknown file type");
        }
        AddFileDebugText("%s was dropped into the program", fileName);
    }
}

void OnFileChanged(const char* path) {
    if (!path) return;
    // Runs before the extension is looked at, so the game also hears of files that have no "." or
    // that no branch below handles.
    OnGameFileChanged(path);
    const char* dot = std::strrchr(path, '.');
    if (!dot) return;
    if (ExtensionIs(dot, {".png", ".tga", ".bmp", ".jpg", ".dds"})) {
        ProcessChangedFile(path);
        CTerrainPatch::ReloadChangedMap(path);
    } else if (ExtensionIs(dot, {".fx"})) {
        ReloadEffectSource(path);
    } else if (ExtensionIs(dot, {".cfg"})) {
        LoadSettingsFile();
        LoadControls();
    } else {
        const char* separator = LastSeparator(path);
        if (!separator) return;
        const char* fileName = separator + 1;
        if (ExtensionIs(dot, {".spl"}))
            LoadSpline(fileName);
        else if (ExtensionIs(dot, {".spr"}))
            CSpriteDefinition::Reload(fileName);
        else if (ExtensionIs(dot, {".gph"}))
            ReloadFonts();
        else if (ExtensionIs(dot, {".par"}))
            ReloadParticleProperties(fileName);
        else if (ExtensionIs(dot, {".wav"}))
            CSoundBuffer::ReloadFile(fileName);
        else if (ExtensionIs(dot, {".lvl"}))
            LoadLevel(fileName);
        else if (ExtensionIs(dot, {".scn"}))
            LoadScene(fileName);
        else
            return;
    }
    AddFileDebugText("File Changed: %s ", path);
}
