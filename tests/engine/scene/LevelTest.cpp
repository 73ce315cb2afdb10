// Level and scene files through the loader: node order and names ignoring case,
// defaults, the boxes of missing files and unknown nodes, the matrix conversion,
// the worker thread and the wait, and the scene writer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Timer.h"
#include "engine/core/Tool.h"
#include "engine/core/XMLDocument.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/Level.h"
#include "engine/scene/Light.h"
#include "engine/scene/ModelInstance.h"
#include "engine/scene/SoundObject.h"
#include "platform/Boxes.h"
#include "support/ObjectWorld.h"
#include "support/TempHome.h"

namespace {

// The part of a box record the tests compare. The defaulted equality lets a whole list be checked
// at once, order included.
struct SBox {
    std::string text;
    std::string caption;
    bool operator==(const SBox&) const = default;
};

std::vector<SBox> Boxes() {
    std::vector<SBox> boxes;
    for (const SBoxRecord& box : GetBoxRecord()) boxes.push_back({box.text, box.caption});
    return boxes;
}

// GoogleTest finds this by argument lookup and uses it to print a readable box when a comparison
// fails.
void PrintTo(const SBox& box, std::ostream* out) {
    *out << box.caption << ": " << box.text;
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
// The measured time after the prefix differs from run to run and so cannot be compared.
bool LogHas(const std::string& start) {
    for (const SLogEntry& entry : GetLogEntries())
        if (entry.text.rfind(start, 0) == 0 && entry.category == LOG_GENERIC) return true;
    return false;
}

class LevelFiles : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // Each box is answered with OK at once, so a load that shows several runs through
        // unattended and leaves them in the record.
        SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
        ClearBoxRecord();
        ClearLog();
    }
    void TearDown() override {
        SetBoxPolicy({});
        ObjectWorld::TearDown();
    }
    // Gives each test its own folder tree. Files written under work/ are the ones the loader finds
    // by relative paths such as Scenes\First.scn.
    TempHome home;
};

// Mixes upper and lower case, elements with and without their attribute, deprecated and unknown
// names, a comment, and a missing scene between two present ones. The root's name is arbitrary
// too.
const char* const FIXTURE_LEVEL =
    "<?xml version=\"1.0\"?>\n"
    "<Anything>\n"
    "  <Tip Text=\"Match three.\"/>\n"
    "  <tip/>\n"
    "  <BACKDROP FileTitle=\"Stars.png\"/>\n"
    "  <Backdrop/>\n"
    "  <BackgroundMusic/>\n"
    "  <LoadCaches/>\n"
    "  <GroundPlane/><Mp3/><MusicManager/>\n"
    "  <Scene FileTitle=\"First.scn\"/>\n"
    "  <!-- a note -->\n"
    "  <Camera/>\n"
    "  <Gizmo/>\n"
    "  <scene FileTitle=\"Missing.scn\"/>\n"
    "  <SCENE FileTitle=\"Second.scn\"/>\n"
    "</Anything>\n";

// The model carries two competing scales, 2 in its matrix and 5 in its attribute, and the unknown
// Widget sits in the middle to show that later elements still load.
const char* const FIRST_SCENE =
    "<Instances>\n"
    "  <camera Matrix=\"1,0,0,0, 0,1,0,0, 0,0,1,0, 1,2,3,1\"/>\n"
    "  <ModelInstance FileTitle=\"Rock.obj\" Matrix=\"2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1\" "
    "ScalingFactor=\"5\"/>\n"
    "  <light Range=\"4\" Color=\"1,0.5,0,1\"/>\n"
    "  <Widget/>\n"
    "  <AmbientSound FileTitle=\"Hum.wav\" Volume=\"0.5\" MotionOffset=\"2\"/>\n"
    "</Instances>\n";

