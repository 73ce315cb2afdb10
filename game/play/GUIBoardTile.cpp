/*
 * Builds the board's tiles under the eye and runs them each frame. A tile's FrameMove first places
 * it, then applies the danger rule to its newest sphere, then picks a target alpha from the
 * spheres on and around it and moves the shown alpha toward it. BoardTiles is the shared table
 * that drawing and timer resets walk, and the searches go through PlayBoardHost. Links to the
 * ship, sprites and awards pass through BoardHooks, whose entries are tested before use.
 */
#include "game/play/GUIBoardTile.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Timer.h"
#include "game/play/BoardHooks.h"
#include "game/play/GUISphere.h"
#include "game/play/GUISpawn.h"
#include "game/play/PlayBoard.h"
#include "game/play/Tuning.h"

CGUIBoardTile* BoardTiles[BOARD_ROWS][BOARD_COLUMNS];

namespace {

constexpr int ACHIEVEMENT_SURVIVE_DANGER_ZONE = 10;
// The ship dies closer than this many tile widths to a danger tile's sphere.
constexpr float DANGER_KILL_WIDTHS = 1.125f;

// FrameMove takes only red, green and blue from here. The zero alpha is not copied, as that would
// restart the fade on each frame.
SColor KindColor(BoardTileKind kind) {
    switch (kind) {
        case BoardTileKind::Open: return {1, 1, 1, 0};
        case BoardTileKind::InnerRing: return {1, 1, 0, 0};
        case BoardTileKind::DangerZone: return {1, 0, 0, 0};
        default: return {0, 0, 0, 0};
    }
}

}  // namespace

CGUIBoardTile::CGUIBoardTile(CGUIBase* eye, int column_, int row_, BoardTileKind kind_)
    : CGUIBase(OBJECT_FRAME_MOVE, eye),
      column(static_cast<int16_t>(column_)),
      row(static_cast<int16_t>(row_)),
      kind(kind_) {
    // A place outside the layout has a negative index; the offsets then stay 0 and LayoutBoardTile
    // leaves the rectangle alone.
    int index = BoardTileIndex(row, column);
    if (index >= 0) {
        OffsetX = BoardPlace(index).offsetX;
        OffsetY = BoardPlace(index).offsetY;
    }
    // Placed at once, so the eye's first initial spheres already find the
    // tiles nearest its centre.
    LayoutBoardTile(this);
}

CGUIBoardTile::~CGUIBoardTile() {
    // Tests the bounds before indexing, and clears the entry only if it still points to this tile,
    // so a tile built later for the same place is not lost from the table.
    if (row >= 0 && row < BOARD_ROWS && column >= 0 && column < BOARD_COLUMNS && BoardTiles[row][column] == this)
        BoardTiles[row][column] = nullptr;
}

CGUISphere* CGUIBoardTile::GetSphere() const {
    // Walks from the last child back, so FrameMove judges the sphere that landed last and not an
    // older one still fading.
    for (CGameObject* c = m_LastChild; c; c = c->m_PrevSibling)
        if (c->GetObjectType() == GUI_SPHERE) return static_cast<CGUISphere*>(c);
    return nullptr;
}

CGUISphere* CGUIBoardTile::GetFirstSphere() const {
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_SPHERE) return static_cast<CGUISphere*>(c);
    return nullptr;
}

CGUISpawn* CGUIBoardTile::GetSpawn() const {
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_SPAWN) return static_cast<CGUISpawn*>(c);
    return nullptr;
}

void CGUIBoardTile::RestoreDeviceObjects() { LayoutBoardTile(this); }

void CGUIBoardTile::FrameMove() {
    // Comes first because the danger test below measures with this frame's centre and width.
    LayoutBoardTile(this);
    float now = m_Timer ? m_Timer->GetRunningTime() : 0;
    float dt = m_Timer ? m_Timer->GetFrameDelta() : 0;
    CGUISphere* sphere = GetSphere();

    // Danger zone: a resting sphere here kills a ship that comes close.
    if (kind == BoardTileKind::DangerZone && sphere && sphere->m_Motion.state != MatchFade &&
        sphere->m_Motion.state != Dying) {
        Vector2 ship;
        if (BoardHooks.getShipCentre && BoardHooks.getShipCentre(&ship)) {
            float distance = std::sqrt(DistanceSquared(ship, GetCentre()));
            // With a tile 40 pixels wide the limit is 1.125 x 40 = 45 pixels between the ship's
            // centre and the tile's.
            if (distance < DANGER_KILL_WIDTHS * (rect.right - rect.left)) {
                // The ship is marked lost only when killShip answers true; the sphere starts its
                // fade either way.
                bool died = BoardHooks.killShip && BoardHooks.killShip();
                if (died && BoardHooks.markShipLost) BoardHooks.markShipLost();
                CGUISphere::StartMatchFade(sphere, MATCH_REASON_DANGER_ZONE);
            }
        }
    }

    // Visibility.
    if (sphere || HasSphereNeighbour(this)) {
        SColor k = KindColor(kind);
        color.r = k.r;
        color.g = k.g;
        color.b = k.b;
        // Open tiles stay faint at 0.35; the other kinds fade in fully.
        TargetAlpha = kind == BoardTileKind::Open ? 0.35f : 1.0f;
        if (kind == BoardTileKind::DangerZone) {
            if (DangerStartTime == 0) DangerStartTime = now;
            // Counts unbroken time in which the tile has a sphere on it or next to it. One frame
            // without either sets the start back to 0, and the count begins anew.
            if (now - DangerStartTime > Tuning.Awards.SurviveDangerZoneTime && BoardHooks.awardAchievement)
                BoardHooks.awardAchievement(ACHIEVEMENT_SURVIVE_DANGER_ZONE);
        }
    } else {
        TargetAlpha = 0;
        DangerStartTime = 0;
    }

    // Alpha moves one unit per second toward its target.
    if (color.a < TargetAlpha)
        color.a = std::min(color.a + dt, TargetAlpha);
    else if (color.a > TargetAlpha)
        color.a = std::max(color.a - dt, TargetAlpha);
}

