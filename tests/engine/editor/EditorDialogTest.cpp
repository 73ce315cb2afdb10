// The editor's dialog panels through the GUI as the mouse and keys drive it: the
// notifications with their ids and codes (init, trackbar codes, commands of check
// boxes, radio groups and edits, the timer, close and destroy), one instance per
// handle, the refusal in full screen, and both templates' controls.
#include "engine/editor/EditorDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/InputTypes.h"
#include "engine/core/Log.h"
#include "engine/core/UserControls.h"
#include "engine/editor/DialogControls.h"
#include "engine/editor/EditorDialogs.h"
#include "engine/gui/GUIEditControl.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/ToolGUI.h"
#include "support/AssetWorld.h"
#include "support/MouseEvents.h"

namespace {

// Each entry gives kind, id, text, position and size in dialog units. The ids are what the tests
// look for in the log. Radio buttons 12 to 14 act as one group, and the edges stay inside the 120
// by 90 template: 76 + 30 = 106 across, 76 + 9 = 85 down.
const SDialogControl kControls[] = {
    {DIALOG_LABEL, 0, "Level", 4, 4, 40, 9},     {DIALOG_TRACKBAR, 10, nullptr, 4, 16, 100, 10},
    {DIALOG_CHECK_BOX, 11, "On", 4, 30, 60, 10}, {DIALOG_RADIO, 12, "A", 4, 44, 30, 10},
    {DIALOG_RADIO, 13, "B", 40, 44, 30, 10},     {DIALOG_RADIO, 14, "C", 76, 44, 30, 10},
    {DIALOG_EDIT, 15, "", 4, 58, 100, 14},       {DIALOG_TEXT, 16, "Shown", 4, 76, 60, 9},
};
const SDialogTemplate kTemplate = {200, "Test Dialog", 120, 90, kControls};

// Both handlers append here in the order they are called. Tests clear it just before the step they
// look at, so that earlier messages such as init do not count.
std::vector<std::string> g_heard;
// The slot given to Open. It holds the panel while one is open and null otherwise, and a filled
// slot is what makes a second request fail.
CEditorDialog* g_handle = nullptr;

// Writes each notification as "name id code", so a page on trackbar 10 reads "hscroll 10 3". It
// answers 1 even to the close, which leaves the destruction to the handler; that is why it calls
// Destroy itself, and why "destroy" follows "close" in the log.
int Recorder(CEditorDialog* dialog, const SDialogNotification& n) {
    // Indexed by the message value, so the names must keep the order of the message constants, and
    // a new message needs an entry here and in Bystander or the lookup runs past the end.
    static const char* const names[] = {"init", "command", "hscroll", "timer", "close", "destroy"};
    g_heard.push_back(std::string(names[n.message]) + " " + std::to_string(n.id) + " " +
                      std::to_string(n.code));
    if (n.message == DIALOG_CLOSE) dialog->Destroy();
    return 1;
}

class DialogPanels : public AssetWorld {
protected:
    void SetUp() override {
        AssetWorld::SetUp();
        CreateGUIRoot();
        // KeyMap is global: the old binding is saved and put back in TearDown, while the tests'
        // clicks need the left button as primary select.
        savedPrimary = KeyMap[KEY_PRIMARY_SELECT_KM];
        KeyMap[KEY_PRIMARY_SELECT_KM] = INPUT_CODE_MOUSE_LEFT;
        new CToolGUI();
        g_heard.clear();
        g_handle = nullptr;
        Windowed = 1;
    }
    void TearDown() override {
        KeyMap[KEY_PRIMARY_SELECT_KM] = savedPrimary;
        // The full screen test changes Windowed and Device. Both are reset here, because a panel
        // opened with Windowed at 0 would be refused.
        Windowed = 1;
        Device = nullptr;
        AssetWorld::TearDown();
    }
    // Opens the test panel and moves it to (100, 100) with its size unchanged, so that clicks land
    // at known places. The result is null when Open refuses, which is why the move is conditional.
    CEditorDialog* OpenTest() {
        CEditorDialog* d = CEditorDialog::Open(kTemplate, Recorder, &g_handle);
        if (d) d->SetRect(FRECT{100, 100, 100 + d->rect.Width(), 100 + d->rect.Height()});
        Frame();
        return d;
    }
    // One frame: the hover at the point, the frame moves.
    void Frame() {
        // A frame is 10 ms; the timer test counts on it.
        Advance(0.01);
        FrameMoveAllObjects();
    }
    POINT Centre(const CGUIBase* o) const {
        // Rounded down to whole pixels, as the mouse position is in integers.
        return POINT{int((o->rect.left + o->rect.right) / 2), int((o->rect.top + o->rect.bottom) / 2)};
    }
    // The hover is set before the press because the button event carries no position from here.
    // Press and release each get their own frame, so the GUI sees them as two steps.
    void Click(POINT at) {
        UpdateMouseOverAt(at);
        DispatchInput(LeftButton(INPUT_KIND_DOWN));
        Frame();
        DispatchInput(LeftButton(INPUT_KIND_UP));
        Frame();
    }
    // Sends character events only, without key-up events; "\r" stands for Enter. The cast keeps
    // bytes above 127 from turning negative where char is signed.
    void Type(const char* text) {
        for (const char* c = text; *c; ++c) {
            SInputEvent e;
            e.code = INPUT_CODE_CHARACTER;
            e.kind = INPUT_KIND_DOWN;
            e.character = uint8_t(*c);
            DispatchInput(e);
        }
    }
    int32_t savedPrimary = 0;
};

TEST_F(DialogPanels, OpensOnceAndClosesThroughItsHandler) {
    CEditorDialog* d = OpenTest();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(g_handle, d);
    EXPECT_EQ(d->m_Parent, GUIRoot);
    EXPECT_EQ(d->layer, 2);
    // One init, with id and code 0, and nothing else by the end of the first frame.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"init 0 0"}));
    // One instance: a second request while it is open makes nothing.
    EXPECT_EQ(CEditorDialog::Open(kTemplate, Recorder, &g_handle), nullptr);
    // The refused request adds nothing to the list of open panels and leaves the handle on the
    // first one.
    EXPECT_EQ(CEditorDialog::OpenDialogs().size(), 1u);
    // Every control of the template exists under its id, the panel's size is the
    // template's in dialog units with the caption and frame.
    for (uint16_t id : {10, 11, 12, 13, 14, 15}) EXPECT_NE(d->Item(id), nullptr) << id;
    EXPECT_EQ(d->Item(99), nullptr);
    EXPECT_EQ(d->GetItemText(16), "Shown");
    EXPECT_FLOAT_EQ(d->rect.Width(), 120 * DIALOG_UNIT_X + 6);
    // The caption's close button: close, then destroy; the handle is free again.
    CGUIBase* closeButton = nullptr;
    // The close button is not in the template, so it is looked for among the panel's children. The
    // class test comes before the cast because other kinds of object may be children too.
    for (CGameObject* c = d->m_FirstChild; c; c = c->m_NextSibling)
        if (c->m_Id == DIALOG_CLOSE_BUTTON && (c->GetClassFlags() & CLASS_BUTTON))
            closeButton = static_cast<CGUIBase*>(c);
    ASSERT_NE(closeButton, nullptr);
    Click(Centre(closeButton));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"init 0 0", "close 0 0", "destroy 0 0"}));
    // The handle is free before the pump; the list of open panels is checked after it, and then
    // the same slot can open a panel again.
    EXPECT_EQ(g_handle, nullptr);
    Pump();
    EXPECT_TRUE(CEditorDialog::OpenDialogs().empty());
    EXPECT_NE(OpenTest(), nullptr);
}

