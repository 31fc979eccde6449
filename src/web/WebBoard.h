#pragma once
// What the web page shows: the strip's tiles, the latest bulletins of the bulletin page and the
// XML feed, the last alarm and the alert levels. Written on the interface thread as the program
// learns of them, read by the server's threads as JSON. Any thread.
#include "camera/TileSummary.h"
#include "feed/AlertLevels.h"

#include <QByteArray>
#include <QString>
#include <mutex>
#include <vector>

struct TWebBulletin {
    QString Volcano;
    QString Kind;
    QString Time; // agency time, "yyyy/MM/dd hh:mm"
    bool Drill = false;
    bool Withdrawal = false;
    bool Withdrawn = false;
    QString Key; // a feed line's key; empty for a row of the bulletin page
};

struct TWebAlarm {
    qint64 Run = 0; // the run's start, so that a page tells the alarms of two runs apart
    int Id = 0;     // counts the alarms of the run from 1
    QString Title;
    QString Text;
    QString Time; // local time when it was announced, as the interface writes it
};

class TWebBoard {
public:
    // The lists keep this many of each source; the page shows the newest ListedBulletins.
    static constexpr std::size_t KeptBulletins = 100;
    static constexpr std::size_t ListedBulletins = 20;

    // Each returns true when what the page shows changed.
    bool SetTiles(std::vector<TTileSummary> tiles);
    bool SetPageRows(std::vector<TWebBulletin> rows);
    // As the bulletin window takes a feed line: with replace in place of the newest line of its
    // key that is not a withdrawal, where there is one.
    bool AddFeedLine(TWebBulletin line, bool replace);
    // The lines of key that are not withdrawals: all, or the newest.
    bool MarkFeedWithdrawn(const QString& key, bool newestOnly);
    TWebAlarm RaiseAlarm(const QString& title, const QString& text, const QString& time);
    bool SetLevels(const TAlertLevels& levels);

    // The camera is one of the tiles.
    bool Shows(const QString& camera) const;
    // The file of the picture of camera at time when it is a tile's newest (the live page asks
    // for those most), where the program saved it; empty otherwise.
    QString NewestFile(const QString& camera, TDateTime time) const;

    // {"tiles": [...]}: camera, time (yyyyMMddhhmmss, empty for none), shown (the time as
    // timeFormat writes it), picture and page (addresses), state, level, levelText, levelColor.
    QByteArray TilesJson(const QString& timeFormat) const;
    // {"alarm": {run, id, title, text, time} or null, "bulletins": [...]}: the newest first, each
    // with volcano, kind, time, drill, withdrawal, withdrawn, feed.
    QByteArray BulletinsJson() const;
    // {"levels": [...]}: volcano, level, text, time (ISO 8601), color; the highest level first.
    QByteArray LevelsJson() const;
    static QByteArray AlarmJson(const TWebAlarm& alarm);

private:
    mutable std::mutex FLock;
    std::vector<TTileSummary> FTiles;
    std::vector<TWebBulletin> FPageRows;
    std::vector<TWebBulletin> FFeedLines; // the newest first
    const qint64 FRun = QDateTime::currentMSecsSinceEpoch();
    TWebAlarm FAlarm;
    TAlertLevels FLevels;
};

// "/picture?camera=...&time=yyyyMMddhhmmss" and "/camera?name=...&day=yyyy-MM-dd".
QString WebPictureAddress(const QString& camera, TDateTime time);
QString WebCameraPageAddress(const QString& camera, const QDate& day);
