// A camera's day made into its summaries from the saved picture tree: which pictures count, what
// a bad picture does, and the day as the agency's date on a machine in any zone.
#include "summary/DaySummaryFiles.h"

#include "SummaryPictures.h"
#include "TestSupport.h"
#include "imaging/JpegCodec.h"
#include "store/DaySummaryFolder.h"
#include "summary/DaySheet.h"
#include "summary/KeogramColumns.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {
const QString kSummaryCamera = QStringLiteral("浅間山 (鬼押)");
const QDate kSummaryDay(2024, 5, 1);

QByteArray Solid(QColor colour, QSize size = {64, 48}) {
    QImage picture(size, QImage::Format_RGB888);
    picture.fill(colour);
    return EncodeTestJpeg(picture);
}

class DaySummaryTest : public ::testing::Test {
protected:
    QString Save(TDateTime time, const QByteArray& bytes, bool hourly = false) {
        const QString path = SaveDayPicture(images.path(), kSummaryCamera, time, bytes, hourly);
        EXPECT_FALSE(path.isEmpty());
        return path;
    }

    // What a summary reported as skipped, path by path.
    std::map<QString, int> skipped;
    TDaySummaryCallbacks Callbacks() {
        TDaySummaryCallbacks callbacks;
        callbacks.Skipped = [this](const QString& path, const QString&) {
            ++skipped[path];
        };
        return callbacks;
    }

    TempAppPath app;
    QTemporaryDir images;
};
} // namespace

