// The music manager on a stepped clock: tracks from the level file's node, the
// targets and fades that start and stop the real tracks of the data set, the
// rotation of the gameplay tracks with their announcements, the volume rules and
// the window's mute hooks.
#include "game/frontend/MusicManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/Ramp.h"
#include "engine/core/Registry.h"
#include "engine/core/Text.h"
#include "engine/core/XMLDocument.h"
#include "engine/scene/Level.h"
#include "engine/scene/Mp3.h"
#include "game/frontend/GUINotification.h"
#include "game/play/GameSettings.h"
#include "platform/Media.h"
#include "platform/Random.h"
#include "support/FrontEndWorld.h"

namespace {

namespace fs = std::filesystem;

// The settings file in a fresh folder while the working folder stays the data folder.
class TempSettings {
public:
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's settings. An old id can come round again, so anything left under that name is
    // removed first; removing a folder that does not exist is no error.
    TempSettings() : m_root(fs::temp_directory_path() / ("vortizen-music-" + std::to_string(::getpid()))) {
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        // The old value is copied into a string because setenv may invalidate the pointer getenv
        // returned. m_had tells a variable that was set to nothing from one that was not set,
        // which the destructor puts back differently.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_old = old, m_had = true;
        setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
    }
    ~TempSettings() {
        if (m_had)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(m_root);
    }

private:
    fs::path m_root;
    std::string m_old;
    bool m_had = false;
};

// The front end's world with a notification window, so announcements can be read. Tests build a
// manager from XML or a level header, request targets, step the clock with Frame, then compare the
// ramp, the CMp3 and the media layer's own answer.
class MusicManagerTest : public FrontEndWorld {
protected:
    void SetUp() override {
        FrontEndWorld::SetUp();
        CGUINotification::Create();
        // The volumes are globals that outlive a test, so each test starts from 0.15 whatever the
        // one before left in them.
        MusicManagerVolume = MusicManagerStoredVolume = 0.15f;
        RestoreMusicVolume();
        // The rotation test reseeds the generator; TearDown puts this state back so later tests in
        // the process draw as if it had not run.
        randState = GetRandState();
    }
    void TearDown() override {
        SetRandState(randState);
        FrontEndWorld::TearDown();
        MediaCloseAll();
    }
    // The manager built from a "MusicManager" node with these entries.
    void Build(const std::string& entries) {
        // A failed ASSERT here leaves only this helper, not the test that called it. The document
        // is a fixture member, so its root can be handed to CreateMusicManager again after Build
        // returns.
        const std::string xml = "<MusicManager>" + entries + "</MusicManager>";
        ASSERT_EQ(document.LoadBuffer(xml.data(), xml.size(), "test"), XML_OK);
        CreateMusicManager(CXMLDocument::GetRootElement(document.GetDocument()));
        ASSERT_NE(MusicManager, nullptr);
    }
    // A track is two children of the manager under one id, told apart by type: this ramp target
    // and the CMp3 that Track finds. Null when no track has the id.
    static CRampTarget* Ramp(uint32_t id) {
        return static_cast<CRampTarget*>(CGameObject::FindChild(MusicManager, id, RAMP_TARGET));
    }
    static CMp3* Track(uint32_t id) { return static_cast<CMp3*>(CGameObject::FindChild(MusicManager, id, MP3)); }
    // What the media layer says of the track's file.
    static std::string Mode(uint32_t id) {
        // The track must exist. "no file" and "closed" are this helper's own words for a path that
        // is not found and a command that fails; other answers, such as "stopped", come from the
        // media layer.
        std::string path;
        if (!MediaShortPath(("SoundsAndMusic\\" + Track(id)->m_FileName).c_str(), &path)) return "no file";
        char answer[32] = "";
        if (MediaSendString(("status " + path + " mode").c_str(), answer, sizeof answer) != 0) return "closed";
        return answer;
    }
    static std::string NotificationText() {
        auto* t = static_cast<CText*>(CGameObject::FindChild(Notification, 0, TEXT));
        // An idle pop-up reads as empty even if its text object still holds the last message.
        return t && Notification->m_Active ? t->m_String : "";
    }
    // The gameplay ids whose target is 1.
    static std::set<uint32_t> Rising() {
        // Gameplay ids run without gaps from MUSIC_FIRST_GAMEPLAY, so three tracks are 6, 7 and 8.
        // A track that is still fading out has target 0 and is not counted.
        std::set<uint32_t> ids;
        for (uint32_t i = 0; i < MusicManager->GameplayTrackCount(); ++i)
            if (Ramp(MUSIC_FIRST_GAMEPLAY + i)->GetTarget() == 1) ids.insert(MUSIC_FIRST_GAMEPLAY + i);
        return ids;
    }

