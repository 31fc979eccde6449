#pragma once
// Keeps the pictures around an eruption apart: for each camera of the erupting volcano that the
// strip shows, the pictures from 30 minutes before to 60 minutes after the eruption time are
// copied (hard-linked where the file system allows) into the image folder's eruption folder
// 噴火/<yyyyMMdd_hhmm> <volcano>/, those saved already at once and the others as they arrive,
// so that no later deletion takes them. Interface thread only.
#include "common/ImageRec.h"
#include "dates/DateTime.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TEruptionPictures {
public:
    static constexpr int BeforeMinutes = 30;
    static constexpr int AfterMinutes = 60;
    // Pictures arrive some minutes after they were taken: an eruption is watched this much
    // longer than its own window.
    static constexpr int LateMinutes = 30;

    // agencyNow: now on the agency's clock.
    explicit TEruptionPictures(std::function<TDateTime()> agencyNow);

    // Starts keeping the pictures of volcano erupting at eruption (an instant) for the cameras
    // named, and copies those already saved. The eruption folder's path, empty when nothing can
    // be kept (no image folder, a volcano name that cannot be a folder name).
    QString Start(const QString& volcano, const QDateTime& eruption, const QStringList& cameras);
    // A picture of camera handed to its tile: copied when it belongs to an eruption's window.
    void Arrived(const QString& camera, const TImageListRec& rec);

    // imageFolder/噴火/<yyyyMMdd_hhmm> <volcano>, the time on the agency's clock.
    static QString Folder(const QString& imageFolder, const QString& volcano, TDateTime eruption);

private:
    struct TEruption {
        QString Volcano;
        TDateTime Time = 0; // agency time
        QString Folder;
        QStringList Cameras;
    };
    bool InWindow(const TEruption& e, TDateTime time) const;
    // Copies one picture in; source may be empty when only bytes exist.
    void Keep(const TEruption& e, const QString& camera, const QString& fileName,
              const QString& source, const QByteArray& bytes);

    std::function<TDateTime()> FAgencyNow;
    std::vector<TEruption> FEruptions;
};
