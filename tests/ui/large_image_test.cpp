#include "AgencySim.h"
#include "TestPictures.h"
#include "camera/OrvaneAccessPicture.h"
#include "dates/BootClock.h"
#include "dates/DateHelpers.h"
#include "gui/viewers/HistogramForm.h"
#include "gui/viewers/LargeImageForm.h"
#include "imaging/JpegCodec.h"
#include "imaging/LevelCorrection.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include "JpegRecord.h"
#include "TestHistogramForm.h"
#include "TestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace {
// A pixel of the padlock's body, below the countdown digits.
const QPoint kMarkBody(16 + 9, 480 - 48 - 16 + 42);
// Lies in the dark left half of the 640 pixel wide test picture, so it reads the first grey given
// to MakeRec; x = 400 lies in the light half.
const QPoint kLargeInside(200, 200);
// The mark's colour when a newer picture has arrived during the lock; kTeal is its colour while
// the locked picture is still the newest.
const QRgb kLargeRed = qRgb(189, 14, 14);
const QRgb kTeal = qRgb(61, 184, 184);

// A picture of two grey halves, dark and light: automatic correction stretches them to 0 and 255.
PImageListRec MakeRec(int dark, int light, const QString& fullPath = {}) {
    // The window receives the plain pointer from get(), so each test owns the record and can drop
    // it to prove that the window keeps what it needs.
    PImageListRec rec = JpegRecord(GreyHalves(640, 480, dark, light));
    rec->FullPath = fullPath;
    return rec;
}

// The countdown's white digits on the padlock's body.
bool HasWhiteDigits(const QImage& picture) {
    // The rows stop at 457, just above kMarkBody's row 458. The two probes therefore cannot meet:
    // digits are looked for here, the body's colour is read there.
    for (int y = 440; y < 458; ++y)
        for (int x = 16; x < 64; ++x)
            if (picture.pixel(x, y) == qRgb(255, 255, 255))
                return true;
    return false;
}

// Answers the question for a file name from a field, so the save handlers run to the end without a
// dialog. An empty nextSaveName acts as a question left without an answer.
class TestLargeImageForm : public TLargeImageForm {
public:
    using TLargeImageForm::TLargeImageForm;
    QString nextSaveName;

protected:
    QString AskSaveFileName() override { return nextSaveName; }
};

// Receives the folders the window asks the desktop to open.
class FolderOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Qt calls this by its name, given as text to setUrlHandler, so it has to stay a slot of a
    // Q_OBJECT class.
    void openUrl(const QUrl& url) { opened << url; }
};

// Member order matters: ini needs app's folder, large needs ini and now, and histogram needs
// large. Destruction runs the other way, so both windows go while the settings file and its folder
// still exist.
class LargeImageTest : public ::testing::Test {
protected:
    LargeImageTest()
        : ini(app.file("Tesmora.ini")),
          large(ini, TLargeImageTiming{[this] { return now; }, 180000, 5}), histogram(ini, large) {
        // Settings() is shared by the whole process. The old value is kept and put back by the
        // destructor, so a test that switches correction on does not change the next one.
        savedAuto = Settings().AutoLevelAdjustment.load();
        Settings().AutoLevelAdjustment = false;
    }
    ~LargeImageTest() override { Settings().AutoLevelAdjustment = savedAuto; }

    void advanceMs(long long ms) { now += std::chrono::milliseconds(ms); }
    // Renders the window at the moment of the call, with the lock's mark painted over the picture.
    // UncorrectedBitmap() is the way to see pixels without correction.
    QImage shown() { return large.grab().toImage(); }
    // Runs the menu's popup handler without opening a menu. Tests call it before they read the
    // items' checked and enabled states.
    void openMenu() { large.PopupMenu1Popup(); }

