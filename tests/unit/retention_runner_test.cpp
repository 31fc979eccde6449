// The retention rules' thread: a picture's age is its name's Japan time against Japan's now on
// a machine set to any zone, and closing the program during a long pass does not wait for it.
#include "TestSupport.h"
#include "dates/AgencyTime.h"
#include "retention/RetentionRunner.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <condition_variable>
#include <ctime>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {
// The tests hand a runner nothing but its timing, so the folder and the rules reach it through the
// global Settings(), filled in before a runner is made.
class RetentionRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings().ImageFolder = images;
        Settings().RetentionDays = 1;
        // Zero turns the size rule off, so only the one-day age rule can delete here.
        Settings().RetentionMaxMB = 0;
    }
    // Settings() outlives the test, so the temporary folder and the rule are taken out again
    // before the next one.
    void TearDown() override {
        Settings().ImageFolder = QString();
        Settings().RetentionDays = 0;
    }

    // A tile's picture taken at instant, named and filed on the agency's clock.
    QString Picture(const QString& camera, const QDateTime& instant) {
        // File name and hour folder both come from this one Japan time, as the rules leave alone a
        // picture lying in another hour's folder.
        const TDateTime time = ToAgencyTime(instant);
        const QString path =
            QStringLiteral("%1/%2/%3/%4.jpg")
                .arg(images, camera, FormatDateTime(QStringLiteral("yyyy/MM/dd/hh"), time),
                     FormatDateTime(QStringLiteral("yyyyMMddhhmmss"), time));
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(WriteWholeFile(path, "x"));
        return path;
    }

    // Declared before images, whose initializer asks it for the path.
    TempAppPath app;
    QString images = app.file(QStringLiteral("Images"));
};
} // namespace

TEST_F(RetentionRunnerTest, AgeIsJapanTimeAgainstJapanNowWhateverTheMachinesZone) {
    // Behind Japan by 16 or 17 hours, and ahead of it by 5.
    for (const char* zone : {"America/Los_Angeles", "Pacific/Kiritimati"}) {
        SCOPED_TRACE(zone);
        // Declared before the runner, so the runner is destroyed while this zone is still set.
        const ScopedEnv tz("TZ", zone);
        // The C library keeps the zone it has read until it is told to look at TZ again.
        tzset();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The part after the slash, such as "Kiritimati", gives each round its own camera folder.
        const QString camera = QString::fromLatin1(zone).section(QLatin1Char('/'), 1);
        // One hour to either side of the one-day limit, so a zone mistake shows. Taking local time
        // for now would make the old picture 25 - 16 = 9 hours old in Los Angeles, and it would
        // stay; in Kiritimati the young one would be 23 + 5 = 28 hours old and would go.
        const QString young = Picture(camera, now.addSecs(-23 * 3600));
        const QString old = Picture(camera, now.addSecs(-25 * 3600));
        TRetentionTiming timing;
        timing.FirstDelay = std::chrono::milliseconds(0);
        TRetentionRunner runner(timing);
        std::optional<TRetentionOutcome> outcome;
        QObject::connect(&runner, &TRetentionRunner::PassFinished,
                         [&](const TRetentionOutcome& o) { outcome = o; });
        runner.Start();
        ASSERT_TRUE(WaitForEvents([&] { return outcome.has_value(); }));
        // The young picture left by the first round is still under a day old in the second, so
        // each round deletes exactly one.
        EXPECT_EQ(outcome->Pictures, 1);
        EXPECT_FALSE(QFileInfo::exists(old));
        EXPECT_TRUE(QFileInfo::exists(young));
    }
    // The last ScopedEnv has put TZ back by now; without this call the C library would stay in the
    // loop's last zone.
    tzset();
}

