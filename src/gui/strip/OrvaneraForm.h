#pragma once
// The main window "Sorvella": a borderless strip holding up to four camera tiles, with a menu
// band along its top edge, a tray icon, and the program's start-up and shutdown.
#include "alarm/Notices.h"
#include "archive/HourlySchedule.h"
#include "camera/FetcherRetirement.h"
#include "camera/TileFetcher.h"
#include "common/FetchedImages.h"
#include "feed/AlertLevels.h"
#include "gui/strip/LargeView.h"
#include "gui/strip/TileInterface.h"
#include "retention/RetentionRunner.h"
#include "settings/IniFile.h"
#include "strip/MenuBand.h"
#include "strip/WindowGeometry.h"

#include <QImage>
#include <QPoint>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <vector>

class QHelpEvent;
class QMenu;
class QSystemTrayIcon;
class TFreeSpaceGuard;
class TOrvaneHourlyAccess;
class TSelectVolForm;

class TOrvaneraForm : public QWidget, public TTileHost {
    Q_OBJECT

public:
    // FormCreate: opens the settings file in the settings folder and reads every setting, places
    // the window where it was last time, lays it out for no tile and loads the menu pictures.
    explicit TOrvaneraForm(QWidget* parent = nullptr);
    // FormDestroy: saves the settings file, then closes every tile, stops the hourly archiver,
    // waits for every download thread and empties the hand-over list.
    ~TOrvaneraForm() override;

    // The first showing: starts the hand-over of downloaded pictures and, when HourlyImages is
    // on, the hourly archiver. Runs once; called by the first show, or directly when the program
    // starts hidden in the tray.
    void FormShow();
    // Starts without showing the window: in the tray where there is one, minimised otherwise.
    void StartHidden();

    // Lays all tiles out again by FrameDirection and FrameColor and sizes the window.
    void ResetWindow();
    // Opens a tile at the next free position and grows the window. Throws std::out_of_range
    // when four tiles are open already; the caller logs it under its own name.
    TTileInterface* AddFrame(const TTileFactory& factory);

    // The camera selection dialog (with the catalogue), the large image window and the maker of
    // the tiles' download threads. Set before the first show; null pointers detach the windows
    // before they are destroyed. A closed tile's thread ends on a thread of its own; the window
    // waits for them all when it is destroyed.
    void SetTileParts(TSelectVolForm* selectVolForm, TLargeView* largeView,
                      TTileFetcherFactory makeFetcher);
    // The download interval: every tile's thread takes it from its next cycle on, and the tiles
    // opened later start with it. Set from AccessInterval when the window is made.
    void SetAccessInterval(int seconds);
    std::chrono::milliseconds FetchPeriod() const { return FFetchPeriod; }
    // Reopening the last run's tiles: one per interval (4000 ms).
    void SetStartInterval(int ms) { StartTimer.setInterval(ms); }
    // The camera catalogue is being loaded off the interface thread: the empty strip says
    // "接続中…" and the last run's tiles wait, until CatalogueLoaded().
    void CatalogueLoading();
    void CatalogueLoaded();
    bool CatalogueReady() const { return FCatalogueReady; }
    // The line the empty strip shows; empty once a tile has opened.
    QString EmptyHint() const;
    // The clock and random minute of the hourly archiver; set before the first show.
    void SetHourlyTiming(THourlyTiming timing) { FHourlyTiming = std::move(timing); }
    // The schedule of the retention rules; set before the first show.
    void SetRetentionTiming(TRetentionTiming timing) { FRetentionTiming = std::move(timing); }
    // Adds a tile for the camera chosen in the selection dialog.
    void AddOrvane();
    // Adds a tile for a camera name of the catalogue; a name it does not know opens nothing.
    void AddOrvane2(const QString& text);
    // Puts a closed camera at the end of the recent list.
    void AddRecentVols(const QString& text);
    void StartTimerTimer();

    // The volcanoes' alert levels: each tile whose camera name begins with a volcano's name
    // shows its level, now and when it opens later.
    void SetAlertLevels(const TAlertLevels& levels);
    // Opens the first catalogued camera of volcano in a free place, unless a camera of that
    // volcano is shown already or the strip is full. True when one opened.
    bool OpenVolcanoCamera(const QString& volcano);
    // The cameras shown whose names begin with volcano.
    QStringList VolcanoCameras(const QString& volcano) const;
    // A warning from the tray icon, where there is a tray; the icon shows itself for it.
    void ShowTrayMessage(const QString& title, const QString& text);

    // TTileHost
    void PostRedraw() override;
    void PostClose(int index) override;
    void RequestCanLarge(int index) override;

    // The hand-over of downloaded pictures to their tiles: everything waiting goes to its tile.
    // Runs whenever a fetch thread has pushed a record (the hand-over list wakes the window with
    // a queued call), from the first showing until closing begins.
    void Timer1Timer();
    // Message handlers: a tile asks to be closed, or to be repainted.
    void CloseMe(int wParam);
    void RedrawMe();

    void Redraw();
    void SetMainMenuMode(bool value);

    // Makes a dialog the strip opens transient for the strip, so that it is shown above it.
    // Called before the dialog is shown.
    void KeepAbove(QWidget& dialog);
    // The title of the program's own tray messages.
    static QString TrayTitle();

    void SetScreenSnap(bool value) { FScreenSnap = value; }
    bool ScreenSnap() const { return FScreenSnap; }

