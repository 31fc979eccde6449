// The main window's camera tiles for real: reopening the last run's cameras, adding one through
// the selection dialog, closing into the recent list, the fifth tile, and the pictures reaching
// the right tile.
#include "AgencySim.h"
#include "SimCatalogue.h"
#include "TestSupport.h"
#include "camera/OrvaneAccessFetcher.h"
#include "common/ActivityLog.h"
#include "common/AppGlobals.h"
#include "dates/AgencyTime.h"
#include "gui/strip/OrvaneFrame.h"
#include "gui/strip/OrvaneraForm.h"
#include "gui/strip/SelectVolForm.h"
#include "main_window_fakes.h"
#include "settings/Settings.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// Runs the main window with its real tiles against a simulated agency server. Camera names come
// from the ini file, the selection dialog or a direct call, and the window builds a tile for a
// known name with the fetcher factory it was given. Pictures wait in the shared FetchedImages
// queue until the window hands them to the tile with the matching TileId. By default the fetcher
// is idle and the test supplies the pictures; the later tests install real download threads,
// mostly on a clock that the test moves. Settings and the activity log are shared by the whole
// process, so tests clear what they leave there.
constexpr int kTileWaitMs = 5000;

class MainWindowTiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The server has to be running before its address is asked for and handed on as the
        // agency's.
        ASSERT_GT(sim.Start(), 0);
        SetAgencyBase(QString::fromStdString(sim.BaseUrl()));
        TheActivityLog().clear();
    }
    void TearDown() override {
        // The window holds a plain pointer to the dialog, so it is taken away before the dialog is
        // destroyed. The form is null here if a test has already destroyed it or Create stopped
        // early.
        if (form)
            form->SetTileParts(nullptr, nullptr, {});
        dialog.reset();
        form.reset();
    }

    void Create(const QByteArray& ini = {}, TSelectVolHooks hooks = {}) {
        if (!ini.isEmpty()) {
            // Written before the window is constructed, because the constructor reads the last
            // run's cameras from it.
            ASSERT_TRUE(WriteWholeFile(app.file(QStringLiteral("Tesmora.ini")), ini));
        }
        form = std::make_unique<TOrvaneraForm>();
        if (!hooks.NoClientBox)
            hooks.NoClientBox = [](QWidget*) {
            };
        volsList = std::make_unique<TGetVolsList>();
        dialog = std::make_unique<TSelectVolForm>(form->Ini(), *volsList, std::move(hooks));
        form->SetTileParts(dialog.get(), &large, [](const QString&, int, int, quint64) {
            return std::make_unique<TIdleFetcher>();
        });
        form->SetStartInterval(10);
    }

    TOrvaneFrame* Tile(int i) const { return dynamic_cast<TOrvaneFrame*>(form->Frame(i)); }
    // The camera's level in the dialog's catalogue: 2 while its tile is open, 1 after it was
    // closed into the recent list, 0 for one not opened.
    int Mark(int camera) const { return dialog->VolsList().GetItem(camera)->Level; }
    QString ErrorLog() const {
        return QString::fromUtf8(ReadWholeFile(app.file(QStringLiteral("TesmoraError.log"))));
    }
    void CloseTile(int index) {
        // PostClose only queues the closing. Delivering the form's posted events here means the
        // tile is gone when the helper returns, and the tiles after it have moved down by one
        // index.
        form->PostClose(index);
        QCoreApplication::sendPostedEvents(form.get());
    }

    struct FakeLarge : TLargeView {
        void SetImage(const TImageListRec*, const QString& text, int) override { Text = text; }
        bool IsVisible() const override { return Visible; }
        void Show() override { Visible = true; }
        void Hide() override { Visible = false; }
        QString Text;
        bool Visible = false;
    } large;
    TempAppPath app;
    AgencySim sim;
    // The download threads' clock, for the tests that run real ones, and how often it was read:
    // the threads may read it until the window is gone.
    std::atomic<long long> fetchClockMs{1000000};
    std::atomic<long long> fetchClockReads{0};
    std::unique_ptr<TOrvaneraForm> form;
    std::unique_ptr<TGetVolsList> volsList;
    std::unique_ptr<TSelectVolForm> dialog;
};
} // namespace

