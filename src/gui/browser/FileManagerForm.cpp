/*
 * Builds the browser window and runs its listings. The mode buttons, the camera list and the wheel
 * panel just hold choices; BtnDisplayClick reads them together and fills either the thumbnail list
 * or the daily view. For thumbnails, GetFiles lists the pictures with a default icon and starts
 * the worker, whose results ThumbnailReady puts in place by index as long as FListing still
 * matches. FShownFolder, FShownCamera and FShownEvery2min record what is really listed, apart from
 * the current choices, and the delete code works from them.
 */
#include "gui/browser/FileManagerForm.h"

#include "camera/GetVolsList.h"
#include "common/ErrorLog.h"
#include "gui/browser/DateTimePanel.h"
#include "gui/browser/DaySummaryView.h"
#include "gui/browser/FileManagerViewerForm.h"
#include "language/InterfaceLanguage.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/DaySummaryFolder.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <exception>

namespace {
const QString kFileManagerSection = QStringLiteral("FileManagerForm");
// Item data under this role is the picture's index in FFileList, read back by OpenSelected.
constexpr int kRecordRole = Qt::UserRole;
// One notch of a mouse wheel.
constexpr int kWheelStep = 120;
// The band of the date-time panel and the tool bar, with the usual fonts.
constexpr int kPanel2Height = 88;

QString ErrorText(const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
}
} // namespace

// Members are initialised in the order of their declaration, so FHooks is already filled when
// FThumbnails picks its maker from it; hooks itself has been moved from by then. Without a hook,
// GetThumbnail makes the pictures.
TFileManagerForm::TFileManagerForm(IniFile& ini, const TGetVolsList& volsList,
                                   TFileManagerHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window), FIni(ini), FVolsList(volsList), FHooks(std::move(hooks)),
      FThumbnails(std::make_unique<TThumbnailWorker>(
          FHooks.MakeThumbnail ? FHooks.MakeThumbnail : TThumbnailWorker::TMaker(GetThumbnail))),
      FDeleter(std::make_unique<TDeleteWorker>()) {
    setWindowTitle(tr("ファイル管理"));
    setMinimumSize(640, 480);
    move(ini.ReadInteger(kFileManagerSection, QStringLiteral("Left"), 100),
         ini.ReadInteger(kFileManagerSection, QStringLiteral("Top"), 100));
    resize(ini.ReadInteger(kFileManagerSection, QStringLiteral("Width"), 640),
           ini.ReadInteger(kFileManagerSection, QStringLiteral("Height"), 480));
    BuildWindow();
    // BuildWindow must have run, since it creates PaintBox1. The box is a child widget and is
    // deleted by the QWidget base after the members, so it outlives the panel as the panel
    // requires.
    FDateTimePanel = std::make_unique<TDateTimePanel>(PaintBox1);
    // Qt asks the filter installed last first, so the form sees the box's wheel events ahead of a
    // filter the panel may have put there.
    PaintBox1->installEventFilter(this);
    // The panel sizes itself from the fonts; the tool bar keeps clear of it, and the band below
    // it grows where the fonts have taller lines (a Japanese locale resolves them to a CJK face).
    ToolBar1->move(qMax(244, PaintBox1->x() + PaintBox1->width() + 20), 8);
    Panel2->setFixedHeight(qMax(kPanel2Height, PaintBox1->y() + PaintBox1->height() + 8));
    SetListBox();
    FDefaultIcon = QPixmap(QStringLiteral(":/DefaultIcon.png"));
    // setChecked does not emit triggered, so BtnEvery2minClick does not run here; the button
    // merely matches the initial FEvery2min.
    BtnEvery2min->setChecked(true);
    // FShownFolder is still empty, so this leaves the folder button disabled and enables the other
    // one.
    SetDeleteButtons(true);

    connect(FThumbnails.get(), &TThumbnailWorker::ThumbnailReady, this,
            &TFileManagerForm::ThumbnailReady);
    connect(FDeleter.get(), &TDeleteWorker::Planned, this, &TFileManagerForm::DeletePlanned);
    connect(FDeleter.get(), &TDeleteWorker::Executed, this, &TFileManagerForm::DeleteExecuted);
}

