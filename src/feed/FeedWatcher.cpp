#include "feed/FeedWatcher.h"

#include "common/ErrorLog.h"
#include "common/StopSignal.h"
#include "feed/FeedXml.h"
#include "http/Http.h"
#include "http/HttpStop.h"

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
} // namespace

// Everything the thread keeps between polls; touched by the thread only.
struct TFeedWatcher::TState {
    TFeedWatcherSetup Setup;
    THttpValidators Validators;
    QSet<QString> Known;                   // handled before, or handed over in this run
    std::vector<TFeedDelivery> Waiting;    // found, not yet downloaded: oldest first
    std::map<QString, QString> LastLogged; // the message last logged under each name

    // A failure is logged once, until it changes or that step succeeds again.
    void Log(const QString& name, const QString& message) {
        QString& last = LastLogged[name];
        if (last == message)
            return;
        last = message;
        WriteErrorLog(name, message);
    }
    void Clear(const QString& name) { LastLogged.erase(name); }
};

TFeedWatcher::TFeedWatcher(TFeedWatcherSetup setup, TDeliver deliver, TPolled polled)
    : FIntervalSeconds(setup.IntervalSeconds), F(std::make_unique<TState>()),
      FStop(std::make_unique<TStopSignal>()), FReceiver(std::make_unique<QObject>()),
      FDeliver(std::move(deliver)), FPolled(std::move(polled)) {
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
    const QUrl feed(feedUrl);
    const QUrl report = feed.resolved(QUrl(link));
    const QString scheme = report.scheme().toLower();
    if (!report.isValid() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
        why = QStringLiteral("Not an http or https link: ") + link;
        return {};
    }
    const auto port = [](const QUrl& url) {
        return url.port(url.scheme().toLower() == QStringLiteral("https") ? 443 : 80);
    };
    if (report.host().compare(feed.host(), Qt::CaseInsensitive) != 0 ||
        port(report) != port(feed)) {
        why = QStringLiteral("A link to another host: ") + link;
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
void TFeedWatcher::Found(const TAtomFeed& feed, QDateTime& newest) {
    TState& s = *F;
    const QDateTime now = s.Setup.Now();
    for (const TFeedEntry& entry : feed.Entries) {
        if (!newest.isValid() || entry.Updated > newest)
            newest = entry.Updated;
        if (!Watched(entry) || s.Known.contains(entry.Id))
            continue;
        s.Known.insert(entry.Id);
        const bool old = s.Setup.FirstStart && entry.Updated.secsTo(now) > kListOnlySeconds;
        s.Waiting.push_back({entry, {}, old});
    }
    std::stable_sort(s.Waiting.begin(), s.Waiting.end(),
                     [](const TFeedDelivery& a, const TFeedDelivery& b) {
                         return a.Entry.Updated < b.Entry.Updated;
                     });
    s.Setup.FirstStart = false;
}

void TFeedWatcher::Poll() {
    TState& s = *F;
    const THttpStopScope scope([this] { return FStop->Requested(); });
    std::unique_ptr<THttpClient> client;
    CreateHttp(client);

    QDateTime newest;
    bool feedRead = false;
    try {
        if (!client)
            throw EHttpError(QStringLiteral("No HTTP client"));
        THttpValidators validators = s.Validators;
        QByteArray body;
        const bool changed = client->GetIfChanged(s.Setup.FeedUrl, validators, body, MaxFeedBytes);
        s.Clear(kGetFeed);
        const TAtomFeed feed = changed ? ReadAtomFeed(body) : TAtomFeed{};
        if (feed.Error.isEmpty())
            s.Clear(kReadFeed);
        else
            s.Log(kReadFeed, s.Setup.FeedUrl + QStringLiteral(": ") + feed.Error);
        // A feed that could not be read at all is asked for whole again next time.
        feedRead = changed && !(feed.Entries.empty() && !feed.Error.isEmpty());
        if (feedRead) {
            s.Validators = validators;
            Found(feed, newest);
        }
    } catch (const EHttpException& e) {
        if (!FStop->Requested())
            s.Log(kGetFeed, s.Setup.FeedUrl + QStringLiteral(": ") + e.Message());
    }

    // The reports found now or in an earlier poll, oldest first.
    for (auto it = s.Waiting.begin(); it != s.Waiting.end() && !FStop->Requested();) {
        TFeedDelivery& delivery = *it;
        QString why;
        const QString url = ReportUrl(s.Setup.FeedUrl, delivery.Entry.Link, why);
        if (url.isEmpty()) {
            s.Log(kReportLink, delivery.Entry.Id + QStringLiteral(": ") + why);
            delivery.Report.Error = why;
        } else {
            try {
                if (!client)
                    throw EHttpError(QStringLiteral("No HTTP client"));
                QByteArray body;
                client->Get(url, body, MaxFeedBytes);
                s.Clear(kGetReport);
                delivery.Report = ReadVolcanoReport(body);
                if (!delivery.Report.Error.isEmpty())
                    s.Log(kReadReport, url + QStringLiteral(": ") + delivery.Report.Error);
            } catch (const EHttpException& e) {
                // Tried again at the next poll.
                if (!FStop->Requested())
                    s.Log(kGetReport, url + QStringLiteral(": ") + e.Message());
                ++it;
                continue;
            }
        }
        Hand([this, delivery] { FDeliver(delivery); });
        it = s.Waiting.erase(it);
    }
    Hand([this, newest, feedRead] { FPolled(newest, feedRead); });
}