    IniFile& Ini() { return *FIniFile; }
    int FrameCount() const { return static_cast<int>(FFrames.size()); }
    // What each tile shows, in the strip's order.
    std::vector<TTileSummary> TileSummaries() const;
    TTileInterface* Frame(int index) const { return FFrames.at(index).get(); }
    // The cameras still to reopen at start, the four slots to save at closing.
    const QStringList& IniFrameList() const { return FIniFrameList; }
    const QImage& WorkBitmap() const { return FWorkBitmap; }
    const QImage& BufBitmap() const { return FBufBitmap; }
    const QImage& MenuBar() const { return FMenuBar; }
    const QImage& MenuBar2() const { return FMenuBar2; }
    bool MenuMode() const { return FMenuMode; }
    QSystemTrayIcon* TrayIcon() const { return FTrayIcon; }

Q_SIGNALS:
    // Hooks for the windows that open from the menu band and the tray menu.
    void AddCameraRequested();
    void FileManagerRequested();
    void SettingsRequested();
    void SokuhoRequested();
    // A tile of this camera is being closed by its close icon.
    void FrameClosed(const QString& volName);
    // The window was closed: the program ends.
    void Closed();
    // The hourly archiver's next pass, as "yyyy/MM/dd hh:mm:ss".
    void HourlyNextTimeChanged(const QString& text);
    // The retention rules' next pass, as "yyyy/MM/dd hh:mm:ss".
    void RetentionNextTimeChanged(const QString& text);
    // Saving pictures stopped for want of free space, or started again.
    void Notice(const TNotice& notice);
    // A downloaded picture is handed to the tile of camera volName.
    void PictureArrived(const QString& volName, const TImageListRec& rec);
    // The strip was drawn again: a tile opened, closed or changed what it shows.
    void TilesChanged();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void FormCloseQuery();
    void FormDestroy();
    void MakeRects();
    void SetWindow();
    void SetBitmaps();
    void SetMenu();
    const TTileRects& SelectedRects() const;
    std::vector<quint64> TileIds() const;
    // Opens the tile of a camera at the next free place, marks the camera open and logs it.
    void OpenFrame(const QString& volName, int volNo);
    void ShowAlertLevel(TTileInterface& tile) const;

    void PaintBox1MouseDown(Qt::KeyboardModifiers shift, int x, int y);
    void PaintBox1MouseMove(int x, int y);
    void PaintBox1MouseLeave();
    void PaintBox1Click();
    void PaintBox1DblClick();
    void MainMenuClick(int x, int y);
    void CamFrameClick(int x, int y);
    void CamFrameDblClick(int x, int y);

    // The tooltip of the band icon or tile icon under the mouse.
    void ShowMenuToolTip(const QHelpEvent& e);
    QString ToolTipAt(int x, int y, QRect& area) const;
    void StartDrag(QPoint localPos, QPoint globalPos);
    void DragTo(QPoint globalPos);

    // Retention and the free-space guard (OrvaneraFormRetention.cpp).
    void MakeSaveGuard();
    void SaveGuardChanged(bool stopped, qint64 freeBytes);
    void StartRetention();
    // Ends the retention rules and the guard; no thread may save pictures any more.
    void StopPictureWork();
    void RememberCatalogue();
    // "終了時に画像フォルダを削除する": the program's own pictures and camera folders only.
    void DeleteProgramPictures();

    void SetupTray();
    void ShowFromTray(bool hideTrayIcon);
    void MinimiseToTray();
    void HideToTray();

    bool TheFirst = true;
    bool RepaintOK = false;
    QImage FWorkBitmap;
    QImage FBufBitmap;
    QSize FPaintBoxSize;
    // Declared before the tiles: it outlives every fetcher they hold.
    TFetcherRetirement FRetiredFetchers;
    std::vector<std::unique_ptr<TTileInterface>> FFrames;
    TTileRects FYokoFrameRects{};
    TTileRects FTateFrameRects{};
    QPoint FMousePos;
    Qt::KeyboardModifiers FShift;
    QImage FMenuBar;
    bool FMenuMode = false;
    std::array<TRect, MainMenuCount> FMenuRects{};
    // The strip is still empty: no tile has opened in this run.
    bool FEmptyHint = true;
    bool FCatalogueReady = true;
    // A tile of the last run was due while the catalogue was loading.
    bool FReopenWaiting = false;
    QImage FMenuBar2;
    std::array<TRect, TileMenuCount> FMenuRects2{};
    QStringList FIniFrameList;
    std::unique_ptr<IniFile> FIniFile;
    std::unique_ptr<TImageRecList> FFetchedImages;

    // Records are handed over from the first showing until closing begins.
    bool FHandingOver = false;
    QTimer StartTimer;
    TSelectVolForm* FSelectVolForm = nullptr;
    TLargeViewLink FLargeView;
    TTileFetcherFactory FMakeFetcher;
    std::chrono::milliseconds FFetchPeriod{120000};
    THourlyTiming FHourlyTiming;
    // Runs from the first show while HourlyImages is on.
    std::unique_ptr<TOrvaneHourlyAccess> OrvaneHourlyAccess;
    TAlertLevels FAlertLevels;
    TRetentionTiming FRetentionTiming;
    std::unique_ptr<TRetentionRunner> FRetention;
    std::unique_ptr<TFreeSpaceGuard> FSaveGuard;
    // The catalogue's camera names at closing, for the deletion at exit.
    QSet<QString> FCatalogueNames;
    bool FScreenSnap = true;
    bool FClickPending = false;
    bool FDragging = false;
    QPoint FDragStartGlobal;
    QPoint FDragStartPos;
    bool FCloseHandled = false;

    QSystemTrayIcon* FTrayIcon = nullptr;
    QMenu* PopupMenu1 = nullptr;
};
