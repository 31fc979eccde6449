/*
 * Drives the picture browser window against JPEG files in a temporary application folder and
 * checks what it lists, draws, logs and deletes. The fixture points the global image folder at
 * that place, and the hooks it hands to the form record questions and notices and can hold the
 * thumbnail maker back. A test usually writes pictures, creates the form at a fixed hour, selects
 * a camera and triggers the listing. Thumbnails and deletions finish later, so their results are
 * read after a wait that keeps events running. A derived fixture starts the deletion tests from
 * one listed hour.
 */
#include "AgencySim.h"
#include "TestSupport.h"
#include "camera/GetVolsList.h"
#include "dates/AgencyTime.h"
#include "gui/browser/DateTimePanel.h"
#include "gui/browser/FileManagerForm.h"
#include "gui/browser/FileManagerViewerForm.h"
#include "imaging/JpegCodec.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QWheelEvent>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>

namespace {
// Red and blue differ by 210 between the two colours, far beyond the tolerance of 30 in Near(), so
// a thumbnail of one can't pass for the other.
const QColor kPictureRed(230, 20, 20);
const QColor kPictureBlue(20, 20, 230);

// Holds the thumbnail maker back until opened.
class Gate {
public:
    // The predicate lets a caller through at once when the gate is already open and sends it back
    // to sleep after a spurious wakeup.
    void Wait() {
        std::unique_lock lock(FMutex);
        FChanged.wait(lock, [this] { return FOpen; });
    }
    // The flag changes under the mutex so that a waiter can't miss it between its check and its
    // sleep. Nothing shuts the gate again, so later thumbnails pass straight through.
    void Open() {
        {
            std::lock_guard lock(FMutex);
            FOpen = true;
        }
        FChanged.notify_all();
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FOpen = false;
};

class FileManagerTest : public ::testing::Test {
protected:
    // Settings() is shared beyond this fixture, so the previous folder is kept here for the
    // destructor to put back.
    FileManagerTest() {
        savedFolder = Settings().ImageFolder.get();
        Settings().ImageFolder.set(images.path());
    }
    ~FileManagerTest() override {
        // A maker call may still be blocked in gate.Wait(), so the gate opens before the form
        // goes. The form in turn goes before the image folder is changed back under it.
        gate.Open();
        form.reset();
        Settings().ImageFolder.set(savedFolder);
    }

    // With heldBack the maker blocks until gate.Open(), which freezes the form between listing and
    // decoding. The hooks capture this, so they read the fixture's current members: a test may set
    // answer after the form exists.
    void Create(bool heldBack = false) {
        TFileManagerHooks hooks;
        if (heldBack)
            hooks.MakeThumbnail = [this](const QString& path) {
                // Counted before the wait, so a test can see that a picture has reached the maker
                // while it is still blocked there.
                ++makerCalls;
                gate.Wait();
                return GetThumbnail(path);
            };
        // The answer is false unless a test sets it, so a deletion is refused by default.
        hooks.Confirm = [this](QWidget*, const QString& text) {
            questions << text;
            return answer;
        };
        hooks.Notice = [this](QWidget*, const QString& text) {
            notices << text;
        };
        form = std::make_unique<TFileManagerForm>(ini, volsList, std::move(hooks));
        // Replaces the start time by a fixed hour that matches the folder 2016/12/01/12 used by
        // the tests.
        form->DateTimePanel()->SetDateTime(DateTimeAt(2016, 12, 1, 12));
    }

    // Writes a one-coloured 4:3 JPEG: width 640 gives 480 rows, 320 gives 240. The compression is
    // lossy, so colours read back are compared with a tolerance.
    void Picture(const QString& relative, const QColor& colour, int width = 640) {
        QImage picture(width, width * 3 / 4, QImage::Format_BGR888);
        picture.fill(colour);
        Write(relative, EncodeJpeg(picture, 90));
    }
    // Missing parent folders are created first. A failed ASSERT leaves only this helper; the
    // calling test records the failure and carries on.
    void Write(const QString& relative, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(images.filePath(relative)).path()));
        ASSERT_TRUE(WriteWholeFile(images.filePath(relative), bytes));
    }
    bool Exists(const QString& relative) const {
        return QFileInfo::exists(images.filePath(relative));
    }