TEST_F(MainWindowTiles, LastRunsCamerasReopenInOrderAndUnknownNamesAreDropped) {
    Create((QStringLiteral("[Frame]\r\nLastVols=") + SimCameraName(3) +
            QStringLiteral(",どこにもない山,") + SimCameraName(1) + QStringLiteral(",\r\n"))
               .toUtf8());
    // Three entries: the unknown name is still among them until its turn comes, and the comma at
    // the end adds no empty fourth.
    EXPECT_EQ(form->IniFrameList().size(), 3);
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->IniFrameList().isEmpty(); }, kTileWaitMs));
    ASSERT_EQ(form->FrameCount(), 2);
    EXPECT_EQ(form->Frame(0)->VolName(), SimCameraName(3));
    EXPECT_EQ(form->Frame(1)->VolName(), SimCameraName(1));
    EXPECT_EQ(Tile(1)->VolNo(), SimCameras()[1].Number);
    // Two tiles at 168 px each and a margin of 8 make 344.
    EXPECT_EQ(form->size(), QSize(344, 149));
    EXPECT_EQ(Mark(3), 2);
    EXPECT_EQ(Mark(1), 2);
    const QString log = TheActivityLog().lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("どこにもない山:-1"))) << log.toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("New: %1:").arg(SimCameras()[1].Number) + SimCameraName(1)));

    form->close();
    EXPECT_EQ(form->IniFrameList(),
              QStringList({SimCameraName(3), SimCameraName(1), QString(), QString()}));
}

TEST_F(MainWindowTiles, ClosingDuringTheStaggeredReopenKeepsTheQueuedCameras) {
    Create((QStringLiteral("[Frame]\r\nLastVols=") + SimCameraName(3) +
            QStringLiteral(",どこにもない山,") + SimCameraName(1) + QStringLiteral(",") +
            SimCameraName(0) + QStringLiteral(",\r\n"))
               .toUtf8());
    // Replaces the short interval from Create before the show, so that the timer does not fire
    // during the test and the single turn is the one made by hand below.
    form->SetStartInterval(600000);
    form->show();
    form->StartTimerTimer(); // the first camera's turn; the others still wait
    ASSERT_EQ(form->FrameCount(), 1);
    form->close();
    EXPECT_EQ(form->IniFrameList(),
              QStringList({SimCameraName(3), SimCameraName(1), SimCameraName(0), QString()}))
        << "open tiles first, then the queued cameras the catalogue knows";
}

TEST_F(MainWindowTiles, EmptyCatalogueReopensNothing) {
    Create((QStringLiteral("[Frame]\r\nLastVols=") + SimCameraName(0) + QStringLiteral(",\r\n"))
               .toUtf8(),
           {[](TGetVolsList&) { return false; }, {}});
    form->show();
    // The names are used up even though none could be found, so the list does not stay queued.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->IniFrameList().isEmpty(); }, kTileWaitMs));
    EXPECT_EQ(form->FrameCount(), 0);
}

TEST_F(MainWindowTiles, PlusIconAddsTheChosenCameraAndCancelAddsNothing) {
    Create();
    form->show();
    // The dialog is modal: choose while it runs.
    QTimer::singleShot(0, dialog.get(), [&] {
        dialog->ListView1->setCurrentItem(dialog->ListView1->topLevelItem(2));
        dialog->Button1->click();
    });
    // This returns only when the dialog closes. The timer above therefore has to be set first: it
    // fires inside the dialog's own event loop and presses the button there.
    form->AddOrvane();
    ASSERT_EQ(form->FrameCount(), 1);
    EXPECT_EQ(form->Frame(0)->VolName(), SimCameraName(2));
    EXPECT_EQ(Mark(2), 2);

    QTimer::singleShot(0, dialog.get(), [&] {
        dialog->ListView1->setCurrentItem(dialog->ListView1->topLevelItem(4));
        dialog->Button2->click();
    });
    form->AddOrvane();
    EXPECT_EQ(form->FrameCount(), 1);
    EXPECT_EQ(Mark(4), 0);
}

