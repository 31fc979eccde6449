/*
 * Wires the alarm, the notice centre and the windows together with Qt connections and two plain
 * callbacks. Bulletins and pictures flow into the alarm, while notices flow through the centre and
 * back out to the windows.
 */
#include "app/AlarmLinks.h"

#include "alarm/Alarm.h"
#include "alarm/NoticeCentre.h"
#include "bulletin/SokuhoWatcher.h"
#include "gui/bulletin/FunkaSokuhoForm.h"
#include "gui/strip/OrvaneraForm.h"

void JoinBulletinAlarm(TSokuhoWatcher& watcher, TAlarm& alarm, TNoticeCentre& notices,
                       TFunkaSokuhoForm& window) {
    // The connection ends with the watcher, its context object, but alarm is held by reference and
    // must live as long as the watcher can emit.
    QObject::connect(&watcher, &TSokuhoWatcher::Announce, &watcher,
                     [&alarm](const std::optional<TSokuhoRec>& rec) { alarm.AnnouncePage(rec); });
    QObject::connect(&notices, &TNoticeCentre::RaiseWindow, &window, &TFunkaSokuhoForm::ShowNotice);
    QObject::connect(&notices, &TNoticeCentre::StatusLine, &window,
                     [&window](const TNotice& notice) { window.ShowSoundNotice(notice.Text); });
}

void JoinStripAlarm(TAlarm& alarm, TNoticeCentre& notices, TOrvaneraForm& mainForm) {
    TOrvaneraForm* main = &mainForm;
    // Plain functions, which Qt does not disconnect: the main form must exist for as long as the
    // alarm may call them.
    alarm.SetStrip({[main](const QString& volcano) { return main->OpenVolcanoCamera(volcano); },
                    [main](const QString& volcano) {
                        return main->VolcanoCameras(volcano);
                    }});
    QObject::connect(main, &TOrvaneraForm::PictureArrived, main,
                     [&alarm](const QString& volName, const TImageListRec& rec) {
                         alarm.PictureArrived(volName, rec);
                     });
    // The strip's notices return to it as TrayMessage. The detour through the centre lets them
    // wait behind a bulletin.
    QObject::connect(main, &TOrvaneraForm::Notice, &notices, &TNoticeCentre::Notify);
    QObject::connect(&notices, &TNoticeCentre::TrayMessage, main, &TOrvaneraForm::ShowTrayMessage);
}
