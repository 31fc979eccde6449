#pragma once
// The one path of an eruption bulletin to the user, whether the agency's bulletin page or its
// XML feed brought it: an eruption is announced once (sound, tray message, the bulletin window,
// by the table of notices), and a bulletin of the feed also opens a camera of the volcano and
// keeps the pictures around the eruption apart. Interface thread only.
#include "alarm/EruptionPictures.h"
#include "bulletin/SokuhoRec.h"

#include <QStringList>
#include <functional>
#include <optional>

class TAnnouncedBulletins;
class TNoticeCentre;
struct TFeedBulletin;

class TAlarm {
public:
    // What the strip does for an eruption; both may be left empty (no strip).
    struct TStrip {
        // Opens a camera of volcano in a free place unless one is shown or the strip is full.
        std::function<bool(const QString& volcano)> OpenVolcanoCamera;
        // The cameras shown that belong to volcano.
        std::function<QStringList(const QString& volcano)> VolcanoCameras;
    };

    // announced and notices belong to the caller and must outlive the alarm.
    TAlarm(TAnnouncedBulletins& announced, TNoticeCentre& notices);
    TAlarm(const TAlarm&) = delete;
    TAlarm& operator=(const TAlarm&) = delete;

    void SetStrip(TStrip strip) { FStrip = std::move(strip); }

    // A bulletin of the page, unless the same eruption was announced already; without a row (a
    // page asked for with notify) it is always announced.
    void AnnouncePage(const std::optional<TSokuhoRec>& rec);
    // A real bulletin of the feed: announced unless the page did so for all its volcanoes; the
    // camera and the pictures of each volcano in any case.
    void AnnounceFeed(const TFeedBulletin& bulletin);
    // A picture handed to a tile of the strip, for the eruptions' pictures.
    void PictureArrived(const QString& camera, const TImageListRec& rec);

private:
    TAnnouncedBulletins& FAnnounced;
    TNoticeCentre& FNotices;
    TStrip FStrip;
    TEruptionPictures FPictures;
};
