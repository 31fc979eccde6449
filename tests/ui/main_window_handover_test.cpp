// The main window's hand-over of downloaded pictures to the tiles, the large-view owner, and
// what closing and destroying the window leave behind.
#include "TestSupport.h"
#include "common/ActivityLog.h"
#include "common/AppGlobals.h"
#include "common/FetchedImages.h"
#include "dates/AgencyTime.h"
#include "main_window_fakes.h"
#include "settings/Settings.h"
#include "store/FreeSpaceGuard.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {
// Builds a record as a fetch would stamp it: index is the tile's place at that time, tileId its
// lasting identity. An id of 0 means that the record carries no identity.
PImageListRec Record(int index, quint64 tileId, const QString& name) {
    auto rec = std::make_unique<TImageListRec>();
    rec->Index = index;
    rec->TileId = tileId;
    rec->Filename = name;
    return rec;
}

QStringList Names(const TFakeTile& tile) {
    QStringList names;
    for (const auto& rec : tile.Queue)
        names << rec->Filename;
    return names;
}

// The window owns the tiles, and the tiles vector just points at them. calls is declared before
// form because each tile still logs a line into it while the window is being destroyed.
class MainWindowHandOver : public ::testing::Test {
protected:
    // shown: as after the first showing, when the hand-over runs.
    void Create(bool shown = true) {
        form = std::make_unique<TOrvaneraForm>();
        // A, B and C get the indexes 0, 1 and 2. A pointer in tiles must not be used after its
        // tile was closed.
        for (const char* name : {"A", "B", "C"})
            tiles.push_back(AddFakeTile(*form, QString::fromLatin1(name), &calls));
        // Calls the handler directly: the hand-over starts without a window on the screen.
        if (shown)
            form->FormShow();
    }
    // FetchedImages is a global that the window fills while it exists, so a push needs a created
    // window.
    void Push(PImageListRec rec) { PushImageRec(FetchedImages, std::move(rec)); }

    TempAppPath app;
    QStringList calls;
    std::unique_ptr<TOrvaneraForm> form;
    std::vector<TFakeTile*> tiles;
};

TEST_F(MainWindowHandOver, RecordsGoToTheirTileByIndex) {
    Create();
    ASSERT_NE(FetchedImages.load(), nullptr);
    Push(Record(2, tiles[2]->TileId(), QStringLiteral("c1")));
    Push(Record(0, tiles[0]->TileId(), QStringLiteral("a1")));
    Push(Record(2, tiles[2]->TileId(), QStringLiteral("c2")));
    Push(Record(1, 0, QStringLiteral("b-without-identity")));
    // Index 3 has no tile and there is no id to go by, so the record is dropped, yet it still has
    // to leave the queue: the count at the end is 0.
    Push(Record(3, 0, QStringLiteral("beyond-the-tiles")));
    EXPECT_TRUE(tiles[2]->Queue.empty()) << "handed over by a queued call, not in the push";
    // Runs the queued call that the pushes posted. Until then the tiles have received nothing.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Names(*tiles[0]), QStringList({QStringLiteral("a1")}));
    EXPECT_EQ(Names(*tiles[1]), QStringList({QStringLiteral("b-without-identity")}));
    EXPECT_EQ(Names(*tiles[2]), QStringList({QStringLiteral("c1"), QStringLiteral("c2")}));
    EXPECT_EQ(ImageRecCount(FetchedImages), 0) << "everything waiting is drained";
}

TEST_F(MainWindowHandOver, RecordsOfAMovedTileNeverShowInAnotherCamerasTile) {
    Create();
    // Taken while all three tiles are open; after CloseMe(0) the first pointer is no longer used.
    const quint64 idA = tiles[0]->TileId();
    const quint64 idC = tiles[2]->TileId();
    // Stamped before A was closed: C was at index 2, B at index 1.
    Push(Record(0, idA, QStringLiteral("a-late")));
    Push(Record(2, idC, QStringLiteral("c-old-index")));
    // B moves from index 1 to 0 and C from 2 to 1, while both records keep their old indexes.
    form->CloseMe(0);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(form->FrameCount(), 2);
    // The record's index 0 now fits B, but its id belongs to A. The id decides, so the record is
    // dropped.
    EXPECT_TRUE(tiles[1]->Queue.empty()) << "B, now at index 0, does not get A's picture";
    // Index 2 is beyond the two tiles left, and C is still found by its id.
    EXPECT_EQ(Names(*tiles[2]), QStringList({QStringLiteral("c-old-index")}));
}

