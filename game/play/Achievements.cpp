/*
 * Awards numbered achievements during play and shows a pop-up for newly earned ones.
 * AchievementList has to be loaded first, because both the pop-ups and the queue are checked
 * against its size. AwardAchievement sets the earned bit, reports it and appends the number to
 * PendingAchievements. CreateAchievementPopups builds hidden pop-ups ahead of time and
 * ShowNextAchievement starts one when no other is active. A shown pop-up lays itself out, fades by
 * the timer and asks for its own deletion, and its destructor clears its table entry.
 */
#include "game/play/Achievements.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Log.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/Text.h"
#include "engine/core/Timer.h"
#include "engine/core/XMLDocument.h"
#include "engine/gui/GUIRoot.h"
#include "game/online/Protocol.h"
#include "game/play/BoardRules.h"
#include "game/play/GameLinks.h"
#include "game/play/Tuning.h"
#include "platform/Boxes.h"

std::vector<SAchievementInfo> AchievementList;
uint32_t EarnedAchievements = 0;
std::vector<uint32_t> PendingAchievements;
CGUIAchievement* AchievementPopups[ACHIEVEMENT_COUNT] = {};

namespace {

constexpr int ACHIEVEMENT_FONT = 2;
constexpr float SHOW_SECONDS = 5.0f;
constexpr uint32_t AWARD_ALL_OTHERS = 4;
constexpr uint32_t AWARD_COLLECTOR = 5;
// Equals 0xFFEF: bit 4 is left out because achievement 4 cannot be a condition of itself, while
// bit 5 is still required.
constexpr uint32_t ALL_BUT_FOUR = 0xFFFFu & ~(1u << AWARD_ALL_OTHERS);

CSpriteSequencer* SpriteChild(CGameObject* owner, uint32_t id) {
    return static_cast<CSpriteSequencer*>(CGameObject::FindChild(owner, id, SPRITE_SEQUENCER));
}

CText* TextChild(CGameObject* owner, uint32_t id) {
    return static_cast<CText*>(CGameObject::FindChild(owner, id, TEXT));
}

// A null sprite draws nothing, but a sprite without a definition still draws its quad, with a null
// texture.
void DrawSpriteFrame(CSpriteSequencer* sprite, const FRECT& rect, const SColor& tint) {
    if (!sprite) return;
    CTextureContainer* texture = sprite->m_Definition ? sprite->m_Definition->m_Texture : nullptr;
    DrawQuad(rect, sprite->GetFrameUV(), texture, tint, TECHNIQUE_DEFAULT_WITH_FADE);
}

}  // namespace

// Show and Draw find the children by these ids: texts 0 to 2, background sprite 0, icon sprite 1,
// sound 0. Ids may repeat across types because FindChild is also given the type.
CGUIAchievement::CGUIAchievement(int number, const SAchievementInfo& info) : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    m_Index = static_cast<uint16_t>(number);
    new CText(this, 0, 0, &m_Colour, info.Title.c_str(), 0, ACHIEVEMENT_FONT, 0);
    new CText(this, 0, 0, &m_Colour, info.DescriptionOne.c_str(), 0, ACHIEVEMENT_FONT, 1);
    new CText(this, 0, 0, &m_Colour, info.DescriptionTwo.c_str(), 0, ACHIEVEMENT_FONT, 2);
    CSpriteSequencer::Create(0, this, ACHIEVEMENT_BACKGROUND_SPRITE, 1.0f, 1);
    CSpriteSequencer::Create(1, this, info.Sprite.c_str(), 1.0f, 1);
    CSoundBuffer::Create(2147483647, info.Sound.c_str(), this, 0);
    SetLayer(2);
    SetActive(false);
}

// Without this, ShowNextAchievement would read m_Active through a pointer to a deleted pop-up.
CGUIAchievement::~CGUIAchievement() {
    for (CGUIAchievement*& entry : AchievementPopups)
        if (entry == this) entry = nullptr;
}

// FrameMove measures the fade from the time stamped here, so a pop-up must be started through Show
// and not by SetActive alone.
void CGUIAchievement::Show() {
    m_ShownTime = m_Timer ? m_Timer->GetRunningTime() : 0;
    if (auto* sound = static_cast<CSoundBuffer*>(CGameObject::FindChild(this, 0, SOUND_BUFFER)))
        sound->Play(1.0f, 0.0f, false);
    SetActive(true);
}

