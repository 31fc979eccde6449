// The browser's "タイムラプス" button and its dialog, with the export on its own thread.
#include "TestSupport.h"
#include "camera/GetVolsList.h"
#include "gui/browser/DateTimePanel.h"
#include "gui/browser/FileManagerForm.h"
#include "gui/timelapse/TimelapseDialog.h"
#include "gui/widgets/ElidedLabel.h"
#include "imaging/JpegCodec.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

namespace {
// Upper bound of two minutes in milliseconds. The wait returns as soon as the export is done, so
// the full time is spent when an export hangs.
constexpr int kExportWaitMs = 120000;

// Points the global image folder at a temporary directory and replaces the dialog's message,
// question and folder hooks with recorders, so no test blocks on a modal window. Tests steer the
// hooks through chosenName and answer, and read back what was asked, told or opened.
class TimelapseDialogTest : public ::testing::Test {
protected:
    // The old folder must be read before it is replaced, since the setting outlives the fixture.
    // The hooks capture this, so a dialog holding them must not outlive the test object.
    TimelapseDialogTest() {
        savedFolder = Settings().ImageFolder.get();
        Settings().ImageFolder.set(images.path());
        hooks.AskFileName = [this](QWidget*, const QString& suggested, const QString&) {
            asked << suggested;
            return chosenName;
        };
        // With answer at its default of false a replacement is declined; a test that wants the
        // file replaced has to set answer first.
        hooks.Confirm = [this](QWidget*, const QString& text) {
            questions << text;
            return answer;
        };
        hooks.Notice = [this](QWidget*, const QString& text) {
            notices << text;
        };
        hooks.OpenFolder = [this](const QString& folder) {
            opened << folder;
        };
    }
    ~TimelapseDialogTest() override { Settings().ImageFolder.set(savedFolder); }

    // count pictures of camera "cam" two minutes apart from 2016-12-01 12:00, all alike.
    void Pictures(int count, int width = 160, int height = 120) {
        QImage picture(width, height, QImage::Format_BGR888);
        picture.fill(QColor(120, 90, 60));
        const QByteArray bytes = EncodeJpeg(picture, 90);
        for (int i = 0; i < count; ++i) {
            // TDateTime counts in days, so 120 / 86400 is two minutes. Even the 300 pictures of
            // the stop test end 598 minutes after noon, at 21:58, and stay inside the single day
            // the dialog covers.
            const TDateTime time = DateTimeAt(2016, 12, 1, 12) + i * 120.0 / 86400.0;
            const QString path = images.filePath(
                QStringLiteral("cam/") +
                FormatDateTime(QStringLiteral("yyyy/MM/dd/hh/yyyyMMddhhmmss"), time) +
                QStringLiteral("_cam.jpg"));
            // The hour is part of the folder path, so the folder is made for each picture. A
            // failed ASSERT leaves this helper but not the calling test, which goes on with fewer
            // pictures.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            ASSERT_TRUE(WriteWholeFile(path, bytes));
        }
    }

