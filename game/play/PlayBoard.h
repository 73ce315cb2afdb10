#pragma once
// The board rules over the real tiles and spheres: the host that answers the
// rules from BoardTiles and the board hooks, the one rules object of the game,
// and the entry points the rest of play calls. Main thread.

#include "engine/core/GameInterface.h"  // UpdateOrphanTimer
#include "game/play/BoardRules.h"

class CGUIBoardTile;

// The host over BoardTiles; a tile's sphere is CGUIBoardTile::GetSphere.
const IBoardHost& PlayBoardHost();
// The one rules object over PlayBoardHost.
CBoardRules& PlayBoardRules();
// The tile of an index, or null for -1 or a missing tile.
CGUIBoardTile* BoardTileOrNull(int tile);

// The match test, run by a sphere when it comes to rest on `tile`.
void ResolveMatch(CGUIBoardTile* tile);
void OrphanSweep();
// Run by a bomb where it explodes.
void ApplyBombBlast(Vector2 point);
// Run by matched weapons; answer the bonus points.
int ApplyEugenic(int colour);
int ApplyCatalytic(int size, Vector2 point);
// Gauge -= count / 3; an emptied gauge refills and raises the level.
void DrainGauge(int count);
