#include "summary/Keogram.h"

#include "SummaryPictures.h"
#include "summary/KeogramColumns.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

constexpr int kInterval = 120;

TPictureSlice sliceOf(const QImage& picture) {
    const TPictureSlice slice = ReadPictureSlice(EncodeTestJpeg(picture));
    EXPECT_TRUE(slice.ok()) << slice.Error.toStdString();
    return slice;
}

// Pictures taken at the given seconds of the day, each a different noisy scene.
std::vector<TKeogramPicture> picturesAt(const std::vector<qint64>& seconds, QSize size = {64, 48}) {
    std::vector<TKeogramPicture> pictures;
    for (size_t i = 0; i < seconds.size(); ++i)
        pictures.push_back({seconds[i], sliceOf(NoisyPicture(size, quint32(i) + 1, 30))});
    return pictures;
}

std::vector<qint64> everyInterval(qint64 from, int count) {
    std::vector<qint64> seconds;
    for (int i = 0; i < count; ++i)
        seconds.push_back(from + qint64(i) * kInterval);
    return seconds;
}

QRgb rgbAt(const QImage& column, int y) {
    return column.pixel(0, y) | 0xff000000;
}

} // namespace

TEST(Keogram, MissingColumnsOnlyForGapsOfMoreThanThreeIntervals) {
    struct TCase {
        qint64 Gap;
        int Columns;
    };
    for (const TCase& c :
         {TCase{kInterval, 0}, TCase{3 * kInterval, 0}, TCase{3 * kInterval + 1, 2},
          TCase{4 * kInterval, 3}, TCase{4 * kInterval + 50, 3}, TCase{4 * kInterval + 70, 4},
          TCase{30 * kInterval, 29}}) {
        SCOPED_TRACE(c.Gap);
        EXPECT_EQ(MissingColumns(1000, 1000 + c.Gap, kInterval), c.Columns);
    }
}

// Column by column: picture n's middle column, pixel for pixel, and a marked column for each
// missing picture of the one long gap; the short gap is not marked.
TEST(Keogram, StripHoldsEachPicturesColumnAndMarksLongGaps) {
    std::vector<qint64> seconds = everyInterval(6 * 3600, 5);
    seconds.push_back(seconds.back() + 3 * kInterval); // two missing: not marked
    seconds.push_back(seconds.back() + 6 * kInterval); // five missing: marked
    seconds.push_back(seconds.back() + kInterval);
    const std::vector<TKeogramPicture> pictures = picturesAt(seconds);
    const TKeogram keogram = DrawKeogram(pictures, kInterval);

    ASSERT_FALSE(keogram.Image.isNull());
    EXPECT_EQ(keogram.GapColumns, 5);
    EXPECT_EQ(keogram.Image.width(), int(pictures.size()) + 5);
    EXPECT_EQ(keogram.Strip, QRect(0, 0, int(pictures.size()) + 5, 48));
    // Each column knows its picture's time, also in the PNG: the browser opens it from there.
    std::vector<qint64> columns = seconds;
    columns.insert(columns.begin() + 6, 5, kKeogramGap);
    EXPECT_EQ(keogram.ColumnSeconds, columns);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    QImage saved = keogram.Image;
    SetKeogramColumns(saved, keogram.ColumnSeconds);
    ASSERT_TRUE(saved.save(&buffer, "PNG"));
    EXPECT_EQ(KeogramColumns(QImage::fromData(png, "PNG")), columns);
    int x = 0;
    for (size_t n = 0; n < pictures.size(); ++n, ++x) {
        if (n == 6) {
            for (int gap = 0; gap < 5; ++gap, ++x) {
                for (int y = 0; y < 48; ++y) {
                    ASSERT_EQ(keogram.Image.pixel(x, y), kKeogramGapColour) << x << "," << y;
                }
            }
        }
        for (int y = 0; y < 48; ++y) {
            ASSERT_EQ(keogram.Image.pixel(x, y), rgbAt(pictures[n].Slice.Column, y))
                << "picture " << n << " row " << y;
        }
    }
}

// The red curve peaks at the one picture with a glow, among night pictures without.
TEST(Keogram, RedCurvePeaksAtThePictureWithTheGlow) {
    const std::vector<qint64> seconds = everyInterval(2 * 3600, 40);
    std::vector<TKeogramPicture> pictures;
    constexpr size_t kGlow = 23;
    for (size_t i = 0; i < seconds.size(); ++i) {
        QImage night = NoisyPicture({160, 120}, quint32(i), 4);
        QPainter painter(&night);
        painter.fillRect(night.rect(), QColor(18, 20, 26));
        if (i == kGlow)
            painter.fillRect(QRect(30, 20, 100, 70), QColor(240, 60, 20));
        painter.end();
        pictures.push_back({seconds[i], sliceOf(night)});
    }
    const TKeogram keogram = DrawKeogram(pictures, kInterval);
    ASSERT_FALSE(keogram.Image.isNull());
    int peakX = -1;
    for (int y = keogram.Curve.top(); y <= keogram.Curve.bottom() && peakX < 0; ++y)
        for (int x = keogram.Curve.left(); x <= keogram.Curve.right(); ++x)
            if (keogram.Image.pixel(x, y) == kKeogramRedExcessColour) {
                peakX = x;
                break;
            }
    EXPECT_EQ(peakX, int(kGlow));
    // At the day's largest value the curve reaches the top of the plot area.
    EXPECT_EQ(keogram.Image.pixel(int(kGlow), keogram.Curve.top()), kKeogramRedExcessColour);
}

