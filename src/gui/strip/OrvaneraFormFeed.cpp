// What the agency's XML feed asks of the strip: the alert level badges, a camera opened for an
// eruption, and a notice from the tray.
#include "common/AppGlobals.h"
#include "gui/strip/OrvaneraForm.h"
#include "gui/strip/SelectVolForm.h"
#include "gui/widgets/Guarded.h"

#include <QSystemTrayIcon>

// Keeps the latest alert levels and passes each open tile its own through ShowAlertLevel, and
// matches cameras to volcanoes with VolcanoOfCamera, both to list the tiles shown and to pick a
// catalogue entry to open. OpenVolcanoCamera asks VolcanoCameras first, so a volcano already on
// the strip gets no second tile.
void TOrvaneraForm::SetAlertLevels(const TAlertLevels& levels) {
    FAlertLevels = levels;
    for (const auto& frame : FFrames)
        ShowAlertLevel(*frame);
}

void TOrvaneraForm::ShowAlertLevel(TTileInterface& tile) const {
    const TAlertLevel* level = AlertLevelOfCamera(FAlertLevels, tile.VolName());
    // A camera without a matching level is given an empty text and level 0, which replaces
    // whatever an earlier set of levels had passed to the tile.
    tile.SetAlertLevel(level ? level->Text : QString(), level ? level->Level : 0);
}

QStringList TOrvaneraForm::VolcanoCameras(const QString& volcano) const {
    QStringList names;
    for (const auto& frame : FFrames)
        if (!VolcanoOfCamera(frame->VolName(), {volcano}).isEmpty())
            names << frame->VolName();
    return names;
}

bool TOrvaneraForm::OpenVolcanoCamera(const QString& volcano) {
    bool opened = false;
    Guarded("TOrvaneraForm.OpenVolcanoCamera", [&] {
        if (AppClosing || !FSelectVolForm || volcano.isEmpty() || FrameCount() >= MaxTiles ||
            !VolcanoCameras(volcano).isEmpty())
            return;
        const TGetVolsList& list = FSelectVolForm->VolsList();
        for (int i = 0; i < list.Count(); ++i) {
            const TVolsListRec* entry = list.GetItem(i);
            if (!VolcanoOfCamera(entry->Name, {volcano}).isEmpty()) {
                OpenFrame(entry->Name, entry->SNO);
                opened = true;
                // Leaves only the lambda: the first match in catalogue order ends the search, and
                // the method still goes on to return opened.
                return;
            }
        }
    });
    return opened;
}

void TOrvaneraForm::ShowTrayMessage(const QString& title, const QString& text) {
    if (FTrayIcon && QSystemTrayIcon::isSystemTrayAvailable() &&
        QSystemTrayIcon::supportsMessages()) {
        FTrayIcon->show();
        FTrayIcon->showMessage(title, text, QSystemTrayIcon::Warning, kTrayMessageMs);
    }
}
