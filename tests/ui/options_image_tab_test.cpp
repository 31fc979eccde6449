// The settings dialog's 画像 tab: the retention settings, the image folder's count made on a
// thread of its own, and the folders that cannot be the image folder.
#include "TestSupport.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsIni.h"
#include "settings/ui/OrvaneOptionsForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class OptionsImageTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No test plays into a real sound device.
        qputenv("SDL_AUDIODRIVER", "dummy");
        ResetSettingsToDefaults(Settings());
    }
    void TearDown() override {
        Form.reset();
        ResetSettingsToDefaults(Settings());
        Settings().ImageFolder = QString();
        qunsetenv("SDL_AUDIODRIVER");
    }

    TOrvaneOptionsForm& Create() {
        Form = std::make_unique<TOrvaneOptionsForm>(Ini, Hooks);
        return *Form;
    }

    TempAppPath App;
    IniFile Ini{App.file(QStringLiteral("Tesmora.ini"))};
    TOptionsHooks Hooks;
    std::unique_ptr<TOrvaneOptionsForm> Form;
};
} // namespace

TEST_F(OptionsImageTabTest, RetentionBoxesWriteTheirSettingsAndTheTabCountsTheFolder) {
    const QString images = App.file(QStringLiteral("Images"));
    for (const char* name : {"cam/2024/01/02/03/20240102030000.jpg", "cam/2024/01/02/x.JPG"}) {
        const QString path = images + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(WriteWholeFile(path, QByteArray(1024 * 1024, 'x')));
    }
    Settings().ImageFolder = images;
    Settings().RetentionDays = 30;
    TOrvaneOptionsForm& form = Create();
    EXPECT_EQ(form.RetentionDaysBox->value(), 30);
    EXPECT_EQ(form.RetentionMaxMBBox->text(), QStringLiteral("無制限"));
    EXPECT_EQ(form.MinFreeMBBox->value(), 1024);
    form.RetentionDaysBox->setValue(5000);
    form.RetentionMaxMBBox->setValue(500);
    form.MinFreeMBBox->setValue(0);
    EXPECT_EQ(Settings().RetentionDays, 3650) << "held within its range";
    EXPECT_EQ(Settings().RetentionMaxMB, 500);
    EXPECT_EQ(Settings().MinFreeMB, 0);

    form.show();
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    ASSERT_TRUE(
        WaitForEvents([&] { return form.ImageFolderInfo->text().contains(QStringLiteral("枚")); }));
    EXPECT_TRUE(form.ImageFolderInfo->text().startsWith(
        QStringLiteral("画像フォルダ: 2.0 MB\n画像 2 枚\n空き: ")));

    form.Button3->click();
    EXPECT_EQ(Settings().RetentionDays, 0);
    EXPECT_EQ(Settings().MinFreeMB, 1024);
    EXPECT_EQ(form.MinFreeMBBox->value(), 1024);
}

TEST_F(OptionsImageTabTest, TheHomeFolderCannotBeChosenAsTheImageFolder) {
    QTemporaryDir home;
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
    for (const QString& refused : {home.path(), QFileInfo(home.path()).path()}) {
        answer = refused;
        form.Button8->click();
    }
    EXPECT_EQ(Settings().ImageFolder.get(), QStringLiteral("/old"));
    EXPECT_EQ(form.LabeledEdit7->text(), QStringLiteral("/old"));
    EXPECT_EQ(notices.size(), 2);
    answer = home.filePath(QStringLiteral("Pictures"));
    form.Button8->click();
    EXPECT_EQ(Settings().ImageFolder.get(), answer);
    EXPECT_EQ(notices.size(), 2);
}