    // Reads the camera folders again before searching, so a folder written after the form was
    // created is found as well. The name must match exactly one entry.
    void Select(const QString& camera) {
        form->SetListBox();
        const QList<QListWidgetItem*> items = form->ListBox1->findItems(camera, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        items.first()->setSelected(true);
    }
    void Display() { form->BtnDisplay->trigger(); }
    // qWaitFor processes events while it polls, which lets finished thumbnails reach the list. It
    // gives up after kWaitMs.
    void WaitForThumbnails() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->ThumbnailsPending() == 0; }, kWaitMs));
    }
    // The form counts as busy from the trigger on, and the question is asked within that time, so
    // tests read questions and notices only after this wait.
    void WaitForDeletion() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->DeleteBusy(); }, kWaitMs));
    }
    QStringList Captions() const {
        QStringList captions;
        for (int i = 0; i < form->ListView1->count(); ++i)
            captions << form->ListView1->item(i)->text();
        return captions;
    }
    QImage Icon(int row) const {
        return form->ListView1->item(row)->icon().pixmap(kFileIconSize).toImage();
    }
    // QImage treats pictures of different formats as unequal, so the default icon is converted to
    // the row's format before comparing.
    bool ShowsDefaultIcon(int row) const {
        return Icon(row) == form->DefaultIcon().toImage().convertToFormat(Icon(row).format());
    }
    // Green is left out because it is 20 in both test colours and tells nothing apart.
    static bool Near(QRgb pixel, const QColor& colour) {
        return qAbs(qRed(pixel) - colour.red()) < 30 && qAbs(qBlue(pixel) - colour.blue()) < 30;
    }
    QString ErrorLog() const {
        return QString::fromUtf8(ReadWholeFile(app.file(QStringLiteral("TesmoraError.log"))));
    }

    // Declaration order matters: images and ini take their paths from app, and form comes last so
    // that it is destroyed before the settings, catalogue, gate and hook targets it refers to.
    TempAppPath app;
    QDir images{app.file(QStringLiteral("Images"))};
    IniFile ini{app.file(QStringLiteral("Tesmora.ini"))};
    TGetVolsList volsList;
    QString savedFolder;
    Gate gate;
    // Atomic because the maker can sit blocked in the gate while the test goes on reading the
    // count, so the two run on different threads.
    std::atomic<int> makerCalls{0};
    bool answer = false;
    QStringList questions;
    QStringList notices;
    std::unique_ptr<TFileManagerForm> form;
};
} // namespace

// The files are written out of time order, and three of the six names are no valid time. The
// upper-case extension of the 12:02 picture must not keep it off the list.
TEST_F(FileManagerTest, ListsTheHourOldestFirstWithValidNamesOnly) {
    Picture(QStringLiteral("camA/2016/12/01/12/20161201124000.jpg"), kPictureRed);
    Picture(QStringLiteral("camA/2016/12/01/12/20161201120200.JPG"), kPictureRed);
    Picture(QStringLiteral("camA/2016/12/01/12/20161201120000.jpg"), kPictureRed);
    // Only thirteen digits, one short of yyyyMMddhhmmss.
    Picture(QStringLiteral("camA/2016/12/01/12/2016120112000.jpg"), kPictureRed);
    // Fourteen digits, but minute 61 doesn't exist, so counting digits alone would let it in.
    Picture(QStringLiteral("camA/2016/12/01/12/20161201126100.jpg"), kPictureRed);
    Picture(QStringLiteral("camA/2016/12/01/12/notes.jpg"), kPictureRed);
    Create();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ファイル管理"));
    EXPECT_TRUE(form->Every2min());
    Select(QStringLiteral("camA"));
    Display();
    EXPECT_EQ(Captions(), QStringList({QStringLiteral("12:00:00"), QStringLiteral("12:02:00"),
                                       QStringLiteral("12:40:00")}));
    EXPECT_EQ(form->Edit1->text(), images.filePath(QStringLiteral("camA/2016/12/01/12")));
    WaitForThumbnails();
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(Near(Icon(row).pixel(40, 30), kPictureRed)) << row;
}

// The saved pictures' folders are named in Japan time; the first listing after start shows the
// agency's current hour also on a machine whose clock is nine hours behind.
TEST_F(FileManagerTest, TheFirstListingIsOfTheAgencysCurrentHour) {
    // Puts the machine on UTC, so a form that took local time would look nine hours too early and
    // find an empty folder.
    const ScopedTimeZone machine("UTC");
    const TDateTime before = AgencyNow();
    // Built without Create(), which would overwrite the start time under test with the fixed hour
    // of 2016.
    form = std::make_unique<TFileManagerForm>(ini, volsList, TFileManagerHooks{});
    const TDateTime after = AgencyNow();
    // One picture in the folder of each hour the start may have fallen in.
    for (const TDateTime hour : {before, after})
        Picture(QStringLiteral("camA/") + FormatDateTime(QStringLiteral("yyyy/MM/dd/hh/"), hour) +
                    FormatDateTime(QStringLiteral("yyyyMMddhh0000"), hour) + QStringLiteral(".jpg"),
                kPictureRed);
    Select(QStringLiteral("camA"));
    Display();
    // One in both cases: within the same hour the loop writes the same file twice, and if the hour
    // turned in between, each of the two folders holds one picture and the form lists one folder.
    EXPECT_EQ(form->ListView1->count(), 1) << form->Edit1->text().toStdString();
}

