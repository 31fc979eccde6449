// The 画像 tab: saving the pictures, the hourly archiver and the image folder.
#include "settings/ui/OrvaneOptionsForm.h"

#include "settings/Settings.h"
#include "settings/ui/OptionControls.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Gives an empty string when the user cancels.
QString AskFolder(QWidget* parent) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("画像フォルダの選択"),
                                             QString(), QFileDialog::ShowDirsOnly);
}
} // namespace

// The tab is made without a parent, so the caller has to take it over; the controls hang below it
// and are deleted with it. The check boxes are bound to their settings here, while the folder
// field is filled by Button8Click.
QWidget* TOrvaneOptionsForm::BuildImageTab() {
    auto* tab = new QWidget;
    TSettings& s = Settings();

    auto* groupBox4 = new QGroupBox(QStringLiteral("画像保存"), tab);
    groupBox4->setGeometry(8, 4, 418, 150);
    ImageAutoSaveBox = new QCheckBox(QStringLiteral("自動的に保存する"), groupBox4);
    ImageAutoSaveBox->setGeometry(10, 18, 300, 20);
    BindCheckBox(ImageAutoSaveBox, s.ImageAutoSave);
    CheckBox1 = new QCheckBox(QStringLiteral("終了時に画像フォルダを削除する"), groupBox4);
    CheckBox1->setGeometry(10, 40, 300, 20);
    BindCheckBox(CheckBox1, s.DeleteImageFolderOnQuit);
    CheckBox2 = new QCheckBox(QStringLiteral("毎時画像を取得する(要再起動)"), groupBox4);
    CheckBox2->setGeometry(10, 62, 300, 20);
    BindCheckBox(CheckBox2, s.HourlyImages);
    auto* label4 = new QLabel(QStringLiteral("次回:"), groupBox4);
    label4->setGeometry(30, 84, 34, 20);
    // Gets no text here, only its place beside the label.
    NextTimeBox = new QLabel(groupBox4);
    NextTimeBox->setGeometry(64, 84, 200, 20);

    LabeledEdit7 = LabeledEdit(groupBox4, QStringLiteral("フォルダ:"), 10, 64, 114, 264);
    // Typing is blocked because nothing here carries typed text into ImageFolder; a new folder
    // comes in through the button.
    LabeledEdit7->setReadOnly(true);
    Button8 = new QPushButton(QStringLiteral("参照"), groupBox4);
    Button8->setGeometry(334, 112, 74, 25);
    connect(Button8, &QPushButton::clicked, this, &TOrvaneOptionsForm::Button8Click);
    return tab;
}

void TOrvaneOptionsForm::Button8Click() {
    // A ChooseFolder hook, when set, takes the place of the system's folder dialog.
    const QString folder = (FHooks.ChooseFolder ? FHooks.ChooseFolder : AskFolder)(this);
    // A cancelled choice leaves both the field and the setting as they were.
    if (folder.isEmpty())
        return;
    // Field and setting change together, so the path shown is the one stored.
    LabeledEdit7->setText(folder);
    Settings().ImageFolder = folder;
}