// A handler that leaves the close to the panel (answers 0) gets it destroyed, with
// its timers; one that takes the close keeps the panel open.
bool g_takesClose = false;
// Records the name alone, without id and code, and answers 0 to everything but a close it was told
// to take.
int Bystander(CEditorDialog*, const SDialogNotification& n) {
    static const char* const names[] = {"init", "command", "hscroll", "timer", "close", "destroy"};
    g_heard.push_back(names[n.message]);
    return n.message == DIALOG_CLOSE && g_takesClose ? 1 : 0;
}

TEST_F(DialogPanels, ACloseTheHandlerLeavesDestroysThePanel) {
    // Both rounds share g_handle. The first ends with it null, without which the second Open would
    // be refused.
    for (bool takes : {false, true}) {
        SCOPED_TRACE(takes ? "taken" : "left");
        g_takesClose = takes;
        CEditorDialog* d = CEditorDialog::Open(kTemplate, Bystander, &g_handle);
        ASSERT_NE(d, nullptr);
        // No frame runs in this test, so the timer never fires; only whether it survives the close
        // is of interest.
        d->SetTimer(7, 100);
        g_heard.clear();
        d->Close();
        const std::vector<std::string> heard =
            takes ? std::vector<std::string>{"close"} : std::vector<std::string>{"close", "destroy"};
        EXPECT_EQ(g_heard, heard);
        EXPECT_EQ(g_handle, takes ? d : nullptr);
        // Pump has to stay below this line: when the close was left to the panel, d has already
        // been destroyed by Close and is still read here.
        EXPECT_EQ(d->HasTimer(7), takes);
        // A taken close leaves the panel open, so the test destroys it to let both rounds end with
        // an empty list.
        if (takes) d->Destroy();
        Pump();
        EXPECT_TRUE(CEditorDialog::OpenDialogs().empty());
    }
}

