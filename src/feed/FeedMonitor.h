#pragma once
// What the program does with the agency's XML feed, on the interface thread: runs the watcher
// while the feed is switched on, lists every report it brings, announces a real eruption bulletin
// once (a drill or a test never sounds), marks a withdrawn one, keeps each volcano's alert level
// and remembers all of it for the next start.
#include "bulletin/AnnouncedBulletins.h"
#include "feed/AlertLevels.h"
#include "feed/FeedLine.h"
#include "feed/FeedWatcher.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <memory>

class TFeedMemory;

// Where the feed's findings go: the windows, the sound, the strip.
class TFeedOutlets {
public:
    virtual ~TFeedOutlets() = default;
    // A line in the bulletin window's list.
    virtual void AddLine(const TFeedLine& line) = 0;
    // The newest line of this key, not itself a withdrawal, belongs to a withdrawn report.
    virtual void MarkWithdrawn(const QString& key) = 0;
    // A real eruption bulletin not announced before: the sound, a notice and the window.
    virtual void Announce(const QString& title, const QString& notice) = 0;
    virtual void LevelsChanged(const TAlertLevels& levels) = 0;
    // A real eruption bulletin names volcano, erupting at eruptionTime (an instant): its camera
    // may open, and the pictures around that time are kept apart. Called once per bulletin and
    // volcano, also when the bulletin was announced by the bulletin page first.
    virtual void Eruption(const QString& volcano, const QDateTime& eruptionTime) = 0;
};

class TFeedMonitor : public QObject {
    Q_OBJECT

public:
    // Shows the stored levels and takes the feed's settings. memory and outlets belong to the
    // caller and must outlive the monitor.
    TFeedMonitor(TFeedMemory& memory, TFeedOutlets& outlets, TFeedTiming timing = {},
                 QObject* parent = nullptr);
    // Stops the watcher.
    ~TFeedMonitor() override;

    // Takes FeedEnabled and FeedInterval: the watcher runs while the feed is on.
    void SetPara();
    bool Running() const { return static_cast<bool>(FWatcher); }

    // One report as the watcher hands it over.
    void Handle(const TFeedDelivery& delivery);

    // Now as an instant, for the first start's rule; tests set it before SetPara.
    std::function<QDateTime()> Now;

Q_SIGNALS:
    // A poll of the watcher has ended, its reports handled.
    void PollFinished();

private:
    TFeedMemory& FMemory;
    TFeedOutlets& FOutlets;
    const TFeedTiming FTiming;
    QString FFeedUrl;
    // The volcanoes of the reports listed in this run, by line key.
    QHash<QString, QString> FVolcanoOfKey;
    // The eruptions passed on in this run.
    TAnnouncedBulletins FEruptions;
    std::unique_ptr<TFeedWatcher> FWatcher;
};