TEST_F(MainWindowHandOver, CycleReportsGoToTheirTileAndWakeTheWindowLikeRecords) {
    Create();
    const auto report = [](int index, quint64 tileId, const char* reason) {
        TCycleReport r;
        r.Index = index;
        r.TileId = tileId;
        r.Reason = QString::fromUtf8(reason);
        return r;
    };
    // Index 0 points at A while the id is B's: the report must reach B.
    FetchedImages.load()->PushReport(report(0, tiles[1]->TileId(), "moved"));
    FetchedImages.load()->PushReport(report(2, tiles[2]->TileId(), "own"));
    // A fresh id belongs to no open tile. Although index 0 exists, the report must not fall back
    // to it.
    FetchedImages.load()->PushReport(report(0, NewTileId(), "closed tile"));
    EXPECT_TRUE(tiles[2]->Reports.empty()) << "handed over by a queued call, not in the push";
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(tiles[1]->Reports.size(), 1u);
    EXPECT_EQ(tiles[1]->Reports[0].Reason, QStringLiteral("moved"));
    ASSERT_EQ(tiles[2]->Reports.size(), 1u);
    EXPECT_EQ(tiles[2]->Reports[0].Reason, QStringLiteral("own"));
    EXPECT_TRUE(tiles[0]->Reports.empty()) << "a report of a tile that is gone goes nowhere";
    EXPECT_EQ(ImageRecCount(FetchedImages), 0) << "a report is not a record";
}

TEST_F(MainWindowHandOver, RunsFromTheFirstShowAndStopsAtClosing) {
    // Leaves out FormShow, so the record pushed next has to wait in the queue.
    Create(false);
    Push(Record(1, tiles[1]->TileId(), QStringLiteral("before-show")));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(tiles[1]->Queue.empty()) << "no hand-over before the first show";
    // No posted events are run before the check: showing the window hands over the waiting record
    // directly.
    form->show();
    EXPECT_EQ(Names(*tiles[1]), QStringList({QStringLiteral("before-show")}))
        << "the first show hands over what waits";
    Push(Record(1, tiles[1]->TileId(), QStringLiteral("after-show")));
    EXPECT_EQ(tiles[1]->Queue.size(), 1u) << "handed over by a queued call, not in the push";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Names(*tiles[1]),
              QStringList({QStringLiteral("before-show"), QStringLiteral("after-show")}));

    form->close();
    Push(Record(1, tiles[1]->TileId(), QStringLiteral("after-close")));
    QCoreApplication::sendPostedEvents();
    // Closing has to stop the timer's way of handing over as well as the queued call, so its
    // handler is called by hand.
    form->Timer1Timer();
    EXPECT_EQ(tiles[1]->Queue.size(), 2u) << "nothing is handed over once closing has started";
}

// Counts the timer events of every object of the interface thread.
class TimerEvents : public QObject {
public:
    int Count = 0;

protected:
    // Installed on the application object, it sees the events of all objects in the main thread.
    // Returning false lets each event go on to its receiver, so counting changes nothing.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Timer)
            ++Count;
        return false;
    }
};

// Shows that a push from another thread wakes the event loop by itself. If delivery depended on a
// periodic timer, the record would still arrive, but the count of timer events would not be 0.
TEST_F(MainWindowHandOver, ARecordPushedByAFetchThreadArrivesWithoutAnyTimer) {
    Create();
    // Clears what creating the window has posted, so the loop below starts with nothing left over.
    QCoreApplication::sendPostedEvents();
    QEventLoop loop;
    tiles[2]->OnQueued = [&] {
        loop.exit(0);
    };
    TimerEvents timers;
    QCoreApplication::instance()->installEventFilter(&timers);

    // Ends the loop only when the record never comes.
    std::mutex lock;
    // The time limit uses a thread and a condition variable because a Qt timer would add to the
    // very count this test checks.
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock guard(lock);
        // The predicate covers a spurious wake-up and the case that done was set before the wait
        // began. It returns false when 60 seconds pass with done still false.
        if (!finished.wait_for(guard, std::chrono::seconds(60), [&] { return done; }))
            QMetaObject::invokeMethod(
                &loop, [&] { loop.exit(1); }, Qt::QueuedConnection);
    });
    std::thread fetcher([this] {
        PushImageRec(FetchedImages, Record(2, tiles[2]->TileId(), QStringLiteral("pushed")));
    });
    // Returns 0 when the tile has received the record and 1 when the watchdog gave up. A push made
    // before the loop starts is not lost, since its queued call waits for the loop.
    const int result = loop.exec();
    fetcher.join();
    {
        // Changed under the mutex, so the watchdog cannot miss it between testing done and going
        // to sleep.
        std::lock_guard guard(lock);
        done = true;
    }
    finished.notify_one();
    // The watchdog uses loop, lock and done, all local to this test, so it has to end before they
    // go out of scope.
    watchdog.join();
    QCoreApplication::instance()->removeEventFilter(&timers);

    EXPECT_EQ(result, 0) << "the record never arrived";
    EXPECT_EQ(Names(*tiles[2]), QStringList({QStringLiteral("pushed")}));
    EXPECT_EQ(timers.Count, 0) << "no timer fired on the way";
}

