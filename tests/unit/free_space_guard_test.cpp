// The free-space guard: saving stops below MinFreeMB and starts again by itself, the free space
// is read at most once a minute, and the pictures of the tiles and of the hourly archive are not
// written while it stops them.
#include "TestSupport.h"
#include "camera/OrvaneAccessPicture.h"
#include "dates/DateHelpers.h"
#include "imaging/JpegCodec.h"
#include "store/FreeSpace.h"
#include "store/FreeSpaceGuard.h"
#include "store/HourPictureSave.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
constexpr qint64 kMB = 1024 * 1024;

// A disk whose free space the test sets, read through a clock the test moves.
class GuardTest : public ::testing::Test {
protected:
    // The guard gets its disk reading, clock and limit as callbacks on this fixture, so a test
    // changes them by assigning members. The last callback records each stop and start with the
    // free space in MB.
    GuardTest()
        : guard({[this](const QString& folder) {
                     ++reads;
                     readFolder = folder;
                     return free;
                 },
                 [this] { return now; }, [this] { return minFreeMB; }, std::chrono::minutes(1)},
                [this](bool stopped, qint64 freeBytes) {
                    changes << QStringLiteral("%1 %2")
                                   .arg(stopped ? "stop" : "start")
                                   .arg(freeBytes / kMB);
                }) {}

    int ErrorLines() const {
        return QString::fromUtf8(ReadWholeFile(app.file(QStringLiteral("TesmoraError.log"))))
            .count(QStringLiteral("-TFreeSpaceGuard.MaySave:"));
    }

    TempAppPath app;
    QString images = app.file(QStringLiteral("Images"));
    std::optional<qint64> free = 5000 * kMB;
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    int minFreeMB = 1024;
    int reads = 0;
    QString readFolder;
    QStringList changes;
    // Declared last, so the members its callbacks use are built before it and destroyed after it.
    TFreeSpaceGuard guard;
};
} // namespace

TEST_F(GuardTest, StopsBelowTheLimitAndStartsAgainOnceThereIsRoom) {
    EXPECT_TRUE(guard.MaySave(images));
    EXPECT_EQ(readFolder, images);
    free = 1023 * kMB;
    // The first reading is 59 seconds old, so its answer of 5000 MB still holds. One second later
    // the minute is full, the disk is read again and 1023 MB falls below the limit of 1024.
    now += std::chrono::seconds(59);
    EXPECT_TRUE(guard.MaySave(images)) << "read at most once a minute";
    EXPECT_EQ(reads, 1);
    now += std::chrono::seconds(1);
    EXPECT_FALSE(guard.MaySave(images));
    EXPECT_TRUE(guard.Stopped());
    for (int i = 0; i < 5; ++i) {
        now += std::chrono::minutes(1);
        EXPECT_FALSE(guard.MaySave(images));
    }
    EXPECT_EQ(ErrorLines(), 1) << "logged once, when saving stops";
    // Exactly the limit is enough: saving stops only below it.
    free = 1024 * kMB;
    now += std::chrono::minutes(1);
    EXPECT_TRUE(guard.MaySave(images));
    EXPECT_FALSE(guard.Stopped());
    EXPECT_EQ(changes, QStringList({QStringLiteral("stop 1023"), QStringLiteral("start 1024")}));
    // One reading at the start, one at the full minute, five in the loop and one at the restart;
    // the call after 59 seconds added none.
    EXPECT_EQ(reads, 8);
}

TEST_F(GuardTest, NoLimitOrAnUnknownFreeSpaceNeverStopsSaving) {
    free = 0;
    // A limit of 0 switches the guard off, so it does not even read the disk.
    minFreeMB = 0;
    EXPECT_TRUE(guard.MaySave(images));
    EXPECT_EQ(reads, 0);
    // A new limit or a new folder is looked at at once.
    minFreeMB = 10;
    EXPECT_FALSE(guard.MaySave(images));
    // Free space that cannot be read counts as room. The clock has not moved, so only the new
    // folder causes this second reading, and the earlier stop ends with a start reported at 0 MB.
    free = std::nullopt;
    EXPECT_TRUE(guard.MaySave(app.file(QStringLiteral("Other"))));
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(changes, QStringList({QStringLiteral("stop 0"), QStringLiteral("start 0")}));
}

TEST(FreeSpace, AFolderNotMadeYetIsOnItsParentsFileSystem) {
    TempAppPath app;
    const std::optional<qint64> parent = FreeBytesOf(app.path());
    ASSERT_TRUE(parent);
    EXPECT_GT(*parent, 0);
    // None of the three levels exists, so the search has to climb past the direct parent to the
    // temporary folder.
    EXPECT_TRUE(FreeBytesOf(app.file(QStringLiteral("not/made/yet"))));
    EXPECT_FALSE(FreeBytesOf(QString()));
}

class StoppedSavingTest : public GuardTest {
protected:
    void SetUp() override {
        // The saving code finds the guard through this global pointer. TearDown must clear it,
        // because the guard dies with the fixture.
        PictureSaveGuard = &guard;
        free = 10 * kMB;
    }
    void TearDown() override { PictureSaveGuard = nullptr; }

    QByteArray jpeg = EncodeJpeg(QImage(640, 480, QImage::Format_BGR888), 90);
    TDateTime time = StrToDateEx(QStringLiteral("20161206140312"));
};

TEST_F(StoppedSavingTest, PicturesAreShownButNotSavedUntilThereIsRoom) {
    const TPictureHandling handling{false, true, images, QStringLiteral("桜島")};
    PImageListRec rec = NewImageRec();
    rec->Filename = QStringLiteral("20161206140312_507.jpg");
    rec->DataTime = time;
    // A refused save is not a failed load: the call succeeds and the small bitmap is made, but
    // FullPath stays empty because there is no file.
    ASSERT_TRUE(LoadDownloadedJpg(*rec, jpeg, handling)) << "still handed to the tile";
    EXPECT_TRUE(rec->FullPath.isEmpty());
    EXPECT_FALSE(rec->SmallBitmap.isNull());
    const TPicturePlace hourly{images, QStringLiteral("阿蘇山"),
                               QStringLiteral("20161206140000_503.jpg"), time};
    EXPECT_FALSE(SaveHourPicture(jpeg, hourly));
    EXPECT_FALSE(QFileInfo::exists(images)) << "nothing written, not even a folder";
    // Two saves were refused, one for the tile and one for the hourly archive, yet both belong to
    // the same stop and share its single log line.
    EXPECT_EQ(ErrorLines(), 1);

    free = 2000 * kMB;
    // Without this step the guard would go on answering from its reading of 10 MB.
    now += std::chrono::minutes(1);
    // The same record is loaded again and now receives the path of the file written for it.
    ASSERT_TRUE(LoadDownloadedJpg(*rec, jpeg, handling));
    EXPECT_EQ(ReadWholeFile(rec->FullPath), jpeg);
    EXPECT_TRUE(SaveHourPicture(jpeg, hourly));
    EXPECT_EQ(ReadWholeFile(images + QStringLiteral("/阿蘇山/2016/12/06/20161206140000_503.jpg")),
              jpeg);
}
