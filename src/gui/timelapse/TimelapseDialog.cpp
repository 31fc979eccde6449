/*
 * Lets the user choose a span of one camera's saved pictures and has a worker turn it into an MP4
 * or GIF file. The constructor builds the fields, fills them and only then connects them. An
 * export goes from BtnExportClick, which checks the fields and packs them into a request, to
 * FWorker, whose signals come back through ShowProgress and ShowSkipped and end in ExportFinished.
 * SetRunning locks the fields in between. FNameChosen decides whether the suggested name still
 * follows the fields, and FRunningPath keeps the running export's file name for the result.
 */
#include "gui/timelapse/TimelapseDialog.h"

#include "gui/widgets/ElidedLabel.h"
#include "language/InterfaceLanguage.h"
#include "store/PictureRange.h"
#include "timelapse/TimelapseChoices.h"
#include "timelapse/TimelapseFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Rounds to whole seconds before choosing the unit, so 59.6 becomes 60 and shows as 1 minute 00
// seconds. 125 gives 2 minutes 05 seconds; 3725 gives 1 hour 2 minutes, the odd seconds dropped.
QString LeftText(double seconds) {
    const auto whole = static_cast<long long>(std::lround(seconds));
    if (whole >= 3600)
        return QCoreApplication::translate("TTimelapseDialog", "%1時間%2分")
            .arg(whole / 3600)
            .arg(whole / 60 % 60);
    if (whole >= 60)
        return QCoreApplication::translate("TTimelapseDialog", "%1分%2秒")
            .arg(whole / 60)
            .arg(whole % 60, 2, 10, QLatin1Char('0'));
    return QCoreApplication::translate("TTimelapseDialog", "%1秒").arg(whole);
}

// A TDateTime counts days, with the time of day as the fraction: 45000.75 is 18:00 and becomes
// 45000.0, midnight of the same day.
TDateTime DayStart(TDateTime time) {
    return std::floor(time);
}
} // namespace

TTimelapseDialog::TTimelapseDialog(IniFile& ini, const QString& imageFolder, const QString& camera,
                                   TDateTime day, TTimelapseDialogHooks hooks, QWidget* parent)
    : QDialog(parent), FIni(ini), FImageFolder(imageFolder), FCamera(camera),
      FHooks(std::move(hooks)), FFolder(DefaultTimelapseFolder()),
      FWorker(std::make_unique<TTimelapseWorker>()) {
    setWindowTitle(tr("タイムラプス") + QStringLiteral(" - ") + camera);
    BuildWindow();
    const TTimelapseChoices choices = ReadTimelapseChoices(ini);
    // Looked up by the stored format value, not by its place in the box, so the entries can be
    // reordered.
    FormatBox->setCurrentIndex(FormatBox->findData(int(choices.Format)));
    LevelsBox->setChecked(choices.Levels);
    // The agency's times, as the pictures are named: no zone, no daylight saving.
    FromEdit->setDateTime(DateTimeToQDateTime(DayStart(day)));
    // 23 * 60 + 59 is 1439 minutes; divided by the 1440 of a day it gives 23:59, the last minute
    // of the same day.
    ToEdit->setDateTime(DateTimeToQDateTime(DayStart(day) + (23 * 60 + 59) / 1440.0));
    SuggestFileName();

    // Connected only after the first values are set: otherwise restoring the format and the level
    // box would already write the settings through KeepChoices.
    connect(FromEdit, &QDateTimeEdit::dateTimeChanged, this, [this] { SuggestFileName(); });
    connect(ToEdit, &QDateTimeEdit::dateTimeChanged, this, [this] { SuggestFileName(); });
    // The extension follows the format even when the user chose the name, which SuggestFileName
    // would leave alone.
    connect(FormatBox, &QComboBox::currentIndexChanged, this, [this] {
        MatchExtension();
        KeepChoices();
    });
    connect(LevelsBox, &QCheckBox::toggled, this, &TTimelapseDialog::KeepChoices);
    // textEdited comes only from the user's typing, not from setText(), so the names that
    // SuggestFileName and MatchExtension put in do not count as chosen.
    connect(FileEdit, &QLineEdit::textEdited, this, [this] { FNameChosen = true; });
    connect(BrowseButton, &QPushButton::clicked, this, &TTimelapseDialog::BtnBrowseClick);
    connect(ExportButton, &QPushButton::clicked, this, &TTimelapseDialog::BtnExportClick);
    connect(CancelButton, &QPushButton::clicked, this, &TTimelapseDialog::BtnCancelClick);
    connect(OpenFolderButton, &QPushButton::clicked, this, &TTimelapseDialog::OpenFolderClick);
    connect(FWorker.get(), &TTimelapseWorker::Progress, this, &TTimelapseDialog::ShowProgress);
    connect(FWorker.get(), &TTimelapseWorker::Skipped, this,
            [this](const QString& path, const QString&) { ShowSkipped(path); });
    connect(FWorker.get(), &TTimelapseWorker::Finished, this, &TTimelapseDialog::ExportFinished);
}

