/*
 * Checks which stored pictures ListPictureRange finds for one camera between two minutes, and in
 * what order. Each FramesCase names the files to create; the single parameterized test writes them
 * below a temporary image folder, asks for the range and compares the paths found with the
 * expected ones. The files hold nothing but an "x", so folders and file names alone decide the
 * result. The lists are compared in order, so a missing, extra, doubled or misplaced frame fails
 * the case.
 */
#include "store/PictureRange.h"

#include "TestSupport.h"
#include "store/TreeWalk.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <ostream>

namespace {
// "yyyy-MM-dd hh:mm" as a date-time.
TDateTime ParsedMinute(const char* text) {
    const QDateTime t =
        QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd hh:mm"));
    TDateTime value = 0;
    // The seconds are encoded as zero, so the end of a range is the start of its last minute.
    // ListPictureRange itself has to take in the rest of that minute: with an end of 15:00, a
    // picture of 15:00:59 still belongs.
    TryEncodeDateTime(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                      t.time().minute(), 0, 0, value);
    return value;
}

struct FramesCase {
    const char* name;
    QStringList files; // below the image folder
    const char* from;
    const char* to;
    QStringList expected; // the frames' paths below the image folder, in order
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // bytes of the struct.
    friend void PrintTo(const FramesCase& c, std::ostream* out) { *out << c.name; }
};

class TimelapseFramesTest : public ::testing::TestWithParam<FramesCase> {
protected:
    // GoogleTest builds a new fixture for each case, so no files are left over from the one
    // before.
    TempAppPath app;
};

TEST_P(TimelapseFramesTest, ListsTheRangeInTimeOrder) {
    const FramesCase& c = GetParam();
    const QString images = app.file(QStringLiteral("Images"));
    // Files are written in the order listed, which is not always time order: the year's end case
    // writes 23:58 before 23:56.
    for (const QString& file : c.files) {
        const QString path = images + QLatin1Char('/') + file;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(WriteWholeFile(path, "x"));
    }
    QStringList found;
    for (const TStoredPicture& frame : ListPictureRange(images, QStringLiteral("cam"),
                                                        ParsedMinute(c.from), ParsedMinute(c.to))) {
        const QString path = PathText(frame.Path);
        found << QDir(images).relativeFilePath(path);
        // The frame's time has to come from the file name and not from the file system, where
        // these files were all written just now: 20240501140030_cam.jpg must give 14:00:30.
        EXPECT_EQ(FormatDateTime(QStringLiteral("yyyyMMddhhmmss"), frame.Time),
                  QFileInfo(path).fileName().left(14));
    }
    EXPECT_EQ(found, c.expected);
}

// Each prefix ends in a slash, so a file name can be appended directly. Day is the parent of both
// hour folders.
const QString H14 = QStringLiteral("cam/2024/05/01/14/");
const QString H15 = QStringLiteral("cam/2024/05/01/15/");
const QString Day = QStringLiteral("cam/2024/05/01/");

// Names decide more than folders: 13:59:58 lies in the folder of hour 14 and is still outside a
// range from 14:00. When 14:00:00 exists in both the day and the hour folder, the one in the hour
// folder is listed. A picture named for 2 May in the folder of 1 May is left out although the
// range covers both days. The last case spans ten years with no picture in them and must come back
// empty. The case names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimelapseFramesTest,
    ::testing::Values(
        FramesCase{"BothEdgeMinutesIncluded",
                   {H14 + "20240501135958_cam.jpg", H14 + "20240501140000_cam.jpg",
                    H14 + "20240501140030_cam.jpg", H15 + "20240501150000_cam.jpg",
                    H15 + "20240501150059_cam.jpg", H15 + "20240501150100_cam.jpg"},
                   "2024-05-01 14:00",
                   "2024-05-01 15:00",
                   {H14 + "20240501140000_cam.jpg", H14 + "20240501140030_cam.jpg",
                    H15 + "20240501150000_cam.jpg", H15 + "20240501150059_cam.jpg"}},
        FramesCase{"OneMinuteRange",
                   {H14 + "20240501140158_cam.jpg", H14 + "20240501140200_cam.jpg",
                    H14 + "20240501140300_cam.jpg"},
                   "2024-05-01 14:02",
                   "2024-05-01 14:02",
                   {H14 + "20240501140200_cam.jpg"}},
        // The hourly archive keeps the same picture under the same name in the day folder.
        FramesCase{"MinuteAndHourlyPicturesMergedOnce",
                   {Day + "20240501140000_cam.jpg", H14 + "20240501140000_cam.jpg",
                    H14 + "20240501140200_cam.jpg", Day + "20240501150000_cam.jpg",
                    Day + "20240501133000_cam.jpg"},
                   "2024-05-01 00:00",
                   "2024-05-01 23:59",
                   {Day + "20240501133000_cam.jpg", H14 + "20240501140000_cam.jpg",
                    H14 + "20240501140200_cam.jpg", Day + "20240501150000_cam.jpg"}},
        FramesCase{"AcrossTheYearsEnd",
                   {"cam/2024/01/01/00/20240101000100_cam.jpg",
                    "cam/2023/12/31/23/20231231235800_cam.jpg",
                    "cam/2023/12/31/23/20231231235600_cam.jpg",
                    "cam/2024/01/01/00/20240101000400_cam.jpg"},
                   "2023-12-31 23:57",
                   "2024-01-01 00:03",
                   {"cam/2023/12/31/23/20231231235800_cam.jpg",
                    "cam/2024/01/01/00/20240101000100_cam.jpg"}},
        // Only pictures where the program saves them, named with a time of their folder's day.
        FramesCase{"OtherFilesAndFoldersLeftOut",
                   {H14 + "20240501140000_cam.JPG", H14 + "notes.jpg", H14 + "20240501140200.txt",
                    H14 + "20240532140000_cam.jpg", Day + "99/20240501140400_cam.jpg",
                    Day + "x1/20240501140600_cam.jpg", H14 + "sub/20240501140800_cam.jpg",
                    H14 + "20240502141000_cam.jpg", "cam/2024/05/32/20240501141200_cam.jpg",
                    "other/2024/05/01/14/20240501141400_cam.jpg",
                    "cam/24/05/01/14/20240501141600_cam.jpg"},
                   "2024-05-01 00:00",
                   "2024-05-02 23:59",
                   {H14 + "20240501140000_cam.JPG"}},
        FramesCase{"NothingInTheRange",
                   {H14 + "20240501140000_cam.jpg"},
                   "2024-05-02 00:00",
                   "2034-05-01 23:59",
                   {}}),
    [](const ::testing::TestParamInfo<FramesCase>& info) { return std::string(info.param.name); });

} // namespace
