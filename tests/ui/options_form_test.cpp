// The settings dialog: every control loads from and writes to the settings, with the ranges,
// trimming and refusals of each, the defaults, the user-agent list, the log tab, the choosers,
// the shortcut buttons and its test play through the alarm sound.
#include "SoundFileWriter.h"
#include "TestSupport.h"
#include "alarm/AlarmSound.h"
#include "common/ActivityLog.h"
#include "common/ProgramFolders.h"
#include "gui/bulletin/FunkaSokuhoForm.h"
#include "gui/settings/OrvaneOptionsForm.h"
#include "gui/widgets/UpDown.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsIni.h"
#include "settings/UserAgents.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {
// Row 3 of the agent table, taken from the table itself so that the list test follows a change of
// its text. That test expects row index 3 to be selected for it.
const QString kAgent3 = QString::fromLatin1(UserAgentRows()[3].Agent);

// The settings as a fresh start has them, apart from the paths.
void ResetAllSettings() {
    // Settings() hands out one object shared by every test in the program, so whatever a test
    // stores stays there until it is reset.
    TSettings& s = Settings();
    ResetSettingsToDefaults(s);
    // These fields are set by hand on top of the defaults. The defaults test shows
    // SmallBitmapAutoLevels, ImageFolder and LastDateTime outliving a press of Button3, and it
    // leaves values of its own in them that would otherwise reach the next test.
    s.SmallBitmapAutoLevels = true;
    s.AutoLevelAdjustment = true;
    s.ImageFolder = QString();
    s.LastDateTime = 0;
}

// Gives each test a temporary program folder, an ini file in it, reset settings and an empty log.
// A test first fills in Settings(), Ini and Hooks, then calls Create(), because the dialog reads
// them while it is being built. After that it works the public controls and compares Settings()
// with what they show.
class OptionsFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No test plays into a real sound device.
        qputenv("SDL_AUDIODRIVER", "dummy");
        // The reset comes before the test body, so a test need only set the values that differ
        // from the defaults.
        ResetAllSettings();
        TheActivityLog().clear();
    }
    void TearDown() override {
        // The dialog was built on *Sound, so it goes first. It also writes its position to Ini
        // while being destroyed, which needs Ini and the temporary folder still in place.
        Form.reset();
        Sound.reset();
        ResetAllSettings();
        TheActivityLog().clear();
        qunsetenv("SDL_AUDIODRIVER");
    }

    // Builds the sound first because the dialog's constructor takes it. Each call replaces the
    // previous pair, so a reference returned by an earlier call must not be used afterwards.
    TOrvaneOptionsForm& Create() {
        Sound = std::make_unique<TAlarmSound>(ProgramFolders().SoundFile);
        Form = std::make_unique<TOrvaneOptionsForm>(Ini, *Sound, Hooks);
        return *Form;
    }
    QStringList MemoLines() const {
        const QString text = Form->Memo1->toPlainText();
        // Splitting an empty string would give a list with one empty line, so an empty memo is
        // turned into an empty list here. The tests can then count lines directly: "a\nb" gives 2,
        // "" gives 0.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    QString ErrorLog() const {
        return QString::fromUtf8(ReadWholeFile(App.file(QStringLiteral("TesmoraError.log"))));
    }

    // Members are built in the order of declaration and destroyed in reverse. App has to come
    // before Ini, whose path it supplies, and the dialog comes last because it uses everything
    // above it.
    TempAppPath App;
    IniFile Ini{App.file(QStringLiteral("Tesmora.ini"))};
    TOptionsHooks Hooks;
    std::unique_ptr<TAlarmSound> Sound;
    std::unique_ptr<TOrvaneOptionsForm> Form;
};
} // namespace

