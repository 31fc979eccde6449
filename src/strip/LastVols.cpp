/*
 * Open tiles take their slots first and waiting cameras fill what is left: with three open, only
 * the first accepted waiting one is saved.
 */
#include "strip/LastVols.h"

#include "strip/WindowGeometry.h"

QStringList LastVolsSlots(const QStringList& openTiles, const QStringList& waiting,
                          const std::function<bool(const QString&)>& isKnown) {
    QStringList saved = openTiles.mid(0, MaxTiles);
    for (const QString& name : waiting)
        if (saved.size() < MaxTiles && isKnown(name))
            saved.append(name);
    while (saved.size() < MaxTiles)
        saved.append(QString());
    return saved;
}
