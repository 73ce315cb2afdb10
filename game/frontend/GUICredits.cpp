/*
 * Builds the rows of a credits roll from an XML file, then moves one scroll position, which the
 * rows read when they draw themselves. FrameMove takes the roll from rolling to stopped, then to
 * the fade-out, and at black it shows the main menu and deletes the roll. Skip jumps ahead by
 * setting the flags that FrameMove tests.
 */
#include "game/frontend/GUICredits.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Effect.h"
#include "engine/core/Log.h"
#include "engine/core/Ramp.h"
#include "engine/core/Timer.h"
#include "engine/core/Tool.h"
#include "engine/core/XMLDocument.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUICreditsNode.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/frontend/MusicManager.h"
#include "game/play/Achievements.h"
#include "platform/Files.h"

CGUICredits* Credits = nullptr;

void CGUICredits::Show() {
    if (!Credits) new CGUICredits();
}

CGUICredits::CGUICredits() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    Credits = this;
    CreateTool(SToolRequest{TOOL_CREDITS, this});
    CMusicManager::SetTrackTarget(MUSIC_CREDITS, 1, 1.0f);

    CXMLDocument document;
    if (document.Load(CREDITS_FILE) != XML_OK) {
        char text[XML_TEXT_BUFFER];
        std::snprintf(text, sizeof text, "Cannot locate %s.", CREDITS_FILE);
        ShowMessageBox(MB_OK, text, nullptr, "Credits File Error");
        LogMessage(text, LOG_ERROR);
        return;
    }
    XMLNode root = CXMLDocument::GetRootElement(document.GetDocument());
    m_ScrollRate = CXMLDocument::GetFloat(root, "ScrollRate", 1);
    m_ScrollEnd = CXMLDocument::GetFloat(root, "ScrollEnd", 3);
    m_EndDelay = CXMLDocument::GetFloat(root, "EndDelay", 5);
    float sum = 0;
    for (XMLNode row = root.FirstChild(); row; row = row.NextSibling()) {
        const float height = CXMLDocument::GetFloat(row, "Height", 1);
        const float gap = CXMLDocument::GetFloat(row, "Gap", 0);
        std::string image = CXMLDocument::GetString(row, "Image", "");
        // PORT: the credits can be replaced by the server, so a picture stays in its folder.
        if (!image.empty() && !IsSafeRelativePath(image.c_str())) {
            LogMessage(
                (std::string(CREDITS_FILE) + ": the picture \"" + image + "\" lies outside its folder.")
                    .c_str(),
                LOG_ERROR);
            image.clear();
        }
        // The sum is the bottom edge of the rows so far, so a gap pushes down this row and those
        // after it. A row of height 2 without a gap, then one of height 3 with gap 1, get offsets
        // 0 and 3 and leave the sum at 6.
        new CGUICreditsNode(this, image, CXMLDocument::GetString(row, "Text", ""), height, sum + gap);
        sum += gap + height;
    }
}

CGUICredits::~CGUICredits() {
    if (Credits == this) Credits = nullptr;
}

float CGUICredits::Now() const {
    return m_Timer ? m_Timer->GetRunningTime() : 0;
}

void CGUICredits::Skip() {
    m_EndTime = Now() - m_EndDelay;
    // With m_Stopped already set, FrameMove passes over the branch that gives the achievement;
    // m_Skipped starts the fade whatever the end delay.
    m_Stopped = m_Skipped = true;
}

void CGUICredits::FrameMove() {
    if (m_DeletePending) return;
    const float d = m_Timer ? m_Timer->GetFrameDelta() : 0, now = Now();
    // PORT: a rate of 0 or less never reaches the end; such a roll stands still and
    // counts as stopped at once, so it still ends after its end delay.
    if (m_ScrollRate > 0) m_Position = std::max(m_Position - d * m_ScrollRate, -m_ScrollEnd);
    // The clamp above makes the position land exactly on -m_ScrollEnd, and m_Stopped lets this
    // branch run only once. At a rate of 1 and an end of 3 the stop comes after 3 seconds, and the
    // end delay counts from there.
    if (!m_Stopped && (m_Position <= -m_ScrollEnd || !(m_ScrollRate > 0))) {
        m_Stopped = true;
        m_EndTime = now;
        AwardAchievement(ACHIEVEMENT_CREDITS);
    }
    if (m_Stopped && (m_Skipped || now - m_EndTime > m_EndDelay)) SetFade(0, 2.0f);
    auto* fade = static_cast<CRamp*>(XRefTarget(ScreenFade));
    // Both value and target must be 0: a value of 0 with a higher target is a fade-in that is just
    // starting. Without a fade ramp there is no black to wait for, so the menu returns at once.
    if (!fade || (fade->GetValue() == 0 && fade->GetTarget() == 0)) {
        SetFade(1, 1.0f);
        CGUIMainMenu::Create();
        CGUIMainMenu::Show(true);
        CMusicManager::SetTrackTarget(MUSIC_CREDITS, 0, 2.0f);
        Delete();
    }
}

void ShowCredits() {
    CGUICredits::Show();
}

CGUIBase* FindCreditsScreen() {
    return Credits;
}
float GetCreditsScroll() {
    return Credits ? Credits->m_Position : 0;
}
void SetCreditsScroll(float scroll) {
    if (Credits) Credits->m_Position = scroll;
}
