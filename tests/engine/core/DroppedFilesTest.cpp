// The dormant file handlers: changed files reach their reloaders by extension
// (the tuning file and the key map, sprites without a leaked reference, particle
// definitions), dropped files stop at the first bad path, a level asks whether to
// save the scene first, and both confirm themselves with a debug text line.
#include "engine/core/DroppedFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/DebugText.h"
#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/UserControls.h"
#include "engine/scene/Level.h"
#include "engine/scene/ModelInstance.h"
#include "engine/scene/ParticleSystem.h"
#include "game/play/Tuning.h"
#include "platform/Boxes.h"
#include "platform/Messages.h"
#include "platform/gfx/GfxDevice.h"
#include "support/ObjectWorld.h"
#include "support/TempHome.h"

namespace {

// Each test gets a temporary home with small sprite, level, scene and key files. Tuning, KeyMap
// and the box policy are globals, so SetUp and TearDown bring them back to known values, and one
// test's reloads don't reach the next.
class FileHandlers : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // Static, so an answer chosen by an earlier test would otherwise still be in force.
        answer = IDOK;
        // MB_YESNOCANCEL is 3, used here as a mask: a plain OK box has type bits 0 and gets IDOK,
        // while a box with either low bit set gets the test's answer.
        SetBoxPolicy([](const SBoxRecord& box) { return box.type & MB_YESNOCANCEL ? answer : IDOK; });
        ClearBoxRecord();
        Tuning = STuningValues{};
        home.Write("work/Sprites/Grid.spr", "<Sprite Columns=\"2\"/>");
        // The level names its scene, so a loaded level shows as CurrentSceneName becoming
        // Drop.scn.
        home.Write("work/Levels/Drop.lvl", "<L><Scene FileTitle=\"Drop.scn\"/></L>");
        home.Write("work/Scenes/Drop.scn", "<S><Camera/></S>");
        home.Write("work/Scenes/Other.scn", "<S/>");
        home.Write("work/Controls.cfg", "<Controls/>");
        CurrentSceneName.clear();
    }
    void TearDown() override {
        ObjectWorld::TearDown();
        CSpriteDefinition::DestroyAll();
        ReleaseAllParticleProperties();
        Tuning = STuningValues{};
        // The settings test rebinds a key, so the whole map is copied back from the defaults.
        std::copy(KeyMapDefaults, KeyMapDefaults + KEY_MAP_SLOTS, KeyMap);
        SetBoxPolicy({});
    }
    static std::vector<std::string> DebugLines() {
        std::vector<std::string> lines;
        for (CDebugText* t = CDebugText::s_First; t; t = t->m_LineNext) lines.push_back(t->m_Message);
        return lines;
    }
    static std::vector<std::string> BoxCaptions() {
        std::vector<std::string> captions;
        for (const SBoxRecord& box : GetBoxRecord()) captions.push_back(box.caption);
        return captions;
    }
    // Goes through the window procedure and not straight to the handler, so the message's dispatch
    // is tested too.
    static void Drop(const std::vector<std::string>& paths) {
        // As the window procedure gets it: it also releases the handle.
        WindowProc(MainWindow, WM_DROPFILES, reinterpret_cast<WPARAM>(CreateDropHandle(paths)), 0);
    }
    // Static because the policy lambda captures nothing and has to read it.
    inline static int answer = IDOK;
    TempHome home;
};

TEST_F(FileHandlers, AChangedSettingsFileReachesTheTuningReaderAndTheKeyMap) {
    home.Write("work/Settings.cfg", "<Settings><Traps SpikeBaseProbability=\"0.25\"/></Settings>");
    home.Write("work/Controls.cfg", "<Controls><FPSPrimaryFireKeyboardMouse Key=\"F\"/></Controls>");
    // Only the settings file is reported, yet the key map from Controls.cfg is read again as well.
    // The folder in the path doesn't exist here; the content comes from the work folder.
    OnFileChanged("C:\\Games\\Vortizen\\Settings.cfg");
    EXPECT_FLOAT_EQ(Tuning.Traps.SpikeBaseProbability, 0.25f);
    EXPECT_EQ(KeyMap[KEY_FPS_PRIMARY_FIRE_KM], 'F');
    EXPECT_EQ(DebugLines(), std::vector<std::string>{"File Changed: C:\\Games\\Vortizen\\Settings.cfg "});
}