// The settings are written while the window still has its geometry, and so FIni must still exist
// at this point.
TFileManagerForm::~TFileManagerForm() {
    SavePosition();
}

// pos() includes the window frame while width() and height() do not; the constructor's move() and
// resize() take them the same way, so the window comes back where it was.
void TFileManagerForm::SavePosition() {
    FIni.WriteInteger(kFileManagerSection, QStringLiteral("Left"), pos().x());
    FIni.WriteInteger(kFileManagerSection, QStringLiteral("Top"), pos().y());
    FIni.WriteInteger(kFileManagerSection, QStringLiteral("Width"), width());
    FIni.WriteInteger(kFileManagerSection, QStringLiteral("Height"), height());
}

void TFileManagerForm::BuildWindow() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(Splitter1);

    ListBox1 = new QListWidget(Splitter1);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu2 = new QMenu(this);
    N3 = PopupMenu2->addAction(tr("更新"));
    connect(N3, &QAction::triggered, this, &TFileManagerForm::N3Click);
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { PopupMenu2->popup(ListBox1->mapToGlobal(pos)); });

    auto* right = new QWidget(Splitter1);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(BuildPanel2());
    column->addWidget(BuildPanel3());
    BuildListView();
    column->addWidget(ListView1, 1);
    FDailyView = new TDaySummaryView(right);
    FDailyView->hide();
    column->addWidget(FDailyView, 1);
    // FViewer is read at the moment of the click, not when connecting, so SetViewer may attach or
    // detach the viewer later.
    connect(FDailyView, &TDaySummaryView::PictureRequested, this, [this](const QString& path) {
        if (FViewer)
            FViewer->ShowNow(path);
    });
    connect(FDailyView, &TDaySummaryView::PictureMissing, this,
            &TFileManagerForm::DailyPictureMissing);
    StatusBar1 = new QStatusBar(right);
    StatusBar1->setFixedHeight(19);
    StatusBar1->setSizeGripEnabled(false);
    column->addWidget(StatusBar1);

    Splitter1->setStretchFactor(1, 1);
    // The list of cameras starts at 121 pixels and the rest goes to the right side: 519 at the
    // default width of 640. The stretch factor gives later growth to the right side too.
    Splitter1->setSizes({121, qMax(1, width() - 121)});
}