    TempAppPath app;
    IniFile ini;
    // Stands still between calls of advanceMs, so however slowly a test runs, the lock cannot run
    // out by itself.
    std::chrono::milliseconds now{123456789};
    bool savedAuto = true;
    TestLargeImageForm large;
    TestHistogramForm histogram;
};
} // namespace

TEST_F(LargeImageTest, NewPictureWhileLockedKeepsTheShownOneAndTurnsTheMarkRed) {
    PImageListRec first = MakeRec(60, 160);
    large.SetImage(first.get(), "Aso(10:00:00)", 1);
    large.show();
    EXPECT_EQ(large.windowTitle(), "Sorvella - Aso(10:00:00)");
    EXPECT_EQ(shown().pixel(kLargeInside), qRgb(60, 60, 60));
    // Before the lock the mark's place shows the picture itself, which makes the teal below a real
    // change.
    EXPECT_EQ(shown().pixel(kMarkBody), qRgb(60, 60, 60));

    large.N11->trigger();
    ASSERT_TRUE(large.ImageLocked());
    EXPECT_EQ(shown().pixel(kMarkBody), kTeal);
    EXPECT_TRUE(HasWhiteDigits(shown()));

    PImageListRec second = MakeRec(90, 200);
    large.SetImage(second.get(), "Aso(10:02:00)", 1);
    first.reset(); // the tile drops the locked picture's record
    // The title follows the newest picture at once, while the pixels stay those of the locked one.
    EXPECT_EQ(large.windowTitle(), "Sorvella - Aso(10:02:00)");
    EXPECT_EQ(shown().pixel(kLargeInside), qRgb(60, 60, 60));
    EXPECT_EQ(shown().pixel(kMarkBody), kLargeRed);

    // The original copied is the newest one; the original saved is the locked one.
    large.N7Click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().pixel(kLargeInside), qRgb(90, 90, 90));
    large.nextSaveName = app.file("locked.png");
    large.N8Click();
    // PNG loses nothing, so the saved pixel can be compared exactly.
    EXPECT_EQ(QImage(app.file("locked.png")).pixel(kLargeInside), qRgb(60, 60, 60));

    openMenu();
    // The lock disables the item, not the missing FullPath: in the next test an equally pathless
    // record leaves it enabled once the lock is over.
    EXPECT_FALSE(large.Explorer1->isEnabled());
    EXPECT_TRUE(large.N11->isChecked());
}

TEST_F(LargeImageTest, LockRunningOutShowsTheNewestPictureCorrected) {
    Settings().AutoLevelAdjustment = true;
    PImageListRec first = MakeRec(60, 160);
    large.SetImage(first.get(), "Aso(10:00:00)", 0);
    large.show();
    // Correction maps 60 to 0 and 160 to 255.
    EXPECT_EQ(shown().pixel(kLargeInside), qRgb(0, 0, 0));
    large.N11->trigger();
    PImageListRec second = MakeRec(100, 180);
    large.SetImage(second.get(), "Usu(10:02:00)", 2);
    EXPECT_EQ(large.UncorrectedBitmap().pixel(kLargeInside), qRgb(60, 60, 60));

    // Moves the fake clock by the full lock time. The window notices while the macro below runs
    // the event loop, which is why that wait is in real time.
    advanceMs(180000);
    QTRY_VERIFY_WITH_TIMEOUT(!large.ImageLocked(), 5000);

    const QImage picture = shown();
    EXPECT_EQ(picture.pixel(kLargeInside), qRgb(0, 0, 0));
    // Black at the mark's place means the mark is gone and the corrected picture shows through.
    EXPECT_EQ(picture.pixel(kMarkBody), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(400, 200), qRgb(255, 255, 255));
    // Both pictures are black here once corrected, so this value, 100 instead of 60, is what
    // proves that the second one took over.
    EXPECT_EQ(large.UncorrectedBitmap().pixel(kLargeInside), qRgb(100, 100, 100));
    openMenu();
    EXPECT_FALSE(large.N11->isChecked());
    EXPECT_TRUE(large.Explorer1->isEnabled());
}

