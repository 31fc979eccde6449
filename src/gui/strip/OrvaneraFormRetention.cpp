// What the main window does for the saved pictures' bounds: it owns the free-space guard that
// saving asks and tells the user when saving stops, runs the retention rules, and deletes the
// program's pictures at exit when so set.
#include "gui/strip/OrvaneraForm.h"

#include "common/ActivityLog.h"
#include "common/ErrorLog.h"
#include "deletion/DeletePlan.h"
#include "gui/strip/SelectVolForm.h"
#include "retention/RetentionRunner.h"
#include "settings/ImageFolderRule.h"
#include "settings/Settings.h"
#include "store/FreeSpace.h"
#include "store/FreeSpaceGuard.h"

#include <QDir>

void TOrvaneraForm::MakeSaveGuard() {
    // The guard tells from the thread that found the change; the window answers on its own.
    FSaveGuard = std::make_unique<TFreeSpaceGuard>(
        TFreeSpaceGuard::TDeps{}, [this](bool stopped, qint64 freeBytes) {
            QMetaObject::invokeMethod(
                this, [this, stopped, freeBytes] { SaveGuardChanged(stopped, freeBytes); },
                Qt::QueuedConnection);
        });
    PictureSaveGuard = FSaveGuard.get();
}

void TOrvaneraForm::SaveGuardChanged(bool stopped, qint64 freeBytes) {
    if (!stopped) {
        const QString text = tr("空き容量が戻ったため画像の保存を再開しました");
        AddLog(text);
        Q_EMIT Notice({TNoticeKind::SavingResumed, TrayTitle(), text, false});
        return;
    }
    AddLog(tr("空き容量不足のため画像の保存を停止しました（空き %1 MB、最低 %2 MB）")
               .arg(freeBytes / kBytesPerMB)
               .arg(Settings().MinFreeMB.load()));
    Q_EMIT Notice({TNoticeKind::FreeSpaceLow, TrayTitle(),
                   tr("空き容量が不足しているため、画像の保存を停止しました。"
                      "空きができると自動的に再開します。"),
                   false});
}

void TOrvaneraForm::StartRetention() {
    FRetention = std::make_unique<TRetentionRunner>(FRetentionTiming);
    connect(FRetention.get(), &TRetentionRunner::PassFinished, this,
            [](const TRetentionOutcome& outcome) {
                if (outcome.ClockWarning)
                    AddLog(RetentionClockText(outcome));
                AddLog(RetentionLogText(outcome));
            });
    connect(FRetention.get(), &TRetentionRunner::NextPassChanged, this,
            &TOrvaneraForm::RetentionNextTimeChanged);
    FRetention->Start();
}

void TOrvaneraForm::StopPictureWork() {
    FRetention.reset();
    PictureSaveGuard = nullptr;
    FSaveGuard.reset();
}

void TOrvaneraForm::RememberCatalogue() {
    FCatalogueNames.clear();
    if (!FSelectVolForm)
        return;
    const TGetVolsList& vols = FSelectVolForm->VolsList();
    for (int i = 0; i < vols.Count(); ++i)
        FCatalogueNames.insert(vols.GetItem(i)->Name);
}

void TOrvaneraForm::DeleteProgramPictures() {
    const QString name = QStringLiteral("TOrvaneraForm.FormDestroy");
    const QString folder = Settings().ImageFolder;
    if (folder.isEmpty())
        return;
    // The folder may have been chosen in this run; the rule holds for it too.
    if (const QString refusal = ImageFolderRefusal(folder, QDir::homePath()); !refusal.isEmpty()) {
        WriteErrorLog(name, refusal + QStringLiteral(": nothing is deleted"));
        return;
    }
    ExecuteDeletePlan(
        PlanProgramTreeDelete(
            folder, [this](const QString& camera) { return FCatalogueNames.contains(camera); }),
        name);
}
