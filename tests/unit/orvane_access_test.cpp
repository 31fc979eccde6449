/*
 * Checks how camera pictures get from the agency's page to the image list, in three layers. The
 * first group drives TImageIntake with a lambda in place of downloads, to pin which names are
 * taken up, loaded and forgotten. The second hands bytes straight to LoadDownloadedJpg and looks
 * at the record, the saved file and the error log. The third runs a TOrvaneAccess thread against
 * AgencySim; the thread takes its time from nowMs, so a test moves the clock and then waits with
 * eventually or letThreadLook. Settings() and AppClosing are global state, which that fixture sets
 * before a thread starts.
 */
#include "AgencySim.h"
#include "TestSupport.h"
#include "camera/OrvaneAccess.h"
#include "camera/OrvaneAccessIntake.h"
#include "camera/OrvaneAccessPicture.h"
#include "camera/OrvaneAccessThumbnail.h"
#include "common/AppGlobals.h"
#include "dates/DateHelpers.h"
#include "imaging/JpegCodec.h"
#include "imaging/LevelCorrection.h"
#include "settings/Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Pops until the list answers with a null record, so the list is empty afterwards. A second call
// returns just what was added since, which lets a test look at one cycle at a time.
std::vector<PImageListRec> drain(TImageRecList& list) {
    std::vector<PImageListRec> records;
    while (PImageListRec rec = PopImageRec(&list))
        records.push_back(std::move(rec));
    return records;
}

// Keeps the order of the records, so comparing the result with a page's names checks the order as
// well as the content.
QStringList filenames(const std::vector<PImageListRec>& records) {
    QStringList names;
    for (const auto& rec : records)
        names.append(rec->Filename);
    return names;
}

// Polls a condition for up to 20 s; true as soon as it holds.
template <typename Condition> bool eventually(Condition condition) {
    // This limit runs on real time, not on the clock the thread tests move. The condition is tried
    // before the limit is checked and is not called again once it has held, so a condition that
    // pops a report does not lose it.
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

QByteArray grey640x480Jpeg(int low, int high) {
    QImage picture(640, 480, QImage::Format_BGR888);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // Vertical bars eight pixels wide, the width of a JPEG block, which keeps each block
            // flat before encoding. With low 100 and high 180, x / 8 runs from 0 to 79 and the
            // modulus is 81, so the greys are 100 to 179.
            const int v = low + (x / 8) % (high - low + 1);
            picture.setPixel(x, y, qRgb(v, v, v));
        }
    return EncodeJpeg(picture, 95);
}

} // namespace

// ---- The page walk, with downloads replaced by a loader that tells what happened ----

class ImageIntakeTest : public ::testing::Test {
protected:
    TempAppPath app;
    TImageRecList list;
    QStringList loaded;
    QStringList failing;
    // The loader notes the name before it decides on failure, so loaded lists attempts, not
    // successes. The second function supplies the list for the hand-over; both run during
    // AddToImageList, so a test may change failing between cycles.
    TImageIntake intake{[this](TImageListRec& rec) {
                            loaded.append(rec.Filename);
                            return !failing.contains(rec.Filename);
                        },
                        [this] {
                            return &list;
                        }};

    // Builds the script lines of a camera page: the array declaration, which names no picture,
    // then one numbered assignment per name. The folder in front of the name differs from the base
    // URL given to cycle, so a record's URL shows that just the file name was taken from the line.
    static QStringList page(const QStringList& names) {
        QStringList lines = {QStringLiteral("var file_array = new Array();")};
        for (int i = 0; i < names.size(); ++i)
            lines.append(
                QStringLiteral("file_array[%1] = \"../data/gazo/%2\";").arg(i).arg(names[i]));
        return lines;
    }
    // 2 and 77 are arbitrary but different values for the index and the tile id, so a mix-up of
    // the two would show in the records.
    void cycle(const QStringList& names) {
        intake.AddToImageList(page(names), 2, 77, QStringLiteral("http://127.0.0.1/gazo/"));
    }
};

TEST_F(ImageIntakeTest, HandsOverInPageOrderAndStopsAtTheFirstFailedPicture) {
    const QString a = QStringLiteral("20161206140000_1.jpg");
    const QString b = QStringLiteral("20161206140200_1.jpg");
    const QString c = QStringLiteral("20161206140400_1.jpg");
    failing = {b};
    cycle({a, b, c});
    // B was tried and C was not: the failure ends the page. B is in ImageList all the same, which
    // is what keeps it from being tried in the next cycle.
    EXPECT_EQ(loaded, QStringList({a, b}));
    EXPECT_EQ(intake.ImageList(), QStringList({a, b}));
    auto records = drain(list);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->Filename, a);
    EXPECT_EQ(records[0]->URL, QStringLiteral("http://127.0.0.1/gazo/") + a);
    EXPECT_EQ(records[0]->DataTime, StrToDateEx(QStringLiteral("20161206140000")));
    EXPECT_EQ(records[0]->Index, 2);
    EXPECT_EQ(records[0]->TileId, 77u);

    // B is still in failing here. That C is now reached shows that B was passed over as a known
    // name, since another attempt at B would have ended the page again.
    loaded.clear();
    cycle({a, b, c});
    EXPECT_EQ(loaded, QStringList({c})) << "B stays taken up and is not tried again";
    EXPECT_EQ(filenames(drain(list)), QStringList({c}));
}

