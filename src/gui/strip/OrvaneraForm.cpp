#include "gui/strip/OrvaneraForm.h"

#include "archive/OrvaneHourlyAccess.h"
#include "common/AppGlobals.h"
#include "common/ErrorLog.h"
#include "common/HandOver.h"
#include "common/ProgramFolders.h"
#include "gui/strip/SelectVolForm.h"
#include "gui/strip/TileMessages.h"
#include "gui/widgets/Guarded.h"
#include "settings/Settings.h"
#include "settings/SettingsIni.h"
#include "store/FreeSpaceGuard.h"
#include "strip/LastVols.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QWindow>
#include <stdexcept>

namespace {
constexpr int StartIntervalMs = 4000;
} // namespace

TOrvaneraForm::TOrvaneraForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Sorvella"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);

    AppClosing = false;
    TheFirst = true;
    RepaintOK = false;
    Settings().RecentVolsList.clear();

    FIniFile =
        std::make_unique<IniFile>(ProgramFolders().SettingsFolder + QStringLiteral("/Tesmora.ini"));
    ReadIni(*FIniFile, Settings(), FIniFrameList);
    FScreenSnap = Settings().SnapScreen;
    FFetchPeriod = std::chrono::seconds(Settings().AccessInterval);
    move(FIniFile->ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Left"), 100),
         FIniFile->ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Top"), 100));

    MakeRects();
    FWorkBitmap = QImage(1, 1, QImage::Format_RGB32);
    FBufBitmap = QImage(1, 1, QImage::Format_RGB32);
    ResetWindow();
    SetMenu();

    StartTimer.setSingleShot(true);
    StartTimer.setInterval(StartIntervalMs);
    connect(&StartTimer, &QTimer::timeout, this, &TOrvaneraForm::StartTimerTimer);
    SetupTray();

    FFetchedImages = std::make_unique<TImageRecList>();
    // A queued call: the hand-over runs on this window's thread, after the push.
    FFetchedImages->SetWakeUp([this] {
        QMetaObject::invokeMethod(
            this, [this] { Timer1Timer(); }, Qt::QueuedConnection);
    });
    FetchedImages = FFetchedImages.get();
    MakeSaveGuard();
}

TOrvaneraForm::~TOrvaneraForm() {
    FormDestroy();
}

void TOrvaneraForm::FormShow() {
    if (!TheFirst)
        return;
    TheFirst = false;
    Guarded("TOrvaneraForm.FormShow", [&] {
        if (!FIniFrameList.isEmpty())
            StartTimer.start();
        FHandingOver = true;
        Timer1Timer();
        Redraw();
        if (Settings().HourlyImages && FSelectVolForm) {
            OrvaneHourlyAccess =
                std::make_unique<TOrvaneHourlyAccess>(FSelectVolForm->VolsList(), FHourlyTiming);
            connect(OrvaneHourlyAccess.get(), &TOrvaneHourlyAccess::NextTimeChanged, this,
                    &TOrvaneraForm::HourlyNextTimeChanged);
            OrvaneHourlyAccess->Start();
        }
        StartRetention();
    });
}

void TOrvaneraForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormShow();
}

void TOrvaneraForm::closeEvent(QCloseEvent* e) {
    e->accept();
    if (FCloseHandled)
        return;
    FCloseHandled = true;
    FormCloseQuery();
    Q_EMIT Closed();
}

void TOrvaneraForm::FormCloseQuery() {
    AppClosing = true;
    FHandingOver = false;
    StartTimer.stop();
    RepaintOK = false;
    if (FRetention)
        FRetention->Terminate();
    Guarded("TOrvaneraForm.FormCloseQuery", [&] {
        RememberCatalogue();
        QStringList open;
        for (const auto& frame : FFrames)
            open.append(frame->VolName());
        // FIniFrameList still holds the cameras waiting for their turn to reopen.
        // A catalogue that never came cannot tell a camera gone from one still there.
        FIniFrameList = LastVolsSlots(open, FIniFrameList, [this](const QString& name) {
            return !FCatalogueReady ||
                   (FSelectVolForm && FSelectVolForm->VolsList().GetVolNo(name) >= 0);
        });
    });
}

void TOrvaneraForm::FormDestroy() {
    // A window destroyed without being closed still records its tiles for the next start.
    if (!FCloseHandled) {
        FCloseHandled = true;
        FormCloseQuery();
    }
    // Saved before any thread is waited for, so that a program started meanwhile reads the
    // settings of this run.
    Guarded("TOrvaneraForm.FormDestroy", [&] {
        FIniFile->WriteInteger(QStringLiteral("MainForm"), QStringLiteral("Left"), x());
        FIniFile->WriteInteger(QStringLiteral("MainForm"), QStringLiteral("Top"), y());
        WriteIni(*FIniFile, Settings(), FIniFrameList);
        if (!FIniFile->UpdateFile())
            WriteErrorLog(QStringLiteral("TOrvaneraForm.FormDestroy"), FIniFile->WriteError());
    });
    Guarded("TOrvaneraForm.FormDestroy", [&] {
        // Every download thread has been told to stop by AppClosing; the tiles let theirs go.
        for (auto& frame : FFrames)
            frame.reset();
        FFrames.clear();
        OrvaneHourlyAccess.reset();
        // Nothing pushes into the list below once every thread has ended.
        FRetiredFetchers.WaitAll();
        while (PopImageRec(FFetchedImages.get())) {
        }
        FetchedImages = nullptr;
        FFetchedImages.reset();
        StopPictureWork();
        // No thread writes or deletes pictures any more.
        if (Settings().DeleteImageFolderOnQuit)
            DeleteProgramPictures();
    });
}

