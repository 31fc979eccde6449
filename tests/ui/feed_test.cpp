// The agency's XML feed against the simulated agency site: the real windows, the real sound
// player on SDL's disk driver, the watcher's thread, and a restart from the saved settings file.
#include "AgencySim.h"
#include "SimCatalogue.h"
#include "TestSupport.h"
#include "alarm/Alarm.h"
#include "alarm/AnnouncedMemory.h"
#include "alarm/NoticeCentre.h"
#include "alarm/SoundPlayer.h"
#include "app/AlarmLinks.h"
#include "app/FeedLink.h"
#include "camera/OrvaneAccessFetcher.h"
#include "common/AppGlobals.h"
#include "dates/AgencyTime.h"
#include "feed/FeedMemory.h"
#include "feed/FeedMonitor.h"
#include "gui/bulletin/FunkaSokuhoForm.h"
#include "gui/strip/OrvaneFrame.h"
#include "gui/strip/OrvaneraForm.h"
#include "gui/strip/SelectVolForm.h"
#include "settings/HttpSettings.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "sound/AudioEx.h"

#include <QDir>
#include <QDirIterator>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimeZone>
#include <QTreeWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The real player, counting what it is asked to play.
class CountingPlayer : public TSoundPlayer {
public:
    void PlayFile(const QString& filename) override {
        // Counted before the audio call, so Plays tells what was asked for, whether or not any
        // sound came out.
        ++Plays;
        Audio.Play(filename);
    }
    TAudioEx Audio;
    int Plays = 0;
};

// The simulator's instant, read on the agency's clock.
QDateTime SimInstant(std::time_t time) {
    // A fixed offset from UTC rather than the machine's own zone, so the tests give the same times
    // wherever they run.
    return QDateTime::fromSecsSinceEpoch(time, QTimeZone(AgencyUtcOffsetSeconds));
}

// Counts the samples whose absolute value is above 3000, reading the bytes as signed 16-bit
// values. An odd last byte is dropped: 5 bytes give 2 samples. Silence therefore gives 0 however
// long the file is.
qsizetype LoudSamples(const QByteArray& raw) {
    const auto* samples = reinterpret_cast<const qint16*>(raw.constData());
    qsizetype loud = 0;
    for (qsizetype i = 0; i < raw.size() / 2; ++i)
        loud += std::abs(static_cast<int>(samples[i])) > 3000 ? 1 : 0;
    return loud;
}

// Stands in for the large window. It says it is never visible and counts the calls that would show
// it or give it a picture, so a test can prove that it was left alone.
struct FakeLarge : TLargeView {
    void SetImage(const TImageListRec*, const QString&, int) override { ++Images; }
    bool IsVisible() const override { return false; }
    void Show() override { ++Shows; }
    void Hide() override {}
    int Images = 0;
    int Shows = 0;
};

class FeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The SDL variables must be set before anything opens the audio device. The disk driver
        // then writes the samples to a file that the tests can read.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIODELAY", "0");
        qputenv("SDL_DISKAUDIOFILE", App.file(QStringLiteral("disk.raw")).toLocal8Bit());
        ASSERT_GT(Sim.Start(), 0);
        // Both the simulator and the monitor take their time from Now. It is atomic because a test
        // changes it while these callbacks may read it.
        Sim.SetClock([this] { return Now.load(); });
        SetAgencyBase(QString::fromStdString(Sim.BaseUrl()));
        SetHttpTimeouts(5000, 5000);
    }
    void TearDown() override {
        // The windows and the watcher go first, while the simulator's address and the short
        // timeouts still hold. After a test that has already stopped, this does nothing.
        Stop();
        SetAgencyBase(QString());
        SetHttpTimeouts(20000, 20000);
        // Stop returns early when there is no window, so the flag is cleared here as well. It is
        // global and would otherwise carry over to the next test.
        AppClosing = false;
        Settings().RecentVolsList.clear();
        qunsetenv("SDL_AUDIODRIVER");
        qunsetenv("SDL_DISKAUDIODELAY");
        qunsetenv("SDL_DISKAUDIOFILE");
    }

    // The program's windows and the feed, from the settings file as it stands. The fetcher
    // downloads nothing unless real fetchers are asked for.
    void Start(bool realFetchers = false) {
        // The form comes first because its Ini() is handed to the dialog, both memories and the
        // bulletin window. For the same reason Stop destroys it last.
        Form = std::make_unique<TOrvaneraForm>();
        TSettings& s = Settings();
        // Set once the form exists, so that nothing its construction does to the settings can
        // overrule these values.
        s.SoundEnabled = true;
        s.SoundFile = QFileInfo(qEnvironmentVariable("TESMORA_BINARY"))
                          .dir()
                          .filePath(QStringLiteral("Beep.wma"));
        // Leaves the bulletin page to the tests that ask for it with Button1Click, so they decide
        // whether the page or the feed comes first.
        s.SokuhoEnabled = false;
        s.FeedInterval = 1;
        s.ImageFolder = App.file(QStringLiteral("Images"));
        VolsList = std::make_unique<TGetVolsList>();
        Dialog = std::make_unique<TSelectVolForm>(Form->Ini(), *VolsList,
                                                  TSelectVolHooks{{}, [](QWidget*) {
                                                                  }});
        if (realFetchers) {
            const TFetchTiming timing{[] { return std::chrono::milliseconds(1000000); },
                                      std::chrono::minutes(2), std::chrono::milliseconds(5)};
            Form->SetTileParts(Dialog.get(), &Large, OrvaneAccessFetcherFactory(timing));
        } else {
            // An idle fetcher for each tile keeps camera downloads out of the tests that only look
            // at reports, sounds and tiles.
            Form->SetTileParts(Dialog.get(), &Large, [](const QString&, int, int, quint64) {
                return std::make_unique<TIdleFetcher>();
            });
        }
        Form->show();
        Memory = std::make_unique<TFeedMemory>(Form->Ini());
        Announced = std::make_unique<TAnnouncedMemory>(Form->Ini());
        Notices = std::make_unique<TNoticeCentre>(Player);
        Alarm = std::make_unique<TAlarm>(Announced->Announced(), *Notices);
        JoinStripAlarm(*Alarm, *Notices, *Form);
        Watcher = std::make_unique<TSokuhoWatcher>(TSokuhoTiming{600000, 1000});
        Sokuho = std::make_unique<TFunkaSokuhoForm>(Form->Ini(), *Watcher);
        JoinBulletinAlarm(*Watcher, *Alarm, *Notices, *Sokuho);
        Link = std::make_unique<TFeedLink>(*Form, Dialog.get(), *Sokuho, *Alarm, *Notices);
        // Off while the monitor is built, so that no poll can run before the test clock and the
        // spy are in place. SetPara below then starts it. A test that wants the feed off must
        // therefore switch it off after Start, not only before.
        Settings().FeedEnabled = false;
        Monitor = std::make_unique<TFeedMonitor>(*Memory, *Link, TFeedTiming{10, 50});
        Monitor->Now = [this] {
            return SimInstant(Now);
        };
        Settings().FeedEnabled = true;
        // Has to be connected before SetPara, or the first poll could finish uncounted and
        // WaitPolls would wait for one too many.
        Polls = std::make_unique<QSignalSpy>(Monitor.get(), &TFeedMonitor::PollFinished);
        Monitor->SetPara();
    }
    // As the program ends: the main window, last, saves the settings file.
    void Stop() {
        // Makes a second call harmless: a test may stop by itself and TearDown stops again.
        if (!Form)
            return;
        // Taken down in the reverse of the order in Start, because each object holds references to
        // earlier ones: the monitor to Memory and Link, the link to Sokuho, Alarm and Notices, the
        // alarm to Announced.
        Polls.reset();
        Monitor.reset();
        Link.reset();
        Sokuho.reset();
        Watcher.reset();
        Alarm.reset();
        Notices.reset();
        Announced.reset();
        Memory.reset();
        // The form must let go of the dialog and the large view before the dialog is destroyed
        // below.
        Form->SetTileParts(nullptr, nullptr, {});
        Form->close();
        // Before the form, since the dialog was built on the form's Ini(). VolsList stays until
        // the next Start replaces it, when no dialog refers to it any more.
        Dialog.reset();
        Form.reset();
        AppClosing = false;
    }
    // Waits for count more polls of the watcher.
    void WaitPolls(int count = 1) {
        // Counts from the polls already seen: with 2 finished, a count of 3 waits for the fifth. A
        // poll already under way counts too, so the first one to finish may have read the feed
        // before the test's last change. A time-out ends only this helper; the test goes on.
        const qsizetype target = Polls->size() + count;
        ASSERT_TRUE(QTest::qWaitFor([&] { return Polls->size() >= target; }, kWaitMs));
    }

    // Copies of the requests with exactly this path, in the order the simulator recorded them. The
    // simulator outlives Stop, so the requests of both runs are counted together after a restart.
    std::vector<SimRequest> Requests(const std::string& path) const {
        std::vector<SimRequest> found;
        for (const SimRequest& r : Sim.Requests())
            if (r.Path == path)
                found.push_back(r);
        return found;
    }
    // The path of the first request whose name holds the type between underscores, such as
    // _VFVO56_. With several reports of one type only the first one asked for is found. If there
    // was none the result is empty.
    std::string ReportPath(const std::string& type) const {
        for (const SimRequest& r : Sim.Requests())
            if (r.Path.find("_" + type + "_") != std::string::npos)
                return r.Path;
        return {};
    }
    // The feed's lines in the bulletin window: volcano, kind.
    QStringList FeedLines() const {
        // Rows that came from the bulletin page lack the ［XML］ ending and are skipped, so the
        // result holds the feed's rows alone, from the top of the list down.
        QStringList lines;
        for (int i = 0; i < Sokuho->ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = Sokuho->ListView1->topLevelItem(i);
            if (item->text(0).endsWith(QStringLiteral("［XML］")))
                lines << item->text(0) + QLatin1Char(' ') + item->text(1);
        }
        return lines;
    }
    QString ErrorLog() const {
        return QString::fromUtf8(ReadWholeFile(App.file(QStringLiteral("TesmoraError.log"))));
    }
    TOrvaneFrame* Tile(int i) const { return dynamic_cast<TOrvaneFrame*>(Form->Frame(i)); }
    static QString Camera(const char* volcano) {
        // The first camera listed for the volcano, or an empty string if the simulator has none.
        for (const SimCamera& c : SimCameras())
            if (c.Volcano == volcano)
                return QString::fromStdString(c.Name);
        return {};
    }

    TempAppPath App;
    AgencySim Sim;
    // 12:05:17 in Japan. Time stands still until a test moves it, and it is not reset by a
    // restart. A bulletin issued at this instant carries an eruption time of 12:04, as the first
    // test checks.
    std::atomic<std::time_t> Now{JapanTime(2024, 5, 1, 12, 5) + 17};
    FakeLarge Large;
    // Belongs to the fixture and not to Start, so Plays runs on across a restart. A second run
    // that stays silent leaves the total unchanged.
    CountingPlayer Player;
    std::unique_ptr<TOrvaneraForm> Form;
    std::unique_ptr<TGetVolsList> VolsList;
    std::unique_ptr<TSelectVolForm> Dialog;
    std::unique_ptr<TFeedMemory> Memory;
    std::unique_ptr<TAnnouncedMemory> Announced;
    std::unique_ptr<TNoticeCentre> Notices;
    std::unique_ptr<TAlarm> Alarm;
    std::unique_ptr<TSokuhoWatcher> Watcher;
    std::unique_ptr<TFunkaSokuhoForm> Sokuho;
    std::unique_ptr<TFeedLink> Link;
    std::unique_ptr<TFeedMonitor> Monitor;
    std::unique_ptr<QSignalSpy> Polls;
};