TEST_F(LargeImageTest, ChoosingTheLockAgainUnlocksAtOnce) {
    PImageListRec first = MakeRec(60, 160);
    large.SetImage(first.get(), "Aso(10:00:00)", 0);
    large.show();
    large.N11->trigger();
    PImageListRec second = MakeRec(90, 200);
    large.SetImage(second.get(), "Aso(10:02:00)", 0);
    // The clock has not moved, so this second trigger alone ends the lock and brings up the
    // waiting picture.
    large.N11->trigger();
    EXPECT_FALSE(large.ImageLocked());
    EXPECT_EQ(shown().pixel(kLargeInside), qRgb(90, 90, 90));
    EXPECT_EQ(shown().pixel(kMarkBody), qRgb(90, 90, 90));
}

TEST_F(LargeImageTest, AutomaticCorrectionSwitch) {
    PImageListRec rec = MakeRec(60, 160);
    large.SetImage(rec.get(), "Aso(10:00:00)", 0);
    large.show();
    // Off: shown as it came, and the dialog's histogram is not recomputed.
    EXPECT_EQ(shown().pixel(kLargeInside), qRgb(60, 60, 60));
    EXPECT_FALSE(histogram.RepaintOK());

    openMenu();
    EXPECT_FALSE(large.N5->isChecked());
    // No new SetImage follows: the action itself has to redraw the picture already in the window.
    large.N5->trigger();
    EXPECT_TRUE(Settings().AutoLevelAdjustment);
    EXPECT_EQ(shown().pixel(kLargeInside), qRgb(0, 0, 0));
    // The dialog's handles sit on the two greys of the picture, the values that are stretched to 0
    // and 255.
    EXPECT_EQ(histogram.Levels().LeftPos(), 60);
    EXPECT_EQ(histogram.Levels().RightPos(), 160);

    large.N5->trigger();
    EXPECT_FALSE(Settings().AutoLevelAdjustment);
    EXPECT_EQ(shown().pixel(kLargeInside), qRgb(60, 60, 60));
    EXPECT_TRUE(histogram.messages.isEmpty());
}

// Everything that reads a record's full picture gets the pixels its downloaded file decodes to,
// as when the record kept the decoded picture itself.
TEST_F(LargeImageTest, EveryUserOfTheFullPictureGetsThePixelsOfTheDownloadedFile) {
    const QString name = QStringLiteral("20240501100000_507.jpg");
    const QByteArray bytes = QByteArray::fromStdString(AgencySim::PictureBytes(name.toStdString()));
    PImageListRec rec = NewImageRec();
    rec->Filename = name;
    // The first 14 characters of the name are the picture's time: 20240501100000 is 1 May 2024,
    // 10:00:00.
    rec->DataTime = StrToDateEx(name.left(14));
    ASSERT_TRUE(LoadDownloadedJpg(*rec, bytes, {true, false, app.path(), QStringLiteral("Aso")}));
    const QImage decoded = DecodeJpeg(bytes).Picture;
    ASSERT_EQ(decoded.size(), QSize(640, 480));
    // Correction works in place, so it gets its own copy and decoded stays the reference.
    QImage corrected = decoded.copy();
    DoAutoLevels(corrected, QStringLiteral("Test"));
    // If correction changed nothing here, the rows below could not tell a corrected picture from
    // an uncorrected one.
    ASSERT_NE(corrected, decoded);

    // Each row names a user, the setting it runs under, how its picture is obtained and what it
    // must equal. With correction on, the dialog, the copy and the save must still deliver the
    // uncorrected pixels.
    const struct {
        const char* user;
        bool autoLevels;
        std::function<QImage()> take;
        const QImage& expected;
    } users[] = {
        {"large view", false, [&] { return shown(); }, decoded},
        {"large view, corrected", true, [&] { return shown(); }, corrected},
        {"level dialog", true,
         [&] {
             large.N6Click();
             return histogram.Levels().Source();
         },
         decoded},
        {"copy", true,
         [&] {
             large.N7Click();
             return QGuiApplication::clipboard()->image();
         },
         decoded},
        {"save", true,
         [&] {
             large.nextSaveName = app.file("original.png");
             large.N8Click();
             return QImage(app.file("original.png"));
         },
         decoded},
    };
    large.show();
    for (const auto& u : users) {
        // Set before SetImage, so the window takes the picture in under this row's setting.
        Settings().AutoLevelAdjustment = u.autoLevels;
        large.SetImage(rec.get(), "Aso(10:00:00)", 0);
        // QImage's comparison also looks at the pixel format, and a grab, the clipboard and a PNG
        // file may each bring their own. Converting leaves the pixels as the sole difference.
        EXPECT_EQ(u.take().convertToFormat(QImage::Format_BGR888), u.expected) << u.user;
    }
    EXPECT_TRUE(histogram.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(app.file("TesmoraError.log")));
}