// Column n of the strip is the middle column of picture n of the day, minute folders and hourly
// archive together, each picture once; pictures of the days around are not in it.
TEST_F(DaySummaryTest, KeogramColumnsAreTheDaysPicturesInTimeOrder) {
    std::vector<QString> paths;
    for (int i = 0; i < 30; ++i)
        paths.push_back(Save(DayTime(kSummaryDay, 10, 2 * i),
                             EncodeTestJpeg(NoisyPicture({96, 64}, quint32(i) + 1, 25))));
    // The hourly archive keeps the first picture of 10:00 too: the same picture, once.
    const QString first = paths.front();
    ASSERT_TRUE(QFile::copy(first, QFileInfo(first).dir().absoluteFilePath(
                                       QStringLiteral("../") + QFileInfo(first).fileName())));
    paths.push_back(
        Save(DayTime(kSummaryDay, 11, 0), EncodeTestJpeg(NoisyPicture({96, 64}, 77, 25)), true));
    Save(DayTime(kSummaryDay.addDays(-1), 23, 58), Solid(Qt::red));
    Save(DayTime(kSummaryDay.addDays(1), 0, 0), Solid(Qt::red));

    const TDaySummary summary =
        MakeDaySummary(images.path(), kSummaryCamera, kSummaryDay, {true, false});
    EXPECT_EQ(summary.Pictures, 31);
    const TKeogram& keogram = summary.Keogram;
    ASSERT_EQ(keogram.Strip.width(), 31);
    EXPECT_EQ(keogram.GapColumns, 0);
    EXPECT_TRUE(summary.Sheet.isNull());
    for (int n = 0; n < 31; ++n) {
        SCOPED_TRACE(n);
        const QImage decoded = DecodeJpeg(ReadWholeFile(paths[size_t(n)])).Picture;
        int largest = 0;
        for (int y = 0; y < 64; ++y) {
            const QColor a(keogram.Image.pixel(n, y));
            const QColor b(decoded.pixel(48, y));
            largest = std::max({largest, std::abs(a.red() - b.red()),
                                std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
        }
        EXPECT_LE(largest, 1);
    }
}

// A damaged picture is left out with one warning naming it, though both the keogram and the
// sheet would use it; one picture alone makes a keogram one column wide; pictures of another
// size are scaled to the first one's height.
TEST_F(DaySummaryTest, BadAndOddPicturesOfTheDay) {
    struct TCase {
        const char* Name;
        std::vector<std::pair<QSize, bool>> Pictures; // size, damaged; every 2 minutes from 06:00
        int Width;
        int Height;
        int Skipped;
    };
    const TCase cases[] = {
        {"one picture", {{{64, 48}, false}}, 1, 48, 0},
        {"damaged", {{{64, 48}, true}, {{64, 48}, false}, {{64, 48}, false}}, 2, 48, 1},
        {"other sizes", {{{64, 48}, false}, {{128, 96}, false}, {{40, 20}, false}}, 3, 48, 0},
        {"only damaged", {{{64, 48}, true}}, 0, 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir folder;
        skipped.clear();
        QString damaged;
        for (size_t i = 0; i < c.Pictures.size(); ++i) {
            const auto& [size, broken] = c.Pictures[i];
            QByteArray bytes = Solid(Qt::darkCyan, size);
            if (broken)
                bytes = bytes.left(bytes.size() / 2);
            const QString path = SaveDayPicture(folder.path(), kSummaryCamera,
                                                DayTime(kSummaryDay, 6, 2 * int(i)), bytes);
            if (broken)
                damaged = path;
        }
        const TDaySummaryWrite result =
            WriteDaySummaryFiles(folder.path(), kSummaryCamera, kSummaryDay, Callbacks());
        EXPECT_EQ(result.Skipped, c.Skipped);
        EXPECT_EQ(skipped.size(), size_t(c.Skipped));
        if (!damaged.isEmpty()) {
            EXPECT_EQ(skipped[damaged], 1);
        }
        const QString keogram =
            DaySummaryPath(folder.path(), kSummaryCamera, kSummaryDay, TDaySummaryKind::Keogram);
        if (c.Width == 0) {
            EXPECT_EQ(result.Status, TDaySummaryWrite::TStatus::NoPictures);
            EXPECT_FALSE(QFileInfo::exists(folder.filePath(DaySummaryFolderName())));
            continue;
        }
        ASSERT_EQ(result.Status, TDaySummaryWrite::TStatus::Written) << result.Error.toStdString();
        const QImage image(keogram);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), c.Width);
        EXPECT_EQ(KeogramColumns(image).size(), size_t(c.Width));
        // The strip's last row, then the scale below it.
        EXPECT_EQ(QColor(image.pixel(0, c.Height - 1)).green(), QColor(Qt::darkCyan).green());
        EXPECT_NE(image.pixel(0, c.Height + 10), image.pixel(0, c.Height - 1));
        EXPECT_FALSE(QImage(DaySummaryPath(folder.path(), kSummaryCamera, kSummaryDay,
                                           TDaySummaryKind::Sheet))
                         .isNull());
    }
}

TEST_F(DaySummaryTest, ADayWithoutPicturesWritesNothing) {
    Save(DayTime(kSummaryDay.addDays(1), 0, 0), Solid(Qt::red));
    const TDaySummaryWrite result =
        WriteDaySummaryFiles(images.path(), kSummaryCamera, kSummaryDay);
    EXPECT_EQ(result.Status, TDaySummaryWrite::TStatus::NoPictures);
    EXPECT_EQ(result.Pictures, 0);
    EXPECT_FALSE(HasPicturesOn(images.path(), kSummaryCamera, kSummaryDay));
    EXPECT_TRUE(HasPicturesOn(images.path(), kSummaryCamera, kSummaryDay.addDays(1)));
    EXPECT_EQ(TreeBelow(images.path()).filter(DaySummaryFolderName()), QStringList());
}

// The agency's day, whatever this machine's zone, also on the day its clocks change: every
// picture of the day named 00:00:00 to 23:58:00 Japan time, none of the days around, and no gap
// where the machine's clock jumps.
TEST_F(DaySummaryTest, TheDayIsTheAgencysDateInAnyZoneAcrossItsClockChange) {
    struct TCase {
        const char* Zone;
        QDate Day; // when that zone's clocks go forward or back
    };
    for (const TCase& c :
         {TCase{"America/Los_Angeles", {2024, 3, 10}}, TCase{"Europe/Berlin", {2024, 10, 27}}}) {
        SCOPED_TRACE(c.Zone);
        const ScopedTimeZone zone(c.Zone);
        QTemporaryDir folder;
        const QByteArray bytes = Solid(Qt::darkGreen, {16, 16});
        for (int minute = 0; minute < 24 * 60; minute += 2)
            SaveDayPicture(folder.path(), kSummaryCamera, DayTime(c.Day, minute / 60, minute % 60),
                           bytes);
        SaveDayPicture(folder.path(), kSummaryCamera, DayTime(c.Day.addDays(-1), 23, 58), bytes);
        SaveDayPicture(folder.path(), kSummaryCamera, DayTime(c.Day.addDays(1), 0, 0), bytes);
        const TDaySummary summary =
            MakeDaySummary(folder.path(), kSummaryCamera, c.Day, {true, false});
        EXPECT_EQ(summary.Pictures, 720);
        EXPECT_EQ(summary.Keogram.GapColumns, 0);
        ASSERT_EQ(summary.Keogram.ColumnSeconds.size(), 720u);
        EXPECT_EQ(summary.Keogram.ColumnSeconds.front(), 0);
        EXPECT_EQ(summary.Keogram.ColumnSeconds.back(), 86400 - 120);
    }
}

// Each hour shows the hourly archive's picture of it, else the minute picture nearest to its
// start, within half an hour; an hour without one stays grey.
TEST_F(DaySummaryTest, SheetTakesTheArchivePictureElseTheNearestOne) {
    const QColor blue(30, 60, 220);
    const QColor red(220, 40, 30);
    const QColor yellow(230, 210, 40);
    const QColor green(40, 200, 60);
    Save(DayTime(kSummaryDay, 5, 0, 0), Solid(red, {640, 480}));
    Save(DayTime(kSummaryDay, 5, 0, 30), Solid(blue, {640, 480}), true);
    Save(DayTime(kSummaryDay, 5, 52), Solid(yellow, {640, 480}));
    Save(DayTime(kSummaryDay, 6, 10), Solid(green, {640, 480}));
    Save(DayTime(kSummaryDay, 7, 40), Solid(red, {640, 480}));
    const TDaySummary summary =
        MakeDaySummary(images.path(), kSummaryCamera, kSummaryDay, {false, true});
    ASSERT_FALSE(summary.Sheet.isNull());
    EXPECT_TRUE(summary.Keogram.Image.isNull());
    const std::map<int, QColor> expected = {{4, QColor()}, {5, blue},     {6, yellow},
                                            {7, QColor()}, {8, red},      {9, QColor()},
                                            {0, QColor()}, {23, QColor()}};
    for (const auto& [hour, colour] : expected) {
        SCOPED_TRACE(hour);
        const QColor pixel(summary.Sheet.pixel(DaySheetThumbnailRect(hour, true).center()));
        if (!colour.isValid()) {
            EXPECT_EQ(pixel.rgb(), QColor(kDaySheetMissing).rgb());
            continue;
        }
        EXPECT_NEAR(pixel.red(), colour.red(), 6);
        EXPECT_NEAR(pixel.green(), colour.green(), 6);
        EXPECT_NEAR(pixel.blue(), colour.blue(), 6);
    }
}

// The usual step between pictures decides what is a gap: a camera kept by the hourly archive
// alone has no gaps between its hours.
TEST(DaySummaryInterval, IsTheMedianStep) {
    EXPECT_EQ(UsualInterval({}), kSummaryDefaultInterval);
    EXPECT_EQ(UsualInterval({3600}), kSummaryDefaultInterval);
    EXPECT_EQ(UsualInterval({0, 3600, 7200, 10800}), 3600);
    EXPECT_EQ(UsualInterval({600, 0, 120, 240, 360, 5000}), 120);
}
