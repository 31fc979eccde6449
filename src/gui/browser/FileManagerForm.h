#pragma once
// The saved image browser "ファイル管理": the saved pictures of one camera, by hour (every-2-
// minutes mode) or by day (every-60-minutes mode), as thumbnails captioned with their time,
// oldest first, or the camera's days by their keograms ("日別" mode). Opens a picture in the saved
// image viewer; deletes a folder or everything of a camera before a time; writes a camera's
// pictures as a timelapse.
#include "browser/DeleteWorker.h"
#include "browser/ThumbnailWorker.h"
#include "gui/timelapse/TimelapseDialog.h"
#include "store/SavedPictures.h"

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class IniFile;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolBar;
class TDateTimePanel;
class TDaySummaryView;
class TFileManagerViewerForm;
class TGetVolsList;

struct TFileManagerHooks {
    // Makes one thumbnail, on the worker thread.
    TThumbnailWorker::TMaker MakeThumbnail;
    // Asks a yes-or-no question before deleting; true for yes.
    std::function<bool(QWidget* parent, const QString& text)> Confirm;
    // Tells the user something about a deletion.
    std::function<void(QWidget* parent, const QString& text)> Notice;
    // Passed to the timelapse dialogs.
    TTimelapseDialogHooks Timelapse;
};

class TFileManagerForm : public QWidget {
    Q_OBJECT

public:
    // FormCreate: position and size from section "FileManagerForm" of ini, the camera folder
    // list, the wheel panel at the current date and hour, every-2-minutes mode. ini and volsList
    // belong to the caller and must outlive the window.
    TFileManagerForm(IniFile& ini, const TGetVolsList& volsList, TFileManagerHooks hooks = {},
                     QWidget* parent = nullptr);
    // FormDestroy: stops the background work and writes the position and size.
    ~TFileManagerForm() override;

    // The viewer that opens the pictures; null detaches it before it is destroyed.
    void SetViewer(TFileManagerViewerForm* viewer) { FViewer = viewer; }
    void SavePosition();

    // Lists the camera folders of the image folder; nothing is selected afterwards.
    void SetListBox();
    // "表示更新": lists the chosen camera's hour or day folder.
    void BtnDisplayClick();
    void BtnEvery2minClick();
    void BtnEvery60minClick();
    // "日別": the days of the selected camera with their keograms; a click on a keogram opens the
    // picture of that time in the viewer.
    void BtnDailyClick();
    // "このフォルダを削除": the folder of the listing shown, after a question; disabled while
    // no listing is shown.
    void BtnDeleteThisFolderClick();
    // "この時間以前のファイルを全削除": every picture of the selected camera before the panel's
    // hour.
    void BtnDeleteFoldersBeforeClick();
    // "タイムラプス": the timelapse dialog for the selected camera, at the panel's day; the running
    // one when an export runs.
    void BtnTimelapseClick();
    void ListView1DblClick();
    void N1Click();
    void N2Click();
    void N3Click();
    // Wheel turns at a point of the window: handled (true) when the point lies in the panel.
    bool FormMouseWheelUp(QPoint mousePos, Qt::KeyboardModifiers shift);
    bool FormMouseWheelDown(QPoint mousePos, Qt::KeyboardModifiers shift);

    TDateTimePanel* DateTimePanel() const { return FDateTimePanel.get(); }
    bool Every2min() const { return FEvery2min; }
    bool Daily() const { return FDaily; }
    TDaySummaryView* DailyView() const { return FDailyView; }
    const std::vector<TFileListRec>& FileList() const { return FFileList; }
    // Thumbnails of the current listing not made yet.
    int ThumbnailsPending() const { return FThumbnailsPending; }
    bool DeleteBusy() const { return FDeleter->Busy(); }
    const QPixmap& DefaultIcon() const { return FDefaultIcon; }
    TTimelapseDialog* TimelapseDialog() const { return FTimelapse.get(); }

    QListWidget* ListBox1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* PaintBox1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QAction* BtnEvery2min = nullptr;
    QAction* BtnEvery60min = nullptr;
    QAction* BtnDaily = nullptr;
    QAction* BtnDisplay = nullptr;
    QAction* BtnDeleteThisFolder = nullptr;
    QAction* BtnDeleteFoldersBefore = nullptr;
    QAction* BtnTimelapse = nullptr;
    QWidget* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QListWidget* ListView1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* N3 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TDeleteKind { Folder, Before };

    void BuildWindow();
    QWidget* BuildPanel2();
    QWidget* BuildPanel3();
    void BuildListView();
    void ClearThumbnailWork();
    void ClearFileList();
    void GetFiles(const QString& folder);
    void ThumbnailReady(quint64 listing, int index, const TThumbnailResult& result);
    void OpenSelected(bool setAutoLevels, bool autoLevels);
    void ShowDaily(const QString& imageFolder, const QString& camera);
    void DailyPictureMissing(TDateTime time);

    void StartDelete(TDeleteKind kind, const QString& target, TDeleteWorker::TPlanJob job);
    void DeletePlanned(const TDeletePlan& plan);
    void DeleteExecuted(const TDeleteOutcome& outcome);
    void SetDeleteButtons(bool enabled);
    bool Confirm(const QString& text);
    void Notice(const QString& text);

    IniFile& FIni;
    const TGetVolsList& FVolsList;
    TFileManagerHooks FHooks;
    TFileManagerViewerForm* FViewer = nullptr;
    std::unique_ptr<TDateTimePanel> FDateTimePanel;
    std::vector<TFileListRec> FFileList;
    QPixmap FDefaultIcon;
    bool FEvery2min = true;
    bool FDaily = false;
    TDaySummaryView* FDailyView = nullptr;
    // The folder of the listing shown, its camera and its mode; empty while no listing is
    // shown (the folder line may still name an earlier one).
    QString FShownFolder;
    QString FShownCamera;
    bool FShownEvery2min = true;
    quint64 FListing = 0;
    int FThumbnailsPending = 0;
    int FWheelDelta = 0;
    TDeleteKind FDeleteKind = TDeleteKind::Folder;
    QString FDeleteTarget;
    bool FDeleteEvery2min = true;
    // Last: their threads stop first when the window goes.
    std::unique_ptr<TTimelapseDialog> FTimelapse;
    std::unique_ptr<TThumbnailWorker> FThumbnails;
    std::unique_ptr<TDeleteWorker> FDeleter;
};
