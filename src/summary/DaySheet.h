#pragma once
// The day sheet of one camera's agency day: the picture of each hour, 00 to 23, as a thumbnail in
// a grid of 6 columns and 4 rows, read row by row, each with its time under it.
#include "imaging/JpegCodec.h"

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <array>

struct TDaySheetHour {
    QImage Picture; // any size; null when the hour has no picture
    QString Time;   // shown under it, "06:00" say
};

constexpr int kDaySheetColumns = 6;
constexpr int kDaySheetRows = 4;
// A 640 x 480 picture decodes at a quarter of its sides to exactly this.
constexpr QSize kDaySheetThumbnail(160, 120);
constexpr QRgb kDaySheetBackground = qRgb(24, 24, 24);
constexpr QRgb kDaySheetMissing = qRgb(56, 56, 56);
constexpr QRgb kDaySheetText = qRgb(220, 220, 220);

// The thumbnail area of an hour's cell (0..23), for a sheet with or without a title line.
QRect DaySheetThumbnailRect(int hour, bool titled);

// Pure: paints a new image only. A picture of another shape is fitted into the thumbnail area
// with its proportions kept; a missing one leaves the area grey with "-" in it. The title, when
// not empty, is a line above the grid. Needs a QGuiApplication for the text (offscreen works).
QImage DrawDaySheet(const std::array<TDaySheetHour, 24>& hours, const QString& title = {});

// A picture decoded cheaply for the sheet: libjpeg's DCT scaling at the smallest fraction that
// still covers the thumbnail, so a 640 x 480 picture decodes at 1/4 only.
TJpegDecodeResult DecodeDaySheetPicture(const QByteArray& jpeg);
