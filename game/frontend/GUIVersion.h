#pragma once
// CGUIVersion: the question shown when the server reports a newer version of the
// game: Yes opens the product's web page in the browser; either answer (Escape
// means No) closes the connection and brings the main menu's items back, so the
// game goes on offline. One instance, `VersionNotice`, under the GUI root, made
// by the first SPacketNewerVersion and then only shown and hidden. Main thread.

#include <cstdint>
#include <string>

#include "engine/gui/GUIBase.h"

class CGUIMessageBox;

// The product's web page: the setting "ProductWebPage" of "Global Settings".
std::string ProductWebPage();

class CGUIVersion : public CGUIBase {
public:
    // Shows the notice again (the new text is not kept), or builds it with the text.
    static void Show(const std::string& text);

    ~CGUIVersion() override;
    void FrameMove() override;  // the box: 0.5 H wide, 0.25 H high, centred
    uint32_t GetObjectType() override { return GUI_VERSION; }
    // Yes (100) and No (101) of its box; always 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    CGUIMessageBox* MessageBox();

    std::string m_Text;  // the server's text, kept but never shown

private:
    explicit CGUIVersion(const std::string& text);
};

// The one newer-version notice, or null.
extern CGUIVersion* VersionNotice;

// The server's newer-version notice: CGUIVersion::Show.
void ShowNewerVersionNotice(const std::string& text);
