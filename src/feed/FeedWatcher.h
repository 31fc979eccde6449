#pragma once
// The background watcher of the agency's Atom feed: every interval it asks whether the feed has
// changed, downloads each new eruption bulletin or eruption warning once, reads it, and hands
// what a poll found to the interface thread in one piece, so that a withdrawal is known before
// the report it withdraws is acted on. A report whose download fails is tried again at the next
// poll, then after doubling waits up to an hour, also when the feed itself is unchanged; after a
// day it is given up. Nothing is read from another host than the feed's, redirects included.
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
#include <vector>

class THttpClient;
class TStopSignal;

// One new report, read.
struct TFeedDelivery {
    TFeedEntry Entry;
    TVolcanoReport Report; // its Error tells a report that cannot be used (logged already)
    // On the very first start, an entry more than an hour old: listed, never announced.
    bool ListOnly = false;
};

// What one poll found.
struct TFeedPoll {
    std::vector<TFeedDelivery> Deliveries; // in the order of the entries' times
    // The feed's newest entry time: invalid when the feed could not be read, was unchanged or
    // was empty; FeedRead tells whether the poll read it.
    QDateTime Newest;
    bool FeedRead = false;
    // The ids of the reports found whose download is still to succeed.
    QStringList Pending;
};

// The poll schedule; tests shorten it.
struct TFeedTiming {
    int FirstPollMs = 5000;    // from the start to the first poll
    int IntervalUnitMs = 1000; // the interval, and every wait of the watcher, counts in these
};

struct TFeedWatcherSetup {
    QString FeedUrl;
    int IntervalSeconds = 60;
    QStringList Handled;     // ids handled in earlier polls or runs: never downloaded again
    bool FirstStart = false; // no feed has been read before
    // The newest entry time an earlier run saw: entries not newer were dealt with then, all but
    // the pending ones, whose download had not succeeded yet.
    QDateTime Newest;
    QStringList Pending;
    TFeedTiming Timing;
    // The machine's now as an instant: on the first start, an entry more than an hour older
    // than the agency's now (the server's Date, else the feed's own updated time) is only
    // listed, and this is used only when the agency gives neither.
    std::function<QDateTime()> Now = [] {
        return QDateTime::currentDateTimeUtc();
    };
};

class TFeedWatcher {
public:
    // After every poll, on the interface thread.
    using TPolled = std::function<void(const TFeedPoll&)>;

    // Starts the thread; its first poll comes FirstPollMs later.
    TFeedWatcher(TFeedWatcherSetup setup, TPolled polled);
    // Stops the thread, ending a request in flight within about a second; what it found and did
    // not hand over yet is dropped, and found again by the next watcher.
    ~TFeedWatcher();
    TFeedWatcher(const TFeedWatcher&) = delete;
    TFeedWatcher& operator=(const TFeedWatcher&) = delete;

    // From the wait after the current one on.
    void SetInterval(int seconds) { FIntervalSeconds = seconds; }

    // Reports whose download keeps failing; the oldest are given up beyond this.
    static constexpr int MaxFailing = 100;

    // Whether an entry names a report the watcher reads: an eruption bulletin (VFVO56) or an
    // eruption warning (VFVO50), by its title or its link's file name.
    static bool Watched(const TFeedEntry& entry);
    // The report's address: the link resolved against the feed; empty, with why, when it is not
    // on the feed's own host (FeedHostRefusal).
    static QString ReportUrl(const QString& feedUrl, const QString& link, QString& why);

private:
    struct TState;
    void Run();
    void Poll();
    void Found(const TAtomFeed& feed, const QDateTime& agencyNow, QDateTime& newest);
    void DownloadReports(THttpClient* client, std::vector<TFeedDelivery>& done);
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
    TPolled FPolled;
    std::unique_ptr<std::thread> FThread;
};