TEST_F(OptionsFormTest, ControlsShowTheStoredSettingsAndThePositionIsKept) {
    // Written before Create(), since the position is read from the ini file when the dialog is
    // built.
    Ini.WriteInteger(QStringLiteral("OptionsForm"), QStringLiteral("Left"), 321);
    Ini.WriteInteger(QStringLiteral("OptionsForm"), QStringLiteral("Top"), 234);
    TSettings& s = Settings();
    s.SnapScreen = false;
    s.FrameDirection = 1;
    // Frame colours are stored as blue, green, red from the high byte down, so this one is blue
    // 0x12, green 0x34, red 0x56. Selected() answers in the same order.
    s.FrameColor = 0x123456;
    s.ImageAutoSave = false;
    s.HourlyImages = true;
    s.ImageFolder = QStringLiteral("/data/火山");
    s.ProxyPort = 8080;
    s.ProxyPassword = QStringLiteral("secret");
    s.SokuhoEnabled = true;
    s.SoundVolume = -3000;

    TOrvaneOptionsForm& form = Create();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("設定"));
    EXPECT_EQ(form.size(), QSize(442, 331));
    EXPECT_EQ(form.pos(), QPoint(321, 234));
    ASSERT_EQ(form.PageControl1->count(), 6);
    const QStringList tabs = {QStringLiteral("基本"),         QStringLiteral("画像"),
                              QStringLiteral("噴火速報"),     QStringLiteral("ネットワーク"),
                              QStringLiteral("スマホで見る"), QStringLiteral("ログ")};
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(form.PageControl1->tabText(i), tabs[i]);
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    // The dialog has not been shown, so isVisible() would be false for every control. isHidden()
    // tells whether a control was hidden on its own account.
    EXPECT_TRUE(form.ListView1->isHidden());
    EXPECT_TRUE(form.Button2->isHidden());

    EXPECT_FALSE(form.SnapScreenBox->isChecked());
    EXPECT_EQ(form.FrameDirectionItems->checkedId(), 1);
    EXPECT_EQ(form.FrameColorBox->Selected(), 0x123456);
    EXPECT_FALSE(form.ImageAutoSaveBox->isChecked());
    EXPECT_TRUE(form.CheckBox2->isChecked());
    EXPECT_FALSE(form.PlayLoopBox->isEnabled());
    EXPECT_EQ(form.LabeledEdit7->text(), QStringLiteral("/data/火山"));
    // AccessInterval was not set above, so its default of 120 appears.
    EXPECT_EQ(form.LabeledEdit3->text(), QStringLiteral("120"));
    EXPECT_EQ(form.LabeledEdit4->text(), QStringLiteral("8080"));
    EXPECT_EQ(form.LabeledEdit6->text(), QStringLiteral("secret"));
    EXPECT_EQ(form.LabeledEdit6->echoMode(), QLineEdit::Password);
    // The mask character is chosen by the style, not by the text box. The box is passed along so
    // that a style which decides per widget answers for this one.
    EXPECT_EQ(form.LabeledEdit6->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                    form.LabeledEdit6),
              '*');
    EXPECT_TRUE(form.CheckBox6->isChecked());
    EXPECT_EQ(form.TrackBar1->value(), -3000);
    // The sound file was not set either. Its default is Beep.wma in the program folder, which is
    // the temporary folder here.
    EXPECT_EQ(form.ButtonedEdit1->text(), App.file(QStringLiteral("Beep.wma")));

    // The new position differs from the 321, 234 written at the start, so finding it in the ini
    // file proves that closing the dialog stored it.
    form.move(150, 160);
    Form.reset();
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("OptionsForm"), QStringLiteral("Left"), 0), 150);
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("OptionsForm"), QStringLiteral("Top"), 0), 160);
}

TEST_F(OptionsFormTest, DisplayTimeShowsTenthsOfASecond) {
    // The position counts tenths of a second, and halves go to the even neighbour: 2050 is 20.5
    // and gives 20, 2150 is 21.5 and gives 22. The text is made from the stored value, not from
    // the position, so 2150 reads "2.1" beside position 22, and 10000 reads "10.0" although the
    // position stops at 30.
    const struct {
        int Stored;
        int Position;
        const char* Text;
    } loads[] = {{2000, 20, "2.0"}, {2050, 20, "2.0"}, {2150, 22, "2.1"},
                 {500, 5, "0.5"},   {3000, 30, "3.0"}, {10000, 30, "10.0"}};
    for (const auto& load : loads) {
        Settings().PlayInterval = load.Stored;
        // A new dialog for each value, because the value is loaded at construction. The last round
        // leaves a dialog with 10000 stored, and the steps after the loop go on with that one
        // through Form.
        TOrvaneOptionsForm& form = Create();
        EXPECT_EQ(form.PlayIntervalBox->Position(), load.Position) << load.Stored;
        EXPECT_EQ(form.LabeledEdit1->text(), QString::fromLatin1(load.Text)) << load.Stored;
        EXPECT_EQ(Settings().PlayInterval, load.Stored) << "loading stores nothing";
    }

    // Stored 10000 stands at 30: a step up is refused and the setting keeps its value.
    Form->PlayIntervalBox->UpButton->click();
    EXPECT_EQ(Settings().PlayInterval, 10000);
    EXPECT_EQ(Form->LabeledEdit1->text(), QStringLiteral("10.0"));
    // The step starts from the position, not from the stored value: 30 goes to 29, which is stored
    // as 29 * 100 = 2900. The 10000 is lost at this point.
    Form->PlayIntervalBox->DownButton->click();
    EXPECT_EQ(Settings().PlayInterval, 2900);
    EXPECT_EQ(Form->LabeledEdit1->text(), QStringLiteral("2.9"));
    Form->PlayIntervalBox->UpButton->click();
    EXPECT_EQ(Form->LabeledEdit1->text(), QStringLiteral("3.0"));

    // Placed one step above the lower end of 5. The first press reaches 5 and stores 500, the
    // second is refused and leaves both position and setting alone.
    Form->PlayIntervalBox->SetPosition(6);
    Form->PlayIntervalBox->DownButton->click();
    EXPECT_EQ(Form->LabeledEdit1->text(), QStringLiteral("0.5"));
    EXPECT_EQ(Settings().PlayInterval, 500);
    Form->PlayIntervalBox->DownButton->click();
    EXPECT_EQ(Form->PlayIntervalBox->Position(), 5);
    EXPECT_EQ(Settings().PlayInterval, 500);
}