void BuildBoardGrid(CGUIBase* eye) {
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r) {
            // 0 marks a place without a tile; other values are the kind plus 1, so 1 becomes the
            // enumerator with value 0.
            int v = BoardLayoutValue(r, c);
            if (v == 0) continue;
            // The table does not own the tiles: each is a child of the eye, and its destructor
            // clears the entry.
            BoardTiles[r][c] = new CGUIBoardTile(eye, c, r, static_cast<BoardTileKind>(v - 1));
        }
}

// On each early return the tile keeps its previous rectangle. That covers a parent that is not an
// eye, a missing sprite and a place outside the layout.
void LayoutBoardTile(CGUIBoardTile* tile) {
    if (!tile || !tile->m_Parent || tile->m_Parent->GetObjectType() != GUI_EYE) return;
    const FRECT& eye = static_cast<CGUIBase*>(tile->m_Parent)->GetRect();
    // With the sprite layer not wired (no hook) the data set's hexagon is used.
    float aspect = EMPTY_TILE_ASPECT;
    if (BoardHooks.spriteExists) {
        if (!BoardHooks.spriteExists(EMPTY_TILE_SPRITE)) return;
        aspect = BoardHooks.spriteTextureAspect ? BoardHooks.spriteTextureAspect(EMPTY_TILE_SPRITE) : 0;
    }
    int index = tile->GetTileIndex();
    if (index < 0) return;
    tile->SetRect(BoardTileRect(eye, aspect, index));
}

void DrawBoardTiles() {
    if (!BoardHooks.drawSprite) return;
    float now = 0;
    if (CTimer* gui = FindTimer(GUI_TIMER)) now = gui->GetRunningTime();
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r) {
            CGUIBoardTile* t = BoardTiles[r][c];
            if (!t || !t->m_Active || t->color.a <= 0) continue;
            if (t->kind == BoardTileKind::Open) {
                BoardHooks.drawSprite(EMPTY_TILE_SPRITE, 0, t->rect, t->color, 0, nullptr, 0);
            } else if (t->kind != BoardTileKind::Anchor) {
                // Runs the pulse 2.5 times per second from the shared GUI time, so all pulsing
                // tiles stay in step. At 1.3 s, 3.25 leaves a phase of 0.25.
                float phase = 2.5f * now;
                phase -= std::floor(phase);
                // The pulse is a square 1.5 tile widths across, so it reaches past the tile's own
                // rectangle.
                float half = 0.75f * (t->rect.right - t->rect.left);
                Vector2 m = t->GetCentre();
                BoardHooks.drawSprite(DANGER_PULSE_SPRITE, phase, {m.x - half, m.y - half, m.x + half, m.y + half},
                                      t->color, 0, nullptr, 0);
            }
        }
}

// Not a recursion: the overload that takes the host does the search, and BoardTileOrNull turns its
// result into a tile pointer. The searches below work the same way.
CGUIBoardTile* FindNearestTile(Vector2 point) { return BoardTileOrNull(FindNearestTile(PlayBoardHost(), point)); }

CGUIBoardTile* FindNearestEmptyTile(Vector2 point) {
    return BoardTileOrNull(FindNearestEmptyTile(PlayBoardHost(), point));
}

CGUIBoardTile* FindNearestFreeTile(Vector2 point) {
    return BoardTileOrNull(FindNearestFreeTile(PlayBoardHost(), point));
}

bool IsPointOnBoard(Vector2 point) { return IsPointOnBoard(PlayBoardHost(), point); }

bool HasSphereNeighbour(CGUIBoardTile* tile) {
    int index = tile ? tile->GetTileIndex() : -1;
    return index >= 0 && HasSphereNeighbour(PlayBoardHost(), index);
}

// Zero means not running, so a tile still in danger takes a new start time in its next FrameMove.
void ResetDangerTimers() {
    for (auto& row : BoardTiles)
        for (CGUIBoardTile* t : row)
            if (t) t->DangerStartTime = 0;
}
