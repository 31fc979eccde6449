/*
 * Shows one saved camera picture in a fixed-size window and keeps the window's place and level
 * setting in an ini section. ShowNow works in a fixed order: check the name, load into FBitmap,
 * correct the levels if AutoLevels is set, then paint. The correction changes FBitmap itself, so
 * paintEvent just draws what that image holds, and a change of AutoLevels waits for the next
 * picture.
 */
#include "gui/browser/FileManagerViewerForm.h"

#include "browser/ViewerPicture.h"
#include "imaging/LevelCorrection.h"
#include "settings/IniFile.h"

#include <QPainter>

namespace {
const QString kViewerSection = QStringLiteral("FileManagerViewerForm");
} // namespace

TFileManagerViewerForm::TFileManagerViewerForm(IniFile& ini, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), FIni(ini),
      FBitmap(kViewerWidth, kViewerHeight, QImage::Format_BGR888) {
    setWindowTitle(tr("ファイル管理 - 画像ビューア"));
    setFixedSize(kViewerWidth, kViewerHeight);
    move(ini.ReadInteger(kViewerSection, QStringLiteral("Left"), 100),
         ini.ReadInteger(kViewerSection, QStringLiteral("Top"), 100));
    AutoLevels = ini.ReadBool(kViewerSection, QStringLiteral("AutoLevels"), false);
    FBitmap.fill(Qt::white);
    // paintEvent draws nothing until this is set, after FBitmap has been filled with white.
    RepaintOK = true;
}

TFileManagerViewerForm::~TFileManagerViewerForm() {
    SavePosition();
}

void TFileManagerViewerForm::SavePosition() {
    FIni.WriteInteger(kViewerSection, QStringLiteral("Left"), pos().x());
    FIni.WriteInteger(kViewerSection, QStringLiteral("Top"), pos().y());
    FIni.WriteBool(kViewerSection, QStringLiteral("AutoLevels"), AutoLevels);
}

void TFileManagerViewerForm::ShowNow(const QString& filename) {
    if (!IsViewerFile(filename) || !LoadFromFile(filename))
        return;
    if (AutoLevels)
        DoAutoLevels();
    if (!isVisible())
        show();
    // repaint() paints at once, whereas update() would wait for the event loop.
    repaint();
}

bool TFileManagerViewerForm::LoadFromFile(const QString& filename) {
    std::optional<QImage> picture =
        LoadViewerPicture(filename, QStringLiteral("TFileManagerViewerForm.LoadFromFile"));
    // A failed load returns before FBitmap is touched, so the earlier picture stays.
    if (!picture)
        return false;
    FBitmap = std::move(*picture);
    return true;
}

void TFileManagerViewerForm::DoAutoLevels() {
    ::DoAutoLevels(FBitmap, QStringLiteral("TFileManagerViewerForm.DoAutoLevels"));
}

void TFileManagerViewerForm::paintEvent(QPaintEvent*) {
    if (!RepaintOK)
        return;
    QPainter painter(this);
    // A picture shorter than the window leaves white below it.
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(QPoint(0, 0), FBitmap, QRect(0, 0, kViewerWidth, kViewerHeight));
}
