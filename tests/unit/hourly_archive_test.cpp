// The hourly archiver's decisions without its thread: when it runs, which picture of a page it
// keeps, and how that picture is saved.
#include "TestSupport.h"
#include "archive/HourPicturePick.h"
#include "archive/HourlySchedule.h"
#include "dates/DateHelpers.h"
#include "imaging/JpegCodec.h"
#include "store/HourPictureSave.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Runs the schedule and picking functions on tables of literal times and file names, and the
// saving function on real files below a temporary application path. ParsedAt turns table text into
// a time, and Text turns a result back into the same format, so a mismatch prints as a readable
// date. Page wraps names in the script lines that the picker searches. The random offset is an
// argument of the first-pass calculation, so expected minutes are exact, and the draw itself has
// its own test. The saving tests share a fixture that is built anew for each test.
TDateTime ParsedAt(const char* text) {
    const QDateTime at =
        QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    EXPECT_TRUE(at.isValid()) << text;
    return QDateTimeToDateTime(at);
}

// Comparison as text works to whole seconds, so a finer difference between two times does not
// show.
std::string Text(TDateTime time) {
    return FormatDateTime(QStringLiteral("yyyy/MM/dd hh:mm:ss"), time).toStdString();
}

// The order of names becomes the page order, which decides between pictures of the same time. An
// empty list still gives a page with the array declaration, but without entries.
QStringList Page(const QStringList& names) {
    QStringList lines = {QStringLiteral("<script>"),
                         QStringLiteral("var file_array = new Array();")};
    for (int i = 0; i < names.size(); ++i)
        lines.append(QStringLiteral("file_array[%1] = \"../data/gazo/%2\";").arg(i).arg(names[i]));
    lines.append(QStringLiteral("</script>"));
    return lines;
}

} // namespace

TEST(HourlySchedule, FirstPassComesTwoToSixtyOneMinutesAfterTheStart) {
    struct Row {
        const char* why;
        const char* start;
        int randomOffset;
        int minute;
        const char* first;
    };
    // The start plus 180 s gives a minute that is kept from 15 to 35, with the seconds cut:
    // 14:20:30 becomes 14:23:30, then 14:23:00. Otherwise the minute is 15 plus the offset, in the
    // shifted hour when below 15 and in the next one when above 35. So 23:58 shifts to 00:01 and
    // gives 00:22. The longest wait is 61 minutes: a start at 14:33:00 shifts to 36, and offset 19
    // gives 15:34.
    const Row rows[] = {
        {"minute of start + 180 s is kept", "2016/12/06 14:20:30", 7, 23, "2016/12/06 14:23:00"},
        {"below 15: drawn, same hour", "2016/12/06 14:10:00", 7, 22, "2016/12/06 14:22:00"},
        {"above 35: drawn, next hour", "2016/12/06 14:40:00", 7, 22, "2016/12/06 15:22:00"},
        {"lowest draw", "2016/12/06 14:40:00", 0, 15, "2016/12/06 15:15:00"},
        {"highest draw", "2016/12/06 14:10:00", 19, 34, "2016/12/06 14:34:00"},
        {"15 is kept", "2016/12/06 14:12:00", 7, 15, "2016/12/06 14:15:00"},
        {"35 is kept", "2016/12/06 14:32:59", 7, 35, "2016/12/06 14:35:00"},
        {"36 is drawn again", "2016/12/06 14:33:00", 7, 22, "2016/12/06 15:22:00"},
        {"across midnight and a year end", "2016/12/31 23:58:00", 7, 22, "2017/01/01 00:22:00"},
        {"across a leap month end", "2024/02/29 23:40:00", 4, 19, "2024/03/01 00:19:00"},
    };
    for (const Row& row : rows) {
        const TFirstPass first = FirstPassTime(ParsedAt(row.start), row.randomOffset);
        EXPECT_EQ(first.Minute, row.minute) << row.why;
        EXPECT_EQ(Text(first.Time), row.first) << row.why;
    }
}

