/*
 * Brings a picture to the frame size in 24-bit blue-green-red and stretches its levels in place;
 * the bounds are measured apart from the stretch, so one picture's bounds can serve another.
 */
#include "timelapse/TimelapseFrame.h"

#include "imaging/LevelCorrectionMapping.h"

QImage ScaleTimelapseFrame(const QImage& picture, QSize size) {
    return picture.size() == size
               ? picture.convertToFormat(QImage::Format_BGR888)
               : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_BGR888);
}

TLevelBounds AutoLevelBoundsAnySize(const QImage& picture) {
    const QSize levelSize(kLevelWidth, kLevelHeight);
    // Fast scaling picks existing pixels and blends none, so the histogram counts brightness
    // values the picture really has.
    const QImage sample =
        picture.size() == levelSize
            ? picture
            : picture.scaled(levelSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    TLevelHistogram histogram = LuminanceHistogram(sample);
    NormalizeHistogram(histogram);
    return AutoLevelBounds(histogram);
}

void ApplyLevelBounds(QImage& picture, TLevelBounds bounds) {
    const TLevelMapper mapper(StretchTable(bounds));
    // Leaves out the padding that ends a scan line: 637 pixels make 1911 bytes of a 1912-byte
    // line.
    const int bytes = 3 * picture.width();
    for (int y = 0; y < picture.height(); ++y)
        mapper.MapBytes(picture.scanLine(y), picture.scanLine(y), bytes);
}

void AutoLevelsAnySize(QImage& picture) {
    ApplyLevelBounds(picture, AutoLevelBoundsAnySize(picture));
}
