#include "engine/scene/Level.h"


#include <algorithm>
#include <atomic>
#include <mutex>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/core/Camera.h"
#include "engine/core/CustomCursor.h"
#include "engine/core/DebugText.h"
#include "engine/core/Engine.h"
#include "engine/core/GameInterface.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/ObjectTypes.h"
#include "engine/core/ShaderConstants.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/Timer.h"
#include "engine/core/Tool.h"
#include "engine/core/XMLDocument.h"
#include "engine/editor/Spline.h"
#include "engine/editor/TerrainPatch.h"
#include "engine/gui/GUIHelp.h"
#include "engine/gui/GUIRollover.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/Light.h"
#include "engine/scene/ModelInstance.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ShadowMap.h"
#include "engine/scene/SkyDome.h"
#include "engine/scene/SoundObject.h"
#include "platform/Boxes.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Strings.h"
#include "platform/Time.h"

std::vector<std::string> LevelTips;
std::vector<std::string> LevelBackdrops;
std::vector<std::string> SceneFileTitles;
std::string CurrentSceneName;
bool LevelLoadCaches = false;
std::thread::id LevelBodyThreadId;

namespace {

constexpr uint32_t WORKER_WAIT_MS = 20;

// RunOnLevelMainThread's queue, filled by the level worker.
std::mutex g_mainWorkLock;
std::vector<std::function<void()>> g_mainWork;
bool g_levelBodyRunning = false;  // guarded by g_mainWorkLock

void SetLevelBodyRunning(bool running) {
    std::lock_guard hold(g_mainWorkLock);
    g_levelBodyRunning = running;
}

void RunQueuedMainWork() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard hold(g_mainWorkLock);
        work.swap(g_mainWork);
    }
    for (auto& w : work) w();
}

bool NameIs(const char* name, const char* wanted) {
    return CompareNoCase(name, wanted) == 0;
}

bool NameIsAny(const char* name, std::initializer_list<const char*> wanted) {
    for (const char* w : wanted)
        if (NameIs(name, w)) return true;
    return false;
}

void ShowLevelBox(const char* format, const char* level, const char* node, const char* caption) {
    char text[XML_TEXT_BUFFER];
    FormatText260(text, format, level, node);
    ShowMessageBox(MB_OK, text, nullptr, caption);
}

void ShowDeprecatedNode(const char* level, const char* node) {
    ShowLevelBox("In the level file %s, %s is deprecated ", level, node, "Deprecated Level Node");
}

void ShowUnrecognizedNode(const char* level, const char* node) {
    ShowLevelBox("In the level file %s, %s is an unrecognized type.", level, node, "Error loading level");
}

// The level's document and its root element; false when it cannot be read.
bool OpenLevelFile(CXMLDocument* document, const char* fileName, XMLNode* root) {
    std::string path = std::string("Levels\\") + (fileName ? fileName : "");
    if (document->Load(path.c_str()) != XML_OK) return false;
    *root = CXMLDocument::GetRootElement(document->GetDocument());
    return !root->IsNone();
}

// The scene that objects made from now on belong to: the loader puts one marker
// in front of each scene's objects on the all-objects list, so the scene writer
// can give every scene its own objects back. It also notes which of the settings
// elements the scene carried, so they are written back where they came from.
class CSceneMarker : public CGameObject {
public:
    explicit CSceneMarker(const std::string& name) : CGameObject(0), m_Name(name) {}
    void OnParentDeleted(CGameObject*) override { delete this; }
    std::string m_Name;
    bool m_HadCamera = false, m_HadLighting = false, m_HadShadowMap = false;
};

std::vector<CSceneMarker*> SceneMarkers() {
    std::vector<CSceneMarker*> out;
    for (CGameObject* o = CGameObject::s_First; o; o = o->m_Next)
        if (auto* m = dynamic_cast<CSceneMarker*>(o)) out.push_back(m);
    return out;
}

