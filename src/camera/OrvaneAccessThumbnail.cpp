#include "camera/OrvaneAccessThumbnail.h"

#include <vector>

QImage StretchByDropping(const QImage& picture, QSize size) {
    QImage result(size, QImage::Format_BGR888);
    if (picture.isNull() || result.isNull()) {
        result.fill(Qt::black);
        return result;
    }
    const QImage source = picture.format() == QImage::Format_BGR888
                              ? picture
                              : picture.convertToFormat(QImage::Format_BGR888);
    std::vector<qsizetype> columns(size_t(size.width()));
    for (int x = 0; x < size.width(); ++x)
        columns[size_t(x)] = qsizetype(qint64(x) * source.width() / size.width()) * 3;
    for (int y = 0; y < size.height(); ++y) {
        const uchar* in = source.constScanLine(int(qint64(y) * source.height() / size.height()));
        uchar* out = result.scanLine(y);
        for (const qsizetype column : columns) {
            out[0] = in[column];
            out[1] = in[column + 1];
            out[2] = in[column + 2];
            out += 3;
        }
    }
    return result;
}
