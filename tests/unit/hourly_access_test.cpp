// The hourly archiver's thread against the agency simulator, on a clock the test moves. The test
// thread stands for the interface thread: it serves the archiver's reads of the catalogue.
#include "AgencySim.h"
#include "SimCatalogue.h"
#include "TestSupport.h"
#include "archive/OrvaneHourlyAccess.h"
#include "camera/GetVolsList.h"
#include "common/AppGlobals.h"
#include "settings/HttpSettings.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Serves the test thread's events until condition holds; false after 30 s.
bool ServeUntil(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return true;
}

// An instant of December 2016 as the agency's clock in Japan reads it.
qint64 JapanSeconds(int day, int hour, int minute, int second) {
    return JapanTime(2016, 12, day, hour, minute) + second;
}

class HourlyAccessTest : public ::testing::Test {
protected:
    // A machine in Japan: its schedule and the agency's picture names read alike.
    ScopedTimeZone zone{"Asia/Tokyo"};
    TempAppPath app;
    // One clock for the archiver and the simulator, in seconds since the epoch.
    std::atomic<qint64> nowSecs{JapanSeconds(6, 14, 20, 30)};
    AgencySim sim;
    TGetVolsList volsList;
    std::atomic<int> clockReads{0};
    THourlyTiming timing{[this] {
                             ++clockReads;
                             return QDateTime::fromSecsSinceEpoch(nowSecs.load(), Qt::UTC);
                         },
                         [] { return 7; }, 5ms};
    QStringList nextTimes;

    void SetUp() override {
        ASSERT_GT(sim.Start(), 0);
        sim.SetClock([this] { return static_cast<std::time_t>(nowSecs.load()); });
        sim.SetInterval(600); // pictures at 14:20, 14:10, 14:00, 13:50 and 13:40
        sim.SetPicturesPerPage(5);
        const QString base = QString::fromStdString(sim.BaseUrl());
        SetAgencyBase(base);
        Settings().HomeURL = base + QStringLiteral("volc_img.php");
        Settings().ImageURL = base + QStringLiteral("gazo/");
        Settings().ImageFolder = app.path() + QStringLiteral("/Images");
        // The archive is written whatever this says.
        Settings().ImageAutoSave = false;
        AppClosing = false;
    }
    void TearDown() override {
        Settings().ImageAutoSave = true;
        SetHttpTimeouts(20000, 20000);
        AppClosing = false;
    }

    void LoadCatalogue() {
        ASSERT_TRUE(volsList.AccessNow());
        ASSERT_EQ(volsList.Count(), static_cast<int>(SimCameras().size()));
    }
    // Starts the archiver and waits until it has chosen its first pass time.
    std::unique_ptr<TOrvaneHourlyAccess> Start() {
        auto access = std::make_unique<TOrvaneHourlyAccess>(volsList, timing);
        QObject::connect(access.get(), &TOrvaneHourlyAccess::NextTimeChanged,
                         [this](const QString& text) { nextTimes.append(text); });
        access->Start();
        EXPECT_TRUE(ServeUntil([&] { return !nextTimes.isEmpty(); }));
        return access;
    }
    // Moves both clocks to the given time and serves the archiver until it has shown its next
    // pass time, which it does after each pass.
    void PassAt(int day, int hour, int minute, int second) {
        const qsizetype shown = nextTimes.size();
        nowSecs = JapanSeconds(day, hour, minute, second);
        ASSERT_TRUE(ServeUntil([&] { return nextTimes.size() > shown; }));
    }
    // Waits until the thread has looked at the clock again, so it has seen the last change.
    void LetThreadLook() {
        const int seen = clockReads;
        ASSERT_TRUE(ServeUntil([&] { return clockReads > seen + 2; }));
    }
    QStringList Posts() const {
        QStringList bodies;
        for (const SimRequest& r : sim.Requests())
            if (r.Method == "POST")
                bodies.append(QString::fromStdString(r.Body));
        return bodies;
    }
    QString DayFolder(const SimCamera& camera, const char* day = "06") const {
        return app.path() + QStringLiteral("/Images/") + QString::fromStdString(camera.Name) +
               QStringLiteral("/2016/12/") + QLatin1String(day);
    }
    static QString HourName(const SimCamera& camera, const char* stamp) {
        return QLatin1String(stamp) + QStringLiteral("_") + QString::number(camera.Number) +
               QStringLiteral(".jpg");
    }
    static QByteArray SimBytes(const QString& name) {
        return QByteArray::fromStdString(AgencySim::PictureBytes(name.toStdString()));
    }
    QString ErrorLog() const {
        return QString::fromUtf8(ReadWholeFile(app.file(QStringLiteral("TesmoraError.log"))));
    }
};

} // namespace