TTimelapseDialog::~TTimelapseDialog() = default;

void TTimelapseDialog::BuildWindow() {
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    column->addLayout(form);
    form->addRow(tr("カメラ"), new QLabel(FCamera, this));
    const auto timeEdit = [this] {
        auto* edit = new QDateTimeEdit(this);
        // In local time the edit would meet hours that a daylight-saving change skips or repeats;
        // in UTC each minute exists once.
        edit->setTimeSpec(Qt::UTC);
        edit->setDisplayFormat(InterfaceMinuteFormat());
        edit->setCalendarPopup(true);
        return edit;
    };
    FromEdit = timeEdit();
    ToEdit = timeEdit();
    form->addRow(tr("開始"), FromEdit);
    form->addRow(tr("終了"), ToEdit);
    FpsEdit = new QSpinBox(this);
    FpsEdit->setRange(kTimelapseMinFps, kTimelapseMaxFps);
    FpsEdit->setValue(kTimelapseDefaultFps);
    FpsEdit->setSuffix(QStringLiteral(" fps"));
    form->addRow(tr("フレームレート"), FpsEdit);
    FormatBox = new QComboBox(this);
    // The format value travels as the entry's data, and Format() casts it back; the shown text
    // plays no part.
    FormatBox->addItem(QStringLiteral("MP4 (H.264)"), int(TTimelapseFormat::Mp4));
    FormatBox->addItem(tr("アニメーションGIF"), int(TTimelapseFormat::Gif));
    form->addRow(tr("形式"), FormatBox);
    LevelsBox = new QCheckBox(tr("自動レベル補正"), this);
    CaptionBox = new QCheckBox(tr("日時を表示"), this);
    // On in each new dialog: KeepChoices saves the format and the level box, but not this one.
    CaptionBox->setChecked(true);
    form->addRow(QString(), LevelsBox);
    form->addRow(QString(), CaptionBox);
    auto* fileRow = new QHBoxLayout;
    FileEdit = new QLineEdit(this);
    FileEdit->setMinimumWidth(320);
    BrowseButton = new QPushButton(tr("参照…"), this);
    fileRow->addWidget(FileEdit, 1);
    fileRow->addWidget(BrowseButton);
    form->addRow(tr("ファイル名"), fileRow);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    column->addWidget(ProgressBar);
    StatusLabel = new QLabel(this);
    StatusLabel->setWordWrap(true);
    column->addWidget(StatusLabel);
    auto* writtenRow = new QHBoxLayout;
    WrittenLabel = new TElidedLabel(Qt::ElideMiddle, this);
    OpenFolderButton = new QPushButton(tr("フォルダを開く"), this);
    writtenRow->addWidget(WrittenLabel, 1);
    writtenRow->addWidget(OpenFolderButton);
    column->addLayout(writtenRow);
    // These two stay hidden until ShowWritten gets a path, that is, until an export has succeeded.
    WrittenLabel->hide();
    OpenFolderButton->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ExportButton = new QPushButton(tr("書き出し"), this);
    ExportButton->setDefault(true);
    CancelButton = new QPushButton(tr("閉じる"), this);
    buttons->addWidget(ExportButton);
    buttons->addWidget(CancelButton);
    column->addLayout(buttons);
}

TTimelapseFormat TTimelapseDialog::Format() const {
    return static_cast<TTimelapseFormat>(FormatBox->currentData().toInt());
}

// Copies the fields into a value of its own, so the worker needs no access to the widgets. The
// name is trimmed, so one made of blanks only counts as empty in BtnExportClick.
TTimelapseRequest TTimelapseDialog::Request() const {
    TTimelapseRequest request;
    request.ImageFolder = FImageFolder;
    request.Camera = FCamera;
    request.From = QDateTimeToDateTime(FromEdit->dateTime());
    request.To = QDateTimeToDateTime(ToEdit->dateTime());
    request.Fps = FpsEdit->value();
    request.Format = Format();
    request.Levels = LevelsBox->isChecked();
    request.Caption = CaptionBox->isChecked();
    request.OutputPath = FileEdit->text().trimmed();
    return request;
}