TEST_F(ImageIntakeTest, OtherExtensionsAndInvalidDatesNeverReachTheList) {
    const QString upper = QStringLiteral("20161206140000_1.JPG");
    const QString badDate = QStringLiteral("20161306140000_1.jpg"); // month 13
    const QString shortName = QStringLiteral("2016.jpg");
    const QString good = QStringLiteral("20161206140400_1.jpg");
    // The names fail at different points. The upper-case extension is not taken up at all; the two
    // names without a valid date are taken up but neither loaded nor handed over, and they do not
    // end the page, so the good one after them still comes through.
    cycle({upper, badDate, shortName, good});
    EXPECT_EQ(loaded, QStringList({good}));
    EXPECT_EQ(intake.ImageList(), QStringList({badDate, shortName, good}));
    EXPECT_EQ(filenames(drain(list)), QStringList({good}));
    cycle({upper, badDate, shortName, good});
    EXPECT_TRUE(drain(list).empty());
    // A name that was not taken up still counts as new however often the page lists it, while one
    // with a bad date is known after its first appearance.
    EXPECT_TRUE(intake.IsNewImage(upper));
    EXPECT_FALSE(intake.IsNewImage(badDate));
}

TEST_F(ImageIntakeTest, KeepsThirtyNamesButNeverForgetsOneStillListed) {
    // The numbers 10 to 49 fill the seconds of the time stamp, so all forty names have a valid
    // date, and each has two digits without padding.
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names.append(QStringLiteral("201612061400%1_1.jpg").arg(i + 10));
    // Thirty-five names, more than the thirty kept. Were the list cut to thirty regardless of the
    // page, the five names cut would look new in the next cycle and be handed over twice.
    const QStringList longPage = names.mid(0, 35);
    cycle(longPage);
    EXPECT_EQ(drain(list).size(), 35u);
    EXPECT_EQ(intake.ImageList(), longPage);
    cycle(longPage);
    EXPECT_TRUE(drain(list).empty()) << "no picture of a long page is handed over twice";

    // The page moves on: five new pictures, the five oldest dropped from it.
    const QStringList movedPage = names.mid(5, 35);
    loaded.clear();
    cycle(movedPage);
    // Names 35 to 39 are new. Each takes the place of one of names 0 to 4, which the page no
    // longer lists, so the list stays at 35 entries.
    EXPECT_EQ(filenames(drain(list)), names.mid(35, 5));
    EXPECT_EQ(intake.ImageList(), movedPage) << "names no longer listed are forgotten first";

    // A shorter page: one unlisted name is forgotten per picture handed over.
    const QString newest = QStringLiteral("20161206150000_1.jpg");
    cycle(names.mid(35, 5) + QStringList{newest});
    // Before this cycle the list held names 5 to 39. One new picture pushes out one name, number
    // 5, so 34 old names and the newest remain: the list does not shrink to thirty in one go.
    EXPECT_EQ(intake.ImageList(), names.mid(6) + QStringList{newest});
}

TEST_F(ImageIntakeTest, NoListMeansNoHandOver) {
    // The loader succeeds, so the null list is the one thing that can end the page here. The first
    // name is taken up before the list is asked for, hence one entry and not none.
    TImageIntake orphan([](TImageListRec&) { return true; }, [] { return nullptr; });
    orphan.AddToImageList(
        page({QStringLiteral("20161206140000_1.jpg"), QStringLiteral("20161206140200_1.jpg")}), 0,
        0, QString());
    EXPECT_EQ(orphan.ImageList().size(), 1) << "the page ends at the first record without a list";
}

// ---- What happens to the downloaded bytes ----

class DownloadedPictureTest : public ::testing::Test {
protected:
    TempAppPath app;
    QByteArray jpeg = grey640x480Jpeg(100, 180);
    // The tests change these values between calls to switch saving or correction off, or to
    // redirect the folder. The camera name is not ASCII, so the saved path also checks that such a
    // folder name reaches the disk intact.
    TPictureHandling handling{true, true, app.path() + QStringLiteral("/Images"),
                              QStringLiteral("桜島（牛根）")};
    PImageListRec rec = NewImageRec();
    void SetUp() override {
        rec->Filename = QStringLiteral("20161206140312_507.jpg");
        rec->DataTime = StrToDateEx(QStringLiteral("20161206140312"));
    }
    // The folders below the camera are year, month, day and hour, here 14 for 14:03:12.
    // ImageFolder is read at the time of the call, so the result follows a test that changes it.
    QString savedPath() const {
        return handling.ImageFolder + QStringLiteral("/桜島（牛根）/2016/12/06/14/") +
               rec->Filename;
    }
};

