// The day summaries' thread on a clock of the test's: once after the agency's midnight for the day
// before, and at the start for the days missed; a summaries' folder that cannot be made costs one
// error-log line, and the thread carries on.
#include "summary/DaySummaryWorker.h"

#include "SummaryPictures.h"
#include "TestSupport.h"
#include "dates/AgencyTime.h"
#include "settings/Settings.h"
#include "store/DaySummaryFolder.h"
#include "summary/DaySummaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {
const QDate kWorkerDay(2024, 5, 10);

class DaySummaryWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(images));
        Settings().ImageFolder = images;
    }
    void TearDown() override { Settings().ImageFolder = QString(); }

    QString Save(const QString& camera, TDateTime time, const QByteArray& bytes) {
        const QString path = SaveDayPicture(images, camera, time, bytes);
        EXPECT_FALSE(path.isEmpty());
        return path;
    }
    // The clock at an agency time.
    void SetClock(QDate day, int hour, int minute) {
        now = FromAgencyTime(DayTime(day, hour, minute)).toMSecsSinceEpoch();
    }
    // Starts the thread on the test's clock, collecting what it reports.
    void Start() {
        TDaySummaryTiming timing;
        timing.Clock = [this] {
            return QDateTime::fromMSecsSinceEpoch(now.load(), Qt::UTC);
        };
        timing.FirstDelay = std::chrono::milliseconds(0);
        timing.MaxWait = std::chrono::milliseconds(10);
        worker = std::make_unique<TDaySummaryWorker>(timing);
        QObject::connect(
            worker.get(), &TDaySummaryWorker::Written,
            [this](const QString& camera, QDate day) { written.emplace_back(camera, day); });
        QObject::connect(worker.get(), &TDaySummaryWorker::PassFinished,
                         [this](int count) { passes.push_back(count); });
        worker->Start();
    }
    bool WaitForPasses(size_t count) {
        return WaitForEvents([&] { return passes.size() >= count; });
    }
    int ErrorLines(const QString& name) const {
        return int(app.errorLog().split(QLatin1Char('\n')).filter(name).size());
    }

    TempAppPath app;
    QString images = app.file(QStringLiteral("Images"));
    std::atomic<qint64> now{0};
    std::unique_ptr<TDaySummaryWorker> worker;
    std::vector<std::pair<QString, QDate>> written;
    std::vector<int> passes;
    const QByteArray picture = EncodeTestJpeg(NoisyPicture({64, 48}, 5));
};
} // namespace

// On a machine 19 hours behind Japan, where the agency's midnight is the machine's morning.
TEST_F(DaySummaryWorkerTest, WritesOnceAfterMidnightForTheDayBeforeAndTheMissedDaysAtStart) {
    const ScopedTimeZone zone("Pacific/Honolulu");
    const QString cam = QStringLiteral("cam");
    const QString other = QStringLiteral("other");
    Save(cam, DayTime(kWorkerDay, 10, 0), picture);
    const QString damaged = Save(cam, DayTime(kWorkerDay, 10, 2), "damaged");
    Save(cam, DayTime(kWorkerDay.addDays(-2), 12, 0), picture);
    Save(cam, DayTime(kWorkerDay.addDays(-9), 12, 0), picture); // before the seven days
    Save(other, DayTime(kWorkerDay.addDays(-1), 12, 0), picture);
    // Already made: left as it is.
    const QString otherKeogram =
        DaySummaryPath(images, other, kWorkerDay.addDays(-1), TDaySummaryKind::Keogram);
    const QString otherSheet =
        DaySummaryPath(images, other, kWorkerDay.addDays(-1), TDaySummaryKind::Sheet);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(otherKeogram).path()));
    ASSERT_TRUE(WriteWholeFile(otherKeogram, "made before") &&
                WriteWholeFile(otherSheet, "made before"));

    SetClock(kWorkerDay, 23, 50);
    Start();
    ASSERT_TRUE(WaitForPasses(1));
    EXPECT_EQ(written, (std::vector<std::pair<QString, QDate>>{{cam, kWorkerDay.addDays(-2)}}));
    EXPECT_FALSE(HasDaySummary(images, cam, kWorkerDay));

    SetClock(kWorkerDay.addDays(1), 0, 6);
    ASSERT_TRUE(WaitForPasses(2));
    SetClock(kWorkerDay.addDays(2), 0, 6);
    ASSERT_TRUE(WaitForPasses(3));
    EXPECT_EQ(passes, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(written, (std::vector<std::pair<QString, QDate>>{{cam, kWorkerDay.addDays(-2)},
                                                               {cam, kWorkerDay}}));
    EXPECT_TRUE(HasDaySummary(images, cam, kWorkerDay));
    EXPECT_FALSE(HasDaySummary(images, cam, kWorkerDay.addDays(-9)));
    EXPECT_EQ(ReadWholeFile(otherKeogram), "made before");
    // The damaged picture is named once.
    EXPECT_EQ(ErrorLines(QStringLiteral("TDaySummary.ReadPicture")), 1);
    EXPECT_TRUE(app.errorLog().contains(QFileInfo(damaged).fileName()));
}

TEST_F(DaySummaryWorkerTest, AFolderThatCannotBeMadeIsLoggedOnceAndTheThreadCarriesOn) {
    for (const char* camera : {"a", "b"})
        for (int back = 1; back <= 3; ++back)
            Save(QLatin1String(camera), DayTime(kWorkerDay.addDays(-back), 9, 0), picture);
    // A file where the folder should be: no mode lets even root make it.
    const QString blocked = images + QLatin1Char('/') + DaySummaryFolderName();
    ASSERT_TRUE(WriteWholeFile(blocked, "not a folder"));

    SetClock(kWorkerDay, 12, 0);
    Start();
    ASSERT_TRUE(WaitForPasses(1));
    SetClock(kWorkerDay.addDays(1), 0, 6);
    ASSERT_TRUE(WaitForPasses(2));
    EXPECT_EQ(passes, (std::vector<int>{0, 0}));
    EXPECT_EQ(ErrorLines(QStringLiteral("TDaySummary.Write")), 1);

    ASSERT_TRUE(QFile::remove(blocked));
    SetClock(kWorkerDay.addDays(2), 0, 6);
    ASSERT_TRUE(WaitForPasses(3));
    // Days 7, 8 and 9 of both cameras; day 10 had no pictures.
    EXPECT_EQ(passes.back(), 6);
    EXPECT_EQ(ErrorLines(QStringLiteral("TDaySummary.Write")), 1);
}
