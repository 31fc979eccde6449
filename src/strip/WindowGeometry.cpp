/*
 * Lays the tiles out in a row or a column and derives the window sizes from those same rectangles,
 * so that layout and size agree. Both size functions take the far edges of one tile from
 * FrameRectsFor and add a margin. Snapping does not depend on the tiles.
 */
#include "strip/WindowGeometry.h"

#include <cstdlib>

namespace {
// A tile with its caption line and picture, plus the gap to the next one.
constexpr int YokoStep = TileWidth + TileMargin;
constexpr int TateStep = TileHeight + TileMargin;
} // namespace

TTileRects YokoFrameRects() {
    TTileRects rects;
    for (int i = 0; i < MaxTiles; ++i)
        rects[i] = TRect{TileMargin + YokoStep * i, TileMargin,
                         TileMargin + YokoStep * i + TileWidth, TileMargin + TileHeight};
    return rects;
}

TTileRects TateFrameRects() {
    TTileRects rects;
    for (int j = 0; j < MaxTiles; ++j)
        rects[j] = TRect{TileMargin, TileMargin + TateStep * j, TileMargin + TileWidth,
                         TileMargin + TateStep * j + TileHeight};
    return rects;
}

const TTileRects& FrameRectsFor(int frameDirection) {
    // Built on the first call and kept, so the returned reference stays valid until the program
    // ends.
    static const TTileRects yoko = YokoFrameRects();
    static const TTileRects tate = TateFrameRects();
    return frameDirection == 0 ? yoko : tate;
}

QSize PaintBoxSize(int frameDirection) {
    const TRect& last = FrameRectsFor(frameDirection)[MaxTiles - 1];
    return QSize(last.Right + TileMargin, last.Bottom + TileMargin);
}

QSize ClientSizeForTiles(int frameDirection, int tileCount) {
    // A count of 0 or less gives index 0, and 9 gives index 3. Two tiles side by side end at 8 +
    // 168 + 160 = 336, so the client is 344 wide.
    const int last = tileCount > 0 ? qMin(tileCount, MaxTiles) - 1 : 0;
    const TRect& rect = FrameRectsFor(frameDirection)[last];
    return QSize(rect.Right + TileMargin, rect.Bottom + TileMargin);
}

QPoint SnapToWorkArea(QPoint topLeft, QSize size, const QRect& workArea, int distance) {
    // QRect::right() is x + width - 1, so the exclusive edge is computed here. In an area from 0
    // to 1920, a window 680 wide at x = 1230 ends at 1910 and moves to 1240.
    const int areaRight = workArea.x() + workArea.width();
    const int areaBottom = workArea.y() + workArea.height();
    int x = topLeft.x();
    int y = topLeft.y();
    if (std::abs(x - workArea.x()) <= distance)
        x = workArea.x();
    else if (std::abs(x + size.width() - areaRight) <= distance)
        x = areaRight - size.width();
    if (std::abs(y - workArea.y()) <= distance)
        y = workArea.y();
    else if (std::abs(y + size.height() - areaBottom) <= distance)
        y = areaBottom - size.height();
    return QPoint(x, y);
}