// An eruption bulletin. The defaults make a real, first issue; 訓練 or 試験 as status makes a drill or
// a test, 取消 as infoType a withdrawal.
SimReportOrder Bulletin(const char* volcano, const char* status = "通常",
                        const char* infoType = "発表") {
    SimReportOrder order;
    order.Type = "VFVO56";
    order.Volcano = volcano;
    order.Status = status;
    order.InfoType = infoType;
    return order;
}

// A warning that sets a volcano's level. Level 0 stands for a volcano without a numbered level,
// which the dialog shows as 活火山であることに留意.
SimReportOrder Level(const char* volcano, int level) {
    SimReportOrder order;
    order.Type = "VFVO50";
    order.Volcano = volcano;
    order.Level = level;
    return order;
}
} // namespace

TEST_F(FeedTest, ANewBulletinIsAnnouncedWithSoundOnceAndNotAgainAfterARestart) {
    // Not the first start: the feed was read before.
    Start();
    WaitPolls();
    const std::string id = Sim.IssueReport(Bulletin("浅間山"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Player.Plays == 1; }, kWaitMs));
    // Plays only proves that the player was called; the samples prove that sound came out. They
    // are waited for because the file is written while the sound plays.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return LoudSamples(ReadWholeFile(App.file(QStringLiteral("disk.raw")))) > 0; },
        kWaitMs))
        << "the sound played";
    EXPECT_EQ(FeedLines(), QStringList{QStringLiteral("浅間山［XML］ 噴火速報")});
    EXPECT_TRUE(Sokuho->isVisible());
    // Its detail: the volcano, the eruption time and the headline.
    Sokuho->ListView1->topLevelItem(0)->setSelected(true);
    Sokuho->ListView1DblClick();
    EXPECT_TRUE(Sokuho->BodyBox->toPlainText().contains(QStringLiteral("＜浅間山で噴火が発生＞")));
    EXPECT_TRUE(Sokuho->BodyBox->toPlainText().contains(
        QStringLiteral("浅間山　噴火時刻 2024/05/01 12:04")));
    // Two polls, since the first may have begun before the checks above. At least one full poll
    // then sees the same entry again.
    WaitPolls(2);
    EXPECT_EQ(Player.Plays, 1);
    EXPECT_EQ(FeedLines().size(), 1);

    Stop();
    // Read only after Stop, because the settings file is saved when the main window closes.
    const IniFile saved(App.file(QStringLiteral("Tesmora.ini")));
    EXPECT_TRUE(saved.ReadString(QStringLiteral("Feed"), QStringLiteral("Handled"), {})
                    .contains(QString::fromStdString(id)));
    Start();
    WaitPolls(2);
    // The feed still lists the report, so only the saved id keeps the second run from announcing
    // it. Lines of the earlier run are not brought back either.
    EXPECT_EQ(Player.Plays, 1);
    EXPECT_TRUE(FeedLines().isEmpty());
    EXPECT_EQ(Requests(ReportPath("VFVO56")).size(), 1u) << "downloaded once";
    EXPECT_TRUE(ErrorLog().isEmpty()) << ErrorLog().toStdString();
}