TEST_F(LevelFiles, FixtureLoadsInDocumentOrderWithItsBoxes) {
    home.Write("work/Levels/Fixture.lvl", FIXTURE_LEVEL);
    home.Write("work/Scenes/First.scn", FIRST_SCENE);
    home.Write("work/Scenes/Second.scn", "<S><Spline FileTitle=\"Path.spl\"/></S>");

    LoadLevel("Fixture.lvl");

    // The order is part of the check: the first scene's boxes come between those of the level
    // nodes around it, so a scene is loaded when its node is reached. BackgroundMusic gives two
    // boxes, Camera only the deprecated one, and LoadCaches, GroundPlane, Mp3 and MusicManager
    // none.
    std::vector<SBox> expected = {
        {"In the level file Fixture.lvl, BackgroundMusic is deprecated ", "Deprecated Level Node"},
        {"In the level file Fixture.lvl, BackgroundMusic is an unrecognized type.", "Error loading level"},
        {"Can't find the file: 'Meshes\\Rock.obj'", "ERROR in .obj file creation."},
        {"Can't find the file: 'Meshes\\LightBulb.obj'", "ERROR in .obj file creation."},
        {"Widget is an unrecognized type", "Error Loading scene"},
        {"Can't find the file: 'Meshes\\SoundVisual.obj'", "ERROR in .obj file creation."},
        {"In the level file Fixture.lvl, #comment is an unrecognized type.", "Error loading level"},
        {"In the level file Fixture.lvl, Camera is deprecated ", "Deprecated Level Node"},
        {"In the level file Fixture.lvl, Gizmo is an unrecognized type.", "Error loading level"},
        {"Can't load scene file Scenes\\Missing.scn.", "ERROR"},
        // The second scene's spline has no file.
        {"Can't open Path.spl for some reason.\n(perhaps it's open somewhere else, or invalid format, or "
         "it's not "
         "coming from the correct directory).",
         "ERROR"},
    };
    EXPECT_EQ(Boxes(), expected);
    // The second tip has no Text attribute and still takes a place in the list, with the default
    // text. Backdrops behave the same way.
    EXPECT_EQ(LevelTips, (std::vector<std::string>{"Match three.", "No tip."}));
    EXPECT_EQ(LevelBackdrops, (std::vector<std::string>{"Stars.png", "No File Title."}));
    EXPECT_TRUE(LevelLoadCaches);
    // Every element's title, its name when it has none; the scenes in file order.
    EXPECT_EQ(SceneFileTitles,
              (std::vector<std::string>{"camera", "Rock.obj", "light", "Widget", "Hum.wav", "Path.spl"}));
    EXPECT_EQ(CurrentSceneName, "Second.scn");

    // The scene's camera element placed the main camera, z mirrored.
    ASSERT_NE(CCamera::s_FirstCamera, nullptr);
    // First and last being equal means the list holds one camera: the scene's element moved the
    // existing camera and did not add another.
    EXPECT_EQ(CCamera::s_FirstCamera, CCamera::s_LastCamera);
    const Matrix& world = CCamera::s_FirstCamera->m_World;
    EXPECT_FLOAT_EQ(world.m[3][0], 1);
    EXPECT_FLOAT_EQ(world.m[3][1], 2);
    EXPECT_FLOAT_EQ(world.m[3][2], -3);

    // The scene's objects: the matrix's own scale wins over "ScalingFactor".
    ASSERT_NE(CModelInstance::s_First, nullptr);
    CModelInstance* rock = CModelInstance::s_First;
    EXPECT_EQ(rock->GetObjectType(), MODEL_INSTANCE);
    EXPECT_EQ(rock->MeshName(), "Rock.obj");
    // The scale of 2 found in the matrix ends up in the draw matrix, while the world matrix keeps
    // axes of length 1.
    EXPECT_FLOAT_EQ(rock->m_DrawMatrix.m[0][0], 2);
    EXPECT_FLOAT_EQ(rock->m_DrawMatrix.m[2][2], 2);
    EXPECT_FLOAT_EQ(rock->m_World.m[0][0], 1);
    ASSERT_NE(CLight::s_First, nullptr);
    EXPECT_FLOAT_EQ(CLight::s_First->m_Range, 4);
    EXPECT_EQ(CLight::s_First->m_Color, (SColor{1, 0.5f, 0, 1}));
    auto* sound = dynamic_cast<CSoundObject*>(CModelInstance::s_Last);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->m_FileName, "Hum.wav");
    EXPECT_FLOAT_EQ(sound->m_Volume, 0.5f);
    EXPECT_FLOAT_EQ(sound->m_MotionOffset, 2);

    EXPECT_NE(GUIRoot, nullptr);
    // Timer 0 has to be running again once the load is over.
    EXPECT_FALSE(FindTimer(0)->IsStopped());
    EXPECT_TRUE(LogHas("Total load time for Fixture.lvl:"));
    // The body of the load runs on a worker thread, so code called from it must not assume the
    // caller's thread.
    EXPECT_NE(LevelBodyThreadId, std::this_thread::get_id());
}

