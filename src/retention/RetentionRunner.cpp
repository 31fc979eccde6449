/*
 * Runs the retention rules periodically on a background thread and words the results for the log
 * and the user. RunRetentionPass scans, plans and deletes in one call; Execute waits for the due
 * time, reads the rules from the settings, runs a pass if one is active and posts the outcome.
 * Signals are emitted through queued calls, on the runner object's thread rather than the pass
 * thread. A stop request reaches the wait, the scan and the deletion through one token.
 */
#include "retention/RetentionRunner.h"

#include "common/ErrorLog.h"
#include "common/FreeMemory.h"
#include "language/InterfaceLanguage.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace {
QString ClockText(TDateTime time) {
    return FormatDateTime(InterfaceMinuteFormat(), time);
}
} // namespace

TRetentionOutcome RunRetentionPass(const QString& imageFolder, TRetentionRules rules, TDateTime now,
                                   const std::stop_token& stop,
                                   const std::function<void()>& onEntry) {
    // Without a cap only the old pictures matter: a folder of half a million pictures is then
    // not held in memory whole.
    std::function<bool(TDateTime)> keep;
    // With a cap, keep stays empty and every picture is listed, since the cap needs all their
    // sizes. Without one, a limit of 30 days at time 46000 lists only pictures before 45970.
    if (rules.MaxMB == 0) {
        const TDateTime oldest = RetentionOldest(now, rules);
        keep = [oldest](TDateTime time) {
            return time < oldest;
        };
    }
    TImageFolderScan scan = ScanImageFolder(imageFolder, stop, onEntry, keep);
    TRetentionOutcome outcome;
    // Set before the early return, so that even an outcome without counts tells which rules and
    // time it belongs to.
    outcome.Now = now;
    outcome.Rules = rules;
    // A stopped read knows too little of the sizes to apply the cap.
    if (stop.stop_requested() || scan.Root.empty())
        return outcome;
    const TRetentionPlan plan = PlanRetention(scan, now, rules);
    outcome.AgeSkipped = plan.AgeSkipped;
    outcome.Newest = scan.Newest;
    const TRetentionDeleted deleted =
        ExecuteRetentionPlan(scan, plan, QStringLiteral("TRetentionRunner.RunPass"), stop);
    outcome.Pictures = deleted.All.DeletedPictures;
    outcome.Bytes = deleted.All.DeletedBytes;
    // Taken from All, so it also covers folders that could not be read or removed, not just
    // pictures.
    outcome.Failed = deleted.All.Failed;
    outcome.ByAge = {deleted.ByAge.DeletedPictures, deleted.ByAge.DeletedBytes};
    outcome.ByCap = {deleted.ByCap.DeletedPictures, deleted.ByCap.DeletedBytes};
    return outcome;
}

QString RetentionLogText(const TRetentionOutcome& outcome) {
    const TRetentionRules& rules = outcome.Rules;
    const TRuleCount& age = outcome.ByAge;
    const TRuleCount& cap = outcome.ByCap;
    const QString capMB = QLocale(QLocale::English).toString(rules.MaxMB);
    QString text;
    // The wording follows the rules that are set, not what they deleted, so a rule that removed
    // nothing is shown with 0. Each arg call fills the lowest markers left: after %1 and %2, the
    // call with two strings fills %3 and %4, so the calls must keep the order of the numbers.
    if (rules.Days > 0 && rules.MaxMB > 0)
        text =
            QCoreApplication::translate(
                "TRetentionRunner",
                "保存期間（%1 日）: 画像 %2 枚（%3 MB）、容量の上限（%4 MB）: 画像 %5 枚（%6 MB）"
                "を削除しました")
                .arg(rules.Days)
                .arg(age.Pictures)
                .arg(MegabytesText(age.Bytes), capMB)
                .arg(cap.Pictures)
                .arg(MegabytesText(cap.Bytes));
    else if (rules.MaxMB > 0)
        text = QCoreApplication::translate("TRetentionRunner",
                                           "容量の上限（%1 MB）: 画像 %2 枚（%3 MB）を削除しました")
                   .arg(capMB)
                   .arg(cap.Pictures)
                   .arg(MegabytesText(cap.Bytes));
    else
        text = QCoreApplication::translate("TRetentionRunner",
                                           "保存期間（%1 日）: 画像 %2 枚（%3 MB）を削除しました")
                   .arg(rules.Days)
                   .arg(age.Pictures)
                   .arg(MegabytesText(age.Bytes));
    if (outcome.Failed > 0)
        text += QCoreApplication::translate("TRetentionRunner",
                                            "。%1 件は削除できませんでした（エラーログ参照）")
                    .arg(outcome.Failed);
    return text;
}

