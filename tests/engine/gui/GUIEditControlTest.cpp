#include "engine/gui/GUIEditControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Font.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/GUITypes.h"
#include "platform/Clipboard.h"
#include "support/ObjectWorld.h"
#include "support/RecordingTool.h"

namespace {

// What the owner heard: "message/character#id".
std::vector<std::string> Heard;

class COwner : public CGUIBase {
public:
    COwner() : CGUIBase(0, nullptr) {}
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override {
        Heard.push_back(std::to_string(message) + "/" + std::to_string(event.character) + "#" +
                        std::to_string(controlId));
        return 1;
    }
};

SInputEvent Char(uint32_t character) {
    SInputEvent e;
    e.code = INPUT_CODE_CHARACTER;
    e.kind = INPUT_KIND_DOWN;
    e.character = character;
    return e;
}

SInputEvent Key(uint32_t code, uint32_t kind, uint32_t flags = 0) {
    SInputEvent e;
    e.code = code;
    e.kind = kind;
    e.flags = flags | (kind == INPUT_KIND_DOWN ? INPUT_FLAG_PRESS : INPUT_FLAG_RELEASE);
    return e;
}

// Font 0 with square glyphs: every character is as wide as the text is high.
// A control 10 high has a text rectangle 6 high inset by 2, so a control
// 6n + 4 wide holds exactly n characters.
class EditControlTest : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        std::memcpy(savedGlyphs, GlyphTable[0], sizeof(savedGlyphs));
        std::fill(std::begin(GlyphTable[0]), std::end(GlyphTable[0]), FRECT{0, 0, 0.1f, 0.1f});
        Heard.clear();
        owner = new COwner();
        FocusObject = nullptr;
    }
    void TearDown() override {
        FocusObject = nullptr;
        std::memcpy(GlyphTable[0], savedGlyphs, sizeof(savedGlyphs));
        SetClipboardText("");
        ObjectWorld::TearDown();
    }
    CGUIEditControl* Make(int chars, const char* text = nullptr, int password = 0) {
        auto* edit = new CGUIEditControl(owner, 42, 0, text, password);
        edit->SetRect(FRECT{0, 0, 6.0f * chars + 4, 10});
        return edit;
    }
    void Focus(CGUIEditControl* edit) {
        FocusObject = edit;
        edit->FrameMove();
    }
    FRECT savedGlyphs[GLYPH_COUNT];
    COwner* owner = nullptr;
};

TEST_F(EditControlTest, TypingBackspaceDeleteAndPaste) {
    auto* edit = Make(20);
    ASSERT_EQ(edit->m_Text, "");
    Focus(edit);
    for (char c : std::string("hello")) EXPECT_EQ(DispatchInput(Char(static_cast<uint8_t>(c))), 1);
    EXPECT_EQ(DispatchInput(Char(8)), 1);  // Backspace
    EXPECT_EQ(edit->m_Text, "hell");
    // Delete makes no character and no binding takes its key.
    EXPECT_EQ(DispatchInput(Key(0x2E, INPUT_KIND_DOWN)), 0);
    EXPECT_EQ(edit->m_Text, "hell");

    SetClipboardText("ab\tc\xE2\x82\xAC~");  // a tab and a euro sign are not stored
    EXPECT_EQ(DispatchInput(Key('V', INPUT_KIND_DOWN, INPUT_FLAG_CTRL)), 1);
    EXPECT_EQ(DispatchInput(Key('V', INPUT_KIND_UP, INPUT_FLAG_CTRL)), 1);  // release pastes nothing
    EXPECT_EQ(DispatchInput(Char(22)), 1);  // Ctrl+V's character adds nothing
    EXPECT_EQ(edit->m_Text, "hellabc~");

    // The owner heard each character and the Backspace, nothing of the paste.
    EXPECT_EQ(Heard, (std::vector<std::string>{"48/104#42", "48/101#42", "48/108#42", "48/108#42", "48/111#42",
                                               "48/8#42"}));

    // Backspace on an empty text still reports; Tab, Enter, Escape change nothing.
    edit->m_Text.clear();
    Heard.clear();
    for (uint32_t c : {8u, 9u, 13u, 27u}) DispatchInput(Char(c));
    EXPECT_EQ(edit->m_Text, "");
    EXPECT_EQ(Heard, (std::vector<std::string>{"48/8#42", "48/9#42", "48/13#42", "48/27#42"}));
    EXPECT_EQ(edit->OnMessage(GUI_MSG_BUTTON, Key(1, INPUT_KIND_DOWN), 42), 1);

    // Typed characters outside printable ASCII are reported but not stored: the
    // euro sign (whose low byte is 0xAC), an emoji, DEL, a control character.
    Heard.clear();
    for (uint32_t c : {0x20ACu, 0x1F600u, 0x7Fu, 0x01u, 0xE9u, uint32_t(' '), uint32_t('~')}) DispatchInput(Char(c));
    EXPECT_EQ(edit->m_Text, " ~");
    EXPECT_EQ(Heard.size(), 7u);
}

