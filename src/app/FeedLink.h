#pragma once
// Where the agency's XML feed reaches the windows: lines and notices in the bulletin window, the
// sound, the tray, the level badges of the tiles and the selection dialog, and the camera an
// eruption opens with its pictures kept apart.
#include "alarm/EruptionPictures.h"
#include "feed/FeedMonitor.h"

#include <QObject>

class TFunkaSokuhoForm;
class TOrvaneraForm;
class TSelectVolForm;
class TSoundPlayer;

class TFeedLink : public TFeedOutlets {
public:
    // The windows and the player belong to the caller and outlive the link; selectVolForm may be
    // null. Pictures handed to the strip's tiles reach the eruption folders from now on.
    TFeedLink(TOrvaneraForm& mainForm, TSelectVolForm* selectVolForm, TFunkaSokuhoForm& sokuhoForm,
              TSoundPlayer& player);
    ~TFeedLink() override;
    TFeedLink(const TFeedLink&) = delete;
    TFeedLink& operator=(const TFeedLink&) = delete;

    void AddLine(const TFeedLine& line, bool replace) override;
    void MarkWithdrawn(const QString& key, bool newestOnly) override;
    void Announce(const QString& title, const QString& notice) override;
    void LevelsChanged(const TAlertLevels& levels) override;
    void Eruption(const QString& volcano, const QDateTime& eruptionTime) override;

private:
    TOrvaneraForm& FMainForm;
    TSelectVolForm* FSelectVolForm;
    TFunkaSokuhoForm& FSokuhoForm;
    TSoundPlayer& FPlayer;
    TEruptionPictures FPictures;
    QMetaObject::Connection FArrivals;
};
