#pragma once
// What the feed remembers between runs, in section Feed of the settings file: the entries
// already handled, the newest entry time seen, each volcano's alert level and the bulletins
// announced. Every change is written into the settings object at once, so that whenever the
// file is saved it holds the current state. Interface thread only.
#include "bulletin/AnnouncedBulletins.h"
#include "feed/AlertLevels.h"

#include <QDateTime>
#include <QStringList>
#include <functional>

class IniFile;

class TFeedMemory {
public:
    // Handled entry ids kept: far more than the feed ever lists of the reports watched.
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
    const TAlertLevels& Levels() const { return FLevels; }
    TAnnouncedBulletins& Announced() { return FAnnounced; }

    void MarkHandled(const QString& id, const QDateTime& updated);
    // A feed was read whose newest entry is updated (none: the feed was empty).
    void SeenFeed(const QDateTime& updated);
    // True when the level shown for volcano changed.
    bool SetLevel(const QString& volcano, const TAlertLevel& level);

    // Called after the levels changed.
    std::function<void()> LevelsChanged;

private:
    void Store();

    IniFile& FIni;
    QStringList FHandled; // oldest first, as stored
    QDateTime FNewest;
    TAlertLevels FLevels;
    TAnnouncedBulletins FAnnounced;
};