TEST_F(FileHandlers, AChangedSpriteIsReadAgainWithoutALeakedReference) {
    CSpriteDefinition* grid = CSpriteDefinition::Open("Grid.spr");
    ASSERT_NE(grid, nullptr);
    home.Write("work/Sprites/Grid.spr", "<Sprite Columns=\"4\" Rows=\"2\"/>");
    // The name differs in case from the one opened and still finds the loaded definition. Its
    // frame count goes to 4 columns * 2 rows = 8, in the same object.
    OnFileChanged("/home/player/Vortizen/Sprites/GRID.spr");
    EXPECT_EQ(grid->m_FrameCount, 8);
    // The reload must give back any reference it takes, or the Release below would leave the
    // definition in the list.
    EXPECT_EQ(grid->m_RefCount, 1);
    CSpriteDefinition::Release(grid);
    EXPECT_EQ(CSpriteDefinition::s_First, nullptr) << "the last reference was the owner's";

    OnFileChanged("Sprites\\Grid.spr");  // no longer loaded: nothing to read
    EXPECT_EQ(CSpriteDefinition::s_First, nullptr);
    OnFileChanged("Grid.spr");  // no folder: ignored without a message
    EXPECT_TRUE(GetBoxRecord().empty());
    // The first two changes left a line each, even though the second had nothing loaded to
    // refresh; the name without a folder left none.
    EXPECT_EQ(DebugLines().size(), 2u);
}

TEST_F(FileHandlers, ChangedFilesByExtension) {
    home.Write("work/Particle/Fire.par",
               "<P Points=\"2\" ColorMin=\"1,1,1,1\" ColorMax=\"1,1,1,1\" VelocityMin=\"0,0,0\" "
               "VelocityMax=\"0,1,0\" Sprite=\"Grid.spr\"/>");
    SParticleProperties* fire = LoadParticleProperties("Fire.par");
    ASSERT_NE(fire, nullptr);
    // Only Points differs from the first version, and the pointer from the first load must see the
    // new value.
    home.Write("work/Particle/Fire.par",
               "<P Points=\"9\" ColorMin=\"1,1,1,1\" ColorMax=\"1,1,1,1\" VelocityMin=\"0,0,0\" "
               "VelocityMax=\"0,1,0\" Sprite=\"Grid.spr\"/>");
    OnFileChanged("Particle\\Fire.par");
    EXPECT_EQ(fire->Points, 9);

    // The scene is loaded and its name kept without the folder.
    OnFileChanged("Scenes\\Other.scn");
    EXPECT_EQ(CurrentSceneName, "Other.scn");
    OnFileChanged("Notes\\readme.txt");  // not handled
    OnFileChanged("Makefile");           // no extension
    EXPECT_EQ(DebugLines(), (std::vector<std::string>{"File Changed: Particle\\Fire.par ",
                                                      "File Changed: Scenes\\Other.scn "}));
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(FileHandlers, ADropStopsAtTheFirstPathWithoutExtensionOrFolder) {
    // The first path has a folder but no extension, which ends the whole drop.
    Drop({"C:\\Levels\\README", "C:\\Scenes\\Other.scn"});
    // This caption ends with a period; the one for an extension that isn't known has none, so the
    // two cases can be told apart.
    EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"Unknown file type."});
    EXPECT_EQ(GetBoxRecord()[0].text, "C:\\Levels\\README");
    EXPECT_EQ(CurrentSceneName, "") << "the second file is not handled";

    ClearBoxRecord();
    // Here the extension is fine but the folder is missing.
    Drop({"Other.scn"});
    EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"Bad filename."});
    EXPECT_TRUE(DebugLines().empty());
}

