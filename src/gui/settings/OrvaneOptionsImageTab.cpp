// The 画像 tab: saving the pictures, the hourly archiver, the image folder, and how long and how
// many pictures are kept.
#include "gui/settings/OrvaneOptionsForm.h"

#include "gui/settings/OptionControls.h"
#include "retention/ImageFolderSummary.h"
#include "settings/ImageFolderRule.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {
QString AskFolder(QWidget* parent) {
    // A free function has no tr() of its own, so it names the dialog's class as context for the
    // title. A cancelled chooser returns an empty string, which Button8Click takes as no choice.
    return QFileDialog::getExistingDirectory(
        parent, QCoreApplication::translate("TOrvaneOptionsForm", "画像フォルダの選択"), QString(),
        QFileDialog::ShowDirsOnly);
}

// A number box from 0 to highest; 0 shows as offText. Its value is stored by "適用" only: a number
// typed digit by digit passes through smaller ones (5000 through 5, 50 and 500), and a retention
// pass must never see those.
QSpinBox* SettingBox(QWidget* parent, const QString& caption, int y, int highest,
                     const QString& suffix, const QString& offText) {
    auto* label = new QLabel(caption, parent);
    label->setGeometry(10, y, 100, 20);
    auto* box = new QSpinBox(parent);
    box->setGeometry(110, y, 120, 20);
    // A setting above highest would show as highest; ShowRetentionApplicable would then find a
    // difference and enable "適用".
    box->setRange(0, highest);
    box->setSuffix(suffix);
    // Qt shows this text in place of the number and suffix at the lowest value, so it stands for 0
    // only while the range starts there.
    box->setSpecialValueText(offText);
    box->setGroupSeparatorShown(true);
    return box;
}
} // namespace

QWidget* TOrvaneOptionsForm::BuildImageTab() {
    auto* tab = new QWidget;
    // The live settings, not a copy: the check boxes bound to its fields write to them long after
    // this function has returned.
    TSettings& s = Settings();

    auto* groupBox4 = new QGroupBox(tr("画像保存"), tab);
    groupBox4->setGeometry(8, 4, 418, 144);
    ImageAutoSaveBox = new QCheckBox(tr("自動的に保存する"), groupBox4);
    ImageAutoSaveBox->setGeometry(10, 18, 300, 20);
    BindCheckBox(ImageAutoSaveBox, s.ImageAutoSave);
    CheckBox1 = new QCheckBox(tr("終了時に画像フォルダを削除する"), groupBox4);
    CheckBox1->setGeometry(10, 40, 300, 20);
    BindCheckBox(CheckBox1, s.DeleteImageFolderOnQuit);
    CheckBox2 = new QCheckBox(tr("毎時画像を取得する(要再起動)"), groupBox4);
    CheckBox2->setGeometry(10, 62, 300, 20);
    BindCheckBox(CheckBox2, s.HourlyImages);
    auto* label4 = new QLabel(tr("次回:"), groupBox4);
    label4->setGeometry(30, 84, 34, 20);
    NextTimeBox = new QLabel(groupBox4);
    NextTimeBox->setGeometry(64, 84, 200, 20);

    LabeledEdit7 = LabeledEdit(groupBox4, tr("フォルダ:"), 10, 64, 114, 264);
    // Read-only, so a new path comes in through Button8Click and its refusal check; typed text
    // would go round it.
    LabeledEdit7->setReadOnly(true);
    Button8 = new QPushButton(tr("参照"), groupBox4);
    Button8->setGeometry(334, 112, 74, 25);
    connect(Button8, &QPushButton::clicked, this, &TOrvaneOptionsForm::Button8Click);

    auto* groupBox9 = new QGroupBox(tr("保存期間と空き容量"), tab);
    groupBox9->setGeometry(8, 150, 418, 108);
    // 0 switches a rule off, and its box then says in words that there is no time limit, no size
    // limit, or no stop to saving.
    RetentionDaysBox =
        SettingBox(groupBox9, tr("保存期間:"), 14, kMaxRetentionDays, tr(" 日"), tr("無期限"));
    RetentionMaxMBBox = SettingBox(groupBox9, tr("容量の上限:"), 36, kMaxRetentionMB,
                                   QStringLiteral(" MB"), tr("無制限"));
    MinFreeMBBox = SettingBox(groupBox9, tr("最低空き容量:"), 58, kMaxMinFreeMB,
                              QStringLiteral(" MB"), tr("保存を止めない"));
    // The pass after a change may be most of an hour away: the tab says when it runs.
    auto* nextPassLabel = new QLabel(tr("次回の整理:"), groupBox9);
    nextPassLabel->setGeometry(10, 82, 100, 20);
    RetentionNextBox = new QLabel(groupBox9);
    RetentionNextBox->setGeometry(110, 82, 200, 20);
    RetentionApplyButton = new QPushButton(tr("適用"), groupBox9);
    RetentionApplyButton->setGeometry(336, 80, 74, 22);
    connect(RetentionApplyButton, &QPushButton::clicked, this,
            &TOrvaneOptionsForm::RetentionApplyClick);
    // valueChanged comes while a number is being typed as well as with the arrows, so the button
    // follows the typing before anything is stored.
    for (QSpinBox* box : {RetentionDaysBox, RetentionMaxMBBox, MinFreeMBBox})
        connect(box, &QSpinBox::valueChanged, this, &TOrvaneOptionsForm::ShowRetentionApplicable);
    ImageFolderInfo = new QLabel(groupBox9);
    ImageFolderInfo->setGeometry(244, 12, 166, 68);
    ImageFolderInfo->setWordWrap(true);
    ImageFolderInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With the label as context the text is set in the label's thread, wherever Ready is emitted,
    // and the connection ends with the label.
    connect(FFolderSummary.get(), &TImageFolderSummaryWorker::Ready, ImageFolderInfo,
            [this](const TImageFolderSummary& summary) {
                ImageFolderInfo->setText(ImageFolderSummaryText(summary));
            });
    return tab;
}

