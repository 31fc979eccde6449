#pragma once
// Which tile a downloaded record goes to when the main window hands it over.
#include <QtGlobal>
#include <vector>

// A new tile identity, never 0 and never repeated during the run.
quint64 NewTileId();

// The position, in tileIds (the tiles' identities in tile order), of the tile that gets a record
// stamped with index and tileId, or -1 when the record is to be released. A record goes to the
// tile at its index; one stamped with the identity of a tile that has moved since (a tile to its
// left was closed) goes to that tile, so it never shows in another camera's tile. A record
// without identity (0) is routed by index alone.
int HandOverTarget(int index, quint64 tileId, const std::vector<quint64>& tileIds);