TEST_F(FeedTest, DrillsAndTestsAreListedAsSuchAndNeverSound) {
    Start();
    WaitPolls();
    Sim.IssueReport(Bulletin("浅間山", "訓練"));
    Sim.IssueReport(Bulletin("桜島", "試験"));
    // The control among the drills: its level must be stored while the drill's level for 阿蘇山 must
    // not.
    Sim.IssueReport(Level("霧島山", 4)); // a drill's level would be wrong; this one is real
    SimReportOrder drillLevel = Level("阿蘇山", 5);
    drillLevel.Status = "訓練";
    Sim.IssueReport(drillLevel);
    // All four lines must be there before the checks below, or the silence would prove only that
    // the reports had not been read yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FeedLines().size() == 4; }, kWaitMs));
    EXPECT_TRUE(FeedLines().contains(QStringLiteral("浅間山［XML］ 【訓練】噴火速報")));
    EXPECT_TRUE(FeedLines().contains(QStringLiteral("桜島［XML］ 【試験】噴火速報")));
    EXPECT_EQ(Player.Plays, 0);
    EXPECT_FALSE(Sokuho->isVisible());
    EXPECT_EQ(Form->FrameCount(), 0) << "a drill opens no camera";
    EXPECT_EQ(Memory->Levels().count(QStringLiteral("阿蘇山")), 0u);
    EXPECT_EQ(Memory->Levels().at(QStringLiteral("霧島山")).Level, 4);
}

TEST_F(FeedTest, AWithdrawalIsListedAndMarksTheBulletinItWithdraws) {
    Start();
    WaitPolls();
    Sim.IssueReport(Bulletin("浅間山"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Player.Plays == 1; }, kWaitMs));
    // Two minutes on, so the withdrawal is clearly the later of the two reports.
    Now = Now + 120;
    Sim.IssueReport(Bulletin("浅間山", "通常", "取消"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FeedLines().size() == 2; }, kWaitMs));
    // The newest line is on top. The withdrawn bulletin keeps its row, which gains 【取消済】 and is
    // struck out.
    EXPECT_EQ(FeedLines(), QStringList({QStringLiteral("浅間山［XML］ 噴火速報（取消）"),
                                        QStringLiteral("浅間山［XML］ 噴火速報【取消済】")}));
    EXPECT_TRUE(Sokuho->ListView1->topLevelItem(1)->font(0).strikeOut());
    EXPECT_EQ(Player.Plays, 1);
}

TEST_F(FeedTest, TheSecondPollAsksWhetherTheFeedChangedAndA304ChangesNothing) {
    // Issued before the start, so the first poll already reads a feed with one entry and the feed
    // then stays as it is.
    Sim.IssueReport(Level("桜島", 3));
    Start();
    WaitPolls(3);
    const std::vector<SimRequest> feed = Requests("/developer/xml/feed/eqvol.xml");
    ASSERT_GE(feed.size(), 3u);
    // The first request has no earlier answer to refer to, so it must be unconditional.
    EXPECT_FALSE(feed[0].HasHeader("if-none-match"));
    EXPECT_FALSE(feed[0].HasHeader("if-modified-since"));
    EXPECT_EQ(feed[1].Header("if-none-match"), "\"feed-1\"");
    EXPECT_FALSE(feed[1].Header("if-modified-since").empty());
    // The third request follows a 304, which must not make the watcher forget the tag it holds.
    EXPECT_EQ(feed[2].Header("if-none-match"), "\"feed-1\"");
    EXPECT_EQ(Requests(ReportPath("VFVO50")).size(), 1u);
    EXPECT_EQ(FeedLines().size(), 1);
    // A user agent as every other request sends.
    EXPECT_EQ(feed[0].Header("user-agent"), Settings().UserAgent.get().toStdString());
    EXPECT_TRUE(ErrorLog().isEmpty()) << ErrorLog().toStdString();
}

