/*
 * Shows one camera picture in a fixed window, optionally level-corrected, and can freeze it for a
 * limited time. SetImage stores the record, ResetImage decodes it into both FWorkBitmap, which is
 * painted, and FUncorrectedBitmap, from which the histogram is taken, and RunLevelSteps has the
 * level dialog correct the first from the second. While the lock is on, SetImage still replaces
 * the record but leaves the pictures alone. Ending the lock, by menu or by timer, calls ResetImage
 * to catch up with the newest record.
 */
#include "gui/viewers/LargeImageForm.h"

#include "common/ErrorLog.h"
#include "gui/viewers/HistogramForm.h"
#include "imaging/PictureWriter.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QUrl>

namespace {
const QString kLargeImageSection = QStringLiteral("LargeImageForm");
const QString kLargeImageCaption = QStringLiteral("Sorvella");
constexpr int kLargeImageWidth = 640;
constexpr int kLargeImageHeight = 480;
constexpr int kMarkMargin = 16;
constexpr int kCountdownOffset = 24;

// Converted once at loading, because QPainter blends premultiplied pixels without converting them
// at each paint.
QImage LoadMark(const QString& resource) {
    return QImage(resource).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
} // namespace

TLargeImageForm::TLargeImageForm(IniFile& ini, TLargeImageTiming timing, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), FIni(ini),
      FLock(std::move(timing.Clock), timing.LockDurationMs),
      FLockBitmap(LoadMark(QStringLiteral(":/Lock.png"))),
      FLockBitmap0(LoadMark(QStringLiteral(":/Lock0.png"))), FTimer1(new QTimer(this)) {
    setWindowTitle(kLargeImageCaption);
    setFixedSize(kLargeImageWidth, kLargeImageHeight);
    move(ini.ReadInteger(kLargeImageSection, QStringLiteral("Left"), 200),
         ini.ReadInteger(kLargeImageSection, QStringLiteral("Top"), 200));
    // Only the interval is set here; the timer runs while a lock is on, and N11Click starts it.
    FTimer1->setInterval(timing.TimerIntervalMs);
    connect(FTimer1, &QTimer::timeout, this, &TLargeImageForm::Timer1Timer);
    BuildMenu();
    // setChecked does not emit triggered, so this shows the setting without running N5Click.
    N5->setChecked(Settings().AutoLevelAdjustment);
}

TLargeImageForm::~TLargeImageForm() {
    SavePosition();
}

void TLargeImageForm::SavePosition() {
    FIni.WriteInteger(kLargeImageSection, QStringLiteral("Left"), pos().x());
    FIni.WriteInteger(kLargeImageSection, QStringLiteral("Top"), pos().y());
}

void TLargeImageForm::BuildMenu() {
    FPopupMenu1 = new QMenu(this);
    // Connects to triggered rather than toggled, so the check marks can be set from code without
    // running a command.
    const auto command = [this](const QString& caption, void (TLargeImageForm::*handler)()) {
        QAction* action = FPopupMenu1->addAction(caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    N1 = command(tr("補正画像をコピー"), &TLargeImageForm::N1Click);
    N2 = command(tr("補正画像を保存"), &TLargeImageForm::N2Click);
    FPopupMenu1->addSeparator();
    N7 = command(tr("オリジナル画像をコピー"), &TLargeImageForm::N7Click);
    N8 = command(tr("オリジナル画像を保存"), &TLargeImageForm::N8Click);
    FPopupMenu1->addSeparator();
    Explorer1 = command(tr("Explorerを開く"), &TLargeImageForm::Explorer1Click);
    FPopupMenu1->addSeparator();
    N5 = command(tr("自動レベル補正"), &TLargeImageForm::N5Click);
    N5->setCheckable(true);
    N6 = command(tr("手動でレベル補正する"), &TLargeImageForm::N6Click);
    FPopupMenu1->addSeparator();
    N11 = command(tr("画像ロック"), &TLargeImageForm::N11Click);
    N11->setCheckable(true);
}

// A null record only forgets the current one: the painted picture, caption and index stay as they
// are.
void TLargeImageForm::SetImage(const TImageListRec* rec, const QString& text, int index) {
    if (!rec) {
        FRec.reset();
        return;
    }
    FRec = TShownRecord{rec->LargeJpeg, rec->FullPath};
    FIndex = index;
    setWindowTitle(kLargeImageCaption + QStringLiteral(" - ") + text);
    // The record, index and caption are already the new ones here; only the pictures wait for the
    // end of the lock. The repaint is needed because the mark changes once a new picture has
    // arrived.
    if (FLock.Locked()) {
        FLock.MarkImageChanged();
        update();
        return;
    }
    ResetImage();
    RepaintNow();
}

// Without a record both pictures stay untouched, so a lock that runs out while the window is
// hidden does not blank them.
void TLargeImageForm::ResetImage() {
    if (!FRec)
        return;
    try {
        const QImage picture = RecordPicture(QStringLiteral("TLargeImageForm.ResetImage"));
        // Both images share their pixels until one is written to; QImage then makes a copy, so the
        // correction does not reach the uncorrected picture. A null picture from a failed decode
        // goes into both and empties the window.
        FWorkBitmap = picture;
        FUncorrectedBitmap = picture;
        if (Settings().AutoLevelAdjustment)
            RunLevelSteps();
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("TLargeImageForm.ResetImage"), QString::fromUtf8(e.what()));
    }
}

QImage TLargeImageForm::RecordPicture(const QString& logName) {
    if (!FRec)
        return {};
    QString error;
    QImage picture = FPictures.Picture(FRec->LargeJpeg, &error);
    if (!error.isEmpty())
        WriteErrorLog(logName, error);
    return picture;
}

void TLargeImageForm::RunLevelSteps() {
    // Without a picture there is nothing to correct.
    if (!FHistogramForm || FUncorrectedBitmap.isNull())
        return;
    // The order matters: ModifyNow builds the histogram and puts the bounds back to 0 and 255,
    // GetLeftRightPos then picks bounds from that histogram, and DoNow applies them and repaints
    // this window. The dialog need not be visible for this.
    FHistogramForm->ModifyNow();
    FHistogramForm->GetLeftRightPos();
    FHistogramForm->DoNow();
}

// Paints before returning, unlike update(), which only queues a paint.
void TLargeImageForm::RepaintNow() {
    repaint();
}

void TLargeImageForm::CloseImage() {
    // Closing hides the window, and hideEvent then drops the record.
    if (isVisible() && !FLock.Locked())
        close();
}

bool TLargeImageForm::event(QEvent* event) {
    // Brings the window above the others once each time it is activated; its level dialog stays
    // in front of it also where no window manager keeps it there.
    if (event->type() == QEvent::WindowActivate) {
        raise();
        if (FHistogramForm && FHistogramForm->isVisible())
            FHistogramForm->raise();
    }
    return QWidget::event(event);
}

void TLargeImageForm::paintEvent(QPaintEvent*) {
    if (FWorkBitmap.width() == 0)
        return;
    QPainter painter(this);
    // Drawn unscaled from the top left corner: a larger picture is cut at 640 by 480, a smaller
    // one leaves background around it.
    painter.drawImage(QPoint(0, 0), FWorkBitmap, QRect(0, 0, kLargeImageWidth, kLargeImageHeight));
    if (!FLock.Locked())
        return;
    const QImage& mark = FLock.ImageChanged() ? FLockBitmap : FLockBitmap0;
    // Measured from the bottom of the picture, not of the window: a picture 480 high with a mark
    // 64 high gives 480 - 64 - 16 = 400.
    const int y0 = FWorkBitmap.height() - mark.height() - kMarkMargin;
    painter.drawImage(QPoint(kMarkMargin, y0), mark);

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // A fixed sample text is measured instead of the countdown itself, so the digits do not shift
    // sideways as the number changes. With a mark 64 wide and a sample 24 wide, left is 16 + 32 -
    // 12 = 36.
    const int textWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("123"));
    const int left = kMarkMargin + mark.width() / 2 - textWidth / 2;
    painter.drawText(QRect(left, y0 + kCountdownOffset, kLargeImageWidth, kLargeImageHeight),
                     Qt::AlignLeft | Qt::AlignTop, FLock.CountdownText());
}

void TLargeImageForm::contextMenuEvent(QContextMenuEvent* event) {
    // Has to run before the menu opens, since the lock may have run out and the setting may have
    // changed since it was last shown.
    PopupMenu1Popup();
    FPopupMenu1->popup(event->globalPos());
}

void TLargeImageForm::PopupMenu1Popup() {
    // While locked, the record may already belong to a newer picture than the one shown, so its
    // folder need not be the shown picture's.
    Explorer1->setEnabled(!FLock.Locked());
    N11->setChecked(FLock.Locked());
    N5->setChecked(Settings().AutoLevelAdjustment);
}

void TLargeImageForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimised window is hidden by the system; it keeps its picture.
    if (event->spontaneous())
        return;
    // From here the window was really hidden or closed. The record and the decoded pictures go,
    // while FWorkBitmap, the lock and its timer stay.
    setWindowTitle(kLargeImageCaption);
    FIndex = -1;
    FRec.reset();
    FPictures.Clear();
}