    // Every dialog made here shares the fixture's ini, so a second one sees what the first one
    // stored.
    std::unique_ptr<TTimelapseDialog> Dialog() {
        return std::make_unique<TTimelapseDialog>(ini, images.path(), QStringLiteral("cam"),
                                                  DateTimeAt(2016, 12, 1, 12), hooks);
    }
    // Whether the dialog shows the file written, with the button to its folder.
    static bool ShowsWritten(const TTimelapseDialog& dialog) {
        // isHidden() reports the widget's own hidden state, whereas isVisible() would be false for
        // any child of a dialog that was never shown, as in some tests here.
        return !dialog.WrittenLabel->isHidden() && !dialog.OpenFolderButton->isHidden();
    }
    // Starts the export of the dialog's day into name in the output folder.
    void Export(TTimelapseDialog& dialog, const QString& name, int formatIndex) {
        // The format is set before the name because a change of format can rewrite the name's
        // extension. Index 0 is MP4 and 1 is GIF.
        dialog.FormatBox->setCurrentIndex(formatIndex);
        dialog.FileEdit->setText(out.filePath(name));
        dialog.ExportButton->click();
    }
    void WaitUntilDone(const TTimelapseDialog& dialog) {
        // qWaitFor handles events between its checks, so work queued to the dialog's thread can
        // still arrive; a plain sleep would hold it up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Busy(); }, kExportWaitMs));
    }
    QStringList OutFiles() const {
        // Hidden and system files are listed too, so a leftover working file cannot go unnoticed.
        return QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // Members are built in this order: ini takes its path from app, so app has to stay above it.
    TempAppPath app;
    IniFile ini{app.file(QStringLiteral("Tesmora.ini"))};
    QTemporaryDir images;
    QTemporaryDir out;
    QString savedFolder;
    TTimelapseDialogHooks hooks;
    QString chosenName;
    bool answer = false;
    QStringList asked, questions, notices, opened;
};

TEST_F(TimelapseDialogTest, ButtonOpensTheDialogForTheSelectedCameraAtThePanelsDay) {
    Pictures(1);
    TGetVolsList volsList;
    TFileManagerHooks browserHooks;
    // The browser has a notice hook of its own, apart from the dialog's. Both append to notices.
    browserHooks.Notice = [this](QWidget*, const QString& text) {
        notices << text;
    };
    browserHooks.Timelapse = hooks;
    TFileManagerForm form(ini, volsList, browserHooks);
    form.DateTimePanel()->SetDateTime(DateTimeAt(2016, 12, 1, 12));
    EXPECT_EQ(form.BtnTimelapse->text(), QStringLiteral("タイムラプス"));

    // Nothing is selected yet, so the button must give a notice and create no dialog.
    form.BtnTimelapse->trigger();
    EXPECT_EQ(form.TimelapseDialog(), nullptr);
    EXPECT_EQ(notices, QStringList{QStringLiteral("カメラを選択してください。")});

    // The list has to be filled before the lookup, because first() may not be called on an empty
    // result.
    form.SetListBox();
    form.ListBox1->findItems(QStringLiteral("cam"), Qt::MatchExactly).first()->setSelected(true);
    form.BtnTimelapse->trigger();
    TTimelapseDialog* dialog = form.TimelapseDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Camera(), QStringLiteral("cam"));
    const TTimelapseRequest request = dialog->Request();
    EXPECT_EQ(request.ImageFolder, images.path());
    // The panel stands at 12:00, yet the range spans the whole day, from 00:00 to 23:59.
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-MM-dd hh:mm:ss"), request.From),
              QStringLiteral("2016-12-01 00:00:00"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-MM-dd hh:mm:ss"), request.To),
              QStringLiteral("2016-12-01 23:59:00"));
    EXPECT_EQ(request.Fps, 10);
    EXPECT_EQ(request.Format, TTimelapseFormat::Mp4);
    EXPECT_FALSE(request.Levels);
    EXPECT_TRUE(request.Caption);
    EXPECT_TRUE(request.OutputPath.endsWith(QStringLiteral("/cam 20161201_0000-20161201_2359.mp4")))
        << request.OutputPath.toStdString();

    // The name follows the range and the format until the user names the file.
    dialog->FormatBox->setCurrentIndex(1);
    dialog->ToEdit->setDateTime(dialog->ToEdit->dateTime().addDays(1));
    EXPECT_TRUE(dialog->Request().OutputPath.endsWith(
        QStringLiteral("/cam 20161201_0000-20161202_2359.gif")));
    // The chosen name has no extension. After this the range no longer alters the name, while the
    // format still decides the extension, giving clip.mp4 at the end.
    chosenName = out.filePath(QStringLiteral("clip"));
    dialog->BrowseButton->click();
    EXPECT_EQ(asked.size(), 1);
    dialog->FromEdit->setDateTime(dialog->FromEdit->dateTime().addDays(-1));
    dialog->FormatBox->setCurrentIndex(0);
    EXPECT_EQ(dialog->Request().OutputPath, out.filePath(QStringLiteral("clip.mp4")));
}

TEST_F(TimelapseDialogTest, ExportWritesTheFileAsksBeforeReplacingAndShowsWhereItWent) {
    Pictures(3);
    // Blanks in the name, as the suggested names have, and long enough to be cut.
    const QString name =
        QStringLiteral("cam 20161201_0000-20161201_2359 the whole day with a long name.gif");
    const QString path = out.filePath(name);
    // An existing file is what triggers the question. Its known content shows below that a
    // declined export left it untouched.
    ASSERT_TRUE(WriteWholeFile(path, "older"));
    const auto dialog = Dialog();
    dialog->show();
    Export(*dialog, name, 1);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains(QStringLiteral("置き換えますか")));
    EXPECT_FALSE(dialog->Busy());
    EXPECT_EQ(ReadWholeFile(path), "older");

    answer = true;
    dialog->ExportButton->click();
    EXPECT_TRUE(dialog->Busy());
    EXPECT_FALSE(dialog->FileEdit->isEnabled());
    EXPECT_EQ(dialog->CancelButton->text(), QStringLiteral("キャンセル"));
    WaitUntilDone(*dialog);