TEST(HourlySchedule, LaterPassesComeHourlyAtTheSameMinute) {
    struct Row {
        const char* why;
        const char* passEnd;
        const char* next;
    };
    // The next pass counts from the hour in which the last one ended, not from its planned time.
    // An end at 15:05 belongs to hour 15, so the result is 16:23 and the 15:23 pass is left out.
    const Row rows[] = {
        {"a short pass", "2016/12/06 14:23:40", "2016/12/06 15:23:00"},
        {"a pass past its hour skips one", "2016/12/06 15:05:00", "2016/12/06 16:23:00"},
        {"across midnight and a month end", "2016/11/30 23:23:05", "2016/12/01 00:23:00"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Text(LaterPassTime(ParsedAt(row.passEnd), 23)), row.next) << row.why;
    EXPECT_EQ(Text(HourStart(ParsedAt("2016/12/06 14:23:45"))), "2016/12/06 14:00:00");
    EXPECT_EQ(Text(AddSeconds(ParsedAt("2016/12/31 23:30:00"), 3600)), "2017/01/01 00:30:00");
}

TEST(HourlySchedule, RandomOffsetStaysFromZeroToNineteen) {
    bool seen[20] = {};
    for (int i = 0; i < 2000; ++i) {
        const int offset = RandomMinuteOffset();
        // These two checks end the test on a bad value, before it could index outside the array
        // below.
        ASSERT_GE(offset, 0);
        ASSERT_LE(offset, 19);
        seen[offset] = true;
    }
    // With even draws, a given value stays unseen in 2000 tries with a chance of 0.95 to the power
    // 2000, so this does not fail by bad luck in practice.
    EXPECT_TRUE(std::all_of(std::begin(seen), std::end(seen), [](bool s) { return s; }));
}

TEST(HourPicturePick, TheEarliestPictureOfTheCurrentHourIsKept) {
    TempAppPath app;
    const TDateTime hour = ParsedAt("2016/12/06 14:00:00");
    // The limit itself is excluded: a picture of exactly 15:23:00 is not chosen, while one of
    // exactly 14:00:00 is.
    const TDateTime limit = ParsedAt("2016/12/06 15:23:00"); // a pass at 14:23, plus 60 minutes
    struct Row {
        const char* why;
        QStringList names;
        const char* chosen; // empty: nothing
    };
    // An unusable name must be passed over without ending the search, so the valid 14:10 picture
    // after month 13, letters in the minutes and a bare year is still found. Minute 60 and hour 24
    // count as invalid too, and the extension is compared with case, so .JPG is skipped.
    const Row rows[] = {
        {"13:50 to 14:20 gives 14:00",
         {"20161206135000_1.jpg", "20161206140000_1.jpg", "20161206141000_1.jpg",
          "20161206142000_1.jpg"},
         "20161206140000_1.jpg"},
        {"page order does not matter",
         {"20161206142000_1.jpg", "20161206141000_1.jpg", "20161206140500_1.jpg"},
         "20161206140500_1.jpg"},
        {"same time: first in page order",
         {"20161206141000_1.jpg", "20161206140000_a.jpg", "20161206140000_b.jpg"},
         "20161206140000_a.jpg"},
        {"no picture of the hour yet", {"20161206134000_1.jpg", "20161206135000_1.jpg"}, ""},
        {"not before the limit", {"20161206152300_1.jpg"}, ""},
        {"invalid times are never chosen",
         {"20161306140000_1.jpg", "2016120614xx00_1.jpg", "2016.jpg", "20161206141000_1.jpg"},
         "20161206141000_1.jpg"},
        {"only invalid times", {"20161206146000_1.jpg", "20161206240000_1.jpg"}, ""},
        {"other extensions are skipped",
         {"20161206140000_1.JPG", "20161206140100_1.png", "20161206141000_1.jpg"},
         "20161206141000_1.jpg"},
        {"an empty page", {}, ""},
    };
    for (const Row& row : rows) {
        const std::optional<THourPicture> picked = PickHourPicture(Page(row.names), hour, limit);
        if (*row.chosen == '\0') {
            EXPECT_FALSE(picked) << row.why;
            continue;
        }
        // A fatal check, because the lines below dereference the result.
        ASSERT_TRUE(picked) << row.why;
        EXPECT_EQ(picked->Name, QString::fromLatin1(row.chosen)) << row.why;
        // The time returned must be the one written in the first 14 characters of the name.
        EXPECT_EQ(picked->Time, StrToDateEx(picked->Name.left(14))) << row.why;
    }
}

// Members are initialised in the order declared: images needs app, and place needs images, so they
// must not be reordered.
class HourPictureSaveTest : public ::testing::Test {
protected:
    TempAppPath app;
    QString images = app.path() + QStringLiteral("/Images");
    QByteArray jpeg = EncodeJpeg(QImage(640, 480, QImage::Format_BGR888), 90);
    TPicturePlace place{images, QStringLiteral("桜島（牛根）"),
                        QStringLiteral("20161206140000_507.jpg"), ParsedAt("2016/12/06 14:00:00")};
    QString dayFile() const {
        return images + QStringLiteral("/桜島（牛根）/2016/12/06/20161206140000_507.jpg");
    }
};

TEST_F(HourPictureSaveTest, TheBytesGoUnchangedIntoTheDayFolderReplacingAnOlderFile) {
    // Anything under 1000 bytes is dropped as a short download, so a smaller test picture could
    // not reach the saving step.
    ASSERT_GE(jpeg.size(), 1000);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(dayFile()).path()));
    ASSERT_TRUE(WriteWholeFile(dayFile(), "older"));
    EXPECT_TRUE(SaveHourPicture(jpeg, place));
    EXPECT_EQ(ReadWholeFile(dayFile()), jpeg);
    EXPECT_EQ(QDir(QFileInfo(dayFile()).path()).entryList(QDir::Files),
              QStringList({QStringLiteral("20161206140000_507.jpg")}))
        << "no temporary file is left behind";
    EXPECT_TRUE(app.errorLog().isEmpty());
}