TEST_F(MainWindowHandOver, OneTileAtATimeFeedsTheLargeView) {
    Create();
    form->RequestCanLarge(1);
    EXPECT_FALSE(tiles[0]->Large);
    EXPECT_TRUE(tiles[1]->Large);
    // Giving the large view to C also takes it away from B; no separate call releases it.
    form->RequestCanLarge(2);
    EXPECT_FALSE(tiles[1]->Large);
    EXPECT_TRUE(tiles[2]->Large);
    // With three tiles the valid indexes are 0 to 2, so 3 and -1 are the nearest values outside on
    // either side.
    form->RequestCanLarge(3);
    form->RequestCanLarge(-1);
    EXPECT_TRUE(tiles[2]->Large) << "an index beyond the tiles changes nothing";
}

TEST_F(MainWindowHandOver, DestroyingReleasesEverythingAndSavesTheSettings) {
    Create();
    Settings().ImageAutoSave = false;
    form->show();
    form->move(222, 111);
    form->CloseMe(0);
    QCoreApplication::sendPostedEvents();
    // No events run between this push and the end, so the record is still waiting when the window
    // is destroyed.
    Push(Record(0, tiles[1]->TileId(), QStringLiteral("left-over")));
    form->close();
    // Forgets the earlier calls, among them those caused by closing A, so the list holds just what
    // the destructor does.
    calls.clear();
    form.reset();

    EXPECT_EQ(calls, QStringList({QStringLiteral("B: destroyed"), QStringLiteral("C: destroyed")}))
        << "tiles are destroyed in index order";
    // The global must not keep pointing at a queue that went away with the window.
    EXPECT_EQ(FetchedImages.load(), nullptr);
    const QString ini = QString::fromUtf8(ReadWholeFile(app.file(QStringLiteral("Tesmora.ini"))));
    EXPECT_TRUE(ini.contains(QStringLiteral("[MainForm]\r\nLeft=222\r\nTop=111\r\n")))
        << ini.toStdString();
    // The list has five places: B and C fill two, and the three empty ones still write their
    // commas.
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nLastVols=B,C,,,\r\n"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nImageAutoSave=0\r\n")));
}

TEST_F(MainWindowHandOver, DestroyingWithoutClosingStillRecordsTheTiles) {
    Create();
    // No close() comes first, so destruction alone has to save the open tiles.
    form.reset();
    const QString ini = QString::fromUtf8(ReadWholeFile(app.file(QStringLiteral("Tesmora.ini"))));
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nLastVols=A,B,C,,\r\n"))) << ini.toStdString();
}

TEST_F(MainWindowHandOver, SavedCamerasAreReadForReopeningWithEmptyEntriesDropped) {
    // Written before the window is created, because the constructor reads it. Of its five entries
    // four are empty, and Asama alone remains.
    ASSERT_TRUE(WriteWholeFile(app.file(QStringLiteral("Tesmora.ini")),
                               "[Frame]\r\nLastVols=,,Asama,,\r\n"));
    form = std::make_unique<TOrvaneraForm>();
    EXPECT_EQ(form->IniFrameList(), QStringList({QStringLiteral("Asama")}));
    form.reset();
    const QString ini = QString::fromUtf8(ReadWholeFile(app.file(QStringLiteral("Tesmora.ini"))));
    // The saved list is made from the tiles open at the end, not from the names read at the start.
    // No tile was opened here, so all five places are empty.
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nLastVols=,,,,\r\n")))
        << "a camera that opened no tile is not saved again";
}

