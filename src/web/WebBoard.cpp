/*
 * Holds the latest tiles, bulletins, alarm and alert levels behind one mutex and writes them out
 * as JSON. The writing methods store what they are given and report whether it counts as a change.
 * Feed lines and page rows stay in separate lists and are merged only when BulletinsJson reads
 * them. BulletinsJson and LevelsJson copy under the lock and sort and build after releasing it,
 * while TilesJson builds its array with the lock held.
 */
#include "web/WebBoard.h"

#include "web/WebTarget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace {

// The form has no place for fractions of a second, so a time that comes back from an address is a
// whole second; NewestFile compares in seconds for that reason.
const QString kPictureTimeForm = QStringLiteral("yyyyMMddhhmmss");

QString ColorText(int level) {
    return AlertLevelColor(level).name(QColor::HexRgb);
}

// The key itself is not sent, only whether there is one, which tells a feed line from a row of the
// bulletin page.
QJsonObject BulletinJson(const TWebBulletin& b) {
    return {{QStringLiteral("volcano"), b.Volcano},
            {QStringLiteral("kind"), b.Kind},
            {QStringLiteral("time"), b.Time},
            {QStringLiteral("drill"), b.Drill},
            {QStringLiteral("withdrawal"), b.Withdrawal},
            {QStringLiteral("withdrawn"), b.Withdrawn},
            {QStringLiteral("feed"), !b.Key.isEmpty()}};
}

// The run is a 64-bit number and goes out as text, so it keeps its digits whatever number type the
// reader uses.
QJsonObject AlarmObject(const TWebAlarm& alarm) {
    return {{QStringLiteral("run"), QString::number(alarm.Run)},
            {QStringLiteral("id"), alarm.Id},
            {QStringLiteral("title"), alarm.Title},
            {QStringLiteral("text"), alarm.Text},
            {QStringLiteral("time"), alarm.Time}};
}

QString Address(const std::string& path, std::vector<std::pair<std::string, std::string>> query) {
    return QString::fromStdString(WebTargetText({path, std::move(query)}));
}

} // namespace

QString WebPictureAddress(const QString& camera, TDateTime time) {
    return Address("/picture", {{"camera", camera.toStdString()},
                                {"time", FormatDateTime(kPictureTimeForm, time).toStdString()}});
}

QString WebCameraPageAddress(const QString& camera, const QDate& day) {
    return Address("/camera", {{"name", camera.toStdString()},
                               {"day", day.toString(QStringLiteral("yyyy-MM-dd")).toStdString()}});
}

bool TWebBoard::SetTiles(std::vector<TTileSummary> tiles) {
    std::lock_guard lock(FLock);
    if (tiles == FTiles)
        return false;
    FTiles = std::move(tiles);
    return true;
}

bool TWebBoard::SetPageRows(std::vector<TWebBulletin> rows) {
    // Cut before the comparison, because the stored rows were cut too: 120 unchanged rows held
    // against the 100 kept would otherwise count as a change at every call.
    if (rows.size() > KeptBulletins)
        rows.resize(KeptBulletins);
    std::lock_guard lock(FLock);
    const auto same = [](const TWebBulletin& a, const TWebBulletin& b) {
        return a.Volcano == b.Volcano && a.Kind == b.Kind && a.Time == b.Time;
    };
    // This form of std::equal compares the lengths as well, so a row added or dropped at the end
    // is a change.
    if (std::equal(rows.begin(), rows.end(), FPageRows.begin(), FPageRows.end(), same))
        return false;
    FPageRows = std::move(rows);
    return true;
}

bool TWebBoard::AddFeedLine(TWebBulletin line, bool replace) {
    std::lock_guard lock(FLock);
    if (replace) {
        // The list runs from the newest to the oldest, so the first hit is the newest line of the
        // key. It is overwritten where it stands and keeps its place; without a hit the line goes
        // to the front like a new one.
        const auto old = std::find_if(FFeedLines.begin(), FFeedLines.end(), [&](const auto& b) {
            return b.Key == line.Key && !b.Withdrawal;
        });
        if (old != FFeedLines.end()) {
            *old = std::move(line);
            return true;
        }
    }
    FFeedLines.insert(FFeedLines.begin(), std::move(line));
    // A call adds one line at most, so dropping one from the back is enough to hold the limit.
    if (FFeedLines.size() > KeptBulletins)
        FFeedLines.pop_back();
    return true;
}

bool TWebBoard::MarkFeedWithdrawn(const QString& key, bool newestOnly) {
    std::lock_guard lock(FLock);
    bool changed = false;
    for (TWebBulletin& b : FFeedLines) {
        if (b.Key != key || b.Withdrawal)
            continue;
        // A line already marked does not count as a change. With newestOnly the walk still ends at
        // it, so a repeated call returns false and does not go on to mark the next older line.
        changed = changed || !b.Withdrawn;
        b.Withdrawn = true;
        if (newestOnly)
            break;
    }
    return changed;
}

TWebAlarm TWebBoard::RaiseAlarm(const QString& title, const QString& text, const QString& time) {
    std::lock_guard lock(FLock);
    // The id follows from the alarm before, so the first one gets 1, and an Id of 0 means to
    // BulletinsJson that there has been no alarm.
    FAlarm = {FRun, FAlarm.Id + 1, title, text, time};
    return FAlarm;
}

