// The 噴火速報 tab: polling the bulletin list, the announcement sound and its test play.
#include "gui/settings/OrvaneOptionsForm.h"

#include "alarm/AlarmSound.h"
#include "common/ProgramFolders.h"
#include "gui/settings/OptionControls.h"
#include "gui/widgets/UpDown.h"
#include "settings/OptionValues.h"
#include "settings/Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolBar>

namespace {
// The slider's position goes into SoundVolume and on to TestPlay unconverted, so these bounds are
// in the sound player's own unit.
constexpr int kMinVolume = -5000;
constexpr int kMaxVolume = 0;

QString AskSoundFile(QWidget* parent, const QString& startFolder) {
    // Endings are listed in small and capital letters for choosers that match case. A cancelled
    // chooser returns an empty string, and the edit then keeps its file.
    return QFileDialog::getOpenFileName(
        parent, QString(), startFolder,
        QStringLiteral("all sound files (*.WAV *.MP3 *.WMA *.wav *.mp3 *.wma);;"
                       "wave file (*.wav *.WAV);;mp3 file (*.mp3 *.MP3);;"
                       "wma file (*.wma *.WMA);;all files (*)"));
}
} // namespace

QWidget* TOrvaneOptionsForm::BuildSokuhoTab() {
    auto* tab = new QWidget;
    TSettings& s = Settings();

    auto* groupBox7 = new QGroupBox(QStringLiteral(" "), tab);
    groupBox7->setGeometry(8, 6, 418, 76);
    CheckBox6 = EdgeCheckBox(groupBox7, tr("定期的に受信する"), 10);
    BindCheckBox(CheckBox6, s.SokuhoEnabled);
    LabeledEdit9 = LabeledEdit(groupBox7, QStringLiteral("URL:"), 10, 112, 22, 296);
    BindEdit(LabeledEdit9, s.SokuhoURL, false);
    LabeledEdit8 = LabeledEdit(groupBox7, tr("アクセス間隔:"), 10, 112, 48, 44);
    // Read-only, so the interval moves by the arrows and cannot be typed out of range.
    LabeledEdit8->setReadOnly(true);
    LabeledEdit8->setAlignment(Qt::AlignRight);
    UpDown1 = new TUpDown(MinSokuhoInterval, MaxSokuhoInterval, SokuhoIntervalStep, 180, groupBox7);
    UpDown1->setGeometry(156, 48, 17, 21);
    UpDown1->SetAssociate(LabeledEdit8);
    // Both ends count as valid; a position beyond them is answered with false.
    UpDown1->Changing = [](int position) {
        return position >= MinSokuhoInterval && position <= MaxSokuhoInterval;
    };
    // Stored at once, though the bulletin window is told of it by Button10Click's signal.
    connect(UpDown1, &TUpDown::Changed, this,
            [](int position) { Settings().SokuhoInterval = position; });

    auto* groupBox8 = new QGroupBox(QStringLiteral(" "), tab);
    groupBox8->setGeometry(8, 90, 418, 86);
    CheckBox5 = EdgeCheckBox(groupBox8, tr("サウンド再生"), 10);
    BindCheckBox(CheckBox5, s.SoundEnabled);
    ButtonedEdit1 = LabeledEdit(groupBox8, tr("サウンドファイル:"), 10, 112, 22, 296);
    // A path typed by hand and one set by the chooser both reach SoundFile through this binding,
    // so the chooser's handler just sets the text.
    BindEdit(ButtonedEdit1, s.SoundFile, false);
    ButtonedEdit1RightButton =
        AddRightButton(ButtonedEdit1, style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(ButtonedEdit1RightButton, &QAction::triggered, this,
            &TOrvaneOptionsForm::ButtonedEdit1RightButtonClick);

    ToolBar1 = new QToolBar(groupBox8);
    ToolBar1->setGeometry(10, 50, 52, 26);
    ToolBar1->setIconSize(QSize(12, 17));
    ToolButton1 = ToolBar1->addAction(style()->standardIcon(QStyle::SP_MediaPlay), tr("再生"));
    connect(ToolButton1, &QAction::triggered, this, &TOrvaneOptionsForm::ToolButton1Click);
    ToolButton2 = ToolBar1->addAction(style()->standardIcon(QStyle::SP_MediaStop), tr("停止"));
    connect(ToolButton2, &QAction::triggered, this, &TOrvaneOptionsForm::ToolButton2Click);
    TrackBar1 = new QSlider(Qt::Horizontal, groupBox8);
    TrackBar1->setGeometry(70, 48, 338, 30);
    TrackBar1->setRange(kMinVolume, kMaxVolume);
    // The range of 5000 is split into ten equal gaps between the ticks.
    TrackBar1->setTickInterval(500);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setSingleStep(3);
    // Set before valueChanged is connected, so this middle position does not overwrite the saved
    // volume; ShowSettings brings that in later.
    TrackBar1->setValue(-2500);
    connect(TrackBar1, &QSlider::valueChanged, this,
            [](int position) { Settings().SoundVolume = position; });

    // The agency's XML feed, watched beside the bulletin list.
    FeedBox = new QCheckBox(tr("気象庁防災情報XMLを受信する"), tab);
    FeedBox->setGeometry(12, 182, 270, 21);
    FeedBox->setToolTip(tr("噴火速報と噴火警戒レベルを気象庁のXMLフィードから受け取ります"));
    BindCheckBox(FeedBox, s.FeedEnabled);
    auto* feedLabel = new QLabel(tr("間隔:"), tab);
    feedLabel->setGeometry(290, 182, 34, 21);
    FeedIntervalEdit = new QLineEdit(tab);
    FeedIntervalEdit->setGeometry(324, 182, 40, 21);
    FeedIntervalEdit->setReadOnly(true);
    FeedIntervalEdit->setAlignment(Qt::AlignRight);
    // Works as UpDown1 does: FeedIntervalEdit shows the number, Changing checks the range and
    // Changed stores it.
    FeedIntervalBox = new TUpDown(MinFeedInterval, MaxFeedInterval, FeedIntervalStep, 60, tab);
    FeedIntervalBox->setGeometry(364, 182, 17, 21);
    FeedIntervalBox->SetAssociate(FeedIntervalEdit);
    FeedIntervalBox->Changing = [](int position) {
        return position >= MinFeedInterval && position <= MaxFeedInterval;
    };
    connect(FeedIntervalBox, &TUpDown::Changed, this,
            [](int position) { Settings().FeedInterval = position; });
    auto* feedUnit = new QLabel(tr("秒"), tab);
    feedUnit->setGeometry(386, 182, 20, 21);

    Button9 = new QPushButton(tr("噴火速報ウィンドウを開く"), tab);
    Button9->setGeometry(8, 210, 170, 25);
    // A signal joined to a signal: the click is passed on with no slot between, and whoever
    // listens opens the window.
    connect(Button9, &QPushButton::clicked, this, &TOrvaneOptionsForm::SokuhoFormRequested);
    Button10 = new QPushButton(tr("適用"), tab);
    Button10->setGeometry(351, 210, 75, 25);
    connect(Button10, &QPushButton::clicked, this, &TOrvaneOptionsForm::Button10Click);
    return tab;
}

void TOrvaneOptionsForm::ButtonedEdit1RightButtonClick() {
    // The chooser opens where the program's own sound lies.
    const QString startFolder = QFileInfo(ProgramFolders().SoundFile).path();
    const QString file =
        (FHooks.ChooseSoundFile ? FHooks.ChooseSoundFile : AskSoundFile)(this, startFolder);
    if (!file.isEmpty())
        ButtonedEdit1->setText(file);
}

// Reads the settings, not the controls. The edit and the slider have already stored their values,
// so the test sounds as they stand now, without "適用".
void TOrvaneOptionsForm::ToolButton1Click() {
    // The test plays what a bulletin would, the fallback for a missing file included.
    FSound.TestPlay(Settings().SoundFile, Settings().SoundVolume);
}

void TOrvaneOptionsForm::ToolButton2Click() {
    // FSound is the player handed to the constructor, not one made for the test, so Stop reaches
    // the player that the program shares.
    FSound.Stop();
}

void TOrvaneOptionsForm::Button10Click() {
    // The bound controls have stored these values already; writing them again makes the settings
    // match what the tab shows at this moment. The two intervals are missing because their Changed
    // handlers stored them.
    TSettings& s = Settings();
    s.SokuhoEnabled = CheckBox6->isChecked();
    s.SoundEnabled = CheckBox5->isChecked();
    s.SokuhoURL = LabeledEdit9->text();
    s.SoundFile = ButtonedEdit1->text();
    s.SoundVolume = TrackBar1->value();
    s.FeedEnabled = FeedBox->isChecked();
    // Comes last, since slots in the same thread run before this returns and would otherwise read
    // fields not yet written.
    Q_EMIT SokuhoParaChanged();
}