TEST_F(HourPictureSaveTest, ShortOrBrokenDownloadsNeverReplaceAFile) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(dayFile()).path()));
    ASSERT_TRUE(WriteWholeFile(dayFile(), "older"));
    // One byte under the limit of 1000. The length is judged before the content, since this cut
    // picture returns false instead of throwing.
    EXPECT_FALSE(SaveHourPicture(jpeg.left(999), place));
    EXPECT_TRUE(app.errorLog().isEmpty()) << "a short download is dropped without a log line";
    EXPECT_THROW(SaveHourPicture(QByteArray(2000, 'x'), place), EPictureError);
    // The throw shows that half the picture is still long enough for the length check and is
    // turned down for its content.
    QByteArray cut = jpeg.left(jpeg.size() / 2);
    EXPECT_THROW(SaveHourPicture(cut, place), EPictureError);
    EXPECT_EQ(ReadWholeFile(dayFile()), "older");
}

TEST_F(HourPictureSaveTest, NamesThatWouldLeaveTheImageFolderAreRefused) {
    // In turn: a bare parent folder, a climb in the middle of a name, slashes and then backslashes
    // in the file name, and an empty image folder.
    const TPicturePlace places[] = {
        {images, QStringLiteral(".."), place.FileName, place.Time},
        {images, QStringLiteral("a/../../b"), place.FileName, place.Time},
        {images, place.VolName, QStringLiteral("20161206140000/../../../x.jpg"), place.Time},
        {images, place.VolName, QStringLiteral("20161206140000_1\\..\\x.jpg"), place.Time},
        {QString(), place.VolName, place.FileName, place.Time},
    };
    int lines = 0;
    for (const TPicturePlace& refused : places) {
        EXPECT_FALSE(SaveHourPicture(jpeg, refused)) << refused.FileName.toStdString();
        EXPECT_EQ(
            app.errorLog().count(QStringLiteral("-TOrvaneHourlyAccess.LoadJpg:Picture not saved")),
            ++lines);
    }
    // Directories are listed too, so this also shows that no image folder was created before the
    // refusal.
    EXPECT_EQ(QDir(app.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("TesmoraError.log")}));
}
