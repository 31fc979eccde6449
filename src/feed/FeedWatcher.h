#pragma once
// The background watcher of the agency's Atom feed: every interval it asks whether the feed has
// changed, downloads each new eruption bulletin or eruption warning once, reads it, and hands it
// to the interface thread. A report whose download fails waits for the next poll, also when the
// feed itself is unchanged.
#include "dates/AgencyTime.h"
#include "feed/AtomFeed.h"
#include "feed/VolcanoReport.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

class TStopSignal;

// One new report, read.
struct TFeedDelivery {
    TFeedEntry Entry;
    TVolcanoReport Report; // its Error tells a report that cannot be used (logged already)
    // On the very first start, an entry more than an hour old: listed, never announced.
    bool ListOnly = false;
};

// The poll schedule; tests shorten it.
struct TFeedTiming {
    int FirstPollMs = 5000;    // from the start to the first poll
    int IntervalUnitMs = 1000; // the interval counts in these
};

struct TFeedWatcherSetup {
    QString FeedUrl;
    int IntervalSeconds = 60;
    QStringList Handled;     // ids handled in earlier polls or runs: never downloaded again
    bool FirstStart = false; // no feed has been read before
    TFeedTiming Timing;
    // Now as an instant; entries are compared with it on the first start.
    std::function<QDateTime()> Now = [] {
        return QDateTime::currentDateTimeUtc();
    };
};

class TFeedWatcher {
public:
    // Runs on the interface thread, in the order the watcher found them.
    using TDeliver = std::function<void(const TFeedDelivery&)>;
    // After every poll, on the interface thread, with the feed's newest entry time (invalid when
    // the feed could not be read, was unchanged or was empty) and whether the poll read it.
    using TPolled = std::function<void(const QDateTime& newest, bool feedRead)>;

    // Starts the thread; its first poll comes FirstPollMs later.
    TFeedWatcher(TFeedWatcherSetup setup, TDeliver deliver, TPolled polled);
    // Stops the thread, ending a request in flight within about a second; what it found and did
    // not hand over yet is dropped, and found again by the next watcher.
    ~TFeedWatcher();
    TFeedWatcher(const TFeedWatcher&) = delete;
    TFeedWatcher& operator=(const TFeedWatcher&) = delete;

    // From the wait after the current one on.
    void SetInterval(int seconds) { FIntervalSeconds = seconds; }

    // Whether an entry names a report the watcher reads: an eruption bulletin (VFVO56) or an
    // eruption warning (VFVO50), by its title or its link's file name.
    static bool Watched(const TFeedEntry& entry);
    // The report's address: the link resolved against the feed; empty, with why, when it is not
    // http or https on the feed's own host and port.
    static QString ReportUrl(const QString& feedUrl, const QString& link, QString& why);

private:
    struct TState;
    void Run();
    void Poll();
    void Found(const TAtomFeed& feed, QDateTime& newest);
    // Runs call on the interface thread. The call is built inside invokeMethod, where Qt's
    // hand-over lock (which ThreadSanitizer does not see) covers it.
    template <typename TCall> void Hand(TCall&& call) {
        QMetaObject::invokeMethod(FReceiver.get(), std::forward<TCall>(call), Qt::QueuedConnection);
    }

    std::atomic<int> FIntervalSeconds;
    std::unique_ptr<TState> F;
    std::unique_ptr<TStopSignal> FStop;
    // Receives the thread's results on the interface thread; released after the join.
    std::unique_ptr<QObject> FReceiver;
    TDeliver FDeliver;
    TPolled FPolled;
    std::unique_ptr<std::thread> FThread;
};