TEST_F(DialogPanels, FullScreenRefusesWithTheLogLine) {
    Windowed = 0;
    EXPECT_EQ(CEditorDialog::Open(kTemplate, Recorder, &g_handle), nullptr);
    EXPECT_TRUE(GetLogEntries().empty());  // no device yet: silent
    // The world's device is put in the global only now, which shows that the refusal itself does
    // not depend on it, just the log line.
    Device = device;
    EXPECT_EQ(CEditorDialog::Open(kTemplate, Recorder, &g_handle), nullptr);
    EXPECT_TRUE(Logged(DIALOG_SUPPRESSED, LOG_ERROR));
    EXPECT_EQ(g_handle, nullptr);
    // A refused panel never reaches its handler, not even with init.
    EXPECT_TRUE(g_heard.empty());
}

TEST_F(DialogPanels, TrackbarReportsPagesDragsAndTheRelease) {
    CEditorDialog* d = OpenTest();
    // The cast relies on id 10 being the trackbar in kControls.
    auto* bar = static_cast<CDialogTrackbar*>(d->Item(10));
    // The range comes first, since positions are clamped to it.
    d->SetTrackbarRange(10, 0, 50);
    d->SetTrackbarPos(10, 20);
    EXPECT_EQ(d->GetTrackbarPos(10), 20);
    d->SetTrackbarPos(10, 90);
    EXPECT_EQ(d->GetTrackbarPos(10), 50);  // clamped to the range
    d->SetTrackbarPos(10, 20);
    Frame();
    g_heard.clear();
    // A click on the channel right of the thumb: a page (a fifth of the range) on.
    Click(POINT{int(bar->rect.right) - 2, Centre(bar).y});
    // The page is 50 / 5 = 10, taking the position from 20 to 30. Code 3 reports the page and code
    // 8 the end, sent when the button is released.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"hscroll 10 3", "hscroll 10 8"}));
    EXPECT_EQ(d->GetTrackbarPos(10), 30);
    g_heard.clear();
    // The thumb dragged to the left end: a track report per change, then the
    // position and the end at the release.
    UpdateMouseOverAt(Centre(bar->Thumb()));
    // The pointer must be over the thumb at the press; on the channel the same press would page.
    DispatchInput(LeftButton(INPUT_KIND_DOWN));
    Frame();
    UpdateMouseOverAt(POINT{int(bar->rect.left), Centre(bar).y});
    Frame();
    Frame();
    DispatchInput(LeftButton(INPUT_KIND_UP));
    // The position goes from 30 to 0 in a single change, so there is one track report (5) although
    // two frames ran. The release adds the position (4) and the end (8).
    EXPECT_EQ(g_heard, (std::vector<std::string>{"hscroll 10 5", "hscroll 10 4", "hscroll 10 8"}));
    EXPECT_EQ(d->GetTrackbarPos(10), 0);
    // A disabled trackbar neither pages nor drags.
    d->EnableItem(10, false);
    EXPECT_FALSE(d->IsItemEnabled(10));
    g_heard.clear();
    Click(POINT{int(bar->rect.right) - 2, Centre(bar).y});
    Click(Centre(bar->Thumb()));
    EXPECT_TRUE(g_heard.empty());
}