TEST_F(FeedTest, AReportWhoseDownloadFailsIsAnnouncedAtTheNextPollThoughTheFeedIsUnchanged) {
    Start();
    WaitPolls();
    // In place before the report is issued, so the first download is sure to meet it. It is used
    // up by one request and the second download succeeds.
    Sim.InjectFault("reports", SimFaultKind::ServerError, 1);
    const std::string id = Sim.IssueReport(Bulletin("浅間山"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Player.Plays == 1; }, kWaitMs));
    // One failed download and one that worked. A third would mean that the report was fetched
    // again after it had been announced.
    EXPECT_EQ(Requests(ReportPath("VFVO56")).size(), 2u);
    const std::vector<SimRequest> feed = Requests("/developer/xml/feed/eqvol.xml");
    EXPECT_EQ(feed.back().Header("if-none-match"), "\"feed-1\"")
        << "the feed answered 304 while the report was tried again";
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-TFeedWatcher.GetReport:")), 1)
        << ErrorLog().toStdString();
    EXPECT_TRUE(Memory->IsHandled(QString::fromStdString(id)));
}

TEST_F(FeedTest, PageAndFeedReportingTheSameEruptionSoundOnce) {
    Start();
    WaitPolls();
    // The page first: its bulletin is announced, the feed's adds only its line.
    Sim.IssueBulletin("浅間山");
    // Created before the click, so the signal of this page poll cannot be missed.
    QSignalSpy pagePolled(Sokuho.get(), &TFunkaSokuhoForm::PollFinished);
    Sokuho->Button1Click();
    ASSERT_TRUE(pagePolled.wait(kWaitMs));
    EXPECT_EQ(Player.Plays, 1);
    // Three minutes apart, yet still the same eruption: the second source must add its line
    // without a sound.
    Now = Now + 180;
    Sim.IssueReport(Bulletin("浅間山"));
    // Waits for the line, not for a sound, because none is expected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FeedLines().size() == 1; }, kWaitMs));
    EXPECT_EQ(Player.Plays, 1);

    // The feed first, the page three minutes later.
    Now = Now + 3600;
    Sim.IssueReport(Bulletin("桜島"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Player.Plays == 2; }, kWaitMs));
    Now = Now + 180;
    Sim.IssueBulletin("桜島");
    Sokuho->Button1Click();
    ASSERT_TRUE(pagePolled.wait(kWaitMs));
    // For each volcano one row from the page and one line from the feed, 2 + 2 = 4.
    EXPECT_EQ(Sokuho->ListView1->topLevelItemCount(), 4) << "two rows, two lines";
    EXPECT_EQ(Player.Plays, 2);
    // A later eruption of the same volcano sounds again.
    Now = Now + 3600;
    Sim.IssueReport(Bulletin("桜島"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Player.Plays == 3; }, kWaitMs));
}

TEST_F(FeedTest, ALevelShowsOnTheMatchingTilesBadgeAndInTheDialogAndSurvivesARestart) {
    Start();
    Form->AddOrvane2(Camera("桜島"));
    Form->AddOrvane2(Camera("浅間山"));
    // Looks the row up anew at each call and gives null when the camera is not listed, so the wait
    // below tests the pointer before it reads the text.
    const auto item = [&](const char* volcano) {
        return Dialog->ListView1->findItems(Camera(volcano), Qt::MatchStartsWith).value(0);
    };
    Sim.IssueReport(Level("桜島", 3));
    Sim.IssueReport(Level("伊豆大島", 0));
    // A poll may come between the two reports: both are waited for.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Tile(0)->LevelBadge().size() > 0 && item("伊豆大島") &&
                   !item("伊豆大島")->text(1).isEmpty();
        },
        kWaitMs));
    EXPECT_EQ(Tile(0)->LevelBadge(), QStringLiteral("レベル３（入山規制）"));
    EXPECT_TRUE(Tile(1)->LevelBadge().isEmpty()) << "another volcano's tile";
    // Drawn in the level's colour: orange.
    const QRect badge = Tile(0)->LevelBadgeRect();
    ASSERT_FALSE(badge.isEmpty());
    EXPECT_EQ(Tile(0)->Bitmap().pixelColor(badge.topLeft() + QPoint(1, 1)),
              QColor(0xFF, 0x8C, 0x00));

    ASSERT_TRUE(item("桜島"));
    EXPECT_EQ(item("桜島")->text(1), QStringLiteral("レベル３（入山規制）"));
    EXPECT_EQ(item("伊豆大島")->text(1), QStringLiteral("活火山であることに留意"));
    EXPECT_TRUE(item("浅間山")->text(1).isEmpty());

    // The level rises; an older warning that arrives late changes nothing.
    Now = Now + 600;
    Sim.IssueReport(Level("桜島", 5));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Tile(0)->LevelBadge() == QStringLiteral("レベル５（避難）"); }, kWaitMs));

    Stop();
    Start();
    // The tiles themselves are not restored. The new tile must get its badge from the saved
    // levels, and it is checked at once, without waiting for a poll.
    ASSERT_EQ(Form->FrameCount(), 0);
    Form->AddOrvane2(Camera("桜島"));
    EXPECT_EQ(Tile(0)->LevelBadge(), QStringLiteral("レベル５（避難）")) << "kept in Tesmora.ini";
    EXPECT_EQ(item("桜島")->text(1), QStringLiteral("レベル５（避難）"));
}