TEST_F(DownloadedPictureTest, NineHundredNinetyNineBytesAreDroppedSilentlyAThousandDecoded) {
    QByteArray small = EncodeJpeg(QImage(8, 8, QImage::Format_BGR888), 50);
    ASSERT_LT(small.size(), 999);
    // The assertion above keeps the padding length positive. Zero bytes behind the end marker
    // leave the picture decodable, so the same picture can be offered at 999 and at 1000 bytes and
    // the length alone decides.
    small.append(QByteArray(999 - small.size(), '\0')); // after the end marker: ignored
    EXPECT_FALSE(LoadDownloadedJpg(*rec, small, handling));
    EXPECT_TRUE(app.errorLog().isEmpty());
    small.append('\0');
    EXPECT_TRUE(LoadDownloadedJpg(*rec, small, handling));
    // The padding is part of the kept bytes: LargeJpeg is what was passed in, not a new encoding.
    // The thumbnail is 160 x 120 even for a picture of 8 x 8.
    EXPECT_EQ(rec->LargeJpeg, small);
    EXPECT_EQ(rec->SmallBitmap.size(), QSize(160, 120));
}

TEST_F(DownloadedPictureTest, SavesTheBytesUnchangedAndKeepsAnExistingFile) {
    ASSERT_TRUE(LoadDownloadedJpg(*rec, jpeg, handling));
    EXPECT_EQ(rec->FullPath, savedPath());
    EXPECT_EQ(ReadWholeFile(savedPath()), jpeg);

    // Different content is put in place of the saved file, so that overwriting would show. The
    // second record still gets the path, because a file for that picture exists there.
    ASSERT_TRUE(WriteWholeFile(savedPath(), "older"));
    auto second = NewImageRec();
    second->Filename = rec->Filename;
    second->DataTime = rec->DataTime;
    ASSERT_TRUE(LoadDownloadedJpg(*second, jpeg, handling));
    EXPECT_EQ(second->FullPath, savedPath());
    EXPECT_EQ(ReadWholeFile(savedPath()), "older");

    handling.AutoSave = false;
    auto unsaved = NewImageRec();
    // Another hour than the first picture, so its folder cannot already exist and its absence
    // proves that nothing was written.
    unsaved->Filename = QStringLiteral("20161206150000_507.jpg");
    unsaved->DataTime = StrToDateEx(QStringLiteral("20161206150000"));
    ASSERT_TRUE(LoadDownloadedJpg(*unsaved, jpeg, handling));
    EXPECT_TRUE(unsaved->FullPath.isEmpty());
    EXPECT_FALSE(
        QFileInfo::exists(handling.ImageFolder + QStringLiteral("/桜島（牛根）/2016/12/06/15")));
    EXPECT_TRUE(app.errorLog().isEmpty());
}

TEST_F(DownloadedPictureTest, ThumbnailIsCorrectedButTheLargePictureIsNot) {
    const QImage plain = DecodeJpeg(jpeg).Picture;
    handling.AutoSave = false;
    ASSERT_TRUE(LoadDownloadedJpg(*rec, jpeg, handling));
    EXPECT_EQ(rec->LargeJpeg, jpeg) << "the file is kept as downloaded";
    // A separate copy, because the correction works in place and plain is still needed as the
    // uncorrected reference.
    QImage corrected = plain.copy();
    DoAutoLevels(corrected, QStringLiteral("Test"));
    // If the correction left this picture alone, the comparisons below would hold with or without
    // it and prove nothing.
    ASSERT_NE(corrected, plain);
    EXPECT_EQ(rec->SmallBitmap, StretchByDropping(corrected, QSize(160, 120)));
    // 640 to 160 and 480 to 120 are both a factor of 4, so thumbnail pixel (10, 7) is picture
    // pixel (40, 28). Pixels are dropped, not averaged, so the values must be equal.
    EXPECT_EQ(rec->SmallBitmap.pixel(10, 7), corrected.pixel(40, 28));

    handling.AutoLevels = false;
    ASSERT_TRUE(LoadDownloadedJpg(*rec, jpeg, handling));
    EXPECT_EQ(rec->SmallBitmap.pixel(10, 7), plain.pixel(40, 28));
    EXPECT_EQ(rec->SmallBitmap.format(), QImage::Format_BGR888);
}

