#include "alarm/NoticeCentre.h"

#include "alarm/SoundPlayer.h"
#include "common/ActivityLog.h"
#include "settings/Settings.h"

TNoticeCentre::TNoticeCentre(TSoundPlayer& sound, QObject* parent)
    : QObject(parent), FSound(sound) {}

void TNoticeCentre::Notify(const TNotice& notice) {
    const TNoticeRule rule = NoticeRuleOf(notice.Kind);
    if (rule.Sound && Settings().SoundEnabled)
        FSound.PlayFile(Settings().SoundFile);
    if (rule.TrayMessage)
        Q_EMIT TrayMessage(notice.Title, notice.Text);
    if (rule.RaiseWindow)
        Q_EMIT RaiseWindow(notice);
    if (rule.StatusLine)
        Q_EMIT StatusLine(notice);
    if (rule.Sound)
        Q_EMIT Alarm(notice);
    if (rule.ActivityLog)
        AddLog(notice.Title + QStringLiteral(": ") + notice.Text);
}
