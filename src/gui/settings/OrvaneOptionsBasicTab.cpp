// The 基本 tab: the window, the camera tiles' timing and the program's shortcuts.
#include "gui/settings/OrvaneOptionsForm.h"

#include "gui/settings/OptionControls.h"
#include "gui/widgets/UpDown.h"
#include "language/InterfaceLanguage.h"
#include "settings/OptionValues.h"
#include "settings/Settings.h"
#include "shortcuts/ProgramShortcuts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The up-downs stand at the right edge of their read-only edits.
constexpr int kUpDownWidth = 17;
} // namespace

// Builds the page without a parent and returns it, so the caller has to put it into a widget that
// will own it. The handlers write into Settings() as soon as a control changes; the stored values
// are not loaded into the controls here.
QWidget* TOrvaneOptionsForm::BuildBasicTab() {
    auto* tab = new QWidget;
    TSettings& s = Settings();

    auto* groupBox1 = new QGroupBox(tr("ウィンドウ"), tab);
    groupBox1->setGeometry(8, 4, 204, 160);
    SnapScreenBox = new QCheckBox(tr("スクリーン端に吸着する"), groupBox1);
    SnapScreenBox->setGeometry(10, 18, 186, 20);
    // The setting is written before the signal goes out, so a receiver that reads Settings() finds
    // the new value.
    connect(SnapScreenBox, &QCheckBox::toggled, this, [this](bool checked) {
        Settings().SnapScreen = checked;
        Q_EMIT ScreenSnapChanged(checked);
    });

    FrameDirectionBox = new QGroupBox(tr("フレーム拡張方向"), groupBox1);
    FrameDirectionBox->setGeometry(10, 40, 184, 44);
    FrameDirectionItems = new QButtonGroup(FrameDirectionBox);
    // Three columns; the two items fill the first two.
    const int column = (FrameDirectionBox->width() - 16) / 3;
    // A column is (184 - 16) / 3 = 56 pixels wide, so the radios stand at x 8 and 64. The item
    // number is also the button's id, which is the value stored in FrameDirection: 0 for 横, 1 for
    // 縦.
    for (const int item : {0, 1}) {
        auto* radio = new QRadioButton(item == 0 ? tr("横") : tr("縦"), FrameDirectionBox);
        radio->setGeometry(8 + item * column, 18, column, 20);
        FrameDirectionItems->addButton(radio, item);
    }
    // Changing the choice sends this twice, once for the button switched off and once for the one
    // switched on. Only the second may be stored, or the old id could win.
    connect(FrameDirectionItems, &QButtonGroup::idToggled, this, [](int id, bool checked) {
        if (checked)
            Settings().FrameDirection = id;
    });

    auto* label1 = new QLabel(tr("フレーム色:"), groupBox1);
    label1->setGeometry(10, 94, 64, 22);
    FrameColorBox = new TColorBox(FHooks.ChooseColor, groupBox1);
    FrameColorBox->setGeometry(74, 94, 120, 22);
    connect(FrameColorBox, &TColorBox::SelectedChanged, this,
            [](int color) { Settings().FrameColor = color; });
    Button4 = new QPushButton(tr("適用"), groupBox1);
    Button4->setGeometry(119, 124, 75, 25);
    connect(Button4, &QPushButton::clicked, this, &TOrvaneOptionsForm::ResetWindowRequested);

    CheckBox7 = new QCheckBox(tr("オートレベル補正(要再起動)"), tab);
    CheckBox7->setGeometry(18, 172, 194, 20);
    BindCheckBox(CheckBox7, s.SmallBitmapAutoLevels);

    // The windows are made in their language at the start: a change waits for the next one.
    auto* languageLabel = new QLabel(tr("表示言語:"), tab);
    languageLabel->setGeometry(18, 198, 72, 22);
    LanguageBox = new QComboBox(tab);
    LanguageBox->setGeometry(92, 198, 120, 22);
    // Each item carries the text of its choice as data, and that is what gets stored. The caption
    // can therefore be translated without changing the setting.
    LanguageBox->addItem(tr("自動"), LanguageChoiceText(TLanguageChoice::Auto));
    LanguageBox->addItem(tr("日本語"), LanguageChoiceText(TLanguageChoice::Japanese));
    LanguageBox->addItem(QStringLiteral("English"), LanguageChoiceText(TLanguageChoice::English));
    LanguageBox->setToolTip(tr("自動: システムの言語（LC_ALL、LC_MESSAGES、LANG）に従います"));
    // Connected after the items are added: the first addItem into an empty box makes it current
    // and sends this signal, which would overwrite the stored language with the automatic choice.
    connect(LanguageBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when nothing is selected; there is no item data then, and an empty text
        // would be stored.
        if (index >= 0)
            Settings().Language = LanguageBox->itemData(index).toString();
    });
    auto* languageNote = new QLabel(tr("次回の起動から有効になります"), tab);
    languageNote->setGeometry(18, 222, 194, 18);

    auto* groupBox3 = new QGroupBox(tr("火山カメラ"), tab);
    groupBox3->setGeometry(220, 4, 206, 104);
    // The edit runs from x 84 to 84 + 44 = 128, exactly where the up-down begins. It is read-only,
    // so the value changes through the up-down, which keeps it in range.
    LabeledEdit1 = LabeledEdit(groupBox3, tr("表示時間:"), 10, 84, 20, 44);
    LabeledEdit1->setReadOnly(true);
    LabeledEdit1->setAlignment(Qt::AlignRight);
    PlayIntervalBox = new TUpDown(MinDisplayPosition, MaxDisplayPosition, 1, 20, groupBox3);
    PlayIntervalBox->setGeometry(128, 20, kUpDownWidth, 21);
    // Answers true from MinDisplayPosition to MaxDisplayPosition, both ends included.
    PlayIntervalBox->Changing = [](int position) {
        return position >= MinDisplayPosition && position <= MaxDisplayPosition;
    };
    // The position is a count of steps and not the time itself. The edit therefore gets its text
    // from DisplayPositionText, and the setting gets the position times DisplayPositionMs; the two
    // must change together if the step does.
    connect(PlayIntervalBox, &TUpDown::Changed, this, [this](int position) {
        LabeledEdit1->setText(DisplayPositionText(position));
        Settings().PlayInterval = position * DisplayPositionMs;
    });
    auto* label2 = new QLabel(tr("秒"), groupBox3);
    label2->setGeometry(150, 20, 20, 21);
    PlayLoopBox = new QCheckBox(tr("ループ再生"), groupBox3);
    PlayLoopBox->setGeometry(10, 46, 186, 20);
    PlayLoopBox->setEnabled(false);
    LabeledEdit3 = LabeledEdit(groupBox3, tr("アクセス間隔:"), 10, 84, 72, 44);
    LabeledEdit3->setReadOnly(true);
    LabeledEdit3->setAlignment(Qt::AlignRight);
    AccessIntervalBox =
        new TUpDown(MinAccessInterval, MaxAccessInterval, AccessIntervalStep, 120, groupBox3);
    AccessIntervalBox->setGeometry(128, 72, kUpDownWidth, 21);
    // Here the position is the interval itself, so the edit is simply associated with the up-down
    // and the setting takes the number without conversion.
    AccessIntervalBox->SetAssociate(LabeledEdit3);
    connect(AccessIntervalBox, &TUpDown::Changed, this,
            [](int position) { Settings().AccessInterval = position; });
    // The running downloads take the interval here, as the bulletin poller takes its own.
    AccessApplyButton = new QPushButton(tr("適用"), groupBox3);
    AccessApplyButton->setGeometry(150, 70, 48, 25);
    // The new interval is already stored when the button is pressed; the click just leads to
    // AccessIntervalApplied.
    connect(AccessApplyButton, &QPushButton::clicked, this,
            &TOrvaneOptionsForm::AccessIntervalApplied);

    auto* groupBox6 = new QGroupBox(tr("ショートカット"), tab);
    groupBox6->setGeometry(220, 114, 206, 84);
    auto* label5 = new QLabel(tr("スタートアップ"), groupBox6);
    label5->setGeometry(10, 22, 80, 25);
    Button5 = new QPushButton(tr("登録"), groupBox6);
    Button5->setGeometry(92, 22, 52, 25);
    connect(Button5, &QPushButton::clicked, this, &TOrvaneOptionsForm::Button5Click);
    Button6 = new QPushButton(tr("解除"), groupBox6);
    Button6->setGeometry(146, 22, 52, 25);
    connect(Button6, &QPushButton::clicked, this, &TOrvaneOptionsForm::Button6Click);
    auto* label6 = new QLabel(tr("デスクトップに"), groupBox6);
    label6->setGeometry(10, 52, 80, 25);
    Button7 = new QPushButton(tr("ショートカット"), groupBox6);
    Button7->setGeometry(92, 52, 106, 25);
    connect(Button7, &QPushButton::clicked, this, &TOrvaneOptionsForm::Button7Click);
    return tab;
}

// The shortcut buttons show nothing: a failure is in the error log.
void TOrvaneOptionsForm::Button5Click() {
    // Button6Click passes the same path, so registering and removing both refer to the running
    // program's own file.
    MakeStartupShortcut(QCoreApplication::applicationFilePath());
}

void TOrvaneOptionsForm::Button6Click() {
    RemoveStartupShortcut(QCoreApplication::applicationFilePath());
}

void TOrvaneOptionsForm::Button7Click() {
    // The full path of the running program is handed over, so the shortcut does not depend on the
    // current directory.
    MakeDesktopShortcut(QCoreApplication::applicationFilePath());
}