TEST_F(FeedTest, ABulletinOpensItsVolcanosCameraAndKeepsThePicturesAroundTheEruption) {
    // A whole minute, so that the pictures taken every 60 seconds fall on whole minutes too. It
    // must be set before Start, which begins the downloads.
    Now = JapanTime(2024, 5, 1, 12, 5);
    Sim.SetInterval(60);
    Sim.SetPicturesPerPage(40); // 11:26 to 12:05; the window is 11:34 to 13:04
    // The kept pictures are links to the saved ones, so saving must be on.
    Settings().ImageAutoSave = true;
    Start(true);
    // Sakurajima's pictures are saved before its bulletin.
    Form->AddOrvane2(Camera("桜島"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tile(0)->Pictures().Count() == 30; }, kWaitMs));

    Sim.IssueReport(Bulletin("桜島"));
    Sim.IssueReport(Bulletin("浅間山"));
    const QString folders = App.file(QStringLiteral("Images/噴火/"));
    const auto kept = [&](const QString& folder) {
        return QDir(folders + folder).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    };
    // The window opens at 11:34, half an hour before the eruption at 12:04, and the newest picture
    // is of 12:05. That gives 26 pictures up to 11:59 and 6 from 12:00, 32 in all.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return kept(QStringLiteral("20240501_1204 浅間山")).size() == 32; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return kept(QStringLiteral("20240501_1204 桜島")).size() == 32; }, kWaitMs));
    const QStringList asama = kept(QStringLiteral("20240501_1204 浅間山"));
    EXPECT_EQ(asama.first().left(12), QStringLiteral("202405011134"));
    EXPECT_EQ(asama.last().left(12), QStringLiteral("202405011205"));

    // Sakurajima was shown: no second tile. Asama opened in the free place; the large window
    // was left alone.
    ASSERT_EQ(Form->FrameCount(), 2);
    EXPECT_EQ(Form->Frame(1)->VolName(), Camera("浅間山"));
    EXPECT_EQ(Large.Shows, 0);
    EXPECT_EQ(Large.Images, 0);
    // Hard links to the saved pictures: a deletion there leaves the kept one.
    const QString first = kept(QStringLiteral("20240501_1204 桜島")).first();
    struct stat keptFile {};
    ASSERT_EQ(
        ::stat(
            QFile::encodeName(folders + QStringLiteral("20240501_1204 桜島/") + first).constData(),
            &keptFile),
        0);
    // Two names for one file, the saved picture and the kept one. A copy would have a link count
    // of 1.
    EXPECT_EQ(keptFile.st_nlink, 2u);
    EXPECT_TRUE(ErrorLog().isEmpty()) << ErrorLog().toStdString();
}

TEST_F(FeedTest, AFeedWithAnEntityBombOrTooLargeIsRefusedAndTheNextPollWorks) {
    Start();
    WaitPolls();
    // Each entity repeats the one before it about ten times, so a few hundred bytes would grow to
    // thousands of copies of the first. The reader must refuse the document instead of expanding
    // it.
    Sim.SetRawFeed(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE feed [\n<!ENTITY a "
        "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c "
        "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n]>\n"
        "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>&d;&d;&d;&d;</title></feed>");
    WaitPolls(3);
    // Three polls met the same document, but it is logged once.
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-TFeedWatcher.ReadFeed:")), 1)
        << ErrorLog().toStdString();
    EXPECT_TRUE(FeedLines().isEmpty());

    // 40 MB where the feed should be: refused at 4 MB.
    Sim.SetRawFeed({});
    Sim.InjectFault("feed", SimFaultKind::HugeBody, 1);
    // One poll uses up the fault; the other shows that a normal answer adds no further error.
    WaitPolls(2);
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-TFeedWatcher.GetFeed:")), 1);
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("larger than 4 MB")))
        << ErrorLog().toStdString();

    Sim.IssueReport(Bulletin("浅間山"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Player.Plays == 1; }, kWaitMs));
}

TEST_F(FeedTest, OddEntriesAreLoggedOnceAndNeverAnnounced) {
    Start();
    WaitPolls();
    // Four kinds of odd entry: a link that is no web address, a link to another host, a report
    // whose XML breaks off, and a title the feed reader does not follow.
    Sim.AddFeedEntry("噴火速報", "file:///etc/passwd", {});
    Sim.AddFeedEntry("噴火速報", "http://192.0.2.1/developer/xml/data/x_VFVO56_.xml", {});
    Sim.AddFeedEntry("噴火速報", {}, "<Report>cut off");
    Sim.AddFeedEntry("震度速報", {}, "not read at all");
    WaitPolls(3);
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-TFeedWatcher.ReportLink:")), 2)
        << ErrorLog().toStdString();
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-TFeedWatcher.ReadReport:")), 1);
    EXPECT_TRUE(FeedLines().isEmpty());
    EXPECT_EQ(Player.Plays, 0);
    // The three bad reports count as handled, so they are neither tried nor logged again. The
    // entry with the other title is passed over without being recorded.
    EXPECT_EQ(Memory->Handled().size(), 3);
}