    CXMLDocument document;
    uint32_t randState = 0;
};

TEST_F(MusicManagerTest, EveryTrackTypeGetsItsIdAndBothChildren) {
    // The types are written in mixed case on purpose: matching must ignore case. "Boss" is no
    // known type, and the last entry has none at all.
    Build(R"(<Track Type="menu" FileTitle="MenuTheme.mp3"/>
             <Track Type="Credits" FileTitle="Credits.mp3"/>
             <Track Type="INTRO" FileTitle="Intro.mp3"/>
             <Track Type="StoryIntro" FileTitle="StoryIntro.mp3"/>
             <Track Type="storyoutro" FileTitle="StoryOutro.mp3"/>
             <Track Type="Gameplay" FileTitle="A.mp3"/>
             <Track Type="Boss" FileTitle="B.mp3"/>
             <Track Type="gameplay" FileTitle="C.mp3"/>
             <Track FileTitle="D.mp3"/>)");
    struct SCase {
        uint32_t id;
        const char* file;
    };
    // The Boss entry uses up no gameplay number, so A.mp3 is 6 and C.mp3, two entries later, is 7.
    // B.mp3 still gets both children, under MUSIC_NONE.
    const SCase cases[] = {{MUSIC_MENU, "MenuTheme.mp3"},        {MUSIC_CREDITS, "Credits.mp3"},
                           {MUSIC_INTRO, "Intro.mp3"},           {MUSIC_STORY_INTRO, "StoryIntro.mp3"},
                           {MUSIC_STORY_OUTRO, "StoryOutro.mp3"}, {6, "A.mp3"},
                           {7, "C.mp3"},                         {MUSIC_NONE, "B.mp3"}};
    for (const SCase& c : cases) {
        ASSERT_NE(Ramp(c.id), nullptr) << c.file;
        ASSERT_NE(Track(c.id), nullptr) << c.file;
        EXPECT_EQ(Track(c.id)->m_FileName, c.file);
        EXPECT_EQ(Ramp(c.id)->GetValue(), 0);
        EXPECT_EQ(Ramp(c.id)->GetTarget(), 0);
        EXPECT_EQ(Ramp(c.id)->m_Rate, 1);
    }
    EXPECT_EQ(MusicManager->GameplayTrackCount(), 2u);
    EXPECT_EQ(MusicManager->UnplayedTracks(), (std::vector<uint16_t>{6, 7}));
    // A second node makes no second manager; an id without a track is ignored.
    CMusicManager* first = MusicManager;
    CreateMusicManager(CXMLDocument::GetRootElement(document.GetDocument()));
    EXPECT_EQ(MusicManager, first);
    // Ids 6 and 7 are taken, so 8 is the first without a track; the request must not create a ramp
    // for it.
    CMusicManager::SetTrackTarget(8, 1, 2);
    EXPECT_EQ(Ramp(8), nullptr);
}

TEST_F(MusicManagerTest, TheStartLevelHeaderOpensEveryTrackOfTheDataSet) {
    ReadLevelHeader("Vortizen.lvl");
    ASSERT_NE(MusicManager, nullptr);
    EXPECT_EQ(MusicManager->GameplayTrackCount(), 3u);
    for (uint32_t id = MUSIC_MENU; id < MUSIC_FIRST_GAMEPLAY + 3; ++id) {
        ASSERT_NE(Track(id), nullptr) << id;
        // "stopped" means the file was found and opened but is not playing, which a missing or
        // unopened file would not answer.
        EXPECT_EQ(Mode(id), "stopped") << Track(id)->m_FileName;
    }
    for (const SLogEntry& e : GetLogEntries()) EXPECT_NE(e.category, LOG_ERROR) << e.text;
}

TEST_F(MusicManagerTest, WithoutANodeThereAreNoTracksAndRequestsDoNothing) {
    CreateMusicManager(XMLNode());
    ASSERT_NE(MusicManager, nullptr);
    CMusicManager::SetTrackTarget(MUSIC_MENU, 1, 1);
    CMusicManager::NextGameplayTrack();
    Frame();
    EXPECT_EQ(MusicManager->m_FirstChild, nullptr);
    EXPECT_EQ(NotificationText(), "");
}

TEST_F(MusicManagerTest, ATargetStartsTheTrackItsRampFadesAndSilenceStopsIt) {
    Build(R"(<Track Type="Menu" FileTitle="MenuTheme.mp3"/><Track Type="Intro" FileTitle="Intro.mp3"/>)");
    Frame();
    EXPECT_EQ(Mode(MUSIC_MENU), "stopped");

    // The manager moves before its ramps, so the volume follows a frame later.
    CMusicManager::SetTrackTarget(MUSIC_MENU, 1, 2);
    // Rate 2 for 0.25 s brings the ramp from 0 to 0.5.
    Frame(0.25);  // the track starts from the beginning; the ramp moves half way
    EXPECT_EQ(Track(MUSIC_MENU)->m_Playing, 1);
    EXPECT_EQ(Mode(MUSIC_MENU), "playing");
    EXPECT_NEAR(Ramp(MUSIC_MENU)->GetValue(), 0.5f, 1e-4);
    // A frame of no length leaves the ramp alone but lets the manager pass its value on: 0.15 *
    // 0.5 = 0.075.
    Frame(0);
    EXPECT_NEAR(Track(MUSIC_MENU)->m_Volume, 0.15f * 0.5f, 1e-4);
    EXPECT_EQ(Mode(MUSIC_INTRO), "stopped");
    // Another 0.5 s at rate 2 would reach 1.5; the ramp stops at its target of 1, so the volume is
    // the full 0.15.
    Frame(0.5);
    Frame(0);
    EXPECT_NEAR(Track(MUSIC_MENU)->m_Volume, 0.15f, 1e-4);

    // Fading out: still playing until silent; a target of 1 again keeps it going.
    CMusicManager::SetTrackTarget(MUSIC_MENU, 0, 1);
    Frame(0.5);
    EXPECT_EQ(Mode(MUSIC_MENU), "playing");
    CMusicManager::SetTrackTarget(MUSIC_MENU, 1, 0);  // rate 0 keeps the rate
    EXPECT_EQ(Ramp(MUSIC_MENU)->m_Rate, 1);
    // The ramp was at 0.5 on its way down and now climbs 0.1 a frame. The track must not stop or
    // restart on the way.
    for (int i = 0; i < 5; ++i) {
        Frame(0.1);
        EXPECT_EQ(Track(MUSIC_MENU)->m_Playing, 1) << i;
    }
    CMusicManager::SetTrackTarget(MUSIC_MENU, 0, 4);
    Frame(0.1);
    EXPECT_EQ(Mode(MUSIC_MENU), "playing");
    // At rate 4 the first 0.1 s took the ramp from 1 to 0.6; these 0.2 s would take it to -0.2, so
    // it ends at exactly 0.
    Frame(0.2);
    EXPECT_EQ(Ramp(MUSIC_MENU)->GetValue(), 0);
    // A value of 0 alone must not stop a track, since one that is just starting has it too; the
    // target must be 0 as well.
    Frame(0);  // silent and staying so: stopped
    EXPECT_EQ(Track(MUSIC_MENU)->m_Playing, 0);
    EXPECT_EQ(Mode(MUSIC_MENU), "stopped");
    for (const SLogEntry& e : GetLogEntries()) EXPECT_NE(e.category, LOG_ERROR) << e.text;
}

TEST_F(MusicManagerTest, GameplayTracksRotateThroughEveryOneBeforeARepeat) {
    // The announced title ends at the first dot, so "Theme.Final.mp3" gives "Theme", while the
    // space in "Third Song" stays.
    Build(R"(<Track Type="Gameplay" FileTitle="Theme.Final.mp3"/>
             <Track Type="Gameplay" FileTitle="Second.mp3"/>
             <Track Type="Gameplay" FileTitle="Third Song.mp3"/>)");
    SetRandState(1);
    std::set<uint32_t> played;
    std::set<std::string> announced;
    for (int round = 0; round < 3; ++round) {
        CMusicManager::NextGameplayTrack();
        std::set<uint32_t> rising = Rising();
        // Exactly one target is 1, so each request also sends the track before it down to 0.
        ASSERT_EQ(rising.size(), 1u) << round;
        EXPECT_TRUE(played.insert(*rising.begin()).second) << "played twice before the others: " << *rising.begin();
        EXPECT_EQ(Ramp(*rising.begin())->m_Rate, 0.5f);
        announced.insert(NotificationText());
        RunFor(5);  // the pop-up goes idle again
    }
    // Compared as sets, because the order depends on the draws.
    EXPECT_EQ(announced, (std::set<std::string>{"Music Track: Theme", "Music Track: Second", "Music Track: Third Song"}));
    // Refilled after the last one: the next draw may pick any of them, the one
    // just played too.
    EXPECT_EQ(MusicManager->UnplayedTracks(), (std::vector<uint16_t>{6, 7, 8}));
    const uint32_t last = *Rising().begin();
    uint32_t state = 0;
    // Looks for a seed whose first draw picks the track just played: if that is 7, Rand() % 3 must
    // be 1. This counts on the manager making one such draw over the refilled list.
    for (;; ++state) {
        SetRandState(state);
        if (uint32_t(Rand() % 3) + MUSIC_FIRST_GAMEPLAY == last) break;
    }
    // The trial draw moved the generator on, so the seed is set again for the manager to draw the
    // same number.
    SetRandState(state);
    CMusicManager::NextGameplayTrack();
    // When the old and the new track are the same, its target must end at 1, not be lowered as the
    // previous track's.
    EXPECT_EQ(Rising(), std::set<uint32_t>{last});
    for (uint32_t id = 6; id <= 8; ++id)
        if (id != last) {
            EXPECT_EQ(Ramp(id)->GetTarget(), 0) << id;
        }
}

TEST_F(MusicManagerTest, AHeldAnnouncementLetsAServerNoticeShowFirst) {
    Build(R"(<Track Type="Gameplay" FileTitle="Neon Cascade.mp3"/>)");
    CMusicManager::NextGameplayTrack(true);
    EXPECT_EQ(NotificationText(), "");
    // Only the text is held back; the music starts to rise at once.
    EXPECT_EQ(Ramp(6)->GetTarget(), 1);
    Frame(0.5);
    CGUINotification::Show("Personal Best!");  // the server's answer to the score
    EXPECT_EQ(NotificationText(), "Personal Best!");
    RunFor(4.5);
    EXPECT_EQ(NotificationText(), "");
    RunFor(CMusicManager::ANNOUNCEMENT_HOLD + 0.1);
    EXPECT_EQ(NotificationText(), "Music Track: Neon Cascade");
    EXPECT_EQ(MusicManager->HeldAnnouncement(), "");
}

TEST_F(MusicManagerTest, StoredVolumeIsClampedToFifteenHundredths) {
    TempSettings settings;
    // The file holds whole hundredths: 7 reads as 0.07, 40 is cut to 0.15 and -5 raised to 0.
    const struct {
        int stored;
        float volume;
    } cases[] = {{40, 0.15f}, {15, 0.15f}, {7, 0.07f}, {0, 0.0f}, {-5, 0.0f}};
    for (const auto& c : cases) {
        WriteProfileInt(c.stored, GLOBAL_SETTINGS, "MusicManagerVolume");
        CMusicManager::ReadVolume();
        EXPECT_FLOAT_EQ(MusicManagerVolume, c.volume) << c.stored;
        EXPECT_FLOAT_EQ(MusicManagerStoredVolume, c.volume) << c.stored;
    }
}

TEST_F(MusicManagerTest, MinimisingMutesOnceAndTheVolumeComesBackAndIsSaved) {
    TempSettings settings;
    Build(R"(<Track Type="Menu" FileTitle="MenuTheme.mp3"/>)");
    EngineHooks[HOOK_DEACTIVATE] = MuteMusic;  // as engine start-up fills them
    EngineHooks[HOOK_ACTIVATE] = RestoreMusicVolume;
    MusicManagerVolume = MusicManagerStoredVolume = 0.1f;
    // Rate 100 fills the ramp within the first frame; the second frame passes the volume on to the
    // track.
    CMusicManager::SetTrackTarget(MUSIC_MENU, 1, 100);
    Frame();
    Frame();
    EXPECT_NEAR(Track(MUSIC_MENU)->m_Volume, 0.1f, 1e-4);

    // Minimising sends a deactivation and the minimise: two mutes.
    WindowProc(window, WM_ACTIVATE, WA_INACTIVE, 0);
    // The second mute finds the volume already at 0 and must not store that over the 0.1 to come
    // back to.
    WindowProc(window, WM_SIZE, SIZE_MINIMIZED, 0);
    Frame();
    EXPECT_EQ(Track(MUSIC_MENU)->m_Volume, 0);
    EXPECT_FLOAT_EQ(MusicManagerStoredVolume, 0.1f);
    // Saving while muted writes the stored volume, 0.1 as 10, so closing a minimised game does not
    // lose the setting. The default of -1 would show that nothing was written.
    SaveGameSettings();
    EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "MusicManagerVolume", -1), 10);

    WindowProc(window, WM_ACTIVATE, WA_ACTIVE, 0);
    Frame();
    EXPECT_NEAR(Track(MUSIC_MENU)->m_Volume, 0.1f, 1e-4);
    EXPECT_FLOAT_EQ(MusicManagerVolume, 0.1f);
}

}  // namespace
