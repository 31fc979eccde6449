/*
 * Draws a day's pictures as a strip of one-pixel columns, with an hour scale, two curves and a
 * legend below. The pictures are sorted by time and turned into a list of columns, with marks put
 * in where pictures are missing. Strip, scale, curves and ColumnSeconds all use that list, so an
 * index in it is the x of the same moment everywhere. The list points into the pictures, which
 * must stay unmoved until the drawing is done.
 */
#include "summary/Keogram.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kScaleHeight = 22;
constexpr int kCurveGap = 4;
constexpr int kCurveHeight = 120;
constexpr int kLegendHeight = 16;
constexpr int kLongTick = 6;
constexpr int kShortTick = 3;

// A column of the strip: a picture's, or a mark for a missing one.
struct TColumn {
    qint64 Seconds = 0;
    const TPictureSlice* Slice = nullptr; // null for a gap mark
};

// The pictures must be in order of time and the interval at least 1. The first picture has nothing
// before it, so no gap is marked ahead of it.
std::vector<TColumn> columnsOf(const std::vector<TKeogramPicture>& pictures, int interval,
                               int& gapColumns) {
    std::vector<TColumn> columns;
    gapColumns = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (i > 0) {
            const qint64 from = pictures[i - 1].SecondsOfDay;
            const int missing = MissingColumns(from, pictures[i].SecondsOfDay, interval);
            for (int k = 1; k <= missing; ++k)
                columns.push_back({from + qint64(k) * interval, nullptr});
            gapColumns += missing;
        }
        columns.push_back({pictures[i].SecondsOfDay, &pictures[i].Slice});
    }
    return columns;
}

void drawStrip(QImage& image, const std::vector<TColumn>& columns, int height) {
    for (size_t x = 0; x < columns.size(); ++x) {
        const TPictureSlice* slice = columns[x].Slice;
        if (!slice) {
            // Writes whole QRgb values, which fits because the image is Format_RGB32, with 32 bits
            // to a pixel.
            for (int y = 0; y < height; ++y)
                reinterpret_cast<QRgb*>(image.scanLine(y))[x] = kKeogramGapColour;
            continue;
        }
        QImage column = slice->Column;
        // All columns share the strip's height, so a picture of another height is stretched or
        // shrunk to it without regard to proportions.
        if (column.height() != height)
            column = column.scaled(1, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // This format has three bytes to a pixel in the order red, green, blue, as the loop below
        // reads them.
        column = column.convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < height; ++y) {
            const uchar* p = column.constScanLine(y);
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgb(p[0], p[1], p[2]);
        }
    }
}

// Ticks at the first column of each hour; labels on every hour, or every few hours where the
// columns of an hour are too narrow for the label.
void drawScale(QPainter& painter, const std::vector<TColumn>& columns, int top) {
    std::vector<std::pair<int, int>> ticks; // hour, column
    for (size_t x = 0; x < columns.size(); ++x) {
        const qint64 hour = columns[x].Seconds / kSecondsPerHour;
        // A later column opens an hour when the one before it lies earlier than the hour's start:
        // 06:02 after 05:58 gets the tick of 6. The first column has none before it and counts
        // only exactly on the hour, so a day that begins at 06:10 has no tick for 6.
        const bool starts = x == 0 ? columns[x].Seconds % kSecondsPerHour == 0
                                   : columns[x - 1].Seconds < hour * kSecondsPerHour;
        if (starts && hour < 24)
            ticks.emplace_back(int(hour), int(x));
    }
    const QFontMetrics metrics(painter.font());
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("00")) + 4;
    // Stays 24 when no candidate fits, which leaves only hour 0 with a label.
    int step = 24;
    for (const int candidate : {1, 2, 3, 4, 6, 12}) {
        // Starts one label to the left of the strip, so that a label at column 0 always fits.
        int last = -labelWidth;
        bool fits = true;
        for (const auto& [hour, x] : ticks)
            if (hour % candidate == 0) {
                // The smallest step whose labels keep their distance wins. With labels 18 wide and
                // 12 columns to an hour, step 1 fails and step 2 fits with 24.
                fits = fits && x - last >= labelWidth;
                last = x;
            }
        if (fits) {
            step = candidate;
            break;
        }
    }
    painter.setPen(QColor(kKeogramScaleColour));
    const int width = int(columns.size());
    for (const auto& [hour, x] : ticks) {
        const bool labelled = hour % step == 0;
        painter.drawLine(x, top, x, top + (labelled ? kLongTick : kShortTick) - 1);
        if (!labelled)
            continue;
        const QString label = QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
        const int textWidth = metrics.horizontalAdvance(label);
        // Centred on the tick but pushed inside the image at the edges. The inner max keeps the
        // upper bound from going below 0 when the image is narrower than the label.
        const int left = std::clamp(x - textWidth / 2, 0, std::max(0, width - textWidth));
        painter.drawText(QRect(left, top + kLongTick, textWidth, kScaleHeight - kLongTick),
                         Qt::AlignLeft | Qt::AlignVCenter, label);
    }
}