TEST_F(FeedTest, OnTheVeryFirstStartEntriesOlderThanAnHourAreOnlyListed) {
    Sim.IssueReport(Bulletin("浅間山"));
    Sim.IssueReport(Level("桜島", 3));
    // Two hours on, the first two reports are past the one-hour limit, and the one issued next is
    // new.
    Now = Now + 2 * 3600;
    Sim.IssueReport(Bulletin("霧島山"));
    Start();
    // No poll has been waited for yet, so the memory still counts this as the first start.
    ASSERT_TRUE(Memory->FirstStart());
    ASSERT_TRUE(QTest::qWaitFor([&] { return FeedLines().size() == 3; }, kWaitMs));
    WaitPolls();
    EXPECT_EQ(Player.Plays, 1) << "only the new one";
    EXPECT_EQ(Memory->Levels().at(QStringLiteral("桜島")).Level, 3) << "an old level still counts";
    // The old bulletin for 浅間山 opens no camera; only the new one for 霧島山 does.
    ASSERT_EQ(Form->FrameCount(), 1);
    EXPECT_EQ(Form->Frame(0)->VolName(), Camera("霧島山"));
    EXPECT_FALSE(Memory->FirstStart());
}

TEST_F(FeedTest, SwitchedOffTheFeedIsNotRead) {
    Settings().FeedEnabled = false;
    Start();
    // Set again because Start ends by switching the feed on. SetPara must then stop the watcher
    // that is already running.
    Settings().FeedEnabled = false;
    Monitor->SetPara();
    EXPECT_FALSE(Monitor->Running()) << "no watcher, so nothing can be read";
    Settings().FeedEnabled = true;
    Monitor->SetPara();
    WaitPolls();
    EXPECT_FALSE(Requests("/developer/xml/feed/eqvol.xml").empty());
}

TEST_F(FeedTest, AWithdrawalLoadedWhileItsBulletinFailsSilencesTheBulletinAlsoAcrossARestart) {
    Start();
    WaitPolls();
    const std::string issue = Sim.ReportFile(Sim.IssueReport(Bulletin("浅間山")));
    // Without a count the fault lasts until ClearFaults, and it hits this one report only. The
    // withdrawal can still be downloaded.
    Sim.InjectFault("report:" + issue, SimFaultKind::Unavailable);
    Now = Now + 60;
    Sim.IssueReport(Bulletin("浅間山", "通常", "取消"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FeedLines().size() == 1; }, kWaitMs));
    // No volcano stands before ［XML］, unlike in the test where the bulletin was read before its
    // withdrawal.
    EXPECT_EQ(FeedLines(), QStringList{QStringLiteral("［XML］ 噴火速報（取消）")});

    // The bulletin's download still fails when the program ends; it comes at the next start.
    WaitPolls(2);
    Stop();
    // Between the two runs, so the first run never gets the bulletin and the second one does.
    Sim.ClearFaults();
    Start();
    // The single line is the bulletin's. The withdrawal was handled in the first run and is not
    // listed again, so it must have been remembered through the settings file for the bulletin to
    // appear as 【取消済】.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FeedLines().size() == 1; }, kWaitMs));
    WaitPolls();
    EXPECT_EQ(FeedLines(), QStringList{QStringLiteral("浅間山［XML］ 噴火速報【取消済】")});
    EXPECT_EQ(Player.Plays, 0);
    EXPECT_FALSE(Sokuho->isVisible());
    EXPECT_EQ(Form->FrameCount(), 0) << "a withdrawn bulletin opens no camera";
    EXPECT_FALSE(QDir(App.file(QStringLiteral("Images/噴火"))).exists());
}

TEST_F(FeedTest, ABulletinAndItsWithdrawalInOnePollNeverSound) {
    Start();
    WaitPolls();
    // Both come while the feed cannot be read, as while the program was off.
    Sim.InjectFault("feed", SimFaultKind::Unavailable);
    Sim.IssueReport(Bulletin("浅間山"));
    Now = Now + 60;
    Sim.IssueReport(Bulletin("浅間山", "通常", "取消"));
    // A poll that fails to read the feed still reports that it finished, so this wait ends while
    // both reports are unread.
    WaitPolls();
    Sim.ClearFaults();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FeedLines().size() == 2; }, kWaitMs));
    EXPECT_EQ(FeedLines(), QStringList({QStringLiteral("浅間山［XML］ 噴火速報（取消）"),
                                        QStringLiteral("浅間山［XML］ 噴火速報【取消済】")}));
    EXPECT_EQ(Player.Plays, 0);
    EXPECT_EQ(Form->FrameCount(), 0);
}