TEST_F(MainWindowHandOver, DeletingAtTheEndTakesTheCameraFoldersAndLeavesTheUsersFiles) {
    const QString images = app.file(QStringLiteral("Pictures"));
    // The settings have to exist before the window is created: they switch on the deletion and
    // point it at this test's own folder.
    ASSERT_TRUE(WriteWholeFile(
        app.file(QStringLiteral("Tesmora.ini")),
        "[Frame]\r\nDeleteImageFolderOnQuit=1\r\n[Folder]\r\nImages=" + images.toUtf8() + "\r\n"));
    form = std::make_unique<TOrvaneraForm>();
    // The first three follow the camera/year/month/day layout, with and without an hour folder and
    // with a name outside ASCII. The other two are a user's files, one loose and one in a folder
    // without that layout.
    for (const char* name :
         {"Asama/2024/01/02/03/20240102030000.jpg", "Asama/2024/01/02/20240102030000.jpg",
          "桜島/2024/01/02/23/20240102231000.jpg", "notes.txt", "Holiday/IMG_0001.jpg"}) {
        const QString path = images + QLatin1Char('/') + QString::fromUtf8(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(WriteWholeFile(path, "x"));
    }
    form->close();
    form.reset();
    EXPECT_EQ(QDir(images).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("Holiday"), QStringLiteral("notes.txt")}));
    EXPECT_TRUE(QFileInfo::exists(images + QStringLiteral("/Holiday/IMG_0001.jpg")));
}

TEST_F(MainWindowHandOver, RetentionPassesAndSavingStopsReachTheActivityLog) {
    // The log is shared by the process, and the checks below expect each message exactly once.
    TheActivityLog().clear();
    const QString images = app.file(QStringLiteral("Images"));
    // An old picture, and one of a minute ago that shows the clock is right.
    QStringList pictures;
    // Times count in days, so 3 is three days and 1.0 / 1440 is one minute. With Days=2 the first
    // picture is too old and the second is kept.
    for (const TDateTime time : {AgencyNow() - 3, AgencyNow() - 1.0 / 1440}) {
        pictures << QStringLiteral("%1/cam/%2/%3.jpg")
                        .arg(images, FormatDateTime(QStringLiteral("yyyy/MM/dd/hh"), time),
                             FormatDateTime(QStringLiteral("yyyyMMddhhmmss"), time));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(pictures.last()).path()));
        // Exactly 1024 * 1024 bytes, which the log line reports as 1.0 MB.
        ASSERT_TRUE(WriteWholeFile(pictures.last(), QByteArray(1024 * 1024, 'x')));
    }
    ASSERT_TRUE(WriteWholeFile(app.file(QStringLiteral("Tesmora.ini")),
                               "[Retention]\r\nDays=2\r\nMinFreeMB=10000000\r\n"));
    form = std::make_unique<TOrvaneraForm>();
    TRetentionTiming timing;
    // Takes away the wait before the first retention pass. It is set before FormShow, so the pass
    // does not start with the normal delay.
    timing.FirstDelay = std::chrono::milliseconds(0);
    form->SetRetentionTiming(timing);
    form->FormShow();
    // Makes a condition for WaitForEvents that holds when exactly one log line contains the text.
    // The inner lambda copies text, since it is called after this one has returned.
    const auto logged = [](const QString& text) {
        return [text] {
            return TheActivityLog().lines().filter(text).size() == 1;
        };
    };
    EXPECT_TRUE(WaitForEvents(
        logged(QStringLiteral("保存期間（2 日）: 画像 1 枚（1.0 MB）を削除しました"))));
    EXPECT_FALSE(QFileInfo::exists(pictures.first()));
    EXPECT_TRUE(QFileInfo::exists(pictures.last()));

    // No disk has ten terabytes free: saving stops, then starts again without the limit.
    EXPECT_FALSE(MaySavePicture(images));
    EXPECT_TRUE(
        WaitForEvents(logged(QStringLiteral("空き容量不足のため画像の保存を停止しました"))));
    // 0 switches the limit off, so the next question about saving is answered with yes and the
    // restart is logged.
    Settings().MinFreeMB = 0;
    EXPECT_TRUE(MaySavePicture(images));
    EXPECT_TRUE(
        WaitForEvents(logged(QStringLiteral("空き容量が戻ったため画像の保存を再開しました"))));
    form.reset();
    EXPECT_TRUE(MaySavePicture(images)) << "no guard once the window is gone";
}

