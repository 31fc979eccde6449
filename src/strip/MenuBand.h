#pragma once
// The menu band along the top of the main window and the menu bar of the tiles: sizes, hot
// rectangles and what a click on the band does.
#include "strip/WindowGeometry.h"

#include <QString>
#include <array>

// The band covers rows 0..31 of the main window; only its left 176 pixels carry the picture.
constexpr int MenuBandWidth = 176;
constexpr int MenuBandHeight = 32;
// The tile menu bar covers the bottom 40 rows of a tile.
constexpr int TileMenuBarWidth = 160;
constexpr int TileMenuBarHeight = 40;

constexpr int MainMenuCount = 5;
constexpr int TileMenuCount = 10;

// Hot rectangles of the band, in window coordinates, in index order: plus, empty square, gear,
// move arrows, cross.
const std::array<TRect, MainMenuCount>& MainMenuRects();
// Hot rectangles of the tile menu bar, in menu-bar coordinates, in index order: play, stop, step
// back, step forward, first, last, position scale, enlarge, close, lower scale.
const std::array<TRect, TileMenuCount>& TileMenuRects();

// Index of the band rectangle that holds the move icon; pressing there drags the window.
constexpr int MoveIconIndex = 3;

// True for the rows of the window that belong to the band (mouse input there never reaches a tile).
inline bool InMenuBand(int y) {
    return y >= 0 && y < MenuBandHeight;
}

// Index of the band rectangle holding (x, y), or -1.
int MainMenuIndexAt(int x, int y);
// What the icon of a band rectangle does, shown as its tooltip; with Shift where that changes it.
// tray: there is a tray to hide the strip into; without one Shift and the cross minimise it.
QString MainMenuToolTip(int index, bool tray);

enum class TMainMenuAction { None, AddCamera, ShowFileManager, ShowSettings, Close, Hide };

// What a click at (x, y) on the band does; shift is the Shift key state at the press.
TMainMenuAction MainMenuAction(int x, int y, bool shift);
