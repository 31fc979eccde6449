#include "feed/FeedWatcher.h"

#include "common/ErrorLog.h"
#include "common/StopSignal.h"
#include "feed/FeedHost.h"
#include "feed/FeedXml.h"
#include "feed/ReportRetry.h"
#include "http/Http.h"
#include "http/HttpDate.h"
#include "http/HttpStop.h"
#include "settings/HttpSettings.h"

#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <map>
#include <vector>

namespace {
// An entry older than this on the very first start is only listed.
constexpr qint64 kListOnlySeconds = 3600;

const QString kGetFeed = QStringLiteral("TFeedWatcher.GetFeed");
const QString kReadFeed = QStringLiteral("TFeedWatcher.ReadFeed");
const QString kReportLink = QStringLiteral("TFeedWatcher.ReportLink");
const QString kGetReport = QStringLiteral("TFeedWatcher.GetReport");
const QString kReadReport = QStringLiteral("TFeedWatcher.ReadReport");

// A report found, waiting for its download.
struct TWaitingReport {
    TFeedDelivery Delivery;
    TReportRetry Retry;
};

// Every hop of a request stays on the feed's host.
THttpRedirectCheck SameHost(const QString& feedUrl) {
    return [feedUrl](const QString& url) {
        return FeedHostRefusal(feedUrl, url);
    };
}

// The agency's now: the server's Date header, else the feed's own updated time, else the
// machine's clock, which may be far off.
QDateTime AgencyInstant(const QByteArray& date, const QDateTime& feedUpdated,
                        const std::function<QDateTime()>& machineNow) {
    const QDateTime server = ParseHttpDate(date);
    if (server.isValid())
        return server;
    return feedUpdated.isValid() ? feedUpdated : machineNow();
}
} // namespace

// Everything the thread keeps between polls; touched by the thread only.
struct TFeedWatcher::TState {
    TFeedWatcherSetup Setup;
    THttpValidators Validators;
    QSet<QString> Known;                   // handled before, or found in this run
    std::vector<TWaitingReport> Waiting;   // found, not yet downloaded: oldest first
    std::map<QString, QString> LastLogged; // the message last logged under each name

    // A failure of the feed is logged once, until it changes or that step succeeds again.
    void Log(const QString& name, const QString& message) {
        QString& last = LastLogged[name];
        if (last == message)
            return;
        last = message;
        WriteErrorLog(name, message);
    }
    void Clear(const QString& name) { LastLogged.erase(name); }
};

TFeedWatcher::TFeedWatcher(TFeedWatcherSetup setup, TPolled polled)
    : FIntervalSeconds(setup.IntervalSeconds), F(std::make_unique<TState>()),
      FStop(std::make_unique<TStopSignal>()), FReceiver(std::make_unique<QObject>()),
      FPolled(std::move(polled)) {
    F->Known = QSet<QString>(setup.Handled.begin(), setup.Handled.end());
    F->Setup = std::move(setup);
    FThread = std::make_unique<std::thread>([this] { Run(); });
}

TFeedWatcher::~TFeedWatcher() {
    FStop->Request();
    FThread->join();
    FReceiver.reset();
}

bool TFeedWatcher::Watched(const TFeedEntry& entry) {
    if (entry.Title == QStringLiteral("噴火速報") ||
        entry.Title == QStringLiteral("噴火警報・予報"))
        return true;
    const QString file = QFileInfo(QUrl(entry.Link).path()).fileName();
    return file.contains(QStringLiteral("_VFVO56_")) || file.contains(QStringLiteral("_VFVO50_"));
}

QString TFeedWatcher::ReportUrl(const QString& feedUrl, const QString& link, QString& why) {
    const QUrl report = QUrl(feedUrl).resolved(QUrl(link));
    why = FeedHostRefusal(feedUrl, report.toString(QUrl::FullyEncoded));
    if (!why.isEmpty()) {
        why = why.left(why.indexOf(QStringLiteral(": ")) + 2) + link;
        return {};
    }
    return report.toString(QUrl::FullyEncoded);
}

void TFeedWatcher::Run() {
    if (FStop->Sleep(std::chrono::milliseconds(F->Setup.Timing.FirstPollMs)))
        return;
    do {
        try {
            Poll();
        } catch (const std::exception& e) {
            F->Log(QStringLiteral("TFeedWatcher.Poll"), QString::fromUtf8(e.what()));
        }
    } while (!FStop->Sleep(std::chrono::milliseconds(qint64(std::max(1, FIntervalSeconds.load())) *
                                                     F->Setup.Timing.IntervalUnitMs)));
}

// The watched entries of a feed not seen before join the waiting ones.
void TFeedWatcher::Found(const TAtomFeed& feed, const QDateTime& agencyNow, QDateTime& newest) {
    TState& s = *F;
    const TFeedWatcherSetup& setup = s.Setup;
    const std::chrono::milliseconds second(setup.Timing.IntervalUnitMs);
    // An entry gone from the feed never comes back: only the listed ones need to be known, so
    // that the set does not grow with every report of a long run.
    QSet<QString> listed;
    for (const TFeedEntry& entry : feed.Entries) {
        if (!newest.isValid() || entry.Updated > newest)
            newest = entry.Updated;
        if (!Watched(entry))
            continue;
        listed.insert(entry.Id);
        if (s.Known.contains(entry.Id))
            continue;
        // Dealt with in an earlier run, however few ids that run could keep.
        if (!setup.FirstStart && setup.Newest.isValid() && entry.Updated <= setup.Newest &&
            !setup.Pending.contains(entry.Id))
            continue;
        const bool old = setup.FirstStart && entry.Updated.secsTo(agencyNow) > kListOnlySeconds;
        s.Waiting.push_back({{entry, {}, old}, TReportRetry(second)});
    }
    s.Known = std::move(listed);
    std::stable_sort(s.Waiting.begin(), s.Waiting.end(),
                     [](const TWaitingReport& a, const TWaitingReport& b) {
                         return a.Delivery.Entry.Updated < b.Delivery.Entry.Updated;
                     });
    s.Setup.FirstStart = false;
}

