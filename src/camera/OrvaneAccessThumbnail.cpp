#include "camera/OrvaneAccessThumbnail.h"

#include "common/ErrorLog.h"
#include "imaging/LevelCorrection.h"

#include <algorithm>
#include <vector>

namespace {
// The row or column of a picture `from` long that place i of a result `to` long keeps.
int KeptSource(int i, int from, int to) {
    return int(qint64(i) * from / to);
}
} // namespace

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
        columns[size_t(x)] = qsizetype(KeptSource(x, source.width(), size.width())) * 3;
    for (int y = 0; y < size.height(); ++y) {
        const uchar* in = source.constScanLine(KeptSource(y, source.height(), size.height()));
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

QImage AutoLevelledThumbnail(const QImage& picture, QSize size, const QString& logName) {
    QImage thumbnail = StretchByDropping(picture, size);
    try {
        TLevelHistogram histogram = LuminanceHistogram(picture);
        NormalizeHistogram(histogram);
        const TLevelTable table = StretchTable(AutoLevelBounds(histogram));
        // The correction reaches rows 0..479 and columns 0..639 of the picture; a kept pixel
        // is mapped when the pixel it was taken from lies there.
        const int rows = std::min(kLevelHeight, picture.height());
        const int columns = std::min(kLevelWidth, picture.width());
        int mappedColumns = 0;
        while (mappedColumns < size.width() &&
               KeptSource(mappedColumns, picture.width(), size.width()) < columns)
            ++mappedColumns;
        for (int y = 0; y < size.height(); ++y) {
            if (KeptSource(y, picture.height(), size.height()) >= rows)
                break;
            uchar* row = thumbnail.scanLine(y);
            for (int i = 0; i < 3 * mappedColumns; ++i)
                row[i] = table[row[i]];
        }
        // Like the correction of the whole picture, one that runs out of rows fails after
        // its last row.
        if (picture.height() < kLevelHeight)
            throw ELevelError("Scan line index out of range");
    } catch (const std::exception& e) {
        WriteErrorLog(logName, QString::fromUtf8(e.what()));
    }
    return thumbnail;
}