// A slice of another height is scaled to the first picture's: a picture half blue above, half
// yellow below, at half the height, fills the whole column the same way.
TEST(Keogram, SlicesOfAnotherHeightAreScaledToTheFirst) {
    QImage halves(64, 24, QImage::Format_RGB888);
    QPainter painter(&halves);
    painter.fillRect(0, 0, 64, 12, QColor(20, 40, 200));
    painter.fillRect(0, 12, 64, 12, QColor(230, 220, 30));
    painter.end();
    std::vector<TKeogramPicture> pictures = picturesAt(everyInterval(0, 2));
    pictures.push_back({2 * kInterval, sliceOf(halves)});
    const TKeogram keogram = DrawKeogram(pictures, kInterval);
    ASSERT_EQ(keogram.Strip.height(), 48);
    for (int y = 0; y < 48; ++y) {
        SCOPED_TRACE(y);
        const QColor pixel(keogram.Image.pixel(2, y));
        if (y < 20) {
            EXPECT_GT(pixel.blue(), 150);
        } else if (y >= 28) {
            EXPECT_GT(pixel.red(), 150);
        }
    }
}

// Damaged pictures are left out as missing ones; the order pictures come in does not matter.
TEST(Keogram, SkipsDamagedPicturesAndSortsByTime) {
    std::vector<TKeogramPicture> pictures = picturesAt(everyInterval(3600, 12));
    const TKeogram ordered = DrawKeogram(pictures, kInterval);
    TKeogramPicture damaged{3600 + 5 * kInterval + 10, ReadPictureSlice(QByteArray("broken"))};
    ASSERT_FALSE(damaged.Slice.ok());
    pictures.push_back(damaged);
    std::shuffle(pictures.begin(), pictures.end(), std::mt19937(4));
    const TKeogram shuffled = DrawKeogram(pictures, kInterval);
    EXPECT_EQ(shuffled.Image, ordered.Image);
    EXPECT_TRUE(DrawKeogram({damaged}, kInterval).Image.isNull());
}

// A tick under the first column of each hour: here 06:00 falls in a gap mark, 07:00 on a picture.
TEST(Keogram, HourTicksUnderTheFirstColumnOfEachHour) {
    std::vector<qint64> seconds = everyInterval(5 * 3600 + 50 * 60, 3);      // 05:50 .. 05:54
    const std::vector<qint64> later = everyInterval(6 * 3600 + 10 * 60, 30); // 06:10 .. 07:08
    seconds.insert(seconds.end(), later.begin(), later.end());
    const TKeogram keogram = DrawKeogram(picturesAt(seconds), kInterval);
    // 05:54 and 06:10 are 8 intervals apart: marks for 05:56 .. 06:08; 06:00 is the third.
    ASSERT_EQ(keogram.GapColumns, 7);
    const int six = 3 + 2;
    const int seven = 3 + 7 + 25; // 06:10 + 25 intervals
    const int tickRow = keogram.Strip.bottom() + 1;
    for (int x = 0; x < keogram.Image.width(); ++x) {
        SCOPED_TRACE(x);
        const bool tick = keogram.Image.pixel(x, tickRow) == kKeogramScaleColour;
        EXPECT_EQ(tick, x == six || x == seven);
    }
}

// Text that does not read as the columns' times gives none: the browser then opens nothing.
TEST(Keogram, ColumnsEntryThatDoesNotReadGivesNone) {
    for (const char* text : {"", "12,x,14", "12,,14", "86400", "-5", "12;14"}) {
        SCOPED_TRACE(text);
        QImage image(3, 1, QImage::Format_RGB32);
        image.setText(QStringLiteral("Tesmora.KeogramColumns"), QLatin1String(text));
        EXPECT_TRUE(KeogramColumns(image).empty());
    }
    QImage image(3, 1, QImage::Format_RGB32);
    image.setText(QStringLiteral("Tesmora.KeogramColumns"), QStringLiteral("0,-,86399"));
    EXPECT_EQ(KeogramColumns(image), (std::vector<qint64>{0, kKeogramGap, 86399}));
}