// "ScalingFactor": one number for all three axes, or the three a saved scene writes.
Vector3 ReadScalingFactor(const XMLNode& element) {
    std::vector<float> v = CXMLDocument::GetFloats(element, "ScalingFactor");
    if (v.size() == 3) return {v[0], v[1], v[2]};
    float s = CXMLDocument::GetFloat(element, "ScalingFactor", 1.0f);
    return {s, s, s};
}

void ApplySceneElement(const XMLNode& element, CSceneMarker* marker) {
    Matrix matrix = CXMLDocument::GetMatrix(element);
    // Mended: the three numbers a saved scene writes are read back (the Windows
    // build read only one and so lost every saved scale).
    Vector3 scale3 = ReadScalingFactor(element);
    float scale = scale3.x;
    if (PrepareSceneMatrix(&matrix, &scale)) scale3 = {scale, scale, scale};
    const char* name = element.GetName();
    float motionOffset = CXMLDocument::GetFloat(element, "MotionOffset", 0.0f);
    std::string fileTitle = CXMLDocument::GetString(element, "FileTitle", name);
    SceneFileTitles.push_back(fileTitle);

    if (NameIs(name, "Light")) {
        float range = CXMLDocument::GetFloat(element, "Range", 0.0f);
        SColor color = CXMLDocument::GetSColor(element, "Color", SColor{1, 1, 1, 1});
        CreateSceneLight(matrix, range, color);
    } else if (NameIs(name, "Camera")) {
        marker->m_HadCamera = true;
        if (CCamera::s_FirstCamera) CCamera::s_FirstCamera->SetWorldMatrix(matrix);
    } else if (NameIs(name, "Spline")) {
        LoadSpline(fileTitle.c_str());
    } else if (NameIs(name, "Lighting")) {
        marker->m_HadLighting = true;
        LoadLighting(element);
    } else if (NameIs(name, "ShadowMap")) {
        marker->m_HadShadowMap = true;
        LoadShadowSettings(element);
    } else if (NameIs(name, "AmbientSound")) {
        float volume = CXMLDocument::GetFloat(element, "Volume", 1.0f);
        CreateAmbientSound(matrix, fileTitle.c_str(), volume, motionOffset);
    } else if (NameIs(name, "ModelInstance")) {
        CreateSceneModelInstance(matrix, fileTitle.c_str(), scale3);
    } else if (NameIs(name, "TerrainPatch")) {
        LoadTerrainPatch(element);
    } else {
        char text[XML_TEXT_BUFFER];
        FormatText260(text, "%s is an unrecognized type", name);
        ShowMessageBox(MB_OK, text, nullptr, "Error Loading scene");
    }
}

}  // namespace

void FormatText260(char* buffer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, XML_TEXT_BUFFER, format, args);
    va_end(args);
}

void RunOnLevelMainThread(std::function<void()> work) {
    {
        std::lock_guard hold(g_mainWorkLock);
        if (g_levelBodyRunning) {
            g_mainWork.push_back(std::move(work));
            return;
        }
    }
    work();
}

int RunWorkerAndWait(const std::function<void()>& routine, uint32_t stepMs) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        routine();
        done.store(true, std::memory_order_release);
    });
    int timeouts = 0;
    while (!done.load(std::memory_order_acquire)) {
        ServeBoxRequests();  // the routine's boxes are shown here
        Sleep(stepMs);
        if (!done.load(std::memory_order_acquire)) ++timeouts;
    }
    worker.join();
    return timeouts;
}

bool PrepareSceneMatrix(Matrix* matrix, float* scale) {
    bool scaled = false;
    float length = std::sqrt(matrix->m[0][0] * matrix->m[0][0] + matrix->m[0][1] * matrix->m[0][1] +
                             matrix->m[0][2] * matrix->m[0][2]);
    if (std::fabs(length - 1.0f) > 0.01f) {
        *scale = length;
        scaled = true;
        // PORT: a zero first row would divide by zero; its axes stay as they are.
        if (length > 0.0f)
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) matrix->m[row][col] /= length;
    }
    MirrorMatrix(matrix);
    return scaled;
}

