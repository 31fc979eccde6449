/*
 * Passes what the agency's feed brings on to those who show or announce it. Lines, withdrawals and
 * alert levels go to the windows and, when there is a web service, to the web page as well, so
 * that both show the same; bulletins to announce go to the alarm alone.
 */
#include "app/FeedLink.h"

#include "alarm/Alarm.h"
#include "alarm/NoticeCentre.h"
#include "gui/bulletin/FunkaSokuhoForm.h"
#include "gui/strip/OrvaneraForm.h"
#include "gui/strip/SelectVolForm.h"
#include "web/WebService.h"

namespace {
TWebBulletin WebLine(const TFeedLine& line) {
    // Filled by position: the order must follow the fields of TWebBulletin.
    return {line.Volcano,    line.Kind,      line.Time, line.Drill,
            line.Withdrawal, line.Withdrawn, line.Key};
}
} // namespace

TFeedLink::TFeedLink(TOrvaneraForm& mainForm, TSelectVolForm* selectVolForm,
                     TFunkaSokuhoForm& sokuhoForm, TAlarm& alarm, TNoticeCentre& notices)
    : FMainForm(mainForm), FSelectVolForm(selectVolForm), FSokuhoForm(sokuhoForm), FAlarm(alarm),
      FNotices(notices) {}

void TFeedLink::AddLine(const TFeedLine& line, bool replace) {
    FSokuhoForm.AddFeedLine(line, replace);
    // FWeb may be null; the line then goes to the window only.
    if (FWeb)
        FWeb->AddFeedLine(WebLine(line), replace);
    // The table gives DrillListed no effect, so this is silent; a drill's loudness is changed in
    // NoticeRuleOf, not here. The final true is FromFeed.
    if (line.Drill)
        FNotices.Notify({TNoticeKind::DrillListed, line.Volcano, line.Kind, true});
}

void TFeedLink::MarkWithdrawn(const QString& key, bool newestOnly) {
    FSokuhoForm.MarkFeedWithdrawn(key, newestOnly);
    if (FWeb)
        FWeb->MarkFeedWithdrawn(key, newestOnly);
}

void TFeedLink::Announce(const TFeedBulletin& bulletin) {
    FAlarm.AnnounceFeed(bulletin);
}

void TFeedLink::LevelsChanged(const TAlertLevels& levels) {
    FMainForm.SetAlertLevels(levels);
    // The selection window is optional, unlike the main form, which is held by reference.
    if (FSelectVolForm)
        FSelectVolForm->SetAlertLevels(levels);
    if (FWeb)
        FWeb->ShowLevels(levels);
}