// The corrected thumbnail is the whole picture corrected, then shrunk, to the bit: also for the
// sizes whose correction stops early or leaves a part of the picture alone.
TEST_F(DownloadedPictureTest, CorrectedThumbnailOfAnySizeIsTheShrunkCorrectedPicture) {
    handling.AutoSave = false;
    const struct {
        const char* name;
        QSize size;
        int logLines; // of the correction, as the whole picture's correction writes them
    } cases[] = {
        {"camera picture", {640, 480}, 0},
        {"too few rows to count", {640, 471}, 1},
        {"counted, short of rows", {640, 475}, 1},
        {"larger", {700, 500}, 0},
        {"narrow", {320, 480}, 0},
        {"tiny", {20, 480}, 0},
        {"wide and short", {800, 300}, 1},
    };
    for (const auto& c : cases) {
        // Dull greys, a little warm, different in every row and column: stretched by the
        // correction.
        QImage picture(c.size, QImage::Format_BGR888);
        for (int y = 0; y < c.size.height(); ++y)
            for (int x = 0; x < c.size.width(); ++x) {
                // v runs from 70 to 189, so red lies in 80 to 199 and blue in 60 to 179: no
                // channel is clipped, and there is room at both ends to stretch. For x = 1, y = 0
                // the pixel is (87, 77, 67).
                const int v = 70 + (x * 7 + y * 3) % 120;
                picture.setPixel(x, y, qRgb(v + 10, v, v - 10));
            }
        const QByteArray bytes = EncodeJpeg(picture, 90);
        // The reference starts from the decoded bytes and not from picture, since JPEG encoding is
        // lossy and LoadDownloadedJpg sees just the bytes.
        QImage corrected = DecodeJpeg(bytes).Picture;
        ASSERT_EQ(corrected.size(), c.size) << c.name;
        // The error log grows over the whole loop, so each case counts the lines added since this
        // point.
        const QString before = app.errorLog();
        DoAutoLevels(corrected, QStringLiteral("TOrvaneAccess.DoAutoLevels"));
        const int expectedLines =
            app.errorLog().count(QStringLiteral("TOrvaneAccess.DoAutoLevels")) -
            before.count(QStringLiteral("TOrvaneAccess.DoAutoLevels"));
        ASSERT_EQ(expectedLines, c.logLines) << c.name;
        // The 471-row and 300-row cases are left out here: no change of their first pixel is
        // demanded. The 475-row case logs a line and yet must be changed.
        if (c.size.height() >= 472) {
            ASSERT_NE(corrected.pixel(0, 0), DecodeJpeg(bytes).Picture.pixel(0, 0)) << c.name;
        }

        ASSERT_TRUE(LoadDownloadedJpg(*rec, bytes, handling)) << c.name;
        EXPECT_EQ(rec->SmallBitmap, StretchByDropping(corrected, QSize(160, 120))) << c.name;
        // Twice the lines: one set from the direct call above, which uses the same name for the
        // log, and one from LoadDownloadedJpg. With one line per correction, the count is two
        // above before.
        EXPECT_EQ(app.errorLog().count(QStringLiteral("TOrvaneAccess.DoAutoLevels")),
                  before.count(QStringLiteral("TOrvaneAccess.DoAutoLevels")) + 2 * c.logLines)
            << c.name;
    }
}

TEST_F(DownloadedPictureTest, BrokenPicturesAndUnwritableFoldersFailWithALogLine) {
    rec->FullPath = QStringLiteral("stale");
    // 2000 bytes are above the length at which data are dropped silently, so this reaches the
    // decoder and its failure is logged. The stale path must be cleared, or the record would point
    // to a file that is not its own.
    EXPECT_FALSE(LoadDownloadedJpg(*rec, QByteArray(2000, 'x'), handling));
    EXPECT_TRUE(rec->FullPath.isEmpty());
    EXPECT_EQ(app.errorLog().count(QStringLiteral("-TOrvaneAccess.LoadJpg:")), 1);

    ASSERT_TRUE(WriteWholeFile(app.file(QStringLiteral("file")), "x"));
    // The bytes are good this time, so the failure comes from saving. Unlike a refused name, a
    // failed write makes the whole call fail.
    handling.ImageFolder = app.file(QStringLiteral("file")); // a file where a folder must be
    EXPECT_FALSE(LoadDownloadedJpg(*rec, jpeg, handling));
    EXPECT_TRUE(rec->FullPath.isEmpty());
    EXPECT_EQ(app.errorLog().count(QStringLiteral("-TOrvaneAccess.LoadJpg:")), 2);
}

