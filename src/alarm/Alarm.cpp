/*
 * Both bulletin sources claim an eruption, by volcano and time, in one shared record, so the
 * source that comes second raises no further notice; a feed bulletin goes on to cameras and
 * pictures either way.
 */
#include "alarm/Alarm.h"

#include "alarm/AnnouncedBulletins.h"
#include "alarm/NoticeCentre.h"
#include "feed/FeedMonitor.h"
#include "language/InterfaceLanguage.h"

#include <QCoreApplication>

TAlarm::TAlarm(TAnnouncedBulletins& announced, TNoticeCentre& notices)
    : FAnnounced(announced), FNotices(notices) {}

void TAlarm::AnnouncePage(const std::optional<TSokuhoRec>& rec) {
    if (rec && !FAnnounced.Claim(rec->VolcName, rec->DateTime))
        return;
    TNotice notice{TNoticeKind::EruptionBulletin,
                   QCoreApplication::translate("TAlarm", "噴火速報"),
                   {},
                   false};
    if (rec)
        notice.Text = QCoreApplication::translate("TAlarm", "%1　%2\n%3")
                          .arg(rec->VolcName, rec->InfoType,
                               FormatDateTime(InterfaceMinuteFormat(), rec->DateTime));
    FNotices.Notify(notice);
}

void TAlarm::AnnounceFeed(const TFeedBulletin& bulletin) {
    bool fresh = false;
    // Claim stands left of || so that it runs for each eruption even once fresh is true; otherwise
    // later volcanoes would stay unclaimed. With one volcano already claimed and one new, fresh
    // ends true and a single notice goes out.
    for (const TFeedBulletin::TEruption& e : bulletin.Eruptions)
        fresh = FAnnounced.Claim(e.Volcano, bulletin.Time) || fresh;
    if (fresh)
        FNotices.Notify({TNoticeKind::EruptionBulletin, bulletin.Title, bulletin.Notice, true});
    for (const TFeedBulletin::TEruption& e : bulletin.Eruptions) {
        // The large window is left as it is: the camera opens in the strip only.
        if (FStrip.OpenVolcanoCamera)
            FStrip.OpenVolcanoCamera(e.Volcano);
        // Asked after the camera was opened, so that the list can include it.
        FPictures.Start(e.Volcano, e.Time,
                        FStrip.VolcanoCameras ? FStrip.VolcanoCameras(e.Volcano) : QStringList());
    }
}

void TAlarm::PictureArrived(const QString& camera, const TImageListRec& rec) {
    FPictures.Arrived(camera, rec);
}