TTileInterface* TOrvaneraForm::AddFrame(const TTileFactory& factory) {
    const int index = FrameCount();
    if (index >= MaxTiles)
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    const TRect& rect = SelectedRects()[index];
    const TTileContext context{&FWorkBitmap, &FMenuRects2, &FMenuBar2, this};
    std::unique_ptr<TTileInterface> tile = factory(index, rect, context);
    if (!tile)
        return nullptr;
    FFrames.push_back(std::move(tile));
    if (Settings().FrameDirection == 0)
        setFixedWidth(rect.Right + TileMargin);
    else
        setFixedHeight(rect.Bottom + TileMargin);
    if (FEmptyHint) {
        FEmptyHint = false;
        Redraw();
    }
    return FFrames.back().get();
}

void TOrvaneraForm::PostRedraw() {
    QCoreApplication::postEvent(this, new QEvent(RedrawMessage));
}

void TOrvaneraForm::PostClose(int index) {
    QCoreApplication::postEvent(this, new TCloseMessageEvent(index));
}

bool TOrvaneraForm::event(QEvent* e) {
    if (e->type() == RedrawMessage) {
        RedrawMe();
        return true;
    }
    if (e->type() == CloseMessage) {
        CloseMe(static_cast<TCloseMessageEvent*>(e)->WParam);
        return true;
    }
    if (e->type() == QEvent::ToolTip) {
        ShowMenuToolTip(*static_cast<QHelpEvent*>(e));
        return true;
    }
    if (e->type() == QEvent::WindowActivate) {
        // Lifted above the other windows once; but a dialog of the program that blocks the strip
        // stays above it and takes the activation.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->raise();
            modal->activateWindow();
        } else {
            raise();
        }
    }
    return QWidget::event(e);
}

void TOrvaneraForm::KeepAbove(QWidget& dialog) {
    // Window managers keep a dialog above the window it is transient for and give it the focus;
    // one that merely belongs to the same program some place under the window that has the
    // focus. A hidden strip lends nothing.
    dialog.winId();
    if (QWindow* window = dialog.windowHandle())
        window->setTransientParent(isVisible() ? windowHandle() : nullptr);
}

void TOrvaneraForm::RequestCanLarge(int index) {
    Guarded("TOrvaneraForm.RequestCanLarge", [&] {
        if (FFrames.empty() || index < 0 || index >= FrameCount())
            return;
        for (int i = 0; i < FrameCount(); ++i)
            FFrames[i]->SetCanLarge(i == index);
    });
}

std::vector<quint64> TOrvaneraForm::TileIds() const {
    std::vector<quint64> ids;
    ids.reserve(FFrames.size());
    for (const auto& frame : FFrames)
        ids.push_back(frame->TileId());
    return ids;
}

void TOrvaneraForm::Timer1Timer() {
    // Before the first showing the records wait, and the list wakes nobody until they are taken.
    if (AppClosing || !FHandingOver)
        return;
    FFetchedImages->Waking();
    Guarded("TOrvaneraForm.Timer1Timer", [&] {
        const std::vector<quint64> ids = TileIds();
        while (ImageRecCount(FFetchedImages.get()) > 0) {
            PImageListRec rec = PopImageRec(FFetchedImages.get());
            if (!rec)
                break;
            const int target = HandOverTarget(rec->Index, rec->TileId, ids);
            // A record whose tile is gone is released here, with its pictures.
            if (target >= 0) {
                Q_EMIT PictureArrived(FFrames[target]->VolName(), *rec);
                FFrames[target]->QueueImage(std::move(rec));
            }
        }
        while (const std::optional<TCycleReport> report = FFetchedImages->PopReport()) {
            const int target = HandOverTarget(report->Index, report->TileId, ids);
            if (target >= 0)
                FFrames[target]->ReportCycle(*report);
        }
    });
}

void TOrvaneraForm::CloseMe(int wParam) {
    if (wParam < 0 || wParam >= FrameCount())
        return;
    Guarded("TOrvaneraForm.CloseMe", [&] {
        const QString volName = FFrames[wParam]->VolName();
        AddRecentVols(volName);
        if (FSelectVolForm)
            FSelectVolForm->DelVol(volName);
        Q_EMIT FrameClosed(volName);
        std::unique_ptr<TTileInterface> tile = std::move(FFrames[wParam]);
        FFrames.erase(FFrames.begin() + wParam);
        tile.reset();
        ResetWindow();
    });
}

void TOrvaneraForm::RedrawMe() {
    Redraw();
}