TEST_F(DownloadedPictureTest, UnsafeNamesAreShownButNeverSaved) {
    // Kept aside because the loop overwrites handling.ImageFolder, and the last case leaves it
    // empty.
    const QString images = handling.ImageFolder;
    struct Case {
        QString volName, filename, folder;
    };
    const std::vector<Case> cases = {
        {QStringLiteral(".."), QStringLiteral("20161206140312_1.jpg"), images},
        {QStringLiteral("a/../../b"), QStringLiteral("20161206140312_1.jpg"), images},
        {QStringLiteral("cam"), QStringLiteral("20161206140312/../../../x.jpg"), images},
        {QStringLiteral("cam"), QStringLiteral("20161206140312\\..\\x.jpg"), images},
        {QStringLiteral("cam"), QStringLiteral("20161206140312\n.jpg"), images},
        {QString(), QStringLiteral("20161206140312_1.jpg"), images},
        // An empty image folder would put the tree below the file system root.
        {QStringLiteral("cam"), QStringLiteral("20161206140312_1.jpg"), QString()},
    };
    int lines = 0;
    for (const Case& c : cases) {
        handling.VolName = c.volName;
        handling.ImageFolder = c.folder;
        rec->Filename = c.filename;
        // The call succeeds, so the picture can still be shown; the refusal shows as an empty
        // FullPath and one more log line per case.
        EXPECT_TRUE(LoadDownloadedJpg(*rec, jpeg, handling)) << c.filename.toStdString();
        EXPECT_TRUE(rec->FullPath.isEmpty());
        EXPECT_EQ(app.errorLog().count(QStringLiteral("-TOrvaneAccess.LoadJpg:Picture not saved")),
                  ++lines);
    }
    // The error log is the sole entry in the application folder: not even an empty directory was
    // made before a name was refused.
    EXPECT_EQ(QDir(app.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("TesmoraError.log")}));
    EXPECT_FALSE(QFileInfo::exists(images));
}

// ---- The thread against the agency simulator, on a clock the test moves ----

class OrvaneAccessTest : public ::testing::Test {
protected:
    static constexpr int kCamera = 507;
    TempAppPath app;
    AgencySim sim;
    TImageRecList list;
    // Atomic because the test moves the time while the thread reads it. The start value is
    // arbitrary; the seconds in the tests' remarks count from it.
    std::atomic<long long> nowMs{1000000};
    std::atomic<long long> clockReads{0};
    // The 120 s is the period between cycles, the 1 ms the longest the thread sleeps before it
    // looks at the clock again. With so short a wait, a change of nowMs is noticed without a
    // wake-up.
    TFetchTiming timing{[this] {
                            ++clockReads;
                            return std::chrono::milliseconds(nowMs.load());
                        },
                        120000ms, 1ms};

    void SetUp() override {
        ASSERT_GT(sim.Start(), 0);
        // The simulator's clock stands still whatever nowMs does, so its page lists the same three
        // pictures in each cycle and any difference comes from the thread.
        const std::time_t fixed = JapanTime(2016, 12, 6, 14, 3);
        sim.SetClock([fixed] { return fixed; });
        sim.SetPicturesPerPage(3);
        const QString base = QString::fromStdString(sim.BaseUrl());
        Settings().HomeURL = base + QStringLiteral("volc_img.php");
        Settings().ImageURL = base + QStringLiteral("gazo/");
        Settings().ImageFolder = app.path() + QStringLiteral("/Images");
        Settings().ImageAutoSave = true;
        Settings().SmallBitmapAutoLevels = true;
        AppClosing = false;
    }
    // AppClosing outlives the fixture; left at true, it would affect code run after this test.
    void TearDown() override { AppClosing = false; }

    // timing is passed here, so a test that alters it does so before calling this. Index is set
    // before Start, because the thread may fill records as soon as it runs. The caller holds the
    // result in a local variable, which is destroyed before the fixture's list and clock that the
    // thread uses.
    std::unique_ptr<TOrvaneAccess> start(const QString& volName = QStringLiteral("桜島（牛根）")) {
        auto access =
            std::make_unique<TOrvaneAccess>(volName, QString::number(kCamera), timing, &list);
        access->Index = 1;
        access->Start();
        return access;
    }
    // Counts over all requests the simulator has recorded, so the number adds up over the threads
    // a test starts one after another.
    int posts() const {
        int n = 0;
        for (const SimRequest& r : sim.Requests())
            n += r.Method == "POST" ? 1 : 0;
        return n;
    }
    int gets(const std::string& name) const {
        int n = 0;
        for (const SimRequest& r : sim.Requests())
            n += r.Path == "/gazo/" + name ? 1 : 0;
        return n;
    }
    // Waits until the thread has looked at the clock again, so it has seen the last change.
    void letThreadLook() {
        // The clock function counts before it loads the time, so a read counted after this line
        // returns the changed time. Waiting for three of them gives the thread time to act on it
        // before a test claims that nothing happened. A failed assertion here leaves just this
        // helper, not the calling test.
        const long long seen = clockReads;
        ASSERT_TRUE(eventually([&] { return clockReads > seen + 2; }));
    }
    QString name(int i) const { return QString::fromStdString(sim.PictureNames(kCamera)[i]); }
};

