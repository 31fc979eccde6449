#pragma once
// What the main window expects of a camera tile, and what it lends every tile. A tile is not a
// window: it draws into the main window's work bitmap and asks the main window to repaint; the
// main window routes the mouse to it and hands it its downloaded pictures.
#include "camera/TileSummary.h"
#include "common/CycleReport.h"
#include "common/ImageRec.h"
#include "strip/MenuBand.h"
#include "strip/WindowGeometry.h"

#include <QImage>
#include <QString>
#include <Qt>
#include <array>
#include <chrono>
#include <functional>
#include <memory>

// The main window as a tile sees it.
class TTileHost {
public:
    // "Redraw" message: the tile has drawn new content into the work bitmap. Posted: the main
    // window handles it after the tile's current work has finished.
    virtual void PostRedraw() = 0;
    // "Close" message: the tile's close icon was clicked; index is the tile's index. Posted too,
    // because handling it destroys the tile.
    virtual void PostClose(int index) = 0;
    // Gives the tile at index the large-image view; every other tile loses it.
    virtual void RequestCanLarge(int index) = 0;

protected:
    ~TTileHost() = default;
};

// Everything the main window lends a tile. The objects outlive every tile.
struct TTileContext {
    QImage* WorkBitmap = nullptr; // main window's work surface, Format_RGB32
    const std::array<TRect, TileMenuCount>* MenuRects2 = nullptr; // tile menu bar hot rectangles
    const QImage* MenuBar2 = nullptr;                             // tile menu bar picture, 160 x 40
    TTileHost* Host = nullptr;
};

class TTileInterface {
public:
    // Lets the fetch thread go (stopped, and waited for unless its factory retires it), hides the
    // large-image view when this tile feeds it, and releases every picture, queued or kept.
    virtual ~TTileInterface() = default;

    // Identity stamped on this tile's records; never changes when the tile moves.
    virtual quint64 TileId() const = 0;
    virtual QString VolName() const = 0;

    // New index and rectangle (another tile closed, or a new layout): the tile draws its current
    // picture again there and, when it has one, posts a redraw.
    virtual void Reset(int index, const TRect& rect) = 0;
    // Appends a downloaded record to the tile's queue; the tile owns it from now on.
    virtual void QueueImage(PImageListRec rec) = 0;
    // How the fetch thread's last cycle ended: the tile shows whether its camera can be reached.
    virtual void ReportCycle(const TCycleReport& report) = 0;
    // The fetch thread's cycles come period apart from its next one on.
    virtual void SetFetchPeriod(std::chrono::milliseconds period) = 0;
    // The alert level of the camera's volcano (level 1 to 5, 0 for a volcano without levels),
    // shown as a small badge in its colour; an empty text shows none.
    virtual void SetAlertLevel(const QString& text, int level) = 0;

    // Mouse input, x and y relative to the tile's top-left corner.
    virtual bool MenuMode() const = 0;
    virtual void Move(int x, int y) = 0;
    virtual void Leave() = 0;
    virtual void Click(Qt::KeyboardModifiers shift, int x, int y) = 0;
    virtual void DblClick(Qt::KeyboardModifiers shift, int x, int y) = 0;
    // The tooltip of the menu icon at (x, y), with its area in tile coordinates; empty for none.
    virtual QString ToolTipAt(int x, int y, TRect& area) const = 0;

    // What the tile shows as last drawn, in words, for the strip's web page.
    virtual TTileSummary Summary() const = 0;

    // This tile feeds the large image window; at most one tile has it.
    virtual bool CanLarge() const = 0;
    virtual void SetCanLarge(bool value) = 0;
};

// Makes a tile at index in rect; used by the main window to open one at the next free place.
using TTileFactory = std::function<std::unique_ptr<TTileInterface>(int index, const TRect& rect,
                                                                   const TTileContext& context)>;
