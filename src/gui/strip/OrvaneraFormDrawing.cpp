// Drawing of the main window: the work and buffer bitmaps, the menu band and painting.
#include "common/AppGlobals.h"
#include "gui/strip/OrvaneraForm.h"
#include "gui/widgets/Guarded.h"
#include "settings/Settings.h"
#include "settings/TColor.h"
#include "strip/BufferCompose.h"

#include <QPainter>
#include <stdexcept>

namespace {
// One line in the empty strip, below the band, until the first tile opens.
void DrawEmptyHint(QImage& buf, const QRect& area, QRgb background, const QString& text) {
    QPainter painter(&buf);
    painter.setPen(qGray(background) < 128 ? Qt::white : Qt::black);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    painter.drawText(area, Qt::AlignCenter, text);
}

QImage LoadMenuPicture(const QString& name, QSize size) {
    const QImage image(QStringLiteral(":/%1.png").arg(name));
    if (image.size() != size)
        throw std::runtime_error("menu picture " + name.toStdString() + " missing");
    return image.convertToFormat(QImage::Format_BGR888);
}
} // namespace

void TOrvaneraForm::SetBitmaps() {
    Guarded("TOrvaneraForm.SetBitmaps", [&] {
        // Tiles hold a pointer to this QImage object: it is assigned in place, never replaced.
        FWorkBitmap = QImage(FPaintBoxSize, QImage::Format_RGB32);
        FWorkBitmap.fill(TColorToRgb(Settings().FrameColor));
        if (FBufBitmap.size() != FPaintBoxSize) {
            QImage buf(FPaintBoxSize, QImage::Format_RGB32);
            buf.fill(Qt::black);
            QPainter(&buf).drawImage(0, 0, FBufBitmap);
            FBufBitmap = buf;
        }
    });
}

void TOrvaneraForm::SetMenu() {
    Guarded("TOrvaneraForm.SetMenu", [&] {
        FMenuBar =
            LoadMenuPicture(QStringLiteral("MenuBitmap"), QSize(MenuBandWidth, MenuBandHeight));
        FMenuMode = false;
        FMenuRects = MainMenuRects();
        FMenuBar2 = LoadMenuPicture(QStringLiteral("MenuBitmap2"),
                                    QSize(TileMenuBarWidth, TileMenuBarHeight));
        FMenuRects2 = TileMenuRects();
    });
}

void TOrvaneraForm::Redraw() {
    Guarded("TOrvaneraForm.Redraw", [&] {
        ComposeBuffer(FWorkBitmap, FBufBitmap, FMenuMode ? &FMenuBar : nullptr);
        // Drawn on the buffer only: the work bitmap holds what the tiles draw and nothing else.
        if (FEmptyHint)
            DrawEmptyHint(FBufBitmap, QRect(0, MenuBandHeight, width(), height() - MenuBandHeight),
                          TColorToRgb(Settings().FrameColor), EmptyHint());
    });
    update();
    Q_EMIT TilesChanged();
}

QString TOrvaneraForm::EmptyHint() const {
    if (!FEmptyHint)
        return {};
    // The camera list is still on its way.
    return FCatalogueReady ? tr("＋でカメラを追加") : tr("接続中…");
}

void TOrvaneraForm::SetMainMenuMode(bool value) {
    if (value == FMenuMode)
        return;
    FMenuMode = value;
    Redraw();
}

// One block copy of the buffer; nothing once closing has started.
void TOrvaneraForm::paintEvent(QPaintEvent*) {
    if (AppClosing || !RepaintOK)
        return;
    RepaintOK = false;
    QPainter painter(this);
    painter.drawImage(QRect(QPoint(0, 0), FPaintBoxSize), FBufBitmap);
    RepaintOK = true;
}