TEST_F(FileHandlers, DroppedFilesLoadByExtensionAndAnUnknownOneIsShown) {
    home.Write("work/Settings.cfg", "<Settings><Traps OrbBaseProbability=\"0.5\"/></Settings>");
    // An unknown extension in the middle shows a box but doesn't end the drop: the third file is
    // still read, its upper-case extension included. Both kinds of slash count as folder
    // separators.
    Drop({"/data/Scenes/Other.scn", "/data/notes.txt", "C:\\data\\Settings.CFG"});
    EXPECT_EQ(CurrentSceneName, "Other.scn");
    EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"Unknown file type"});
    EXPECT_EQ(GetBoxRecord()[0].text, "/data/notes.txt");
    EXPECT_FLOAT_EQ(Tuning.Traps.OrbBaseProbability, 0.5f);
    EXPECT_EQ(DebugLines(), (std::vector<std::string>{"Other.scn was dropped into the program",
                                                      "notes.txt was dropped into the program",
                                                      "Settings.CFG was dropped into the program"}));
}

TEST_F(FileHandlers, ADroppedMeshTakesThePlaceOfEveryModelInstance) {
    std::filesystem::copy(VORTIZEN_DATA_DIR "/Meshes", home.Path("work/Meshes"));
    // The meshes' buffers and textures on a recording device.
    IGfxDevice* device = CreateRecordingDevice(64, 64);
    Device = device;
    SetTextureDevice(device);
    new CCamera(Matrix{}, 1, 1, Vector4{0, 0, 1, 1});
    auto* cube = new CModelInstance(OBJECT_FRAME_MOVE | OBJECT_RENDER, Matrix{}, "Cube.obj", 1, 1, 1, 1);
    // Makes sure the instance starts with the old mesh, so the name found after the drop proves a
    // change.
    ASSERT_EQ(cube->MeshName(), "Cube.obj");
    Drop({"/home/player/Meshes/Sphere.obj"});
    Pump();
    std::vector<std::string> meshes;
    for (CModelInstance* m = CModelInstance::s_First; m; m = m->m_InstanceNext)
        meshes.push_back(m->MeshName());
    // Exactly one entry: the sphere replaces the cube's instance and isn't added beside it.
    EXPECT_EQ(meshes, std::vector<std::string>{"Sphere.obj"});
    EXPECT_EQ(DebugLines(), std::vector<std::string>{"Sphere.obj was dropped into the program"});
    // Turns each unexpected box into a failure that shows its text.
    for (const SBoxRecord& b : GetBoxRecord()) ADD_FAILURE() << b.caption << ": " << b.text;
    // The objects go while the device is still there, and both device pointers are cleared before
    // the last Release, so neither is left dangling.
    DeleteAllObjects();
    SetTextureDevice(nullptr);
    Device = nullptr;
    device->Release();
}

TEST_F(FileHandlers, ADroppedLevelAsksWhetherToSaveTheSceneFirst) {
    struct Case {
        int answer;
        bool loaded;
        bool saved;
    };
    // Cancel stops the load, No loads without saving, and Yes does both. IDIGNORE isn't a button
    // of this box and counts as No.
    for (const Case& c : {Case{IDCANCEL, false, false}, Case{IDNO, true, false}, Case{IDYES, true, true},
                          Case{IDIGNORE, true, false}}) {
        // The round before may have loaded Drop.scn or written a scene, so the name and both files
        // are put back first.
        CurrentSceneName = "Saved.scn";
        home.Write("work/Scenes/Drop.scn", "<S><Camera/></S>");
        std::filesystem::remove(home.Path("work/Scenes/Saved.scn"));
        ClearBoxRecord();
        answer = c.answer;
        Drop({"C:\\Levels\\DROP.LVL"});
        // An assertion, since the lines below index the first box.
        ASSERT_EQ(GetBoxRecord().size(), 1u) << c.answer;
        EXPECT_EQ(GetBoxRecord()[0].text, "Save the scene?");
        EXPECT_EQ(GetBoxRecord()[0].caption, "Save Dialog");
        EXPECT_EQ(GetBoxRecord()[0].type, uint32_t(MB_YESNOCANCEL | MB_ICONQUESTION));
        // Compares two booleans, so a level loaded after Cancel fails just as one not loaded after
        // Yes.
        EXPECT_EQ(CurrentSceneName == "Drop.scn", c.loaded) << c.answer;
        // The scene writer's root element in whichever scene file it wrote.
        const bool saved = home.Read("work/Scenes/Drop.scn").find("<Instances") != std::string::npos ||
                           std::filesystem::exists(home.Path("work/Scenes/Saved.scn"));
        EXPECT_EQ(saved, c.saved) << c.answer;
    }
}

}  // namespace
