// The windows as the program makes and joins them: each window is tested alone elsewhere; here a
// missing connection between them fails.
#include "AgencySim.h"
#include "TestSupport.h"
#include "WebTestClient.h"
#include "alarm/NoticeCentre.h"
#include "app/ProgramWindows.h"
#include "camera/GetVolsList.h"
#include "common/ActivityLog.h"
#include "feed/FeedMemory.h"
#include "feed/FeedMonitor.h"
#include "gui/browser/FileManagerForm.h"
#include "gui/bulletin/FunkaSokuhoForm.h"
#include "gui/settings/OrvaneOptionsForm.h"
#include "gui/strip/OrvaneraForm.h"
#include "gui/strip/SelectVolForm.h"
#include "gui/widgets/UpDown.h"
#include "settings/IniFile.h"
#include "settings/Password.h"
#include "settings/Settings.h"
#include "web/WebService.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class ProgramWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(sim.Start(), 0);
        SetAgencyBase(QString::fromStdString(sim.BaseUrl()));
        // The archiver runs, so that its next pass reaches the dialog.
        ASSERT_TRUE(WriteWholeFile(app.file(QStringLiteral("Tesmora.ini")),
                                   "[Frame]\r\nHourlyImages=1\r\n"));
        windows = std::make_unique<TProgramWindows>(volsList);
    }
    void TearDown() override {
        if (windows)
            windows->MainForm->close();
        windows.reset();
        SetAgencyBase(QString());
        Settings().HourlyImages = false;
        Settings().SokuhoEnabled = false;
        Settings().FeedEnabled = true;
        Settings().SnapScreen = true;
        Settings().FrameColor = 0xFF2020;
        Settings().AccessInterval = 120;
        Settings().WebEnabled = false;
        Settings().WebKey = QString();
        SetPasswordKeyFile(QString());
    }

    TempAppPath app;
    AgencySim sim;
    TGetVolsList volsList;
    std::unique_ptr<TProgramWindows> windows;
};
} // namespace

TEST_F(ProgramWindowsTest, TheSettingsDialogReachesTheStripAndThePollerAndTheArchiverTheDialog) {
    TOrvaneraForm& strip = *windows->MainForm;
    TOrvaneOptionsForm& options = *windows->OptionsForm;
    TFunkaSokuhoForm& sokuho = *windows->SokuhoForm;
    // The catalogue comes off the interface thread, and the dialog lists it then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.CatalogueReady(); }, kWaitMs));
    ASSERT_GT(volsList.Count(), 0);
    EXPECT_EQ(windows->SelectVolForm->ListView1->topLevelItemCount(), volsList.Count());
    strip.show();

    // "次回:" shows the archiver's next pass.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !options.NextTimeBox->text().isEmpty(); }, kWaitMs));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:00$"))
                    .match(options.NextTimeBox->text())
                    .hasMatch())
        << options.NextTimeBox->text().toStdString();

    // So does the retention rules' next pass, on the 画像 tab.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !options.RetentionNextBox->text().isEmpty(); }, kWaitMs));
    const QDateTime nextPass = QDateTime::fromString(options.RetentionNextBox->text(),
                                                     QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    ASSERT_TRUE(nextPass.isValid()) << options.RetentionNextBox->text().toStdString();
    EXPECT_LE(std::abs(nextPass.secsTo(QDateTime::currentDateTime().addSecs(60))), 10)
        << "a minute after the start";

    // Snapping follows its box at once.
    options.SnapScreenBox->setChecked(false);
    EXPECT_FALSE(strip.ScreenSnap());
    options.SnapScreenBox->setChecked(true);
    EXPECT_TRUE(strip.ScreenSnap());

    // The strip takes its colour at the window "適用".
    const QRgb before = strip.BufBitmap().pixel(0, 0);
    Settings().FrameColor = 0x00FF00; // green, as 0x00BBGGRR
    EXPECT_EQ(strip.BufBitmap().pixel(0, 0), before) << "nothing changes before 適用";
    options.Button4->click();
    EXPECT_EQ(strip.BufBitmap().pixel(0, 0), qRgb(0x00, 0xFF, 0x00));

    // The download threads take the interval at its own "適用".
    options.AccessIntervalBox->DownButton->click();
    EXPECT_EQ(Settings().AccessInterval, 110);
    EXPECT_EQ(strip.FetchPeriod(), std::chrono::seconds(120)) << "nothing changes before 適用";
    options.AccessApplyButton->click();
    EXPECT_EQ(strip.FetchPeriod(), std::chrono::seconds(110));

    // The poller takes its settings at the bulletin "適用".
    ASSERT_FALSE(sokuho.PollingEnabled());
    options.CheckBox6->setChecked(true);
    EXPECT_FALSE(sokuho.PollingEnabled()) << "nothing changes before 適用";
    options.Button10->click();
    EXPECT_TRUE(sokuho.PollingEnabled());
    EXPECT_TRUE(sokuho.Timer1.isActive());
    // So does the feed's watcher, on by default.
    ASSERT_TRUE(windows->FeedMonitor->Running());
    options.FeedBox->setChecked(false);
    options.Button10->click();
    EXPECT_FALSE(windows->FeedMonitor->Running());

    // The menus open their windows.
    for (const auto& [request, window] :
         std::initializer_list<std::pair<void (TOrvaneraForm::*)(), QWidget*>>{
             {&TOrvaneraForm::SettingsRequested, &options},
             {&TOrvaneraForm::FileManagerRequested, windows->FileManagerForm.get()},
             {&TOrvaneraForm::SokuhoRequested, &sokuho}}) {
        ASSERT_FALSE(window->isVisible()) << window->windowTitle().toStdString();
        (strip.*request)();
        EXPECT_TRUE(window->isVisible()) << window->windowTitle().toStdString();
    }
}