QWidget* TFileManagerForm::BuildPanel2() {
    Panel2 = new QWidget;
    Panel2->setFixedHeight(kPanel2Height);
    PaintBox1 = new QWidget(Panel2);
    PaintBox1->move(8, 8);

    ToolBar1 = new QToolBar(Panel2);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The hint serves as both the action's text and its tool tip. The fixed size is set on the
    // button widget that the tool bar made for the action, so the action has to be added first.
    const auto button = [this](const QString& hint, const QString& picture,
                               void (TFileManagerForm::*handler)()) {
        QAction* action = ToolBar1->addAction(QIcon(picture), hint);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, handler);
        ToolBar1->widgetForAction(action)->setFixedSize(31, 30);
        return action;
    };
    BtnEvery2min = button(tr("2分毎ファイルを選択"), QStringLiteral(":/FileEvery2min.png"),
                          &TFileManagerForm::BtnEvery2minClick);
    BtnEvery60min = button(tr("1時間毎ファイルを選択"), QStringLiteral(":/FileEvery60min.png"),
                           &TFileManagerForm::BtnEvery60minClick);
    // This action has no icon, so the icon-only tool bar shows its text; it also skips the fixed
    // size of the picture buttons, which would cut the text off.
    BtnDaily = ToolBar1->addAction(tr("日別"));
    BtnDaily->setToolTip(tr("日ごとのまとめ（キーグラム）を表示"));
    connect(BtnDaily, &QAction::triggered, this, &TFileManagerForm::BtnDailyClick);
    // The exclusive group unchecks the other modes when one is checked, so the handlers need to
    // check just their own button.
    auto* modes = new QActionGroup(this);
    modes->setExclusive(true);
    for (QAction* mode : {BtnEvery2min, BtnEvery60min, BtnDaily}) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    ToolBar1->addSeparator();
    BtnDisplay = button(tr("表示更新"), QStringLiteral(":/FileDisplay.png"),
                        &TFileManagerForm::BtnDisplayClick);
    ToolBar1->addSeparator();
    BtnDeleteThisFolder = button(tr("このフォルダを削除"), QStringLiteral(":/FileDeleteFolder.png"),
                                 &TFileManagerForm::BtnDeleteThisFolderClick);
    BtnDeleteFoldersBefore =
        button(tr("この時間以前のファイルを全削除"), QStringLiteral(":/FileDeleteBefore.png"),
               &TFileManagerForm::BtnDeleteFoldersBeforeClick);
    ToolBar1->addSeparator();
    BtnTimelapse = ToolBar1->addAction(tr("タイムラプス"));
    BtnTimelapse->setToolTip(tr("選択したカメラの画像を動画に書き出す"));
    connect(BtnTimelapse, &QAction::triggered, this, &TFileManagerForm::BtnTimelapseClick);
    // No layout manages Panel2's children, so the tool bar has to take its size from its buttons
    // itself; the constructor moves it into place later.
    ToolBar1->adjustSize();
    return Panel2;
}

QWidget* TFileManagerForm::BuildPanel3() {
    Panel3 = new QWidget;
    Panel3->setFixedHeight(32);
    auto* row = new QHBoxLayout(Panel3);
    row->setContentsMargins(8, 6, 8, 4);
    Label1 = new QLabel(tr("フォルダ:"), Panel3);
    Edit1 = new QLineEdit(Panel3);
    Edit1->setReadOnly(true);
    row->addWidget(Label1);
    row->addWidget(Edit1, 1);
    return Panel3;
}

void TFileManagerForm::BuildListView() {
    ListView1 = new QListWidget;
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setIconSize(kFileIconSize);
    ListView1->setMovement(QListView::Static);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setFlow(QListView::LeftToRight);
    ListView1->setWrapping(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QListWidget::itemDoubleClicked, this, &TFileManagerForm::ListView1DblClick);
    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(tr("画像ビューア"));
    N2 = PopupMenu1->addAction(tr("画像ビューア（レベル補正）"));
    connect(N1, &QAction::triggered, this, &TFileManagerForm::N1Click);
    connect(N2, &QAction::triggered, this, &TFileManagerForm::N2Click);
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(pos)); });
}

// Reading the folders again at a new showing picks up cameras added meanwhile, and drops the
// selection in the list.
void TFileManagerForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window brought back from the task bar is no new showing.
    if (!event->spontaneous())
        SetListBox();
}

void TFileManagerForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A closed window decodes no more; the pictures listed keep what they show so far.
    if (!event->spontaneous())
        ClearThumbnailWork();
}

// The list is cleared before the folders are read, so a failure leaves it empty and goes to the
// error log instead of out of a Qt slot.
void TFileManagerForm::SetListBox() {
    try {
        ListBox1->clear();
        ListBox1->addItems(
            CameraFolderNames(Settings().ImageFolder.get(),
                              [this](const QString& name) { return FVolsList.GetVolNo(name); }));
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral(" TFileManagerForm.SetListBox"), ErrorText(e));
    }
}

void TFileManagerForm::N3Click() {
    SetListBox();
}

// Cancel alone does not cover a result that is already on its way; with FListing at 0,
// ThumbnailReady drops it by its old number.
void TFileManagerForm::ClearThumbnailWork() {
    FThumbnails->Cancel();
    FListing = 0;
    FThumbnailsPending = 0;
}