TEST_F(DialogPanels, CheckBoxesRadioGroupsAndEditsCommand) {
    CEditorDialog* d = OpenTest();
    g_heard.clear();
    Click(Centre(d->Item(11)));
    EXPECT_TRUE(d->IsChecked(11));
    Click(Centre(d->Item(11)));
    EXPECT_FALSE(d->IsChecked(11));
    Click(Centre(d->Item(13)));
    Click(Centre(d->Item(14)));
    Click(Centre(d->Item(14)));  // a checked radio button stays checked
    EXPECT_FALSE(d->IsChecked(12));
    EXPECT_FALSE(d->IsChecked(13));
    EXPECT_TRUE(d->IsChecked(14));
    // A command is sent for each click, whether it checks, unchecks or, as with the second click
    // on 14, changes nothing. The button that loses its check, 13, sends none.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"command 11 0", "command 11 0", "command 13 0",
                                                 "command 14 0", "command 14 0"}));
    g_heard.clear();
    // An edit's text goes to the handler when committed: Enter, or the focus leaving.
    Click(Centre(d->Item(15)));
    Type("Road");
    // Typing alone tells the handler nothing.
    EXPECT_TRUE(g_heard.empty());
    Type("\r");
    EXPECT_EQ(g_heard, (std::vector<std::string>{"command 15 512"}));
    EXPECT_EQ(d->GetItemText(15), "Road");
    // The second argument caps the length of the result, so 2 gives "Ro".
    EXPECT_EQ(d->GetItemText(15, 2), "Ro");
    Type("s");
    // The edit keeps the focus after Enter and so receives the "s". This click takes the focus
    // away, and the edit's commit arrives before the check box's own command.
    Click(Centre(d->Item(11)));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"command 15 512", "command 15 512", "command 11 0"}));
    d->SetItemText(16, "New");
    EXPECT_EQ(d->GetItemText(16), "New");
    d->SetItemText(15, std::string(400, 'x').c_str());
    // The text is cut to 259 characters however many are asked for.
    EXPECT_EQ(d->GetItemText(15, 1000).size(), 259u);
}

TEST_F(DialogPanels, TimersTickByTheMasterClockUntilKilled) {
    CEditorDialog* d = OpenTest();
    g_heard.clear();
    d->SetTimer(1, 100);
    for (int i = 0; i < 25; ++i) Frame();  // 250 ms
    // 25 frames of 10 ms make 250 ms: the 100 ms timer ticks at 100 and 200, and the remaining 50
    // ms are too short for a third. The id in the log is the timer's.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"timer 1 0", "timer 1 0"}));
    d->KillTimer(1);
    EXPECT_FALSE(d->HasTimer(1));
    for (int i = 0; i < 25; ++i) Frame();
    // Another 250 ms would have brought more ticks; the count stays at 2 because the timer is
    // gone.
    EXPECT_EQ(g_heard.size(), 2u);
}

