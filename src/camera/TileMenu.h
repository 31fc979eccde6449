#pragma once
// What a click on a tile's menu bar does, and the texts a tile shows.
#include "dates/DateTime.h"
#include "strip/MenuBand.h"

#include <QString>
#include <array>

enum class TTileAction { None, Play, Stop, Prev, Next, First, Last, Large, Close };

// The action of the first hot rectangle (in index order) that holds the point, given in menu-bar
// coordinates; None outside every rectangle and on the position scale.
TTileAction TileMenuAction(int x, int y, const std::array<TRect, TileMenuCount>& rects);

// Caption line of a tile: "name hh:mm:ss (position/count)", position 1-based.
QString TileCaption(const QString& volName, TDateTime time, int position, int count);
// Title handed to the large image window with a picture: "name(hh:mm:ss)".
QString LargeImageTitle(const QString& volName, TDateTime time);