TEST_F(RetentionRunnerTest, ClosingDuringALongPassReturnsWithinASecond) {
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addDays(-30);
    QStringList pictures;
    // Two minutes apart gives each picture its own name; the last is 199 * 120 = 23,880 seconds
    // after the first.
    for (int i = 0; i < 200; ++i)
        pictures << Picture(QStringLiteral("cam"), longAgo.addSecs(120 * i));
    std::mutex lock;
    std::condition_variable changed;
    bool started = false;
    TRetentionTiming timing;
    timing.FirstDelay = std::chrono::milliseconds(0);
    // A slow disk: the pass would take seconds.
    timing.OnEntry = [&] {
        {
            // Released before the sleep below, so the waiting test can take the lock at once.
            std::lock_guard guard(lock);
            started = true;
        }
        changed.notify_all();
        // At one call for each of the 200 pictures this adds up to 4 seconds, well over the second
        // allowed for closing.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    // Held by pointer so that the test picks the moment of destruction and can time it.
    auto runner = std::make_unique<TRetentionRunner>(timing);
    bool finished = false;
    QObject::connect(runner.get(), &TRetentionRunner::PassFinished,
                     [&](const TRetentionOutcome&) { finished = true; });
    runner->Start();
    {
        std::unique_lock wait(lock);
        // The flag is checked before waiting, so a notification that came earlier is not lost.
        // Closing is then timed with the pass under way.
        ASSERT_TRUE(changed.wait_for(wait, std::chrono::seconds(30), [&] { return started; }));
    }
    QElapsedTimer closing;
    closing.start();
    runner.reset();
    EXPECT_LT(closing.elapsed(), 1000);
    // Events already posted get their turn before finished is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
    for (const QString& picture : pictures)
        EXPECT_TRUE(QFileInfo::exists(picture)) << "a pass cut short deletes nothing";
}

TEST_F(RetentionRunnerTest, AClockTwoYearsAheadDeletesNothingAndIsLoggedOnce) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // On a right clock the first would go, being past one day; the second, ten minutes old, is the
    // newest picture that the clock is compared with.
    const QStringList pictures = {Picture(QStringLiteral("cam"), now.addDays(-3)),
                                  Picture(QStringLiteral("cam"), now.addSecs(-600))};
    TRetentionTiming timing;
    timing.FirstDelay = std::chrono::milliseconds(0);
    timing.Period = std::chrono::milliseconds(1);
    timing.Now = [] {
        // A TDateTime counts days, so 730 is two years.
        return AgencyNow() + 730;
    };
    TRetentionRunner runner(timing);
    std::vector<TRetentionOutcome> outcomes;
    QObject::connect(&runner, &TRetentionRunner::PassFinished,
                     [&](const TRetentionOutcome& o) { outcomes.push_back(o); });
    runner.Start();
    ASSERT_TRUE(WaitForEvents([&] { return outcomes.size() >= 3; }));
    runner.Terminate();
    for (const TRetentionOutcome& outcome : outcomes) {
        EXPECT_EQ(outcome.Pictures, 0);
        EXPECT_TRUE(outcome.AgeSkipped);
    }
    // The age rule is skipped in every pass, but the warning comes with the first alone, which
    // keeps passes a millisecond apart from filling the log.
    EXPECT_TRUE(outcomes[0].ClockWarning);
    EXPECT_FALSE(outcomes[1].ClockWarning);
    EXPECT_FALSE(outcomes[2].ClockWarning);
    for (const QString& picture : pictures)
        EXPECT_TRUE(QFileInfo::exists(picture)) << picture.toStdString();
    EXPECT_EQ(app.errorLog().count(QStringLiteral("-TRetentionRunner.RunPass:")), 1)
        << app.errorLog().toStdString();
    const QString told = RetentionClockText(outcomes[0]);
    EXPECT_TRUE(told.contains(FormatDateTime(QStringLiteral("yyyy/MM/dd hh:mm"), outcomes[0].Now)))
        << told.toStdString();
    EXPECT_TRUE(
        told.contains(FormatDateTime(QStringLiteral("yyyy/MM/dd hh:mm"), outcomes[0].Newest)));
}

// After a change of MaxMB the next pass may be most of an hour away: the runner tells when it
// comes, at its start and after every pass, on the machine's clock.
TEST_F(RetentionRunnerTest, TellsWhenTheNextPassRuns) {
    TRetentionTiming timing;
    timing.FirstDelay = std::chrono::milliseconds(0);
    timing.Period = std::chrono::hours(1);
    TRetentionRunner runner(timing);
    QStringList told;
    bool passed = false;
    QObject::connect(&runner, &TRetentionRunner::NextPassChanged,
                     [&](const QString& text) { told << text; });
    QObject::connect(&runner, &TRetentionRunner::PassFinished,
                     [&](const TRetentionOutcome&) { passed = true; });
    const QDateTime start = QDateTime::currentDateTime();
    runner.Start();
    // One text at the start and one after the pass; with an hour's period no third can follow
    // meanwhile. Waiting for both conditions leaves the order of the two signals open.
    ASSERT_TRUE(WaitForEvents([&] { return passed && told.size() == 2; }));
    const QString format = QStringLiteral("yyyy/MM/dd hh:mm:ss");
    const auto near = [&](const QString& text, const QDateTime& expected) {
        const QDateTime at = QDateTime::fromString(text, format);
        // Five seconds either way allow for a slow machine and for the text's whole seconds.
        return at.isValid() && std::abs(at.secsTo(expected)) <= 5;
    };
    EXPECT_TRUE(near(told[0], start)) << told[0].toStdString() << ": the first pass, at once";
    EXPECT_TRUE(near(told[1], start.addSecs(3600))) << told[1].toStdString();
}