TEST_F(OptionsFormTest, UpDownsRefuseStepsOutsideTheirRange) {
    // 360 is the upper end of this range, which the last steps of the test rely on.
    Settings().AccessInterval = 360;
    // Not checked when read: the box stands at its end and the setting keeps its value.
    Settings().SokuhoInterval = 1000;
    TOrvaneOptionsForm& form = Create();
    EXPECT_EQ(form.LabeledEdit8->text(), QStringLiteral("600"));
    EXPECT_EQ(Settings().SokuhoInterval, 1000);

    // The arrow keys in the text box work the up-down beside it. A refused step must not write the
    // shown 600 over the stored 1000.
    QTest::keyClick(form.LabeledEdit8, Qt::Key_Up);
    EXPECT_EQ(Settings().SokuhoInterval, 1000);
    EXPECT_EQ(form.LabeledEdit8->text(), QStringLiteral("600"));
    // The step is taken from the shown 600, so 590 is stored and not 990.
    QTest::keyClick(form.LabeledEdit8, Qt::Key_Down);
    EXPECT_EQ(Settings().SokuhoInterval, 590);
    EXPECT_EQ(form.LabeledEdit8->text(), QStringLiteral("590"));
    // 60 is the lower end of this range. The step down is refused, so the setting still holds the
    // 590 from the key press above.
    form.UpDown1->SetPosition(60);
    form.UpDown1->DownButton->click();
    EXPECT_EQ(Settings().SokuhoInterval, 590) << "setting a position in code stores nothing";

    // The feed's interval runs from 30 to 600 seconds.
    form.FeedIntervalBox->SetPosition(30);
    // A step is 10, so going down from 30 would give 20 and is refused, while going up gives 40.
    form.FeedIntervalBox->DownButton->click();
    EXPECT_EQ(form.FeedIntervalEdit->text(), QStringLiteral("30"));
    form.FeedIntervalBox->UpButton->click();
    EXPECT_EQ(Settings().FeedInterval, 40);

    // Refused at the upper end of 360. The step down that follows is allowed and stores 350.
    form.AccessIntervalBox->UpButton->click();
    EXPECT_EQ(Settings().AccessInterval, 360);
    EXPECT_EQ(form.LabeledEdit3->text(), QStringLiteral("360"));
    form.AccessIntervalBox->DownButton->click();
    EXPECT_EQ(Settings().AccessInterval, 350);
    EXPECT_EQ(form.LabeledEdit3->text(), QStringLiteral("350"));
}

TEST_F(OptionsFormTest, OnlyThePictureAddressAndTheProxyFieldsAreTrimmed) {
    TSettings& s = Settings();
    // White space of both kinds at the end and blanks at the front, so that trimming on one side
    // only, or of blanks only, would show.
    const QString padded = QStringLiteral("  x\t ");
    // The loop goes over pointers because it has to change the settings themselves.
    for (LockedText* text : {&s.HomeURL, &s.ImageURL, &s.UserAgent, &s.ProxyServer,
                             &s.ProxyUsername, &s.ProxyPassword, &s.SokuhoURL})
        *text = padded;
    TOrvaneOptionsForm& form = Create();
    // No key has been pressed yet. Loading the dialog alone already stores the trimmed text for
    // these four, whereas the other three keep their padding.
    EXPECT_EQ(s.ImageURL.get(), QStringLiteral("x"));
    EXPECT_EQ(s.ProxyServer.get(), QStringLiteral("x"));
    EXPECT_EQ(s.ProxyUsername.get(), QStringLiteral("x"));
    EXPECT_EQ(s.ProxyPassword.get(), QStringLiteral("x"));
    EXPECT_EQ(s.HomeURL.get(), padded);
    EXPECT_EQ(s.UserAgent.get(), padded);
    EXPECT_EQ(s.SokuhoURL.get(), padded);
    EXPECT_EQ(form.LabeledEdit6->text(), padded) << "the box keeps what was typed";

    form.LabeledEdit2->clear();
    // Typed key by key, so the setting follows each keystroke. The blanks at both ends stay out of
    // the setting whatever the order they arrive in.
    QTest::keyClicks(form.LabeledEdit2, QStringLiteral(" proxy.example "));
    EXPECT_EQ(s.ProxyServer.get(), QStringLiteral("proxy.example"));
    form.HomeURLBox->clear();
    QTest::keyClicks(form.HomeURLBox, QStringLiteral(" http://h/ "));
    EXPECT_EQ(s.HomeURL.get(), QStringLiteral(" http://h/ "));
    // The bulletin address is used as typed, "index.html" and all.
    form.LabeledEdit9->setText(QStringLiteral("http://s/funkasokuho/index.html"));
    EXPECT_EQ(s.SokuhoURL.get(), QStringLiteral("http://s/funkasokuho/index.html"));
}

TEST_F(OptionsFormTest, APortThatIsNotANumberStoresZero) {
    TOrvaneOptionsForm& form = Create();
    // 99999999999 does not fit into a 32-bit int and 70000 lies above the highest port, 65535.
    // Both are stored as 0, like the empty text, and not cut down to a number that would look like
    // a real port.
    const struct {
        const char* Text;
        int Port;
    } cases[] = {{"8080", 8080}, {"", 0},          {"99999999999", 0},
                 {"3128", 3128}, {"65535", 65535}, {"70000", 0}};
    for (const auto& c : cases) {
        // setText() passes by the validator of a QLineEdit, so texts that could not be typed still
        // reach the code that stores the port.
        form.LabeledEdit4->setText(QString::fromLatin1(c.Text));
        EXPECT_EQ(Settings().ProxyPort, c.Port) << c.Text;
    }
    // Only the digits of a port from 0 to 65535 can be typed.
    form.LabeledEdit4->setText(QStringLiteral("3128"));
    // The letters are refused one at a time and the 1 between them is taken: 3128 becomes 31281,
    // which is still below 65535.
    QTest::keyClicks(form.LabeledEdit4, QStringLiteral("a1b"));
    EXPECT_EQ(form.LabeledEdit4->text(), QStringLiteral("31281"));
    EXPECT_EQ(Settings().ProxyPort, 31281);
    form.LabeledEdit4->clear();
    // After 7000 the last 0 would make 70000, so that key alone is refused and the four digits
    // before it stay.
    QTest::keyClicks(form.LabeledEdit4, QStringLiteral("70000"));
    EXPECT_EQ(form.LabeledEdit4->text(), QStringLiteral("7000"));
    EXPECT_EQ(Settings().ProxyPort, 7000);
}

