/*
 * Builds one bar per achievement once, in the constructor, and afterwards just moves and draws
 * those bars. Each frame the list turns the scroll bar's value into a pixel offset and hands every
 * bar its rectangle; the bar derives its picture and text places from that in its own FrameMove,
 * and Draw uses the stored places. Bars are not kept in a list: they are found among the children
 * by type and placed by their id.
 */
#include "game/frontend/GUIProfileAwards.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Effect.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/Text.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/GUISlider.h"
#include "game/frontend/GUIProfile.h"
#include "game/frontend/GUISliders.h"
#include "game/play/Achievements.h"

namespace {

constexpr int FONT = 2;
constexpr SColor WHITE{1, 1, 1, 1};

CGUIProfile* ProfileParent(const CGameObject* object) {
    return AsObjectType<CGUIProfile>(object ? object->m_Parent : nullptr, GUI_PROFILE);
}

// Rectangles that do not overlap give a result with right below left or bottom below top; it is
// not normalised.
FRECT Intersect(const FRECT& a, const FRECT& b) {
    return FRECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}

}  // namespace

CGUIProfileAwards::CGUIProfileAwards(CGameObject* profile) : CGUIBase(OBJECT_FRAME_MOVE, profile) {
    for (size_t i = 0; i < AchievementList.size(); ++i) {
        const SAchievementInfo& a = AchievementList[i];
        // The index test comes first so that the shift stays below 32; an achievement from index
        // 32 on shows the mystery picture.
        const bool earned = i < 32 && (EarnedAchievements >> i) & 1u;
        new CGUIAchievementBar(this, uint32_t(i), earned ? a.Sprite.c_str() : ACHIEVEMENT_MYSTERY_SPRITE,
                               a.Title.c_str(), a.DescriptionOne.c_str(), a.DescriptionTwo.c_str());
    }
}

void CGUIProfileAwards::FrameMove() {
    CGUIProfile* profile = ProfileParent(this);
    CGUISliderV* scroll = profile ? profile->ScrollBar() : nullptr;
    if (!scroll) return;
    const FRECT& in = profile->innerListRect;
    const float W = in.right - in.left, H = in.bottom - in.top;
    // A row is a third of the height and value 1 scrolls by whatever does not fit: with 10
    // achievements and H = 300, r is 100 and s reaches 700, which puts the last row's bottom
    // exactly on the area's bottom.
    const float n = float(AchievementList.size()), r = H / 3, s = scroll->value * (n * r - H);
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling) {
        if (c->GetObjectType() != GUI_ACHIEVEMENT_BAR) continue;
        const float i = float(c->m_Id);
        static_cast<CGUIBase*>(c)->SetLayoutRect(FRECT{in.left, in.top + i * r - s, in.left + 0.95f * W,
                                                       in.top + (i + 1) * r - s});
    }
}

CGUIAchievementBar::CGUIAchievementBar(CGameObject* parent, uint32_t index, const char* sprite, const char* title,
                                       const char* one, const char* two)
    : CGUIBase(OBJECT_FRAME_MOVE, parent), lineOne(one ? one : ""), lineTwo(two ? two : "") {
    m_Id = index;
    CSpriteSequencer::Create(0, this, sprite, 1.0f, 1);
    char quoted[300];
    // At most 299 characters fit, so a title longer than 297 loses its closing quote and then its
    // own end.
    std::snprintf(quoted, sizeof quoted, "\"%s\"", title ? title : "");
    new CText(this, 0, 0, &GUITextColor, quoted, 1, FONT, 0);
    new CText(this, 0, 0, &GUITextColor, lineOne.c_str(), 1, FONT, 1);
    new CText(this, 0, 0, &GUITextColor, lineTwo.c_str(), 1, FONT, 2);
}

void CGUIAchievementBar::FrameMove() {
    frame = rect.Inset(3);
    // Four less than the frame's height makes the picture a square inside a margin of 2: a frame
    // 100 high gives 96 by 96.
    const float h = frame.bottom - frame.top, a = h - 4;
    icon = FRECT{frame.left + 2, frame.top + 2, frame.left + 2 + a, frame.bottom - 2};
    titleRect = FRECT{icon.right, frame.top, frame.right, frame.top + 0.3f * h};
    const float x0 = icon.right + 0.25f * (icon.right - icon.left);
    lineOneRect = FRECT{x0, frame.top + 0.425f * h, frame.right, frame.top + 0.65f * h};
    lineTwoRect = FRECT{x0, frame.top + 0.7f * h, frame.right, frame.top + 0.925f * h};
}

void CGUIAchievementBar::Draw() {
    if (CGUIProfile* profile = ProfileScreen) {
        // Clipping to the panel's inner rectangle as well keeps bars from showing outside a panel
        // that is still sliding.
        SetClipRect(Intersect(profile->innerRect, profile->innerListRect));
        BeginGUIClip(this);
    }
    DrawCaptionBox(frame, frame.Inset(2), SColor{0, 0, 0, 0.9f}, GUIFrameColor, this, TECHNIQUE_DEFAULT_WITH_FADE);
    if (auto* sprite = static_cast<CSpriteSequencer*>(FindChild(this, 0, SPRITE_SEQUENCER))) {
        CTextureContainer* texture = sprite->m_Definition ? sprite->m_Definition->m_Texture : nullptr;
        DrawQuad(icon, sprite->GetFrameUV(), texture, WHITE, TECHNIQUE_DEFAULT_WITH_FADE);
    }
    const FRECT* rects[3] = {&titleRect, &lineOneRect, &lineTwoRect};
    for (uint32_t id = 0; id < 3; ++id)
        if (auto* text = static_cast<CText*>(FindChild(this, id, TEXT)))
            CText::FitToRect(FONT, text->m_String.c_str(), text, 0, &GUITextColor, *rects[id], TECHNIQUE_TEXT_WITH_FADE);
}
