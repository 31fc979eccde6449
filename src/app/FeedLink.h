#pragma once
// Where the agency's XML feed reaches the windows and the alarm: lines and withdrawals in the
// bulletin window, bulletins to the alarm, the level badges of the tiles and the selection
// dialog.
#include "feed/FeedMonitor.h"

class TAlarm;
class TFunkaSokuhoForm;
class TNoticeCentre;
class TOrvaneraForm;
class TSelectVolForm;
class TWebService;

class TFeedLink : public TFeedOutlets {
public:
    // Everything belongs to the caller and outlives the link; selectVolForm may be null.
    TFeedLink(TOrvaneraForm& mainForm, TSelectVolForm* selectVolForm, TFunkaSokuhoForm& sokuhoForm,
              TAlarm& alarm, TNoticeCentre& notices);
    TFeedLink(const TFeedLink&) = delete;
    TFeedLink& operator=(const TFeedLink&) = delete;

    void AddLine(const TFeedLine& line, bool replace) override;
    void MarkWithdrawn(const QString& key, bool newestOnly) override;
    void Announce(const TFeedBulletin& bulletin) override;
    void LevelsChanged(const TAlertLevels& levels) override;

    // The strip's web page lists the lines and shows the levels too; null for none.
    void SetWeb(TWebService* web) { FWeb = web; }

private:
    TOrvaneraForm& FMainForm;
    TSelectVolForm* FSelectVolForm;
    TFunkaSokuhoForm& FSokuhoForm;
    TAlarm& FAlarm;
    TNoticeCentre& FNotices;
    TWebService* FWeb = nullptr;
};
