/*
 * Draws day sheets from made-up hourly pictures and reads their pixels back, then checks how the
 * pictures are decoded for it. Each drawing test fills an array indexed by hour, calls
 * DrawDaySheet and asks DaySheetThumbnailRect where an hour landed. The flag given to that
 * function must agree with whether a title was drawn. Picture colours are compared with a small
 * tolerance, the sheet's own constant colours exactly.
 */
#include "summary/DaySheet.h"

#include "SummaryPictures.h"

#include <gtest/gtest.h>

namespace {

// Hues run from 0 to 345 in steps of 15, so a thumbnail in another hour's cell fails the
// comparison.
QColor hourColour(int hour) {
    return QColor::fromHsv(hour * 15, 200, 220);
}

QImage solid(QSize size, QColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

bool near(QRgb a, QColor b) {
    return std::abs(qRed(a) - b.red()) <= 2 && std::abs(qGreen(a) - b.green()) <= 2 &&
           std::abs(qBlue(a) - b.blue()) <= 2;
}

// Whether any pixel of the area differs from the background: something is written there.
bool drawnIn(const QImage& sheet, const QRect& area) {
    // QRect's bottom and right are the last row and column inside, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (sheet.pixel(x, y) != kDaySheetBackground)
                return true;
    return false;
}

} // namespace

// Hour h sits in column h % 6, row h / 6; missing hours are grey; every time is written under
// its thumbnail.
TEST(DaySheet, PlacesTheHoursInSixColumnsAndFourRows) {
    std::array<TDaySheetHour, 24> hours;
    for (int hour = 0; hour < 24; ++hour) {
        hours[size_t(hour)].Time = QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
        // Hours 3, 10 and 17 get a time but no picture.
        if (hour % 7 != 3)
            hours[size_t(hour)].Picture = solid({640, 480}, hourColour(hour));
    }
    for (const bool titled : {false, true}) {
        SCOPED_TRACE(titled);
        const QImage sheet = DrawDaySheet(hours, titled ? QStringLiteral("Sakurajima") : QString());
        ASSERT_FALSE(sheet.isNull());
        for (int hour = 0; hour < 24; ++hour) {
            SCOPED_TRACE(hour);
            const QRect area = DaySheetThumbnailRect(hour, titled);
            ASSERT_TRUE(sheet.rect().contains(area));
            // Two pixels in from the corner: a 4:3 picture must fill its cell this far out, not
            // just the middle.
            const QRgb corner = sheet.pixel(area.topLeft() + QPoint(2, 2));
            if (hours[size_t(hour)].Picture.isNull()) {
                EXPECT_EQ(corner, kDaySheetMissing);
            } else {
                EXPECT_TRUE(near(corner, hourColour(hour)));
            }
            EXPECT_TRUE(drawnIn(sheet, QRect(area.left(), area.bottom() + 1, area.width(), 14)));
        }
        EXPECT_EQ(DaySheetThumbnailRect(7, titled).left(), DaySheetThumbnailRect(1, titled).left());
        EXPECT_GT(DaySheetThumbnailRect(6, titled).top(), DaySheetThumbnailRect(0, titled).top());
        // Everything above the first row of thumbnails is the title's band, which must be blank
        // without a title.
        const int gridTop = DaySheetThumbnailRect(0, titled).top();
        EXPECT_EQ(drawnIn(sheet, QRect(0, 0, sheet.width(), gridTop)), titled);
    }
}

// A wide picture is fitted with its proportions: 320 x 80 fills the width at 160 x 40, centred,
// with background above and below.
TEST(DaySheet, FitsOtherShapesKeepingTheirProportions) {
    std::array<TDaySheetHour, 24> hours;
    hours[8].Picture = solid({320, 80}, QColor(200, 30, 30));
    const QImage sheet = DrawDaySheet(hours);
    const QRect area = DaySheetThumbnailRect(8, false);
    const QPoint centre = area.center();
    EXPECT_TRUE(near(sheet.pixel(centre), QColor(200, 30, 30)));
    EXPECT_TRUE(near(sheet.pixel(area.left() + 1, centre.y()), QColor(200, 30, 30)));
    // The fitted picture reaches 20 rows from the centre, so 22 is just outside it; a stretched
    // one would still be red here.
    EXPECT_EQ(sheet.pixel(centre.x(), centre.y() - 22), kDaySheetBackground);
    EXPECT_EQ(sheet.pixel(centre.x(), centre.y() + 22), kDaySheetBackground);
}

// Pictures decode at the smallest DCT scale that still covers the thumbnail.
TEST(DaySheet, DecodesPicturesAtAReducedScale) {
    struct TCase {
        QSize Stored;
        QSize Decoded;
    };
    // 640 is decoded at 2/8, 1280 at 1/8 and 320 at 4/8, each giving 160; a picture already
    // smaller than the thumbnail keeps its size.
    for (const TCase& c : {TCase{{640, 480}, {160, 120}}, TCase{{1280, 960}, {160, 120}},
                           TCase{{320, 240}, {160, 120}}, TCase{{100, 80}, {100, 80}}}) {
        SCOPED_TRACE(c.Stored.width());
        const TJpegDecodeResult result =
            DecodeDaySheetPicture(EncodeTestJpeg(NoisyPicture(c.Stored, 1)));
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.Picture.size(), c.Decoded);
    }
    const TJpegDecodeResult broken = DecodeDaySheetPicture(QByteArray("not a picture"));
    EXPECT_FALSE(broken.ok());
    EXPECT_FALSE(broken.Error.isEmpty());
}
