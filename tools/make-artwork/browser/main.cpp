// Draws the saved image browser's pictures: DefaultIcon.png, the 80 x 60 placeholder thumbnail
// (a volcano with a smoke plume on white, no alpha), and the five 24 x 24 tool button pictures
// with alpha: green "2m", blue "1h", red circular arrows, and the two delete buttons (a folder and
// a clock, each crossed out in red).
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {
const QColor Red(200, 30, 30);

// The fill is needed because a new QImage holds undefined pixels; transparent ones keep the
// button's background see-through in the PNG.
QImage NewButton() {
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Paints from back to front on opaque white: the plume first, then the cone, then the rim over the
// cone's top edge.
QImage DefaultIcon() {
    QImage image(80, 60, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The plume: grey puffs rising to the right of the crater.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(170, 170, 170));
    // puffs and radii are paired by index, so both arrays and the loop's bound of 5 must change
    // together. The first puff, centred on y 20 with radius 5, ends at y 25, where the crater
    // begins.
    const QPointF puffs[] = {{40, 20}, {45, 14}, {52, 10}, {60, 8}, {67, 9}};
    const double radii[] = {5.0, 6.0, 6.5, 6.0, 5.0};
    for (int i = 0; i < 5; ++i)
        painter.drawEllipse(puffs[i], radii[i], radii[i]);
    // The cone, with a darker crater rim.
    QPainterPath cone;
    cone.moveTo(6, 56);
    // The flat top from x 33 to 47 is the crater; the rim rectangle below repeats that left edge
    // and its width of 14.
    cone.lineTo(33, 25);
    cone.lineTo(47, 25);
    cone.lineTo(74, 56);
    cone.closeSubpath();
    painter.setBrush(QColor(120, 92, 70));
    painter.drawPath(cone);
    painter.setBrush(QColor(80, 60, 45));
    painter.drawRect(QRectF(33, 25, 14, 3));
    return image;
}

// The pixel size keeps the letters independent of the screen's resolution. If DejaVu Sans is not
// installed, Qt substitutes another font and the picture changes.
QImage Lettering(const QString& text, const QColor& colour) {
    QImage image = NewButton();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, text);
    return image;
}

// Two arcs chasing each other round the centre, each with an arrowhead.
QImage CircularArrows() {
    QImage image = NewButton();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Red, 2.5, Qt::SolidLine, Qt::FlatCap));
    const QRectF circle(4.5, 4.5, 15, 15);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The
    // arcs run from 30 to 160 and from 210 to 340 degrees, which leaves two gaps of 50 degrees.
    painter.drawArc(circle, 30 * 16, 130 * 16);
    painter.drawArc(circle, 210 * 16, 130 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Red);
    // The first head sits where the first arc starts: 12 + 7.5 * cos 30 is about 18.5. The second
    // is the same triangle turned half round the centre (12, 12), so (18.5, 4) becomes (5.5, 20);
    // change both together.
    painter.drawPolygon(QPolygonF({{18.5, 4.0}, {22.5, 10.5}, {14.5, 10.0}}));
    painter.drawPolygon(QPolygonF({{5.5, 20.0}, {1.5, 13.5}, {9.5, 14.0}}));
    return image;
}

// Paints over the lower right quarter of a finished button. The round caps of the 3-pixel pen add
// 1.5 to each end, so the cross reaches 23.5 and still fits in 24.
void CrossOut(QImage& image) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Red, 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12, 12), QPointF(22, 22));
    painter.drawLine(QPointF(22, 12), QPointF(12, 22));
}

// The inner block ends its painter before CrossOut opens another, since Qt allows one active
// painter per image.
QImage DeleteFolder() {
    QImage image = NewButton();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // With a pen 1 pixel wide, the .5 coordinates put straight edges on whole pixels, so
        // antialiasing does not blur them.
        painter.setPen(QPen(QColor(150, 110, 20), 1.0));
        painter.setBrush(QColor(240, 200, 80));
        QPainterPath folder;
        folder.moveTo(1.5, 5.5);
        folder.lineTo(8.5, 5.5);
        folder.lineTo(10.5, 7.5);
        folder.lineTo(19.5, 7.5);
        folder.lineTo(19.5, 18.5);
        folder.lineTo(1.5, 18.5);
        folder.closeSubpath();
        painter.drawPath(folder);
    }
    CrossOut(image);
    return image;
}

QImage DeleteBefore() {
    QImage image = NewButton();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(40, 40, 40), 1.5));
        painter.setBrush(Qt::white);
        // The face spans 1.5 to 18.5, so its centre is (10, 10), where both hands start. As in
        // DeleteFolder, the block must close before CrossOut.
        painter.drawEllipse(QRectF(1.5, 1.5, 17, 17));
        painter.drawLine(QPointF(10, 10), QPointF(10, 4.5));
        painter.drawLine(QPointF(10, 10), QPointF(14, 12));
    }
    CrossOut(image);
    return image;
}
} // namespace

int main(int argc, char** argv) {
    // Lettering needs this object, because Qt's fonts work only once a QGuiApplication exists. It
    // also removes Qt's own options from argv, so argc is checked afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-browser-pictures <resources folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The && chain stops at the first failed save: later pictures are not drawn, and those already
    // saved stay. The folder must exist, as save does not create it.
    const bool ok = DefaultIcon().save(folder.filePath("DefaultIcon.png"), "PNG") &&
                    Lettering(QStringLiteral("2m"), QColor(20, 150, 40))
                        .save(folder.filePath("FileEvery2min.png"), "PNG") &&
                    Lettering(QStringLiteral("1h"), QColor(30, 70, 210))
                        .save(folder.filePath("FileEvery60min.png"), "PNG") &&
                    CircularArrows().save(folder.filePath("FileDisplay.png"), "PNG") &&
                    DeleteFolder().save(folder.filePath("FileDeleteFolder.png"), "PNG") &&
                    DeleteBefore().save(folder.filePath("FileDeleteBefore.png"), "PNG");
    if (!ok) {
        std::fprintf(stderr, "make-browser-pictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