TEST_F(OptionsFormTest, DefaultsResetTheirTableAndTheBulletinApplyThenStopsPolling) {
    // Each setting that the reset should reach is given a value other than its default. A field
    // the reset forgets then fails its check below instead of passing by chance.
    TSettings& s = Settings();
    s.SnapScreen = false;
    s.FrameDirection = 1;
    s.FrameColor = 0x0000FF;
    s.ImageAutoSave = false;
    s.DeleteImageFolderOnQuit = true;
    s.HourlyImages = true;
    s.SmallBitmapAutoLevels = false;
    s.HomeURL = QStringLiteral("http://h/");
    s.ImageURL = QStringLiteral("http://i/");
    s.AccessInterval = 300;
    s.UserAgent = QStringLiteral("agent");
    s.PlayInterval = 700;
    s.PlayLoop = true;
    s.ImageFolder = QStringLiteral("/pictures");
    s.ProxyEnabled = true;
    s.ProxyServer = QStringLiteral("p");
    s.ProxyPort = 1;
    s.ProxyAuthEnabled = true;
    s.ProxyUsername = QStringLiteral("u");
    s.ProxyPassword = QStringLiteral("w");
    s.SokuhoEnabled = true;
    s.SokuhoURL = QStringLiteral("http://s/");
    s.SokuhoInterval = 600;
    s.SoundEnabled = false;
    s.SoundFile = QStringLiteral("/x.wav");
    s.SoundVolume = -4000;
    s.LastDateTime = 45000.5;
    s.FeedEnabled = false;
    s.FeedInterval = 300;

    TOrvaneOptionsForm& form = Create();
    // The bulletin window and its watcher are built here in the test, and the connection below is
    // what carries the dialog's signal to the window.
    TSokuhoWatcher watcher({600000, 1000});
    TFunkaSokuhoForm sokuho(Ini, watcher);
    QObject::connect(&form, &TOrvaneOptionsForm::SokuhoParaChanged, &sokuho,
                     &TFunkaSokuhoForm::SetPara);
    // The window took SokuhoEnabled as true when it was built. Without this check the final one,
    // that polling has stopped, could pass without polling ever having run.
    ASSERT_TRUE(sokuho.PollingEnabled());
    // The spies are made after Create(), so signals sent while loading are not counted.
    QSignalSpy snap(&form, &TOrvaneOptionsForm::ScreenSnapChanged);
    QSignalSpy layout(&form, &TOrvaneOptionsForm::ResetWindowRequested);

    form.Button3->click();
    EXPECT_TRUE(s.SnapScreen);
    // The last signal is looked at and not the number of them, since the reset may send more than
    // one. What counts is that the final word is true.
    ASSERT_FALSE(snap.isEmpty());
    EXPECT_TRUE(snap.last().at(0).toBool()) << "the snapping follows at once";
    EXPECT_TRUE(layout.isEmpty()) << "the layout waits for its apply";
    EXPECT_EQ(s.FrameDirection, 0);
    // In the stored order this is blue 0xFF, green 0x20, red 0x20.
    EXPECT_EQ(s.FrameColor, 0xFF2020);
    EXPECT_TRUE(s.ImageAutoSave);
    EXPECT_FALSE(s.DeleteImageFolderOnQuit);
    EXPECT_FALSE(s.HourlyImages);
    EXPECT_EQ(s.HomeURL.get(), DefaultCameraListURL());
    EXPECT_EQ(s.ImageURL.get(), DefaultImageURL());
    EXPECT_EQ(s.AccessInterval, 120);
    EXPECT_EQ(s.UserAgent.get(), QStringLiteral("Orvane v1"));
    EXPECT_EQ(s.PlayInterval, 2000);
    EXPECT_FALSE(s.PlayLoop);
    EXPECT_FALSE(s.ProxyEnabled);
    EXPECT_EQ(s.ProxyServer.get(), QString());
    EXPECT_EQ(s.ProxyPort, 0);
    EXPECT_FALSE(s.ProxyAuthEnabled);
    EXPECT_EQ(s.ProxyUsername.get(), QString());
    EXPECT_EQ(s.ProxyPassword.get(), QString());
    EXPECT_FALSE(s.SokuhoEnabled);
    EXPECT_EQ(s.SokuhoURL.get(), DefaultSokuhoURL());
    EXPECT_EQ(s.SokuhoInterval, 180);
    EXPECT_TRUE(s.SoundEnabled);
    EXPECT_EQ(s.SoundFile.get(), App.file(QStringLiteral("Beep.wma")));
    EXPECT_EQ(s.SoundVolume, -1000);
    // Not in the table.
    EXPECT_FALSE(s.SmallBitmapAutoLevels);
    EXPECT_EQ(s.ImageFolder.get(), QStringLiteral("/pictures"));
    EXPECT_EQ(s.LastDateTime, 45000.5);

    // Every tab shows them.
    EXPECT_TRUE(form.SnapScreenBox->isChecked());
    EXPECT_EQ(form.FrameDirectionItems->checkedId(), 0);
    EXPECT_EQ(form.FrameColorBox->Selected(), 0xFF2020);
    EXPECT_FALSE(form.CheckBox7->isChecked());
    EXPECT_EQ(form.PlayIntervalBox->Position(), 20);
    EXPECT_EQ(form.LabeledEdit1->text(), QStringLiteral("2.0"));
    EXPECT_FALSE(form.PlayLoopBox->isChecked());
    EXPECT_EQ(form.LabeledEdit3->text(), QStringLiteral("120"));
    EXPECT_EQ(form.LabeledEdit7->text(), QStringLiteral("/pictures"));
    EXPECT_EQ(form.HomeURLBox->text(), DefaultCameraListURL());
    EXPECT_EQ(form.UserAgentBox->text(), QStringLiteral("Orvane v1"));
    EXPECT_EQ(form.LabeledEdit4->text(), QStringLiteral("0"));
    EXPECT_EQ(form.LabeledEdit6->text(), QString());
    EXPECT_FALSE(form.CheckBox6->isChecked());
    EXPECT_EQ(form.LabeledEdit8->text(), QStringLiteral("180"));
    EXPECT_TRUE(form.CheckBox5->isChecked());
    EXPECT_EQ(form.TrackBar1->value(), -1000);
    EXPECT_TRUE(s.FeedEnabled);
    EXPECT_TRUE(form.FeedBox->isChecked());
    EXPECT_EQ(form.FeedIntervalEdit->text(), QStringLiteral("60"));

    // SokuhoEnabled is already false in the settings here, yet the window goes on with the state
    // it was last given. Only the signal sent by Button10 makes it read the new one.
    EXPECT_TRUE(sokuho.PollingEnabled()) << "the poller waits for its apply";
    form.Button10->click();
    EXPECT_FALSE(sokuho.PollingEnabled());
    EXPECT_FALSE(sokuho.Timer1.isActive());
}