// Follows the times until the user types or browses for a name. For a whole day the two stamps end
// in _0000 and _2359.
void TTimelapseDialog::SuggestFileName() {
    if (FNameChosen)
        return;
    const QString pattern = QStringLiteral("yyyyMMdd_hhmm");
    // This form of arg() fills all four places in one pass, so a "%2" inside a camera name would
    // stay as it is.
    FileEdit->setText(QDir(FFolder).filePath(
        QStringLiteral("%1 %2-%3%4")
            .arg(FCamera, FromEdit->dateTime().toString(pattern),
                 ToEdit->dateTime().toString(pattern), TimelapseExtension(Format()))));
}

// Makes the name end in the chosen format's extension. With MP4 chosen, "a.gif" becomes "a.mp4",
// while a name without a known extension gets .mp4 added at its end. An empty name stays empty, so
// that BtnExportClick can still ask for one.
void TTimelapseDialog::MatchExtension() {
    QString path = FileEdit->text().trimmed();
    TTimelapseFormat named = Format();
    if (path.isEmpty() || (TimelapseFormatOfFile(path, named) && named == Format()))
        return;
    // named now holds the format the name stands for, and that format's extension is the length to
    // cut, not the chosen one's.
    if (TimelapseFormatOfFile(path, named))
        path.chop(TimelapseExtension(named).size());
    FileEdit->setText(path + TimelapseExtension(Format()));
}

void TTimelapseDialog::BtnBrowseClick() {
    const QString filter = Format() == TTimelapseFormat::Gif ? tr("アニメーションGIF (*.gif)")
                                                             : tr("MP4 動画 (*.mp4)");
    const QString suggested = FileEdit->text().trimmed();
    const QString chosen =
        FHooks.AskFileName
            ? FHooks.AskFileName(this, suggested, filter)
            : QFileDialog::getSaveFileName(this, tr("タイムラプス"), suggested, filter);
    // An empty answer means the user cancelled: the name, and whether it counts as chosen, stay as
    // they were.
    if (chosen.isEmpty())
        return;
    FNameChosen = true;
    FFolder = QFileInfo(chosen).absolutePath();
    FileEdit->setText(chosen);
    MatchExtension();
    // The save dialog has asked before replacing it.
    FConfirmedPath = FileEdit->text();
}

// Checks in order: no export running, a name given, the times in order, and consent to replace a
// file. Each failed check returns before any state changes, so the last result stays on show.
void TTimelapseDialog::BtnExportClick() {
    if (Busy())
        return;
    // A typed name may lack the extension; it is completed first, so that the check for an
    // existing file looks at the name that will be written.
    MatchExtension();
    const TTimelapseRequest request = Request();
    if (request.OutputPath.isEmpty()) {
        Notice(tr("ファイル名を指定してください。"));
        return;
    }
    // Compared by the minute, as the edits show it: the same minute at both ends passes and asks
    // for that one minute.
    if (PictureMinute(request.From) > PictureMinute(request.To)) {
        Notice(tr("開始が終了より後になっています。"));
        return;
    }
    // The paths are compared as text, so a name edited after browsing is asked about again.
    if (QFileInfo::exists(request.OutputPath) && request.OutputPath != FConfirmedPath &&
        !Confirm(tr("%1 は既にあります。置き換えますか？").arg(request.OutputPath)))
        return;
    FSkipped = 0;
    FRunningPath = request.OutputPath;
    ShowWritten(QString());
    // A range of 0 to 0 makes the bar show activity without a percentage until ShowProgress knows
    // the total.
    ProgressBar->setRange(0, 0);
    StatusLabel->setText(tr("画像を探しています…"));
    // The fields are locked only when Start returns true.
    SetRunning(FWorker->Start(request));
}

void TTimelapseDialog::BtnCancelClick() {
    if (Busy()) {
        // This only asks the worker to stop. The window stays open and the fields stay locked
        // until Finished arrives and ExportFinished unlocks them.
        FWorker->Cancel();
        StatusLabel->setText(tr("キャンセルしています…"));
        return;
    }
    QDialog::reject();
}

// Also reached by Esc and by the window's close button, which QDialog turns into reject(). Unlike
// the cancel button, it closes the window without waiting for the export to end.
void TTimelapseDialog::reject() {
    // Closing the window also ends the export it runs.
    if (Busy())
        FWorker->Cancel();
    QDialog::reject();
}

