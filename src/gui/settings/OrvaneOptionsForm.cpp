/*
 * Builds the dialog's frame and keeps its controls in step with the program-wide settings. The
 * constructor first creates the six tabs, then loads them through ReadOptions and ShowSettings,
 * and the destructor writes back the window's position. Values flow both ways over the one object
 * from Settings(): ShowSettings sets the controls, and their change handlers store into that same
 * object, so the tabs must exist before a load. Button3Click takes the same road after resetting
 * the settings. The image folder is counted when its tab comes into view, which PageControl1Change
 * and event() detect between them.
 */
#include "gui/settings/OrvaneOptionsForm.h"

#include "alarm/AlarmSound.h"
#include "gui/widgets/Guarded.h"
#include "gui/widgets/UpDown.h"
#include "language/InterfaceLanguage.h"
#include "retention/ImageFolderSummary.h"
#include "settings/IniFile.h"
#include "settings/OptionValues.h"
#include "settings/Settings.h"
#include "settings/SettingsIni.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

namespace {
const QString kOptionsSection = QStringLiteral("OptionsForm");
constexpr int kOptionsWidth = 442;
constexpr int kOptionsHeight = 331;
constexpr int kBottomPanelHeight = 35;
// Six tabs of 73 take 438 of the 442 pixels. The style sheet is given 71, as its width leaves out
// the one-pixel border on either side.
constexpr int kTabWidth = 73;

// A warning under the dialog's title that does not hold up the dialog (the test play tells
// through it from the sound player's callback).
void ShowWarningBox(QWidget* parent, const QString& text) {
    auto* box =
        new QMessageBox(QMessageBox::Warning, parent->windowTitle(), text, QMessageBox::Ok, parent);
    // open() returns at once and no pointer is kept, so the box has to free itself when it closes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
} // namespace

TOrvaneOptionsForm::TOrvaneOptionsForm(IniFile& ini, TAlarmSound& sound, TOptionsHooks hooks,
                                       QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), FIni(ini),
      FHooks(std::move(hooks)), FSound(sound),
      FFolderSummary(std::make_unique<TImageFolderSummaryWorker>()) {
    setWindowTitle(tr("設定"));
    QFont dialogFont(QStringLiteral("Tahoma"));
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    setFixedSize(kOptionsWidth, kOptionsHeight);

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(0, 0, kOptionsWidth, kOptionsHeight - kBottomPanelHeight);
    // Six names in 442 pixels: the tabs drop the style's own padding, which would cut the
    // longest names short, and draw their frame themselves.
    PageControl1->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { width: %1px; padding: 3px 0px; border: 1px solid "
                       "palette(mid); border-bottom: none; background: palette(button); }"
                       "QTabBar::tab:selected { background: palette(window); }"
                       "QTabBar::tab:!selected { margin-top: 2px; }")
            .arg(kTabWidth - 2));
    PageControl1->addTab(TabSheet1 = BuildBasicTab(), tr("基本"));
    PageControl1->addTab(TabSheet4 = BuildImageTab(), tr("画像"));
    PageControl1->addTab(TabSheet5 = BuildSokuhoTab(), tr("噴火速報"));
    PageControl1->addTab(TabSheet3 = BuildNetworkTab(), tr("ネットワーク"));
    PageControl1->addTab(TabSheet6 = BuildWebTab(), tr("スマホで見る"));
    PageControl1->addTab(TabSheet2 = BuildLogTab(), tr("ログ"));
    // Connected after the last addTab: adding the first page already changes the current index,
    // and PageControl1Change would then reach for Button2, which does not exist until BuildLogTab
    // has run.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            &TOrvaneOptionsForm::PageControl1Change);

    const int buttonTop = kOptionsHeight - kBottomPanelHeight + 5;
    Button3 = new QPushButton(tr("デフォルト"), this);
    Button3->setGeometry(8, buttonTop, 75, 25);
    connect(Button3, &QPushButton::clicked, this, &TOrvaneOptionsForm::Button3Click);
    Button1 = new QPushButton(tr("閉じる"), this);
    Button1->setGeometry(kOptionsWidth - 83, buttonTop, 75, 25);
    // Closing hides the dialog without destroying it, so its tab, its position and numbers not yet
    // applied are still there when it is shown again.
    connect(Button1, &QPushButton::clicked, this, &QWidget::hide);

    move(ini.ReadInteger(kOptionsSection, QStringLiteral("Left"), 100),
         ini.ReadInteger(kOptionsSection, QStringLiteral("Top"), 100));
    ReadOptions();
    PageControl1->setCurrentIndex(0);
    ListView1->setGeometry(31, 117, 378, 124);
    ListView1->hide();
    connect(&FSound, &TAlarmSound::TestNotice, this, &TOrvaneOptionsForm::Warn);
}