// Three kinds of control are told apart: the snapping box stores and signals at once, the layout
// and bulletin controls store at once but signal only from their apply button, and Button9 and
// Button1 act without storing.
TEST_F(OptionsFormTest, ApplyButtonsHandOnTheirGroupsAndTheOtherControlsOnlyStore) {
    TOrvaneOptionsForm& form = Create();
    QSignalSpy snap(&form, &TOrvaneOptionsForm::ScreenSnapChanged);
    QSignalSpy layout(&form, &TOrvaneOptionsForm::ResetWindowRequested);
    QSignalSpy poller(&form, &TOrvaneOptionsForm::SokuhoParaChanged);
    QSignalSpy sokuhoWindow(&form, &TOrvaneOptionsForm::SokuhoFormRequested);

    // Snapping is on by default, so one click turns it off, and the signal carries the new state.
    form.SnapScreenBox->click();
    ASSERT_EQ(snap.size(), 1);
    EXPECT_FALSE(snap[0][0].toBool());
    EXPECT_FALSE(Settings().SnapScreen);
    form.FrameDirectionItems->button(1)->click();
    EXPECT_EQ(Settings().FrameDirection, 1);
    EXPECT_TRUE(layout.isEmpty());
    form.Button4->click();
    EXPECT_EQ(layout.size(), 1);

    form.CheckBox6->click();
    EXPECT_TRUE(Settings().SokuhoEnabled) << "stored for the next start";
    EXPECT_TRUE(poller.isEmpty());
    form.TrackBar1->setValue(-1234);
    EXPECT_EQ(Settings().SoundVolume, -1234);
    form.FeedBox->click();
    EXPECT_FALSE(Settings().FeedEnabled) << "stored for the next start";
    // The apply takes its group from the boxes, whatever was set meanwhile.
    Settings().SokuhoEnabled = false;
    // Values that disagree with the boxes are put into the settings behind the dialog's back.
    // Button10 must write the boxes over them: true, false and -1234 come back.
    Settings().SoundVolume = 0;
    Settings().FeedEnabled = true;
    form.Button10->click();
    EXPECT_EQ(poller.size(), 1);
    EXPECT_TRUE(Settings().SokuhoEnabled);
    EXPECT_FALSE(Settings().FeedEnabled);
    EXPECT_EQ(Settings().SoundVolume, -1234);
    EXPECT_EQ(Settings().SokuhoURL.get(), form.LabeledEdit9->text());

    form.Button9->click();
    EXPECT_EQ(sokuhoWindow.size(), 1);

    // A dialog that was never shown already counts as hidden, so it is shown first. Otherwise the
    // check after the click would prove nothing.
    form.show();
    form.Button1->click();
    EXPECT_TRUE(form.isHidden());
}