void ReadLevelHeader(const char* fileName) {
    LevelTips.clear();
    LevelBackdrops.clear();
    LevelLoadCaches = false;
    CXMLDocument document;
    XMLNode root;
    if (!OpenLevelFile(&document, fileName, &root)) return;
    for (XMLNode node = root.FirstChild(); node; node = node.NextSibling()) {
        const char* name = node.GetName();
        if (NameIsAny(name, {"BackgroundMusic", "LoadingMusic", "BossMusic"})) {
            ShowDeprecatedNode(fileName, name);
        } else if (NameIs(name, "MusicManager")) {
            CreateMusicManager(node);
        } else if (NameIs(name, "Tip")) {
            LevelTips.push_back(CXMLDocument::GetString(node, "Text", "No tip."));
        } else if (NameIs(name, "Backdrop")) {
            LevelBackdrops.push_back(CXMLDocument::GetString(node, "FileTitle", "No File Title."));
        } else if (NameIs(name, "LoadCaches")) {
            LevelLoadCaches = true;
        }
        // GroundPlane, Mp3 and the body's nodes have no effect here.
    }
}

int LoadLevelBody(const char* fileName) {
    LevelBodyThreadId = std::this_thread::get_id();
    if (LevelLoadCaches) CallEngineHook(HOOK_LOAD_CACHES);
    CXMLDocument document;
    XMLNode root;
    if (!OpenLevelFile(&document, fileName, &root)) {
        char text[XML_TEXT_BUFFER];
        FormatText260(text, "Can't load level file %s.", fileName ? fileName : "");
        ShowMessageBox(MB_OK, text, nullptr, "ERROR");
        return 0;
    }
    for (XMLNode node = root.FirstChild(); node; node = node.NextSibling()) {
        const char* name = node.GetName();
        if (NameIsAny(name, {"MusicManager", "Tip", "Backdrop", "LoadCaches", "GroundPlane", "Mp3"})) {
            continue;
        } else if (NameIsAny(name, {"Lighting", "Camera", "Spline", "ShadowMap"})) {
            ShowDeprecatedNode(fileName, name);
        } else if (NameIs(name, "SkyDome")) {
            CreateSkyDome(node);
        } else if (NameIs(name, "Scene")) {
            LoadScene(CXMLDocument::GetString(node, "FileTitle", "").c_str());
        } else if (NameIs(name, "GUIHelp")) {
            CreateGUIHelp(node);
        } else {
            ShowUnrecognizedNode(fileName, name);
        }
    }
    return 0;
}

void LoadScene(const char* fileName) {
    CurrentSceneName = fileName ? fileName : "";
    std::string path = "Scenes\\" + CurrentSceneName;
    CXMLDocument document;
    XMLNode root;
    // A name from the level file never leads outside the data folder.
    if (IsSafeRelativePath(path.c_str()) && document.Load(path.c_str()) == XML_OK)
        root = CXMLDocument::GetRootElement(document.GetDocument());
    if (root.IsNone()) {
        char text[XML_TEXT_BUFFER];
        FormatText260(text, "Can't load scene file %s.", path.c_str());
        ShowMessageBox(MB_OK, text, nullptr, "ERROR");
        return;
    }
    auto* marker = new CSceneMarker(CurrentSceneName);
    for (XMLNode element = root.FirstChild(); element; element = element.NextSibling()) {
        if (element.IsElement()) ApplySceneElement(element, marker);
    }
}