void TLargeImageForm::N1Click() {
    QGuiApplication::clipboard()->setImage(FWorkBitmap);
}

void TLargeImageForm::N7Click() {
    const QImage picture = RecordPicture(QStringLiteral("TLargeImageForm.N7Click"));
    // A picture that is missing or does not decode leaves the clipboard as it was.
    if (!picture.isNull())
        QGuiApplication::clipboard()->setImage(picture);
}

void TLargeImageForm::N2Click() {
    SaveImage(FWorkBitmap, QStringLiteral("TLargeImageForm.N2Click"));
}

void TLargeImageForm::N8Click() {
    SaveImage(FUncorrectedBitmap, QStringLiteral("TLargeImageForm.N8Click"));
}

void TLargeImageForm::SaveImage(const QImage& image, const QString& logName) {
    // The dialog is modal; an empty name means the user cancelled, and nothing is written.
    const QString fileName = AskSaveFileName();
    if (fileName.isEmpty())
        return;
    SavePicture(image, fileName, logName);
}

void TLargeImageForm::PrepareSaveDialog(QFileDialog& dialog, const QString& folder) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(folder);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The typed extension alone picks the format, so no filter may change it. Qt's own dialog
    // puts the first pattern's extension of a chosen filter into the typed name: one filter
    // holds the four formats, and its patterns carry no dot, so there is no extension to put.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(
        {tr("JPEG・GIF・PNG・Bmp画像 (*JPG *GIF *PNG *BMP)"), tr("すべてのファイル (*)")});
}

