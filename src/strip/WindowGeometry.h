#pragma once
// Where the tiles sit in the main window, how big the window is, and how it snaps to the
// screen edges while it is dragged. Pure functions, so that they are tested without windows.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

// A rectangle as the drawing code uses it: the left and top edges are inside, the right and
// bottom edges are outside (Width = Right - Left).
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
    bool operator==(const TRect&) const = default;
};

// The window holds at most this many tiles.
constexpr int MaxTiles = 4;
constexpr int TileWidth = 160;
constexpr int TileHeight = 133;
// Margin around the tiles and gap between them.
constexpr int TileMargin = 8;
// The window snaps to a screen edge when dragged this close to it.
constexpr int SnapDistance = 16;

using TTileRects = std::array<TRect, MaxTiles>;

// The four tile rectangles side by side.
TTileRects YokoFrameRects();
// The four tile rectangles one above the other.
TTileRects TateFrameRects();
// FrameDirection 0 selects the side-by-side rectangles, any other value the stacked ones.
const TTileRects& FrameRectsFor(int frameDirection);

// The drawing surface: room for four tiles whatever the number shown.
QSize PaintBoxSize(int frameDirection);
// The client size that shows exactly the tiles present; with none, the size of one tile.
QSize ClientSizeForTiles(int frameDirection, int tileCount);

// The window position after snapping: an edge within SnapDistance of the same edge of the work
// area is moved onto it; left wins over right and top over bottom when both are close.
QPoint SnapToWorkArea(QPoint topLeft, QSize size, const QRect& workArea,
                      int distance = SnapDistance);
