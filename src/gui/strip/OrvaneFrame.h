#pragma once
// A camera tile: keeps the camera's latest pictures, shows the newest as it arrives, steps and
// plays through them, and feeds the large image window. It draws into its own picture, copies
// that into its rectangle of the main window's work bitmap and asks the main window to repaint.
#include "camera/TileFetcher.h"
#include "camera/TileMenu.h"
#include "camera/TilePictures.h"
#include "camera/TileStatus.h"
#include "dates/AgencyTime.h"
#include "gui/strip/LargeView.h"
#include "gui/strip/TileInterface.h"

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <deque>
#include <memory>

// What a tile needs besides what the main window lends every tile.
struct TTileDeps {
    TLargeView* LargeView = nullptr; // may be null: no large image window
    TTileFetcherFactory MakeFetcher; // may be empty: the tile downloads nothing
    int QueueIntervalMs = 100;       // one queued picture is taken per interval while any wait
    // The clock that tells how old the pictures are: the agency's, which names them.
    std::function<TDateTime()> Now = AgencyNow;
};

class TOrvaneFrame final : public TTileInterface {
public:
    TOrvaneFrame(int index, const TRect& rect, int volNo, const QString& volName,
                 const TTileContext& context, TTileDeps deps);
    ~TOrvaneFrame() override;
    TOrvaneFrame(const TOrvaneFrame&) = delete;
    TOrvaneFrame& operator=(const TOrvaneFrame&) = delete;

    quint64 TileId() const override { return FTileId; }
    QString VolName() const override { return FVolName; }
    int VolNo() const { return FVolNo; }
    int Index() const { return FIndex; }

    void Reset(int index, const TRect& rect) override;
    void QueueImage(PImageListRec rec) override;
    void ReportCycle(const TCycleReport& report) override;
    void SetFetchPeriod(std::chrono::milliseconds period) override;
    void SetAlertLevel(const QString& text, int level) override;

    bool MenuMode() const override { return FMenumode; }
    void SetMenuMode(bool value);
    void Move(int x, int y) override;
    void Leave() override;
    void Click(Qt::KeyboardModifiers shift, int x, int y) override;
    void DblClick(Qt::KeyboardModifiers shift, int x, int y) override;

    TTileSummary Summary() const override;

    bool CanLarge() const override { return FCanLarge; }
    void SetCanLarge(bool value) override;

    // State shown, for the main window and for checks.
    const TTilePictures& Pictures() const { return FPictures; }
    int QueuedCount() const { return static_cast<int>(FImageQueue.size()); }
    QString ToolTipAt(int x, int y, TRect& area) const override;

    // The tile's own picture as last drawn, and its caption line: in full, and as drawn with the
    // camera name shortened to fit.
    const QImage& Bitmap() const { return FMyBitmap; }
    const QString& Caption() const { return FCaption; }
    const QString& DrawnCaption() const { return FDrawnCaption; }
    // The connection state as last drawn: the lines of a tile without pictures, the badge of one
    // with pictures (empty for none).
    const QStringList& StateLines() const { return FStateLines; }
    const QString& Badge() const { return FBadge; }
    // The alert level badge as last drawn, empty for none, and where it was drawn.
    const QString& LevelBadge() const { return FLevelText; }
    QRect LevelBadgeRect() const { return FLevelRect; }

private:
    void DrawFrame(int index);
    void DrawEmptyTile();
    void DrawMenuBar(QPainter& painter);
    void DrawLevelBadge(QPainter& painter);
    void Publish();
    QString CurrentBadge() const;
    void OnTimer();
    void OnMovieTimer();
    void PlayMovie();
    void StopMovie();
    void LargeImage();
    void HandToLargeView(const TImageListRec* rec);
    void CloseFrame();
    void Perform(TTileAction action);

    bool FClassClosing = false;
    int FIndex;
    TRect FRect;
    const int FVolNo;
    const QString FVolName;
    const quint64 FTileId;
    const TTileContext FContext;
    TTileDeps FDeps;
    QImage FMyBitmap;
    QString FCaption;
    QString FDrawnCaption;
    TTileStatus FStatus;
    QStringList FStateLines;
    QString FBadge;
    QString FLevelText;
    int FLevel = 0;
    QRect FLevelRect;
    TTilePictures FPictures;
    std::deque<PImageListRec> FImageQueue;
    bool FMenumode = false;
    bool FCanLarge = false;
    // The record last handed to the large image window while this tile feeds it.
    const TImageListRec* FLargeRec = nullptr;
    QTimer FTimer;
    QTimer FMovieTimer;
    std::unique_ptr<TTileFetcher> FOrvaneAccess;
};