TEST_F(OptionsFormTest, TheUserAgentListSelectsTheMatchingRowOrNone) {
    Settings().UserAgent = kAgent3;
    TOrvaneOptionsForm& form = Create();
    // The list is opened from the agent box on this page, and its rows need real places on the
    // screen for the visibility check and the mouse click below. Hence the page is brought to the
    // front and the window waited for.
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    form.UserAgentBoxRightButton->trigger();
    ASSERT_FALSE(form.ListView1->isHidden());
    ASSERT_EQ(form.ListView1->selectedItems().size(), 1);
    EXPECT_EQ(form.ListView1->selectedItems()[0], form.ListView1->topLevelItem(3));
    // Selecting the matching row on opening must not count as a pick, so the text stays as it was
    // and the list stays open.
    EXPECT_EQ(form.UserAgentBox->text(), kAgent3);
    form.UserAgentBoxRightButton->trigger();
    EXPECT_TRUE(form.ListView1->isHidden()) << "the button toggles the list";

    // A hand-typed agent selects nothing; the list shows its last row.
    form.UserAgentBox->setText(QStringLiteral("my agent"));
    EXPECT_EQ(Settings().UserAgent.get(), QStringLiteral("my agent"));
    form.UserAgentBoxRightButton->trigger();
    ASSERT_FALSE(form.ListView1->isHidden());
    EXPECT_TRUE(form.ListView1->selectedItems().isEmpty());
    // With no match there is no selection to scroll to. The last row must lie wholly inside the
    // viewport, which shows that the list was scrolled to its end.
    const QTreeWidgetItem* last = form.ListView1->topLevelItem(UserAgentRowCount - 1);
    EXPECT_TRUE(form.ListView1->viewport()->rect().contains(form.ListView1->visualItemRect(last)));
    EXPECT_EQ(Settings().UserAgent.get(), QStringLiteral("my agent"));

    // Picking a row closes the list and takes its agent.
    QTreeWidgetItem* ie10 = form.ListView1->topLevelItem(1);
    // The list stands at its last row, so row 1 may be out of sight. It is scrolled into view
    // first because the click below needs a point inside the viewport.
    form.ListView1->scrollToItem(ie10);
    // An item view receives its mouse events on the viewport, and visualItemRect() is in viewport
    // coordinates, so the click is sent there and not to the list itself.
    QTest::mouseClick(form.ListView1->viewport(), Qt::LeftButton, {},
                      form.ListView1->visualItemRect(ie10).center());
    EXPECT_TRUE(form.ListView1->isHidden());
    EXPECT_EQ(form.UserAgentBox->text(), QString::fromLatin1(UserAgentRows()[1].Agent));
    EXPECT_EQ(Settings().UserAgent.get(), QString::fromLatin1(UserAgentRows()[1].Agent));

    // Escape closes the list without closing the dialog; so does the focus moving on.
    form.UserAgentBoxRightButton->trigger();
    ASSERT_FALSE(form.ListView1->isHidden());
    QTest::keyClick(form.ListView1, Qt::Key_Escape);
    EXPECT_TRUE(form.ListView1->isHidden());
    EXPECT_TRUE(form.isVisible());
    form.UserAgentBoxRightButton->trigger();
    ASSERT_FALSE(form.ListView1->isHidden());
    // The event is sent by hand, so the check does not depend on the window system moving the
    // focus.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(form.ListView1, &focusOut);
    EXPECT_TRUE(form.ListView1->isHidden());
}

TEST_F(OptionsFormTest, TheLogTabShowsEveryLineAndClearEmptiesIt) {
    // Logged before the dialog exists: the memo has to start with the lines already in the log,
    // then take the later ones as they come.
    AddLog(QStringLiteral("before the dialog"));
    TOrvaneOptionsForm& form = Create();
    AddLog(QStringLiteral("New: 3:桜島"));
    QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 2);
    // Only the end of each line is compared, because AddLog puts a varying part and " - " before
    // the text.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" - before the dialog")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" - New: 3:桜島")));

    form.PageControl1->setCurrentWidget(form.TabSheet2);
    EXPECT_FALSE(form.Button2->isHidden());
    // Clears both the memo and the shared log. If only the memo were emptied, the old lines would
    // return with the next dialog.
    form.Button2->click();
    EXPECT_TRUE(MemoLines().isEmpty());
    EXPECT_TRUE(TheActivityLog().lines().isEmpty());
    // One line is expected, not three: the memo still follows the log after being cleared and does
    // not bring back the old lines.
    AddLog(QStringLiteral("噴火速報取得試行(1)"));
    lines = MemoLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" - 噴火速報取得試行(1)")));
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    EXPECT_TRUE(form.Button2->isHidden());
}

TEST_F(OptionsFormTest, TheLogTabKeepsTheNewest5000Lines) {
    Create();
    for (int i = 0; i < 6000; ++i)
        TheActivityLog().append(QStringLiteral("line %1").arg(i));
    const QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 5000);
    EXPECT_EQ(lines.front(), QStringLiteral("line 1000"));
    EXPECT_EQ(lines.back(), QStringLiteral("line 5999"));
}

