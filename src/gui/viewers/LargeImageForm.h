#pragma once
// The large image window: one camera picture at full size for the tile that owns the large view,
// level-corrected on request, with copying, saving and a three-minute image lock.
#include "common/ImageRec.h"
#include "gui/strip/LargeView.h"
#include "imaging/DecodedPictureCache.h"
#include "imaging/ImageLock.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

class IniFile;
class QAction;
class QFileDialog;
class QMenu;
class QTimer;
class THistogramForm;

// The lock's clock and times; tests shorten them.
struct TLargeImageTiming {
    TImageLock::Clock Clock = BootClockNow;
    qint64 LockDurationMs = TImageLock::DefaultDurationMs;
    int TimerIntervalMs = 1000;
};

class TLargeImageForm : public QWidget, public TLargeView {
    Q_OBJECT

public:
    // Reads the window position from section "LargeImageForm" of ini; the destructor writes it
    // back, so ini must outlive the window.
    explicit TLargeImageForm(IniFile& ini, TLargeImageTiming timing = {},
                             QWidget* parent = nullptr);
    ~TLargeImageForm() override;

    // The picture the owning tile shows now. Its file and saved path are copied, so the tile may
    // release the record afterwards. While locked only the caption and the mark change.
    void SetImage(const TImageListRec* rec, const QString& text, int index) override;
    bool IsVisible() const override { return isVisible(); }
    void Show() override { show(); }
    // Lets go of the picture; a running lock goes on.
    void Hide() override { hide(); }
    // Shows the current record's picture, corrected when automatic correction is on. A record
    // whose file does not decode shows an empty window, with one log line.
    void ResetImage();
    void RepaintNow();
    // Closes the window when it is visible and not locked.
    void CloseImage();

    // The picture painted; the level dialog writes its corrected picture into it.
    const QImage& WorkBitmap() const { return FWorkBitmap; }
    QImage& WorkBitmap() { return FWorkBitmap; }
    // The uncorrected picture behind the shown one: the current record's picture, or while
    // locked a copy of the picture taken when the lock went on. Null before the first picture.
    const QImage& UncorrectedBitmap() const { return FUncorrectedBitmap; }
    bool ImageLocked() const { return FLock.Locked(); }
    bool ImageChanged() const { return FLock.ImageChanged(); }
    // Index of the tile that supplied the picture; -1 while hidden.
    int ImageIndex() const { return FIndex; }
    // How many picture files the window has decoded so far.
    int PictureDecodes() const { return FPictures.Decodes(); }

    // The dialog whose three steps correct the picture; it registers itself.
    void SetHistogramForm(THistogramForm* form) { FHistogramForm = form; }
    void SavePosition();

    // The context menu's items, by their names; the menu owns them.
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N7 = nullptr;
    QAction* N8 = nullptr;
    QAction* Explorer1 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* N11 = nullptr;

    // The save dialog as the window runs it: starting in folder, asking nothing before an
    // existing file is overwritten.
    static void PrepareSaveDialog(QFileDialog& dialog, const QString& folder);

    // Sets the check marks and enabled states, as before the menu opens.
    void PopupMenu1Popup();
    QMenu* PopupMenu() const { return FPopupMenu1; }

    // The menu commands.
    void N1Click();
    void N2Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N8Click();
    void Explorer1Click();
    void N11Click();

protected:
    // Runs the save dialog; an empty name means cancelled.
    virtual QString AskSaveFileName();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct TShownRecord {
        QByteArray LargeJpeg;
        QString FullPath;
    };

    void BuildMenu();
    // The current record's picture; a file that does not decode gives a null picture and, the
    // first time, a log line under logName.
    QImage RecordPicture(const QString& logName);
    void RunLevelSteps();
    void SaveImage(const QImage& image, const QString& logName);
    void Timer1Timer();

    IniFile& FIni;
    TImageLock FLock;
    std::optional<TShownRecord> FRec;
    // The pictures of the current record and of the one before it.
    TDecodedPictureCache FPictures;
    QImage FWorkBitmap;
    QImage FUncorrectedBitmap;
    QImage FLockBitmap;
    QImage FLockBitmap0;
    int FIndex = -1;
    THistogramForm* FHistogramForm = nullptr;
    QTimer* FTimer1 = nullptr;
    QMenu* FPopupMenu1 = nullptr;
};