void TFileManagerForm::ClearFileList() {
    ClearThumbnailWork();
    FFileList.clear();
}

// Clears the old listing first and then returns early where there is nothing to show, so a missing
// camera or folder leaves an empty view and not the previous pictures. The mode buttons take
// effect here: the daily view and the thumbnail list swap places according to FDaily.
void TFileManagerForm::BtnDisplayClick() {
    ListView1->clear();
    ClearFileList();
    FDailyView->Clear();
    FDailyView->setVisible(FDaily);
    ListView1->setVisible(!FDaily);
    // Until a folder is found, no listing is shown and no folder can be deleted.
    FShownFolder.clear();
    FShownCamera.clear();
    // A display update during a deletion must not bring the delete buttons back, hence the look at
    // Busy.
    SetDeleteButtons(!FDeleter->Busy());
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    const QString imageFolder = Settings().ImageFolder.get();
    if (selected.isEmpty() || imageFolder.isEmpty())
        return;
    const QString camera = selected.first()->text();
    if (FDaily) {
        ShowDaily(imageFolder, camera);
        return;
    }
    const QString folder =
        ListingFolder(imageFolder, camera, FDateTimePanel->DateTime(), FEvery2min);
    if (!QFileInfo(folder).isDir())
        return;
    Edit1->setText(folder);
    // These are copies of the choices at this moment: turning the wheel or changing the mode
    // afterwards does not change which folder the delete button means.
    FShownFolder = folder;
    FShownCamera = camera;
    FShownEvery2min = FEvery2min;
    // Called a second time because the folder button depends on FShownFolder, which has just been
    // set.
    SetDeleteButtons(!FDeleter->Busy());
    GetFiles(folder);
}

// An item's row, its index in FFileList and its place in paths are the same number; ThumbnailReady
// and OpenSelected rely on that, so the three must be filled together and not sorted apart.
void TFileManagerForm::GetFiles(const QString& folder) {
    try {
        FFileList = ListPictures(folder);
        QStringList paths;
        // Holds back repainting while the items go in; the handler below turns it on again as
        // well, or the list would stay frozen after an exception.
        ListView1->setUpdatesEnabled(false);
        for (size_t i = 0; i < FFileList.size(); ++i) {
            auto* item = new QListWidgetItem(QIcon(FDefaultIcon), FFileList[i].Caption, ListView1);
            item->setData(kRecordRole, static_cast<int>(i));
            paths << FFileList[i].Path;
        }
        ListView1->setUpdatesEnabled(true);
        FThumbnailsPending = static_cast<int>(paths.size());
        FListing = FThumbnails->Start(paths);
    } catch (const std::exception& e) {
        ListView1->setUpdatesEnabled(true);
        WriteErrorLog(QStringLiteral("TFileManagerForm.GetFiles"), ErrorText(e));
    }
}

void TFileManagerForm::ThumbnailReady(quint64 listing, int index, const TThumbnailResult& result) {
    if (listing != FListing || index < 0 || index >= ListView1->count())
        return;
    // A failed picture counts as done too, so the number reaches 0 even when some cannot be
    // decoded.
    --FThumbnailsPending;
    if (!result.Error.isEmpty())
        WriteErrorLog(QStringLiteral("TFileManagerForm.GetThumbnail"), result.Error);
    // A picture that cannot be decoded stays listed, without a picture.
    ListView1->item(index)->setIcon(
        result.Picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(result.Picture)));
}

// Records the mode and leaves the listing alone until BtnDisplayClick. Checking the button matters
// when this is called directly and not by a click.
void TFileManagerForm::BtnEvery2minClick() {
    FEvery2min = true;
    FDaily = false;
    BtnEvery2min->setChecked(true);
}

void TFileManagerForm::BtnEvery60minClick() {
    FEvery2min = false;
    FDaily = false;
    BtnEvery60min->setChecked(true);
}