TEST_F(FileManagerTest, NoCameraOrNoFolderEmptiesTheListAndKeepsTheFolderLine) {
    Picture(QStringLiteral("camA/2016/12/01/12/20161201120000.jpg"), kPictureRed);
    Create();
    Select(QStringLiteral("camA"));
    Display();
    ASSERT_EQ(form->ListView1->count(), 1);
    const QString shown = form->Edit1->text();

    // No folder exists for 13:00, so the rows go but the folder line still names 12:00, the last
    // folder that was listed.
    form->DateTimePanel()->SetDateTime(DateTimeAt(2016, 12, 1, 13));
    Display();
    EXPECT_EQ(form->ListView1->count(), 0);
    EXPECT_EQ(form->Edit1->text(), shown);

    // Fills the list again, so that the empty list after clearing the camera is caused by that
    // step and not left over from the missing folder.
    form->DateTimePanel()->SetDateTime(DateTimeAt(2016, 12, 1, 12));
    Display();
    ASSERT_EQ(form->ListView1->count(), 1);
    form->ListBox1->clearSelection();
    Display();
    EXPECT_EQ(form->ListView1->count(), 0);
    EXPECT_EQ(form->Edit1->text(), shown);
}

// Pictures can lie in the day folder itself or in its hour folders. This mode must take 08:20 and
// 09:20 from the day folder and leave out the 12:00 picture one level down.
TEST_F(FileManagerTest, EverySixtyMinutesListsOnlyTheDayFoldersOwnPictures) {
    Picture(QStringLiteral("camA/2016/12/01/20161201092000.jpg"), kPictureBlue);
    Picture(QStringLiteral("camA/2016/12/01/20161201082000.jpg"), kPictureBlue);
    Picture(QStringLiteral("camA/2016/12/01/12/20161201120000.jpg"), kPictureRed);
    Create();
    Select(QStringLiteral("camA"));
    form->BtnEvery60min->trigger();
    EXPECT_FALSE(form->Every2min());
    // A plain checkable action would be released by a second trigger; the form must keep the
    // active mode pressed.
    form->BtnEvery60min->trigger();
    EXPECT_TRUE(form->BtnEvery60min->isChecked()) << "the active mode's button stays pressed";
    EXPECT_FALSE(form->BtnEvery2min->isChecked());
    EXPECT_EQ(form->ListView1->count(), 0) << "a mode change alone lists nothing";
    Display();
    EXPECT_EQ(Captions(), QStringList({QStringLiteral("08:20:00"), QStringLiteral("09:20:00")}));
    EXPECT_EQ(form->Edit1->text(), images.filePath(QStringLiteral("camA/2016/12/01")));

    form->BtnEvery2min->trigger();
    EXPECT_TRUE(form->Every2min());
    EXPECT_EQ(form->ListView1->count(), 2) << "the list changes at the next listing only";
}