// A camera list page that does not answer holds nothing up: the windows are there at once, the
// strip says it is connecting, and the last run's camera opens once the list has come.
TEST_F(ProgramWindowsTest, AStalledCameraListHoldsNeitherTheWindowsNorTheLastRunsTiles) {
    windows->MainForm->close();
    windows.reset();
    ASSERT_TRUE(WriteWholeFile(
        app.file(QStringLiteral("Tesmora.ini")),
        (QStringLiteral("[Frame]\r\nLastVols=") + SimCameraName(1) + QStringLiteral(",\r\n"))
            .toUtf8()));
    sim.SetStallTime(std::chrono::seconds(2));
    sim.InjectFault("list", SimFaultKind::Stall, 1);
    windows = std::make_unique<TProgramWindows>(volsList);
    TOrvaneraForm& strip = *windows->MainForm;
    EXPECT_FALSE(strip.CatalogueReady());
    EXPECT_EQ(windows->SelectVolForm->ListView1->topLevelItemCount(), 0);
    strip.SetStartInterval(10);
    strip.show();
    EXPECT_EQ(strip.EmptyHint(), QStringLiteral("接続中…"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.FrameCount() == 1; }, kWaitMs));
    EXPECT_TRUE(strip.CatalogueReady());
    EXPECT_EQ(strip.Frame(0)->VolName(), SimCameraName(1));
    EXPECT_TRUE(strip.EmptyHint().isEmpty()) << "a tile is open";
}

// The web page switched on in the settings file starts with the program and follows the strip's
// tiles and the alarm; a browser that comes in with the key is written to the activity log.
TEST_F(ProgramWindowsTest, TheWebPageStartsWithTheProgramAndFollowsTheStripAndTheAlarm) {
    windows->MainForm->close();
    windows.reset();
    SetPasswordKeyFile(app.file(QStringLiteral("key/password.key")));
    const unsigned short port = FreeLoopbackPort();
    {
        IniFile ini(app.file(QStringLiteral("Tesmora.ini")));
        ini.WriteString(QStringLiteral("Frame"), QStringLiteral("LastVols"), SimCameraName(1));
        ini.WriteBool(QStringLiteral("Web"), QStringLiteral("Enabled"), true);
        ini.WriteInteger(QStringLiteral("Web"), QStringLiteral("Port"), port);
        TFeedMemory memory(ini);
        memory.SetLevel(QStringLiteral("桜島"), {QStringLiteral("レベル３（入山規制）"),
                                                 3,
                                                 QDateTime::currentDateTimeUtc(),
                                                 {},
                                                 {},
                                                 0});
        ASSERT_TRUE(ini.UpdateFile());
    }
    windows = std::make_unique<TProgramWindows>(volsList);
    ASSERT_TRUE(windows->Web->Running());
    const std::string key = Settings().WebKey.get().toStdString();
    // The levels the feed remembers are on the page from the start.
    EXPECT_NE(Exchange(port, GetRequest("/api/levels", "Cookie: tesmora_key=" + key + "\r\n"))
                  .Body.find("レベル３（入山規制）"),
              std::string::npos);
    EXPECT_TRUE(ReadWholeFile(app.file(QStringLiteral("Tesmora.ini"))).contains("[Web]"))
        << "the key made at the start is stored at once";
    TTestSocket events(port);
    events.Send("GET /events HTTP/1.1\r\nHost: x\r\nCookie: tesmora_key=" + key + "\r\n\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows->Web->EventStreams() == 1; }, kWaitMs));

    TOrvaneraForm& strip = *windows->MainForm;
    strip.SetStartInterval(10);
    strip.show();
    const std::string camera = SimCameraName(1).toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return events.ReadUntil(camera, std::chrono::milliseconds(10)).find(camera) !=
                   std::string::npos;
        },
        kWaitMs))
        << "the opened tile reaches the page";
    windows->Notices->Notify({TNoticeKind::EruptionBulletin, QStringLiteral("噴火速報"),
                              QStringLiteral("浅間山"), true});
    EXPECT_NE(events.ReadUntil("event: alarm", std::chrono::seconds(10)).find("event: alarm"),
              std::string::npos);

    EXPECT_EQ(Exchange(port, GetRequest("/?key=" + key)).Status, 303);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !TheActivityLog().lines().isEmpty() &&
                   TheActivityLog().lines().back().contains(QStringLiteral("127.0.0.1"));
        },
        kWaitMs));
}
