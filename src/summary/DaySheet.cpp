/*
 * Paints 24 hourly pictures into one grid image, with an optional title line above.
 * DaySheetThumbnailRect alone decides where an hour's thumbnail lies, and DrawDaySheet sizes the
 * sheet from the same constants, so the two must change together. Decoding is a separate earlier
 * step: the painter only takes finished images.
 */
#include "summary/DaySheet.h"

#include <QFont>
#include <QPainter>

namespace {

constexpr int kSpacing = 4;
constexpr int kTimeHeight = 16;
constexpr int kTitleHeight = 22;
constexpr int kCellWidth = kDaySheetThumbnail.width() + kSpacing;
constexpr int kCellHeight = kDaySheetThumbnail.height() + kTimeHeight + kSpacing;

} // namespace

QRect DaySheetThumbnailRect(int hour, bool titled) {
    // With a title, hour 7 is column 1 of row 1: left is 4 + 164 = 168 and top is 4 + 22 + 140 =
    // 166.
    const int left = kSpacing + (hour % kDaySheetColumns) * kCellWidth;
    const int top =
        kSpacing + (titled ? kTitleHeight : 0) + (hour / kDaySheetColumns) * kCellHeight;
    return QRect(QPoint(left, top), kDaySheetThumbnail);
}

QImage DrawDaySheet(const std::array<TDaySheetHour, 24>& hours, const QString& title) {
    const bool titled = !title.isEmpty();
    QImage sheet(kSpacing + kDaySheetColumns * kCellWidth,
                 kSpacing + (titled ? kTitleHeight : 0) + kDaySheetRows * kCellHeight,
                 QImage::Format_RGB32);
    // The image is null when its memory cannot be had, and a painter cannot begin on it.
    if (sheet.isNull())
        return sheet;
    sheet.fill(kDaySheetBackground);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(kDaySheetText));
    if (titled)
        painter.drawText(QRect(kSpacing, 0, sheet.width() - 2 * kSpacing, kTitleHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, title);
    for (int hour = 0; hour < 24; ++hour) {
        const TDaySheetHour& entry = hours[size_t(hour)];
        const QRect area = DaySheetThumbnailRect(hour, titled);
        if (entry.Picture.isNull()) {
            painter.fillRect(area, QColor(kDaySheetMissing));
            painter.drawText(area, Qt::AlignCenter, QStringLiteral("-"));
        } else {
            const QImage thumbnail = entry.Picture.size() == area.size()
                                         ? entry.Picture
                                         : entry.Picture.scaled(area.size(), Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation);
            // A picture of 320 x 180 becomes 160 x 90 and starts 15 pixels below the area's top.
            QRect placed(QPoint(), thumbnail.size());
            placed.moveCenter(area.center());
            painter.drawImage(placed.topLeft(), thumbnail);
        }
        // QRect's bottom() is the last row inside the area, so the time starts one row below it.
        painter.drawText(QRect(area.left(), area.bottom() + 1, area.width(), kTimeHeight),
                         Qt::AlignCenter, entry.Time);
    }
    return sheet;
}

TJpegDecodeResult DecodeDaySheetPicture(const QByteArray& jpeg) {
    return DecodeJpegAtLeast(jpeg, kDaySheetThumbnail);
}