// Proves that the listing itself doesn't wait for decoding: all rows are there while not one
// thumbnail can be finished.
TEST_F(FileManagerTest, ListIsCompleteBeforeTheThumbnailsArrive) {
    for (const char* name : {"20161201120000.jpg", "20161201120200.jpg", "20161201120400.jpg"})
        Picture(QStringLiteral("camA/2016/12/01/12/") + QLatin1String(name), kPictureRed);
    Create(true);
    Select(QStringLiteral("camA"));
    Display();
    ASSERT_EQ(form->ListView1->count(), 3);
    // The gate is shut, so the count stays at three however fast the maker starts, and the rows
    // can be checked for the default icon without a race.
    EXPECT_EQ(form->ThumbnailsPending(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(ShowsDefaultIcon(row)) << row;
    gate.Open();
    WaitForThumbnails();
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(Near(Icon(row).pixel(40, 30), kPictureRed)) << row;
}

// The pictures of 12:00 are red and those of 13:00 blue, so a late thumbnail that lands in a row
// of the second listing shows up by its colour.
TEST_F(FileManagerTest, SecondListingDuringDecodingShowsOnlyTheSecond) {
    for (const char* name : {"20161201120000.jpg", "20161201120200.jpg", "20161201120400.jpg"})
        Picture(QStringLiteral("camA/2016/12/01/12/") + QLatin1String(name), kPictureRed);
    for (const char* name : {"20161201130000.jpg", "20161201130200.jpg"})
        Picture(QStringLiteral("camA/2016/12/01/13/") + QLatin1String(name), kPictureBlue);
    Create(true);
    Select(QStringLiteral("camA"));
    Display();
    // Waits until one red picture is inside the maker. Listing again before that could drop all
    // three, and the count at the end would not be fixed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return makerCalls > 0; }, kWaitMs));
    form->DateTimePanel()->SetDateTime(DateTimeAt(2016, 12, 1, 13));
    Display();
    gate.Open();
    WaitForThumbnails();
    EXPECT_EQ(Captions(), QStringList({QStringLiteral("13:00:00"), QStringLiteral("13:02:00")}));
    // The red picture that was held in the maker is finished after the second listing; its result
    // must not be put into row 0.
    for (int row = 0; row < 2; ++row)
        EXPECT_TRUE(Near(Icon(row).pixel(40, 30), kPictureBlue)) << row;
    // One red picture already in the maker plus the two blue ones makes three; without dropping
    // the queue it would be five.
    EXPECT_EQ(makerCalls.load(), 3) << "the first listing's queued pictures were dropped";
}

TEST_F(FileManagerTest, ClosingTheWindowDropsTheThumbnailsStillQueued) {
    for (const char* name : {"20161201120000.jpg", "20161201120200.jpg", "20161201120400.jpg"})
        Picture(QStringLiteral("camA/2016/12/01/12/") + QLatin1String(name), kPictureRed);
    Picture(QStringLiteral("camA/2016/12/01/13/20161201130000.jpg"), kPictureBlue);
    Create(true);
    form->show();
    Select(QStringLiteral("camA"));
    Display();
    // One picture must be in the maker before closing, so that closing meets both a running
    // thumbnail and queued ones.
    ASSERT_TRUE(QTest::qWaitFor([&] { return makerCalls > 0; }, kWaitMs));
    form->close();
    // Checked before the gate opens: closing itself clears the count, without waiting for the
    // maker that is still blocked.
    EXPECT_EQ(form->ThumbnailsPending(), 0);
    gate.Open();
    form->show();
    Select(QStringLiteral("camA"));
    form->DateTimePanel()->SetDateTime(DateTimeAt(2016, 12, 1, 13));
    Display();
    WaitForThumbnails();
    EXPECT_TRUE(Near(Icon(0).pixel(40, 30), kPictureBlue));
    // One red picture that was running plus the single blue one of the second listing makes two;
    // the other two red ones never reach the maker.
    EXPECT_EQ(makerCalls.load(), 2) << "only the picture being made when the window closed";
}

// Covers a file that has vanished, one with damaged bytes and an empty one, followed by a good
// picture. The good one shows that a failure doesn't stop the queue or shift later icons to
// another row.
TEST_F(FileManagerTest, BrokenPicturesStayListedWithoutAPicture) {
    Picture(QStringLiteral("camA/2016/12/01/12/20161201120000.jpg"), kPictureRed);
    Write(QStringLiteral("camA/2016/12/01/12/20161201120200.jpg"), "damaged");
    Write(QStringLiteral("camA/2016/12/01/12/20161201120400.jpg"), {});
    Picture(QStringLiteral("camA/2016/12/01/12/20161201120600.jpg"), kPictureBlue, 320);
    // Held back so that no file has been read when the first one is removed below.
    Create(true);
    Select(QStringLiteral("camA"));
    Display();
    // Removed between the listing and its decoding.
    ASSERT_TRUE(
        QFile::remove(images.filePath(QStringLiteral("camA/2016/12/01/12/20161201120000.jpg"))));
    gate.Open();
    WaitForThumbnails();
    ASSERT_EQ(form->ListView1->count(), 4);
    // Rows start with the default icon, so a null icon means that the failure was delivered and
    // took the default away.
    EXPECT_TRUE(form->ListView1->item(0)->icon().isNull());
    EXPECT_TRUE(form->ListView1->item(1)->icon().isNull());
    EXPECT_TRUE(form->ListView1->item(2)->icon().isNull());
    EXPECT_TRUE(Near(Icon(3).pixel(40, 30), kPictureBlue));
    // Three rows have no icon but only two entries are logged, so one of the failures passes
    // without a log entry. The held-back maker still calls the real GetThumbnail(), which is why
    // its entries appear here.
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-TFileManagerForm.GetThumbnail:")), 2);
}

TEST_F(FileManagerTest, CameraFoldersInCatalogueOrderUnknownFirstAndReadAgainOnShowing) {
    AgencySim sim;
    ASSERT_GT(sim.Start(), 0);
    SetAgencyBase(QString::fromStdString(sim.BaseUrl()));
    // The catalogue is loaded before the form is made, because the form reads its camera folders
    // on creation and sorts them by this list.
    ASSERT_TRUE(volsList.AccessNow());
    for (const QString& camera :
         {SimCameraName(5), SimCameraName(0), QStringLiteral("未知の山"), SimCameraName(2)})
        ASSERT_TRUE(images.mkpath(camera));
    Create();
    // Reads the list box afresh at each call, so the same lambda serves before and after the
    // window is shown.
    const auto listed = [&] {
        QStringList names;
        for (int i = 0; i < form->ListBox1->count(); ++i)
            names << form->ListBox1->item(i)->text();
        return names;
    };
    // The folders were made in the order 5, 0, unknown, 2, so neither creation order nor a list
    // without the catalogue explains this result.
    EXPECT_EQ(listed(), QStringList({QStringLiteral("未知の山"), SimCameraName(0), SimCameraName(2),
                                     SimCameraName(5)}));
    EXPECT_TRUE(form->ListBox1->selectedItems().isEmpty());

    Select(SimCameraName(2));
    // The new folder appears only because showing the window reads the folders again; that also
    // drops the selection made just above.
    ASSERT_TRUE(images.mkpath(SimCameraName(1)));
    form->show();
    EXPECT_EQ(listed(), QStringList({QStringLiteral("未知の山"), SimCameraName(0), SimCameraName(1),
                                     SimCameraName(2), SimCameraName(5)}));
    EXPECT_TRUE(form->ListBox1->selectedItems().isEmpty());
}

// A turn towards the user (negative delta) moves a column forward and a turn away moves it back.
// Each check continues from the date the one before it left.
TEST_F(FileManagerTest, WheelOverThePanelStepsItsColumnAndNothingElse) {
    Create();
    const TWheelLayout& layout = form->DateTimePanel()->Layout();
    // Sends the event directly to the paint box, so it has been handled when the lambda returns,
    // and reports whether it was accepted. Qt counts 120 as one notch.
    const auto turn = [&](QPoint at, int delta) {
        QWheelEvent wheel(at, form->PaintBox1->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->PaintBox1, &wheel);
        return wheel.isAccepted();
    };
    const QPoint hour = layout.Hour.ToQRect().center();
    EXPECT_TRUE(turn(hour, -120));
    EXPECT_EQ(form->DateTimePanel()->DateTime(), DateTimeAt(2016, 12, 1, 13));
    EXPECT_TRUE(turn(layout.Month.ToQRect().center(), 120));
    EXPECT_EQ(form->DateTimePanel()->DateTime(), DateTimeAt(2016, 11, 1, 13));
    // Half notches add up to one step.
    turn(hour, 60);
    EXPECT_EQ(form->DateTimePanel()->DateTime(), DateTimeAt(2016, 11, 1, 13));
    turn(hour, 60);
    EXPECT_EQ(form->DateTimePanel()->DateTime(), DateTimeAt(2016, 11, 1, 12));
    // The gap after the year column and the unit character.
    EXPECT_TRUE(turn(QPoint(layout.Year.Right + 2, layout.Year.Top + 20), -120));
    EXPECT_EQ(form->DateTimePanel()->DateTime(), DateTimeAt(2016, 11, 1, 12));

    // FormMouseWheelDown() takes points in the form's coordinates, hence mapTo(form). Over the
    // list it must report the wheel as not handled; over the hour column it steps from 12 to 13.
    const QPoint outside = form->ListView1->mapTo(form.get(), QPoint(5, 5));
    EXPECT_FALSE(form->FormMouseWheelDown(outside, Qt::NoModifier));
    EXPECT_TRUE(form->FormMouseWheelDown(form->PaintBox1->mapTo(form.get(), hour), Qt::NoModifier));
    EXPECT_EQ(form->DateTimePanel()->DateTime(), DateTimeAt(2016, 11, 1, 13));
}

TEST_F(FileManagerTest, OpensTheSelectedPictureInTheViewer) {
    Picture(QStringLiteral("camA/2016/12/01/12/20161201120000.jpg"), kPictureRed);
    Create();
    TFileManagerViewerForm viewer(ini);
    form->SetViewer(&viewer);
    Select(QStringLiteral("camA"));
    Display();
    // Called with a filled list but no selected row, so the viewer must stay hidden.
    form->ListView1DblClick();
    EXPECT_FALSE(viewer.isVisible()) << "no picture selected";

    form->ListView1->item(0)->setSelected(true);
    // N2Click() opens the picture with level correction and stores that choice, N1Click() opens it
    // without. The double-click between them must reuse the stored value.
    form->N2Click();
    EXPECT_TRUE(viewer.AutoLevels);
    EXPECT_TRUE(viewer.isVisible());
    // Hidden again so that the next visibility check proves the double-click opened it.
    viewer.hide();
    form->ListView1DblClick();
    EXPECT_TRUE(viewer.AutoLevels) << "a double-click keeps the stored choice";
    EXPECT_TRUE(viewer.isVisible());
    form->N1Click();
    EXPECT_FALSE(viewer.AutoLevels);
    EXPECT_TRUE(Near(viewer.Bitmap().pixel(100, 100), kPictureRed));
    // The viewer is local to the test and dies before the form, so the form has to give up its
    // pointer first.
    form->SetViewer(nullptr);
}

// Under a Japanese locale the panel's fonts resolve to a CJK face, whose lines are taller. The
// substitution stands in for that locale; it must come before anything resolves the two names.
TEST_F(FileManagerTest, TheDateTimePanelFitsItsBandWhenItsFontsResolveToACjkFace) {
    const QString cjk = QStringLiteral("Noto Sans CJK JP");
    QFont::insertSubstitution(QStringLiteral("Arial"), cjk);
    QFont::insertSubstitution(QStringLiteral("Tahoma"), cjk);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(14);
    // Without this check a machine lacking the font would fall back to another face and the test
    // would measure the wrong one.
    ASSERT_EQ(QFontInfo(arial).family(), cjk) << "the CJK face is installed (fonts-noto-cjk)";
    Create();
    // The substitution table is shared by the whole process, so the entries are taken back once
    // the form has been laid out.
    QFont::removeSubstitutions(QStringLiteral("Arial"));
    QFont::removeSubstitutions(QStringLiteral("Tahoma"));
    const QRect panel = form->PaintBox1->geometry();
    EXPECT_GT(panel.height(), 72) << "the taller lines make a taller panel";
    EXPECT_TRUE(form->Panel2->rect().contains(panel))
        << "panel bottom " << panel.bottom() << ", band height " << form->Panel2->height();
}

TEST_F(FileManagerTest, PositionAndSizeComeFromTheSettingsAndGoBack) {
    ini.WriteInteger(QStringLiteral("FileManagerForm"), QStringLiteral("Left"), 210);
    ini.WriteInteger(QStringLiteral("FileManagerForm"), QStringLiteral("Top"), 120);
    ini.WriteInteger(QStringLiteral("FileManagerForm"), QStringLiteral("Width"), 800);
    ini.WriteInteger(QStringLiteral("FileManagerForm"), QStringLiteral("Height"), 300);
    Create();
    EXPECT_EQ(form->pos(), QPoint(210, 120));
    // The stored height of 300 is raised to the minimum of 480, while the width of 800 is above
    // 640 and stays.
    EXPECT_EQ(form->size(), QSize(800, 480)) << "no smaller than 640 x 480";
    form->resize(700, 520);
    // Destroying the form is what writes its place and size back. The read defaults of 0 below
    // would expose a key that was lost.
    form.reset();
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("FileManagerForm"), QStringLiteral("Width"), 0), 700);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("FileManagerForm"), QStringLiteral("Height"), 0), 520);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("FileManagerForm"), QStringLiteral("Left"), 0), 210);
}

