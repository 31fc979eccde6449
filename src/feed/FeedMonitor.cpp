#include "feed/FeedMonitor.h"

#include "common/AppGlobals.h"
#include "dates/AgencyTime.h"
#include "feed/FeedMemory.h"
#include "settings/Settings.h"

TFeedMonitor::TFeedMonitor(TFeedMemory& memory, TFeedOutlets& outlets, TFeedTiming timing,
                           QObject* parent)
    : QObject(parent), FMemory(memory), FOutlets(outlets), FTiming(timing) {
    FMemory.LevelsChanged = [this] {
        FOutlets.LevelsChanged(FMemory.Levels());
    };
    FOutlets.LevelsChanged(FMemory.Levels());
    SetPara();
}

TFeedMonitor::~TFeedMonitor() {
    FWatcher.reset();
    FMemory.LevelsChanged = nullptr;
}

void TFeedMonitor::SetPara() {
    const bool enabled = Settings().FeedEnabled;
    const QString url = DefaultFeedURL();
    if (!enabled || url != FFeedUrl)
        FWatcher.reset();
    if (!enabled)
        return;
    if (FWatcher) {
        FWatcher->SetInterval(Settings().FeedInterval);
        return;
    }
    FFeedUrl = url;
    TFeedWatcherSetup setup;
    setup.FeedUrl = url;
    setup.IntervalSeconds = Settings().FeedInterval;
    setup.Handled = FMemory.Handled();
    setup.FirstStart = FMemory.FirstStart();
    setup.Timing = FTiming;
    if (Now)
        setup.Now = Now;
    FWatcher = std::make_unique<TFeedWatcher>(
        setup, [this](const TFeedDelivery& delivery) { Handle(delivery); },
        [this](const QDateTime& newest, bool feedRead) {
            if (feedRead)
                FMemory.SeenFeed(newest);
            Q_EMIT PollFinished();
        });
}

void TFeedMonitor::Handle(const TFeedDelivery& delivery) {
    // Reports found while the program closes wait for the next start.
    if (AppClosing)
        return;
    const TVolcanoReport& report = delivery.Report;
    if (report.Error.isEmpty() && report.Kind != TReportKind::Other) {
        TFeedLine line = MakeFeedLine(report);
        // A withdrawal names no volcano of its own: it is the one of the report it withdraws.
        const QString key = FeedLineKey(report);
        if (line.Volcano.isEmpty())
            line.Volcano = FVolcanoOfKey.value(key);
        else
            FVolcanoOfKey.insert(key, line.Volcano);
        FOutlets.AddLine(line);
        const bool normal = report.Status == TReportStatus::Normal;
        const bool withdrawal = report.InfoType == TReportInfoType::Withdrawal;
        if (withdrawal)
            FOutlets.MarkWithdrawn(key);
        // The latest warning gives the level, also from an entry that is only listed.
        if (report.Kind == TReportKind::AlertLevel && normal && !withdrawal)
            for (const TReportVolcano& v : report.Volcanoes)
                FMemory.SetLevel(v.Name, {v.KindName, AlertLevelOf(v.KindCode), report.ReportTime});
        if (report.Kind == TReportKind::EruptionBulletin && normal && !withdrawal &&
            !delivery.ListOnly) {
            // Announced once: the bulletin page may have announced it already.
            bool fresh = false;
            for (const TReportVolcano& v : report.Volcanoes)
                fresh = FMemory.Announced().Claim(v.Name, ToAgencyTime(report.ReportTime)) || fresh;
            if (fresh)
                FOutlets.Announce(report.Title, EruptionNotice(report));
            for (const TReportVolcano& v : report.Volcanoes) {
                // A correction of the same eruption passes nothing on again.
                const TDateTime time = ToAgencyTime(EruptionTime(report, v));
                if (FEruptions.Announced(v.Name, time))
                    continue;
                FEruptions.Claim(v.Name, time);
                FOutlets.Eruption(v.Name, EruptionTime(report, v));
            }
        }
    }
    FMemory.MarkHandled(delivery.Entry.Id, delivery.Entry.Updated);
}
