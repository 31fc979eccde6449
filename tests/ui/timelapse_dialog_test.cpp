// The browser's "タイムラプス" button and its dialog, with the export on its own thread.
#include "TestSupport.h"
#include "camera/GetVolsList.h"
#include "gui/browser/DateTimePanel.h"
#include "gui/browser/FileManagerForm.h"
#include "gui/timelapse/TimelapseDialog.h"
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
constexpr int kExportWaitMs = 120000;

class TimelapseDialogTest : public ::testing::Test {
protected:
    TimelapseDialogTest() {
        savedFolder = Settings().ImageFolder.get();
        Settings().ImageFolder.set(images.path());
        hooks.AskFileName = [this](QWidget*, const QString& suggested, const QString&) {
            asked << suggested;
            return chosenName;
        };
        hooks.Confirm = [this](QWidget*, const QString& text) {
            questions << text;
            return answer;
        };
        hooks.Notice = [this](QWidget*, const QString& text) {
            notices << text;
        };
        hooks.OfferFolder = [this](QWidget*, const QString& text) {
            offers << text;
            return true;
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
            const TDateTime time = DateTimeAt(2016, 12, 1, 12) + i * 120.0 / 86400.0;
            const QString path = images.filePath(
                QStringLiteral("cam/") +
                FormatDateTime(QStringLiteral("yyyy/MM/dd/hh/yyyyMMddhhmmss"), time) +
                QStringLiteral("_cam.jpg"));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            ASSERT_TRUE(WriteWholeFile(path, bytes));
        }
    }

    std::unique_ptr<TTimelapseDialog> Dialog() {
        return std::make_unique<TTimelapseDialog>(images.path(), QStringLiteral("cam"),
                                                  DateTimeAt(2016, 12, 1, 12), hooks);
    }
    // Starts the export of the dialog's day into name in the output folder.
    void Export(TTimelapseDialog& dialog, const QString& name, int formatIndex) {
        dialog.FormatBox->setCurrentIndex(formatIndex);
        dialog.FileEdit->setText(out.filePath(name));
        dialog.ExportButton->click();
    }
    void WaitUntilDone(const TTimelapseDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Busy(); }, kExportWaitMs));
    }
    QStringList OutFiles() const {
        return QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    TempAppPath app;
    QTemporaryDir images;
    QTemporaryDir out;
    QString savedFolder;
    TTimelapseDialogHooks hooks;
    QString chosenName;
    bool answer = false;
    QStringList asked, questions, notices, offers, opened;
};

TEST_F(TimelapseDialogTest, ButtonOpensTheDialogForTheSelectedCameraAtThePanelsDay) {
    Pictures(1);
    IniFile ini(app.file(QStringLiteral("Tesmora.ini")));
    TGetVolsList volsList;
    TFileManagerHooks browserHooks;
    browserHooks.Notice = [this](QWidget*, const QString& text) {
        notices << text;
    };
    browserHooks.Timelapse = hooks;
    TFileManagerForm form(ini, volsList, browserHooks);
    form.DateTimePanel()->SetDateTime(DateTimeAt(2016, 12, 1, 12));
    EXPECT_EQ(form.BtnTimelapse->text(), QStringLiteral("タイムラプス"));

    form.BtnTimelapse->trigger();
    EXPECT_EQ(form.TimelapseDialog(), nullptr);
    EXPECT_EQ(notices, QStringList{QStringLiteral("カメラを選択してください。")});

    form.SetListBox();
    form.ListBox1->findItems(QStringLiteral("cam"), Qt::MatchExactly).first()->setSelected(true);
    form.BtnTimelapse->trigger();
    TTimelapseDialog* dialog = form.TimelapseDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Camera(), QStringLiteral("cam"));
    const TTimelapseRequest request = dialog->Request();
    EXPECT_EQ(request.ImageFolder, images.path());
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
    chosenName = out.filePath(QStringLiteral("clip"));
    dialog->BrowseButton->click();
    EXPECT_EQ(asked.size(), 1);
    dialog->FromEdit->setDateTime(dialog->FromEdit->dateTime().addDays(-1));
    dialog->FormatBox->setCurrentIndex(0);
    EXPECT_EQ(dialog->Request().OutputPath, out.filePath(QStringLiteral("clip.mp4")));
}

TEST_F(TimelapseDialogTest, ExportWritesTheFileAsksBeforeReplacingAndOffersTheFolder) {
    Pictures(3);
    ASSERT_TRUE(WriteWholeFile(out.filePath(QStringLiteral("day.gif")), "older"));
    const auto dialog = Dialog();
    Export(*dialog, QStringLiteral("day.gif"), 1);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains(QStringLiteral("置き換えますか")));
    EXPECT_FALSE(dialog->Busy());
    EXPECT_EQ(ReadWholeFile(out.filePath(QStringLiteral("day.gif"))), "older");

    answer = true;
    dialog->ExportButton->click();
    EXPECT_TRUE(dialog->Busy());
    EXPECT_FALSE(dialog->FileEdit->isEnabled());
    EXPECT_EQ(dialog->CancelButton->text(), QStringLiteral("キャンセル"));
    WaitUntilDone(*dialog);

    ASSERT_EQ(offers.size(), 1);
    EXPECT_TRUE(offers.first().contains(QStringLiteral("3 フレーム")))
        << offers.first().toStdString();
    EXPECT_TRUE(offers.first().contains(out.filePath(QStringLiteral("day.gif"))));
    EXPECT_EQ(opened, QStringList{out.path()});
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(ReadWholeFile(out.filePath(QStringLiteral("day.gif"))).startsWith("GIF89a"));
    EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("day.gif")});
    EXPECT_TRUE(dialog->FileEdit->isEnabled());
    EXPECT_EQ(dialog->CancelButton->text(), QStringLiteral("閉じる"));
}

TEST_F(TimelapseDialogTest, NoPictureInTheRangeIsToldAndWritesNothing) {
    const auto dialog = Dialog();
    Export(*dialog, QStringLiteral("day.mp4"), 0);
    WaitUntilDone(*dialog);
    EXPECT_EQ(notices.size(), 1);
    EXPECT_TRUE(offers.isEmpty());
    EXPECT_TRUE(OutFiles().isEmpty());
}

enum class TStop { CancelButton, WindowClosed, DialogDestroyed };

struct StopCase {
    const char* name;
    TStop stop;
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
    ASSERT_TRUE(dialog->Busy());
    switch (GetParam().stop) {
    case TStop::CancelButton:
        dialog->CancelButton->click();
        WaitUntilDone(*dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->StatusLabel->text().contains(QStringLiteral("キャンセルしました")));
        break;
    case TStop::WindowClosed:
        dialog->close();
        WaitUntilDone(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        break;
    case TStop::DialogDestroyed:
        dialog.reset();
        break;
    }
    EXPECT_TRUE(offers.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, TimelapseStopTest,
                         ::testing::Values(StopCase{"CancelButton", TStop::CancelButton},
                                           StopCase{"WindowClosed", TStop::WindowClosed},
                                           StopCase{"DialogDestroyed", TStop::DialogDestroyed}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return std::string(info.param.name);
                         });
} // namespace
