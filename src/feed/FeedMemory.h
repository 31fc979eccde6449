#pragma once
// What the feed remembers between runs, in section Feed of the settings file: the entries
// already handled, the newest entry time seen, the reports still to download, each volcano's
// alert level and the eruption bulletins by event (announced, withdrawn). Every change is written
// into the settings object at once, so that whenever the file is saved it holds the current state.
// Interface thread only.
#include "feed/AlertLevels.h"
#include "feed/FeedEvents.h"

#include <QDateTime>
#include <QStringList>
#include <functional>

class IniFile;

class TFeedMemory {
public:
    // Handled entry ids kept. Entries not newer than Newest() are not read again after a
    // restart either, so this needs to cover only entries of the same time.
    static constexpr int KeptIds = 200;

    // Reads the section; damaged values are passed over (and logged) as if absent.
    explicit TFeedMemory(IniFile& ini);
    TFeedMemory(const TFeedMemory&) = delete;
    TFeedMemory& operator=(const TFeedMemory&) = delete;

    // No feed has been read before, in this run or an earlier one.
    bool FirstStart() const { return !FNewest.isValid(); }
    QStringList Handled() const;
    bool IsHandled(const QString& id) const;
    const QDateTime& Newest() const { return FNewest; }
    // The entries found whose reports could not be downloaded yet: tried again after a restart
    // although they are not newer than Newest().
    const QStringList& Pending() const { return FPending; }
    const TAlertLevels& Levels() const { return FLevels; }
    const TFeedEvents& Events() const { return FEvents; }

    void MarkHandled(const QString& id, const QDateTime& updated);
    // A feed was read whose newest entry is updated (none: the feed was empty).
    void SeenFeed(const QDateTime& updated);
    void SetPending(const QStringList& ids);
    // True when the level shown for volcano changed.
    bool SetLevel(const QString& volcano, const TAlertLevel& level);
    // A withdrawal of the warning of eventKey (WithdrawAlertLevel); true when a level changed.
    bool WithdrawLevel(const QString& eventKey, const QDateTime& time);
    // The volcano whose level came from the warning of eventKey; empty for none.
    QString VolcanoOfLevel(const QString& eventKey) const;
    // Changes the event of key (made when unknown, its time moved on to time) and stores it.
    void UpdateEvent(const QString& key, const QDateTime& time,
                     const std::function<void(TFeedEvent&)>& change);

    // Called after the levels changed.
    std::function<void()> LevelsChanged;

private:
    void Store();

    IniFile& FIni;
    QStringList FHandled; // oldest first, as stored
    QDateTime FNewest;
    QStringList FPending;
    TAlertLevels FLevels;
    TFeedEvents FEvents;
};
