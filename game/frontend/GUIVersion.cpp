/*
 * Puts a yes/no question in a message box child and acts on the answer that arrives in OnMessage.
 * An answer hides the notice but does not delete it, so the next Show finds the same object and
 * box and only switches them on again.
 */
#include "game/frontend/GUIVersion.h"

#include "engine/core/Desktop.h"
#include "engine/core/Device.h"
#include "engine/core/Registry.h"
#include "engine/gui/GUIMessageBox.h"
#include "engine/gui/GUIRoot.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/online/Network.h"

CGUIVersion* VersionNotice = nullptr;

namespace {

constexpr const char* DEFAULT_WEB_PAGE = "https://www.quillfern.example/vortizen";

}  // namespace

std::string ProductWebPage() { return ReadProfileString("ProductWebPage", DEFAULT_WEB_PAGE); }

void CGUIVersion::Show(const std::string& text) {
    if (VersionNotice)
        VersionNotice->SetActive(true);
    else
        new CGUIVersion(text);
}

CGUIVersion::CGUIVersion(const std::string& text) : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot), m_Text(text) {
    VersionNotice = this;
    new CGUIMessageBox(this, "A newer version is available", "Go to the website?", MSGBOX_YES | MSGBOX_NO);
}

CGUIVersion::~CGUIVersion() {
    if (VersionNotice == this) VersionNotice = nullptr;
}

CGUIMessageBox* CGUIVersion::MessageBox() {
    return static_cast<CGUIMessageBox*>(FindChild(this, 0, GUI_MESSAGE_BOX));
}

void CGUIVersion::FrameMove() {
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    const float W = float(width), H = float(height);
    // Both sides come from the height, so the box keeps its shape on wide screens. At 1600 by 1000
    // it spans 550 to 1050 across and 375 to 625 down.
    if (CGUIMessageBox* box = MessageBox())
        box->SetRect(FRECT{(W - 0.5f * H) / 2, (H - 0.25f * H) / 2, (W + 0.5f * H) / 2, (H + 0.25f * H) / 2});
}

int CGUIVersion::OnMessage(uint32_t, const SInputEvent&, uint16_t controlId) {
    // Other controls are answered with 1 as well, but leave the notice open and the connection up.
    if (controlId != MSGBOX_ID_YES && controlId != MSGBOX_ID_NO) return 1;
    // With no browser the start fails without a word; the game goes offline all the same.
    if (controlId == MSGBOX_ID_YES) OpenWebAddress(ProductWebPage());
    CloseServerSocket();
    CGUIMainMenu::Show(true);
    SetActive(false);
    return 1;
}

void ShowNewerVersionNotice(const std::string& text) { CGUIVersion::Show(text); }