    EXPECT_EQ(dialog->StatusLabel->text(), QStringLiteral("3 フレームを書き出しました。"));
    ASSERT_TRUE(ShowsWritten(*dialog));
    EXPECT_EQ(dialog->WrittenLabel->text(), path);
    EXPECT_EQ(dialog->WrittenLabel->toolTip(), path);
    // One line, the folder's start and the whole extension kept.
    dialog->resize(300, dialog->height());
    // Lets the pending resize and layout reach the label before its shortened text is read.
    QCoreApplication::processEvents();
    const QString shown = dialog->WrittenLabel->ShownText();
    EXPECT_TRUE(shown.contains(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(path.left(4))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("name.gif"))) << shown.toStdString();
    EXPECT_TRUE(opened.isEmpty());
    dialog->OpenFolderButton->click();
    EXPECT_EQ(opened, QStringList{out.path()});
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(ReadWholeFile(path).startsWith("GIF89a"));
    // The output is the sole file in the folder, so the export left no working file beside it.
    EXPECT_EQ(OutFiles(), QStringList{name});
    EXPECT_TRUE(dialog->FileEdit->isEnabled());
    EXPECT_EQ(dialog->CancelButton->text(), QStringLiteral("閉じる"));
}

TEST_F(TimelapseDialogTest, TheFormatAndTheLevelChoiceAreKeptForTheNextOpening) {
    {
        const auto dialog = Dialog();
        EXPECT_EQ(dialog->Request().Format, TTimelapseFormat::Mp4);
        EXPECT_FALSE(dialog->Request().Levels);
        dialog->FormatBox->setCurrentIndex(1);
        dialog->LevelsBox->setChecked(true);
    }
    // Read after the first dialog is destroyed, straight from the ini, to pin the stored word and
    // not just the round trip.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Timelapse"), QStringLiteral("Format"), {}),
              QStringLiteral("gif"));
    const auto again = Dialog();
    EXPECT_EQ(again->Request().Format, TTimelapseFormat::Gif);
    EXPECT_TRUE(again->Request().Levels);
    EXPECT_TRUE(again->Request().OutputPath.endsWith(QStringLiteral(".gif")))
        << again->Request().OutputPath.toStdString();
    again->LevelsBox->setChecked(false);
    // The dialog named again is still alive here, so the choice must be stored when the box
    // changes, not when the dialog goes away.
    EXPECT_FALSE(Dialog()->Request().Levels);
}

// Pictures() is deliberately not called, so the image folder is empty and the export ends with one
// notice.
TEST_F(TimelapseDialogTest, NoPictureInTheRangeIsToldAndWritesNothing) {
    const auto dialog = Dialog();
    Export(*dialog, QStringLiteral("day.mp4"), 0);
    WaitUntilDone(*dialog);
    EXPECT_EQ(notices.size(), 1);
    EXPECT_FALSE(ShowsWritten(*dialog));
    EXPECT_TRUE(OutFiles().isEmpty());
}

enum class TStop { CancelButton, WindowClosed, DialogDestroyed };

struct StopCase {
    const char* name;
    TStop stop;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // its raw bytes.
    friend void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }
};

class TimelapseStopTest : public TimelapseDialogTest,
                          public ::testing::WithParamInterface<StopCase> {};

TEST_P(TimelapseStopTest, StoppedExportLeavesNoFile) {
    // Enough work to be under way when it is stopped.
    Pictures(300, 640, 480);
    auto dialog = Dialog();
    dialog->show();
    Export(*dialog, QStringLiteral("day.gif"), 1);
    // If the export were not running at this point, the stop below would prove nothing.
    ASSERT_TRUE(dialog->Busy());
    switch (GetParam().stop) {
    case TStop::CancelButton:
        dialog->CancelButton->click();
        WaitUntilDone(*dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->StatusLabel->text().contains(QStringLiteral("キャンセルしました")));
        break;
    case TStop::WindowClosed:
        // Closing hides the window, but the unique_ptr still owns the dialog, so Busy() can be
        // polled afterwards.
        dialog->close();
        WaitUntilDone(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        break;
    case TStop::DialogDestroyed:
        // There is no dialog left to wait on, and the folder is checked right after. The
        // destructor must therefore have ended the export and removed its output before it
        // returns.
        dialog.reset();
        break;
    }
    if (dialog) {
        EXPECT_FALSE(ShowsWritten(*dialog));
    }
    // Stopping is the user's own choice, so it must not raise a notice in any of the three cases.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, TimelapseStopTest,
                         ::testing::Values(StopCase{"CancelButton", TStop::CancelButton},
                                           StopCase{"WindowClosed", TStop::WindowClosed},
                                           StopCase{"DialogDestroyed", TStop::DialogDestroyed}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             // The name becomes the test's suffix, as in
                             // StoppedExportLeavesNoFile/CancelButton, so it must be unique and
                             // free of blanks and punctuation.
                             return std::string(info.param.name);
                         });
} // namespace