TEST_F(HourlyAccessTest, EveryCataloguedCameraGetsItsPictureOfTheHourInItsDayFolder) {
    LoadCatalogue();
    auto access = Start();
    EXPECT_EQ(nextTimes, QStringList({QStringLiteral("2016/12/06 14:23:00")}));
    nowSecs = JapanSeconds(6, 14, 23, 0); // not yet later than the pass time
    LetThreadLook();
    EXPECT_TRUE(Posts().isEmpty());

    PassAt(6, 14, 23, 1);
    EXPECT_EQ(nextTimes.last(), QStringLiteral("2016/12/06 15:23:00"));
    QStringList expectedPosts;
    for (const SimCamera& camera : SimCameras()) {
        expectedPosts.append(QStringLiteral("OP=%1").arg(camera.Number));
        const QString name = HourName(camera, "20161206140000");
        EXPECT_EQ(QDir(DayFolder(camera)).entryList(QDir::Files), QStringList({name}));
        EXPECT_EQ(ReadWholeFile(DayFolder(camera) + QLatin1Char('/') + name), SimBytes(name));
    }
    EXPECT_EQ(Posts(), expectedPosts) << "every camera once, in catalogue order";

    PassAt(6, 15, 23, 2);
    EXPECT_EQ(nextTimes.last(), QStringLiteral("2016/12/06 16:23:00"));
    const SimCamera& last = SimCameras().back();
    EXPECT_TRUE(
        QFileInfo::exists(DayFolder(last) + QLatin1Char('/') + HourName(last, "20161206150000")));
    EXPECT_TRUE(ErrorLog().isEmpty()) << ErrorLog().toStdString();
}

// The pages are stamped in Japan time. The pass comes at its minute on this machine's clock, and
// the picture it keeps is the first of the agency's current hour.
TEST_F(HourlyAccessTest, ThePictureOfTheHourIsFoundWhateverZoneTheMachineIsIn) {
    LoadCatalogue();
    const SimCamera& camera = SimCameras().front();
    const struct {
        const char* Zone;
        QString FirstPass; // 14:23 in Japan, on this machine's clock
    } cases[] = {
        {"UTC", QStringLiteral("2016/12/06 05:23:00")},
        {"Australia/Sydney", QStringLiteral("2016/12/06 16:23:00")}, // daylight saving, UTC+11
    };
    for (const auto& c : cases) {
        const ScopedTimeZone machine(c.Zone);
        nowSecs = JapanSeconds(6, 14, 20, 30);
        nextTimes.clear();
        auto access = Start();
        EXPECT_EQ(nextTimes, QStringList{c.FirstPass}) << c.Zone;
        PassAt(6, 14, 23, 1);
        access.reset();
        const QString name = HourName(camera, "20161206140000");
        EXPECT_EQ(QDir(DayFolder(camera)).entryList(QDir::Files), QStringList{name}) << c.Zone;
        ASSERT_TRUE(QDir(app.path() + QStringLiteral("/Images")).removeRecursively());
    }
    EXPECT_TRUE(ErrorLog().isEmpty()) << ErrorLog().toStdString();
}

TEST_F(HourlyAccessTest, FailedPagesAndPicturesCostOnlyTheirCamera) {
    LoadCatalogue();
    // Long enough for a picture made on a loaded machine, short against the stall.
    SetHttpTimeouts(5000, 1500);
    sim.SetStallTime(6s);
    const std::vector<SimCamera>& cameras = SimCameras();
    sim.InjectFault("camera:" + std::to_string(cameras[0].Number), SimFaultKind::NotFound, 1);
    sim.InjectFault("camera:" + std::to_string(cameras[1].Number), SimFaultKind::ServerError, 1);
    sim.InjectFault("camera:" + std::to_string(cameras[2].Number), SimFaultKind::Reset, 1);
    sim.InjectFault("camera:" + std::to_string(cameras[3].Number), SimFaultKind::Stall, 1);
    sim.InjectFault("picture:" + HourName(cameras[4], "20161206140000").toStdString(),
                    SimFaultKind::Stall, 1);
    sim.InjectFault("picture:" + HourName(cameras[5], "20161206140000").toStdString(),
                    SimFaultKind::NotFound, 1);
    auto access = Start();
    PassAt(6, 14, 23, 1);
    for (size_t i = 0; i < cameras.size(); ++i)
        EXPECT_EQ(QFileInfo::exists(DayFolder(cameras[i]) + QLatin1Char('/') +
                                    HourName(cameras[i], "20161206140000")),
                  i > 5)
            << cameras[i].Name;
    const QString log = ErrorLog();
    EXPECT_EQ(log.count(QStringLiteral("-TOrvaneHourlyAccess.AccessNow:Read timed out.")), 1)
        << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("-TOrvaneHourlyAccess.LoadJpg:Read timed out.")), 1)
        << log.toStdString();
    EXPECT_EQ(log.count(QLatin1Char('\n')), 2) << "404, 500 and resets are not logged";

    // The time-outs ended neither the pass nor the archiver: the next pass runs for everyone.
    PassAt(6, 15, 23, 1);
    for (const SimCamera& camera : cameras)
        EXPECT_TRUE(QFileInfo::exists(DayFolder(camera) + QLatin1Char('/') +
                                      HourName(camera, "20161206150000")))
            << camera.Name;
}