bool TWebBoard::SetLevels(const TAlertLevels& levels) {
    std::lock_guard lock(FLock);
    // The sizes must be compared first: this form of std::equal reads as many entries from FLevels
    // as levels has and would run past the end of a shorter one.
    const bool changed = levels.size() != FLevels.size() ||
                         !std::equal(levels.begin(), levels.end(), FLevels.begin(),
                                     [](const auto& a, const auto& b) {
                                         return a.first == b.first &&
                                                a.second.Text == b.second.Text &&
                                                a.second.Level == b.second.Level;
                                     });
    // Stored even when the result is false. The time of a level is not part of the comparison, so
    // a newer time alone is kept for the next LevelsJson without being reported as a change.
    FLevels = levels;
    return changed;
}

bool TWebBoard::Shows(const QString& camera) const {
    std::lock_guard lock(FLock);
    return std::any_of(FTiles.begin(), FTiles.end(),
                       [&](const TTileSummary& tile) { return tile.Camera == camera; });
}

QString TWebBoard::NewestFile(const QString& camera, TDateTime time) const {
    // A TDateTime counts days, so 0.5 becomes 43200 seconds. Comparing rounded whole numbers
    // avoids asking two floating-point values to be exactly equal.
    const auto second = [](TDateTime t) {
        return std::llround(t * 24 * 60 * 60);
    };
    std::lock_guard lock(FLock);
    for (const TTileSummary& tile : FTiles)
        if (tile.Camera == camera && tile.Newest > 0 && second(tile.Newest) == second(time))
            return tile.NewestFile;
    return {};
}

QByteArray TWebBoard::TilesJson(const QString& timeFormat) const {
    QJsonArray tiles;
    {
        std::lock_guard lock(FLock);
        for (const TTileSummary& tile : FTiles) {
            // A time of zero or less means the tile has no picture. Its time, shown and picture
            // then go out empty, and the page address gets an empty day, since an invalid QDate
            // formats as an empty string.
            const bool picture = tile.Newest > 0;
            const QDate day = picture ? DateTimeToQDateTime(tile.Newest).date() : QDate();
            tiles.append(QJsonObject{
                {QStringLiteral("camera"), tile.Camera},
                {QStringLiteral("time"),
                 picture ? FormatDateTime(kPictureTimeForm, tile.Newest) : QString()},
                {QStringLiteral("shown"),
                 picture ? FormatDateTime(timeFormat, tile.Newest) : QString()},
                {QStringLiteral("picture"),
                 picture ? WebPictureAddress(tile.Camera, tile.Newest) : QString()},
                {QStringLiteral("page"), WebCameraPageAddress(tile.Camera, day)},
                {QStringLiteral("state"), tile.State},
                {QStringLiteral("level"), tile.Level},
                {QStringLiteral("levelText"), tile.LevelText},
                {QStringLiteral("levelColor"), ColorText(tile.Level)},
            });
        }
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("tiles"), tiles}})
        .toJson(QJsonDocument::Compact);
}

QByteArray TWebBoard::AlarmJson(const TWebAlarm& alarm) {
    return QJsonDocument(AlarmObject(alarm)).toJson(QJsonDocument::Compact);
}

QByteArray TWebBoard::BulletinsJson() const {
    std::vector<TWebBulletin> all;
    TWebAlarm alarm;
    {
        std::lock_guard lock(FLock);
        // The feed lines have to be copied ahead of the page rows, because the stable sort below
        // leaves lines of equal time in the order they get here. Times are compared as text, which
        // follows the calendar as long as they are written year first with fixed widths.
        all = FFeedLines;
        all.insert(all.end(), FPageRows.begin(), FPageRows.end());
        alarm = FAlarm;
    }
    // The feed's lines first among those of one minute, as they stand in the window.
    std::stable_sort(all.begin(), all.end(),
                     [](const TWebBulletin& a, const TWebBulletin& b) { return a.Time > b.Time; });
    // Cut only after both sources are merged and sorted: from two full lists, 200 lines are sorted
    // and the 20 newest remain, whichever source they came from.
    if (all.size() > ListedBulletins)
        all.resize(ListedBulletins);
    QJsonArray bulletins;
    for (const TWebBulletin& b : all)
        bulletins.append(BulletinJson(b));
    QJsonObject root{{QStringLiteral("bulletins"), bulletins}};
    root.insert(QStringLiteral("alarm"),
                alarm.Id > 0 ? QJsonValue(AlarmObject(alarm)) : QJsonValue(QJsonValue::Null));
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QByteArray TWebBoard::LevelsJson() const {
    std::vector<std::pair<QString, TAlertLevel>> levels;
    {
        std::lock_guard lock(FLock);
        // Volcanoes without a level text are left out of the reply.
        for (const auto& [volcano, level] : FLevels)
            if (!level.Text.isEmpty())
                levels.emplace_back(volcano, level);
    }
    // Stable, so volcanoes of the same level keep the order they have in FLevels.
    std::stable_sort(levels.begin(), levels.end(),
                     [](const auto& a, const auto& b) { return a.second.Level > b.second.Level; });
    QJsonArray list;
    for (const auto& [volcano, level] : levels)
        list.append(QJsonObject{{QStringLiteral("volcano"), volcano},
                                {QStringLiteral("level"), level.Level},
                                {QStringLiteral("text"), level.Text},
                                {QStringLiteral("time"), level.Time.toString(Qt::ISODate)},
                                {QStringLiteral("color"), ColorText(level.Level)}});
    return QJsonDocument(QJsonObject{{QStringLiteral("levels"), list}})
        .toJson(QJsonDocument::Compact);
}
