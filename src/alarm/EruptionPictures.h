#pragma once
// Keeps the pictures around an eruption apart: for each camera of the erupting volcano that the
// strip shows, the pictures from 30 minutes before to 60 minutes after the eruption time are
// copied (hard-linked where the file system allows) into the image folder's eruption folder
// 噴火/<yyyyMMdd_hhmm> <volcano>/, those saved already at once and the others as they arrive,
// so that no later deletion takes them. The window is judged by the agency's times only (the
// eruption time and the pictures' names), never by this machine's clock, which may be off. A
// picture that cannot be linked is copied only while the free-space guard lets pictures be
// saved. Interface thread only.
#include "common/DateTime.h"
#include "common/ImageRec.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class TEruptionPictures {
public:
    static constexpr int BeforeMinutes = 30;
    static constexpr int AfterMinutes = 60;
    // Pictures arrive some minutes after they were taken: an eruption is watched until one of
    // its cameras brings a picture this much later than its window.
    static constexpr int LateMinutes = 30;
    // Eruptions watched at once; the oldest goes beyond.
    static constexpr size_t MaxWatched = 20;

    // Starts keeping the pictures of volcano erupting at eruption (an instant) for the cameras
    // named, and copies those already saved. The eruption folder's path, empty when nothing can
    // be kept (no image folder, a volcano name that cannot be a folder name).
    QString Start(const QString& volcano, const QDateTime& eruption, const QStringList& cameras);
    // A picture of camera handed to its tile: copied when it belongs to an eruption's window.
    void Arrived(const QString& camera, const TImageListRec& rec);

private:
    struct TEruption {
        QString Volcano;
        TDateTime Time = 0; // agency time
        QString Folder;
        QStringList Cameras;
        TDateTime Latest = 0; // the newest picture of its cameras seen since
    };
    bool InWindow(const TEruption& e, TDateTime time) const;
    // Copies one picture in; source may be empty when only bytes exist.
    void Keep(const TEruption& e, const QString& camera, const QString& fileName,
              const QString& source, const QByteArray& bytes);

    std::vector<TEruption> FEruptions;
};
