/*
 * Connects the feed watcher with the stored memory and the outlets that show lines, levels and
 * alarms. SetPara starts, adjusts or stops the watcher according to the settings; each poll comes
 * back through Handle, which records withdrawals first, then passes the reports on one by one and
 * last updates the pending list and the newest time. Bulletins and level warnings take separate
 * paths, but both add a line before anything is announced or any level changes. What has sounded
 * or been withdrawn is kept in the memory, so it also holds after a restart.
 */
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
    // The callback reports later changes only, so the levels restored from the settings are handed
    // over here.
    FOutlets.LevelsChanged(FMemory.Levels());
    SetPara();
}

// The watcher goes first because its callback uses this object and the memory. The memory is only
// referenced and may live on, so its callback, which captures this, must be cleared.
TFeedMonitor::~TFeedMonitor() {
    FWatcher.reset();
    FMemory.LevelsChanged = nullptr;
}

void TFeedMonitor::SetPara() {
    const bool enabled = Settings().FeedEnabled;
    const QString url = DefaultFeedURL();
    // A watcher is bound to the address it was made with, so another address needs a new one; a
    // changed interval is passed to the running watcher.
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
    // The watcher starts from what the memory holds now, so a new one does not begin from nothing
    // after the feed was switched off and on.
    setup.Handled = FMemory.Handled();
    setup.FirstStart = FMemory.FirstStart();
    setup.Newest = FMemory.Newest();
    setup.Pending = FMemory.Pending();
    setup.Timing = FTiming;
    if (Now)
        setup.Now = Now;
    FWatcher = std::make_unique<TFeedWatcher>(setup, [this](const TFeedPoll& poll) {
        Handle(poll);
        Q_EMIT PollFinished();
    });
}

void TFeedMonitor::Handle(const TFeedPoll& poll) {
    // Reports found while the program closes wait for the next start.
    if (AppClosing)
        return;
    // A withdrawal found in the same poll as its bulletin, or before it, silences it.
    for (const TFeedDelivery& delivery : poll.Deliveries) {
        const TVolcanoReport& report = delivery.Report;
        if (report.Error.isEmpty() && report.Kind == TReportKind::EruptionBulletin &&
            report.InfoType == TReportInfoType::Withdrawal)
            FMemory.UpdateEvent(FeedLineKey(report), report.ReportTime,
                                [](TFeedEvent& e) { e.Withdrawn = true; });
    }
    for (const TFeedDelivery& delivery : poll.Deliveries)
        HandleReport(delivery);
    // Comes after the reports, whose MarkHandled calls also edit this list; the poll's own list
    // then replaces it.
    FMemory.SetPending(poll.Pending);
    // Without this check a failed read with no newest time would end the first start.
    if (poll.FeedRead)
        FMemory.SeenFeed(poll.Newest);
}

void TFeedMonitor::HandleReport(const TFeedDelivery& delivery) {
    const TVolcanoReport& report = delivery.Report;
    if (report.Error.isEmpty() && report.Kind != TReportKind::Other) {
        TFeedLine line = MakeFeedLine(report);
        if (report.Kind == TReportKind::EruptionBulletin)
            HandleBulletin(report, line, delivery.ListOnly);
        else
            HandleLevel(report, line);
    }
    // Reports with an error or of another kind get no line but are marked too, so they do not come
    // back.
    FMemory.MarkHandled(delivery.Entry.Id, delivery.Entry.Updated);
}

// One event, one alarm: the 発表, 訂正 and 取消 of an eruption share their key.
void TFeedMonitor::HandleBulletin(const TVolcanoReport& report, TFeedLine& line, bool listOnly) {
    const bool normal = report.Status == TReportStatus::Normal;
    const bool withdrawal = report.InfoType == TReportInfoType::Withdrawal;
    const QString key = line.Key;
    bool announce = false;
    // The first report sets Announced and sounds; a correction with the same key finds it set and
    // adds just its line. A list-only report leaves it unset, so a later report of the event can
    // still sound. The line's volcano and Withdrawn mark are filled in here, so AddLine must
    // follow.
    FMemory.UpdateEvent(key, report.ReportTime, [&](TFeedEvent& e) {
        // A withdrawal names no volcano of its own: it is the one of the reports it withdraws.
        if (line.Volcano.isEmpty())
            line.Volcano = e.Volcano;
        else
            e.Volcano = line.Volcano;
        line.Withdrawn = !withdrawal && e.Withdrawn;
        announce = normal && !withdrawal && !e.Withdrawn && !e.Announced && !listOnly;
        if (announce)
            e.Announced = true;
    });
    FOutlets.AddLine(line, !withdrawal);
    if (withdrawal) {
        FOutlets.MarkWithdrawn(key, false);
        return;
    }
    if (!announce)
        return;
    TFeedBulletin bulletin{
        report.Title, EruptionNotice(report), ToAgencyTime(report.ReportTime), {}};
    for (const TReportVolcano& v : report.Volcanoes)
        bulletin.Eruptions.push_back({v.Name, EruptionTime(report, v)});
    // The event was stored as announced before this call, so a further report does not sound
    // again.
    FOutlets.Announce(bulletin);
}

// The latest warning gives the level, also from an entry that is only listed; a withdrawal
// returns the level to the one before the warning it withdraws.
void TFeedMonitor::HandleLevel(const TVolcanoReport& report, TFeedLine& line) {
    const bool normal = report.Status == TReportStatus::Normal;
    const bool withdrawal = report.InfoType == TReportInfoType::Withdrawal;
    // Must be asked before WithdrawLevel below changes the level that carries this key.
    if (withdrawal && line.Volcano.isEmpty())
        line.Volcano = FMemory.VolcanoOfLevel(line.Key);
    FOutlets.AddLine(line, report.InfoType == TReportInfoType::Correction);
    if (withdrawal)
        FOutlets.MarkWithdrawn(line.Key, true);
    // Drills and tests are listed but never alter a level.
    if (!normal)
        return;
    if (withdrawal) {
        FMemory.WithdrawLevel(line.Key, report.ReportTime);
        return;
    }
    // Each volcano keeps the warning's key and its own last level, to which a withdrawal can
    // return: a warning that raises it from 2 to 3 stores Level 3 and PreviousLevel 2.
    for (const TReportVolcano& v : report.Volcanoes)
        FMemory.SetLevel(v.Name, {v.KindName, AlertLevelOf(v.KindCode), report.ReportTime, line.Key,
                                  v.LastKindName, AlertLevelOf(v.LastKindCode)});
}
