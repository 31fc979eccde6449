// The settings dialog's 画像 tab: the retention settings, the image folder's count made on a
// thread of its own, and the folders that cannot be the image folder.
#include "TestSupport.h"
#include "alarm/AlarmSound.h"
#include "common/ProgramFolders.h"
#include "dates/AgencyTime.h"
#include "gui/settings/OrvaneOptionsForm.h"
#include "retention/RetentionRunner.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace {
// Like the fixture for the other tabs, with a folder and settings of its own: a test fills in
// Settings() and Hooks, calls Create(), then works the controls of the image tab. The folder count
// arrives later from another thread, so tests that read it wait for the label's text.
class OptionsImageTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No test plays into a real sound device.
        qputenv("SDL_AUDIODRIVER", "dummy");
        ResetSettingsToDefaults(Settings());
    }
    void TearDown() override {
        // The dialog refers to the sound, so it has to be gone before the sound is.
        Form.reset();
        Sound.reset();
        ResetSettingsToDefaults(Settings());
        // Cleared apart from the reset, so that no later test counts or prunes a folder left over
        // from this one.
        Settings().ImageFolder = QString();
        qunsetenv("SDL_AUDIODRIVER");
    }

    TOrvaneOptionsForm& Create() {
        Sound = std::make_unique<TAlarmSound>(ProgramFolders().SoundFile);
        Form = std::make_unique<TOrvaneOptionsForm>(Ini, *Sound, Hooks);
        return *Form;
    }

    // App comes first because Ini's path is made from it. Being destroyed last, it outlives the
    // dialog, which uses both.
    TempAppPath App;
    IniFile Ini{App.file(QStringLiteral("Tesmora.ini"))};
    TOptionsHooks Hooks;
    std::unique_ptr<TAlarmSound> Sound;
    std::unique_ptr<TOrvaneOptionsForm> Form;
};
} // namespace

TEST_F(OptionsImageTabTest, RetentionBoxesStoreTheirSettingsOnApplyAndTheTabCountsTheFolder) {
    const QString images = App.file(QStringLiteral("Images"));
    // Two files of 1 MB at different depths, one ending in JPG in capitals. The expected "2.0 MB"
    // and 2 pictures come out only if both are found.
    for (const char* name : {"cam/2024/01/02/03/20240102030000.jpg", "cam/2024/01/02/x.JPG"}) {
        const QString path = images + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(WriteWholeFile(path, QByteArray(1024 * 1024, 'x')));
    }
    Settings().ImageFolder = images;
    Settings().RetentionDays = 30;
    TOrvaneOptionsForm& form = Create();
    EXPECT_EQ(form.RetentionDaysBox->value(), 30);
    // The stored cap is 0, which the box shows as a word for no limit and not as a number.
    EXPECT_EQ(form.RetentionMaxMBBox->text(), QStringLiteral("無制限"));
    EXPECT_EQ(form.MinFreeMBBox->value(), 1024);
    EXPECT_FALSE(form.RetentionApplyButton->isEnabled()) << "nothing to store";
    // QSpinBox holds a value set from code within its range, so the 5000 is already 3650 before it
    // is stored.
    form.RetentionDaysBox->setValue(5000);
    form.RetentionMaxMBBox->setValue(500);
    form.MinFreeMBBox->setValue(0);
    // Changed boxes leave the settings alone until the button is pressed, unlike the controls on
    // the other tabs that store at once.
    EXPECT_EQ(Settings().RetentionDays, 30);
    EXPECT_EQ(Settings().RetentionMaxMB, 0);
    EXPECT_EQ(Settings().MinFreeMB, 1024);
    ASSERT_TRUE(form.RetentionApplyButton->isEnabled());
    form.RetentionApplyButton->click();
    EXPECT_FALSE(form.RetentionApplyButton->isEnabled());
    EXPECT_EQ(Settings().RetentionDays, 3650) << "held within its range";
    EXPECT_EQ(Settings().RetentionMaxMB, 500);
    EXPECT_EQ(Settings().MinFreeMB, 0);

    form.show();
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    // The count runs on a thread of its own and its result comes in through the event loop. The
    // sign for a number of pictures appears in the label only with that result.
    ASSERT_TRUE(
        WaitForEvents([&] { return form.ImageFolderInfo->text().contains(QStringLiteral("枚")); }));
    // Only the beginning is compared, because the free space after it depends on the disk the test
    // runs on.
    EXPECT_TRUE(form.ImageFolderInfo->text().startsWith(
        QStringLiteral("画像フォルダ: 2.0 MB\n画像 2 枚\n空き: ")));

    // The defaults go into the settings directly, without the apply button, and the boxes follow
    // them.
    form.Button3->click();
    EXPECT_EQ(Settings().RetentionDays, 0);
    EXPECT_EQ(Settings().MinFreeMB, 1024);
    EXPECT_EQ(form.MinFreeMBBox->value(), 1024);
}