TEST_F(OrvaneAccessTest, FirstCycleAtOnceThenOnThe120SecondGrid) {
    auto access = start();
    ASSERT_TRUE(eventually([&] { return ImageRecCount(&list) == 3; }));
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(sim.Requests().front().Body, "OP=507");

    // The first cycle was due at -1 s, so the next is due at 119 s and runs once the time is past
    // that, at 119.001 s.
    nowMs += 119000; // exactly the next due time: not yet later than it
    letThreadLook();
    EXPECT_EQ(posts(), 1);
    nowMs += 1;
    ASSERT_TRUE(eventually([&] { return posts() == 2; }));
    // Now 239.000 s, again exactly a due time. Due times follow from the previous due time, not
    // from when the cycle ran; otherwise the extra millisecond would push the grid along.
    nowMs += 119999;
    letThreadLook();
    EXPECT_EQ(posts(), 2);
    nowMs += 1;
    ASSERT_TRUE(eventually([&] { return posts() == 3; }));
    EXPECT_EQ(ImageRecCount(&list), 3) << "the same page again hands nothing over";
}

TEST_F(OrvaneAccessTest, CyclesMissedDuringASleepRunBackToBack) {
    auto access = start();
    ASSERT_TRUE(eventually([&] { return posts() == 1; }));
    nowMs += 10 * 60 * 1000; // due at -1, 119, 239, 359, 479, 599 s
    // The first cycle and the five due from 119 to 599 s make six. The next is due at 719 s,
    // beyond the 600 s on the clock, so the count must then stay.
    ASSERT_TRUE(eventually([&] { return posts() == 6; }));
    letThreadLook();
    EXPECT_EQ(posts(), 6);
}

TEST_F(OrvaneAccessTest, OnASixtySecondPeriodTheCyclesComeEverySixtySeconds) {
    timing.Period = 60000ms;
    auto access = start();
    ASSERT_TRUE(eventually([&] { return posts() == 1; }));
    nowMs += 59000; // the first was due at -1 s: exactly the next due time
    for (int cycle = 2; cycle <= 4; ++cycle) {
        // The second cycle is already set up by the 59 s above. Later rounds add 59.999 s to the
        // one millisecond of the round before, which lands exactly on the next due time: 119 s,
        // then 179 s.
        if (cycle > 2)
            nowMs += 59999;
        letThreadLook();
        EXPECT_EQ(posts(), cycle - 1);
        nowMs += 1;
        ASSERT_TRUE(eventually([&] { return posts() == cycle; })) << cycle;
    }
}

// The period changes while the thread waits: the next cycle follows the last one by the new
// period, and an overdue one runs once at once rather than making up the cycles it missed.
TEST_F(OrvaneAccessTest, ANewPeriodTakesEffectAtTheNextCycle) {
    auto access = start(); // 120 s; the first cycle was due at -1 s
    ASSERT_TRUE(eventually([&] { return posts() == 1; }));
    nowMs += 30000;
    // The last cycle was due at -1 s, so the 60 s period puts the next at 59 s instead of 119 s.
    access->SetPeriod(60000ms);
    nowMs += 29000; // 59 s: the new due time, not yet later than it
    letThreadLook();
    EXPECT_EQ(posts(), 1);
    nowMs += 1;
    ASSERT_TRUE(eventually([&] { return posts() == 2; }));
    nowMs += 60000; // 119 s
    ASSERT_TRUE(eventually([&] { return posts() == 3; }));

    access->SetPeriod(180000ms); // longer: due at 299 s
    nowMs += 179999;
    letThreadLook();
    EXPECT_EQ(posts(), 3);
    nowMs += 1;
    ASSERT_TRUE(eventually([&] { return posts() == 4; }));

    // With 180 s the next cycle is due at 479 s, so none runs yet. The 60 s period then makes 359
    // s the due time, which is already past, and one cycle runs at once.
    nowMs += 170000; // 469 s, with the last cycle due at 299 s
    letThreadLook();
    access->SetPeriod(60000ms);
    ASSERT_TRUE(eventually([&] { return posts() == 5; }));
    letThreadLook();
    EXPECT_EQ(posts(), 5) << "the two cycles the shorter period would have made are not made up";
    nowMs += 60000;
    ASSERT_TRUE(eventually([&] { return posts() == 6; }));
}

// A thread asleep until its far due time wakes for a new period.
TEST_F(OrvaneAccessTest, AThreadAsleepWakesForANewPeriod) {
    timing.Period = std::chrono::hours(1);
    // With an hour's wait the thread does not poll the clock, so only the wake-up from SetPeriod
    // can bring the second cycle within the 20 s of eventually.
    timing.MaxWait = std::chrono::hours(1);
    auto access = start();
    ASSERT_TRUE(eventually([&] { return posts() == 1; }));
    nowMs += 120000; // unseen: the thread sleeps towards the hour
    access->SetPeriod(60000ms);
    ASSERT_TRUE(eventually([&] { return posts() == 2; }));
}