TEST_F(EditControlTest, KeysStopAtTheToolOnlyWhileFocused) {
    auto* edit = Make(10);
    auto* older = new CRecordingTool({'A', '5', INPUT_CODE_CHARACTER}, 0, 1);
    // The edit tool is newer than the recording tool only when made after it.
    CTool::BringToFront(FindTool(TOOL_EDIT_CONTROL));
    edit->FrameMove();  // no focus: the tool is off
    DispatchInput(Key('A', INPUT_KIND_DOWN));
    DispatchInput(Char('a'));
    EXPECT_EQ(older->m_Heard.size(), 2u);
    EXPECT_EQ(edit->m_Text, "");

    Focus(edit);
    DispatchInput(Key('A', INPUT_KIND_DOWN));
    DispatchInput(Key('5', INPUT_KIND_UP));
    DispatchInput(Char('a'));
    EXPECT_EQ(older->m_Heard.size(), 2u);
    EXPECT_EQ(edit->m_Text, "a");

    delete edit;  // the tool goes with it
    EXPECT_EQ(FindTool(TOOL_EDIT_CONTROL), nullptr);
}

TEST_F(EditControlTest, TextKeepsToTheBoxAndTheMaximumLength) {
    auto* never = Make(10);
    never->AppendChar('x');  // no FrameMove yet: the text rectangle is empty
    EXPECT_EQ(never->m_Text, "");

    auto* exact = Make(6, "abcdef");
    exact->FrameMove();
    EXPECT_EQ(exact->m_Text, "abcdef");  // exactly as wide survives the trim
    exact->AppendChar('g');
    EXPECT_EQ(exact->m_Text, "abcdef");
    exact->SetRect(FRECT{0, 0, 6 * 4 + 4, 10});
    exact->FrameMove();
    EXPECT_EQ(exact->m_Text, "abcdef");  // made smaller, keeps its text
    EXPECT_EQ(exact->ShownText(), "abcd");  // and draws what fits
    exact->AppendChar('g');
    EXPECT_EQ(exact->m_Text, "abcdef");

    auto* limited = Make(20, "abcdefgh");
    limited->maxLength = 8;
    limited->FrameMove();
    limited->AppendChar('i');
    EXPECT_EQ(limited->m_Text, "abcdefgh");
    limited->RemoveLastChar();
    limited->AppendChar('i');
    EXPECT_EQ(limited->m_Text, "abcdefgi");
}

TEST_F(EditControlTest, PasswordShowsStars) {
    auto* edit = Make(10, "pw12", 1);
    edit->FrameMove();
    EXPECT_EQ(edit->ShownText(), "****");
    EXPECT_EQ(edit->m_Text, "pw12");
    auto* plain = Make(300, "pw12");
    plain->FrameMove();
    EXPECT_EQ(plain->ShownText(), "pw12");
    plain->m_Text = std::string(300, 'x');
    EXPECT_EQ(plain->ShownText().size(), 259u);
}

}  // namespace