void TOrvaneOptionsForm::ShowRetentionSettings() {
    const TSettings& s = Settings();
    RetentionDaysBox->setValue(s.RetentionDays);
    RetentionMaxMBBox->setValue(s.RetentionMaxMB);
    MinFreeMBBox->setValue(s.MinFreeMB);
    // Needed because setValue emits nothing when the value stays the same: with 30 typed over a
    // stored 10, a reload of a setting that has become 30 changes no box, and the button would
    // stay enabled.
    ShowRetentionApplicable();
}

void TOrvaneOptionsForm::ShowRetentionApplicable() {
    const TSettings& s = Settings();
    RetentionApplyButton->setEnabled(RetentionDaysBox->value() != s.RetentionDays ||
                                     RetentionMaxMBBox->value() != s.RetentionMaxMB ||
                                     MinFreeMBBox->value() != s.MinFreeMB);
}

void TOrvaneOptionsForm::RetentionApplyClick() {
    // A number still being typed counts as it stands.
    for (QSpinBox* box : {RetentionDaysBox, RetentionMaxMBBox, MinFreeMBBox})
        box->interpretText();
    TSettings& s = Settings();
    s.RetentionDays = RetentionDaysBox->value();
    s.RetentionMaxMB = RetentionMaxMBBox->value();
    s.MinFreeMB = MinFreeMBBox->value();
    // Boxes and settings agree now, so this disables the button.
    ShowRetentionApplicable();
}

void TOrvaneOptionsForm::RefreshImageFolderInfo() {
    // The placeholder goes in before Start, so that a result from Ready replaces it and not the
    // other way round.
    ImageFolderInfo->setText(tr("画像フォルダ: 計算中…"));
    FFolderSummary->Start(Settings().ImageFolder);
}

void TOrvaneOptionsForm::Button8Click() {
    const QString folder = (FHooks.ChooseFolder ? FHooks.ChooseFolder : AskFolder)(this);
    if (folder.isEmpty())
        return;
    // Deleting at exit and the retention rules work in the image folder.
    if (!ImageFolderRefusal(folder, QDir::homePath()).isEmpty()) {
        Warn(tr("ホームフォルダとその上のフォルダは画像フォルダにできません。\n") + folder);
        return;
    }
    LabeledEdit7->setText(folder);
    // The folder is stored before the recount, which reads ImageFolder. Both fields take the
    // chosen path, so they must change together.
    Settings().ImageFolder = folder;
    Settings().ImageFolderText = folder;
    RefreshImageFolderInfo();
}