// The old values are planted to show that the header pass resets all three globals before it
// reads. X.scn does not exist, yet no box appears, because this pass does not load scenes.
TEST_F(LevelFiles, HeaderPassAloneShowsOnlyItsBoxesAndStartsEmpty) {
    LevelTips = {"old"};
    LevelBackdrops = {"old"};
    LevelLoadCaches = true;
    home.Write("work/Levels/H.lvl",
               "<L><LoadingMusic/><Scene FileTitle=\"X.scn\"/><Lighting/><Tip Text=\"t\"/></L>");
    ReadLevelHeader("H.lvl");
    EXPECT_EQ(Boxes(), (std::vector<SBox>{{"In the level file H.lvl, LoadingMusic is deprecated ",
                                           "Deprecated Level Node"}}));
    EXPECT_EQ(LevelTips, std::vector<std::string>{"t"});
    EXPECT_TRUE(LevelBackdrops.empty());
    EXPECT_FALSE(LevelLoadCaches);

    // An unreadable file is skipped silently here, but still empties the lists.
    ClearBoxRecord();
    ReadLevelHeader("Nowhere.lvl");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(LevelTips.empty());
}

// A failed load must still leave what a frame needs: a camera, the GUI root and timers 0 to 9,
// with timer 0 running.
TEST_F(LevelFiles, MissingLevelStillGivesTheLevelFrame) {
    LoadLevel("Nope.lvl");
    EXPECT_EQ(Boxes(), (std::vector<SBox>{{"Can't load level file Nope.lvl.", "ERROR"}}));
    EXPECT_NE(CCamera::s_FirstCamera, nullptr);
    EXPECT_NE(GUIRoot, nullptr);
    for (uint32_t id = 0; id < 10; ++id) EXPECT_NE(FindTimer(id), nullptr) << id;
    EXPECT_FALSE(FindTimer(0)->IsStopped());
    EXPECT_TRUE(LogHas("Total load time for Nope.lvl:"));
    EXPECT_TRUE(SceneFileTitles.empty());
}

TEST_F(LevelFiles, SecondLoadReplacesTheFirst) {
    home.Write("work/Levels/A.lvl", "<L><Scene FileTitle=\"A.scn\"/></L>");
    home.Write("work/Scenes/A.scn", "<S><Camera/></S>");
    LoadLevel("A.lvl");
    CCamera* first = CCamera::s_FirstCamera;
    ASSERT_NE(first, nullptr);
    LoadLevel("A.lvl");
    EXPECT_EQ(CCamera::s_FirstCamera, CCamera::s_LastCamera);  // the old camera died
    // One entry after two loads: the title list is emptied for each level and does not grow.
    EXPECT_EQ(SceneFileTitles, std::vector<std::string>{"Camera"});
    EXPECT_TRUE(Boxes().empty());
}