QString RetentionClockText(const TRetentionOutcome& outcome) {
    return QCoreApplication::translate(
               "TRetentionRunner",
               "保存期間: 時計（%1）が最新の画像（%2）から1日以上ずれているため、"
               "日数による削除をしませんでした。時計を確認してください")
        .arg(ClockText(outcome.Now), ClockText(outcome.Newest));
}

TRetentionRunner::TRetentionRunner(TRetentionTiming timing, QObject* parent)
    : QObject(parent), FTiming(std::move(timing)) {}

// Joins while the members the thread uses still exist; this waits for a pass in progress to notice
// the stop.
TRetentionRunner::~TRetentionRunner() {
    Terminate();
    if (FThread.joinable())
        FThread.join();
}

// A thread that has ended stays joinable until it is joined, so a second Start, even after
// Terminate, does nothing.
void TRetentionRunner::Start() {
    if (!FThread.joinable())
        FThread = std::jthread([this](const std::stop_token& stop) { Execute(stop); });
}

// Only asks, and returns without waiting; the destructor does the joining.
void TRetentionRunner::Terminate() {
    FThread.request_stop();
}

// A steady clock has no time of day, so the remaining wait is added to the wall clock: 90 seconds
// ahead at 14:02:00 is told as 14:03:30.
void TRetentionRunner::TellNextPass(std::chrono::steady_clock::time_point due) {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        due - std::chrono::steady_clock::now());
    const QString text =
        QDateTime::currentDateTime().addMSecs(wait.count()).toString(InterfaceSecondFormat());
    QMetaObject::invokeMethod(
        this, [this, text] { Q_EMIT NextPassChanged(text); }, Qt::QueuedConnection);
}

void TRetentionRunner::Execute(const std::stop_token& stop) {
    using Clock = std::chrono::steady_clock;
    auto due = Clock::now() + FTiming.FirstDelay;
    TellNextPass(due);
    for (;;) {
        {
            std::unique_lock lock(FLock);
            // The predicate is always false, so a stray wake-up does not start a pass early: the
            // wait ends at the due time or on a stop. Changing the system time does not move a
            // steady due time.
            FWake.wait_until(lock, stop, due, [] { return false; });
        }
        if (stop.stop_requested())
            return;
        // Read anew each round, so changed settings take effect at the next pass without a
        // restart.
        const TRetentionRules rules{Settings().RetentionDays, Settings().RetentionMaxMB};
        if (rules.Active()) {
            TRetentionOutcome outcome = RunRetentionPass(Settings().ImageFolder.get(), rules,
                                                         FTiming.Now(), stop, FTiming.OnEntry);
            // The pass's lists of a large folder are gone; their room need not stay.
            ReturnFreedMemory();
            // A stopped pass is not reported, though it may already have deleted pictures.
            if (stop.stop_requested())
                return;
            // Warns once per run of skipped passes: three in a row give one log line and one
            // outcome with ClockWarning. A pass that does not skip the age rule arms the warning
            // again.
            if (!outcome.AgeSkipped) {
                FClockTold = false;
            } else if (!FClockTold) {
                FClockTold = true;
                outcome.ClockWarning = true;
                WriteErrorLog(QStringLiteral("TRetentionRunner.RunPass"),
                              QStringLiteral("The clock (%1) is more than a day away from the "
                                             "newest picture (%2): no picture is deleted by age")
                                  .arg(ClockText(outcome.Now), ClockText(outcome.Newest)));
            }
            // Delivered on this object's thread; a queued call dies with the object.
            QMetaObject::invokeMethod(
                this, [this, outcome] { Q_EMIT PassFinished(outcome); }, Qt::QueuedConnection);
        }
        // A pass that ran long skips the times it passed rather than running again at once.
        const auto now = Clock::now();
        // Keeps to the original rhythm: due at 10:00 with a period of one hour, a pass ending at
        // 12:20 moves due to 13:00. The period must be above zero for the loop to end.
        do
            due += FTiming.Period;
        while (due <= now);
        // Told after every round, also when no rule was active and no pass ran.
        TellNextPass(due);
    }
}
