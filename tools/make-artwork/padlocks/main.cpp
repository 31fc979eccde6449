// Draws the two padlock marks shown over a locked picture: "Lock" (red, a newer picture is
// waiting) and "Lock0" (teal, none yet). 48 x 48 with alpha; the countdown digits are drawn
// into the body at run time, so the body is left plain.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {
QImage DrawPadlock(const QColor& color) {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Shackle: a 5-pixel band whose top edge lies on row 2, its legs reaching into the body.
    QPainterPath shackle;
    shackle.moveTo(16.5, 21.0);
    shackle.lineTo(16.5, 12.0);
    shackle.arcTo(QRectF(16.5, 4.5, 15.0, 15.0), 180.0, -180.0);
    shackle.lineTo(31.5, 21.0);
    painter.setPen(QPen(color, 5.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shackle);

    // Body: 34 pixels wide, rows 19 to 45.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(7.0, 19.0, 34.0, 27.0), 3.0, 3.0);
    return image;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-padlocks <resources folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const bool ok = DrawPadlock(QColor(189, 14, 14)).save(folder.filePath("Lock.png"), "PNG") &&
                    DrawPadlock(QColor(61, 184, 184)).save(folder.filePath("Lock0.png"), "PNG");
    if (!ok) {
        std::fprintf(stderr, "make-padlocks: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