QString TLargeImageForm::AskSaveFileName() {
    QFileDialog dialog(this);
    PrepareSaveDialog(dialog, Settings().ImageFolder.get());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty name for an empty list, which the caller treats like a cancel.
    return dialog.selectedFiles().value(0);
}

void TLargeImageForm::Explorer1Click() {
    if (!FRec || FRec->FullPath.isEmpty())
        return;
    const QString folder = QFileInfo(FRec->FullPath).absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        WriteErrorLog(QStringLiteral("TLargeImageForm.Explorer1Clic"),
                      QStringLiteral("Cannot open %1").arg(folder));
}

void TLargeImageForm::N5Click() {
    // Qt switches the check mark before it emits triggered, so this is already the new state.
    // Switching on corrects the work picture from the uncorrected one; switching off has to fetch
    // the record's picture again, because the correction was written into the work picture.
    const bool on = N5->isChecked();
    Settings().AutoLevelAdjustment = on;
    if (on)
        RunLevelSteps();
    else if (FRec)
        FWorkBitmap = RecordPicture(QStringLiteral("TLargeImageForm.N5Click"));
    RepaintNow();
}

void TLargeImageForm::N6Click() {
    if (!FHistogramForm)
        return;
    // Gives the dialog a histogram of the present picture before it appears. The picture itself
    // does not change until the dialog's DoNow runs.
    FHistogramForm->ModifyNow();
    FHistogramForm->show();
    FHistogramForm->raise();
}

void TLargeImageForm::N11Click() {
    if (N11->isChecked()) {
        FLock.Lock();
        // Keeps the picture of this moment for the level dialog; SetImage leaves it alone until
        // the lock ends.
        FUncorrectedBitmap = RecordPicture(QStringLiteral("TLargeImageForm.N11Click"));
        RepaintNow();
        FTimer1->start();
    } else {
        // Unlocked before the repaint, so that paintEvent no longer draws the mark and the
        // countdown.
        FLock.Unlock();
        FTimer1->stop();
        ResetImage();
        RepaintNow();
    }
}

void TLargeImageForm::Timer1Timer() {
    // Stopped while painting and started again afterwards, so ticks cannot pile up: with an
    // interval of 1000 ms and a paint of 40 ms they come about 1040 ms apart. The lock does not
    // count ticks but asks its own clock, so this drift does not add up; the end is merely noticed
    // at the next tick. On expiry the timer stays stopped.
    FTimer1->stop();
    if (FLock.Expired()) {
        FLock.Unlock();
        ResetImage();
        RepaintNow();
        return;
    }
    RepaintNow();
    FTimer1->start();
}