void CGUIAchievement::FrameMove() {
    int w = 0, h = 0;
    GetBackBufferSize(&w, &h);
    const float W = float(w), H = float(h);
    CSpriteSequencer* background = SpriteChild(this, 0);
    if (background) {
        // On a 1000 x 800 back buffer the margin is 20 and the width 200; with a frame aspect of 2
        // the height is 100, giving left 20, top 680, right 220, bottom 780. An aspect of 0 gives
        // a rectangle without height.
        const float m = 0.025f * std::min(W, H);
        const float aspect = background->GetFrameAspect();
        const float bottom = H - m;
        const float top = aspect > 0 ? bottom - 0.2f * W / aspect : bottom;
        rect = FRECT{m, top, m + 0.2f * W, bottom};
    }
    const float g = 0.025f * (rect.right - rect.left);
    m_Inner = FRECT{rect.left + g, rect.top + g, rect.right - g, rect.bottom - g};
    const float X = m_Inner.left, Y = m_Inner.top;
    const float IW = m_Inner.right - m_Inner.left, IH = m_Inner.bottom - m_Inner.top;
    // The icon is a square with sides of 0.95 of the inner height, so it keeps its shape whatever
    // the background's aspect; the text columns scale with the inner width instead.
    m_Icon = FRECT{X + 0.07f * IH, Y + 0.0275f * IH, X + 0.07f * IH + 0.95f * IH, Y + 0.0275f * IH + 0.95f * IH};
    m_TitleRect = FRECT{X + 0.35f * IW, Y + 0.025f * IH, X + 0.95f * IW, Y + 0.375f * IH};
    m_LineOneRect = FRECT{X + 0.35f * IW, Y + 0.425f * IH, X + 0.95f * IW, Y + 0.675f * IH};
    m_LineTwoRect = FRECT{X + 0.35f * IW, Y + 0.725f * IH, X + 0.95f * IW, Y + 0.975f * IH};

    const float now = m_Timer ? m_Timer->GetRunningTime() : 0;
    // Full alpha for SHOW_SECONDS, then a linear fade over one second: 5.4 seconds after Show the
    // alpha is 0.6, and at 6 it is 0.
    m_Colour.a = std::max(0.0f, 1.0f - std::max(0.0f, now - m_ShownTime - SHOW_SECONDS));
    // The flag makes the delete request happen once, even if further frames run before the object
    // is gone.
    if (m_Colour.a <= 0 && !m_DeleteAsked) {
        m_DeleteAsked = true;
        CGameObject::Delete(this);
    }
}

void CGUIAchievement::Draw() {
    const SColor tint{1, 1, 1, m_Colour.a};
    DrawSpriteFrame(SpriteChild(this, 0), rect, tint);
    DrawSpriteFrame(SpriteChild(this, 1), m_Icon, tint);
    const FRECT* rects[3] = {&m_TitleRect, &m_LineOneRect, &m_LineTwoRect};
    for (uint32_t id = 0; id < 3; ++id)
        if (CText* text = TextChild(this, id))
            CText::FitToRect(ACHIEVEMENT_FONT, text->m_String.c_str(), text, 1, &m_Colour, *rects[id],
                             TECHNIQUE_TEXT_WITH_FADE);
}

void LoadAchievements(const char* path) {
    CXMLDocument doc;
    if (doc.Load(path) != XML_OK) {
        char text[300];
        std::snprintf(text, sizeof text, "Cannot locate %s.", path);
        ShowMessageBox(MB_OK, text, nullptr, "Achievements File Error");
        LogMessage(text, LOG_ERROR);
        return;
    }
    XMLNode root = CXMLDocument::GetRootElement(doc.GetDocument());
    for (XMLNode node = root ? root.FirstChild() : XMLNode(); node; node = node.NextSibling()) {
        // Other nodes are skipped and take no number. An entry with missing fields is still added
        // with the default texts, so the numbers of later entries do not shift.
        if (!node.IsElement() || std::string(node.GetName()) != "Achievement") continue;
        SAchievementInfo info;
        info.Title = CXMLDocument::GetString(node, "Title", "No Name");
        info.Sprite = CXMLDocument::GetString(node, "Sprite", "No Sprite");
        info.Sound = CXMLDocument::GetString(node, "Sound", "No Sound");
        info.DescriptionOne = CXMLDocument::GetString(node, "DescriptionOne", "No Description One");
        info.DescriptionTwo = CXMLDocument::GetString(node, "DescriptionTwo", "No Description Two");
        AchievementList.push_back(std::move(info));
    }
}

