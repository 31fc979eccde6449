// Renders an SVG icon into PNG files laid out as an icon theme wants them:
// <output folder>/<size>x<size>/apps/<name of the SVG file>.png for each size given.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make-icon <svg file> <output folder> <size>...\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    // Loaded once and drawn anew for each size, so every PNG is rendered from the vector shapes
    // rather than scaled from another.
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "make-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    // Drops only the last suffix: a.b.svg becomes a.b.png.
    const QString name = QFileInfo(source).completeBaseName() + QStringLiteral(".png");
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        // Sizes are checked one at a time, so PNGs made before a bad size remain.
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "make-icon: bad size %s\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a target rectangle the drawing fills the whole square image.
        renderer.render(&painter);
        // Painting must be finished before the image is saved.
        painter.end();
        // Both %1 marks take the size, so 48 gives /48x48/apps. mkpath also succeeds when the
        // folder already exists.
        const QString folder = output + QStringLiteral("/%1x%1/apps").arg(size);
        if (!QDir().mkpath(folder) || !image.save(folder + QLatin1Char('/') + name)) {
            std::fprintf(stderr, "make-icon: cannot write into %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
