/*
 * Brings a decoded picture to the size and pixel format of the video, then applies level
 * correction and caption in that order.
 */
#include "timelapse/TimelapseFrame.h"

#include "imaging/LevelCorrection.h"
#include "imaging/LevelCorrectionMapping.h"
#include "timelapse/TimelapseCaption.h"

void AutoLevelsAnySize(QImage& picture) {
    const QSize levelSize(kLevelWidth, kLevelHeight);
    // Fast scaling picks existing pixels instead of blending them.
    const QImage sample =
        picture.size() == levelSize
            ? picture
            : picture.scaled(levelSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    TLevelHistogram histogram = LuminanceHistogram(sample);
    NormalizeHistogram(histogram);
    const TLevelMapper mapper(StretchTable(AutoLevelBounds(histogram)));
    // Rows may end in padding bytes, so only three bytes per pixel are mapped: 1923 for a width of
    // 641.
    const int bytes = 3 * picture.width();
    for (int y = 0; y < picture.height(); ++y)
        mapper.MapBytes(picture.scanLine(y), picture.scanLine(y), bytes);
}

QImage MakeTimelapseFrame(const QImage& picture, QSize size, TDateTime time, bool levels,
                          bool caption) {
    QImage frame = picture.size() == size
                       ? picture.convertToFormat(QImage::Format_BGR888)
                       : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_BGR888);
    if (levels)
        AutoLevelsAnySize(frame);
    // Drawn after the levels, so the box and white letters neither enter the histogram nor get
    // remapped.
    if (caption)
        DrawTimelapseCaption(frame, TimelapseCaptionText(time));
    return frame;
}