// camA holds one picture in the day folder, one in hour 11 and two in hour 12; camB repeats the
// first two. Deleting the shown folder concerns two pictures, deleting before 12:00 the other two,
// and nothing may touch camB. Each test starts with hour 12 of camA listed.
class FileManagerDeleteTest : public FileManagerTest {
protected:
    void SetUp() override {
        for (const char* name :
             {"camA/2016/12/01/20161201100000.jpg", "camA/2016/12/01/11/20161201110000.jpg",
              "camA/2016/12/01/12/20161201120000.jpg", "camA/2016/12/01/12/20161201120200.jpg",
              "camB/2016/12/01/11/20161201110000.jpg", "camB/2016/12/01/20161201100000.jpg"})
            Picture(QLatin1String(name), kPictureRed);
        Create();
        Select(QStringLiteral("camA"));
        Display();
        ASSERT_EQ(form->ListView1->count(), 2);
    }
};

TEST_F(FileManagerDeleteTest, CancelDeletesNothing) {
    form->BtnDeleteThisFolder->trigger();
    // The button is disabled as soon as it is triggered, before the question has been answered, so
    // a second deletion can't start meanwhile.
    EXPECT_FALSE(form->BtnDeleteThisFolder->isEnabled());
    WaitForDeletion();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(images.filePath(QStringLiteral("camA/2016/12/01/12"))));
    EXPECT_TRUE(questions[0].contains(QStringLiteral("画像 2 枚")));
    form->BtnDeleteFoldersBefore->trigger();
    WaitForDeletion();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[1].contains(QStringLiteral("camA の 2016年12月01日 12時より前")));
    // Also two, but different pictures from the first question: 10:00 in the day folder and 11:00
    // in its hour folder.
    EXPECT_TRUE(questions[1].contains(QStringLiteral("画像 2 枚")));
    EXPECT_TRUE(Exists(QStringLiteral("camA/2016/12/01/12/20161201120000.jpg")));
    EXPECT_TRUE(Exists(QStringLiteral("camA/2016/12/01/11/20161201110000.jpg")));
    EXPECT_TRUE(Exists(QStringLiteral("camA/2016/12/01/20161201100000.jpg")));
    EXPECT_TRUE(form->BtnDeleteThisFolder->isEnabled());
    EXPECT_EQ(form->ListView1->count(), 2);
}