// One curve over the picture columns; a gap mark breaks it.
template <typename Value>
void drawCurve(QPainter& painter, const std::vector<TColumn>& columns, const QRect& area,
               double fullScale, QRgb colour, Value value) {
    const auto yOf = [&](const TPictureSlice& slice) {
        // Values outside the scale are held at the area's edge instead of running into the scale
        // or the legend.
        const double share = std::clamp(value(slice) / fullScale, 0.0, 1.0);
        // In an area 120 high, 0 lies on the bottom row and the full scale 119 rows above it, on
        // the top row. A brightness of 51 out of 255 is a share of 0.2 and lies 24 rows up.
        return area.bottom() - int(std::lround(share * (area.height() - 1)));
    };
    painter.setPen(QColor(colour));
    for (size_t x = 0; x < columns.size(); ++x) {
        if (!columns[x].Slice)
            continue;
        const QPoint point(int(x), yOf(*columns[x].Slice));
        // A picture with gap marks on both sides gets no line, so this point is all that shows of
        // it.
        painter.drawPoint(point);
        if (x + 1 < columns.size() && columns[x + 1].Slice)
            painter.drawLine(point, QPoint(int(x) + 1, yOf(*columns[x + 1].Slice)));
    }
}

} // namespace

int MissingColumns(qint64 fromSeconds, qint64 toSeconds, int intervalSeconds) {
    // Keeps the divisor from being 0 or negative.
    const qint64 interval = std::max(1, intervalSeconds);
    const qint64 gap = toSeconds - fromSeconds;
    // Up to three intervals count as ordinary delay and get no mark: at 120 s, a gap of 360 s
    // gives 0.
    if (gap <= 3 * interval)
        return 0;
    // Rounds the gap to whole intervals and takes one off for the picture that ends it: 500 s at
    // 120 s is (500 + 60) / 120 = 4, so 3 marks.
    return int((gap + interval / 2) / interval - 1);
}

TKeogram DrawKeogram(std::vector<TKeogramPicture> pictures, int intervalSeconds) {
    // After this each picture has a column image, which the height below and drawStrip rely on.
    std::erase_if(pictures, [](const TKeogramPicture& picture) {
        return !picture.Slice.ok() || picture.Slice.Column.isNull();
    });
    TKeogram keogram;
    if (pictures.empty())
        return keogram;
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const auto& a, const auto& b) { return a.SecondsOfDay < b.SecondsOfDay; });
    const int interval = std::max(1, intervalSeconds);
    const std::vector<TColumn> columns = columnsOf(pictures, interval, keogram.GapColumns);
    const int width = int(columns.size());
    // The earliest picture sets the height of the strip.
    const int height = pictures.front().Slice.Column.height();
    keogram.Strip = QRect(0, 0, width, height);
    // A strip 480 high puts the curves at rows 506 to 625 and makes the image 646 high.
    keogram.Curve = QRect(0, height + kScaleHeight + kCurveGap, width, kCurveHeight);
    keogram.Image =
        QImage(width, keogram.Curve.bottom() + 1 + kCurveGap + kLegendHeight, QImage::Format_RGB32);
    // A fresh result, so that no rectangles or gap count are returned without an image.
    if (keogram.Image.isNull())
        return {};
    keogram.Image.fill(kKeogramBackground);
    // Writes the pixels directly, so it runs before a painter is opened on the image.
    drawStrip(keogram.Image, columns, height);

    QPainter painter(&keogram.Image);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    drawScale(painter, columns, height);
    // The scale starts at a minimum and grows to the day's largest value, so small values are not
    // stretched to the full height and the highest peak still fits.
    double redScale = kKeogramMinRedScale;
    for (const TKeogramPicture& picture : pictures)
        redScale = std::max(redScale, picture.Slice.MeanRedExcess);
    drawCurve(painter, columns, keogram.Curve, 255, kKeogramBrightnessColour,
              [](const TPictureSlice& slice) { return slice.MeanBrightness; });
    drawCurve(painter, columns, keogram.Curve, redScale, kKeogramRedExcessColour,
              [](const TPictureSlice& slice) { return slice.MeanRedExcess; });

    const QRect legend(2, keogram.Curve.bottom() + 1 + kCurveGap, width - 2, kLegendHeight);
    painter.setPen(QColor(kKeogramBrightnessColour));
    const QString brightness = QCoreApplication::translate("TKeogram", "明るさ 0–255");
    painter.drawText(legend, Qt::AlignLeft | Qt::AlignVCenter, brightness);
    painter.setPen(QColor(kKeogramRedExcessColour));
    painter.drawText(
        legend.adjusted(QFontMetrics(font).horizontalAdvance(brightness) + 12, 0, 0, 0),
        Qt::AlignLeft | Qt::AlignVCenter,
        QCoreApplication::translate("TKeogram", "赤み 0–%1").arg(std::lround(redScale)));
    // One entry for each column, gap marks included, so that the index stays the column's x.
    for (const TColumn& column : columns)
        keogram.ColumnSeconds.push_back(column.Slice ? column.Seconds : kKeogramGap);
    return keogram;
}