// CancelButton is left out of the list because it has to work in both states: it cancels during an
// export and closes otherwise.
void TTimelapseDialog::SetRunning(bool running) {
    for (QWidget* field :
         std::initializer_list<QWidget*>{FromEdit, ToEdit, FpsEdit, FormatBox, LevelsBox,
                                         CaptionBox, FileEdit, BrowseButton, ExportButton})
        field->setEnabled(!running);
    CancelButton->setText(running ? tr("キャンセル") : tr("閉じる"));
}

void TTimelapseDialog::ShowProgress(const TTimelapseProgress& progress) {
    // While the pictures are still being counted, Total is only the number found so far, so the
    // bar is left in its busy state.
    if (progress.Counting) {
        StatusLabel->setText(tr("画像を探しています… %1 枚").arg(progress.Total));
        return;
    }
    // At least 1, because a total of 0 would give the range 0 to 0 and turn the bar back to busy.
    ProgressBar->setRange(0, std::max(progress.Total, 1));
    ProgressBar->setValue(std::min(progress.Done, progress.Total));
    QString text = tr("%1 / %2 フレーム").arg(progress.Done).arg(progress.Total);
    // A negative SecondsLeft means there is no estimate, and after the last frame nothing is left
    // to wait for.
    if (progress.SecondsLeft >= 0 && progress.Done < progress.Total)
        text += tr("　残り約 %1").arg(LeftText(progress.SecondsLeft));
    if (FSkipped > 0)
        text += tr("\n読めない画像 %1 枚（飛ばしました）").arg(FSkipped);
    StatusLabel->setText(text);
}

// FSkipped is the running count that ShowProgress adds to its text; this message stands until the
// next progress replaces it. The final text takes its count from the result instead.
void TTimelapseDialog::ShowSkipped(const QString& path) {
    ++FSkipped;
    StatusLabel->setText(tr("読めない画像を飛ばしました: %1").arg(path));
}

void TTimelapseDialog::ExportFinished(const TTimelapseResult& result) {
    using TStatus = TTimelapseResult::TStatus;
    // Unlocked before the result is told, since the message box can hold this method until the
    // user answers.
    SetRunning(false);
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(result.Status == TStatus::Done ? 1 : 0);
    const QString skipped = result.Skipped > 0
                                ? tr("\n読めない画像 %1 枚は飛ばしました。").arg(result.Skipped)
                                : QString();
    switch (result.Status) {
    case TStatus::Done:
        // The file's name may hold blanks: it stands on a line of its own, never wrapped.
        StatusLabel->setText(tr("%1 フレームを書き出しました。").arg(result.Frames) + skipped);
        ShowWritten(FRunningPath);
        return;
    case TStatus::NoFrames: {
        const QString text =
            result.Skipped > 0
                ? tr("この範囲に読める画像がありません。ファイルは作りませんでした。") + skipped
                : tr("この範囲に画像がありません。ファイルは作りませんでした。");
        StatusLabel->setText(text);
        Notice(text);
        return;
    }
    case TStatus::Cancelled:
        StatusLabel->setText(tr("キャンセルしました。ファイルは作りませんでした。"));
        return;
    // Leaves the switch for the failure report below; the other cases return on their own.
    case TStatus::Failed:
        break;
    }
    const QString text = tr("書き出せませんでした。ファイルは作りませんでした。\n") + result.Error;
    StatusLabel->setText(text);
    Notice(text);
}

bool TTimelapseDialog::Confirm(const QString& text) {
    if (FHooks.Confirm)
        return FHooks.Confirm(this, text);
    // No is the default button, so pressing Enter by habit does not replace the file.
    return QMessageBox::question(this, tr("タイムラプス"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void TTimelapseDialog::Notice(const QString& text) {
    if (FHooks.Notice)
        FHooks.Notice(this, text);
    else
        QMessageBox::information(this, tr("タイムラプス"), text);
}

// An empty path hides the row, which is how BtnExportClick removes the previous result when a new
// export starts.
void TTimelapseDialog::ShowWritten(const QString& path) {
    WrittenLabel->SetFullText(path);
    WrittenLabel->setVisible(!path.isEmpty());
    OpenFolderButton->setVisible(!path.isEmpty());
}

void TTimelapseDialog::OpenFolderClick() {
    const QString folder = QFileInfo(WrittenLabel->text()).absolutePath();
    if (FHooks.OpenFolder)
        FHooks.OpenFolder(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// Format and level box are written together, whichever of them changed.
void TTimelapseDialog::KeepChoices() {
    WriteTimelapseChoices(FIni, {Format(), LevelsBox->isChecked()});
}