TEST_F(OrvaneAccessTest, RecordsCarryTheDownloadedSavedPictures) {
    auto access = start();
    ASSERT_TRUE(eventually([&] { return ImageRecCount(&list) == 3; }));
    // Ends the thread first, so the records and the log are final when they are checked.
    access.reset();
    const auto records = drain(list);
    for (int i = 0; i < 3; ++i) {
        const TImageListRec& rec = *records[size_t(i)];
        EXPECT_EQ(rec.Filename, name(i));
        EXPECT_EQ(rec.Index, 1);
        EXPECT_EQ(rec.URL, Settings().ImageURL.get() + name(i));
        // The first 14 characters of a name are its time stamp, and characters 8 and 9 the hour:
        // 20161206140312 gives folder 14.
        EXPECT_EQ(rec.DataTime, StrToDateEx(name(i).left(14)));
        EXPECT_EQ(rec.LargeJpeg,
                  QByteArray::fromStdString(AgencySim::PictureBytes(name(i).toStdString())));
        EXPECT_EQ(rec.SmallBitmap.size(), QSize(160, 120));
        EXPECT_EQ(QFileInfo(rec.FullPath).dir().path(),
                  app.path() + QStringLiteral("/Images/桜島（牛根）/2016/12/06/") +
                      name(i).mid(8, 2));
        EXPECT_EQ(ReadWholeFile(rec.FullPath),
                  QByteArray::fromStdString(AgencySim::PictureBytes(name(i).toStdString())));
    }
    EXPECT_TRUE(app.errorLog().isEmpty());
}

TEST_F(OrvaneAccessTest, AFailedPictureIsTakenUpAndTheRestWaitsForTheNextCycle) {
    sim.InjectFault("picture:" + name(1).toStdString(), SimFaultKind::NotFound);
    auto access = start();
    ASSERT_TRUE(eventually([&] { return gets(name(1).toStdString()) == 1; }));
    // No wait is needed: the first picture is handed over before the second is requested, and that
    // request has been seen.
    EXPECT_EQ(filenames(drain(list)), QStringList({name(0)}));
    EXPECT_EQ(gets(name(2).toStdString()), 0);

    nowMs += 120000;
    ASSERT_TRUE(eventually([&] { return ImageRecCount(&list) == 1; }));
    EXPECT_EQ(filenames(drain(list)), QStringList({name(2)}));
    EXPECT_EQ(gets(name(1).toStdString()), 1) << "B is not tried again";
    EXPECT_TRUE(app.errorLog().isEmpty()) << "a 404 is not logged";
}

TEST_F(OrvaneAccessTest, ShortAndBrokenDownloadsAreDropped) {
    sim.InjectFault("picture:" + name(0).toStdString(), SimFaultKind::ShortBody);
    sim.InjectFault("picture:" + name(1).toStdString(), SimFaultKind::NotJpeg);
    auto access = start();
    ASSERT_TRUE(eventually([&] { return gets(name(0).toStdString()) == 1; }));
    // A bad picture ends its cycle, so three cycles are needed to reach the third picture: one for
    // the short download, one for the broken one and one for the good one.
    nowMs += 120000;
    ASSERT_TRUE(eventually([&] { return gets(name(1).toStdString()) == 1; }));
    nowMs += 120000;
    ASSERT_TRUE(eventually([&] { return ImageRecCount(&list) == 1; }));
    EXPECT_EQ(filenames(drain(list)), QStringList({name(2)}));
    const QString log = app.errorLog();
    // One line for two dropped pictures: the short one goes silently, the undecodable one is
    // logged.
    EXPECT_EQ(log.count(QStringLiteral("TOrvaneAccess.LoadJpg")), 1) << log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(app.path() + QStringLiteral("/Images/桜島（牛根）/2016/12/06/") +
                                   name(1).mid(8, 2) + QLatin1Char('/') + name(1)));
}

TEST_F(OrvaneAccessTest, AFailedPageRequestIsLoggedAndTheNextCycleTriesAgain) {
    // The last argument limits the fault to one request, so the next cycle gets a proper page.
    sim.InjectFault("camera:507", SimFaultKind::ServerError, 1);
    auto access = start();
    ASSERT_TRUE(eventually(
        [&] { return app.errorLog().contains(QStringLiteral("TOrvaneAccess.AccessNow:")); }));
    EXPECT_EQ(ImageRecCount(&list), 0);
    nowMs += 120000;
    ASSERT_TRUE(eventually([&] { return ImageRecCount(&list) == 3; }));
}