TEST_F(MainWindowTiles, FifthTileFailsHarmlessly) {
    Create();
    form->show();
    for (int i = 0; i < 4; ++i)
        form->AddOrvane2(SimCameraName(i));
    ASSERT_EQ(form->FrameCount(), 4);
    form->AddOrvane2(SimCameraName(4));
    // The failed call must leave no trace in the window: still four tiles, 8 + 4 * 168 = 680 px
    // wide, and the fifth camera unmarked. It is reported in the error log, and the activity log
    // has the name but not the "New:" line of an opened tile.
    EXPECT_EQ(form->FrameCount(), 4);
    EXPECT_EQ(form->size(), QSize(680, 149));
    EXPECT_EQ(Mark(4), 0);
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("-TOrvaneraForm.AddOrvane2:")));
    const QString log = TheActivityLog().lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(SimCameraName(4) + QStringLiteral(":")));
    EXPECT_FALSE(log.contains(QStringLiteral("New: %1:").arg(SimCameras()[4].Number)));
}

TEST_F(MainWindowTiles, ClosedCamerasGoToTheRecentListAndShowGreen) {
    Create();
    form->show();
    form->AddOrvane2(SimCameraName(0));
    form->AddOrvane2(SimCameraName(1));
    CloseTile(0);
    ASSERT_EQ(form->FrameCount(), 1);
    EXPECT_EQ(form->Frame(0)->VolName(), SimCameraName(1));
    EXPECT_EQ(Settings().RecentVolsList, QStringList{SimCameraName(0)});
    EXPECT_EQ(Mark(0), 1);

    // Nine different closes keep the last eight; closing one again does not repeat it.
    CloseTile(0);
    // Cameras 0 and 1 are closed already, and these seven make nine. The oldest, camera 0, drops
    // out and leaves 1 to 8.
    for (int i = 2; i < 9; ++i) {
        form->AddOrvane2(SimCameraName(i));
        CloseTile(0);
    }
    ASSERT_EQ(Settings().RecentVolsList.size(), 8);
    EXPECT_EQ(Settings().RecentVolsList.first(), SimCameraName(1));
    EXPECT_EQ(Settings().RecentVolsList.last(), SimCameraName(8));
    // Camera 1 is the oldest entry now; closing it again moves it to the end instead of adding a
    // second entry.
    form->AddOrvane2(SimCameraName(1));
    CloseTile(0);
    EXPECT_EQ(Settings().RecentVolsList.size(), 8);
    EXPECT_EQ(Settings().RecentVolsList.count(SimCameraName(1)), 1);
    EXPECT_EQ(Settings().RecentVolsList.last(), SimCameraName(1));
    // The list belongs to the process-wide settings, and other tests expect it to start empty.
    Settings().RecentVolsList.clear();
}