// A settings file that exists but cannot be read: what makes it so, and whether it is as it was.
struct UnreadableCase {
    const char* name;
    std::function<void(const QString& ini)> make;
    std::function<bool(const QString& ini)> unchanged;
    // GoogleTest finds this function by the argument's type and prints the case by its name
    // instead of dumping the bytes of the struct.
    friend void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }
};

class UnreadableSettings : public ::testing::TestWithParam<UnreadableCase> {};

// Each case makes the settings file unreadable in its own way, then a window is created, shown,
// closed and destroyed. Reading and saving must each log one line, and the file must stay as it
// was, so that settings which could not be read are not replaced by defaults.
TEST_P(UnreadableSettings, AreLoggedAndLeftUnchangedByARun) {
    TempAppPath app;
    const QString ini = app.file(QStringLiteral("Tesmora.ini"));
    GetParam().make(ini);
    // Tests the precondition with the rights of the user running it; a user who can open the file
    // anyway would see an ordinary start.
    if (QFile(ini).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads the file all the same";
    {
        // The block ends the window's life before the checks, because the save is attempted at
        // destruction.
        TOrvaneraForm form;
        form.show();
        form.close();
    }
    EXPECT_TRUE(GetParam().unchanged(ini));
    const QByteArray log = ReadWholeFile(app.file(QStringLiteral("TesmoraError.log")));
    EXPECT_EQ(log.count("-TOrvaneraForm.ReadIni:"), 1) << log.toStdString();
    EXPECT_EQ(log.count("-TOrvaneraForm.FormDestroy:"), 1) << "the save that did not happen";
    // Hidden files are listed too, so a temporary file left by a save attempt would show up. The
    // settings file is taken out of the list because it is not in it in every case.
    QStringList files = QDir(app.path()).entryList(QDir::Files | QDir::Hidden);
    files.removeAll(QStringLiteral("Tesmora.ini"));
    EXPECT_EQ(files, QStringList{QStringLiteral("TesmoraError.log")})
        << "nothing written beside it";
}

const QByteArray kStored = "[Frame]\r\nLastVols=Asama,\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableSettings,
    ::testing::Values(
        UnreadableCase{"FolderInItsPlace",
                       [](const QString& ini) {
                           // A folder cannot be opened as a file. The file inside shows whether
                           // anything replaced or emptied the folder.
                           ASSERT_TRUE(QDir().mkdir(ini));
                           ASSERT_TRUE(WriteWholeFile(ini + QStringLiteral("/inside"), "kept"));
                       },
                       [](const QString& ini) {
                           return QFileInfo(ini).isDir() &&
                                  ReadWholeFile(ini + QStringLiteral("/inside")) == "kept";
                       }},
        UnreadableCase{"LinkToItself",
                       [](const QString& ini) {
                           // The target is relative and names the link itself, so following it
                           // goes in a circle and opening fails.
                           std::filesystem::create_symlink("Tesmora.ini", ini.toStdString());
                       },
                       [](const QString& ini) {
                           // Looks at the link itself and its stored target without following it,
                           // which would fail here.
                           const std::filesystem::path path = ini.toStdString();
                           return std::filesystem::is_symlink(path) &&
                                  std::filesystem::read_symlink(path) == "Tesmora.ini";
                       }},
        // Root reads the file all the same: the case then skips itself.
        UnreadableCase{"NoRightToReadIt",
                       [](const QString& ini) {
                           ASSERT_TRUE(WriteWholeFile(ini, kStored));
                           // An empty set of permissions takes away everyone's right to read and
                           // write.
                           ASSERT_TRUE(QFile::setPermissions(ini, QFileDevice::Permissions()));
                       },
                       [](const QString& ini) {
                           // The right to read has to come back first, or the comparison below
                           // could not see the content.
                           QFile::setPermissions(ini,
                                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                           return ReadWholeFile(ini) == kStored;
                       }}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) {
        // Becomes part of the test's name, where GoogleTest accepts letters, digits and
        // underscores, so the case names have no spaces.
        return std::string(info.param.name);
    });
} // namespace