void TOrvaneOptionsForm::Warn(const QString& text) {
    (FHooks.Notice ? FHooks.Notice : ShowWarningBox)(this, text);
}

TOrvaneOptionsForm::~TOrvaneOptionsForm() {
    // pos() counts the window frame in, as move() in the constructor does, so the dialog does not
    // drift from run to run.
    FIni.WriteInteger(kOptionsSection, QStringLiteral("Left"), pos().x());
    FIni.WriteInteger(kOptionsSection, QStringLiteral("Top"), pos().y());
}

void TOrvaneOptionsForm::ReadOptions() {
    Guarded("TOrvaneOptionsForm.ReadOptions", [this] { ShowSettings(); });
}

void TOrvaneOptionsForm::ShowSettings() {
    const TSettings& s = Settings();
    SnapScreenBox->setChecked(s.SnapScreen);
    Q_EMIT ScreenSnapChanged(s.SnapScreen);
    FrameDirectionItems->button(s.FrameDirection == 0 ? 0 : 1)->setChecked(true);
    FrameColorBox->SetSelected(s.FrameColor);
    ImageAutoSaveBox->setChecked(s.ImageAutoSave);
    CheckBox1->setChecked(s.DeleteImageFolderOnQuit);
    CheckBox2->setChecked(s.HourlyImages);
    CheckBox7->setChecked(s.SmallBitmapAutoLevels);
    // findData gives -1 for a text that the list lacks; max turns that into 0, the first entry.
    LanguageBox->setCurrentIndex(
        std::max(0, LanguageBox->findData(LanguageChoiceText(LanguageChoiceOf(s.Language)))));
    HomeURLBox->setText(s.HomeURL);
    ImageURLBox->setText(s.ImageURL);
    AccessIntervalBox->SetPosition(s.AccessInterval);
    UserAgentBox->setText(s.UserAgent);
    PlayIntervalBox->SetPosition(PlayIntervalPosition(s.PlayInterval));
    LabeledEdit1->setText(PlayIntervalText(s.PlayInterval));
    PlayLoopBox->setChecked(s.PlayLoop);
    LabeledEdit7->setText(s.ImageFolder);
    CheckBox3->setChecked(s.ProxyEnabled);
    LabeledEdit2->setText(s.ProxyServer);
    LabeledEdit4->setText(QString::number(s.ProxyPort));
    CheckBox4->setChecked(s.ProxyAuthEnabled);
    LabeledEdit5->setText(s.ProxyUsername);
    LabeledEdit6->setText(s.ProxyPassword);
    CheckBox6->setChecked(s.SokuhoEnabled);
    LabeledEdit9->setText(s.SokuhoURL);
    UpDown1->SetPosition(s.SokuhoInterval);
    CheckBox5->setChecked(s.SoundEnabled);
    ButtonedEdit1->setText(s.SoundFile);
    // The slider clamps to its range and its handler stores the result: a volume of 100 puts it at
    // 0 and, coming from -2500, writes 0 into SoundVolume.
    TrackBar1->setValue(s.SoundVolume);
    FeedBox->setChecked(s.FeedEnabled);
    FeedIntervalBox->SetPosition(s.FeedInterval);
    ShowRetentionSettings();
    ShowWebSettings();
}

void TOrvaneOptionsForm::Button3Click() {
    // SmallBitmapAutoLevels, ImageFolder and LastDateTime keep their values; the layout, the
    // poller and the web server take the defaults on their "適用".
    ResetSettingsToDefaults(Settings());
    ShowSettings();
    // Comes after ShowSettings, whose last step loads the web tab from the settings and could undo
    // these three lines.
    WebEnabledBox->setChecked(false);
    WebPortBox->setValue(kDefaultWebPort);
    WebListenBox->setCurrentIndex(0);
}

void TOrvaneOptionsForm::PageControl1Change(int index) {
    Button2->setVisible(PageControl1->widget(index) == TabSheet2);
    // A switch made while the dialog is hidden starts no count; the Show event does it later.
    if (PageControl1->widget(index) == TabSheet4 && isVisible())
        RefreshImageFolderInfo();
}

bool TOrvaneOptionsForm::event(QEvent* e) {
    // FormActivate: lifted above the other windows once, without staying on top.
    if (e->type() == QEvent::WindowActivate)
        raise();
    // Reopening with this tab still current changes no index, so currentChanged stays silent and
    // the count has to start here.
    if (e->type() == QEvent::Show && PageControl1->currentWidget() == TabSheet4)
        RefreshImageFolderInfo();
    return QWidget::event(e);
}