TEST_F(MainWindowTiles, PicturesReachTheirOwnCamerasTileOnly) {
    Create();
    form->show();
    form->AddOrvane2(SimCameraName(0));
    form->AddOrvane2(SimCameraName(1));
    const quint64 firstId = form->Frame(0)->TileId();
    const quint64 secondId = form->Frame(1)->TileId();
    CloseTile(0);
    ASSERT_EQ(form->Frame(0)->TileId(), secondId);

    // A record of the closed tile, stamped with the index the second tile has now.
    auto stale = NewImageRec();
    // Going by the index would put this picture on the second tile, which moved from 1 to 0. Its
    // TileId belongs to no open tile, so it has to be dropped.
    stale->Index = 0;
    stale->TileId = firstId;
    TryEncodeDateTime(2024, 5, 1, 10, 0, 0, 0, stale->DataTime);
    PushImageRec(FetchedImages, std::move(stale));
    // One of the second tile, stamped with its old index.
    auto late = NewImageRec();
    // There is no tile at index 1 any more, so this one can arrive only by its TileId. Its time,
    // 10:05, tells it apart from the other record in the caption.
    late->Index = 1;
    late->TileId = secondId;
    TryEncodeDateTime(2024, 5, 1, 10, 5, 0, 0, late->DataTime);
    PushImageRec(FetchedImages, std::move(late));

    ASSERT_TRUE(QTest::qWaitFor([&] { return Tile(0)->Pictures().Count() == 1; }, kTileWaitMs));
    EXPECT_EQ(Tile(0)->Caption(), SimCameraName(1) + QStringLiteral(" 10:05:00 (1/1)"));
    // Gives a wrongly delivered record time to show up. The empty queue below then proves that the
    // stale one was taken out and dropped, not left waiting.
    QTest::qWait(300);
    EXPECT_EQ(Tile(0)->Pictures().Count(), 1);
    EXPECT_EQ(ImageRecCount(FetchedImages), 0);
}

TEST_F(MainWindowTiles, MouseOnATileShowsItsBarOpensTheLargeViewAndClosesIt) {
    Create();
    form->show();
    form->AddOrvane2(SimCameraName(0));
    auto rec = NewImageRec();
    TryEncodeDateTime(2024, 5, 1, 10, 7, 0, 0, rec->DataTime);
    form->Frame(0)->QueueImage(std::move(rec));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tile(0)->Pictures().Count() == 1; }, kTileWaitMs));

    // The tile sits at (8, 8); its menu bar covers its bottom 40 rows.
    const QPoint picture(8 + 80, 8 + 60);
    // A double click reaches the window as press, release and double click; the picture opens in
    // the large view on the last of these.
    SendMouse(*form, QEvent::MouseButtonPress, picture);
    SendMouse(*form, QEvent::MouseButtonRelease, picture);
    SendMouse(*form, QEvent::MouseButtonDblClick, picture);
    EXPECT_TRUE(large.Visible);
    EXPECT_EQ(large.Text, SimCameraName(0) + QStringLiteral("(10:07:00)"));

    HoverAt(*form, QPoint(8 + 140, 8 + 120));
    ASSERT_TRUE(Tile(0)->MenuMode());
    ClickAt(*form, QPoint(8 + 140, 8 + 120), QPoint(8 + 140, 8 + 120));
    // The click on the bar only posts the closing, so the tile is not destroyed inside its own
    // mouse handling.
    QCoreApplication::sendPostedEvents(form.get());
    EXPECT_EQ(form->FrameCount(), 0);
    EXPECT_FALSE(large.Visible) << "the tile that fed the large view hid it";
    EXPECT_EQ(Settings().RecentVolsList, QStringList{SimCameraName(0)});
    Settings().RecentVolsList.clear();
}

TEST_F(MainWindowTiles, ATileWhoseCameraCannotBeReachedSaysSoUntilACycleBringsAPicture) {
    Create();
    // The threads read their time from fetchClockMs, which stands still until the test adds to it.
    // The next cycle therefore starts when the test wants it, without two real minutes of waiting.
    const TFetchTiming timing{[this] { return std::chrono::milliseconds(fetchClockMs.load()); },
                              std::chrono::minutes(2), std::chrono::milliseconds(5)};
    form->SetTileParts(dialog.get(), &large, OrvaneAccessFetcherFactory(timing));
    sim.InjectFault("camera:" + std::to_string(SimCameras()[0].Number), SimFaultKind::ServerError);
    form->show();
    form->AddOrvane2(SimCameraName(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tile(0)->StateLines().size() == 2; }, kTileWaitMs));
    EXPECT_EQ(Tile(0)->StateLines(),
              QStringList({QStringLiteral("接続できません"), QStringLiteral("サーバーエラー")}));
    EXPECT_EQ(Tile(0)->Pictures().Count(), 0);

    sim.ClearFaults();
    // 1 ms more than the two minutes between cycles. The fault is cleared first, or this cycle
    // would fail as well.
    fetchClockMs += 120001;
    // The pictures come first, the cycle's report right after them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tile(0)->Pictures().Count() > 0; }, kTileWaitMs));
    EXPECT_TRUE(Tile(0)->StateLines().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Tile(0)->Badge().isEmpty(); }, kTileWaitMs))
        << Tile(0)->Badge().toStdString();
    CloseTile(0);
    Settings().RecentVolsList.clear();
}