TEST_F(DialogPanels, ThePanelGoesWithTheGUIAtALevelLoad) {
    OpenTest();
    // Nobody calls Close or Destroy here. Deleting the panel as an object must clear the handle as
    // well, or the slot would point to a dead panel and block the next Open.
    DeleteAllObjects();
    EXPECT_EQ(g_handle, nullptr);
    EXPECT_TRUE(CEditorDialog::OpenDialogs().empty());
}

TEST_F(DialogPanels, TemplatesHoldThePartsControls) {
    // Lists the expected id and kind of each control. The check runs one way: a template control
    // that is not in this table, such as a label, goes unnoticed.
    struct {
        const SDialogTemplate* t;
        std::vector<std::pair<uint16_t, EDialogControlKind>> controls;
    } const cases[] = {
        {&WaypointDialogTemplate,
         {{1025, DIALOG_EDIT},     {1024, DIALOG_EDIT},      {1026, DIALOG_TEXT},     {1000, DIALOG_TRACKBAR},
          {1003, DIALOG_TRACKBAR}, {1005, DIALOG_TRACKBAR},  {1004, DIALOG_TRACKBAR}, {1006, DIALOG_TRACKBAR},
          {1007, DIALOG_TRACKBAR}, {1008, DIALOG_TRACKBAR},  {1009, DIALOG_TRACKBAR}, {1010, DIALOG_TRACKBAR},
          {1015, DIALOG_TRACKBAR}, {1016, DIALOG_TRACKBAR},  {1017, DIALOG_TRACKBAR}, {1018, DIALOG_TRACKBAR},
          {1019, DIALOG_TRACKBAR}, {1022, DIALOG_CHECK_BOX}, {1020, DIALOG_TRACKBAR}, {1021, DIALOG_TRACKBAR},
          {1023, DIALOG_TRACKBAR}, {1011, DIALOG_RADIO},     {1012, DIALOG_RADIO},    {1013, DIALOG_RADIO},
          {1014, DIALOG_RADIO}}},
        {&TerrainDialogTemplate,
         {{1027, DIALOG_TRACKBAR},
          {1028, DIALOG_TRACKBAR},
          {1029, DIALOG_TRACKBAR},
          {1030, DIALOG_TRACKBAR},
          {1031, DIALOG_TRACKBAR},
          {1032, DIALOG_TRACKBAR}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t->caption);
        for (const auto& [id, kind] : c.controls) {
            // Found by id and not by position, so the order in the template does not matter; if an
            // id occurred twice, the last one would be compared.
            const SDialogControl* found = nullptr;
            for (const SDialogControl& control : c.t->controls)
                if (control.id == id) found = &control;
            // Stops the test at a missing id, since found is dereferenced below.
            ASSERT_NE(found, nullptr) << id;
            EXPECT_EQ(found->kind, kind) << id;
            // Inside the dialog.
            EXPECT_LE(found->x + found->width, c.t->width) << id;
            EXPECT_LE(found->y + found->height, c.t->height) << id;
        }
    }
    EXPECT_STREQ(WaypointDialogTemplate.caption, "Waypoint Dialog");
    EXPECT_EQ(WaypointDialogTemplate.resourceId, 129);
    EXPECT_EQ(WaypointDialogTemplate.width, 306);
    EXPECT_EQ(WaypointDialogTemplate.height, 233);
    EXPECT_STREQ(TerrainDialogTemplate.caption, "Terrain Dialog");
    EXPECT_EQ(TerrainDialogTemplate.resourceId, 130);
    EXPECT_EQ(TerrainDialogTemplate.width, 215);
    EXPECT_EQ(TerrainDialogTemplate.height, 182);
}

}  // namespace