// The eruption folder holds hard links to the camera folders' pictures: the tab counts each file
// once, so that the folder does not read larger than the disk space it takes, and names the
// eruption folder's share apart.
TEST_F(OptionsImageTabTest, TheSummaryCountsAHardLinkedPictureOnceAndTheEruptionFolderApart) {
    const QString images = App.file(QStringLiteral("Images"));
    for (const char* name : {"20240102030000.jpg", "20240102030200.jpg"}) {
        const QString picture =
            images + QStringLiteral("/cam/2024/01/02/03/") + QLatin1String(name);
        const QString kept =
            images + QStringLiteral("/噴火/20240102_0301 cam/") + QLatin1String(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(picture).path()));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(kept).path()));
        ASSERT_TRUE(WriteWholeFile(picture, QByteArray(1024 * 1024, 'x')));
        // The picture must exist before it can be linked, and both names must lie on one file
        // system, as they do inside the temporary folder. Two files thus have four names.
        std::filesystem::create_hard_link(QFile::encodeName(picture).toStdString(),
                                          QFile::encodeName(kept).toStdString());
    }
    Settings().ImageFolder = images;
    TOrvaneOptionsForm& form = Create();
    form.show();
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    ASSERT_TRUE(WaitForEvents(
        [&] { return form.ImageFolderInfo->text().contains(QStringLiteral("空き")); }));
    // The total stays at 2 pictures and 2.0 MB, not 4 and 4.0. The eruption line states its share
    // of that same total and is not added to it.
    EXPECT_TRUE(form.ImageFolderInfo->text().startsWith(
        QStringLiteral("画像フォルダ: 2.0 MB\n画像 2 枚\nうち噴火: 2 枚（2.0 MB）\n空き: ")))
        << form.ImageFolderInfo->text().toStdString();
    const QRect info = form.ImageFolderInfo->geometry();
    EXPECT_GE(info.height(), 4 * form.ImageFolderInfo->fontMetrics().lineSpacing())
        << "the four lines show";
}

TEST_F(OptionsImageTabTest, ANumberBeingTypedIsNotStoredAndAPassMeanwhileKeepsTheStoredCap) {
    // 10 MB of pictures under a stored cap of 100 MB.
    const QString images = App.file(QStringLiteral("Images"));
    QStringList pictures;
    for (int minute = 0; minute < 10; ++minute) {
        // A TDateTime counts days, so minute / 1440.0 goes back by whole minutes. That gives ten
        // different file names, all of them recent.
        const TDateTime time = AgencyNow() - minute / 1440.0;
        pictures << QStringLiteral("%1/cam/%2/%3.jpg")
                        .arg(images, FormatDateTime(QStringLiteral("yyyy/MM/dd/hh"), time),
                             FormatDateTime(QStringLiteral("yyyyMMddhhmmss"), time));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(pictures.last()).path()));
        ASSERT_TRUE(WriteWholeFile(pictures.last(), QByteArray(1024 * 1024, 'x')));
    }
    Settings().ImageFolder = images;
    Settings().RetentionMaxMB = 100;
    TOrvaneOptionsForm& form = Create();
    form.show();
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    QSpinBox* box = form.RetentionMaxMBBox;
    box->setFocus();
    // The old number is replaced key by key. After the first key the box holds 5, and a cap of 5
    // MB in force at that moment would cost about half of the 10 MB of pictures.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_5);
    ASSERT_EQ(box->value(), 5);
    EXPECT_EQ(Settings().RetentionMaxMB, 100);

    // The hourly pass comes while the number is half typed.
    TRetentionTiming timing;
    // The first pass is due at once, so it falls into the moment when the box says 5 and the
    // settings still say 100.
    timing.FirstDelay = std::chrono::milliseconds(0);
    TRetentionRunner runner(timing);
    std::optional<TRetentionOutcome> outcome;
    QObject::connect(&runner, &TRetentionRunner::PassFinished,
                     [&](const TRetentionOutcome& o) { outcome = o; });
    runner.Start();
    ASSERT_TRUE(WaitForEvents([&] { return outcome.has_value(); }));
    // 10 MB lie under the stored cap of 100 MB, so the pass removes no picture.
    EXPECT_EQ(outcome->Pictures, 0);
    for (const QString& picture : pictures)
        EXPECT_TRUE(QFileInfo::exists(picture)) << picture.toStdString();

    // Typed on after the 5, which makes 5000. The finished number still waits for the button.
    QTest::keyClicks(box, QStringLiteral("000"));
    EXPECT_EQ(box->value(), 5000);
    EXPECT_EQ(Settings().RetentionMaxMB, 100);
    QTest::mouseClick(form.RetentionApplyButton, Qt::LeftButton);
    EXPECT_EQ(Settings().RetentionMaxMB, 5000);
}

TEST_F(OptionsImageTabTest, TheHomeFolderCannotBeChosenAsTheImageFolder) {
    QTemporaryDir home;
    // HOME points to an empty temporary folder, so the refusal is tested without touching the real
    // one.
    const ScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
    QString answer = home.path();
    QStringList notices;
    Hooks.ChooseFolder = [&](QWidget*) {
        return answer;
    };
    Hooks.Notice = [&](QWidget*, const QString& text) {
        notices << text;
    };
    Settings().ImageFolder = QStringLiteral("/old");
    TOrvaneOptionsForm& form = Create();
    // The home folder itself and the folder above it, which contains it. Each refusal brings one
    // notice and leaves both the setting and the text box alone.
    for (const QString& refused : {home.path(), QFileInfo(home.path()).path()}) {
        answer = refused;
        form.Button8->click();
    }
    EXPECT_EQ(Settings().ImageFolder.get(), QStringLiteral("/old"));
    EXPECT_EQ(form.LabeledEdit7->text(), QStringLiteral("/old"));
    EXPECT_EQ(notices.size(), 2);
    // A folder inside the home folder is accepted, even though it has not been created, and brings
    // no further notice.
    answer = home.filePath(QStringLiteral("Pictures"));
    form.Button8->click();
    EXPECT_EQ(Settings().ImageFolder.get(), answer);
    EXPECT_EQ(notices.size(), 2);
}
