#pragma once
// The cameras saved as LastVols when the program closes, to reopen them at the next start.
#include <QString>
#include <QStringList>
#include <functional>

// One slot per tile position (MaxTiles): the cameras of the open tiles in tile order, then the
// cameras still waiting for their turn to reopen that isKnown accepts; empty slots after them.
QStringList LastVolsSlots(const QStringList& openTiles, const QStringList& waiting,
                          const std::function<bool(const QString&)>& isKnown);