TEST_F(FileManagerDeleteTest, ConfirmDeletesExactlyTheShownFolderAndListsAgain) {
    answer = true;
    form->BtnDeleteThisFolder->trigger();
    WaitForDeletion();
    EXPECT_EQ(questions.size(), 1);
    // The folder itself must be gone, not just its pictures, while its sibling hour and the day
    // folder's own picture stay.
    EXPECT_FALSE(Exists(QStringLiteral("camA/2016/12/01/12")));
    EXPECT_TRUE(Exists(QStringLiteral("camA/2016/12/01/11/20161201110000.jpg")));
    EXPECT_TRUE(Exists(QStringLiteral("camA/2016/12/01/20161201100000.jpg")));
    EXPECT_TRUE(Exists(QStringLiteral("camB/2016/12/01/11/20161201110000.jpg")));
    EXPECT_EQ(form->ListView1->count(), 0);
    // Unlike a listing that finds no folder, a deletion clears the folder line, since the folder
    // it named no longer exists.
    EXPECT_TRUE(form->Edit1->text().isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(FileManagerDeleteTest, ConfirmDeletesThePicturesBeforeTheHourOfThisCameraOnly) {
    answer = true;
    // The panel's minutes do not count: the hour shown is the limit.
    form->DateTimePanel()->SetDateTime(DateTimeAt(2016, 12, 1, 12) + 0.02);
    // The added 0.02 of a day is 28 minutes 48 seconds, so the panel stands at 12:28:48. The
    // pictures of 12:00 and 12:02 are earlier than that and would be lost if the limit were not
    // cut to the full hour.
    form->BtnDeleteFoldersBefore->trigger();
    WaitForDeletion();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_FALSE(Exists(QStringLiteral("camA/2016/12/01/20161201100000.jpg")));
    // The hour folder is removed together with its last picture.
    EXPECT_FALSE(Exists(QStringLiteral("camA/2016/12/01/11")));
    EXPECT_TRUE(Exists(QStringLiteral("camA/2016/12/01/12/20161201120000.jpg")));
    EXPECT_TRUE(Exists(QStringLiteral("camA/2016/12/01/12/20161201120200.jpg")));
    EXPECT_TRUE(Exists(QStringLiteral("camB/2016/12/01/11/20161201110000.jpg")));
    EXPECT_TRUE(Exists(QStringLiteral("camB/2016/12/01/20161201100000.jpg")));
    EXPECT_EQ(form->ListView1->count(), 2) << "listed again";
}

TEST_F(FileManagerDeleteTest, NothingBeforeTheTimeAsksNothing) {
    answer = true;
    // The oldest picture is from 1 December, so nothing lies before 1 November. The user gets a
    // notice instead of a question, even though the answer would have been yes.
    form->DateTimePanel()->SetDateTime(DateTimeAt(2016, 11, 1, 0));
    form->BtnDeleteFoldersBefore->trigger();
    WaitForDeletion();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(notices.size(), 1);
    EXPECT_TRUE(form->BtnDeleteFoldersBefore->isEnabled());
}

TEST_F(FileManagerDeleteTest, AfterAListingThatFoundNoFolderThereIsNothingToDelete) {
    answer = true;
    // Two ways to an empty listing: an hour without a folder and no selected camera. Both are
    // wrapped in std::function because each lambda has its own type and the list needs a common
    // one.
    const auto emptyListings = {
        std::function<void()>(
            [&] { form->DateTimePanel()->SetDateTime(DateTimeAt(2016, 12, 1, 15)); }),
        std::function<void()>([&] { form->ListBox1->clearSelection(); }),
    };
    for (const auto& makeEmpty : emptyListings) {
        // Each round first lists two pictures and has the button enabled, so the disabled state
        // below comes from the empty listing of that round.
        Select(QStringLiteral("camA"));
        form->DateTimePanel()->SetDateTime(DateTimeAt(2016, 12, 1, 12));
        Display();
        ASSERT_EQ(form->ListView1->count(), 2);
        ASSERT_TRUE(form->BtnDeleteThisFolder->isEnabled());
        makeEmpty();
        Display();
        ASSERT_EQ(form->ListView1->count(), 0);
        EXPECT_FALSE(form->BtnDeleteThisFolder->isEnabled());
        // The answer is set to yes, so a trigger that still led to the folder listed before would
        // really delete it.
        form->BtnDeleteThisFolder->trigger();
        WaitForDeletion();
    }
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(Exists(QStringLiteral("camA/2016/12/01/12/20161201120000.jpg")));
    EXPECT_TRUE(Exists(QStringLiteral("camA/2016/12/01/12/20161201120200.jpg")));
}

// The list shows only the day folder's single picture, but deleting that folder takes its hour
// folders along. The question must therefore count 1 + 1 + 2 = 4 pictures and mention those
// folders.
TEST_F(FileManagerDeleteTest, ADayFolderAsksWithItsHourFoldersNamed) {
    form->BtnEvery60minClick();
    Display();
    ASSERT_EQ(form->ListView1->count(), 1);
    form->BtnDeleteThisFolder->trigger();
    WaitForDeletion();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(images.filePath(QStringLiteral("camA/2016/12/01"))));
    EXPECT_TRUE(questions[0].contains(QStringLiteral("1時間ごとのフォルダ")));
    EXPECT_TRUE(questions[0].contains(QStringLiteral("画像 4 枚")));
}

TEST_F(FileManagerDeleteTest, BeforeTheHourLeavesTheLookAlikesAndAsksWithCameraTimeAndCount) {
    // Each name carries a time before the limit, but something about its place or spelling doesn't
    // fit: an upper-case extension, a folder that is no date, an extra level below the hour, a day
    // folder of another date, the camera folder itself, or the eruption folder.
    const char* const lookAlikes[] = {
        "camA/2016/12/01/11/20161201110200.JPG",
        "camA/my photos/20161201100000.jpg",
        "camA/2016/12/01/11/sub/20161201110000.jpg",
        "camA/2016/11/30/20161201100000.jpg",
        "camA/20161201100000.jpg",
        "噴火/20161201_1000 桜島/20161201100000.jpg",
    };
    // The content is no JPEG, so what decides here is the path alone. The names go through
    // fromUtf8 because one of them contains Japanese text.
    for (const char* name : lookAlikes)
        Write(QString::fromUtf8(name), "x");
    form->SetListBox();
    EXPECT_TRUE(form->ListBox1->findItems(QStringLiteral("噴火"), Qt::MatchExactly).isEmpty())
        << "the eruption folder is no camera";
    Select(QStringLiteral("camA"));
    answer = true;
    form->BtnDeleteFoldersBefore->trigger();
    WaitForDeletion();
    ASSERT_EQ(questions.size(), 1);
    for (const QString& part : {QStringLiteral("camA"), QStringLiteral("2016年12月01日 12時"),
                                QStringLiteral("画像 2 枚")})
        EXPECT_TRUE(questions[0].contains(part)) << questions[0].toStdString();
    EXPECT_FALSE(Exists(QStringLiteral("camA/2016/12/01/20161201100000.jpg")));
    // The file is checked and not its folder: hour 11 has to remain because it still holds two of
    // the look-alikes.
    EXPECT_FALSE(Exists(QStringLiteral("camA/2016/12/01/11/20161201110000.jpg")));
    for (const char* name : lookAlikes)
        EXPECT_TRUE(Exists(QString::fromUtf8(name))) << name;
}