TEST_F(OptionsFormTest, CancelledChoosersChangeNothing) {
    // The hooks hold these by reference, so changing them later changes what the same dialog is
    // answered. An empty string means a cancelled folder or sound chooser, an empty optional a
    // cancelled colour chooser, since black is a valid colour.
    QString folderAnswer;
    QString soundAnswer;
    QString soundStart;
    std::optional<QColor> colorAnswer;
    QColor colorStart;
    Hooks.ChooseFolder = [&](QWidget*) {
        return folderAnswer;
    };
    Hooks.ChooseSoundFile = [&](QWidget*, const QString& start) {
        soundStart = start;
        return soundAnswer;
    };
    Hooks.ChooseColor = [&](QWidget*, QColor initial) {
        colorStart = initial;
        return colorAnswer;
    };
    Settings().ImageFolder = QStringLiteral("/old");
    Settings().FrameColor = 0x00FF00;
    TOrvaneOptionsForm& form = Create();
    const QString oldSound = Settings().SoundFile;

    form.Button8->click();
    form.ButtonedEdit1RightButton->trigger();
    // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the user.
    // The test sends it itself to act as a pick of row 0, the row that opens the colour chooser.
    form.FrameColorBox->setCurrentIndex(0);
    form.FrameColorBox->activated(0);
    EXPECT_EQ(Settings().ImageFolder.get(), QStringLiteral("/old"));
    EXPECT_EQ(form.LabeledEdit7->text(), QStringLiteral("/old"));
    EXPECT_EQ(Settings().SoundFile.get(), oldSound);
    EXPECT_EQ(soundStart, App.path());
    EXPECT_EQ(colorStart, QColor(0, 0xFF, 0));
    EXPECT_EQ(Settings().FrameColor, 0x00FF00);
    // Row 0 was made current for the chooser, so after a cancel the box has to go back to the
    // colour that is stored.
    EXPECT_EQ(form.FrameColorBox->Selected(), 0x00FF00);

    folderAnswer = QStringLiteral("/new/画像");
    soundAnswer = QStringLiteral("/sounds/alarm.mp3");
    // Three different bytes, so a wrong byte order shows. The 0x00FF00 used before reads the same
    // from either end.
    colorAnswer = QColor(0x12, 0x34, 0x56);
    form.Button8->click();
    form.ButtonedEdit1RightButton->trigger();
    form.FrameColorBox->setCurrentIndex(0);
    form.FrameColorBox->activated(0);
    EXPECT_EQ(Settings().ImageFolder.get(), QStringLiteral("/new/画像"));
    EXPECT_EQ(form.LabeledEdit7->text(), QStringLiteral("/new/画像"));
    EXPECT_EQ(Settings().SoundFile.get(), QStringLiteral("/sounds/alarm.mp3"));
    EXPECT_EQ(form.ButtonedEdit1->text(), QStringLiteral("/sounds/alarm.mp3"));
    EXPECT_EQ(Settings().FrameColor, 0x563412) << "stored blue, green, red";
}

TEST_F(OptionsFormTest, TheShortcutButtonsWriteAndRemoveTheEntries) {
    QTemporaryDir home;
    // Both variables are changed so that the entries land in the temporary folder and not in the
    // home of whoever runs the tests. An empty XDG_CONFIG_HOME counts as unset, which leads to
    // .config under HOME.
    ScopedEnv homeEnv("HOME", home.path().toLocal8Bit());
    ScopedEnv configEnv("XDG_CONFIG_HOME", QByteArray());
    const QString name =
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".desktop";
    const QString autostart = home.filePath(QStringLiteral(".config/autostart/")) + name;
    const QString desktop = home.filePath(QStringLiteral("Desktop/")) + name;

    TOrvaneOptionsForm& form = Create();
    // Pressed twice on purpose: the second press must replace the entry or leave it, not add
    // another file.
    form.Button5->click();
    form.Button5->click();
    EXPECT_EQ(QDir(QFileInfo(autostart).path()).entryList(QDir::Files), QStringList{name});
    // The line breaks on both sides make this match one whole line, so an extra argument or a
    // missing --minimized would fail.
    EXPECT_TRUE(ReadWholeFile(autostart).contains(
        "\nExec=" + QCoreApplication::applicationFilePath().toUtf8() + " --minimized\n"));
    form.Button7->click();
    EXPECT_TRUE(QFile::exists(desktop));
    form.Button6->click();
    EXPECT_FALSE(QFile::exists(autostart));
    EXPECT_TRUE(QFile::exists(desktop)) << "only the autostart entry is removed";
    EXPECT_TRUE(ErrorLog().isEmpty()) << ErrorLog().toStdString();
}

