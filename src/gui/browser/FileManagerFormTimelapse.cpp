// The browser's "タイムラプス" button: one timelapse dialog at a time, for the selected camera.
#include "gui/browser/DateTimePanel.h"
#include "gui/browser/FileManagerForm.h"
#include "settings/Settings.h"

#include <QListWidget>

void TFileManagerForm::BtnTimelapseClick() {
    // An export keeps its dialog until it ends.
    if (FTimelapse && FTimelapse->Busy()) {
        FTimelapse->show();
        FTimelapse->raise();
        FTimelapse->activateWindow();
        return;
    }
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty()) {
        Notice(tr("カメラを選択してください。"));
        return;
    }
    const QString camera = selected.first()->text();
    if (!IsTimelapseCamera(camera)) {
        Notice(tr("このフォルダはカメラの画像ではありません。"));
        return;
    }
    FTimelapse =
        std::make_unique<TTimelapseDialog>(FIni, Settings().ImageFolder.get(), camera,
                                           FDateTimePanel->DateTime(), FHooks.Timelapse, this);
    FTimelapse->show();
}