TEST_F(OrvaneAccessTest, EachCycleReportsHowItEndedToItsTile) {
    struct Case {
        std::string Target;
        SimFaultKind Fault;
        const char* Reason;
        int PicturesNext; // handed over by the next cycle
    };
    const Case cases[] = {
        {"camera:507", SimFaultKind::NotFound, "HTTP 404", 3},
        {"camera:507", SimFaultKind::ServerError, "サーバーエラー", 3},
        {"camera:507", SimFaultKind::EmptyBody, "画像なし", 3},
        // The first picture failed and is not tried again.
        {"pictures:507", SimFaultKind::NotFound, "画像なし", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Reason);
        sim.ClearFaults();
        sim.InjectFault(c.Target, c.Fault, 1);
        // Declared before access and so destroyed after it: the thread is gone before the list it
        // reports to. A fresh list per case also keeps reports apart.
        TImageRecList reports;
        auto access = std::make_unique<TOrvaneAccess>(QStringLiteral("桜島（牛根）"),
                                                      QString::number(kCamera), timing, &reports);
        access->Index = 2;
        access->TileId = 77;
        access->Start();
        std::optional<TCycleReport> first;
        // PopReport removes the report, so the condition stores it while testing for it.
        ASSERT_TRUE(eventually([&] { return (first = reports.PopReport()).has_value(); }));
        EXPECT_FALSE(first->Ok);
        EXPECT_EQ(first->Reason, QString::fromUtf8(c.Reason));
        EXPECT_EQ(first->Index, 2);
        EXPECT_EQ(first->TileId, 77u);
        EXPECT_GT(first->At, 0);
        EXPECT_EQ(ImageRecCount(&reports), 0);

        nowMs += 120000;
        std::optional<TCycleReport> second;
        ASSERT_TRUE(eventually([&] { return (second = reports.PopReport()).has_value(); }));
        EXPECT_TRUE(second->Ok) << "the fault was used up: the next cycle brings the pictures";
        EXPECT_EQ(ImageRecCount(&reports), c.PicturesNext)
            << "the pictures are handed over before the report";
    }
}

TEST_F(OrvaneAccessTest, UnsafeCameraNameIsFetchedButNeverSaved) {
    auto access = start(QStringLiteral(".."));
    ASSERT_TRUE(eventually([&] { return ImageRecCount(&list) == 3; }));
    for (const auto& rec : drain(list))
        EXPECT_TRUE(rec->FullPath.isEmpty());
    EXPECT_EQ(app.errorLog().count(QStringLiteral("TOrvaneAccess.LoadJpg:Picture not saved")), 3);
    EXPECT_FALSE(QFileInfo::exists(app.path() + QStringLiteral("/Images")));
    // With ".." as the camera folder, Images/../2016 would be this folder, next to the image
    // folder instead of inside it.
    EXPECT_FALSE(QFileInfo::exists(app.path() + QStringLiteral("/2016")));
}

// A server that stops answering: a stop ends the request in flight instead of waiting for the
// time-out, and no further picture of the cycle is started.
TEST_F(OrvaneAccessTest, AStopCutsAStalledRequestShortAndStartsNoFurtherPicture) {
    sim.SetStallTime(60s); // far beyond the 20 s time-outs
    const struct {
        const char* Stalled;
        int Handed; // pictures handed over before the stop
    } cases[] = {{"page", 0}, {"second picture", 1}};
    for (const auto& c : cases) {
        const int handed = c.Handed;
        const std::string stalled = handed == 0 ? "camera:507" : "picture:" + name(1).toStdString();
        sim.InjectFault(stalled, SimFaultKind::Stall, 1);
        auto access = start();
        ASSERT_TRUE(eventually([&] {
            // Stops only once the stalled request has reached the simulator, so a request really
            // is in flight. The page case comes first and fetches no picture, so the count for the
            // second picture is still 0 when its own case starts.
            return handed == 0 ? posts() > 0 : gets(name(1).toStdString()) > 0;
        })) << c.Stalled;
        QElapsedTimer stopping;
        stopping.start();
        access.reset();
        // Ten seconds lie below both the time-out and the stall, so neither of them can have ended
        // the request.
        EXPECT_LT(stopping.elapsed(), 10000) << c.Stalled;
        EXPECT_EQ(drain(list).size(), size_t(handed)) << c.Stalled;
        EXPECT_EQ(gets(name(2).toStdString()), 0) << c.Stalled;
        sim.ClearFaults();
    }
    EXPECT_TRUE(app.errorLog().isEmpty())
        << "a stop is no failure: " << app.errorLog().toStdString();
}

TEST_F(OrvaneAccessTest, StopBetweenCyclesIsSeenAtOnce) {
    // The test's clock stands still here, so no due time comes up either; a missed wake-up would
    // leave reset waiting.
    timing.MaxWait = 10min; // only the wake-up can end the wait
    auto access = start();
    ASSERT_TRUE(eventually([&] { return ImageRecCount(&list) == 3; }));
    access.reset();
    EXPECT_EQ(posts(), 1);
}

TEST_F(OrvaneAccessTest, NoCycleAfterClosingHasBegun) {
    AppClosing = true;
    auto access = start();
    // Ends the thread before the count is read, so 0 means that no request was made, not that none
    // had been made yet.
    access.reset();
    EXPECT_EQ(posts(), 0);
}