TEST_F(LargeImageTest, OpeningTheFolderOfTheSavedFile) {
    FolderOpener opener;
    QDesktopServices::setUrlHandler("file", &opener, "openUrl");
    // The path is just text in the record. What is opened is its folder, without the file name.
    PImageListRec saved = MakeRec(60, 160, app.file("Aso/2024/05/01/10/20240501100000.jpg"));
    large.SetImage(saved.get(), "Aso(10:00:00)", 0);
    large.Explorer1Click();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(app.file("Aso/2024/05/01/10")));

    PImageListRec unsaved = MakeRec(60, 160);
    large.SetImage(unsaved.get(), "Aso(10:02:00)", 0);
    large.Explorer1Click();
    // Still one: a record with an empty FullPath opens nothing.
    EXPECT_EQ(opener.opened.size(), 1);
    // The handler is registered for the whole process, while opener lives no longer than this
    // test.
    QDesktopServices::unsetUrlHandler("file");
}

TEST_F(LargeImageTest, SavingPicksTheFormatAndAFailureLeavesTheWindowAsItWas) {
    Settings().AutoLevelAdjustment = true;
    PImageListRec rec = MakeRec(60, 160);
    large.SetImage(rec.get(), "Aso(10:00:00)", 0);
    large.show();

    // The capital extension must work too. Pixel 0 instead of 60 shows that N2Click saves the
    // corrected picture, where N8Click saves the original.
    large.nextSaveName = app.file("corrected.BMP");
    large.N2Click();
    EXPECT_EQ(QImage(app.file("corrected.BMP")).pixel(kLargeInside), qRgb(0, 0, 0));
    large.nextSaveName = app.file("corrected.jpeg");
    large.N2Click();
    EXPECT_FALSE(QFile::exists(app.file("corrected.jpeg")));
    large.nextSaveName.clear();
    large.N2Click();

    const QImage before = shown();
    // The folder does not exist, so both saves fail when they write.
    large.nextSaveName = app.file("missing/folder/picture.png");
    large.N2Click();
    large.N8Click();
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(large.windowTitle(), "Sorvella - Aso(10:00:00)");
    const QByteArray log = ReadWholeFile(app.file("TesmoraError.log"));
    EXPECT_TRUE(log.contains("-TLargeImageForm.N2Click:")) << log.toStdString();
    EXPECT_TRUE(log.contains("-TLargeImageForm.N8Click:")) << log.toStdString();
    // One line for each failed write. The refused .jpeg name and the empty name before them left
    // no line.
    EXPECT_EQ(log.count('\n'), 2);
}

