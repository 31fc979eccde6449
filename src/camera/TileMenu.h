#pragma once
// What a click on a tile's menu bar does, and the texts a tile shows.
#include "common/DateTime.h"
#include "strip/MenuBand.h"

#include <QString>
#include <array>

class QFontMetrics;

enum class TTileAction { None, Play, Stop, Prev, Next, First, Last, Large, Close };

// The action of the first hot rectangle (in index order) that holds the point, given in menu-bar
// coordinates; None outside every rectangle and on the position scale.
TTileAction TileMenuAction(int x, int y, const std::array<TRect, TileMenuCount>& rects);
// Index of the first hot rectangle holding the point (menu-bar coordinates), or -1.
int TileMenuIndexAt(int x, int y, const std::array<TRect, TileMenuCount>& rects);
// What an icon of the menu bar does, shown as its tooltip; empty where a click does nothing.
QString TileMenuToolTip(TTileAction action);
// The play icon's tooltip while there are too few pictures to play.
QString TilePlayRefusedToolTip();

// Caption line of a tile: "name hh:mm:ss (position/count)", position 1-based.
QString TileCaption(const QString& volName, TDateTime time, int position, int count);
// The caption line as drawn width pixels wide: when it does not fit, the camera name is shortened
// with an ellipsis, so that the time and the count always show whole.
QString FitTileCaption(const QString& volName, TDateTime time, int position, int count,
                       const QFontMetrics& metrics, int width);
// Title handed to the large image window with a picture: "name(hh:mm:ss)".
QString LargeImageTitle(const QString& volName, TDateTime time);