// The machine keeps New York's time, thirteen or fourteen hours behind the agency's: every time a
// tile shows is the agency's all the same. The server then goes away, refusing connections.
TEST_F(MainWindowTiles, CaptionAndFailureBadgeKeepTheAgencysClockAndARefusalIsNamed) {
    const ScopedTimeZone newYork("America/New_York");
    Create();
    const TFetchTiming timing{[this] { return std::chrono::milliseconds(fetchClockMs.load()); },
                              std::chrono::minutes(2), std::chrono::milliseconds(5)};
    form->SetTileParts(dialog.get(), &large, OrvaneAccessFetcherFactory(timing));
    form->show();
    const QString before = FormatDateTime(QStringLiteral("hh:mm"), AgencyNow());
    form->AddOrvane2(SimCameraName(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tile(0)->Pictures().Count() > 0; }, kTileWaitMs));
    const TImageListRec* shown = Tile(0)->Pictures().At(Tile(0)->Pictures().Current());
    ASSERT_NE(shown, nullptr);
    // The times are in days, so the factor 24 * 60 gives minutes. A picture time read on New
    // York's clock would be off by at least 13 * 60 = 780.
    EXPECT_LT(std::abs(shown->DataTime - AgencyNow()) * 24 * 60, 15)
        << "the simulator names its pictures on the agency's clock";
    EXPECT_TRUE(
        Tile(0)->Caption().contains(FormatDateTime(QStringLiteral("hh:mm:ss"), shown->DataTime)))
        << Tile(0)->Caption().toStdString();

    // Stopped before the clock moves, so the next cycle meets a refused connection. This tile
    // already has pictures and shows the failure as a badge, with the time of its last good cycle.
    sim.Stop();
    fetchClockMs += 120001;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Tile(0)->Badge().isEmpty(); }, kTileWaitMs));
    // The good cycle ended between the two readings.
    const QString after = FormatDateTime(QStringLiteral("hh:mm"), AgencyNow());
    EXPECT_TRUE(Tile(0)->Badge() == QStringLiteral("⚠ ") + before ||
                Tile(0)->Badge() == QStringLiteral("⚠ ") + after)
        << Tile(0)->Badge().toStdString() << ", the agency's clock read " << before.toStdString();

    // A tile that has no picture yet says why it cannot connect.
    form->AddOrvane2(SimCameraName(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tile(1)->StateLines().size() == 2; }, kTileWaitMs));
    EXPECT_EQ(Tile(1)->StateLines(),
              QStringList({QStringLiteral("接続できません"), QStringLiteral("接続拒否")}));
    // The higher index goes first: closing tile 0 would move the other one to index 0.
    CloseTile(1);
    CloseTile(0);
    Settings().RecentVolsList.clear();
}