// The developer flag (never set in the game) gives a level the editor's two tools.
TEST_F(LevelFiles, DeveloperFlagBuildsTheEditorTools) {
    home.Write("work/Levels/A.lvl", "<L/>");
    // The flag is read during the load, so it is cleared straight afterwards. The second load then
    // takes the normal path and also shows that the first load's editor tools are gone.
    DeveloperControls = 1;
    LoadLevel("A.lvl");
    DeveloperControls = 0;
    EXPECT_NE(FindTool(TOOL_DEVELOPER_INPUT), nullptr);
    EXPECT_NE(FindTool(TOOL_SELECT), nullptr);
    LoadLevel("A.lvl");
    EXPECT_EQ(FindTool(TOOL_DEVELOPER_INPUT), nullptr);
    EXPECT_EQ(FindTool(TOOL_SELECT), nullptr);
    EXPECT_NE(FindTool(TOOL_GUI), nullptr);
}

TEST_F(LevelFiles, SceneNodeWithoutTitleTriesTheFolderAlone) {
    home.Write("work/Levels/T.lvl", "<L><Scene/></L>");
    LoadLevel("T.lvl");
    // The path is the bare folder; the last full stop ends the sentence, as it does in the box for
    // Missing.scn.
    EXPECT_EQ(Boxes(), (std::vector<SBox>{{"Can't load scene file Scenes\\.", "ERROR"}}));
    EXPECT_EQ(CurrentSceneName, "");
}

TEST_F(LevelFiles, ShippedStartLevelLoadsWithoutABox) {
    // Copies the data from the source tree into the temporary home, so the load works on copies of
    // the real level and scene files.
    std::filesystem::copy(VORTIZEN_SOURCE_DIR "/assets/data/Levels", home.Path("work/Levels"));
    std::filesystem::copy(VORTIZEN_SOURCE_DIR "/assets/data/Scenes", home.Path("work/Scenes"));
    LoadLevel("Vortizen.lvl");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_GE(LevelTips.size(), 3u);
    EXPECT_EQ(CurrentSceneName, "Vortizen.scn");
    EXPECT_FALSE(SceneFileTitles.empty());
}