TEST_F(LargeImageTest, HidingDropsThePictureButTheLockRunsOn) {
    PImageListRec rec = MakeRec(60, 160);
    large.SetImage(rec.get(), "Aso(10:00:00)", 3);
    large.show();
    EXPECT_EQ(large.ImageIndex(), 3);
    large.N11->trigger();
    large.CloseImage(); // refused while locked
    EXPECT_TRUE(large.isVisible());

    TLargeView& view = large; // as the tile sees it
    // Hiding through the interface works during the lock, although CloseImage has just been
    // refused.
    view.Hide();
    EXPECT_FALSE(view.IsVisible());
    EXPECT_EQ(large.windowTitle(), "Sorvella");
    EXPECT_EQ(large.ImageIndex(), -1);
    rec.reset();
    advanceMs(180000);
    QTRY_VERIFY_WITH_TIMEOUT(!large.ImageLocked(), 5000);
    // No newer picture was waiting, so the end of the lock leaves the locked pixels in place, even
    // with their record gone.
    EXPECT_EQ(large.UncorrectedBitmap().pixel(kLargeInside), qRgb(60, 60, 60));

    PImageListRec next = MakeRec(90, 200);
    view.SetImage(next.get(), "Aso(10:02:00)", 0);
    view.Show();
    EXPECT_TRUE(view.IsVisible());
    large.CloseImage();
    EXPECT_FALSE(large.isVisible());
}

TEST(LargeImageLock, RunsOnTheBootClockWhichNoWallClockChangeMoves) {
    using MonotonicClock = std::chrono::milliseconds (*)();
    // Built with its defaults, unlike the fixture's timing, so it holds the clock the window uses
    // outside these tests.
    const TLargeImageTiming timing;
    // target() gives a pointer only when the stored callable has exactly this type. A lambda
    // around the same function would yield null and fail the test.
    const MonotonicClock* clock = timing.Clock.target<MonotonicClock>();
    ASSERT_NE(clock, nullptr) << "the lock's deadline is not on a monotonic clock";
    EXPECT_EQ(*clock, &BootClockNow);
}

TEST(LargeImageSaveDialog, ChoosingAFilterNeverRewritesTheTypedName) {
    TempAppPath app;
    QFileDialog dialog;
    // Qt's own dialog is the one that puts the chosen filter's extension into the name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    TLargeImageForm::PrepareSaveDialog(dialog, app.path());
    const QStringList filters = dialog.nameFilters();
    EXPECT_EQ(filters.size(), 2) << "one filter for the four formats, one for all files";
    for (const char* typed : {"a.jpg", "b.PNG", "c.gif", "d.bmp", "e.txt"}) {
        dialog.selectFile(QString::fromLatin1(typed));
        // Going through the list twice also covers the change from the last filter back to the
        // first: with two filters, four selections for each name.
        for (const QString& filter : filters + filters) {
            dialog.selectNameFilter(filter);
            EXPECT_EQ(QFileInfo(dialog.selectedFiles().value(0)).fileName(), typed)
                << filter.toStdString();
        }
    }
}

TEST(LargeImagePosition, ReadAtCreationAndWrittenBack) {
    TempAppPath app;
    IniFile ini(app.file("Tesmora.ini"));
    {
        TLargeImageForm large(ini);
        THistogramForm histogram(ini, large);
        // The settings file is still empty, so these are the default positions.
        EXPECT_EQ(large.pos(), QPoint(200, 200));
        EXPECT_EQ(histogram.pos(), QPoint(300, 300));
        large.move(250, 260);
        histogram.move(350, 360);
    }
    // Read after the block has ended, because the windows write their positions by the time they
    // are destroyed. A missing entry would read as 0.
    EXPECT_EQ(ini.ReadInteger("LargeImageForm", "Left", 0), 250);
    EXPECT_EQ(ini.ReadInteger("LargeImageForm", "Top", 0), 260);
    EXPECT_EQ(ini.ReadInteger("HistogramForm", "Left", 0), 350);
    EXPECT_EQ(ini.ReadInteger("HistogramForm", "Top", 0), 360);
    TLargeImageForm again(ini);
    EXPECT_EQ(again.pos(), QPoint(250, 260));
}

#include "large_image_test.moc"