// アクセス間隔 at 60 s: the tiles' threads fetch every 60 s, and an interval applied later takes
// effect at the next cycle, for the open tiles and the ones opened after.
TEST_F(MainWindowTiles, TheDownloadThreadsFollowTheAccessInterval) {
    Create("[Http]\r\nInterval=60\r\n");
    const TFetchTiming timing{[this] {
                                  ++fetchClockReads;
                                  return std::chrono::milliseconds(fetchClockMs.load());
                              },
                              std::chrono::minutes(2), std::chrono::milliseconds(5)};
    form->SetTileParts(dialog.get(), &large, OrvaneAccessFetcherFactory(timing));
    // The ini file's 60 s take the place of the two minutes in the timing above.
    EXPECT_EQ(form->FetchPeriod(), std::chrono::seconds(60));
    // Until the threads have read the clock again, so that they have seen the last change.
    const auto letThreadsLook = [&] {
        const long long seen = fetchClockReads;
        // One more reading could come from a look begun before the clock was changed; 20 more
        // leave room for that, so a missing request really means that no cycle was due.
        ASSERT_TRUE(WaitFor([&] { return fetchClockReads > seen + 20; }));
    };
    const auto posts = [&](int camera) {
        // Each camera is asked for by its number in the request body, which keeps the two tiles'
        // requests apart.
        const std::string body = "OP=" + std::to_string(SimCameras()[camera].Number);
        const std::vector<SimRequest> requests = sim.Requests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const SimRequest& r) { return r.Body == body; });
    };
    form->show();
    form->AddOrvane2(SimCameraName(0));
    ASSERT_TRUE(WaitFor([&] { return posts(0) == 1; }));
    fetchClockMs += 59000; // the first cycle was due a second before the start
    letThreadsLook();
    EXPECT_EQ(posts(0), 1);
    // The clock started at 1000000, so the first cycle was due at 999000 and the next at 1059000.
    // The clock stands exactly there after the 59 s and nothing is fetched; a cycle needs it to be
    // past the due time, as at 1059001.
    fetchClockMs += 1;
    ASSERT_TRUE(WaitFor([&] { return posts(0) == 2; })) << "60 s after the first, not 120 s";

    form->SetAccessInterval(180);
    form->AddOrvane2(SimCameraName(1));
    ASSERT_TRUE(WaitFor([&] { return posts(1) == 1; }));
    // The clock goes from 1059001 to 1119001, where the old 60 s would have brought a third
    // request. The 120 s added after the check bring it to 1239001, 180 s after the open tile's
    // second cycle.
    fetchClockMs += 60000;
    letThreadsLook();
    EXPECT_EQ(posts(0), 2) << "the open tile's next cycle is 180 s after its last";
    fetchClockMs += 120000;
    ASSERT_TRUE(WaitFor([&] { return posts(0) == 3 && posts(1) == 2; }))
        << "the tile opened later fetches every 180 s too";
    CloseTile(1);
    CloseTile(0);
    Settings().RecentVolsList.clear();
    // Puts the shared setting back, so that later tests do not start with 180.
    Settings().AccessInterval = 120;
}

// A camera server that stops answering: closing its tile must not wait for the request.
TEST_F(MainWindowTiles, ClosingATileDuringAStalledRequestReturnsAtOnce) {
    Create();
    form->SetTileParts(dialog.get(), &large, OrvaneAccessFetcherFactory());
    sim.SetStallTime(std::chrono::seconds(60)); // far beyond the 20 s time-outs
    sim.InjectFault("camera:" + std::to_string(SimCameras()[0].Number), SimFaultKind::Stall);
    form->show();
    form->AddOrvane2(SimCameraName(0));
    const auto posts = [&] {
        const std::vector<SimRequest> requests = sim.Requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const SimRequest& r) { return r.Method == "POST"; });
    };
    // Makes sure that the request is under way and stalled before the tile is closed.
    ASSERT_TRUE(WaitFor([&] { return posts() == 1; }));

    QElapsedTimer closing;
    closing.start();
    CloseTile(0);
    EXPECT_LT(closing.elapsed(), 500) << "closing waited for the camera's request";
    EXPECT_EQ(form->FrameCount(), 0);

    // The thread still ends soon: the window waits for it when it goes.
    closing.restart();
    form->SetTileParts(nullptr, nullptr, {});
    dialog.reset();
    form.reset();
    // Well below the 20 s time-outs, so the stalled request has to be broken off and not merely
    // run out. The count below shows that it was not tried again.
    EXPECT_LT(closing.elapsed(), 10000);
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(ErrorLog().isEmpty()) << "a stop is no failure: " << ErrorLog().toStdString();
    Settings().RecentVolsList.clear();
}