// Whatever the feed's host answers, nothing is read from another host: not the feed, not a
// report.
TEST_F(FeedTest, ARedirectToAnotherHostIsRefusedForTheFeedAndForAReport) {
    // A second simulator on another loopback address, with a valid report of its own. If a
    // redirect were followed, that report would show as a line or a sound.
    AgencySim other;
    ASSERT_GT(other.Start(0, "127.0.0.2"), 0);
    const std::string elsewhere = other.ReportFile(other.IssueReport(Bulletin("桜島")));
    Start();
    WaitPolls();

    const std::string file = Sim.ReportFile(Sim.IssueReport(Bulletin("浅間山")));
    Sim.Redirect("report:" + file, other.BaseUrl() + "developer/xml/data/" + elsewhere);
    // The refused report is recorded as handled, so it is not asked for at each poll.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Memory->Handled().size() == 1; }, kWaitMs));
    Sim.Redirect("feed", other.FeedUrl());
    WaitPolls(3);
    EXPECT_EQ(Player.Plays, 0);
    EXPECT_TRUE(FeedLines().isEmpty());
    // The other host's own record is the strongest proof that no request reached it. The text
    // after the check is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(other.Requests().empty()) << "asked " << other.Requests().front().Path;
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-TFeedWatcher.ReportLink:")), 1)
        << ErrorLog().toStdString();
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-TFeedWatcher.GetFeed:")), 1)
        << ErrorLog().toStdString();
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("127.0.0.2"))) << ErrorLog().toStdString();
}

TEST_F(FeedTest, TheBulletinPageAndTheFeedNamingAVolcanoDifferentlySoundOnce) {
    Start();
    WaitPolls();
    Sim.IssueBulletin("霧島山");
    QSignalSpy pagePolled(Sokuho.get(), &TFunkaSokuhoForm::PollFinished);
    Sokuho->Button1Click();
    ASSERT_TRUE(pagePolled.wait(kWaitMs));
    EXPECT_EQ(Player.Plays, 1);
    Now = Now + 120;
    // The feed names the crater in brackets after the mountain, the page only the mountain. Both
    // must count as one volcano.
    Sim.IssueReport(Bulletin("霧島山（新燃岳）"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FeedLines().size() == 1; }, kWaitMs));
    WaitPolls();
    EXPECT_EQ(Player.Plays, 1);
}

TEST_F(FeedTest, TwoDeadReportLinksAreLoggedOnceEachAndTriedLessOftenOverTenPolls) {
    Start();
    WaitPolls();
    const std::string first = Sim.ReportFile(Sim.IssueReport(Bulletin("浅間山")));
    const std::string second = Sim.ReportFile(Sim.IssueReport(Level("桜島", 3)));
    Sim.InjectFault("report:" + first, SimFaultKind::NotFound);
    Sim.InjectFault("report:" + second, SimFaultKind::Unavailable);
    // Eleven, so that ten full polls remain if the first was already under way.
    WaitPolls(11);
    const QString log = ErrorLog();
    EXPECT_EQ(log.count(QString::fromStdString(first)), 1) << log.toStdString();
    EXPECT_EQ(log.count(QString::fromStdString(second)), 1) << log.toStdString();
    // Tried at the next poll, then after waits that double.
    for (const std::string& file : {first, second}) {
        // If the first try falls in poll 1, the next come in polls 2, 4 and 8: 4 tries in 11
        // polls. The limits of 2 and 6 leave room for timing, while a try at each poll would go
        // well over.
        const size_t tries = Requests("/developer/xml/data/" + file).size();
        EXPECT_GE(tries, 2u) << file;
        EXPECT_LE(tries, 6u) << file;
    }
    EXPECT_EQ(Player.Plays, 0);
}

// Far more entries than the handled ids kept: the newest time seen covers the rest.
TEST_F(FeedTest, AFeedOfAThousandEntriesRestartsSilently) {
    // A thousand entries, of which 250 are reports that get downloaded and listed.
    Sim.FillFeed(1000, 250);
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FeedLines().size() == 250; }, kWaitMs));
    WaitPolls();
    // How many of them sound does not matter here; the number is kept only to compare it after the
    // restart.
    const int plays = Player.Plays;
    const auto reportRequests = [&] {
        size_t count = 0;
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        for (const SimRequest& r : Sim.Requests())
            count += r.Path.rfind("/developer/xml/data/", 0) == 0 ? 1 : 0;
        return count;
    };
    const size_t downloads = reportRequests();
    EXPECT_EQ(downloads, 250u);

    Stop();
    Start();
    WaitPolls(3);
    EXPECT_EQ(Player.Plays, plays);
    EXPECT_EQ(reportRequests(), downloads) << "no report downloaded again";
    EXPECT_TRUE(FeedLines().isEmpty());
}