// FEvery2min keeps its value, but BtnDisplayClick looks at FDaily first.
void TFileManagerForm::BtnDailyClick() {
    FDaily = true;
    BtnDaily->setChecked(true);
}

void TFileManagerForm::ShowDaily(const QString& imageFolder, const QString& camera) {
    // The summaries are no folder of pictures to delete: the delete buttons stay as without one.
    Edit1->setText(DaySummaryCameraFolder(imageFolder, camera));
    FDailyView->ShowCamera(imageFolder, camera);
    // The rows exist as soon as ShowCamera returns, so the count is right although the keograms
    // are still loading.
    StatusBar1->showMessage(FDailyView->DayCount() == 0
                                ? tr("日別のまとめはまだありません")
                                : tr("%1 日分").arg(FDailyView->DayCount()));
}

void TFileManagerForm::DailyPictureMissing(TDateTime time) {
    if (time == 0)
        StatusBar1->showMessage(tr("この時間帯の画像はありません"));
    else
        StatusBar1->showMessage(tr("%1 の画像はもう保存されていません")
                                    .arg(FormatDateTime(InterfaceMinuteFormat(), time)));
}

// With setAutoLevels false the viewer keeps the level setting it has, as on a double click; the
// two menu entries pass true and set it off or on. Without a selection or a viewer nothing
// happens.
void TFileManagerForm::OpenSelected(bool setAutoLevels, bool autoLevels) {
    const QList<QListWidgetItem*> selected = ListView1->selectedItems();
    if (selected.isEmpty() || !FViewer)
        return;
    const int index = selected.first()->data(kRecordRole).toInt();
    if (index < 0 || index >= static_cast<int>(FFileList.size()))
        return;
    if (setAutoLevels)
        FViewer->AutoLevels = autoLevels;
    FViewer->ShowNow(FFileList[static_cast<size_t>(index)].Path);
}

void TFileManagerForm::ListView1DblClick() {
    try {
        OpenSelected(false, false);
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("TFileManagerForm.ListView1DblClick"), ErrorText(e));
    }
}

void TFileManagerForm::N1Click() {
    OpenSelected(true, false);
}

void TFileManagerForm::N2Click() {
    OpenSelected(true, true);
}

// The point is in window coordinates and is mapped into the paint box; a false result tells the
// caller that the turn was not used.
bool TFileManagerForm::FormMouseWheelUp(QPoint mousePos, Qt::KeyboardModifiers shift) {
    const QPoint point = PaintBox1->mapFrom(this, mousePos);
    if (!PaintBox1->rect().contains(point))
        return false;
    FDateTimePanel->MouseWheelUp(point, shift);
    return true;
}

bool TFileManagerForm::FormMouseWheelDown(QPoint mousePos, Qt::KeyboardModifiers shift) {
    const QPoint point = PaintBox1->mapFrom(this, mousePos);
    if (!PaintBox1->rect().contains(point))
        return false;
    FDateTimePanel->MouseWheelDown(point, shift);
    return true;
}

bool TFileManagerForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != PaintBox1 || event->type() != QEvent::Wheel)
        return QWidget::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    // The wheel methods expect window coordinates, so the box's position is mapped out here and
    // back in there.
    const QPoint at = PaintBox1->mapTo(this, wheel->position().toPoint());
    // Fine-grained wheels and touch pads send parts of a notch: one step per whole notch.
    FWheelDelta += wheel->angleDelta().y();
    // The remainder stays in FWheelDelta for the next event: three turns of 50 add up to 150,
    // which makes one step and leaves 30. The loop below does the same for negative sums, so one
    // event steps in one direction.
    for (; FWheelDelta >= kWheelStep; FWheelDelta -= kWheelStep)
        FormMouseWheelUp(at, wheel->modifiers());
    for (; FWheelDelta <= -kWheelStep; FWheelDelta += kWheelStep)
        FormMouseWheelDown(at, wheel->modifiers());
    wheel->accept();
    return true;
}
