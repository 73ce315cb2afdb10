#pragma once
// Terrain patches for tests: one made from a "TerrainPatch" scene element, and
// its tiles.

#include <string>
#include <vector>

#include "engine/core/XMLDocument.h"
#include "engine/editor/TerrainPatch.h"
#include "engine/editor/TerrainTile.h"

// A patch from an element with the attributes given as XML text.
inline CTerrainPatch* LoadTerrainPatchElement(const std::string& attributes) {
    CXMLDocument doc;
    const std::string xml = "<TerrainPatch " + attributes + "/>";
    doc.LoadBuffer(xml.data(), xml.size(), "patch");
    return CTerrainPatch::Load(CXMLDocument::GetRootElement(doc.GetDocument()));
}

// The patch's tiles, by default without those whose delete is queued.
inline std::vector<CTerrainTile*> TerrainTiles(CTerrainPatch* patch, bool withPending = false) {
    std::vector<CTerrainTile*> tiles;
    for (CGameObject* c = patch->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == TERRAIN_TILE && (withPending || !c->m_DeletePending))
            tiles.push_back(static_cast<CTerrainTile*>(c));
    return tiles;
}
