// The hourly archiver as the main window runs it: started at the first show when HourlyImages is
// on, its next pass time passed on, and a close during a stalled pass.
#include "AgencySim.h"
#include "SimCatalogue.h"
#include "TestSupport.h"
#include "common/AppGlobals.h"
#include "gui/strip/OrvaneraForm.h"
#include "gui/strip/SelectVolForm.h"
#include "settings/Settings.h"

#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// An instant of 6 December 2016 as the agency's clock in Japan reads it.
qint64 JapanSeconds(int hour, int minute, int second) {
    return JapanTime(2016, 12, 6, hour, minute) + second;
}

class MainWindowHourly : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(sim.Start(), 0);
        sim.SetClock([this] { return static_cast<std::time_t>(nowSecs.load()); });
        sim.SetInterval(600);
        SetAgencyBase(QString::fromStdString(sim.BaseUrl()));
    }
    void TearDown() override { Close(); }

    void Create(const char* ini) {
        ASSERT_TRUE(WriteWholeFile(app.file(QStringLiteral("Tesmora.ini")), ini));
        form = std::make_unique<TOrvaneraForm>();
        dialog = std::make_unique<TSelectVolForm>(form->Ini(), volsList);
        // No tile is opened here.
        form->SetTileParts(dialog.get(), nullptr, {});
        form->SetHourlyTiming(
            {[this] { return QDateTime::fromSecsSinceEpoch(nowSecs.load(), Qt::UTC); },
             [] { return 7; }, std::chrono::milliseconds(5)});
        QObject::connect(form.get(), &TOrvaneraForm::HourlyNextTimeChanged,
                         [this](const QString& text) { nextTimes.append(text); });
    }
    // What the program does when its main window is closed: the window's closing, then the
    // windows' destruction in reverse order.
    void Close() {
        if (!form)
            return;
        form->close();
        form->SetTileParts(nullptr, nullptr, {});
        dialog.reset();
        form.reset();
    }
    int Posts() const {
        int n = 0;
        for (const SimRequest& r : sim.Requests())
            n += r.Method == "POST" ? 1 : 0;
        return n;
    }

    // A machine in Japan: the next time shown and the picture names read alike.
    ScopedTimeZone zone{"Asia/Tokyo"};
    TempAppPath app;
    std::atomic<qint64> nowSecs{JapanSeconds(14, 20, 30)};
    AgencySim sim;
    TGetVolsList volsList;
    std::unique_ptr<TOrvaneraForm> form;
    std::unique_ptr<TSelectVolForm> dialog;
    QStringList nextTimes;
};
} // namespace

TEST_F(MainWindowHourly, FirstShowStartsTheArchiverAndPassesOnItsNextTime) {
    Create("[Frame]\r\nHourlyImages=1\r\n");
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !nextTimes.isEmpty(); }, kWaitMs));
    EXPECT_EQ(nextTimes, QStringList({QStringLiteral("2016/12/06 14:23:00")}));
    nowSecs = JapanSeconds(14, 23, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return nextTimes.size() == 2; }, kWaitMs));
    EXPECT_EQ(nextTimes.last(), QStringLiteral("2016/12/06 15:23:00"));
    EXPECT_EQ(Posts(), static_cast<int>(SimCameras().size()));
    const SimCamera& camera = SimCameras().front();
    EXPECT_TRUE(QFileInfo::exists(
        app.path() + QStringLiteral("/Images/") + QString::fromStdString(camera.Name) +
        QStringLiteral("/2016/12/06/20161206140000_%1.jpg").arg(camera.Number)));
}

TEST_F(MainWindowHourly, ClosingDuringAStalledPassReturnsSoonAndSavesTheSettings) {
    sim.SetStallTime(std::chrono::seconds(60)); // far beyond the 20 s time-outs
    sim.InjectFault("camera:" + std::to_string(SimCameras().front().Number), SimFaultKind::Stall,
                    1);
    Create("[Frame]\r\nHourlyImages=1\r\n");
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !nextTimes.isEmpty(); }, kWaitMs));
    nowSecs = JapanSeconds(14, 23, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Posts() == 1; }, kWaitMs));

    QElapsedTimer closing;
    closing.start();
    Close();
    EXPECT_LT(closing.elapsed(), 10000);
    EXPECT_EQ(Posts(), 1) << "the pass ended with its current camera";
    const QString ini = QString::fromUtf8(ReadWholeFile(app.file(QStringLiteral("Tesmora.ini"))));
    EXPECT_TRUE(ini.contains(QStringLiteral("[MainForm]"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("HourlyImages=1"))) << ini.toStdString();
    EXPECT_TRUE(ReadWholeFile(app.file(QStringLiteral("TesmoraError.log"))).isEmpty());
}