void TFeedWatcher::Poll() {
    TState& s = *F;
    const THttpStopScope scope([this] { return FStop->Requested(); });
    std::unique_ptr<THttpClient> client;
    CreateHttp(client);
    const QString feedUrl = s.Setup.FeedUrl;
    const THttpRedirectCheck sameHost = SameHost(feedUrl);

    TFeedPoll poll;
    try {
        if (!client)
            throw EHttpError(QStringLiteral("No HTTP client"));
        THttpValidators validators = s.Validators;
        QByteArray body;
        const bool changed =
            client->GetIfChanged(feedUrl, validators, body, MaxFeedBytes, sameHost);
        s.Clear(kGetFeed);
        const TAtomFeed feed = changed ? ReadAtomFeed(body) : TAtomFeed{};
        if (feed.Error.isEmpty())
            s.Clear(kReadFeed);
        else
            s.Log(kReadFeed, feedUrl + QStringLiteral(": ") + feed.Error);
        // A feed that could not be read at all is asked for whole again next time.
        poll.FeedRead = changed && !(feed.Entries.empty() && !feed.Error.isEmpty());
        if (poll.FeedRead) {
            s.Validators = validators;
            Found(feed, AgencyInstant(client->ReplyDate(), feed.Updated, s.Setup.Now), poll.Newest);
        }
    } catch (const EHttpException& e) {
        if (!FStop->Requested())
            s.Log(kGetFeed, feedUrl + QStringLiteral(": ") + e.Message());
    }

    DownloadReports(client.get(), poll.Deliveries);
    for (const TWaitingReport& waiting : s.Waiting)
        poll.Pending << waiting.Delivery.Entry.Id;
    Hand([this, poll = std::move(poll)] { FPolled(poll); });
}

// The reports found now or in an earlier poll whose turn has come, oldest first.
void TFeedWatcher::DownloadReports(THttpClient* client, std::vector<TFeedDelivery>& done) {
    TState& s = *F;
    const QString feedUrl = s.Setup.FeedUrl;
    const THttpRedirectCheck sameHost = SameHost(feedUrl);
    const auto giveUp = [&](std::vector<TWaitingReport>::iterator it, const QString& why) {
        it->Delivery.Report.Error = why;
        done.push_back(std::move(it->Delivery));
        return s.Waiting.erase(it);
    };
    // Beyond the bound, the oldest failing reports go: a dead server must not make the list of
    // failing reports grow for a day.
    const auto failing = [](const TWaitingReport& w) {
        return w.Retry.Failures() > 0;
    };
    for (auto count = std::count_if(s.Waiting.begin(), s.Waiting.end(), failing);
         count > MaxFailing; --count) {
        const auto oldest = std::find_if(s.Waiting.begin(), s.Waiting.end(), failing);
        const QString why = QStringLiteral("Given up: too many reports failing");
        WriteErrorLog(kGetReport, oldest->Delivery.Entry.Link + QStringLiteral(": ") + why);
        giveUp(oldest, why);
    }
    const std::chrono::milliseconds interval(qint64(std::max(1, FIntervalSeconds.load())) *
                                             s.Setup.Timing.IntervalUnitMs);
    for (auto it = s.Waiting.begin(); it != s.Waiting.end() && !FStop->Requested();) {
        const TReportRetry::TClock::time_point now = TReportRetry::TClock::now();
        if (!it->Retry.Due(now)) {
            ++it;
            continue;
        }
        TFeedDelivery& delivery = it->Delivery;
        QString why;
        const QString url = ReportUrl(feedUrl, delivery.Entry.Link, why);
        if (url.isEmpty()) {
            WriteErrorLog(kReportLink, delivery.Entry.Id + QStringLiteral(": ") + why);
            it = giveUp(it, why);
            continue;
        }
        try {
            if (!client)
                throw EHttpError(QStringLiteral("No HTTP client"));
            QByteArray body;
            client->Get(url, body, MaxFeedBytes, sameHost);
            delivery.Report = ReadVolcanoReport(body);
            if (!delivery.Report.Error.isEmpty())
                WriteErrorLog(kReadReport, url + QStringLiteral(": ") + delivery.Report.Error);
            done.push_back(std::move(delivery));
            it = s.Waiting.erase(it);
        } catch (const EHttpRedirectRefused& e) {
            WriteErrorLog(kReportLink, url + QStringLiteral(": ") + e.Message());
            it = giveUp(it, e.Message());
        } catch (const EHttpException& e) {
            if (FStop->Requested())
                break;
            // Each report's failure is logged once, when it begins, and once when it ends.
            const bool first = it->Retry.Failures() == 0;
            if (it->Retry.Failed(now, interval)) {
                WriteErrorLog(kGetReport,
                              url + QStringLiteral(": given up after a day: ") + e.Message());
                it = giveUp(it, e.Message());
                continue;
            }
            if (first)
                WriteErrorLog(kGetReport, url + QStringLiteral(": ") + e.Message());
            ++it;
        }
    }
}
