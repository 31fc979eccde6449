#pragma once
// What the program does with the agency's XML feed, on the interface thread: runs the watcher
// while the feed is switched on, lists every report it brings, announces a real eruption bulletin
// once per event (a drill or a test never sounds, a withdrawn one never), marks a withdrawn one,
// keeps each volcano's alert level and remembers all of it for the next start.
#include "common/DateTime.h"
#include "feed/AlertLevels.h"
#include "feed/FeedLine.h"
#include "feed/FeedWatcher.h"

#include <QDateTime>
#include <QObject>
#include <memory>
#include <vector>

class TFeedMemory;

// A real eruption bulletin not announced before by the feed.
struct TFeedBulletin {
    QString Title;
    QString Notice;     // the volcano, the eruption time and the headline
    TDateTime Time = 0; // of the report, on the agency's clock
    struct TEruption {
        QString Volcano;
        QDateTime Time; // the eruption's, an instant
    };
    // Each volcano the bulletin names.
    std::vector<TEruption> Eruptions;
};

// Where the feed's findings go: the windows, the sound, the strip.
class TFeedOutlets {
public:
    virtual ~TFeedOutlets() = default;
    // A line in the bulletin window's list; with replace, it takes the place of the newest line
    // of its key that is not a withdrawal, where there is one.
    virtual void AddLine(const TFeedLine& line, bool replace) = 0;
    // The lines of this key that are not withdrawals belong to a withdrawn report: all of them,
    // or with newestOnly the newest one.
    virtual void MarkWithdrawn(const QString& key, bool newestOnly) = 0;
    // A real eruption bulletin, once per event: the alarm, which the bulletin page may have
    // sounded already for the same eruption.
    virtual void Announce(const TFeedBulletin& bulletin) = 0;
    virtual void LevelsChanged(const TAlertLevels& levels) = 0;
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

    // What one poll of the watcher found: its withdrawals first, then every report in order.
    void Handle(const TFeedPoll& poll);

    // The machine's now as an instant, for the first start's rule where the agency gives no
    // time; tests set it before SetPara.
    std::function<QDateTime()> Now;

Q_SIGNALS:
    // A poll of the watcher has ended, its reports handled.
    void PollFinished();

private:
    void HandleReport(const TFeedDelivery& delivery);
    void HandleBulletin(const TVolcanoReport& report, TFeedLine& line, bool listOnly);
    void HandleLevel(const TVolcanoReport& report, TFeedLine& line);

    TFeedMemory& FMemory;
    TFeedOutlets& FOutlets;
    const TFeedTiming FTiming;
    QString FFeedUrl;
    std::unique_ptr<TFeedWatcher> FWatcher;
};