void LoadLevel(const char* fileName) {
    uint32_t startTick = GetTickCount();
    const std::string name = fileName ? fileName : "";
    DeleteAllObjects();
    DestroyAllSpriteDefinitions();
    ReleaseAllParticleProperties();
    CreateLevelTimers();  // the master among them stopped

    CCamera* camera =
        new CCamera(BuildLookAtMatrix(Vector3{0, 0, 0}, Vector3{0, 0, -1}), 1, 1, Vector4{0, 0, 1, 1});
    CreateGUIRoot();
    ReadLevelHeader(name.c_str());
    if (DeveloperControls) {
        CreateTool(SToolRequest{TOOL_DEVELOPER_INPUT, nullptr});
        CreateTool(SToolRequest{TOOL_SELECT, nullptr});
    }
    CreateTool(SToolRequest{TOOL_GUI, nullptr});
    CallEngineHook(HOOK_LEVEL_LOADED);
    CreateRolloverWindow(SColor{0, 0, 0, 0.75f}, GUIFrameColor);
    CreateParticlePool();
    SceneFileTitles.clear();

    // The constants are set before the worker starts rather than beside it, so
    // they never race the body's "Camera" element. The body may show boxes from
    // its thread; the main thread only waits.
    SetCameraConstants(camera);
    SetLevelBodyRunning(true);
    RunWorkerAndWait([&name] { LoadLevelBody(name.c_str()); }, WORKER_WAIT_MS);
    SetLevelBodyRunning(false);
    RunQueuedMainWork();
    StartMasterTimer();
    CreateCustomCursor();

    char text[XML_TEXT_BUFFER];
    FormatText260(text, "Total load time for %s:%.2f seconds", name.c_str(),
                  static_cast<double>(GetTickCount() - startTick) / 1000.0);
    LogMessage(text, LOG_GENERIC);
}

int SceneSaveThread(const char* sceneName) {
    std::string name = sceneName ? sceneName : "";
    std::string path = "Scenes\\" + name;
    // Safe form: a scene name that would leave the data folder is not written.
    if (name.empty() || !IsSafeRelativePath(path.c_str())) return 1;
    // Which scene keeps what no scene's marker precedes (the camera) and the
    // settings elements: the last scene that carried each, else the current one.
    std::vector<CSceneMarker*> markers = SceneMarkers();
    auto keeper = [&](bool CSceneMarker::*had) {
        for (auto it = markers.rbegin(); it != markers.rend(); ++it)
            if ((*it)->*had) return (*it)->m_Name;
        return CurrentSceneName;
    };
    CXMLDocument document;
    XMLNode root = CXMLDocument::AddElement(document.GetDocument(), "Instances", nullptr);
    // Mended: every object went into the current scene's file, so saving a level
    // of several scenes moved all their objects into the last one. Each object
    // now goes back to the scene it was loaded from; objects made after the last
    // scene belong to it, and without any scene every object is written.
    const std::string cameraScene = keeper(&CSceneMarker::m_HadCamera);
    const CSceneMarker* owner = nullptr;
    for (CGameObject* object = CGameObject::s_First; object; object = object->m_Next) {
        if (auto* m = dynamic_cast<CSceneMarker*>(object)) {
            owner = m;
            continue;
        }
        bool mine = markers.empty() || (owner ? owner->m_Name == name : cameraScene == name);
        if (mine) object->SaveToXML(&document, root);
    }
    if (markers.empty() || keeper(&CSceneMarker::m_HadLighting) == name) SaveLighting(&document, root);
    if (markers.empty() || keeper(&CSceneMarker::m_HadShadowMap) == name) SaveShadowSettings(&document, root);
    return document.Save(path.c_str()) == XML_OK ? 0 : 1;
}

void SaveScene() {
    SendMessage(MainWindow, WM_APP_SCENE_SAVE_BEGIN, 0, 0);
    StopMasterTimer();
    // Every scene of the level, each into its own file; without one, the current name.
    std::vector<std::string> names;
    for (CSceneMarker* m : SceneMarkers())
        if (std::find(names.begin(), names.end(), m->m_Name) == names.end()) names.push_back(m->m_Name);
    if (names.empty()) names.push_back(CurrentSceneName);
    RunWorkerAndWait(
        [&names] {
            for (const std::string& name : names) SceneSaveThread(name.c_str());
        },
        WORKER_WAIT_MS);
    for (const std::string& name : names) {
        char text[XML_TEXT_BUFFER];
        FormatText260(text, "Saved %s", name.c_str());
        AddDebugText(text);
    }
    StartMasterTimer();
    SendMessage(MainWindow, WM_APP_DEVICE_CREATED, 0, 0);
}