void AwardAchievement(int n) {
    if (n < 0 || n >= ACHIEVEMENT_COUNT) return;
    const uint32_t bit = 1u << n;
    if (EarnedAchievements & bit) return;
    // The bit is set before the nested awards below, which is what ends the recursion: a repeated
    // call returns at the test above.
    EarnedAchievements |= bit;
    GameLinks.sendPacket(SPacketNewAchievement(bit));
    // An achievement without a loaded entry stays earned and reported; only its pop-up is replaced
    // by the message box.
    if (size_t(n) < AchievementList.size())
        PendingAchievements.push_back(uint32_t(n));
    else
        ShowMessageBox(MB_OK, "Achievement Not Loaded From File", nullptr, "Achievement Error");
    const int earned = std::popcount(EarnedAchievements & 0xFFFFu);
    // Nested calls run these tests again. With NumberOfAwards at 14 and a mask of 0xFFCF, the
    // first test fails, the count of 14 earns 5, and that call sees 0xFFEF and earns 4.
    if ((EarnedAchievements & 0xFFFFu) == ALL_BUT_FOUR) AwardAchievement(AWARD_ALL_OTHERS);
    if (earned >= Tuning.Awards.NumberOfAwards) AwardAchievement(AWARD_COLLECTOR);
}

void CheckPaladinRank(int highestStoryLevel) {
    // Integer division: level 39 gives rank 2 and level 40 gives rank 3. Repeated calls are
    // harmless because AwardAchievement ignores an earned number.
    if (highestStoryLevel / 20 + 1 >= Tuning.Awards.PaladinRank) AwardAchievement(3);
}

void CheckMatchAwards() {
    if (!(EarnedAchievements & 1u)) {
        for (const SMatchRecord& r : MatchRecords)
            if (r.count >= Tuning.Awards.MatchInOneShot) {
                AwardAchievement(0);
                break;
            }
    }
    if (!(EarnedAchievements & 2u)) {
        // Counts neighbouring records whose shot numbers rise by exactly one. Shots 7, 8, 9 bring
        // run to 3; a gap or a repeated number sets it back to 1.
        int previous = 0, run = 1;
        for (const SMatchRecord& r : MatchRecords) {
            if (r.shotNumber == previous + 1) {
                if (++run >= Tuning.Awards.MatchConsecutive) {
                    AwardAchievement(1);
                    break;
                }
            } else {
                run = 1;
            }
            previous = r.shotNumber;
        }
    }
}

void CreateAchievementPopups() {
    PendingAchievements.reserve(PendingAchievements.size() + ACHIEVEMENT_COUNT);
    if (!GameLinks.hasServerSocket()) return;
    // The list may hold more entries than the pop-up table, so the smaller size bounds the loop.
    const size_t count = std::min<size_t>(AchievementList.size(), ACHIEVEMENT_COUNT);
    for (size_t i = 0; i < count; ++i) {
        // Skipping filled entries lets this run again without replacing, and so losing track of, a
        // pop-up that already exists.
        if ((EarnedAchievements & (1u << i)) || AchievementPopups[i]) continue;
        AchievementPopups[i] = new CGUIAchievement(int(i), AchievementList[i]);
    }
}

// Every frame: shows the next waiting pop-up when none is up.
void ShowNextAchievement() {
    if (PendingAchievements.empty()) return;
    for (CGUIAchievement* p : AchievementPopups)
        if (p && p->m_Active) return;
    const uint32_t n = PendingAchievements.front();
    if (n < uint32_t(ACHIEVEMENT_COUNT)) {
        CGUIAchievement* p = AchievementPopups[n];
        if (p && !p->m_Active) p->Show();
    }
    // The number leaves the queue even when it has no pop-up, so one that cannot be shown does not
    // block those behind it.
    PendingAchievements.erase(PendingAchievements.begin());
}