namespace {
constexpr int Rate = 44100;

// A 440 Hz sine in one channel whose peak is the given fraction of full scale. Part of a sample is
// cut off: 0.2 seconds are about 8820 samples.
std::vector<float> Tone(double seconds, double amplitude) {
    std::vector<float> samples(static_cast<size_t>(seconds * Rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 440.0 * i / Rate));
    return samples;
}

// The loudest sample SDL's disk driver wrote, as a fraction of full scale.
double Peak(const QByteArray& raw) {
    // Reads the bytes as signed 16-bit samples. The channels lie interleaved, and since only the
    // loudest value matters they need not be separated.
    const auto* samples = reinterpret_cast<const qint16*>(raw.constData());
    int peak = 0;
    // No bytes give a peak of 0, so a play-back that wrote nothing counts as silence. Each sample
    // is widened to int before abs(), because 32768 does not fit into 16 bits.
    for (qsizetype i = 0; i < raw.size() / 2; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak / 32767.0;
}

// Runs the same dialog against SDL's disk driver, which writes the mixed sound to a file instead
// of a device. The tests can then measure how loud and how long the play-back was.
class OptionsFormSoundTest : public OptionsFormTest {
protected:
    void SetUp() override {
        OptionsFormTest::SetUp();
        // The base class has just chosen the dummy driver, so this has to come after its SetUp().
        // All three variables must stand before Create() makes the player.
        qputenv("SDL_AUDIODRIVER", "disk");
        // Without a wait between buffers the sound is written as fast as it is mixed, so a test
        // does not take as long as its tone.
        qputenv("SDL_DISKAUDIODELAY", "0");
        qputenv("SDL_DISKAUDIOFILE", Disk().toLocal8Bit());
    }
    void TearDown() override {
        // The base class goes first because it destroys the dialog and the player. The driver's
        // variables are removed only when no player is left.
        OptionsFormTest::TearDown();
        qunsetenv("SDL_DISKAUDIODELAY");
        qunsetenv("SDL_DISKAUDIOFILE");
    }
    QString Disk() const { return App.file(QStringLiteral("disk.raw")); }
    QString Write(const QString& name, double seconds) {
        const QString path = App.file(name);
        std::string error;
        // EXPECT and not ASSERT: an ASSERT returns without a value, which a function returning
        // QString cannot do.
        EXPECT_TRUE(
            WriteSoundFile(path.toStdString(), "wav", "pcm_s16le", Tone(seconds, 0.5), Rate, error))
            << error;
        return path;
    }
    // Waits for the end of play-back and takes what it wrote.
    QByteArray Played() {
        EXPECT_TRUE(WaitForEvents([&] { return !Sound->Audio().IsPlaying(); }));
        const QByteArray raw = ReadWholeFile(Disk());
        // Removed so that the next call measures only its own play-back. A second play that stayed
        // silent could otherwise pass on the sound of the first.
        QFile::remove(Disk());
        return raw;
    }
};
} // namespace

TEST_F(OptionsFormSoundTest, TestPlayUsesTheSliderVolumeAndPlayFileTheVolumeOfThePlayer) {
    const QString tone = Write(QStringLiteral("tone.wav"), 0.2);
    Settings().SoundFile = tone;
    TOrvaneOptionsForm& form = Create();
    // The volume is in hundredths of a decibel: -2000 is -20 dB, a factor of 0.1, and the tone's
    // peak of 0.5 becomes 0.05.
    form.TrackBar1->setValue(-2000);
    form.ToolButton1->trigger();
    EXPECT_NEAR(Peak(Played()), 0.05, 0.005);

    // The bulletin's sound keeps the volume of the last test play.
    form.TrackBar1->setValue(0);
    // This test puts no Beep.wma into the program folder, so there is nothing to fall back on and
    // the player has to stay idle.
    Sound->PlayFile(App.file(QStringLiteral("missing.wav")));
    EXPECT_FALSE(Sound->Audio().IsPlaying());
    Sound->PlayFile(tone);
    EXPECT_NEAR(Peak(Played()), 0.05, 0.005);
    EXPECT_EQ(Sound->Audio().Volume(), -2000);
}

TEST_F(OptionsFormSoundTest, StopEndsATestPlay) {
    // SetUp() chose no delay, and then the whole tone could be written before the stop arrives. A
    // short wait per buffer leaves time for it, and it must be set before Create().
    qputenv("SDL_DISKAUDIODELAY", "1");
    Settings().SoundFile = Write(QStringLiteral("long.wav"), 30.0);
    TOrvaneOptionsForm& form = Create();
    form.ToolButton1->trigger();
    EXPECT_TRUE(Sound->Audio().IsPlaying());
    form.ToolButton2->trigger();
    const QByteArray played = Played();
    // Two channels of two bytes: half the tone is 15 seconds of them.
    EXPECT_LT(played.size(), 15 * Rate * 2 * 2) << "stopped before half the tone";
}

TEST_F(OptionsFormSoundTest, AMissingSoundFileGivesWayToBeepAndIsToldOnceOrOnEveryTestPlay) {
    // The program's own sound beside the program.
    const QString beep = QFileInfo(qEnvironmentVariable("TESMORA_BINARY"))
                             .dir()
                             .filePath(QStringLiteral("Beep.wma"));
    // Copied into the temporary program folder, where the fallback is looked for. The test stops
    // here if that fails, because every peak below depends on this sound.
    ASSERT_TRUE(QFile::copy(beep, App.file(QStringLiteral("Beep.wma"))));
    const QString missing = App.file(QStringLiteral("missing.wav"));
    Settings().SoundFile = missing;
    QStringList boxes;
    // Form is read when the hook runs, not when it is assigned, so the hook can be set before the
    // dialog exists.
    Hooks.Notice = [&](QWidget* parent, const QString& text) {
        EXPECT_EQ(parent, Form.get());
        boxes << text;
    };
    TOrvaneOptionsForm& form = Create();
    // Sound is only made in Create(), so the spy cannot be set up earlier.
    QSignalSpy notices(Sound.get(), &TAlarmSound::SoundNotice);

    // Each press of the test button asks for an answer, so both rounds bring a message box, and
    // both still play the fallback.
    for (int round = 0; round < 2; ++round) {
        form.ToolButton1->trigger();
        EXPECT_GT(Peak(Played()), 0.1) << "Beep.wma plays";
    }
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.value(0).contains(missing));
    EXPECT_EQ(notices.count(), 0) << "a test play shows its own message box";

    // The same missing file through PlayFile: the fallback sounds both times, but the notice comes
    // once, with the same text as the box. No further box opens.
    for (int round = 0; round < 2; ++round) {
        Sound->PlayFile(missing);
        EXPECT_GT(Peak(Played()), 0.1) << "Beep.wma plays";
    }
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][0].toString(), boxes.value(0));
    EXPECT_EQ(boxes.size(), 2);
}
