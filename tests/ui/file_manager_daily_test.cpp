// The browser's "日別" view: a camera's days by their keograms, newest first; a click on a place in
// a keogram opens the picture of that time while it is still saved.
#include "SummaryPictures.h"
#include "TestSupport.h"
#include "camera/GetVolsList.h"
#include "gui/browser/DaySummaryView.h"
#include "gui/browser/FileManagerForm.h"
#include "gui/browser/FileManagerViewerForm.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/DaySummaryFolder.h"
#include "summary/DaySummaryFiles.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
const QString kBrowserCamera = QStringLiteral("cam");
const QDate kBrowserDay(2024, 5, 1);

class FileManagerDailyTest : public ::testing::Test {
protected:
    FileManagerDailyTest() {
        // The settings are global, so the folder is put back in the destructor for the tests that
        // follow.
        savedFolder = Settings().ImageFolder.get();
        Settings().ImageFolder.set(images.path());
    }
    ~FileManagerDailyTest() override {
        // The form goes before the folder is put back, so it never works on the folder of another
        // test.
        form.reset();
        Settings().ImageFolder.set(savedFolder);
    }

    // Saves a picture of one colour as a JPEG under the given time and returns its path.
    QString Save(TDateTime time, QColor colour) {
        QImage picture(640, 480, QImage::Format_RGB888);
        picture.fill(colour);
        return SaveDayPicture(images.path(), kBrowserCamera, time, EncodeTestJpeg(picture));
    }

    TempAppPath app;
    QTemporaryDir images;
    IniFile ini{app.file(QStringLiteral("Tesmora.ini"))};
    TGetVolsList volsList;
    QString savedFolder;
    std::unique_ptr<TFileManagerForm> form;
};
} // namespace

TEST_F(FileManagerDailyTest, ListsTheDaysByTheirKeogramsAndOpensThePictureOfAPlace) {
    // Two pictures on the newer day, two minutes apart, and one on the day before. Different
    // colours show which one a click opened.
    Save(DayTime(kBrowserDay, 10, 0), Qt::red);
    const QString blue = Save(DayTime(kBrowserDay, 10, 2), Qt::blue);
    const QString gone = Save(DayTime(kBrowserDay.addDays(-1), 9, 0), Qt::green);
    for (const QDate& day : {kBrowserDay, kBrowserDay.addDays(-1)})
        ASSERT_EQ(WriteDaySummaryFiles(images.path(), kBrowserCamera, day).Status,
                  TDaySummaryWrite::TStatus::Written);
    // Only after the summaries are written: the keogram must have been made from a picture that no
    // longer exists when it is clicked.
    ASSERT_TRUE(QFile::remove(gone));

    form = std::make_unique<TFileManagerForm>(ini, volsList);
    TFileManagerViewerForm viewer(ini);
    form->SetViewer(&viewer);
    form->SetListBox();
    EXPECT_TRUE(form->ListBox1->findItems(DaySummaryFolderName(), Qt::MatchExactly).isEmpty())
        << "the summaries' folder is no camera";
    const QList<QListWidgetItem*> items =
        form->ListBox1->findItems(kBrowserCamera, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    // The camera is selected and the view chosen before BtnDisplay, which is what shows the days.
    items.first()->setSelected(true);
    form->BtnDaily->trigger();
    EXPECT_TRUE(form->BtnDaily->isChecked());
    form->BtnDisplay->trigger();

    TDaySummaryView& view = *form->DailyView();
    EXPECT_FALSE(view.isHidden());
    EXPECT_TRUE(form->ListView1->isHidden());
    ASSERT_EQ(view.DayCount(), 2);
    EXPECT_EQ(view.Day(0), kBrowserDay);
    EXPECT_EQ(view.Day(1), kBrowserDay.addDays(-1));
    // The keograms are filled in after the list itself, so the labels have no final picture until
    // none is pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.KeogramsPending() == 0; }, kWaitMs));
    // One column for each picture: 10:00 is column 0 and 10:02 is column 1.
    ASSERT_EQ(view.KeogramLabel(0)->pixmap().width(), 2);

    // The second column of the newest day is the blue picture.
    QTest::mouseClick(view.KeogramLabel(0), Qt::LeftButton, {}, QPoint(1, 10));
    EXPECT_TRUE(viewer.isVisible());
    const QColor shown(viewer.Bitmap().pixel(100, 100));
    // Limits instead of exact values, because JPEG changes the colours slightly.
    EXPECT_GT(shown.blue(), 200);
    EXPECT_LT(shown.red(), 40);

    // The day before: its only picture is gone, its keogram stays.
    viewer.hide();
    QTest::mouseClick(view.KeogramLabel(1), Qt::LeftButton, {}, QPoint(0, 10));
    EXPECT_FALSE(viewer.isVisible());
    // The message names the time of the place clicked, 09:00, since there is no picture left to
    // open.
    EXPECT_TRUE(form->StatusBar1->currentMessage().contains(QStringLiteral("09:00")))
        << form->StatusBar1->currentMessage().toStdString();
    EXPECT_FALSE(blue.isEmpty());

    // Back to the pictures of an hour.
    form->BtnEvery2min->trigger();
    form->BtnDisplay->trigger();
    EXPECT_TRUE(view.isHidden());
    EXPECT_FALSE(form->ListView1->isHidden());
    // The viewer is local and dies before the form, which belongs to the fixture, so the form must
    // let go of it here.
    form->SetViewer(nullptr);
}
