// The browser's two delete buttons: work out what goes on the delete worker's thread, ask, then
// remove it there and list the folder again.
#include "browser/DateWheel.h"
#include "gui/browser/DateTimePanel.h"
#include "gui/browser/FileManagerForm.h"
#include "settings/Settings.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>

namespace {
QString FileManagerCaption() {
    return QCoreApplication::translate("TFileManagerForm", "ファイル管理");
}

// The callers ask for a text after ruling out None, which would give an empty string.
QString RefusalText(TDeleteRefusal refusal) {
    switch (refusal) {
    case TDeleteRefusal::NoFolder:
        return QCoreApplication::translate("TFileManagerForm", "フォルダがありません。");
    case TDeleteRefusal::OutsideCamera:
        return QCoreApplication::translate("TFileManagerForm",
                                           "カメラのフォルダの外は削除できません。");
    case TDeleteRefusal::ThroughLink:
        return QCoreApplication::translate("TFileManagerForm",
                                           "リンクを通るフォルダは削除できません。");
    case TDeleteRefusal::None:
        break;
    }
    return {};
}

// Ends both delete questions; the first arg fills %1 with the number of pictures, the second %2
// with their size.
QString AmountText(const TDeletePlan& plan) {
    return QCoreApplication::translate("TFileManagerForm", "画像 %1 枚（%2 MB）\nよろしいですか？")
        .arg(plan.Pictures)
        .arg(MegabytesText(plan.Bytes));
}
} // namespace

bool TFileManagerForm::Confirm(const QString& text) {
    if (FHooks.Confirm)
        return FHooks.Confirm(this, text);
    // No is the default button, so pressing Enter at once deletes nothing.
    return QMessageBox::question(this, FileManagerCaption(), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void TFileManagerForm::Notice(const QString& text) {
    if (FHooks.Notice)
        FHooks.Notice(this, text);
    else
        QMessageBox::information(this, FileManagerCaption(), text);
}

void TFileManagerForm::SetDeleteButtons(bool enabled) {
    BtnDeleteThisFolder->setEnabled(enabled && !FShownFolder.isEmpty());
    BtnDeleteFoldersBefore->setEnabled(enabled);
}

// First half of a deletion: the job works out the files on the worker's thread and DeletePlanned
// takes over with the result. If the worker does not accept the job, the fields below keep
// describing the deletion it is busy with.
void TFileManagerForm::StartDelete(TDeleteKind kind, const QString& target,
                                   TDeleteWorker::TPlanJob job) {
    if (!FDeleter->Plan(std::move(job)))
        return;
    FDeleteKind = kind;
    FDeleteTarget = target;
    FDeleteEvery2min = FShownEvery2min;
    SetDeleteButtons(false);
}

void TFileManagerForm::BtnDeleteThisFolderClick() {
    if (FShownFolder.isEmpty())
        return;
    const QString imageFolder = Settings().ImageFolder.get();
    // The job runs on another thread, so it carries copies of the strings and does not touch the
    // form, whose listing may change meanwhile.
    StartDelete(
        TDeleteKind::Folder, FShownFolder,
        [imageFolder, camera = FShownCamera, folder = FShownFolder](const std::stop_token& stop) {
            return PlanFolderDelete(imageFolder, camera, folder, stop);
        });
}

// Goes by the camera selected in the list, not the one whose pictures are shown.
void TFileManagerForm::BtnDeleteFoldersBeforeClick() {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty())
        return;
    const QString camera = selected.first()->text();
    // The panel shows whole hours: its minutes right after the start do not count.
    const TDateTime time = WheelDateTime(WheelDateFrom(FDateTimePanel->DateTime()));
    const QString imageFolder = Settings().ImageFolder.get();
    StartDelete(TDeleteKind::Before,
                tr("%1 の %2より前").arg(camera, FormatDateTime(tr("yyyy年MM月dd日 hh時"), time)),
                [imageFolder, camera, time](const std::stop_token& stop) {
                    return PlanDeleteBefore(imageFolder, camera, time, stop);
                });
}

// Either tells why nothing can be deleted, leaving question empty, or puts the question together.
// A folder without pictures is still asked about, since the folder itself can go.
void TFileManagerForm::DeletePlanned(const TDeletePlan& plan) {
    QString question;
    if (plan.Refusal != TDeleteRefusal::None) {
        Notice(RefusalText(plan.Refusal) + QLatin1Char('\n') + FDeleteTarget);
    } else if (FDeleteKind == TDeleteKind::Before && plan.Files.empty()) {
        Notice(tr("%1の画像はありません。").arg(FDeleteTarget));
    } else if (FDeleteKind == TDeleteKind::Folder) {
        question = tr("このフォルダを削除します。\n%1\n").arg(FDeleteTarget);
        // A listing by day means a day folder, which holds the hour folders as well, so the user
        // is told that these go too.
        if (!FDeleteEvery2min)
            question += tr("この日の1時間ごとのフォルダ（2分毎の画像）も削除されます。\n");
    } else {
        question = tr("%1の画像をすべて削除します。\n").arg(FDeleteTarget);
    }
    // The order matters: Execute is reached after a yes to a question that exists. Once it has
    // started, the buttons stay disabled until DeleteExecuted; in the other cases they come back
    // here.
    if (question.isEmpty() || !Confirm(question + AmountText(plan)) ||
        !FDeleter->Execute(plan,
                           FDeleteKind == TDeleteKind::Folder
                               ? QStringLiteral("TFileManagerForm.BtnDeleteThisFolderClick")
                               : QStringLiteral("TFileManagerForm.BtnDeleteFoldersBeforeClick")))
        SetDeleteButtons(true);
}

void TFileManagerForm::DeleteExecuted(const TDeleteOutcome& outcome) {
    SetDeleteButtons(true);
    if (outcome.Failed > 0)
        Notice(tr("削除できなかったファイルまたは読めなかったフォルダが %1 個あります。"
                  "詳しくはエラーログをご覧ください。")
                   .arg(outcome.Failed));
    // The folder line names no folder once its folder is gone.
    if (!FShownFolder.isEmpty() && !QFileInfo::exists(FShownFolder)) {
        FShownFolder.clear();
        FShownCamera.clear();
        Edit1->clear();
    }
    // Lists by the current camera, mode and panel time, which may differ from those of the deleted
    // folder.
    BtnDisplayClick();
}
