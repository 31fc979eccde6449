/*
 * Checks the making of a single thumbnail and the worker that makes them for a whole listing.
 * Sample pictures are encoded in memory and written to a temporary folder, then read back through
 * GetThumbnail. Worker results arrive as signals, which Deliveries gathers while the test runs the
 * event loop. The last test swaps in its own thumbnail function and holds it with latches, so that
 * replacing a listing midway happens at a known moment.
 */
#include "browser/Thumbnail.h"
#include "browser/ThumbnailWorker.h"
#include "imaging/JpegCodec.h"

#include "TestPictures.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <vector>

namespace {
// A picture with a red left half and a blue right half.
QByteArray Halves(int width, int height) {
    return EncodeJpeg(TwoHalves(width, height, qRgb(230, 20, 20), qRgb(20, 20, 230)), 95);
}

// The limits leave room for JPEG and scaling losses, yet an even blend of the two halves, about
// (125, 20, 125), passes neither this check nor Bluish.
bool Reddish(QRgb p) {
    return qRed(p) > 180 && qBlue(p) < 80;
}
bool Bluish(QRgb p) {
    return qBlue(p) > 180 && qRed(p) < 80;
}

struct Delivery {
    quint64 Listing;
    int Index;
    TThumbnailResult Result;
};

// Collects what the worker delivers.
struct Deliveries {
    // The connected lambda keeps a pointer to this object, so it must not be copied or moved while
    // the worker can still emit.
    explicit Deliveries(TThumbnailWorker& worker) {
        QObject::connect(&worker, &TThumbnailWorker::ThumbnailReady,
                         [this](quint64 listing, int index, const TThumbnailResult& result) {
                             // Copies the result, since the reference is only good for the
                             // duration of the signal.
                             List.push_back({listing, index, result});
                         });
    }
    // Runs the event loop until n deliveries have arrived.
    bool WaitFor(size_t n) {
        // An overall limit of 30 seconds turns a stuck worker into a failed test and not an
        // endless one.
        QDeadlineTimer deadline(30000);
        while (List.size() < n && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        // More than n may have arrived. Callers assert on the answer before indexing List, because
        // after a timeout it is shorter than they expect.
        return List.size() >= n;
    }
    std::vector<Delivery> List;
};

class ThumbnailTest : public ::testing::Test {
protected:
    // A second call with the same name replaces the file, which the loops below rely on. A failed
    // write is recorded as a test failure, but the path is still returned.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = app.file(name);
        EXPECT_TRUE(WriteWholeFile(path, bytes));
        return path;
    }
    TempAppPath app;
};
} // namespace

TEST_F(ThumbnailTest, WholePictureOntoEightyBySixtyFromAnySize) {
    // Mixes 4:3 and 16:9 with a picture smaller than the thumbnail; the result must be 80 by 60
    // for all of them.
    for (const QSize size : {QSize(640, 480), QSize(320, 240), QSize(1280, 720), QSize(50, 30)}) {
        SCOPED_TRACE(size.width());
        const TThumbnailResult result =
            GetThumbnail(Write(QStringLiteral("p.jpg"), Halves(size.width(), size.height())));
        ASSERT_FALSE(result.Picture.isNull()) << result.Error.toStdString();
        EXPECT_TRUE(result.Error.isEmpty());
        EXPECT_EQ(result.Picture.size(), QSize(80, 60));
        // The colour seam falls near x = 40, so columns 10 and 70 are well clear of blended
        // pixels.
        EXPECT_TRUE(Reddish(result.Picture.pixel(10, 30)));
        EXPECT_TRUE(Bluish(result.Picture.pixel(70, 30)));
    }
}

TEST_F(ThumbnailTest, GreyscalePictureGivesAColourThumbnail) {
    QImage grey(640, 480, QImage::Format_Grayscale8);
    grey.fill(100);
    const QString path = app.file(QStringLiteral("grey.jpg"));
    ASSERT_TRUE(grey.save(path, "JPEG", 95));
    const TThumbnailResult result = GetThumbnail(path);
    ASSERT_FALSE(result.Picture.isNull()) << result.Error.toStdString();
    // One grey channel in the file must still come out as three.
    EXPECT_EQ(result.Picture.format(), QImage::Format_BGR888);
    EXPECT_NEAR(qGreen(result.Picture.pixel(40, 30)), 100, 3);
}

// An empty file, plain text and a JPEG cut off after 600 bytes must each give a reason. A file
// that is not there gives neither picture nor reason, so the caller can tell the two apart.
TEST_F(ThumbnailTest, BrokenFilesGiveNoPictureWithAReasonAndMissingOnesWithout) {
    const QByteArray whole = Halves(640, 480);
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not a picture"), whole.left(600)}) {
        const TThumbnailResult result = GetThumbnail(Write(QStringLiteral("bad.jpg"), bytes));
        EXPECT_TRUE(result.Picture.isNull());
        EXPECT_FALSE(result.Error.isEmpty());
    }
    const TThumbnailResult missing = GetThumbnail(app.file(QStringLiteral("gone.jpg")));
    EXPECT_TRUE(missing.Picture.isNull());
    EXPECT_TRUE(missing.Error.isEmpty());
    EXPECT_TRUE(GetThumbnail(QString()).Picture.isNull());
}

TEST_F(ThumbnailTest, WorkerDeliversEachPathOfTheListingInOrder) {
    const QString good = Write(QStringLiteral("good.jpg"), Halves(640, 480));
    const QString bad = Write(QStringLiteral("bad.jpg"), "broken");
    TThumbnailWorker worker;
    Deliveries got(worker);
    const quint64 listing = worker.Start({good, bad, good});
    ASSERT_TRUE(got.WaitFor(3));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got.List[size_t(i)].Listing, listing);
        EXPECT_EQ(got.List[size_t(i)].Index, i);
        // The broken middle file still gets its delivery, without a picture, so indexes keep
        // matching the paths passed to Start.
        EXPECT_EQ(got.List[size_t(i)].Result.Picture.isNull(), i == 1);
    }
}

// The first call announces itself through one latch and then blocks on the other, so the second
// listing surely starts while a1 is in progress. Without the latches the outcome would depend on
// thread timing. They are declared before the worker and so outlive it.
TEST_F(ThumbnailTest, NewListingDropsTheWorkStillQueued) {
    std::latch first(1);
    std::latch release(1);
    std::atomic<int> calls{0};
    TThumbnailWorker worker([&](const QString& path) {
        if (calls++ == 0) {
            first.count_down();
            release.wait();
        }
        // Returns the path in the error field, which lets the checks below tell which job a
        // delivery came from.
        return TThumbnailResult{{}, path};
    });
    Deliveries got(worker);
    worker.Start({QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3")});
    first.wait();
    const quint64 second = worker.Start({QStringLiteral("b1"), QStringLiteral("b2")});
    // Must follow the second Start; released earlier, the worker could go on to a2.
    release.count_down();
    ASSERT_TRUE(got.WaitFor(2));
    // Gives a stray result of a1 a chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(got.List.size(), 2u);
    EXPECT_EQ(got.List[0].Listing, second);
    EXPECT_EQ(got.List[0].Result.Error, QStringLiteral("b1"));
    EXPECT_EQ(got.List[1].Result.Error, QStringLiteral("b2"));
    // a1 was being made when b came; a2 and a3 were never started.
    EXPECT_EQ(calls.load(), 3);
}
