/*
 * Carries out the rule that the table gives for a notice. Notify plays the sound and emits the
 * signals; tray messages of lesser notices pass through ShowTrayMessage, which queues them while a
 * bulletin has the tray, and HoldEnded lets them out one by one.
 */
#include "alarm/NoticeCentre.h"

#include "alarm/SoundPlayer.h"
#include "common/ActivityLog.h"
#include "settings/Settings.h"

TNoticeCentre::TNoticeCentre(TSoundPlayer& sound, int holdMs, QObject* parent)
    : QObject(parent), FSound(sound) {
    FHold.setSingleShot(true);
    FHold.setInterval(holdMs);
    connect(&FHold, &QTimer::timeout, this, &TNoticeCentre::HoldEnded);
}

void TNoticeCentre::Notify(const TNotice& notice) {
    const TNoticeRule rule = NoticeRuleOf(notice.Kind);
    const bool bulletin = notice.Kind == TNoticeKind::EruptionBulletin;
    // A failing sound can call Notify again from inside PlayFile. The flag makes that inner
    // message wait, and restoring the old value instead of false keeps an outer bulletin's
    // announcement marked.
    if (rule.Sound && Settings().SoundEnabled) {
        // The player may tell of its failure before it returns.
        const bool was = std::exchange(FAnnouncing, FAnnouncing || bulletin);
        FSound.PlayFile(Settings().SoundFile);
        FAnnouncing = was;
    }
    if (rule.TrayMessage) {
        if (bulletin) {
            Q_EMIT TrayMessage(notice.Title, notice.Text);
            // Starting a running timer restarts it, so a second bulletin also gets its full time.
            FHold.start();
        } else {
            ShowTrayMessage(notice.Title, notice.Text);
        }
    }
    if (rule.RaiseWindow)
        Q_EMIT RaiseWindow(notice);
    if (rule.StatusLine)
        Q_EMIT StatusLine(notice);
    if (rule.Sound)
        Q_EMIT Alarm(notice);
    if (rule.ActivityLog)
        AddLog(notice.Title + QStringLiteral(": ") + notice.Text);
}

void TNoticeCentre::ShowTrayMessage(const QString& title, const QString& text) {
    // What is queued under FAnnouncing relies on the same bulletin starting FHold right after its
    // sound; without that timer nothing would empty the queue.
    if (FAnnouncing || FHold.isActive()) {
        FWaiting.emplace_back(title, text);
        return;
    }
    Q_EMIT TrayMessage(title, text);
}

void TNoticeCentre::HoldEnded() {
    if (FWaiting.empty())
        return;
    const auto [title, text] = std::move(FWaiting.front());
    FWaiting.pop_front();
    Q_EMIT TrayMessage(title, text);
    // Each message that waited stands its time in turn.
    if (!FWaiting.empty())
        FHold.start();
}