// Matrices here start as identity and keep the translation in the fourth row, the row-vector
// layout.
Matrix Translation(float x, float y, float z) {
    Matrix m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// Negating the angle flips just the two sine terms. Mirroring z does the same to this matrix,
// which is why the table expects -0.4 for 0.4.
Matrix RotationY(float angle) {
    Matrix m;
    m.m[0][0] = std::cos(angle);
    m.m[0][2] = -std::sin(angle);
    m.m[2][0] = std::sin(angle);
    m.m[2][2] = std::cos(angle);
    return m;
}

Matrix Scaled(float s) {
    Matrix m;
    for (int i = 0; i < 3; ++i) m.m[i][i] = s;
    return m;
}

void ExpectNear(const Matrix& a, const Matrix& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << r << "," << c;
}

// Two effects are checked: z is mirrored, and a first row whose length is clearly not 1 becomes
// the scale. Length 2 replaces the incoming 7 and leaves unit axes, while 1.005 is near enough to
// 1 that both matrix and scale stay as they were.
TEST(SceneMatrix, ConversionTable) {
    struct Case {
        const char* name;
        Matrix in;
        float scaleIn;
        Matrix out;
        float scaleOut;
    };
    const Case cases[] = {
        {"identity", Matrix{}, 3, Matrix{}, 3},
        {"translation", Translation(1, 2, 3), 1, Translation(1, 2, -3), 1},
        {"rotation about y", RotationY(0.4f), 1, RotationY(-0.4f), 1},
        {"first row of length 2", Scaled(2), 7, Matrix{}, 2},
        {"length 1.005 kept", Scaled(1.005f), 7, Scaled(1.005f), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix m = c.in;
        float scale = c.scaleIn;
        PrepareSceneMatrix(&m, &scale);
        ExpectNear(m, c.out);
        EXPECT_FLOAT_EQ(scale, c.scaleOut);
    }
}

// With a first row of length 0 there is nothing to divide by. The scale becomes 0 and the other
// axes keep their values, where a division would have spread NaN or infinity.
TEST(SceneMatrix, ZeroFirstRowKeepsItsAxes) {
    Matrix m;
    m.m[0][0] = 0;
    float scale = 1;
    PrepareSceneMatrix(&m, &scale);
    EXPECT_FLOAT_EQ(scale, 0);
    EXPECT_FALSE(std::isnan(m.m[1][1]));
    EXPECT_FLOAT_EQ(m.m[1][1], 1);
}

TEST(LevelWorker, RoutineRunsOnItsOwnThreadWhileTheCallerWaitsInSteps) {
    std::thread::id ran;
    // The result counts the 20 ms waits that ran out before the routine ended. Capturing locals by
    // reference works because the call returns only after the routine has finished.
    int timeouts = RunWorkerAndWait(
        [&] {
            ran = std::this_thread::get_id();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        },
        20);
    EXPECT_NE(ran, std::this_thread::get_id());
    // 400 ms cannot end within three 20 ms waits, even when a loaded machine oversleeps them.
    EXPECT_GE(timeouts, 3);

    bool done = false;
    RunWorkerAndWait([&] { done = true; }, 20);
    EXPECT_TRUE(done);  // the routine's writes are seen after the wait
}

// The save routine returns 0 for success and something else for a refused name. It also writes a
// file with its Instances root when no scene has been loaded.
TEST_F(LevelFiles, SceneWriterRefusesNamesOutsideItsFolder) {
    std::filesystem::create_directories(home.Path("work/Scenes"));
    EXPECT_EQ(SceneSaveThread("Saved.scn"), 0);
    CXMLDocument document;
    ASSERT_EQ(document.Load("Scenes\\Saved.scn"), XML_OK);
    EXPECT_STREQ(CXMLDocument::GetRootElement(document.GetDocument()).GetName(), "Instances");

    EXPECT_NE(SceneSaveThread("../Escaped.scn"), 0);
    // Going up one folder from Scenes would land in work, so that is where an escaped file would
    // appear.
    EXPECT_FALSE(std::filesystem::exists(home.Path("work/Escaped.scn")));
    EXPECT_NE(SceneSaveThread(""), 0);
}

TEST_F(LevelFiles, SaveSceneWritesTheCurrentSceneAndRestartsTheClock) {
    home.Write("work/Scenes/Room.scn", "<S><Camera Matrix=\"1,0,0,0, 0,1,0,0, 0,0,1,0, 4,5,6,1\"/></S>");
    // LoadScene is called without LoadLevel here, so the test makes the camera that the scene's
    // Camera element is to place.
    new CCamera(Matrix{}, 1, 1, Vector4{0, 0, 1, 1});
    LoadScene("Room.scn");
    SaveScene();
    EXPECT_FALSE(FindTimer(0)->IsStopped());
    CXMLDocument document;
    ASSERT_EQ(document.Load("Scenes\\Room.scn"), XML_OK);
    XMLNode root = CXMLDocument::GetRootElement(document.GetDocument());
    // The file was written with the root S, so finding Instances proves that it was saved anew and
    // not just left in place.
    EXPECT_STREQ(root.GetName(), "Instances");
    EXPECT_FALSE(CXMLDocument::FindChild("Camera", root).IsNone());
    EXPECT_TRUE(Boxes().empty());
}

// A round trip through two scenes: load, save, load, save. It covers both ways of giving a scale,
// three factors beside a unit matrix in A and a scaled matrix in B, and a turned camera whose
// mirroring must be undone on saving.
TEST_F(LevelFiles, SavedScenesLoadBackUnchangedEachWithItsOwnObjects) {
    home.Write("work/Levels/Two.lvl", "<L><Scene FileTitle=\"A.scn\"/><Scene FileTitle=\"B.scn\"/></L>");
    home.Write("work/Scenes/A.scn",
               "<Instances>"
               "<Camera Matrix=\"0,0,-1,0, 0,1,0,0, 1,0,0,0, 4,5,6,1\"/>"
               "<Lighting AmbientColor=\"0.25,0.5,0.75,1\" DiffuseColor=\"1,1,1,1\" EnableFog=\"0\" "
               "LightDirection=\"0,0,1\" FogStart=\"200\" FarClipPlane=\"300\" FogColor=\"0,0,0\"/>"
               "<ModelInstance FileTitle=\"Rock.obj\" ScalingFactor=\"2,3,4\" "
               "Matrix=\"1,0,0,0, 0,1,0,0, 0,0,1,0, 7,8,9,1\"/>"
               "<Light Range=\"4\" Color=\"1,0.5,0,1\" Matrix=\"1,0,0,0, 0,1,0,0, 0,0,1,0, 1,1,1,1\"/>"
               "</Instances>");
    home.Write("work/Scenes/B.scn",
               "<Instances>"
               "<AmbientSound FileTitle=\"Hum.wav\" Volume=\"0.5\" MotionOffset=\"0.25\" "
               "Matrix=\"1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,-20,1\"/>"
               "<ModelInstance FileTitle=\"Tree.obj\" Matrix=\"3,0,0,0, 0,3,0,0, 0,0,3,0, 1,2,3,1\"/>"
               "<ShadowMap ShadowMapFrustumRadius=\"40\" SceneDisablesShadows=\"1\"/>"
               "</Instances>");
    LoadLevel("Two.lvl");
    ASSERT_NE(CModelInstance::s_First, nullptr);
    // The first instance is the rock, with factors 2,3,4, so its y axis must have length 3.
    EXPECT_FLOAT_EQ(CModelInstance::s_First->m_DrawMatrix.m[1][1], 3);  // the three numbers read
    SaveScene();
    const std::string a1 = home.Read("work/Scenes/A.scn"), b1 = home.Read("work/Scenes/B.scn");
    // A plain substring search. "<Light " is looked for with its trailing space, since "<Light"
    // alone would also match "<Lighting".
    auto has = [](const std::string& file, const char* element) {
        return file.find(element) != std::string::npos;
    };
    // Each scene keeps its own objects and the settings elements it carried.
    for (const char* e : {"<Camera", "<Lighting", "Rock.obj", "<Light "}) EXPECT_TRUE(has(a1, e)) << e;
    for (const char* e : {"<AmbientSound", "Tree.obj", "<ShadowMap"}) EXPECT_FALSE(has(a1, e)) << e;
    for (const char* e : {"<AmbientSound", "Tree.obj", "<ShadowMap"}) EXPECT_TRUE(has(b1, e)) << e;
    for (const char* e : {"<Camera", "<Lighting", "Rock.obj", "<Light "}) EXPECT_FALSE(has(b1, e)) << e;

    // Loaded again and saved again: the same files, the same objects.
    const Matrix camera = CCamera::s_FirstCamera->m_World;
    LoadLevel("Two.lvl");
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(CCamera::s_FirstCamera->m_World.m[i / 4][i % 4], camera.m[i / 4][i % 4], 1e-6f) << i;
    // The rock's z factor, 4, has now passed through the saved file, so the writer must keep the
    // three factors apart.
    EXPECT_FLOAT_EQ(CModelInstance::s_First->m_DrawMatrix.m[2][2], 4);
    SaveScene();
    // Compared with the first save and not with the text written by hand, whose formatting need
    // not match the writer's.
    EXPECT_EQ(home.Read("work/Scenes/A.scn"), a1);
    EXPECT_EQ(home.Read("work/Scenes/B.scn"), b1);
}

}  // namespace
