// The help overlay: its buttons and lines read from the level file's "GUIHelp"
// node, built hidden, laid out along the top, and built by the level load on the
// main thread once the body pass is done.
#include "engine/gui/GUIHelp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/XMLDocument.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIRollover.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/Level.h"
#include "platform/Boxes.h"
#include "support/ObjectWorld.h"
#include "support/TempHome.h"

namespace {

// The three pages cover a labelled page with two comma colours, a page with no label and no lines,
// and a page whose colour is a hexadecimal number. For that last one the tests check only that red
// comes out as 0 and blue as 1.
const char* const kHelpNode =
    "<GUIHelp>"
    "<Page ButtonLabel=\"Keys\"><Line Text=\"Steer\" Color=\"1,0,0,1\"/><Line Text=\"Fire\" "
    "Color=\"0,1,0,1\"/></Page>"
    "<Page/>"
    "<Page ButtonLabel=\"Traps\"><Line Text=\"Dodge\" Color=\"0x0000FFFF\"/></Page>"
    "</GUIHelp>";

class HelpOverlay : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // Each box is answered with the default for its type and recorded, so a test can assert
        // afterwards that none, or exactly one, was shown.
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        ClearBoxRecord();
        CreateGUIRoot();
        ASSERT_EQ(document.LoadBuffer(kHelpNode, std::strlen(kHelpNode), "help"), XML_OK);
        // The element is a node inside the document's tree, so the document is a fixture member
        // and stays loaded while the tests read from it.
        element = CXMLDocument::GetRootElement(document.GetDocument());
    }
    void TearDown() override {
        SetBoxPolicy({});
        ObjectWorld::TearDown();
    }
    // The cast relies on FindChild matching the type GUI_BUTTON as well as the id. An id without a
    // button gives null, which the tests use to find the end of the row.
    static CGUIButton* Button(uint32_t id) {
        return static_cast<CGUIButton*>(CGameObject::FindChild(GUIHelp, id, GUI_BUTTON));
    }
    CXMLDocument document;
    XMLNode element;
};

TEST_F(HelpOverlay, ReadsOneButtonPerChildWithItsLines) {
    std::vector<SHelpButton> buttons = ReadHelpButtons(element);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0].label, "Keys");
    EXPECT_EQ(buttons[1].label, "");
    // The empty page still takes a place in the list. Dropping it would shift the third page from
    // index 2 to 1 and so change its button id.
    EXPECT_TRUE(buttons[1].lines.empty());
    ASSERT_EQ(buttons[0].lines.size(), 2u);
    EXPECT_EQ(buttons[0].lines[1].text, "Fire");
    EXPECT_FLOAT_EQ(buttons[0].lines[1].color.g, 1.0f);
    ASSERT_EQ(buttons[2].lines.size(), 1u);
    EXPECT_FLOAT_EQ(buttons[2].lines[0].color.b, 1.0f);
    EXPECT_FLOAT_EQ(buttons[2].lines[0].color.r, 0.0f);
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(HelpOverlay, IsBuiltHiddenWithNumberedButtonsAndOnlyOnce) {
    CreateGUIHelp(element);  // outside a level load: built at once
    ASSERT_NE(GUIHelp, nullptr);
    EXPECT_EQ(GUIHelp->GetObjectType(), uint32_t(GUI_HELP));
    EXPECT_FALSE(GUIHelp->m_Active);
    for (uint32_t id = 0; id < 3; ++id) {
        ASSERT_NE(Button(id), nullptr) << id;
        EXPECT_FALSE(Button(id)->m_Active) << id;
        EXPECT_EQ(Button(id)->rolloverPlacement, uint32_t(ROLLOVER_BELOW)) << id;
    }
    EXPECT_EQ(Button(3), nullptr);
    EXPECT_EQ(Button(0)->rolloverLines.size(), 2u);
    // An unlabelled button may have no text child at all or one with an empty string; both are
    // accepted.
    auto* label = static_cast<CText*>(CGameObject::FindChild(Button(1), GUI_CHILD_LABEL, TEXT));
    EXPECT_TRUE(!label || label->m_String.empty());  // unlabelled

    CGUIHelp* first = GUIHelp;
    CreateGUIHelp(element);
    EXPECT_EQ(GUIHelp, first);
    // The pointer comparison alone would miss a second overlay left under the root, so the root's
    // children are counted too.
    int overlays = 0;
    for (CGameObject* c = GUIRoot->m_FirstChild; c; c = c->m_NextSibling)
        overlays += c->GetObjectType() == GUI_HELP;
    EXPECT_EQ(overlays, 1);
}

TEST_F(HelpOverlay, LaysButtonsOutAlongTheTop) {
    BackBufferDesc.Width = 1000;
    BackBufferDesc.Height = 750;
    CreateGUIHelp(element);
    GUIHelp->SetActive(true);
    GUIHelp->FrameMove();
    // At a width of 1000 the buttons are 65 pixels square and start 25 in from the left and top.
    // Button 1 therefore spans 25 + 65 = 90 to 155, its anchor is the middle of its bottom edge at
    // 90 + 32.5 = 122.5, and button 2 follows at 155 without a gap.
    const FRECT r = Button(1)->rect;
    EXPECT_FLOAT_EQ(r.left, 90);
    EXPECT_FLOAT_EQ(r.top, 25);
    EXPECT_FLOAT_EQ(r.right, 155);
    EXPECT_FLOAT_EQ(r.bottom, 90);
    EXPECT_FLOAT_EQ(Button(1)->rolloverAnchor.x, 122.5f);
    EXPECT_FLOAT_EQ(Button(1)->rolloverAnchor.y, 90);
    EXPECT_FLOAT_EQ(Button(2)->rect.left, 155);
}

TEST_F(HelpOverlay, LevelLoadBuildsItOnTheMainThreadAfterTheBody) {
    TempHome home;
    home.Write("work/Levels/H.lvl", std::string("<L>") + kHelpNode +
                                        "<GUIHelp><Page ButtonLabel=\"Second\"/></GUIHelp>"
                                        "<Scene FileTitle=\"S.scn\"/></L>");
    home.Write("work/Scenes/S.scn", "<S><Unknown/></S>");  // a box shown from the worker
    static bool helpExistedDuringBody;
    // Starting at true means the later EXPECT_FALSE can pass only if the policy ran during the
    // load and found no overlay.
    helpExistedDuringBody = true;
    SetBoxPolicy([](const SBoxRecord& box) {
        helpExistedDuringBody = GUIHelp != nullptr;
        return DefaultBoxAnswer(box.type);
    });
    LoadLevel("H.lvl");
    ASSERT_EQ(GetBoxRecord().size(), 1u);
    EXPECT_FALSE(helpExistedDuringBody);
    ASSERT_NE(GUIHelp, nullptr);
    EXPECT_EQ(GUIHelp->m_Parent, GUIRoot);
    EXPECT_NE(Button(2), nullptr);  // the first node's three buttons; the second node is ignored
    // The fixture creates only the root, so this window comes from the level load.
    EXPECT_NE(FindRolloverWindow(), nullptr);
}

}  // namespace
