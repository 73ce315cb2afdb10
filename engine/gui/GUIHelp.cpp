/*
 * Turns a level-file element into a hidden row of buttons. ReadHelpButtons parses it into plain
 * structs, CreateGUIHelp hands those to the main thread, and the constructor makes the widgets
 * there, which FrameMove then places by id. The GUIHelp pointer holds the one overlay and is
 * tested both before parsing and before building.
 */
#include "engine/gui/GUIHelp.h"

#include "engine/core/XMLDocument.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIDevice.h"
#include "engine/gui/GUIRollover.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/Level.h"

CGUIHelp* GUIHelp = nullptr;

namespace {

constexpr float MARGIN = 0.025f;       // of the back buffer's width
constexpr float BUTTON_SIDE = 0.065f;  // likewise

}  // namespace

CGUIHelp::CGUIHelp(const std::vector<SHelpButton>& buttons) : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    GUIHelp = this;
    const SColor white{1, 1, 1, 1};
    uint32_t id = 0;
    // Ids run from 0 without a gap: FrameMove looks the buttons up by id and stops at the first
    // one missing.
    for (const SHelpButton& entry : buttons) {
        auto* button = new CGUIButton("ButtonClick.wav", &white, this, "Button.png", id++,
                                      entry.label.c_str(), 1, nullptr, 1);
        button->rolloverLines = entry.lines;
        button->rolloverPlacement = ROLLOVER_BELOW;
    }
    // Comes after the loop so that the buttons already exist when the overlay is hidden.
    SetActive(false);
}

CGUIHelp::~CGUIHelp() {
    if (GUIHelp == this) GUIHelp = nullptr;
}

void CGUIHelp::FrameMove() {
    int width = 0, height = 0;
    GUIGetBackBufferSize(&width, &height);
    const float w = float(width);
    for (uint32_t i = 0;; ++i) {
        auto* button = static_cast<CGUIBase*>(FindChild(this, i, GUI_BUTTON));
        if (!button) break;
        // With a back buffer 1000 wide, button 2 starts at 25 + 2 * 65 = 155 and covers 155 to 220
        // across and 25 to 90 down; its anchor is (187.5, 90).
        const float left = MARGIN * w + BUTTON_SIDE * w * float(i);
        const FRECT r{left, MARGIN * w, left + BUTTON_SIDE * w, (MARGIN + BUTTON_SIDE) * w};
        button->SetRect(r);
        button->rolloverAnchor = Vector2{(r.left + r.right) / 2, r.bottom};
    }
}

std::vector<SHelpButton> ReadHelpButtons(const XMLNode& element) {
    std::vector<SHelpButton> buttons;
    for (XMLNode child = element.FirstChild(); child; child = child.NextSibling()) {
        if (!child.IsElement()) continue;
        SHelpButton button;
        button.label = CXMLDocument::GetString(child, "ButtonLabel", "");
        for (XMLNode line = child.FirstChild(); line; line = line.NextSibling()) {
            if (!line.IsElement()) continue;
            const std::string text = CXMLDocument::GetString(line, "Text", "");
            button.lines.emplace_back(text.c_str(),
                                      CXMLDocument::GetSColor(line, "Color", SColor{1, 1, 1, 1}));
        }
        buttons.push_back(std::move(button));
    }
    return buttons;
}

void CreateGUIHelp(const XMLNode& node) {
    if (GUIHelp) return;
    // Parsed before the hand-over, so the lambda carries its own structs and needs nothing of
    // node.
    std::vector<SHelpButton> buttons = ReadHelpButtons(node);
    // Mended: the buttons' textures, sounds and text buffers are made on the
    // main thread, never on the level worker; a second node finds the first
    // overlay there and is ignored.
    RunOnLevelMainThread([buttons = std::move(buttons)] {
        if (!GUIHelp && GUIRoot) new CGUIHelp(buttons);
    });
}