TEST_F(HourlyAccessTest, AnExistingFileIsReplacedOnlyByACompletePicture) {
    LoadCatalogue();
    const std::vector<SimCamera>& cameras = SimCameras();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(QDir().mkpath(DayFolder(cameras[i])));
        ASSERT_TRUE(WriteWholeFile(DayFolder(cameras[i]) + QLatin1Char('/') +
                                       HourName(cameras[i], "20161206140000"),
                                   "older"));
    }
    sim.InjectFault("picture:" + HourName(cameras[1], "20161206140000").toStdString(),
                    SimFaultKind::NotJpeg, 1);
    sim.InjectFault("picture:" + HourName(cameras[2], "20161206140000").toStdString(),
                    SimFaultKind::ShortBody, 1);
    auto access = Start();
    PassAt(6, 14, 23, 1);
    const auto content = [&](int i) {
        const QString name = HourName(cameras[i], "20161206140000");
        return ReadWholeFile(DayFolder(cameras[i]) + QLatin1Char('/') + name);
    };
    EXPECT_EQ(content(0), SimBytes(HourName(cameras[0], "20161206140000")));
    EXPECT_EQ(content(1), "older") << "text is not a picture";
    EXPECT_EQ(content(2), "older") << "a cut-off picture is not written";
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-TOrvaneHourlyAccess.LoadJpg:")), 1);
}

TEST_F(HourlyAccessTest, AnEmptyCatalogueStillMovesOnHourly) {
    auto access = Start();
    PassAt(6, 14, 23, 1);
    PassAt(6, 23, 23, 1);
    EXPECT_EQ(nextTimes, QStringList({QStringLiteral("2016/12/06 14:23:00"),
                                      QStringLiteral("2016/12/06 15:23:00"),
                                      QStringLiteral("2016/12/07 00:23:00")}));
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(HourlyAccessTest, AStopBetweenPassesIsSeenAtOnce) {
    timing.MaxWait = 10min; // only the wake-up can end the wait
    LoadCatalogue();
    auto access = Start();
    access.reset();
    EXPECT_TRUE(Posts().isEmpty());
}

TEST_F(HourlyAccessTest, AStopWhileACallWaitsForTheInterfaceThreadNeedsNoEventLoop) {
    auto access = std::make_unique<TOrvaneHourlyAccess>(volsList, timing);
    QObject::connect(access.get(), &TOrvaneHourlyAccess::NextTimeChanged,
                     [this](const QString& text) { nextTimes.append(text); });
    access->Start();
    // The thread reads the clock, then hands its next time to this thread, which does not
    // serve it.
    ASSERT_TRUE(WaitFor([&] { return clockReads > 0; }));
    access.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(nextTimes.isEmpty()) << "a call given up never runs";
}

TEST_F(HourlyAccessTest, AStopDuringAStalledPageEndsThePassAfterThatCamera) {
    LoadCatalogue();
    sim.SetStallTime(60s); // far beyond the 20 s time-outs
    const SimCamera& first = SimCameras().front();
    sim.InjectFault("camera:" + std::to_string(first.Number), SimFaultKind::Stall, 1);
    auto access = Start();
    nowSecs = JapanSeconds(6, 14, 23, 1);
    ASSERT_TRUE(ServeUntil([&] { return !Posts().isEmpty(); }));
    QElapsedTimer stopping;
    stopping.start();
    access.reset();
    EXPECT_LT(stopping.elapsed(), 15000) << "the request in flight is cut short";
    EXPECT_EQ(Posts(), QStringList({QStringLiteral("OP=%1").arg(first.Number)}));
    EXPECT_FALSE(QFileInfo::exists(app.path() + QStringLiteral("/Images")));
    EXPECT_TRUE(ErrorLog().isEmpty()) << "a stop is no failure";
}
